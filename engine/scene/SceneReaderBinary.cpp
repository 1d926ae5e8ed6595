// The binary form of a scene: the node tree of an editor document, its children partly addressed
// by position. Every positional child is checked against its parent's child count.
#include "scene/SceneReader.h"

#include "base/Data.h"
#include "base/FileUtils.h"
#include "core/Component.h"
#include "core/Node.h"
#include "document/StudioBinaryLoader.h"
#include "editor/DocumentPath.h"
#include "scene/ComRender.h"
#include "scene/ComponentSerialData.h"
#include "scene/TriggerMng.h"

#include <cstddef>

namespace kite::studio {
namespace {

// Root children.
constexpr int kRootGameObjects = 11;
// These positions only say where to look. The lists of components are also checked by name before
// use, while the lists of game objects are taken by position alone.
constexpr int kRootComponents = 15;
// Game-object children.
constexpr int kClassName = 1;
constexpr int kGameObjects = 12;
constexpr int kComponents = 13;

// A node's children, read once (none for a null node).
struct Children {
    const stExpStudioNode* first = nullptr;
    int count = 0;

    // A null node leaves first null and count 0, so callers can pass the result of at() straight
    // in and their loops simply do not run.
    Children(const StudioBinaryLoader* loader, const stExpStudioNode* node) {
        if (node == nullptr) return;
        count = node->getChildNum(loader);
        // The word at byte 12 of the record locates the first child. The children follow one
        // another from there, which is why first + i is child i.
        if (count > 0) first = loader->nodeAt(StudioBinaryLoader::readU32(node->record + 12));
    }
    // Child index, or null when there is no such child.
    const stExpStudioNode* at(int index) const {
        // With 13 children the valid indexes are 0 to 12, so asking for kComponents (13) gives
        // null and the object counts as having no components.
        return index >= 0 && index < count ? first + index : nullptr;
    }
};

// Whether key is name, read up to the first difference.
template <size_t N>
bool keyIs(const char* key, const char (&name)[N]) {
    // N includes the closing zero, so "CCNode" compares seven characters and "CCNodeX" fails at
    // the last one. A shorter key differs at its own closing zero, and the loop stops before
    // reading past it.
    for (size_t i = 0; i < N; ++i)
        if (key[i] != name[i]) return false;
    return true;
}

template <size_t N>
bool isNamed(const StudioBinaryLoader* loader, const stExpStudioNode* node, const char (&name)[N]) {
    // Null is allowed so that a missing positional child reads as a wrong name. Callers rely on
    // this before they call getValue on the node.
    return node != nullptr && keyIs(node->getName(loader), name);
}

} // namespace

Node* SceneReader::readBinaryFile(const std::string& fileName, AttachComponentType attachType) {
    FileUtils* files = FileUtils::getInstance();
    Data data = files->getDataFromFile(files->fullPathForFilename(fileName));
    // The size is tested first, so the first byte is read only when there is one.
    if (data.getSize() < 1 || data.getBytes()[0] == 0) return nullptr;
    StudioBinaryLoader loader;
    if (!loader.loadBinaryBuffer(data.getBytes(), static_cast<size_t>(data.getSize()))) return nullptr;
    const stExpStudioNode* root = loader.getRootNode();
    // At least one child is required, so members.first below is not null.
    if (root->getType(&loader) != static_cast<int>(BinaryType::Object) || root->getChildNum(&loader) < 1)
        return nullptr;
    const Children members(&loader, root);

    Node* sceneRoot = Node::create();
    Collected collected;
    const stExpStudioNode* components = members.at(kRootComponents);
    if (isNamed(&loader, components, "components")) readBinaryComponents(&loader, components, collected);
    // The root's own render component is never used.
    collected.render = nullptr;
    applyNodePropertiesFromBinary(&loader, members.first, members.count, sceneRoot);
    addCollected(collected, sceneRoot);

    const Children objects(&loader, members.at(kRootGameObjects));
    // Results are ignored: an object that is refused returns null without stopping its siblings.
    // The scene root counts as depth 0, so its objects start at 1.
    for (int i = 0; i < objects.count; ++i)
        createObjectFromBinary(&loader, objects.first + i, sceneRoot, attachType, 1);
    // Triggers are parsed once the whole tree is built, and get all the root's members rather than
    // one positional child.
    TriggerMng::getInstance()->parse(&loader, members.first, members.count);
    return sceneRoot;
}

void SceneReader::readBinaryComponents(const StudioBinaryLoader* loader, const stExpStudioNode* list,
                                       Collected& collected) {
    const Children entries(loader, list);
    for (int i = 0; i < entries.count; ++i) {
        const Children fields(loader, entries.first + i);
        const stExpStudioNode* className = fields.at(kClassName);
        // Made for every entry, even one that yields no component, because the notifier below
        // receives it either way.
        ComponentSerialData data(fields.first, fields.count, loader);
        Component* component = nullptr;
        if (isNamed(loader, className, "classname"))
            component = createComponentByClassName(mapComponentClassName(className->getValue(loader)));
        bool serialized = component != nullptr && component->serialize(&data);
        // The data lives only for this pass of the loop, so a notifier must not keep the pointer.
        // At this point the component has not been added to a node.
        if (_notifier) _notifier(component, &data);
        collect(component, serialized, collected);
    }
}

Node* SceneReader::createObjectFromBinary(const StudioBinaryLoader* loader, const stExpStudioNode* object,
                                          Node* parent, AttachComponentType attachType, int depth) {
    const Children members(loader, object);
    const stExpStudioNode* className = members.at(kClassName);
    // The order of the tests matters: isNamed rules out a null className before getValue uses it,
    // and tooDeep comes last so that only real "CCNode" objects can cause its log line.
    if (!isNamed(loader, className, "classname") || !keyIs(className->getValue(loader), "CCNode") ||
        tooDeep(depth))
        return nullptr;

    Collected collected;
    const stExpStudioNode* components = members.at(kComponents);
    if (isNamed(loader, components, "components")) readBinaryComponents(loader, components, collected);
    Node* node = makeNode(collected, parent, attachType);
    // The properties go on before the components are added, so a component finds the node already
    // placed, scaled and tagged.
    applyNodePropertiesFromBinary(loader, members.first, members.count, node);
    addCollected(collected, node);

    const Children objects(loader, members.at(kGameObjects));
    for (int i = 0; i < objects.count; ++i)
        createObjectFromBinary(loader, objects.first + i, node, attachType, depth + 1);
    return node;
}

// Only the keys present are applied. A node taken from a render component therefore keeps its own
// values for the rest, whereas the JSON form writes a default for each missing one. If a key
// occurs twice, the later one wins.
void SceneReader::applyNodePropertiesFromBinary(const StudioBinaryLoader* loader,
                                                const stExpStudioNode* members, int count, Node* node) {
    for (int i = 0; i < count; ++i) {
        const stExpStudioNode& child = members[i];
        const char* key = child.getName(loader);
        // By the first letter, then the whole name: most children are none of these.
        switch (key[0]) {
        case 'x':
            // Testing the second character for the closing zero makes this the whole name "x", not
            // just any key that starts with it.
            if (key[1] == '\0') node->setPositionX(binaryFloat(child.getValue(loader)));
            break;
        case 'y':
            if (key[1] == '\0') node->setPositionY(binaryFloat(child.getValue(loader)));
            break;
        case 's':
            if (keyIs(key, "scalex"))
                node->setScaleX(binaryFloat(child.getValue(loader)));
            else if (keyIs(key, "scaley"))
                node->setScaleY(static_cast<float>(binaryDouble(child.getValue(loader))));
            break;
        case 'r':
            if (keyIs(key, "rotation")) node->setRotation(binaryFloat(child.getValue(loader)));
            break;
        case 'v':
            if (keyIs(key, "visible")) node->setVisible(binaryInt(child.getValue(loader)) != 0);
            break;
        case 'o':
            if (keyIs(key, "objecttag")) node->setTag(binaryInt(child.getValue(loader)));
            break;
        case 'z':
            if (keyIs(key, "zorder")) node->setLocalZOrder(binaryInt(child.getValue(loader)));
            break;
        default:
            break;
        }
    }
}

} // namespace kite::studio
