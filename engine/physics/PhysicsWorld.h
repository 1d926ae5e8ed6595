#pragma once

#include "base/Vector.h"
#include "math/Vec2.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsInfo.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace kite {

class PhysicsContact;
class PhysicsDebugDraw;
class PhysicsJoint;
class PhysicsShape;
class Scene;

// The physics of a scene made with physics: a library space stepped from the scene's update,
// the bodies of the scene's nodes and the joints between them, kept in step with the space.
// Changes made while the space is locked by a step (from contact listeners) wait for the next
// update. Contacts reach the listeners of "PhysicsContactEvent" on the scene's dispatcher.
class PhysicsWorld {
public:
    // Debug-draw mask bits.
    static constexpr int32_t DEBUGDRAW_NONE = 0;
    static constexpr int32_t DEBUGDRAW_SHAPE = 1;
    static constexpr int32_t DEBUGDRAW_JOINT = 2;
    static constexpr int32_t DEBUGDRAW_ALL = DEBUGDRAW_SHAPE | DEBUGDRAW_JOINT;

    // Gravity (0, -98), speed 1, update rate 1. The scene owns the world and deletes it.
    static PhysicsWorld* construct(Scene* scene);

    // Removes and destroys every joint, removes every body, frees the space and the debug draw.
    virtual ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Registers a joint (taking it from another world first).
    virtual void addJoint(PhysicsJoint* joint);
    // Unregisters a joint of this world; with destroy it leaves its bodies and is deleted.
    virtual void removeJoint(PhysicsJoint* joint, bool destroy = true);
    virtual void removeAllJoints(bool destroy = true);
    // Unregisters a body of this world and destroys its joints; other bodies are ignored.
    virtual void removeBody(PhysicsBody* body);
    // The first body with the tag.
    virtual void removeBody(int32_t tag);
    virtual void removeAllBodies();
    // Registers a body (taking it from another world first).
    virtual void addBody(PhysicsBody* body);
    // A shape's library shapes into or out of the space; null is ignored.
    virtual void addShape(PhysicsShape* shape);
    virtual void removeShape(PhysicsShape* shape);
    // Applies deferred changes, steps the space every update-rate updates, draws when asked.
    virtual void update(float delta);
    virtual void debugDraw();

    // Contact rules; non-zero results let the shapes collide.
    virtual int collisionBeginCallback(PhysicsContact& contact);
    virtual int collisionPreSolveCallback(PhysicsContact& contact);
    virtual void collisionPostSolveCallback(PhysicsContact& contact);
    virtual void collisionSeparateCallback(PhysicsContact& contact);

    const Vec2& getGravity() const { return _gravity; }
    void setGravity(const Vec2& gravity);
    // Simulated seconds per second of frame time.
    float getSpeed() const { return _speed; }
    void setSpeed(float speed) { _speed = speed < 0 ? 0 : speed; }
    // The space is stepped once every this many updates (at least 1).
    int32_t getUpdateRate() const { return _updateRate; }
    void setUpdateRate(int32_t rate) { _updateRate = rate < 1 ? 1 : rate; }
    int32_t getDebugDrawMask() const { return _debugDrawMask; }
    void setDebugDrawMask(int32_t mask) { _debugDrawMask = mask; }

    Scene* getScene() const { return _scene; }
    PhysicsWorldInfo* getInfo() const { return _info.get(); }
    const Vector<PhysicsBody*>& getAllBodies() const { return _bodies; }
    // The first body with the tag, or null.
    PhysicsBody* getBody(int32_t tag) const;
    const std::list<PhysicsJoint*>& getAllJoints() const { return _joints; }
    // Null until debug drawing first runs.
    PhysicsDebugDraw* getDebugDraw() const { return _debugDraw.get(); }
    // Whether deferred changes wait for the next update.
    bool hasDeferredChanges() const { return _delayDirty; }

protected:
    PhysicsWorld();
    void init(Scene* scene);

    virtual void doAddBody(PhysicsBody* body);
    virtual void doRemoveBody(PhysicsBody* body);
    virtual void doAddJoint(PhysicsJoint* joint);
    virtual void doRemoveJoint(PhysicsJoint* joint);
    virtual void addBodyOrDelete(PhysicsBody* body);
    virtual void removeBodyOrDelete(PhysicsBody* body);
    virtual void addJointOrDelete(PhysicsJoint* joint);
    virtual void removeJointOrDelete(PhysicsJoint* joint);
    virtual void updateBodies();
    virtual void updateJoints();

    // Detaches a joint removed with destroy from its bodies, then marks it (while its removal
    // waits) or deletes it.
    void destroyJoint(PhysicsJoint* joint);
    bool isBodyInSpace(PhysicsBody* body) const;
    void dispatch(PhysicsContact& contact, int code);

    Vec2 _gravity{0, -98};
    float _speed = 1;
    int32_t _updateRate = 1;
    int32_t _updateRateCount = 0;
    float _updateTime = 0;
    std::unique_ptr<PhysicsWorldInfo> _info;
    Vector<PhysicsBody*> _bodies;
    std::list<PhysicsJoint*> _joints;
    Scene* _scene = nullptr;
    bool _delayDirty = false;
    std::unique_ptr<PhysicsDebugDraw> _debugDraw;
    int32_t _debugDrawMask = DEBUGDRAW_NONE;
    Vector<PhysicsBody*> _delayAddBodies;
    Vector<PhysicsBody*> _delayRemoveBodies;
    std::vector<PhysicsJoint*> _delayAddJoints;
    std::vector<PhysicsJoint*> _delayRemoveJoints;
};

} // namespace kite
