// Node records: the header, the node its loader makes, its properties, an embedded document's
// root in a placeholder's place, and the children.
#include "builder/KBFile.h"
#include "builder/KBReader.h"
#include "builder/NodeLoader.h"
#include "core/Node.h"

#include <typeinfo>
#include <vector>

namespace kite::builder {

namespace {

// The fewest bytes a node record can take: every field is at least one byte.
constexpr size_t kMinNodeRecordBytes = 6;

// What the reader asks of a node's class; asked once per class, as the casts are dear.
struct NodeClass {
    // Points at the class's own type record, which lives as long as the program, so keeping the
    // bare pointer is sound.
    const std::type_info* type;
    bool listener;
    bool placeholder;
};

// Looks the class up in a table that lasts between calls and adds it on first sight, so the two
// casts run once per class. The reference returned points into the table, and a later call that
// adds a class can move it.
const NodeClass& classOf(Node* node) {
    static std::vector<NodeClass> known;
    const std::type_info& type = typeid(*node);
    for (const NodeClass& seen : known) {
        if (seen.type == &type) return seen;
    }
    // One class can have several type_info objects when shared libraries are involved, so a miss
    // by address is checked again by value before the class is added.
    for (const NodeClass& seen : known) {
        if (*seen.type == type) return seen;
    }
    known.push_back(
        {&type, dynamic_cast<NodeLoaderListener*>(node) != nullptr, dynamic_cast<KBFile*>(node) != nullptr});
    return known.back();
}

} // namespace

// Guards one level of the recursion: finishNodeRecord calls back here for each child. A node made
// before a failure is not returned, so callers see null whenever the reader has failed.
Node* KBReader::readNodeGraph(Node* parent) {
    if (hasFailed()) return nullptr;
    if (_nodeDepth >= kMaxNodeDepth) {
        fail("KBReader: node records nested deeper than " + std::to_string(kMaxNodeDepth));
        return nullptr;
    }
    // The record reader returns here on failure as well, so the depth goes back down on both
    // outcomes.
    ++_nodeDepth;
    Node* node = readNodeRecord(parent);
    --_nodeDepth;
    return hasFailed() ? nullptr : node;
}

// The fields must be read in stream order: class, controller name, assignment type, variable name,
// animated properties, properties, children. A field read or skipped out of turn would shift
// everything after it.
Node* KBReader::readNodeRecord(Node* parent) {
    int classIndex = readStringIndex();
    std::string jsControllerName;
    // Only script-controlled documents store this field.
    if (_jsControlled) jsControllerName = readCachedStringRef();
    int assignmentType = _cursor.readInt(false);
    std::string memberVariableName;
    if (assignmentType != 0) memberVariableName = readCachedString();
    // One check covers the reads above. It has to come before classIndex is used to index the
    // string cache.
    if (hasFailed()) return nullptr;

    NodeLoader* loader = loaderForClass(classIndex);
    if (loader == nullptr) {
        fail("no corresponding node loader for " + _stringCache[static_cast<size_t>(classIndex)]);
        return nullptr;
    }
    Node* node = loader->loadNode(parent, this);
    if (node == nullptr) {
        failNoNode(_stringCache[static_cast<size_t>(classIndex)]);
        return nullptr;
    }
    // A parent's node is made before its children are read, so when the manager has no root yet,
    // the outermost node becomes it.
    if (_animationManager->getRootNode() == nullptr) _animationManager->setRootNode(node);
    if (_jsControlled && node == _animationManager->getRootNode()) {
        _animationManager->setDocumentControllerName(jsControllerName);
    }

    // One set serves every record in turn. That works because finishNodeRecord drops the pointer
    // to it before the children are read and refill it.
    if (!_animatedPropertiesOfNode.empty()) _animatedPropertiesOfNode.clear();
    _animatedProperties = &_animatedPropertiesOfNode;
    readAnimatedProperties(node);
    if (!hasFailed()) loader->parseProperties(node, parent, this);
    if (hasFailed()) {
        _animatedProperties = nullptr;
        return nullptr;
    }

    // A copy: the table may grow while the children are read.
    const NodeClass nodeClass = classOf(node);
    Node* embeddedRoot = nodeClass.placeholder ? takeEmbeddedRoot(node) : nullptr;
    if (embeddedRoot) node = embeddedRoot;
    // Runs after the swap, so a variable that names a placeholder receives the embedded root.
    if (assignmentType != 0) assignMemberVariable(node, assignmentType, memberVariableName);
    return finishNodeRecord(node, loader, nodeClass.listener, embeddedRoot != nullptr);
}

void KBReader::failNoNode(const std::string& className) {
    fail("KBReader: the loader of " + className + " made no node");
}

// The static cast holds only because the caller has seen from classOf that the node is a KBFile.
// Null means the placeholder has no embedded node, and it then stays in the tree itself.
Node* KBReader::takeEmbeddedRoot(Node* node) {
    auto* placeholder = static_cast<KBFile*>(node);
    Node* embeddedRoot = placeholder->getKBFileNode();
    if (embeddedRoot == nullptr) return nullptr;
    // The placeholder's values replace those the embedded root had from its own document, since
    // the outer document decides where it stands.
    embeddedRoot->setPosition(placeholder->getPosition());
    embeddedRoot->setRotation(placeholder->getRotation());
    embeddedRoot->setScaleX(placeholder->getScaleX());
    embeddedRoot->setScaleY(placeholder->getScaleY());
    embeddedRoot->setTag(placeholder->getTag());
    embeddedRoot->setVisible(true);
    _animationManager->moveAnimationsFromNode(placeholder, embeddedRoot);
    // A document whose root is an embedded document: the manager plays on what stays.
    if (_animationManager->getRootNode() == placeholder) _animationManager->setRootNode(embeddedRoot);
    // The placeholder's reference keeps the embedded root alive until it has a parent; the tree
    // holds it from there.
    embeddedRoot->retain();
    // Balances the retain above, but later, when the autorelease pool drains. By then a parent is
    // expected to hold the node.
    embeddedRoot->autorelease();
    placeholder->setKBFileNode(nullptr);
    return embeddedRoot;
}

// Offers each property to the node first and to the reader's assigner only if the node declines. A
// node that is not an assigner ends the matter: the reader's assigner is not asked either.
void KBReader::assignCustomProperties(Node* node, const ValueMap& customProperties) {
    auto* nodeAssigner = dynamic_cast<KBMemberVariableAssigner*>(node);
    if (nodeAssigner == nullptr) return;
    // A copy: an assigner may read another document through the same loader.
    ValueMap properties = customProperties;
    for (auto& [name, value] : properties) {
        bool assigned = nodeAssigner->onAssignCustomProperty(node, name.c_str(), value);
        KBMemberVariableAssigner* assigner = getKBMemberVariableAssigner();
        if (!assigned && assigner) assigner->onAssignCustomProperty(node, name.c_str(), value);
    }
}

// Custom properties come first, then the children, and the listener last, so onNodeLoaded sees a
// node with its whole subtree attached and children are reported before their parents.
Node* KBReader::finishNodeRecord(Node* node, NodeLoader* loader, bool nodeListens, bool embedded) {
    const ValueMap& customProperties = loader->getCustomProperties();
    if (!customProperties.empty() && !_jsControlled) assignCustomProperties(node, customProperties);
    // Must happen before the children, whose records use the same set.
    _animatedProperties = nullptr;

    int childCount = _cursor.readInt(false);
    // Tests the count against the smallest possible record before looping: 100 children need at
    // least 600 bytes. A negative count turns into a huge unsigned one here.
    if (!_cursor.checkCount(static_cast<uint32_t>(childCount), kMinNodeRecordBytes)) return nullptr;
    for (int i = 0; i < childCount; ++i) {
        Node* child = readNodeGraph(node);
        if (hasFailed()) return nullptr;
        if (child) node->addChild(child);
    }

    // nodeListens was worked out for the placeholder's class, while node is now the embedded root,
    // so the cast below would not fit it. Neither listener is told of an embedded root here.
    if (!embedded) {
        if (nodeListens) {
            // A node that listens for itself takes the call, and the reader's listener is then
            // left out.
            dynamic_cast<NodeLoaderListener*>(node)->onNodeLoaded(node, loader);
        } else if (NodeLoaderListener* listener = getNodeLoaderListener()) {
            listener->onNodeLoaded(node, loader);
        }
    }
    return node;
}

Ref* KBReader::targetFor(int targetType) const {
    if (targetType == static_cast<int>(KBTargetType::DOCUMENT_ROOT)) return _animationManager->getRootNode();
    if (targetType == static_cast<int>(KBTargetType::OWNER)) return _owner;
    return nullptr;
}

// Script-controlled documents only collect names and nodes. Otherwise the target is asked to take
// the node, and the reader's assigner is the fallback if it declines or is no assigner.
void KBReader::assignMemberVariable(Node* node, int assignmentType, const std::string& name) {
    if (_jsControlled) {
        if (assignmentType == static_cast<int>(KBTargetType::DOCUMENT_ROOT)) {
            // Name and node are added together, so that the two lists stay in step.
            _animationManager->addDocumentOutletName(name);
            _animationManager->addDocumentOutletNode(node);
        } else {
            addOwnerOutletName(name);
            addOwnerOutletNode(node);
        }
        return;
    }
    Ref* target = targetFor(assignmentType);
    // Without a target the fallback is not asked either, as it would have nothing to assign to.
    if (target == nullptr) return;
    bool assigned = false;
    if (auto* targetAssigner = dynamic_cast<KBMemberVariableAssigner*>(target)) {
        assigned = targetAssigner->onAssignMemberVariable(target, name.c_str(), node);
    }
    KBMemberVariableAssigner* assigner = getKBMemberVariableAssigner();
    if (!assigned && assigner) assigner->onAssignMemberVariable(target, name.c_str(), node);
}

} // namespace kite::builder
