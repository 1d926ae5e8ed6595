/*
 * Loads a scene file into a node tree and holds what the JSON and binary readers share.
 * createNodeWithSceneFile picks the reader by extension and keeps a weak reference to the root,
 * which getNodeByTag later searches. For a game object the readers turn the component entries into
 * components, sort them through collect, get a node from makeNode, apply the properties and finish
 * with addCollected. The per-load state (file name, depth flag, creator cache) is reset before a
 * reader runs.
 */
#include "scene/SceneReader.h"

#include "audio/SimpleAudioEngine.h"
#include "base/Log.h"
#include "base/ObjectFactory.h"
#include "core/Component.h"
#include "core/Node.h"
#include "document/DictionaryHelper.h"
#include "scene/ComAttribute.h"
#include "scene/ComAudio.h"
#include "scene/ComController.h"
#include "scene/ComEntry.h"
#include "scene/ComRegistration.h"
#include "scene/ComRender.h"
#include "scene/TriggerMng.h"

#include <string_view>
#include <typeinfo>
#include <utility>

namespace kite::studio {
namespace {

SceneReader* s_reader = nullptr;

// Handed out by reference for a name outside the table, so it needs to live as long as the
// program.
const std::string kNoClass;
const std::string kComRender = "ComRender";
const std::string kComAudio = "ComAudio";
const std::string kComController = "ComController";
const std::string kComAttribute = "ComAttribute";
const std::string kScene = "Scene";

// The object as T's base: an object of T itself (what the factory's own creators make) without
// the full cast.
template <typename T, typename Base, typename From>
Base* exactOrCast(From* object) {
    // The null test comes first because typeid on a dereferenced null pointer throws. A class
    // derived from T fails the exact match and takes the dynamic_cast, as does null, which stays
    // null.
    if (object != nullptr && typeid(*object) == typeid(T)) return static_cast<T*>(object);
    return dynamic_cast<Base*>(object);
}

} // namespace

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
    // Cleared so that existingInstance reports no reader and the next getInstance makes a new one.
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

// Several scene names share one component class: "CCSprite" and "CCArmature" both give
// "ComRender". "CCScene" gives "Scene", for which createComponentByClassName then makes nothing.
const std::string& SceneReader::mapComponentClassName(const std::string& name) {
    // Few names: compared in turn (by length first) rather than hashed.
    static const std::pair<std::string_view, const std::string*> classes[] = {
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
    const std::string_view key(name);
    for (const auto& [className, component] : classes)
        if (className == key) return *component;
    return kNoClass;
}

Node* SceneReader::createNodeWithSceneFile(const std::string& fileName, AttachComponentType attachType) {
    const std::string extension = upperExtension(fileName);
    if (extension == ".JSON" || extension == ".CSB") {
        // Dropped before reading, so after a failed load getNodeByTag finds nothing rather than
        // nodes of the previous scene. An unsupported extension never gets here and leaves the
        // earlier root in place.
        _sceneRoot.reset();
        _fileName = fileName;
        _depthLogged = false;
        _creators.fill(nullptr);
        Node* root =
            extension == ".JSON" ? readJsonFile(fileName, attachType) : readBinaryFile(fileName, attachType);
        _sceneRoot.reset(root);
        return root;
    }
    log("read file [%s] error!\n", fileName.c_str());
    return nullptr;
}

Component* SceneReader::createComponentByClassName(const std::string& name) {
    // Only the component classes are made ("Scene", which the map also names, is none).
    struct Class {
        const std::string* name;
        Component* (*cast)(Ref*);
    };
    static const std::array<Class, kComponentClasses> classes = {{
        {&kComRender, &exactOrCast<ComRender, Component, Ref>},
        {&kComAudio, &exactOrCast<ComAudio, Component, Ref>},
        {&kComController, &exactOrCast<ComController, Component, Ref>},
        {&kComAttribute, &exactOrCast<ComAttribute, Component, Ref>},
    }};
    for (size_t i = 0; i < classes.size(); ++i) {
        if (name != *classes[i].name) continue;
        // The index i serves both arrays, so the table above must keep the order of _creators. A
        // creator that was not found stays null and is looked up again at the next entry.
        if (_creators[i] == nullptr) _creators[i] = ObjectFactory::getInstance()->creatorOf(name);
        return _creators[i] ? classes[i].cast(_creators[i]()) : nullptr;
    }
    return nullptr;
}

void SceneReader::collect(Component* component, bool serialized, Collected& collected) {
    // A component that failed to serialize is left out here and so never reaches a node.
    if (component == nullptr || !serialized) return;
    if (auto* render = exactOrCast<ComRender, ComRender>(component))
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
        // Cleared so that addCollected does not also add the component whose node was just taken.
        collected.render = nullptr;
    } else {
        // The render component stays in collected, to be added after the others.
        node = Node::create();
    }
    // The node joins its parent before the callers set its properties and add its components.
    if (parent != nullptr) parent->addChild(node);
    return node;
}

void SceneReader::addCollected(const Collected& collected, Node* node) {
    for (Component* component : collected.others) node->addComponent(component);
    if (collected.render != nullptr) node->addComponent(collected.render);
}

bool SceneReader::tooDeep(int depth) {
    // Depth 64 still passes and 65 is the first to be dropped. The flag limits the log to one line
    // per load, however many objects are too deep.
    if (depth <= kMaxDepth) return false;
    if (!_depthLogged)
        log("SceneReader: the scene \"%s\" nests game objects deeper than %d; the deeper ones are dropped",
            _fileName.c_str(), kMaxDepth);
    _depthLogged = true;
    return true;
}

Node* SceneReader::getNodeByTag(int tag) {
    Node* root = _sceneRoot.get();
    if (root == nullptr) return nullptr;
    // Tested here because findNodeByTag looks only at descendants of the node it is given.
    if (root->getTag() == tag) return root;
    return findNodeByTag(root, tag);
}

Node* SceneReader::findNodeByTag(Node* parent, int tag) {
    // A child's whole subtree is searched before its next sibling: with children A and B, a match
    // below A wins over B itself.
    for (Node* child : parent->getChildren()) {
        if (child->getTag() == tag) return child;
        if (Node* found = findNodeByTag(child, tag)) return found;
    }
    return nullptr;
}

} // namespace kite::studio
