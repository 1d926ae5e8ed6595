#include "2d/SpriteFrame.h"
#include "base/Log.h"
#include "builder/KBFile.h"
#include "builder/KBPropertyType.h"
#include "builder/KBReader.h"
#include "builder/NodeLoader.h"
#include "builder/NodeLoaderLibrary.h"
#include "core/Node.h"

#include <typeinfo>
#include <vector>

namespace kite::builder {

namespace {

// The fewest bytes a record can take: every field is at least one byte.
constexpr size_t kMinNodeRecordBytes = 6;
constexpr size_t kMinSequenceBytes = 6;
constexpr size_t kMinKeyframeBytes = 2;
constexpr size_t kMinAnimatedPropertyBytes = 3;

// What the reader asks of a node's class; asked once per class, as the casts are dear.
struct NodeClass {
    const std::type_info* type;
    bool listener;
    bool placeholder;
};

const NodeClass& classOf(Node* node) {
    static std::vector<NodeClass> known;
    const std::type_info& type = typeid(*node);
    for (const NodeClass& seen : known) {
        if (seen.type == &type) return seen;
    }
    for (const NodeClass& seen : known) {
        if (*seen.type == type) return seen;
    }
    known.push_back(
        {&type, dynamic_cast<NodeLoaderListener*>(node) != nullptr, dynamic_cast<KBFile*>(node) != nullptr});
    return known.back();
}

template <class T>
T* created() {
    auto* object = new T();
    object->autorelease();
    return object;
}

} // namespace

bool KBReader::readSequences() {
    int count = _cursor.readInt(false);
    if (!_cursor.checkCount(static_cast<uint32_t>(count), kMinSequenceBytes)) return false;
    Vector<KBSequence*>& sequences = _animationManager->getSequences();
    for (uint32_t i = 0; i < static_cast<uint32_t>(count) && !hasFailed(); ++i) {
        auto* sequence = created<KBSequence>();
        sequence->setDuration(_cursor.readFloat());
        sequence->setName(readCachedString().c_str());
        sequence->setSequenceId(_cursor.readInt(false));
        sequence->setChainedSequenceId(_cursor.readInt(true));
        if (!readCallbackKeyframesForSeq(sequence) || !readSoundKeyframesForSeq(sequence)) return false;
        sequences.pushBack(sequence);
    }
    _animationManager->setAutoPlaySequenceId(_cursor.readInt(true));
    return !hasFailed();
}

bool KBReader::readCallbackKeyframesForSeq(KBSequence* sequence) {
    int count = _cursor.readInt(false);
    if (!_cursor.checkCount(static_cast<uint32_t>(count), 3)) return false;
    if (count == 0) return true;
    auto* channel = created<KBSequenceProperty>();
    for (int i = 0; i < count && !hasFailed(); ++i) {
        float time = _cursor.readFloat();
        std::string name = readCachedString();
        int targetType = _cursor.readInt(false);
        if (hasFailed()) return false;
        auto* keyframe = created<KBKeyframe>();
        keyframe->setTime(time);
        keyframe->setValue(Value(ValueVector{Value(name), Value(targetType)}));
        if (_jsControlled) {
            _animationManager->getKeyframeCallbacks().emplace_back(std::to_string(targetType) + ":" + name);
        }
        channel->getKeyframes().pushBack(keyframe);
    }
    sequence->setCallbackChannel(channel);
    return !hasFailed();
}

bool KBReader::readSoundKeyframesForSeq(KBSequence* sequence) {
    int count = _cursor.readInt(false);
    if (!_cursor.checkCount(static_cast<uint32_t>(count), 5)) return false;
    if (count == 0) return true;
    auto* channel = created<KBSequenceProperty>();
    for (int i = 0; i < count && !hasFailed(); ++i) {
        float time = _cursor.readFloat();
        std::string file = readCachedString();
        float pitch = _cursor.readFloat();
        float pan = _cursor.readFloat();
        float gain = _cursor.readFloat();
        if (hasFailed()) return false;
        auto* keyframe = created<KBKeyframe>();
        keyframe->setTime(time);
        keyframe->setValue(Value(ValueVector{Value(file), Value(pitch), Value(pan), Value(gain)}));
        channel->getKeyframes().pushBack(keyframe);
    }
    sequence->setSoundChannel(channel);
    return !hasFailed();
}

KBKeyframe* KBReader::readKeyframe(int propertyType) {
    auto* keyframe = created<KBKeyframe>();
    keyframe->setTime(_cursor.readFloat());
    int easingType = _cursor.readInt(false);
    float easingOption = easingType >= 2 && easingType <= 7 ? _cursor.readFloat() : 0.0f;
    keyframe->setEasingType(easingType);
    keyframe->setEasingOption(easingOption);

    Value value;
    switch (static_cast<PropertyType>(propertyType)) {
    case PropertyType::POSITION:
    case PropertyType::SCALE_LOCK:
    case PropertyType::FLOAT_XY: {
        float x = _cursor.readFloat();
        float y = _cursor.readFloat();
        value = Value(ValueVector{Value(x), Value(y)});
        break;
    }
    case PropertyType::DEGREES:
        value = Value(_cursor.readFloat());
        break;
    case PropertyType::CHECK:
        value = Value(_cursor.readBool());
        break;
    case PropertyType::SPRITEFRAME: {
        std::string sheet = readCachedString();
        std::string file = readCachedString();
        if (!hasFailed()) keyframe->setObject(loadSpriteFrame(sheet, file));
        break;
    }
    case PropertyType::BYTE:
        value = Value(_cursor.readByte());
        break;
    case PropertyType::COLOR3: {
        unsigned char r = _cursor.readByte();
        unsigned char g = _cursor.readByte();
        unsigned char b = _cursor.readByte();
        value = Value(ValueMap{{"r", Value(r)}, {"g", Value(g)}, {"b", Value(b)}});
        break;
    }
    default:
        break;
    }
    if (!value.isNull()) keyframe->setValue(value);
    return keyframe;
}

void KBReader::readAnimatedProperties(Node* node) {
    int sequenceCount = _cursor.readInt(false);
    // Most nodes have none.
    if (sequenceCount == 0 && !_cursor.failed()) return;
    if (!_cursor.checkCount(static_cast<uint32_t>(sequenceCount), 2)) return;
    KBNodeSequenceTable sequences;
    for (int i = 0; i < sequenceCount && !hasFailed(); ++i) {
        int sequenceId = _cursor.readInt(false);
        int propertyCount = _cursor.readInt(false);
        if (!_cursor.checkCount(static_cast<uint32_t>(propertyCount), kMinAnimatedPropertyBytes)) return;
        Map<std::string, KBSequenceProperty*> tracks;
        for (int j = 0; j < propertyCount && !hasFailed(); ++j) {
            auto* track = created<KBSequenceProperty>();
            std::string name = readCachedString();
            int type = _cursor.readInt(false);
            track->setName(name.c_str());
            track->setType(type);
            _animatedProperties->insert(name);
            int keyframeCount = _cursor.readInt(false);
            if (!_cursor.checkCount(static_cast<uint32_t>(keyframeCount), kMinKeyframeBytes)) return;
            for (int k = 0; k < keyframeCount && !hasFailed(); ++k) {
                KBKeyframe* keyframe = readKeyframe(type);
                if (!hasFailed()) track->getKeyframes().pushBack(keyframe);
            }
            tracks.insert(name, track);
        }
        sequences[sequenceId] = std::move(tracks);
    }
    if (!hasFailed() && !sequences.empty()) _animationManager->addNode(node, sequences);
}

Node* KBReader::readNodeGraph(Node* parent) {
    if (hasFailed()) return nullptr;
    if (_nodeDepth >= kMaxNodeDepth) {
        fail("KBReader: node records nested deeper than " + std::to_string(kMaxNodeDepth));
        return nullptr;
    }
    ++_nodeDepth;
    Node* node = readNodeRecord(parent);
    --_nodeDepth;
    return hasFailed() ? nullptr : node;
}

Node* KBReader::readNodeRecord(Node* parent) {
    int classIndex = readStringIndex();
    std::string jsControllerName;
    if (_jsControlled) jsControllerName = readCachedStringRef();
    int assignmentType = _cursor.readInt(false);
    std::string memberVariableName;
    if (assignmentType != 0) memberVariableName = readCachedString();
    if (hasFailed()) return nullptr;

    NodeLoader* loader = loaderForClass(classIndex);
    if (loader == nullptr) {
        fail("no corresponding node loader for " + _stringCache[static_cast<size_t>(classIndex)]);
        return nullptr;
    }
    Node* node = loader->loadNode(parent, this);
    if (node == nullptr) {
        fail("KBReader: the loader of " + _stringCache[static_cast<size_t>(classIndex)] + " made no node");
        return nullptr;
    }
    if (_animationManager->getRootNode() == nullptr) _animationManager->setRootNode(node);
    if (_jsControlled && node == _animationManager->getRootNode()) {
        _animationManager->setDocumentControllerName(jsControllerName);
    }

    if (!_animatedPropertiesOfNode.empty()) _animatedPropertiesOfNode.clear();
    _animatedProperties = &_animatedPropertiesOfNode;
    readAnimatedProperties(node);
    if (!hasFailed()) loader->parseProperties(node, parent, this);
    if (hasFailed()) {
        _animatedProperties = nullptr;
        return nullptr;
    }

    bool embedded = false;
    // A copy: the table may grow while the children are read.
    const NodeClass nodeClass = classOf(node);
    auto* placeholder = nodeClass.placeholder ? static_cast<KBFile*>(node) : nullptr;
    if (placeholder && placeholder->getKBFileNode()) {
        Node* embeddedRoot = placeholder->getKBFileNode();
        embeddedRoot->setPosition(placeholder->getPosition());
        embeddedRoot->setRotation(placeholder->getRotation());
        embeddedRoot->setScaleX(placeholder->getScaleX());
        embeddedRoot->setScaleY(placeholder->getScaleY());
        embeddedRoot->setTag(placeholder->getTag());
        embeddedRoot->setVisible(true);
        _animationManager->moveAnimationsFromNode(placeholder, embeddedRoot);
        // A document whose root is an embedded document: the manager plays on what stays.
        if (_animationManager->getRootNode() == placeholder) _animationManager->setRootNode(embeddedRoot);
        // The placeholder's reference keeps the embedded root alive until it has a parent;
        // the tree holds it from there.
        embeddedRoot->retain();
        embeddedRoot->autorelease();
        placeholder->setKBFileNode(nullptr);
        node = embeddedRoot;
        embedded = true;
    }

    if (assignmentType != 0) assignMemberVariable(node, assignmentType, memberVariableName);

    ValueMap& customProperties = loader->getCustomProperties();
    if (!customProperties.empty() && !_jsControlled) {
        if (auto* nodeAssigner = dynamic_cast<KBMemberVariableAssigner*>(node)) {
            // A copy: an assigner may read another document through the same loader.
            ValueMap properties = customProperties;
            for (auto& [name, value] : properties) {
                bool assigned = nodeAssigner->onAssignCustomProperty(node, name.c_str(), value);
                KBMemberVariableAssigner* assigner = getKBMemberVariableAssigner();
                if (!assigned && assigner) assigner->onAssignCustomProperty(node, name.c_str(), value);
            }
        }
    }
    _animatedProperties = nullptr;

    int childCount = _cursor.readInt(false);
    if (!_cursor.checkCount(static_cast<uint32_t>(childCount), kMinNodeRecordBytes)) return nullptr;
    for (int i = 0; i < childCount; ++i) {
        Node* child = readNodeGraph(node);
        if (hasFailed()) return nullptr;
        if (child) node->addChild(child);
    }

    if (!embedded) {
        if (nodeClass.listener) {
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

void KBReader::assignMemberVariable(Node* node, int assignmentType, const std::string& name) {
    if (_jsControlled) {
        if (assignmentType == static_cast<int>(KBTargetType::DOCUMENT_ROOT)) {
            _animationManager->addDocumentOutletName(name);
            _animationManager->addDocumentOutletNode(node);
        } else {
            addOwnerOutletName(name);
            addOwnerOutletNode(node);
        }
        return;
    }
    Ref* target = targetFor(assignmentType);
    if (target == nullptr) return;
    bool assigned = false;
    if (auto* targetAssigner = dynamic_cast<KBMemberVariableAssigner*>(target)) {
        assigned = targetAssigner->onAssignMemberVariable(target, name.c_str(), node);
    }
    KBMemberVariableAssigner* assigner = getKBMemberVariableAssigner();
    if (!assigned && assigner) assigner->onAssignMemberVariable(target, name.c_str(), node);
}

} // namespace kite::builder
