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
constexpr int kRootComponents = 15;
// Game-object children.
constexpr int kClassName = 1;
constexpr int kGameObjects = 12;
constexpr int kComponents = 13;

// Child index of node, or null when it has no such child.
const stExpStudioNode* childAt(const StudioBinaryLoader* loader, const stExpStudioNode* node, int index) {
    if (node == nullptr || index < 0 || index >= node->getChildNum(loader)) return nullptr;
    return node->getChildArray(loader) + index;
}

// The text getValue gives, which differs from the stored one only for a string's "null".
const char* valueText(const StudioBinaryLoader* loader, const stExpStudioNode& node) {
    const char* value = loader->stringAt(StudioBinaryLoader::readU32(node.record + 8));
    return value[0] == 'n' ? node.getValue(loader) : value;
}

// Whether key is name, read up to the first difference.
template <size_t N>
bool keyIs(const char* key, const char (&name)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (key[i] != name[i]) return false;
    return true;
}

template <size_t N>
bool isNamed(const StudioBinaryLoader* loader, const stExpStudioNode* node, const char (&name)[N]) {
    return node != nullptr && keyIs(node->getName(loader), name);
}

} // namespace

Node* SceneReader::readBinaryFile(const std::string& fileName, AttachComponentType attachType) {
    FileUtils* files = FileUtils::getInstance();
    Data data = files->getDataFromFile(files->fullPathForFilename(fileName));
    if (data.getSize() < 1 || data.getBytes()[0] == 0) return nullptr;
    StudioBinaryLoader loader;
    if (!loader.loadBinaryBuffer(data.getBytes(), static_cast<size_t>(data.getSize()))) return nullptr;
    const stExpStudioNode* root = loader.getRootNode();
    if (root->getType(&loader) != static_cast<int>(BinaryType::Object) || root->getChildNum(&loader) < 1)
        return nullptr;

    Node* sceneRoot = Node::create();
    Collected collected;
    const stExpStudioNode* components = childAt(&loader, root, kRootComponents);
    if (isNamed(&loader, components, "components")) readBinaryComponents(&loader, components, collected);
    // The root's own render component is never used.
    collected.render = nullptr;
    applyNodePropertiesFromBinary(&loader, root, sceneRoot);
    addCollected(collected, sceneRoot);

    if (const stExpStudioNode* objects = childAt(&loader, root, kRootGameObjects)) {
        const int count = objects->getChildNum(&loader);
        const stExpStudioNode* children = objects->getChildArray(&loader);
        for (int i = 0; i < count; ++i)
            createObjectFromBinary(&loader, children + i, sceneRoot, attachType, 1);
    }
    TriggerMng::getInstance()->parse(&loader, root->getChildArray(&loader), root->getChildNum(&loader));
    return sceneRoot;
}

void SceneReader::readBinaryComponents(const StudioBinaryLoader* loader, const stExpStudioNode* list,
                                       Collected& collected) {
    const int count = list->getChildNum(loader);
    const stExpStudioNode* entries = list->getChildArray(loader);
    for (int i = 0; i < count; ++i) {
        const stExpStudioNode* entry = entries + i;
        const stExpStudioNode* className = childAt(loader, entry, kClassName);
        ComponentSerialData data(entry->getChildArray(loader), entry->getChildNum(loader), loader);
        Component* component = nullptr;
        if (isNamed(loader, className, "classname"))
            component = createComponentByClassName(mapComponentClassName(valueText(loader, *className)));
        bool serialized = component != nullptr && component->serialize(&data);
        if (_notifier) _notifier(component, &data);
        collect(component, serialized, collected);
    }
}

Node* SceneReader::createObjectFromBinary(const StudioBinaryLoader* loader, const stExpStudioNode* object,
                                          Node* parent, AttachComponentType attachType, int depth) {
    const stExpStudioNode* className = childAt(loader, object, kClassName);
    if (!isNamed(loader, className, "classname") || !keyIs(valueText(loader, *className), "CCNode") ||
        tooDeep(depth))
        return nullptr;

    Collected collected;
    const stExpStudioNode* components = childAt(loader, object, kComponents);
    if (isNamed(loader, components, "components")) readBinaryComponents(loader, components, collected);
    Node* node = makeNode(collected, parent, attachType);
    applyNodePropertiesFromBinary(loader, object, node);
    addCollected(collected, node);

    if (const stExpStudioNode* children = childAt(loader, object, kGameObjects)) {
        const int count = children->getChildNum(loader);
        const stExpStudioNode* first = children->getChildArray(loader);
        for (int i = 0; i < count; ++i)
            createObjectFromBinary(loader, first + i, node, attachType, depth + 1);
    }
    return node;
}

void SceneReader::applyNodePropertiesFromBinary(const StudioBinaryLoader* loader,
                                                const stExpStudioNode* object, Node* node) {
    const int count = object->getChildNum(loader);
    const stExpStudioNode* children = object->getChildArray(loader);
    for (int i = 0; i < count; ++i) {
        const stExpStudioNode& child = children[i];
        const char* key = child.getName(loader);
        // By the first letter, then the whole name: most children are none of these.
        switch (key[0]) {
        case 'x':
            if (key[1] == '\0') node->setPositionX(binaryFloat(valueText(loader, child)));
            break;
        case 'y':
            if (key[1] == '\0') node->setPositionY(binaryFloat(valueText(loader, child)));
            break;
        case 's':
            if (keyIs(key, "scalex"))
                node->setScaleX(binaryFloat(valueText(loader, child)));
            else if (keyIs(key, "scaley"))
                node->setScaleY(static_cast<float>(binaryDouble(valueText(loader, child))));
            break;
        case 'r':
            if (keyIs(key, "rotation")) node->setRotation(binaryFloat(valueText(loader, child)));
            break;
        case 'v':
            if (keyIs(key, "visible")) node->setVisible(binaryInt(valueText(loader, child)) != 0);
            break;
        case 'o':
            if (keyIs(key, "objecttag")) node->setTag(binaryInt(valueText(loader, child)));
            break;
        case 'z':
            if (keyIs(key, "zorder")) node->setLocalZOrder(binaryInt(valueText(loader, child)));
            break;
        default:
            break;
        }
    }
}

} // namespace kite::studio
