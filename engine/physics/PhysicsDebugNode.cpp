/*
 * Paints a Chipmunk space directly, without going through the engine's body, shape or joint
 * objects. Each draw clears the node, has Chipmunk run the drawShape and drawJoint callbacks over
 * the space with the node as their data pointer, then passes on to DrawNode::draw. The callbacks
 * only read the space and add dots, segments and polygons to the node. The space is held as a
 * plain pointer, so it must stay alive for as long as the node may draw it, or be replaced through
 * setSpace first.
 */
#include "physics/PhysicsDebugNode.h"

#include "physics/ChipmunkAdapter.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <vector>

namespace kite::extension {

namespace cp = kite::chipmunk;

const Color4F PhysicsDebugNode::jointColor(0.0f, 1.0f, 0.0f, 0.5f);

namespace {

// Grey for a body outside any space or asleep, dark grey for one idle past its space's sleep
// threshold, red otherwise.
Color4F bodyDebugColor(const cpBody* body) {
    // This test must come first: a body outside any space has no space to ask for the threshold
    // below.
    if (cp::bodyIsRogue(body) || cp::bodyIsSleeping(body)) return Color4F(0.5f, 0.5f, 0.5f, 0.5f);
    // A body can be idle this long and still be awake, because Chipmunk puts touching bodies to
    // sleep as a group and one moving member keeps the rest up. With an infinite threshold the
    // test never passes.
    if (cp::bodyGetIdleTime(body) > cpSpaceGetSleepTimeThreshold(cpBodyGetSpace(body)))
        return Color4F(0.33f, 0.33f, 0.33f, 0.5f);
    return Color4F(1.0f, 0.0f, 0.0f, 0.5f);
}

// A point given relative to a body: the body's position plus the point turned by the body.
Vec2 placeOnBody(const cpBody* body, const cpVect& point) {
    const cpVect p = cp::bodyGetPos(body);
    const cpVect rot = cp::bodyGetRot(body);
    // The rotation is the vector (cos, sin) of the body's angle. For a body at (10, 5) turned by
    // 90 degrees it is (0, 1), so the point (2, 0) lands on (10, 7).
    return cp::toVec2(cpv(p.x + point.x * rot.x - point.y * rot.y, p.y + point.x * rot.y + point.y * rot.x));
}

// World-space geometry as the library last computed it.
void drawShape(cpShape* shape, void* data) {
    auto* node = static_cast<PhysicsDebugNode*>(data);
    const cpBody* body = cpShapeGetBody(shape);
    const Color4F color = bodyDebugColor(body);
    switch (cp::shapeGetKind(shape)) {
    case cp::ShapeKind::CIRCLE: {
        const Vec2 center = cp::toVec2(cp::circleShapeGetWorldCenter(shape));
        const float radius = static_cast<float>(cpCircleShapeGetRadius(shape));
        // Tiny circles get a dot of radius 1 so that they stay visible, while the line below keeps
        // the true length: a radius of 0.4 gives a dot of 1 and a line of 0.4.
        node->drawDot(center, std::max(radius, 1.0f), color);
        // A spoke from the centre to the rim along the body's rotation; a plain disc would not
        // show how the body is turned.
        node->drawSegment(center, center + cp::toVec2(cp::bodyGetRot(body)) * radius, 1.0f, color);
        break;
    }
    case cp::ShapeKind::SEGMENT:
        node->drawSegment(cp::toVec2(cp::segmentShapeGetWorldA(shape)),
                          cp::toVec2(cp::segmentShapeGetWorldB(shape)),
                          std::max(static_cast<float>(cpSegmentShapeGetRadius(shape)), 2.0f), color);
        break;
    case cp::ShapeKind::POLYGON: {
        const int count = cp::polyShapeGetNumVerts(shape);
        // The clamp keeps a negative count from turning into a huge size_t.
        std::vector<Vec2> vertices(static_cast<size_t>(std::max(count, 0)));
        for (int i = 0; i < count; ++i)
            vertices[static_cast<size_t>(i)] = cp::toVec2(cp::polyShapeGetWorldVert(shape, i));
        Color4F border = color;
        // Halfway between the fill's alpha and opaque, so the edge stands out: 0.5 becomes 0.75.
        border.a = color.a * 0.5f + 0.5f;
        node->drawPolygon(vertices.data(), count, color, 1.0f, border);
        break;
    }
    default:
        // cpMessage only reports; the abort below ends the process. An unknown shape kind is
        // therefore fatal, while drawJoint skips constraint kinds it does not know.
        cpMessage("", __FILE__, __LINE__, 1, 1, "Bad assertion in DrawShape()");
        std::abort();
    }
}

void drawJoint(cpConstraint* constraint, void* data) {
    auto* node = static_cast<PhysicsDebugNode*>(data);
    const cpBody* bodyA = cpConstraintGetBodyA(constraint);
    const cpBody* bodyB = cpConstraintGetBodyB(constraint);
    const Color4F& color = PhysicsDebugNode::jointColor;
    switch (cp::constraintGetKind(constraint)) {
    case cp::ConstraintKind::PIN:
    case cp::ConstraintKind::SLIDE:
    case cp::ConstraintKind::PIVOT: {
        const Vec2 a = placeOnBody(bodyA, cp::constraintGetAnchr1(constraint));
        const Vec2 b = placeOnBody(bodyB, cp::constraintGetAnchr2(constraint));
        node->drawDot(a, 3.0f, color);
        node->drawDot(b, 3.0f, color);
        // A pivot holds its anchors together, so only pins and slides, whose anchors may lie
        // apart, get a connecting line.
        if (cp::constraintGetKind(constraint) != cp::ConstraintKind::PIVOT)
            node->drawSegment(a, b, 1.0f, color);
        break;
    }
    case cp::ConstraintKind::GROOVE: {
        const Vec2 a = placeOnBody(bodyA, cp::grooveJointGetGrooveA(constraint));
        const Vec2 b = placeOnBody(bodyA, cp::grooveJointGetGrooveB(constraint));
        const Vec2 c = placeOnBody(bodyB, cp::constraintGetAnchr2(constraint));
        node->drawDot(c, 3.0f, color);
        node->drawSegment(a, b, 1.0f, color);
        break;
    }
    default:
        // Springs and the other kinds are not drawn.
        break;
    }
}

} // namespace

PhysicsDebugNode* PhysicsDebugNode::create(cpSpace* space) {
    // The nothrow form yields null when memory runs out, and that null is passed on to the caller.
    auto* node = new (std::nothrow) PhysicsDebugNode();
    if (!node) return nullptr;
    node->init();
    node->_space = space;
    node->autorelease();
    return node;
}

PhysicsDebugNode::PhysicsDebugNode() = default;

PhysicsDebugNode::~PhysicsDebugNode() = default;

void PhysicsDebugNode::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Returning here also skips the base draw, so geometry left from an earlier space stays in the
    // node but is not queued.
    if (!_space) return;
    clear();
    // Chipmunk locks the space during both loops, so the callbacks must not add or remove
    // anything.
    cpSpaceEachShape(_space, drawShape, this);
    cpSpaceEachConstraint(_space, drawJoint, this);
    DrawNode::draw(renderer, transform, flags);
}

} // namespace kite::extension
