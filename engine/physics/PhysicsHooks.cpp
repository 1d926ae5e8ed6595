// The physics side of the hooks in 2d/PhysicsHooks.h.
#include "2d/PhysicsHooks.h"

#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

namespace kite::physics {

bool anyBodies() {
    return PhysicsBody::getLiveCount() > 0;
}

PhysicsWorld* constructWorld(Scene* scene) {
    return PhysicsWorld::construct(scene);
}

void deleteWorld(PhysicsWorld* world) {
    delete world;
}

void stepWorld(PhysicsWorld* world, float delta) {
    if (world) world->update(delta);
}

void addBodyToWorld(PhysicsWorld* world, PhysicsBody* body) {
    if (world && body) world->addBody(body);
}

PhysicsWorld* bodyWorld(const PhysicsBody* body) {
    return body ? body->getWorld() : nullptr;
}

void removeBodyFromWorld(PhysicsBody* body) {
    if (body) body->removeFromWorld();
}

Node* bodyNode(const PhysicsBody* body) {
    return body ? body->getNode() : nullptr;
}

void attachBody(PhysicsBody* body, Node* node) {
    if (body == nullptr) return;
    body->setNode(node);
    body->retain();
}

void detachBody(PhysicsBody* body) {
    if (body == nullptr) return;
    body->removeFromWorld();
    body->setNode(nullptr);
    body->release();
}

bool isResettingPosition(const PhysicsBody* body) {
    return body && body->isResettingPosition();
}

bool isResettingRotation(const PhysicsBody* body) {
    return body && body->isResettingRotation();
}

void setBodyPosition(PhysicsBody* body, const Vec2& position) {
    if (body && !body->isResettingPosition()) body->setPosition(position);
}

void setBodyRotation(PhysicsBody* body, float degrees) {
    if (body && !body->isResettingRotation()) body->setRotation(degrees);
}

void setBodyScale(PhysicsBody* body, float scaleX, float scaleY) {
    if (body) body->setScale(scaleX, scaleY);
}

} // namespace kite::physics
