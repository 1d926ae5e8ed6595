/*
 * Draws small physics spaces through the debug node and checks both the vertices it built and the
 * pixels that came out. A test fills a TestSpace, gives it to a node and calls draw, which renders
 * the node and returns the frame as bytes. The spaces are not stepped, so bodies stay exactly
 * where they were put. Vertex counts tell which figures were drawn: 6 for a dot and 18 for a
 * segment.
 */
#include "physics/PhysicsDebugNode.h"

#include "2d/SpriteDrawingFixture.h"
#include "core/Node.h"
#include "math/MathBase.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_structs.h>
#include <gtest/gtest.h>

#include <vector>

namespace kite::test {
namespace {

using extension::PhysicsDebugNode;

const Color4B kAwake(255, 0, 0, 127);
const Color4B kAsleep(127, 127, 127, 127);
const Color4B kIdle(84, 84, 84, 127);
const Color4B kJoint(0, 255, 0, 127);

// A space and everything put into it, freed together.
class TestSpace {
public:
    TestSpace() : _space(cpSpaceNew()) {}
    ~TestSpace() {
        // Joints and shapes refer to bodies, so they leave the space and are freed first. The
        // space goes last, since each removal needs it.
        for (cpConstraint* joint : _joints) {
            cpSpaceRemoveConstraint(_space, joint);
            cpConstraintFree(joint);
        }
        for (cpShape* shape : _shapes) {
            cpSpaceRemoveShape(_space, shape);
            cpShapeFree(shape);
        }
        for (cpBody* body : _bodies) {
            cpSpaceRemoveBody(_space, body);
            cpBodyFree(body);
        }
        cpSpaceFree(_space);
    }
    // The destructor frees through raw pointers, so a copy would free everything twice.
    TestSpace(const TestSpace&) = delete;
    TestSpace& operator=(const TestSpace&) = delete;

    cpSpace* get() const { return _space; }

    // Mass and moment are both 1, as nothing here depends on them. The angle is in radians and is
    // set before the caller adds any shape.
    cpBody* body(float x, float y, float angle = 0) {
        cpBody* made = cpSpaceAddBody(_space, cpBodyNew(1, 1));
        cpBodySetPosition(made, cpv(x, y));
        cpBodySetAngle(made, angle);
        _bodies.push_back(made);
        return made;
    }
    // Shapes take their world-space geometry from the body as they are added.
    cpShape* shape(cpShape* made) {
        _shapes.push_back(cpSpaceAddShape(_space, made));
        return made;
    }
    cpConstraint* joint(cpConstraint* made) {
        _joints.push_back(cpSpaceAddConstraint(_space, made));
        return made;
    }

private:
    cpSpace* _space;
    std::vector<cpBody*> _bodies;
    std::vector<cpShape*> _shapes;
    std::vector<cpConstraint*> _joints;
};

class PhysicsDebugNodeTest : public SpriteDrawingTest {
protected:
    PhysicsDebugNode* node(cpSpace* s) { return keep(PhysicsDebugNode::create(s)); }

    // Visits the node under an untransformed root and reads the frame.
    std::vector<uint8_t> draw(Node* node) {
        render(node);
        return frame();
    }

