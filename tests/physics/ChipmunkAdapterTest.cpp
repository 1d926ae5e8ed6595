/*
 * Checks the adapter's calls against Chipmunk itself, mostly by stepping a small space and reading
 * back velocities, distances or callback counts. The fixture owns the space and lists what its
 * helpers create, so a test that adds something directly must list it too or free it. Tests of
 * filters and handlers place two circles that overlap from the start, so the first step already
 * produces a contact. The two tests that initialise storage again work without the fixture,
 * because they destroy and rebuild the objects themselves.
 */
#include "physics/ChipmunkAdapter.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite::chipmunk {
namespace {

// A space without gravity holding circles of radius 10; freed at the end.
class ChipmunkAdapterTest : public ::testing::Test {
protected:
    // The space is emptied before anything that was in it is freed, and bodies go last because
    // shapes and constraints point at them.
    ~ChipmunkAdapterTest() override {
        spaceRemoveAllAndFree(space);
        for (cpShape* shape : shapes) cpShapeFree(shape);
        for (cpConstraint* constraint : constraints) cpConstraintFree(constraint);
        for (cpBody* body : bodies) {
            // Forgetting comes before the free, while the pointer still names this body; a later
            // body at the same address must not inherit the values kept for this one.
            bodyForget(body);
            cpBodyFree(body);
        }
    }

    // Mass 1 with the moment of a solid circle of radius 10, which is 1 * 10 * 10 / 2 = 50. The
    // body is listed here and freed by the fixture.
    cpBody* body(cpVect position) {
        cpBody* made = cpSpaceAddBody(space, bodyNew(1, cpMomentForCircle(1, 0, 10, cpvzero)));
        bodySetPos(made, position);
        bodies.push_back(made);
        return made;
    }

    cpShape* circle(cpBody* owner) {
        cpShape* shape = cpSpaceAddShape(space, cpCircleShapeNew(owner, 10, cpvzero));
        shapes.push_back(shape);
        return shape;
    }

    // Only lists the constraint for freeing. It is not added to the space, so it has no effect on
    // a step.
    cpConstraint* constraint(cpConstraint* made) {
        constraints.push_back(made);
        return made;
    }

    // Each step is a sixtieth of a second, so step(60) simulates one second.
    void step(int count = 1) {
        for (int i = 0; i < count; ++i) cpSpaceStep(space, 1.0 / 60);
    }

