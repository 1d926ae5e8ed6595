#pragma once

namespace kite {

class PhysicsBody;
class PhysicsWorld;
class Scene;
class Vec2;

// Where nodes and scenes reach physics bodies and worlds. No body or world type exists yet:
// no world is ever made and no node holds a body, so these do nothing.
namespace physics {

// Whether any node holds a body; the transform setters skip their subtree walk when none does.
inline bool anyBodies() {
    return false;
}
inline PhysicsWorld* constructWorld(Scene* /*scene*/) {
    return nullptr;
}
inline void deleteWorld(PhysicsWorld* /*world*/) {}
inline void stepWorld(PhysicsWorld* /*world*/, float /*delta*/) {}
inline void addBodyToWorld(PhysicsWorld* /*world*/, PhysicsBody* /*body*/) {}
inline void removeBodyFromWorld(PhysicsBody* /*body*/) {}
// Removes the body from its world, clears its owner and releases it.
inline void detachBody(PhysicsBody* /*body*/) {}
inline void setBodyPosition(PhysicsBody* /*body*/, const Vec2& /*position*/) {}
inline void setBodyRotation(PhysicsBody* /*body*/, float /*degrees*/) {}
inline void setBodyScale(PhysicsBody* /*body*/, float /*scaleX*/, float /*scaleY*/) {}

} // namespace physics

} // namespace kite
