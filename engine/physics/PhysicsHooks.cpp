// The physics side of the hooks in 2d/PhysicsHooks.h.
#include "core/PhysicsHooks.h"
#include "physics/PhysicsHooksInstall.h"

#include "physics/PhysicsBody.h"
#include "physics/PhysicsWorld.h"

namespace kite::physics {

namespace hooked {

bool anyBodies() {
    return PhysicsBody::getLiveCount() > 0;
}

PhysicsWorld* constructWorld(Scene* scene) {
    return PhysicsWorld::construct(scene);
}

void deleteWorld(PhysicsWorld* world) {
    // A null world needs no test, since delete ignores null.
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
    // This reference is dropped again by detachBody. Calls must come in pairs, as a second attach
    // would retain the body once more.
    body->retain();
}

void detachBody(PhysicsBody* body) {
    if (body == nullptr) return;
    // The body leaves its world while its node is still set. The release has to be last, because
    // it may destroy the body.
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
    // The write is dropped while the body reports that it is resetting its position, so a node
    // change made during that reset does not come back to the body. Rotation below follows the
    // same rule.
    if (body && !body->isResettingPosition()) body->setPosition(position);
}

void setBodyRotation(PhysicsBody* body, float degrees) {
    if (body && !body->isResettingRotation()) body->setRotation(degrees);
}

void setBodyScale(PhysicsBody* body, float scaleX, float scaleY) {
    // Scale has no such check and is passed on whenever there is a body.
    if (body) body->setScale(scaleX, scaleY);
}

} // namespace hooked

bool installHooks() {
    // A function above can be reached from outside only through its entry in this table, so a new
    // hook needs both the function and an assignment here.
    PhysicsHooks hooks;
    hooks.anyBodies = &hooked::anyBodies;
    hooks.constructWorld = &hooked::constructWorld;
    hooks.deleteWorld = &hooked::deleteWorld;
    hooks.stepWorld = &hooked::stepWorld;
    hooks.addBodyToWorld = &hooked::addBodyToWorld;
    hooks.bodyWorld = &hooked::bodyWorld;
    hooks.removeBodyFromWorld = &hooked::removeBodyFromWorld;
    hooks.bodyNode = &hooked::bodyNode;
    hooks.attachBody = &hooked::attachBody;
    hooks.detachBody = &hooked::detachBody;
    hooks.isResettingPosition = &hooked::isResettingPosition;
    hooks.isResettingRotation = &hooked::isResettingRotation;
    hooks.setBodyPosition = &hooked::setBodyPosition;
    hooks.setBodyRotation = &hooked::setBodyRotation;
    hooks.setBodyScale = &hooked::setBodyScale;
    setPhysicsHooks(hooks);
    // The constant result lets a call serve as the initialiser of a static variable.
    return true;
}

} // namespace kite::physics