    // The helpers read this member at each call, so a test can swap in another space and have
    // body(), circle() and step() work on it.
    cpSpace* space = cpSpaceNew();
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;
    std::vector<cpConstraint*> constraints;
};

// Old group and layer filtering over the library's shape filters.
struct FilterCase {
    const char* name;
    // Group 0 means no group: two shapes that both have 0 still collide, while two that share
    // another value do not.
    cpGroup groupA, groupB;
    // Bit masks. Two shapes can collide when the masks have a bit in common: 3 and 2 share bit 2,
    // but 1 and 2 share none.
    cpBitmask layersA, layersB;
    bool collide;
};

class ChipmunkFilterTest : public ChipmunkAdapterTest, public ::testing::WithParamInterface<FilterCase> {};

TEST_P(ChipmunkFilterTest, GroupsAndLayersDecideCollisions) {
    const FilterCase& c = GetParam();
    cpBody* a = body(cpv(0, 0));
    // Two radii of 10 at a distance of 15 overlap by 5, so the solver has something to push apart.
    cpBody* b = body(cpv(15, 0));
    cpShape* shapeA = circle(a);
    cpShape* shapeB = circle(b);
    shapeSetGroup(shapeA, c.groupA);
    shapeSetGroup(shapeB, c.groupB);
    shapeSetLayers(shapeA, c.layersA);
    shapeSetLayers(shapeB, c.layersB);
    EXPECT_EQ(shapeGetGroup(shapeA), c.groupA);
    EXPECT_EQ(shapeGetLayers(shapeB), c.layersB);
    step(5);
    // Without a contact nothing moves the circles and the distance stays 15. With one, five steps
    // are enough to push it past 15.5.
    EXPECT_EQ(cpvdist(bodyGetPos(a), bodyGetPos(b)) > 15.5, c.collide);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChipmunkFilterTest,
    ::testing::Values(FilterCase{"noGroupAllLayers", 0, 0, ~cpBitmask(0), ~cpBitmask(0), true},
                      FilterCase{"sameGroup", 4, 4, ~cpBitmask(0), ~cpBitmask(0), false},
                      FilterCase{"otherGroups", 4, 5, ~cpBitmask(0), ~cpBitmask(0), true},
                      FilterCase{"sharedLayer", 0, 0, 3, 2, true},
                      FilterCase{"disjointLayers", 0, 0, 1, 2, false}),
    [](const ::testing::TestParamInfo<FilterCase>& info) { return info.param.name; });

// Passed as the handlers' data pointer, so it has to outlive the space or the registration that
// refers to it.
struct HandlerLog {
    // What countBegin returns: 1 accepts the contact, 0 makes the library ignore it until the
    // shapes separate.
    int answer = 1;
    int begins = 0;
    int preSolves = 0;
    int postSolves = 0;
    int separates = 0;
};

int countBegin(cpArbiter*, cpSpace*, void* data) {
    auto* log = static_cast<HandlerLog*>(data);
    ++log->begins;
    return log->answer;
}
// Returns 1 so that the contact is solved in this step too; 0 would skip the solving and with it
// the post-solve call.
int countPreSolve(cpArbiter*, cpSpace*, void* data) {
    ++static_cast<HandlerLog*>(data)->preSolves;
    return 1;
}
void countPostSolve(cpArbiter*, cpSpace*, void* data) {
    ++static_cast<HandlerLog*>(data)->postSolves;
}
void countSeparate(cpArbiter*, cpSpace*, void* data) {
    ++static_cast<HandlerLog*>(data)->separates;
}

TEST_F(ChipmunkAdapterTest, DefaultHandlerAnswersAsIntegers) {
    for (int answer : {0, 1}) {
        HandlerLog log;
        log.answer = answer;
        cpSpace* own = cpSpaceNew();
        // The fixture's space is parked in own and the new one takes its place, so that the
        // helpers fill the new space. Each round needs its own, since it ends by freeing the
        // space.
        std::swap(own, space);
        spaceSetDefaultCollisionHandler(space, countBegin, countPreSolve, countPostSolve, countSeparate,
                                        &log);
        cpBody* a = body(cpv(0, 0));
        cpBody* b = body(cpv(15, 0));
        circle(a);
        circle(b);
        step(3);
        EXPECT_EQ(log.begins, 1) << answer;
        // An accepted contact is solved in each of the three steps. A refused one gets its begin
        // call and then neither of the solve calls, although the circles go on overlapping.
        EXPECT_EQ(log.preSolves, answer ? 3 : 0) << answer;
        EXPECT_EQ(log.postSolves, answer ? 3 : 0) << answer;
        EXPECT_EQ(cpvdist(bodyGetPos(a), bodyGetPos(b)) > 15.5, answer != 0);
        // Freeing the space ends the contact under way.
        spaceRemoveAllAndFree(space);
        // A refused contact reports its separation as well, so the count is 1 for both answers.
        EXPECT_EQ(log.separates, 1) << answer;
        // The fixture's space goes back before the objects are freed, and the lists are cleared,
        // or the destructor would free this round's space and objects a second time.
        space = own;
        for (cpShape* shape : shapes) cpShapeFree(shape);
        for (cpBody* made : bodies) cpBodyFree(made);
        shapes.clear();
        bodies.clear();
    }
}

TEST_F(ChipmunkAdapterTest, PairHandlerOnlyHearsItsPair) {
    HandlerLog pair;
    spaceAddCollisionHandler(space, 1, 2, countBegin, nullptr, nullptr, nullptr, &pair);
    cpShape* a = circle(body(cpv(0, 0)));
    cpShape* b = circle(body(cpv(15, 0)));
    // The second two circles touch each other but are both of type 1, and they lie 200 away from
    // the first two. Their contact must not reach the handler for types 1 and 2.
    cpShape* c = circle(body(cpv(200, 0)));
    cpShape* d = circle(body(cpv(215, 0)));
    cpShapeSetCollisionType(a, 1);
    cpShapeSetCollisionType(b, 2);
    cpShapeSetCollisionType(c, 1);
    cpShapeSetCollisionType(d, 1);
    step();
    EXPECT_EQ(pair.begins, 1);
}

// Installing a pair's handler again starts from what the library first gave: a function left
// out is the library's again (it was a trampoline calling null), and removal restores it all.
TEST_F(ChipmunkAdapterTest, PairHandlerInstalledAgainKeepsOnlyTheGivenFunctions) {
    HandlerLog first, second;
    spaceAddCollisionHandler(space, 1, 2, countBegin, countPreSolve, nullptr, nullptr, &first);
    // The same pair with its types the other way round, which has to replace the first
    // registration and not stand beside it.
    spaceAddCollisionHandler(space, 2, 1, nullptr, countPreSolve, nullptr, nullptr, &second);
    second.answer = 1;
    cpShape* a = circle(body(cpv(0, 0)));
    cpShape* b = circle(body(cpv(15, 0)));
    cpShapeSetCollisionType(a, 1);
    cpShapeSetCollisionType(b, 2);
    step(2);
    // Neither function of the first registration may run, not even begin, for which the second
    // gives no replacement.
    EXPECT_EQ(first.begins + first.preSolves, 0);
    EXPECT_EQ(second.begins, 0);
    EXPECT_EQ(second.preSolves, 2);
    // The pair was last registered as 2 and 1. Removing it as 1 and 2 shows that the order does
    // not matter here.
    spaceRemovePairHandler(space, 1, 2);
    step();
    EXPECT_EQ(second.preSolves, 2) << "removed";
}

// The arbiters of a pair give their shapes in the order of the registration that holds the
// pair, a replacing one in the other order included.
int recordFirstType(cpArbiter* arbiter, cpSpace*, void* data) {
    cpShape* a = nullptr;
    cpShape* b = nullptr;
    arbiterGetShapes(arbiter, &a, &b);
    // Installed as a begin function, so it adds one entry for each new contact.
    static_cast<std::vector<cpCollisionType>*>(data)->push_back(cpShapeGetCollisionType(a));
    return 1;
}

TEST_F(ChipmunkAdapterTest, ReplacingPairHandlerOrdersTheShapesItsWay) {
    std::vector<cpCollisionType> firsts;
    spaceAddCollisionHandler(space, 1, 2, recordFirstType, nullptr, nullptr, nullptr, &firsts);
    spaceAddCollisionHandler(space, 2, 1, recordFirstType, nullptr, nullptr, nullptr, &firsts);
    cpShapeSetCollisionType(circle(body(cpv(0, 0))), 1);
    cpShapeSetCollisionType(circle(body(cpv(15, 0))), 2);
    step();
    // One entry proves that one registration is left, and its value 2 that the later order counts,
    // although the shape of type 1 was added first.
    EXPECT_EQ(firsts, std::vector<cpCollisionType>{2});
}

// A space's storage initialised again, after a destroy, is a working space with a static body.
TEST(ChipmunkSpaceInit, StorageInitialisedAgainWorks) {
    cpSpace* space = spaceNew();
    for (int round = 0; round < 2; ++round) {
        // Destroying releases what the space holds but not the storage itself, so the same pointer
        // can be initialised again.
        cpSpaceDestroy(space);
        ASSERT_EQ(spaceInit(space), space);
        EXPECT_TRUE(bodyIsStatic(cpSpaceGetStaticBody(space))) << round;
        cpSpaceSetGravity(space, cpv(0, -100));
        cpBody* body = cpSpaceAddBody(space, cpBodyNew(1, 1));
        for (int i = 0; i < 5; ++i) cpSpaceStep(space, 1.0 / 60);
        EXPECT_LT(bodyGetPos(body).y, 0) << round;
        // The test made this body, so it takes it out before the next round destroys the space.
        cpSpaceRemoveBody(space, body);
        cpBodyFree(body);
    }
    cpSpaceFree(space);
}

TEST_F(ChipmunkAdapterTest, BodyWithoutGravityKeepsItsVelocity) {
    cpSpaceSetGravity(space, cpv(0, -100));
    cpBody* floating = body(cpv(0, 0));
    cpBody* falling = body(cpv(100, 0));
    bodySetGravityEnabled(floating, false);
    bodySetVel(floating, cpv(5, 0));
    step(60);
    EXPECT_NEAR(bodyGetVel(floating).x, 5, 1e-9);
    EXPECT_NEAR(bodyGetVel(floating).y, 0, 1e-9);
    // Sixty steps of 1/60 at -100 add up to -100. The falling body shows that gravity was acting
    // while the other one kept its velocity.
    EXPECT_NEAR(bodyGetVel(falling).y, -100, 1e-6);
    bodySetGravityEnabled(floating, true);
    step();
    // Just one step's worth, -100 / 60: the second spent without gravity is not made up for.
    EXPECT_NEAR(bodyGetVel(floating).y, -100.0 / 60, 1e-9);
}

// A body initialised again in the same storage starts from the library's defaults, not from the
// values kept for the body before it.
TEST(ChipmunkBodyInit, StorageInitialisedAgainForgetsTheEarlierBody) {
    cpSpace* space = spaceNew();
    cpSpaceSetGravity(space, cpv(0, -60));
    cpBody* body = cpBodyAlloc();
    bodyInitLike(body, 1, 1);
    bodySetGravityEnabled(body, false);
    bodySetVelLimit(body, 0.5);
    // There is no bodyForget here on purpose: the second initialisation alone has to drop what was
    // kept for this address.
    cpBodyDestroy(body);
    bodyInitLike(body, 1, 1);
    cpSpaceAddBody(space, body);
    cpSpaceStep(space, 1.0 / 60);
    // One step at -60 gives -1. Gravity still switched off would leave 0, and the old limit of 0.5
    // would cut the speed to 0.5.
    EXPECT_NEAR(bodyGetVel(body).y, -1, 1e-9);
    EXPECT_EQ(bodyGetVelLimit(body), INFINITY);
    cpSpaceRemoveBody(space, body);
    bodyForget(body);
    cpBodyFree(body);
    cpSpaceFree(space);
}

// Forces and torques add up and act at every step until reset.
TEST_F(ChipmunkAdapterTest, ForceAndTorqueStayUntilReset) {
    cpBody* pushed = body(cpv(0, 0));
    bodyApplyForce(pushed, cpv(60, 0));
    cpBodySetTorque(pushed, 60 * cpBodyGetMoment(pushed));
    step(2);
    // A force of 60 on mass 1 adds 60 / 60 = 1 in each step, so two steps give 2. The torque is
    // scaled by the moment to give the same figure for the turning speed.
    EXPECT_NEAR(bodyGetVel(pushed).x, 2, 1e-9);
    EXPECT_NEAR(cpBodyGetAngularVelocity(pushed), 2, 1e-9);
    EXPECT_EQ(bodyGetForce(pushed).x, 60);
    bodyResetForces(pushed);
    step();
    EXPECT_NEAR(bodyGetVel(pushed).x, 2, 1e-9);
    EXPECT_NEAR(cpBodyGetAngularVelocity(pushed), 2, 1e-9);
    // The reset clears the torque along with the force, while the velocities reached so far
    // remain.
    EXPECT_EQ(cpBodyGetTorque(pushed), 0);
}

// An infinite mass: gravity still accelerates it, a force does not, a finite moment turns it.
TEST_F(ChipmunkAdapterTest, InfiniteMassFallsAndTurns) {
    cpSpaceSetGravity(space, cpv(0, -10));
    cpBody* heavy = cpSpaceAddBody(space, bodyNew(INFINITY, 1));
    bodies.push_back(heavy);
    bodyApplyForce(heavy, cpv(100, 0));
    cpBodySetTorque(heavy, 60);
    // A step of a whole second, so the velocities equal the accelerations: -10 from gravity and 60
    // / 1 from the torque.
    cpSpaceStep(space, 1);
    EXPECT_NEAR(bodyGetVel(heavy).y, -10, 1e-9);
    EXPECT_EQ(bodyGetVel(heavy).x, 0);
    EXPECT_NEAR(cpBodyGetAngularVelocity(heavy), 60, 1e-9);
    // A finite mass set later makes it an ordinary body again.
    bodySetMass(heavy, 2);
    EXPECT_FALSE(bodyIsStatic(heavy));
    cpSpaceStep(space, 1);
    // The force of 100 set earlier is still held and now acts on mass 2 for one second: 100 / 2 =
    // 50.
    EXPECT_NEAR(bodyGetVel(heavy).x, 50, 1e-9);
}

TEST_F(ChipmunkAdapterTest, ShapesReportKindAndWorldGeometry) {
    cpBody* owner = body(cpv(10, 20));
    // A quarter turn takes the local point (1, 0) to (0, 1), so the circle's centre lands at (10,
    // 21) and the segment's end (2, 0) at (10, 22).
    bodySetAngle(owner, CP_PI / 2);
    cpShape* round = cpSpaceAddShape(space, cpCircleShapeNew(owner, 3, cpv(1, 0)));
    cpShape* line = cpSpaceAddShape(space, cpSegmentShapeNew(owner, cpv(0, 0), cpv(2, 0), 1));
    const cpVect square[] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
    cpShape* box = cpSpaceAddShape(space, cpPolyShapeNew(owner, 4, square, cpTransformIdentity, 0));
    shapes.insert(shapes.end(), {round, line, box});
    // Shapes cache their world geometry, and moving or turning a body does not refresh it.
    // Reindexing does so without a step.
    cpSpaceReindexShapesForBody(space, owner);

    EXPECT_EQ(shapeGetKind(round), ShapeKind::CIRCLE);
    EXPECT_EQ(shapeGetKind(line), ShapeKind::SEGMENT);
    EXPECT_EQ(shapeGetKind(box), ShapeKind::POLYGON);
    EXPECT_NEAR(circleShapeGetWorldCenter(round).x, 10, 1e-9);
    EXPECT_NEAR(circleShapeGetWorldCenter(round).y, 21, 1e-9);
    EXPECT_NEAR(segmentShapeGetWorldB(line).x, 10, 1e-9);
    EXPECT_NEAR(segmentShapeGetWorldB(line).y, 22, 1e-9);
    EXPECT_NEAR(segmentShapeGetWorldA(line).y, 20, 1e-9);
    ASSERT_EQ(polyShapeGetNumVerts(box), 4);
    for (int i = 0; i < 4; ++i) {
        // The expected points come from the shape's own vertices and not from square, because the
        // library builds a hull and may store the corners in another order.
        const cpVect expected = bodyLocal2World(owner, cpPolyShapeGetVert(box, i));
        EXPECT_NEAR(polyShapeGetWorldVert(box, i).x, expected.x, 1e-9);
        EXPECT_NEAR(polyShapeGetWorldVert(box, i).y, expected.y, 1e-9);
    }
    EXPECT_NEAR(bodyGetRot(owner).y, 1, 1e-9);
    EXPECT_FALSE(bodyIsRogue(owner));
    EXPECT_FALSE(bodyIsStatic(owner));
}

TEST_F(ChipmunkAdapterTest, ConstraintsReportKindAndAnchors) {
    cpBody* a = body(cpv(0, 0));
    cpBody* b = body(cpv(50, 0));
    // A zero anchor stands for a kind without that anchor: a groove has a line and no point on its
    // first body, and a gear joint has no anchors at all.
    struct Case {
        cpConstraint* constraint;
        ConstraintKind kind;
        cpVect anchor1, anchor2;
    };
    const Case cases[] = {
        {constraint(cpPinJointNew(a, b, cpv(1, 2), cpv(3, 4))), ConstraintKind::PIN, cpv(1, 2), cpv(3, 4)},
        {constraint(cpSlideJointNew(a, b, cpv(1, 0), cpv(0, 1), 0, 5)), ConstraintKind::SLIDE, cpv(1, 0),
         cpv(0, 1)},
        {constraint(cpPivotJointNew2(a, b, cpv(2, 0), cpv(0, 2))), ConstraintKind::PIVOT, cpv(2, 0),
         cpv(0, 2)},
        {constraint(cpGrooveJointNew(a, b, cpv(0, 0), cpv(9, 0), cpv(5, 5))), ConstraintKind::GROOVE, cpvzero,
         cpv(5, 5)},
        {constraint(cpDampedSpringNew(a, b, cpv(1, 1), cpv(2, 2), 10, 1, 1)), ConstraintKind::DAMPED_SPRING,
         cpv(1, 1), cpv(2, 2)},
        {constraint(cpGearJointNew(a, b, 0, 1)), ConstraintKind::GEAR, cpvzero, cpvzero},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(constraintGetKind(c.constraint), c.kind);
        EXPECT_TRUE(cpveql(constraintGetAnchr1(c.constraint), c.anchor1));
        EXPECT_TRUE(cpveql(constraintGetAnchr2(c.constraint), c.anchor2));
    }
    // Entry 3 is the groove joint. Asked of the pin joint in entry 0, the same call answers with
    // the zero vector.
    EXPECT_TRUE(cpveql(grooveJointGetGrooveB(cases[3].constraint), cpv(9, 0)));
    EXPECT_TRUE(cpveql(grooveJointGetGrooveB(cases[0].constraint), cpvzero));
}

} // namespace
} // namespace kite::chipmunk
