#pragma once

#include "base/Ref.h"
#include "base/Vector.h"
#include "math/Vec2.h"
#include "physics/PhysicsInfo.h"
#include "physics/PhysicsShape.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kite {

class Node;
class PhysicsJoint;
class PhysicsWorld;
class Size;

// A rigid body over a library body, driving the node it is attached to (Node::setPhysicsBody).
// Positions are in the coordinates of the scene that holds the world, rotations in degrees,
// clockwise positive, as node rotations are.
class PhysicsBody : public Ref {
public:
    // A dynamic body of the mass and moment of inertia, without shapes.
    static PhysicsBody* create(float mass, float moment);
    // A dynamic body with one circle, its moment from the circle.
    static PhysicsBody* createCircle(float radius, float mass = 1, const Vec2& offset = Vec2::ZERO);
    // A dynamic body with one box, its moment from the box.
    static PhysicsBody* createBox(const Size& size, float mass = 1, const Vec2& offset = Vec2::ZERO);
    // A body that never moves (a floor, a wall).
    static PhysicsBody* createStatic();

    ~PhysicsBody() override;

    // Shapes: each shape belongs to one body; adding a shape of another body moves it here.
    // When the body is in a world, the shape enters or leaves its space too; while that world
    // steps (in contact listeners) shapes cannot change: the call is refused with a log line.
    void addShape(PhysicsShape* shape);
    void removeShape(PhysicsShape* shape);
    const Vector<PhysicsShape*>& getShapes() const { return _shapes; }

    Node* getNode() const { return _node; }
    // Set by Node::setPhysicsBody; not retained.
    void setNode(Node* node) { _node = node; }
    PhysicsWorld* getWorld() const { return _world; }
    // Set by the world.
    void setWorld(PhysicsWorld* world) { _world = world; }
    PhysicsBodyInfo* getInfo() const { return _info.get(); }

    bool isDynamic() const { return _dynamic; }
    // Only enabled bodies enter a space; set before the body joins a world.
    bool isEnabled() const { return _enabled; }
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isGravityEnabled() const { return _gravityEnabled; }
    // A body without gravity keeps its velocity in a space with gravity.
    void setGravityEnable(bool enabled);
    float getMass() const { return _mass; }
    int32_t getTag() const { return _tag; }
    void setTag(int32_t tag) { _tag = tag; }

    // Damping: each step multiplies the velocities by clamp(1 - delta x damping, 0, 1).
    bool isLinearDampingOn() const { return _damping; }
    float getLinearDamping() const { return _linearDamping; }
    void setLinearDamping(float damping);
    float getAngularDamping() const { return _angularDamping; }
    void setAngularDamping(float damping);

    // Between the node's position and rotation and the library body's.
    const Vec2& getPositionOffset() const { return _positionOffset; }
    void setPositionOffset(const Vec2& offset) { _positionOffset = offset; }
    float getRotationOffset() const { return _rotationOffset; }
    void setRotationOffset(float degrees) { _rotationOffset = degrees; }

    // The library position minus the position offset.
    Vec2 getPosition() const;
    // The library angle as degrees, clockwise positive, minus the rotation offset.
    float getRotation() const;
    Vec2 getVelocity() const;
    void setVelocity(const Vec2& velocity);
    float getAngularVelocity() const;
    void setAngularVelocity(float radiansPerSecond);

    // Set while the world moves the node, so that the node does not push the values back.
    bool isResettingPosition() const { return _positionResetTag; }
    bool isResettingRotation() const { return _rotationResetTag; }

    // Joints that hold this body, not owned.
    const std::vector<PhysicsJoint*>& getJoints() const { return _joints; }
    // Called by joints as they join and leave the body.
    void addJoint(PhysicsJoint* joint);
    // Erases its first occurrence.
    void removeJoint(PhysicsJoint* joint);
    void clearJoints() { _joints.clear(); }

    // When the body has a world: that world's removeBody.
    void removeFromWorld();

    // At the centre of gravity; forces add up and act at every step from then on.
    virtual void applyForce(const Vec2& force);
    // In the coordinates of the scene that holds the world.
    virtual void setPosition(const Vec2& position);
    // Degrees, clockwise positive.
    virtual void setRotation(float degrees);
    // Stored; the shapes keep their size.
    virtual void setScale(float scaleX, float scaleY);
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }

    // After each step of the world: the shapes, then the node's position and rotation, then
    // damping.
    virtual void update(float delta);

    // How many bodies exist; the node hooks skip their walks when none does.
    static int getLiveCount();

protected:
    PhysicsBody();
    bool init(float mass, float moment, bool dynamic);
    // True (with a log line) while the body's world steps.
    bool shapesLocked() const;

    Node* _node = nullptr;
    Vector<PhysicsShape*> _shapes;
    PhysicsWorld* _world = nullptr;
    std::unique_ptr<PhysicsBodyInfo> _info;
    bool _dynamic = true;
    bool _enabled = true;
    bool _gravityEnabled = true;
    float _mass = 0;
    bool _damping = false;
    float _linearDamping = 0;
    float _angularDamping = 0;
    int32_t _tag = 0;
    bool _positionResetTag = false;
    bool _rotationResetTag = false;
    Vec2 _positionOffset;
    float _rotationOffset = 0;
    std::vector<PhysicsJoint*> _joints;
    float _scaleX = 1;
    float _scaleY = 1;
};

} // namespace kite
