/*
 * Turns the Chipmunk shapes and constraints behind engine objects into primitives in one retained
 * draw node. A frame starts with begin, which empties the node, followed by a drawShape or
 * drawJoint call for each object to show; what they add stays until the next begin. Both methods
 * walk the library objects in the info record and choose the drawing by kind. Kinds they have no
 * case for are passed over without drawing.
 */
#include "physics/PhysicsDebugDraw.h"

#include "2d/nodes/DrawNode.h"
#include "core/Scene.h"
#include "physics/ChipmunkAdapter.h"
#include "physics/PhysicsBody.h"
#include "physics/PhysicsJoint.h"
#include "physics/PhysicsShape.h"
#include "physics/PhysicsWorld.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace kite {

namespace {

constexpr int kCircleSegments = 12;

} // namespace

PhysicsDebugDraw::PhysicsDebugDraw(PhysicsWorld& world) : _drawNode(DrawNode::create()), _world(world) {
    // This reference keeps the node alive for this object whether or not a scene takes it; the
    // release in the destructor matches it.
    _drawNode->retain();
    if (Scene* scene = world.getScene()) scene->addChild(_drawNode);
}

PhysicsDebugDraw::~PhysicsDebugDraw() {
    // Leaving the parent comes before the release, since the release may free the node.
    _drawNode->removeFromParent();
    _drawNode->release();
    _drawNode = nullptr;
}

bool PhysicsDebugDraw::begin() {
    // Without this, the geometry of earlier frames would stay and pile up under the new one.
    _drawNode->clear();
    return true;
}

void PhysicsDebugDraw::drawShape(PhysicsShape& shape) {
    const Color4F fill(1, 0, 0, 0.3f);
    const Color4F outline(1, 0, 0, 1);
    for (cpShape* s : shape.getInfo()->getShapes()) {
        const cpBody* body = cpShapeGetBody(s);
        switch (chipmunk::shapeGetKind(s)) {
        case chipmunk::ShapeKind::CIRCLE: {
            const Vec2 centre =
                chipmunk::toVec2(cpvadd(chipmunk::bodyGetPos(body), cpCircleShapeGetOffset(s)));
            const auto radius = static_cast<float>(cpCircleShapeGetRadius(s));
            Vec2 points[kCircleSegments];
            for (int i = 0; i < kCircleSegments; ++i) {
                // Spreads the corners evenly over a full turn. With 12 segments each step is 30
                // degrees, so i = 3 gives pi / 2 and a corner straight along +y from the centre.
                // The product with pi is a double, so the division does not truncate.
                const auto t = static_cast<float>(i * std::numbers::pi / kCircleSegments * 2);
                points[i] = centre + Vec2(radius * std::cos(t), radius * std::sin(t));
            }
            _drawNode->drawPolygon(points, kCircleSegments, fill, 1, outline);
            break;
        }
        case chipmunk::ShapeKind::SEGMENT: {
            const Vec2 a = chipmunk::toVec2(chipmunk::bodyLocal2World(body, cpSegmentShapeGetA(s)));
            const Vec2 b = chipmunk::toVec2(chipmunk::bodyLocal2World(body, cpSegmentShapeGetB(s)));
            const auto radius = static_cast<float>(cpSegmentShapeGetRadius(s));
            // A segment of zero radius would have no thickness to see, so it is drawn with 1.
            _drawNode->drawSegment(a, b, radius == 0 ? 1 : radius, outline);
            break;
        }
        case chipmunk::ShapeKind::POLYGON: {
            const int count = chipmunk::polyShapeGetNumVerts(s);
            std::vector<Vec2> points;
            for (int i = 0; i < count; ++i)
                points.push_back(chipmunk::toVec2(chipmunk::bodyLocal2World(body, cpPolyShapeGetVert(s, i))));
            _drawNode->drawPolygon(points.data(), count, fill, 1, outline);
            break;
        }
        default:
            break;
        }
    }
}

void PhysicsDebugDraw::drawJoint(PhysicsJoint& joint) {
    const Color4F line(0, 0, 1, 1);
    const Color4F point(0, 1, 0, 1);
    for (cpConstraint* c : joint.getInfo()->getConstraints()) {
        const cpBody* a = cpConstraintGetBodyA(c);
        const cpBody* b = cpConstraintGetBodyB(c);
        // Each anchor is mapped to world space through the body it belongs to. The groove case
        // uses only anchorB.
        const Vec2 anchorA = chipmunk::toVec2(chipmunk::bodyLocal2World(a, chipmunk::constraintGetAnchr1(c)));
        const Vec2 anchorB = chipmunk::toVec2(chipmunk::bodyLocal2World(b, chipmunk::constraintGetAnchr2(c)));
        switch (chipmunk::constraintGetKind(c)) {
        case chipmunk::ConstraintKind::PIN:
        case chipmunk::ConstraintKind::SLIDE:
        case chipmunk::ConstraintKind::DAMPED_SPRING:
            _drawNode->drawSegment(anchorA, anchorB, 1, line);
            _drawNode->drawDot(anchorA, 2, point);
            _drawNode->drawDot(anchorB, 2, point);
            break;
        // The two dots coincide while the pivot holds, so a gap between them shows how far the
        // bodies have drifted apart.
        case chipmunk::ConstraintKind::PIVOT:
            _drawNode->drawDot(anchorA, 2, point);
            _drawNode->drawDot(anchorB, 2, point);
            break;
        // Both ends of the groove are fixed to body A, so both are mapped through a; the dot is
        // the point of body B that slides along it.
        case chipmunk::ConstraintKind::GROOVE: {
            const Vec2 grooveA =
                chipmunk::toVec2(chipmunk::bodyLocal2World(a, chipmunk::grooveJointGetGrooveA(c)));
            const Vec2 grooveB =
                chipmunk::toVec2(chipmunk::bodyLocal2World(a, chipmunk::grooveJointGetGrooveB(c)));
            _drawNode->drawSegment(grooveA, grooveB, 1, line);
            _drawNode->drawDot(anchorB, 2, point);
            break;
        }
        default:
            break;
        }
    }
}

} // namespace kite
