#pragma once

namespace kite {

class DrawNode;
class PhysicsJoint;
class PhysicsShape;
class PhysicsWorld;

// Outlines of a world's shapes and joints, drawn into a draw node that is a child of the
// world's scene.
class PhysicsDebugDraw {
public:
    // Adds the draw node to the world's scene.
    explicit PhysicsDebugDraw(PhysicsWorld& world);
    // Takes the draw node out of the scene.
    virtual ~PhysicsDebugDraw();
    PhysicsDebugDraw(const PhysicsDebugDraw&) = delete;
    PhysicsDebugDraw& operator=(const PhysicsDebugDraw&) = delete;

    // Clears the drawing; true.
    virtual bool begin();
    virtual void end() {}
    // Red, translucent fill with an opaque outline.
    virtual void drawShape(PhysicsShape& shape);
    // Blue lines, green anchor dots.
    virtual void drawJoint(PhysicsJoint& joint);
    virtual void drawContact() {}

    DrawNode* getDrawNode() const { return _drawNode; }

protected:
    DrawNode* _drawNode;
    PhysicsWorld& _world;
};

} // namespace kite
