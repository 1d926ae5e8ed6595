#pragma once

namespace kite {

class Node;
class PhysicsBody;
class PhysicsWorld;
class Scene;
class Vec2;

// Where nodes and scenes reach physics bodies and worlds. The physics library fills the table in
// when it is linked; without it no body exists and no scene has a world.
struct PhysicsHooks {
    // Whether any body exists; the transform setters skip their subtree walk when none does.
    bool (*anyBodies)() = nullptr;
    // A new world for the scene, which owns it; deleteWorld deletes it.
    PhysicsWorld* (*constructWorld)(Scene* scene) = nullptr;
    void (*deleteWorld)(PhysicsWorld* world) = nullptr;
    void (*stepWorld)(PhysicsWorld* world, float delta) = nullptr;
    void (*addBodyToWorld)(PhysicsWorld* world, PhysicsBody* body) = nullptr;
    // The body's world, or null.
    PhysicsWorld* (*bodyWorld)(const PhysicsBody* body) = nullptr;
    void (*removeBodyFromWorld)(PhysicsBody* body) = nullptr;
    // The node the body drives, or null.
    Node* (*bodyNode)(const PhysicsBody* body) = nullptr;
    // Makes the node the body's owner and retains the body.
    void (*attachBody)(PhysicsBody* body, Node* node) = nullptr;
    // Removes the body from its world, clears its owner and releases it.
    void (*detachBody)(PhysicsBody* body) = nullptr;
    // Set while the world moves the node: the node must not push the value back to the body.
    bool (*isResettingPosition)(const PhysicsBody* body) = nullptr;
    bool (*isResettingRotation)(const PhysicsBody* body) = nullptr;
    // The body's own setters; position in the coordinates of the world's scene, degrees clockwise.
    void (*setBodyPosition)(PhysicsBody* body, const Vec2& position) = nullptr;
    void (*setBodyRotation)(PhysicsBody* body, float degrees) = nullptr;
    void (*setBodyScale)(PhysicsBody* body, float scaleX, float scaleY) = nullptr;
};

// The table the physics library installed, or null.
const PhysicsHooks* physicsHooks();
void setPhysicsHooks(const PhysicsHooks& hooks);

// The hooks as calls: without physics they answer false or null and do nothing.
namespace physics {

inline bool anyBodies() {
    const PhysicsHooks* hooks = physicsHooks();
    return hooks && hooks->anyBodies();
}

inline PhysicsWorld* constructWorld(Scene* scene) {
    const PhysicsHooks* hooks = physicsHooks();
    return hooks ? hooks->constructWorld(scene) : nullptr;
}

inline void deleteWorld(PhysicsWorld* world) {
    if (const PhysicsHooks* hooks = physicsHooks()) hooks->deleteWorld(world);
}

inline void stepWorld(PhysicsWorld* world, float delta) {
    if (const PhysicsHooks* hooks = physicsHooks()) hooks->stepWorld(world, delta);
}

inline void addBodyToWorld(PhysicsWorld* world, PhysicsBody* body) {
    if (const PhysicsHooks* hooks = physicsHooks()) hooks->addBodyToWorld(world, body);
}

inline PhysicsWorld* bodyWorld(const PhysicsBody* body) {
    const PhysicsHooks* hooks = physicsHooks();
    return hooks ? hooks->bodyWorld(body) : nullptr;
}

inline void removeBodyFromWorld(PhysicsBody* body) {
    if (const PhysicsHooks* hooks = physicsHooks()) hooks->removeBodyFromWorld(body);
}

inline Node* bodyNode(const PhysicsBody* body) {
    const PhysicsHooks* hooks = physicsHooks();
    return hooks ? hooks->bodyNode(body) : nullptr;
}

inline void attachBody(PhysicsBody* body, Node* node) {
    if (const PhysicsHooks* hooks = physicsHooks()) hooks->attachBody(body, node);
}

inline void detachBody(PhysicsBody* body) {
    if (const PhysicsHooks* hooks = physicsHooks()) hooks->detachBody(body);
}

inline bool isResettingPosition(const PhysicsBody* body) {
    const PhysicsHooks* hooks = physicsHooks();
    return hooks && hooks->isResettingPosition(body);
}

inline bool isResettingRotation(const PhysicsBody* body) {
    const PhysicsHooks* hooks = physicsHooks();
    return hooks && hooks->isResettingRotation(body);
}

inline void setBodyPosition(PhysicsBody* body, const Vec2& position) {
    if (const PhysicsHooks* hooks = physicsHooks()) hooks->setBodyPosition(body, position);
}

inline void setBodyRotation(PhysicsBody* body, float degrees) {
    if (const PhysicsHooks* hooks = physicsHooks()) hooks->setBodyRotation(body, degrees);
}

inline void setBodyScale(PhysicsBody* body, float scaleX, float scaleY) {
    if (const PhysicsHooks* hooks = physicsHooks()) hooks->setBodyScale(body, scaleX, scaleY);
}

} // namespace physics

} // namespace kite