    static Pixel at(const std::vector<uint8_t>& frame, int x, int y) {
        // Four bytes per pixel in rows of kSize pixels: pixel (2, 1) starts at byte (kSize + 2) *
        // 4.
        const size_t i = (static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4;
        return {frame[i], frame[i + 1], frame[i + 2], frame[i + 3]};
    }

    static void expectVertex(const PhysicsDebugNode* n, int index, const Vec2& position) {
        // Keeps the reads below inside the buffer. A failure leaves only this helper, and the test
        // that called it goes on.
        ASSERT_LT(index, n->getBufferCount());
        EXPECT_NEAR(n->getBuffer()[index].position.x, position.x, 1e-4f) << "vertex " << index;
        EXPECT_NEAR(n->getBuffer()[index].position.y, position.y, 1e-4f) << "vertex " << index;
    }

    TestSpace space;
};

TEST_F(PhysicsDebugNodeTest, WithoutASpaceNothingIsDrawn) {
    PhysicsDebugNode* debug = node(nullptr);
    EXPECT_EQ(debug->getSpace(), nullptr);
    // A dot put in by hand stays in the buffer as its 6 vertices, but without a space the node
    // paints none of it.
    debug->drawDot(Vec2(32, 32), 10, Color4F(1, 1, 1, 1));
    const std::vector<uint8_t> pixels = draw(debug);
    EXPECT_EQ(at(pixels, 32, 32), kClearPixel);
    EXPECT_EQ(debug->getBufferCount(), 6);

    debug->setSpace(space.get());
    EXPECT_EQ(debug->getSpace(), space.get());
    draw(debug);
    // With a space set, drawing rebuilds the buffer from its contents. This space is empty, so the
    // dot added by hand is gone too.
    EXPECT_EQ(debug->getBufferCount(), 0);
}

// The last state is a body that has been still for longer than the threshold but has not been put
// to sleep.
enum class BodyState { Awake, Asleep, IdlePastThreshold };

struct ColorCase {
    const char* name;
    BodyState state;
    Color4B fill;
};

class PhysicsDebugNodeColorTest : public PhysicsDebugNodeTest,
                                  public ::testing::WithParamInterface<ColorCase> {};

// A 20 x 20 box on a body at (32, 32), redrawn each frame from the space.
TEST_P(PhysicsDebugNodeColorTest, BoxIsColouredByItsBody) {
    const ColorCase& c = GetParam();
    // The library's default threshold is infinite, which turns sleeping off. With 0.5, the idle
    // time of 1.0 set below lies past it.
    cpSpaceSetSleepTimeThreshold(space.get(), 0.5);
    cpBody* body = space.body(32, 32);
    space.shape(cpBoxShapeNew(body, 20, 20, 0));
    if (c.state == BodyState::Asleep) cpBodySleep(body);
    // Written straight into the body's structure, which gives the idle state without any steps.
    if (c.state == BodyState::IdlePastThreshold) body->sleeping.idleTime = 1.0;

    PhysicsDebugNode* debug = node(space.get());
    std::vector<uint8_t> pixels = draw(debug);
    ASSERT_GT(debug->getBufferCount(), 0);
    // The fill comes first in the buffer and the outline last, so the first and the last vertex
    // show the two colours.
    EXPECT_EQ(debug->getBuffer()[0].color, c.fill);
    // The outline: the same colour, alpha halfway to opaque.
    const Color4B& border = debug->getBuffer()[debug->getBufferCount() - 1].color;
    EXPECT_EQ(Color4B(border.r, border.g, border.b, 0), Color4B(c.fill.r, c.fill.g, c.fill.b, 0));
    // Halfway between 127 and 255 is (127 + 255) / 2 = 191.
    EXPECT_EQ(border.a, 191);

    const Pixel inside = at(pixels, 32, 32);
    EXPECT_GT(inside[3], 0);
    // Blending changes the exact values, so only the presence of a channel is compared: red
    // without green for an awake body, both for the greys.
    EXPECT_EQ(inside[0] > 0, c.fill.r > 0);
    EXPECT_EQ(inside[1] > 0, c.fill.g > 0);
    // The box reaches from 22 to 42 on both axes, so y = 50 and x = 10 are outside it.
    EXPECT_EQ(at(pixels, 32, 50), kClearPixel);
    EXPECT_EQ(at(pixels, 10, 32), kClearPixel);

    // Moved (which wakes the body), the box is drawn at its new place the next frame.
    cpBodySetPosition(body, cpv(12, 12));
    // No step follows the move, so the shape's cached geometry has to be refreshed by hand. The
    // box then covers 2 to 22 and leaves (32, 32) clear.
    cpSpaceReindexShapesForBody(space.get(), body);
    pixels = draw(debug);
    EXPECT_EQ(at(pixels, 32, 32), kClearPixel);
    EXPECT_NE(at(pixels, 12, 12), kClearPixel);
    // Holds for all three states: moving the body also ends its idle time, otherwise the third
    // case would keep its own grey.
    EXPECT_EQ(debug->getBuffer()[0].color, kAwake);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsDebugNodeColorTest,
    ::testing::Values(ColorCase{"Awake", BodyState::Awake, kAwake},
                      ColorCase{"Asleep", BodyState::Asleep, kAsleep},
                      ColorCase{"IdlePastThreshold", BodyState::IdlePastThreshold, kIdle}),
    [](const ::testing::TestParamInfo<ColorCase>& info) { return std::string(info.param.name); });

// The space's own static body is in no space, as a body outside every space: grey.
TEST_F(PhysicsDebugNodeTest, ShapeOnTheSpacesStaticBodyIsGrey) {
    // The static body belongs to the space, so only the shape is listed for freeing.
    space.shape(cpBoxShapeNew2(cpSpaceGetStaticBody(space.get()), cpBBNew(22, 22, 42, 42), 0));
    PhysicsDebugNode* debug = node(space.get());
    const std::vector<uint8_t> pixels = draw(debug);
    ASSERT_GT(debug->getBufferCount(), 0);
    EXPECT_EQ(debug->getBuffer()[0].color, kAsleep);
    EXPECT_NE(at(pixels, 32, 32), kClearPixel);
}

TEST_F(PhysicsDebugNodeTest, CirclesAndSegmentsKeepAMinimumRadius) {
    cpBody* turned = space.body(20, 20, kPi / 2);
    space.shape(cpCircleShapeNew(turned, 0.5, cpvzero));
    PhysicsDebugNode* debug = node(space.get());
    draw(debug);
    // A dot of radius 1, then the radius line of radius 1 pointing along the body's rotation.
    ASSERT_EQ(debug->getBufferCount(), 6 + 18);
    // Vertices 0 and 2 are opposite corners of the dot. A radius of 1 around (20, 20) gives (19,
    // 19) and (21, 21), where the shape's own 0.5 would give 19.5 and 20.5.
    expectVertex(debug, 0, Vec2(19, 19));
    expectVertex(debug, 2, Vec2(21, 21));
    EXPECT_EQ(debug->getBuffer()[0].color, kAwake);

    TestSpace segments;
    cpBody* body = segments.body(0, 0);
    segments.shape(cpSegmentShapeNew(body, cpv(10, 10), cpv(50, 10), 0));
    debug->setSpace(segments.get());
    const std::vector<uint8_t> pixels = draw(debug);
    // Only the segment is left; the 24 vertices of the first space were dropped, not added to.
    ASSERT_EQ(debug->getBufferCount(), 18);
    // Radius 2: 4 pixels thick.
    EXPECT_NE(at(pixels, 30, 11), kClearPixel);
    // The band around y = 10 covers 8 to 12, so pixel rows 8 and 11 are painted while 6 and 13 are
    // not.
    EXPECT_NE(at(pixels, 30, 8), kClearPixel);
    EXPECT_EQ(at(pixels, 30, 13), kClearPixel);
    EXPECT_EQ(at(pixels, 30, 6), kClearPixel);
}

TEST_F(PhysicsDebugNodeTest, CircleShowsItsRadiusAlongTheBodysRotation) {
    cpBody* body = space.body(32, 32, kPi / 2);
    space.shape(cpCircleShapeNew(body, 10, cpv(0, 0)));
    PhysicsDebugNode* debug = node(space.get());
    const std::vector<uint8_t> pixels = draw(debug);
    ASSERT_EQ(debug->getBufferCount(), 6 + 18);
    // The dot's first corner is the centre less the radius on both axes: 32 - 10 = 22.
    expectVertex(debug, 0, Vec2(22, 22));
    EXPECT_NE(at(pixels, 32, 32), kClearPixel);
    EXPECT_EQ(at(pixels, 32, 45), kClearPixel);
}

// The name is also what makeJoint uses to choose the joint, so it has to match one of the strings
// there.
struct JointCase {
    const char* name;
    // The sum of the figures: a pin joint has two dots and a line, 6 + 6 + 18 = 30 vertices.
    int vertices;
    // Centres of the dots, in the order drawn.
    std::vector<Vec2> dots;
};

class PhysicsDebugNodeJointTest : public PhysicsDebugNodeTest,
                                  public ::testing::WithParamInterface<JointCase> {
protected:
    // Body A at (10, 10) turned a quarter counter-clockwise, body B at (40, 40).
    cpConstraint* makeJoint(const std::string& kind) {
        cpBody* a = space.body(10, 10, kPi / 2);
        cpBody* b = space.body(40, 40);
        if (kind == "Pin") return space.joint(cpPinJointNew(a, b, cpv(5, 0), cpv(0, 5)));
        if (kind == "Slide") return space.joint(cpSlideJointNew(a, b, cpv(5, 0), cpv(0, 5), 1, 100));
        if (kind == "Pivot") return space.joint(cpPivotJointNew2(a, b, cpv(5, 0), cpv(0, 5)));
        if (kind == "Groove") return space.joint(cpGrooveJointNew(a, b, cpv(5, 0), cpv(10, 0), cpv(0, 5)));
        // Any name not matched above ends up here, a misspelt one included.
        return space.joint(cpDampedSpringNew(a, b, cpv(5, 0), cpv(0, 5), 10, 1, 1));
    }
};

TEST_P(PhysicsDebugNodeJointTest, JointsAreDrawnInGreenByKind) {
    const JointCase& c = GetParam();
    makeJoint(c.name);
    PhysicsDebugNode* debug = node(space.get());
    const std::vector<uint8_t> pixels = draw(debug);
    ASSERT_EQ(debug->getBufferCount(), c.vertices);
    for (int i = 0; i < debug->getBufferCount(); ++i) EXPECT_EQ(debug->getBuffer()[i].color, kJoint);
    for (size_t i = 0; i < c.dots.size(); ++i) {
        // Dots come before lines in the buffer, six vertices each, and have a radius of 3. The pin
        // joint's second dot at (40, 45) therefore starts at vertex 6 with the corner (37, 42).
        expectVertex(debug, static_cast<int>(6 * i), c.dots[i] - Vec2(3, 3));
        const Pixel dot = at(pixels, static_cast<int>(c.dots[i].x), static_cast<int>(c.dots[i].y));
        EXPECT_EQ(dot[0], 0);
        EXPECT_GT(dot[1], 0);
    }
}

// Anchor (5, 0) on body A lands at (10, 15), anchor (0, 5) on body B at (40, 45); the groove
// (5, 0) to (10, 0) on body A runs from (10, 15) to (10, 20).
INSTANTIATE_TEST_SUITE_P(Cases, PhysicsDebugNodeJointTest,
                         ::testing::Values(JointCase{"Pin", 6 + 6 + 18, {{10, 15}, {40, 45}}},
                                           JointCase{"Slide", 6 + 6 + 18, {{10, 15}, {40, 45}}},
                                           JointCase{"Pivot", 6 + 6, {{10, 15}, {40, 45}}},
                                           JointCase{"Groove", 6 + 18, {{40, 45}}},
                                           JointCase{"DampedSpring", 0, {}}),
                         [](const ::testing::TestParamInfo<JointCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PhysicsDebugNodeTest, GrooveIsASegmentAlongBodyA) {
    cpBody* a = space.body(10, 10, kPi / 2);
    cpBody* b = space.body(40, 40);
    // Turned with body A, the groove runs from (10, 15) to (10, 30), so (10, 25) is on it.
    space.joint(cpGrooveJointNew(a, b, cpv(5, 0), cpv(20, 0), cpv(0, 5)));
    PhysicsDebugNode* debug = node(space.get());
    const std::vector<uint8_t> pixels = draw(debug);
    EXPECT_NE(at(pixels, 10, 25), kClearPixel);
    EXPECT_EQ(at(pixels, 14, 25), kClearPixel);
    // Halfway between the two bodies: no line may join them.
    EXPECT_EQ(at(pixels, 25, 25), kClearPixel);
}

} // namespace
} // namespace kite::test
