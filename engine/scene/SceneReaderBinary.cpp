// The binary form of a scene: the node tree of an editor document, its children partly addressed
// by position. Every positional child is checked against its parent's child count.
#include "scene/SceneReader.h"

#include "base/Data.h"
#include "base/FileUtils.h"
#include "core/Component.h"
#include "core/Node.h"
#include "document/StudioBinaryLoader.h"
#include "math/DecimalText.h"
#include "scene/ComRender.h"
#include "scene/ComponentSerialData.h"
#include "scene/TriggerMng.h"

#include <cstdlib>
#include <cstring>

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

bool isNamed(const StudioBinaryLoader* loader, const stExpStudioNode* node, const char* name) {
    return node != nullptr && std::strcmp(node->getName(loader), name) == 0;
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
    for (Component* component : collected.others) sceneRoot->addComponent(component);

    if (const stExpStudioNode* objects = childAt(&loader, root, kRootGameObjects)) {
        for (int i = 0; i < objects->getChildNum(&loader); ++i)
            createObjectFromBinary(&loader, childAt(&loader, objects, i), sceneRoot, attachType, 1);
    }
    TriggerMng::getInstance()->parse(&loader, root->getChildArray(&loader), root->getChildNum(&loader));
    return sceneRoot;
}

void SceneReader::readBinaryComponents(const StudioBinaryLoader* loader, const stExpStudioNode* list,
                                       Collected& collected) {
    for (int i = 0; i < list->getChildNum(loader); ++i) {
        const stExpStudioNode* entry = childAt(loader, list, i);
        const stExpStudioNode* className = childAt(loader, entry, kClassName);
        ComponentSerialData data(entry->getChildArray(loader), entry->getChildNum(loader), loader);
        Component* component = nullptr;
        if (isNamed(loader, className, "classname"))
            component = createComponentByClassName(mapComponentClassName(className->getValue(loader)));
        bool serialized = component != nullptr && component->serialize(&data);
        if (_notifier) _notifier(component, &data);
        collect(component, serialized, collected);
    }
}

Node* SceneReader::createObjectFromBinary(const StudioBinaryLoader* loader, const stExpStudioNode* object,
                                          Node* parent, AttachComponentType attachType, int depth) {
    const stExpStudioNode* className = childAt(loader, object, kClassName);
    if (!isNamed(loader, className, "classname") || std::strcmp(className->getValue(loader), "CCNode") != 0 ||
        tooDeep(depth))
        return nullptr;

    Collected collected;
    const stExpStudioNode* components = childAt(loader, object, kComponents);
    if (isNamed(loader, components, "components")) readBinaryComponents(loader, components, collected);
    Node* node = makeNode(collected, parent, attachType);
    applyNodePropertiesFromBinary(loader, object, node);
    for (Component* component : collected.others) node->addComponent(component);

    if (const stExpStudioNode* children = childAt(loader, object, kGameObjects)) {
        for (int i = 0; i < children->getChildNum(loader); ++i)
            createObjectFromBinary(loader, childAt(loader, children, i), node, attachType, depth + 1);
    }
    return node;
}

void SceneReader::applyNodePropertiesFromBinary(const StudioBinaryLoader* loader,
                                                const stExpStudioNode* object, Node* node) {
    for (int i = 0; i < object->getChildNum(loader); ++i) {
        const stExpStudioNode* child = childAt(loader, object, i);
        const char* key = child->getName(loader);
        const char* value = child->getValue(loader);
        if (std::strcmp(key, "x") == 0)
            node->setPositionX(static_cast<float>(utils::atof(value)));
        else if (std::strcmp(key, "y") == 0)
            node->setPositionY(static_cast<float>(utils::atof(value)));
        else if (std::strcmp(key, "scalex") == 0)
            node->setScaleX(static_cast<float>(utils::atof(value)));
        else if (std::strcmp(key, "scaley") == 0)
            node->setScaleY(static_cast<float>(std::atof(value)));
        else if (std::strcmp(key, "rotation") == 0)
            node->setRotation(static_cast<float>(utils::atof(value)));
        else if (std::strcmp(key, "visible") == 0)
            node->setVisible(std::atoi(value) != 0);
        else if (std::strcmp(key, "objecttag") == 0)
            node->setTag(std::atoi(value));
        else if (std::strcmp(key, "zorder") == 0)
            node->setLocalZOrder(std::atoi(value));
    }
}

} // namespace kite::studio
