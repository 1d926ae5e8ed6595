#pragma once

// The records that tie the engine's physics objects to the library's objects.

#include <vector>

struct cpArbiter;
struct cpBody;
struct cpConstraint;
struct cpShape;
struct cpSpace;

namespace kite {

class PhysicsContact;
class PhysicsJoint;
class PhysicsShape;

// The library body of a physics body.
class PhysicsBodyInfo {
public:
    explicit PhysicsBodyInfo(cpBody* body) : _body(body) {}
    // Frees the library body.
    ~PhysicsBodyInfo();
    PhysicsBodyInfo(const PhysicsBodyInfo&) = delete;
    PhysicsBodyInfo& operator=(const PhysicsBodyInfo&) = delete;

    cpBody* getBody() const { return _body; }

private:
    cpBody* _body;
};

// The library shapes of a physics shape, in order. Each one is entered in the shape lookup map
// while it belongs to the info.
class PhysicsShapeInfo {
public:
    explicit PhysicsShapeInfo(PhysicsShape* shape) : _shape(shape) {}
    // Leaves the lookup map and frees the library shapes.
    ~PhysicsShapeInfo();
    PhysicsShapeInfo(const PhysicsShapeInfo&) = delete;
    PhysicsShapeInfo& operator=(const PhysicsShapeInfo&) = delete;

    // Takes ownership and enters the lookup map.
    void add(cpShape* shape);
    PhysicsShape* getShape() const { return _shape; }
    const std::vector<cpShape*>& getShapes() const { return _shapes; }

    // The info a library shape belongs to, or null.
    static PhysicsShapeInfo* find(const cpShape* shape);

private:
    PhysicsShape* _shape;
    std::vector<cpShape*> _shapes;
};

// The library constraints of a physics joint.
class PhysicsJointInfo {
public:
    explicit PhysicsJointInfo(PhysicsJoint* joint) : _joint(joint) {}
    // Frees the library constraints.
    ~PhysicsJointInfo();
    PhysicsJointInfo(const PhysicsJointInfo&) = delete;
    PhysicsJointInfo& operator=(const PhysicsJointInfo&) = delete;

    // Takes ownership.
    void add(cpConstraint* constraint) { _constraints.push_back(constraint); }
    PhysicsJoint* getJoint() const { return _joint; }
    const std::vector<cpConstraint*>& getConstraints() const { return _constraints; }

private:
    PhysicsJoint* _joint;
    std::vector<cpConstraint*> _constraints;
};

// The contact an arbiter reports.
class PhysicsContactInfo {
public:
    explicit PhysicsContactInfo(PhysicsContact* contact) : _contact(contact) {}

    PhysicsContact* getContact() const { return _contact; }

private:
    PhysicsContact* _contact;
};

// The library space of a world.
class PhysicsWorldInfo {
public:
    // A new space.
    PhysicsWorldInfo();
    // Empties and frees the space.
    ~PhysicsWorldInfo();
    PhysicsWorldInfo(const PhysicsWorldInfo&) = delete;
    PhysicsWorldInfo& operator=(const PhysicsWorldInfo&) = delete;

    cpSpace* getSpace() const { return _space; }
    void setGravity(float x, float y);
    // Adds the body unless the space holds it; removes it only if it does.
    void addBody(const PhysicsBodyInfo& body);
    void removeBody(const PhysicsBodyInfo& body);
    bool containsBody(const PhysicsBodyInfo& body) const;
    // Adds every library shape; removes those the space holds.
    void addShape(const PhysicsShapeInfo& shape);
    void removeShape(const PhysicsShapeInfo& shape);
    void addJoint(const PhysicsJointInfo& joint);
    void removeJoint(const PhysicsJointInfo& joint);
    // While the library steps the space.
    bool isLocked() const;
    void step(float dt);

private:
    cpSpace* _space;
};

} // namespace kite
