#include "scene/SceneReader.h"

#include "audio/SimpleAudioEngine.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/ObjectFactory.h"
#include "core/Component.h"
#include "core/Node.h"
#include "document/DictionaryHelper.h"
#include "scene/ComAudio.h"
#include "scene/ComEntry.h"
#include "scene/ComRegistration.h"
#include "scene/ComRender.h"
#include "scene/ComponentSerialData.h"
#include "scene/JsonFirstMembers.h"
#include "scene/TriggerMng.h"

#include <string_view>
#include <unordered_map>

namespace kite::studio {
namespace {

SceneReader* s_reader = nullptr;

const std::string kNoClass;
const std::string kComRender = "ComRender";
const std::string kComAudio = "ComAudio";
const std::string kComController = "ComController";
const std::string kComAttribute = "ComAttribute";
const std::string kScene = "Scene";

} // namespace

// The members of a game object that the reader uses, in one pass.
struct SceneReader::JsonMembers : JsonFirstMembers<11> {
    enum Key {
        kClassName,
        kComponents,
        kGameObjects,
        kX,
        kY,
        kVisible,
        kTag,
        kZOrder,
        kScaleX,
        kScaleY,
        kRotation
    };
    static constexpr std::string_view kNames[] = {"classname", "components", "gameobjects", "x",
                                                  "y",         "visible",    "objecttag",   "zorder",
                                                  "scalex",    "scaley",     "rotation"};
    explicit JsonMembers(const rapidjson::Value& object) : JsonFirstMembers<11>(object, kNames) {}
};

SceneReader* SceneReader::getInstance() {
    if (s_reader == nullptr) s_reader = new SceneReader();
    return s_reader;
}

SceneReader* SceneReader::existingInstance() {
    return s_reader;
}

void SceneReader::destroyInstance() {
    DictionaryHelper::destroyInstance();
    TriggerMng::destroyInstance();
    sound::SimpleAudioEngine::end();
    delete s_reader;
    s_reader = nullptr;
}

const char* SceneReader::sceneReaderVersion() {
    return "1.0.0.0";
}

SceneReader::SceneReader() {
    // "ComAttribute", "ComRender", "ComAudio", "ComController"; the first registration of a name stays.
    registerComponentClasses();
}

SceneReader::~SceneReader() = default;

const std::string& SceneReader::mapComponentClassName(const std::string& name) {
    static const std::unordered_map<std::string, const std::string*> classes = {
        {"CCSprite", &kComRender},
        {"CCTMXTiledMap", &kComRender},
        {"CCParticleSystemQuad", &kComRender},
        {"CCArmature", &kComRender},
        {"GUIComponent", &kComRender},
        {"CCComAudio", &kComAudio},
        {ComAudio::kBackgroundClassName, &kComAudio},
        {"CCComController", &kComController},
        {"CCComAttribute", &kComAttribute},
        {"CCScene", &kScene},
    };
    auto it = classes.find(name);
    return it == classes.end() ? kNoClass : *it->second;
}

Node* SceneReader::createNodeWithSceneFile(const std::string& fileName, AttachComponentType attachType) {
    const std::string extension = upperExtension(fileName);
    if (extension == ".JSON" || extension == ".CSB") {
        _sceneRoot.reset();
        _fileName = fileName;
        _depthLogged = false;
        Node* root =
            extension == ".JSON" ? readJsonFile(fileName, attachType) : readBinaryFile(fileName, attachType);
        _sceneRoot.reset(root);
        return root;
    }
    log("read file [%s] error!\n", fileName.c_str());
    return nullptr;
}

Node* SceneReader::readJsonFile(const std::string& fileName, AttachComponentType attachType) {
    FileUtils* files = FileUtils::getInstance();
    std::string text = files->getStringFromFile(files->fullPathForFilename(fileName));
    // Parsed in place: the document's strings point into the text.
    rapidjson::Document document;
    document.ParseInsitu<kJsonParseFlags>(text.data());
    if (document.HasParseError()) return nullptr;
    Node* root = createObject(document, nullptr, attachType, 0);
    TriggerMng::getInstance()->parse(document);
    return root;
}

Component* SceneReader::createComponentByClassName(const std::string& name) {
    // Only the component classes are made ("Scene", which the map also names, is none).
    if (name != kComRender && name != kComAudio && name != kComController && name != kComAttribute)
        return nullptr;
    Ref* object = ObjectFactory::getInstance()->createObject(name);
    return dynamic_cast<Component*>(object);
}

void SceneReader::collect(Component* component, bool serialized, Collected& collected) {
    if (component == nullptr || !serialized) return;
    if (auto* render = dynamic_cast<ComRender*>(component))
        collected.render = render;
    else
        collected.others.push_back(component);
}

Node* SceneReader::makeNode(Collected& collected, Node* parent, AttachComponentType attachType) {
    Node* node = nullptr;
    if (parent == nullptr) {
        // The root's own render component is never used.
        collected.render = nullptr;
        node = Node::create();
    } else if (attachType == RENDER_COMPONENT_NODE && collected.render != nullptr &&
               collected.render->getNode() != nullptr) {
        // The render component lets go of its node, which becomes the game object; the component
        // itself goes with the autorelease pool.
        node = collected.render->takeNode();
        collected.render = nullptr;
    } else {
        node = Node::create();
        if (collected.render != nullptr) collected.others.push_back(collected.render);
        collected.render = nullptr;
    }
    if (parent != nullptr) parent->addChild(node);
    return node;
}

bool SceneReader::tooDeep(int depth) {
    if (depth <= kMaxDepth) return false;
    if (!_depthLogged)
        log("SceneReader: the scene \"%s\" nests game objects deeper than %d; the deeper ones are dropped",
            _fileName.c_str(), kMaxDepth);
    _depthLogged = true;
    return true;
}

Node* SceneReader::createObject(const rapidjson::Value& object, Node* parent, AttachComponentType attachType,
                                int depth) {
    const JsonMembers members(object);
    const rapidjson::Value* className = members.get(JsonMembers::kClassName);
    if (className == nullptr || !className->IsString() ||
        std::string_view(className->GetString()) != "CCNode" || tooDeep(depth))
        return nullptr;

    DictionaryHelper* dictionary = DictionaryHelper::getInstance();
    Collected collected;
    const rapidjson::Value* components = members.get(JsonMembers::kComponents);
    if (components != nullptr && components->IsArray()) {
        for (const rapidjson::Value& entry : components->GetArray()) {
            if (entry.IsNull()) break;
            const char* entryClass = dictionary->getStringValue(entry, "classname");
            Component* component =
                createComponentByClassName(mapComponentClassName(entryClass ? entryClass : ""));
            bool serialized = false;
            if (component != nullptr) {
                ComponentSerialData data(&entry);
                serialized = component->serialize(&data);
            }
            if (_notifier) _notifier(component, nullptr);
            collect(component, serialized, collected);
        }
    }

    Node* node = makeNode(collected, parent, attachType);
    applyNodeProperties(members, node);
    for (Component* component : collected.others) node->addComponent(component);

    const rapidjson::Value* children = members.get(JsonMembers::kGameObjects);
    if (children != nullptr && children->IsArray()) {
        for (const rapidjson::Value& child : children->GetArray()) {
            if (child.IsNull()) break;
            createObject(child, node, attachType, depth + 1);
        }
    }
    return node;
}

void SceneReader::applyNodeProperties(const JsonMembers& members, Node* node) {
    node->setPosition(members.number(JsonMembers::kX, 0.0f), members.number(JsonMembers::kY, 0.0f));
    node->setVisible(members.integer(JsonMembers::kVisible, 1) != 0);
    node->setTag(members.integer(JsonMembers::kTag, -1));
    node->setLocalZOrder(members.integer(JsonMembers::kZOrder, 0));
    node->setScaleX(members.number(JsonMembers::kScaleX, 1.0f));
    node->setScaleY(members.number(JsonMembers::kScaleY, 1.0f));
    node->setRotation(members.number(JsonMembers::kRotation, 0.0f));
}

Node* SceneReader::getNodeByTag(int tag) {
    Node* root = _sceneRoot.get();
    if (root == nullptr) return nullptr;
    if (root->getTag() == tag) return root;
    return findNodeByTag(root, tag);
}

Node* SceneReader::findNodeByTag(Node* parent, int tag) {
    for (Node* child : parent->getChildren()) {
        if (child->getTag() == tag) return child;
        if (Node* found = findNodeByTag(child, tag)) return found;
    }
    return nullptr;
}

} // namespace kite::studio
