/*
 * Builds the root node of a scene graph and ties an optional physics world to its lifetime. The
 * create functions return autoreleased scenes. For a physics scene, initialisation makes the
 * world, update steps it, and both addChild overrides register bodies once the base class has
 * linked the child.
 */
#include "core/Scene.h"

#include "base/StringUtils.h"
#include "core/Director.h"
#include "core/PhysicsHooks.h"

namespace kite {

Scene* Scene::create() {
    auto* scene = new Scene();
    if (scene->init()) {
        scene->autorelease();
        return scene;
    }
    delete scene;
    return nullptr;
}

Scene* Scene::createWithSize(const Size& size) {
    auto* scene = new Scene();
    scene->initWithSize(size);
    scene->autorelease();
    return scene;
}

Scene* Scene::createWithPhysics() {
    auto* scene = new Scene();
    if (scene->initWithPhysics()) {
        scene->autorelease();
        return scene;
    }
    // The scene has not been autoreleased yet, so deleting it directly leaves no stale pointer in
    // the pool.
    delete scene;
    return nullptr;
}

Scene::Scene() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

Scene::~Scene() {
    // This runs before the Node destructor, so the world goes while the base part of the scene is
    // still intact.
    if (_physicsWorld) physics::deleteWorld(_physicsWorld);
    _physicsWorld = nullptr;
}

bool Scene::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Scene::initWithSize(const Size& size) {
    setContentSize(size);
    return true;
}

bool Scene::initWithPhysics() {
    Director* director = Director::getInstance();
    if (director == nullptr) return false;
    setContentSize(director->getWinSize());
    _physicsWorld = physics::constructWorld(this);
    if (_physicsWorld == nullptr) return false;
    // Reached only with a world in place; the other init functions schedule nothing.
    scheduleUpdate();
    return true;
}

std::string Scene::getDescription() const {
    return StringUtils::format("<Scene | tag = %d>", _tag);
}

void Scene::addChild(Node* child, int localZOrder, int tag) {
    // A refused child must stop here, because addChildToPhysicsWorld dereferences it.
    if (refusesChild(child, "addChild")) return;
    Node::addChild(child, localZOrder, tag);
    addChildToPhysicsWorld(child);
}

void Scene::addChild(Node* child, int localZOrder, const std::string& name) {
    if (refusesChild(child, "addChild")) return;
    Node::addChild(child, localZOrder, name);
    addChildToPhysicsWorld(child);
}

Scene* Scene::getScene() const {
    return const_cast<Scene*>(this);
}

void Scene::update(float delta) {
    Node::update(delta);
    if (_physicsWorld) physics::stepWorld(_physicsWorld, delta);
}

void Scene::addChildToPhysicsWorld(Node* child) {
    if (_physicsWorld == nullptr) return;
    if (PhysicsBody* body = child->getPhysicsBody()) physics::addBodyToWorld(_physicsWorld, body);
    // Recursion picks up bodies in a subtree that was assembled before being added.
    for (Node* descendant : child->getChildren()) addChildToPhysicsWorld(descendant);
}

} // namespace kite
