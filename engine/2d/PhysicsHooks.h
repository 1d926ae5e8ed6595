#pragma once

namespace kite {

class Node;
class PhysicsBody;
class PhysicsWorld;
class Scene;
class Vec2;

// Where nodes and scenes reach physics bodies and worlds (defined in the physics library).
namespace physics {

// Whether any body exists; the transform setters skip their subtree walk when none does.
bool anyBodies();
// A new world for the scene, which owns it; deleteWorld deletes it.
PhysicsWorld* constructWorld(Scene* scene);
void deleteWorld(PhysicsWorld* world);
void stepWorld(PhysicsWorld* world, float delta);
void addBodyToWorld(PhysicsWorld* world, PhysicsBody* body);
// The body's world, or null.
PhysicsWorld* bodyWorld(const PhysicsBody* body);
void removeBodyFromWorld(PhysicsBody* body);
// The node the body drives, or null.
Node* bodyNode(const PhysicsBody* body);
// Makes the node the body's owner and retains the body.
void attachBody(PhysicsBody* body, Node* node);
// Removes the body from its world, clears its owner and releases it.
void detachBody(PhysicsBody* body);
// Set while the world moves the node: the node must not push the value back to the body.
bool isResettingPosition(const PhysicsBody* body);
bool isResettingRotation(const PhysicsBody* body);
// The body's own setters; position in the coordinates of the world's scene, degrees clockwise.
void setBodyPosition(PhysicsBody* body, const Vec2& position);
void setBodyRotation(PhysicsBody* body, float degrees);
void setBodyScale(PhysicsBody* body, float scaleX, float scaleY);

} // namespace physics

} // namespace kite
