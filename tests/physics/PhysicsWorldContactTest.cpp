/*
 * Checks which pairs of shapes collide, which contacts reach listeners, and what an event carries.
 * Collision and notification are decided separately, so a pair may push apart in silence or be
 * reported without a push. The begin rules are tested by calling the world's callback on a contact
 * built by hand. The other world tests let update() run, then read the log filled by the base
 * fixture's listener and measure how far the bodies moved.
 */
#include "PhysicsTestSupport.h"

#include "physics/PhysicsJoint.h"

#include <cmath>
#include <memory>

namespace kite::test {
namespace {

using Code = PhysicsContact::EventCode;

class PhysicsWorldContactTest : public PhysicsWorldTest {
protected:
    void SetUp() override {
        PhysicsWorldTest::SetUp();
        // With no gravity, only a contact can move the circles, so a growing distance means that
        // they collided.
        world->setGravity({0, 0});
    }

    // Two overlapping circles of radius 10, 15 apart; both notify unless told otherwise.
    void overlapping(bool notify = true) {
        // The radii add up to 20, so at 15 apart the circles start with an overlap of 5, and the
        // first step already finds the contact.
        a = circleAt({0, 0});
        b = circleAt({15, 0});
        // Without the masks set, the default contact test mask matches nothing, so the circles
        // still collide but no listener hears of it.
        if (notify) {
            shapeOf(a)->setContactTestBitmask(-1);
            shapeOf(b)->setContactTestBitmask(-1);
        }
    }

    static PhysicsShape* shapeOf(PhysicsBody* body) { return body->getShapes().at(0); }
    float distance() const { return a->getPosition().distance(b->getPosition()); }

    PhysicsBody* a = nullptr;
    PhysicsBody* b = nullptr;
};

// The begin rules on a contact built by hand: group first, then the category and collision masks
// decide the collision; the category and contact-test masks decide the notification.
struct BeginCase {
    const char* name;
    // Group, category, collision mask and contact test mask of shape A, then those of shape B
    // below. Each mask is matched against the other shape's category, never against its own.
    int32_t groupA, categoryA, collisionA, testA;
    int32_t groupB, categoryB, collisionB, testB;
    // Equal groups other than 0 decide alone, positive for a collision and negative against.
    // Otherwise categoryA & collisionB and categoryB & collisionA must both be non-zero.
    bool collides;
    // Needs categoryA & testB and categoryB & testA both non-zero. The group has no say in it.
    bool notifies;
};

class PhysicsWorldBeginRuleTest : public PhysicsWorldTest, public ::testing::WithParamInterface<BeginCase> {};

TEST_P(PhysicsWorldBeginRuleTest, GroupThenMasksDecide) {
    const BeginCase& c = GetParam();
    // The bodies are never added to the world, so the callback below is the only source of events.
    PhysicsBody* bodyA = keep(PhysicsBody::createCircle(5));
    PhysicsBody* bodyB = keep(PhysicsBody::createCircle(5));
    PhysicsShape* shapeA = bodyA->getShapes().at(0);
    PhysicsShape* shapeB = bodyB->getShapes().at(0);
    shapeA->setGroup(c.groupA);
    shapeA->setCategoryBitmask(c.categoryA);
    shapeA->setCollisionBitmask(c.collisionA);
    shapeA->setContactTestBitmask(c.testA);
    shapeB->setGroup(c.groupB);
    shapeB->setCategoryBitmask(c.categoryB);
    shapeB->setCollisionBitmask(c.collisionB);
    shapeB->setContactTestBitmask(c.testB);

    // construct hands over a contact that the caller owns, hence the unique_ptr.
    std::unique_ptr<PhysicsContact> contact(PhysicsContact::construct(shapeA, shapeB));
    ASSERT_NE(contact, nullptr);
    // The return value answers only whether the shapes collide; the outcome for listeners is left
    // on the contact itself.
    EXPECT_EQ(world->collisionBeginCallback(*contact) != 0, c.collides);
    EXPECT_EQ(contact->isNotificationEnabled(), c.notifies);
    EXPECT_EQ(heardCount(Code::BEGIN), c.notifies ? 1 : 0);
    if (c.notifies) {
        EXPECT_EQ(contact->getEventCode(), Code::BEGIN);
        EXPECT_EQ(contact->getWorld(), world);
    }
}

// In masksMeetOneWay, B's category 2 meets A's collision mask 2, but A's category 1 misses B's
// mask 2 (1 & 2 = 0), so there is no collision. The test masks match both ways (1 & 1 and 2 & 2),
// so the contact is heard all the same.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsWorldBeginRuleTest,
    ::testing::Values(BeginCase{"positiveGroupOverridesMasks", 3, 1, 0, -1, 3, 1, 0, -1, true, true},
                      BeginCase{"negativeGroupOverridesMasks", -3, -1, -1, -1, -3, -1, -1, -1, false, true},
                      BeginCase{"groupStillLeavesNotificationToMasks", 3, 1, 0, 0, 3, 1, 0, -1, true, false},
                      BeginCase{"differentGroupsUseMasks", 1, 1, 2, -1, 2, 2, 0, -1, false, true},
                      BeginCase{"masksMeetBothWays", 0, 1, 2, 2, 0, 2, 1, 1, true, true},
                      BeginCase{"masksMeetOneWay", 0, 1, 2, 2, 0, 2, 2, 1, false, true},
                      BeginCase{"contactTestMissesOneWay", 0, 1, -1, 2, 0, 2, -1, 0, true, false},
                      BeginCase{"defaultsCollideSilently", 0, -1, -1, 0, 0, -1, -1, 0, true, false}),
    [](const ::testing::TestParamInfo<BeginCase>& info) { return info.param.name; });

TEST(PhysicsContactTest, NeedsBothShapes) {
    // This test has no fixture, so it brings its own pool for the shape.
    AutoreleasePool pool("contact-test");
    PhysicsShape* shape = PhysicsShape::createCircle(1);
    EXPECT_EQ(PhysicsContact::construct(shape, nullptr), nullptr);
    EXPECT_EQ(PhysicsContact::construct(nullptr, shape), nullptr);
    // The same shape may stand on both sides; only a missing one is refused. A new contact has no
    // event code yet, and its notification is on until the begin rules decide.
    std::unique_ptr<PhysicsContact> contact(PhysicsContact::construct(shape, shape));
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(contact->getEventName(), "PhysicsContactEvent");
    EXPECT_EQ(contact->getEventCode(), Code::NONE);
    EXPECT_TRUE(contact->isNotificationEnabled());
    EXPECT_TRUE(contact->resetResult());
}

TEST_F(PhysicsWorldContactTest, OverlapIsHeardFromBeginToSeparate) {
    overlapping();
    world->update(1.0f / 60);
    ASSERT_GE(heard.size(), 3u);
    EXPECT_EQ(heard[0].code, Code::BEGIN);
    EXPECT_EQ(heard[1].code, Code::PRESOLVE);
    EXPECT_EQ(heard[2].code, Code::POSTSOLVE);
    // Which shape comes first as A is up to the library, so both orders are accepted.
    const bool inOrder = heard[0].shapeA == shapeOf(a) && heard[0].shapeB == shapeOf(b);
    const bool swapped = heard[0].shapeA == shapeOf(b) && heard[0].shapeB == shapeOf(a);
    EXPECT_TRUE(inOrder || swapped);
    world->update(1.0f / 60);
    // A pair that stays in touch begins only once, while presolve is repeated in each step.
    EXPECT_EQ(heardCount(Code::BEGIN), 1);
    EXPECT_EQ(heardCount(Code::PRESOLVE), 2);
    EXPECT_GT(distance(), 15);

    a->setPosition({-100, 0});
    // Moving the body away is noticed at the next step, which then reports the separation.
    world->update(1.0f / 60);
    EXPECT_EQ(heardCount(Code::SEPARATE), 1);
    EXPECT_EQ(heard.back().code, Code::SEPARATE);
}

TEST_F(PhysicsWorldContactTest, ContactDataCarriesThePointsOfTheStep) {
    overlapping();
    // The numbers are copied inside the callback. After the step this pointer is only compared
    // with null, never read through.
    const PhysicsContactData* seen = nullptr;
    int points = 0;
    Vec2 normal, point, fromAToB;
    onContact = [&](PhysicsContact& contact) {
        if (contact.getEventCode() != Code::BEGIN) return;
        seen = contact.getContactData();
        points = seen ? seen->count : 0;
        if (seen) normal = seen->normal;
        if (seen) point = seen->points[0];
        // Measured between the event's own shapes, because A may be either circle. The product
        // with the normal is then positive for both orders.
        fromAToB =
            contact.getShapeB()->getBody()->getPosition() - contact.getShapeA()->getBody()->getPosition();
    };
    world->update(1.0f / 60);
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(points, 1);
    EXPECT_NEAR(std::abs(normal.x), 1, 1e-4f);
    EXPECT_NEAR(normal.y, 0, 1e-4f);
    EXPECT_GT(normal.x * fromAToB.x, 0) << "the normal points from shape A to shape B";
    // One point between the two surfaces (at x 10 and x 5), weighted by the radii: here halfway.
    EXPECT_NEAR(point.x, 7.5f, 1e-4f);
    EXPECT_NEAR(point.y, 0, 1e-4f);
}

// Two segments, and two bodies of infinite mass, never make a contact: no event, no push.
TEST_F(PhysicsWorldContactTest, SegmentPairsAndInfiniteMassPairsMakeNoContact) {
    PhysicsBody* rods[2];
    PhysicsBody* heavy[2];
    for (int i = 0; i < 2; ++i) {
        // A finite mass keeps the two rules apart: the rods can only be ignored for being
        // segments, and the circles below only for their infinite mass.
        rods[i] = keep(PhysicsBody::create(1, 1));
        rods[i]->addShape(PhysicsShape::createSegment({-10, 0}, {10, 0}, 2));
        // The rods are 2 apart with a radius of 2 each, and the circles 15 apart with a radius of
        // 10, so both pairs overlap and silence cannot come from a gap.
        rods[i]->setPosition({0, 100.0f + 2 * i});
        heavy[i] = keep(PhysicsBody::create(INFINITY, INFINITY));
        heavy[i]->addShape(PhysicsShape::createCircle(10));
        heavy[i]->setPosition({200.0f + 15 * i, 0});
        for (PhysicsBody* body : {rods[i], heavy[i]}) {
            body->getShapes().at(0)->setContactTestBitmask(-1);
            world->addBody(body);
        }
    }
    world->update(1.0f / 60);
    EXPECT_TRUE(heard.empty());
    // Compared exactly: even the slightest push would show.
    EXPECT_EQ(rods[1]->getPosition().y - rods[0]->getPosition().y, 2);
    EXPECT_EQ(heavy[1]->getPosition().x - heavy[0]->getPosition().x, 15);
}

// Listeners not hearing of a contact must not change whether the shapes collide.
TEST_F(PhysicsWorldContactTest, UnheardContactsStillCollide) {
    overlapping(false);
    for (int i = 0; i < 5; ++i) world->update(1.0f / 60);
    EXPECT_TRUE(heard.empty());
    EXPECT_GT(distance(), 15);

    // A ball dropped on a static floor comes to rest on it rather than falling through.
    world->setGravity({0, -98});
    // The floor lies at y -200 and is 1 thick on each side, so its top is at -199. A ball of
    // radius 10 rests with its centre at -189, after falling 39 in the 240 steps, or 4 seconds.
    PhysicsBody* floor = keep(PhysicsBody::createStatic());
    floor->addShape(PhysicsShape::createSegment({-500, 0}, {500, 0}, 1));
    floor->setPosition({0, -200});
    world->addBody(floor);
    PhysicsBody* ball = circleAt({300, -150}, 10);
    for (int i = 0; i < 240; ++i) world->update(1.0f / 60);
    EXPECT_NEAR(ball->getPosition().y, -189, 1.5f);
    EXPECT_TRUE(heard.empty());
}

// The collision setting counts only for a registered joint: the last case has it off, like the
// first, but collides because no world knows the joint.
struct JointContactCase {
    const char* name;
    bool registered;
    bool collisionEnabled;
    bool collides;
};

class PhysicsWorldJointContactTest : public PhysicsWorldContactTest,
                                     public ::testing::WithParamInterface<JointContactCase> {};

TEST_P(PhysicsWorldJointContactTest, RegisteredJointWithoutCollisionsKeepsBodiesApart) {
    const JointContactCase& c = GetParam();
    overlapping();
    // The allowed range of 0 to 100 includes the starting 15, so the joint itself does not pull or
    // push and any movement comes from the contact.
    PhysicsJoint* joint = PhysicsJoint::createSlide(a, b, Vec2::ZERO, Vec2::ZERO, 0, 100);
    ASSERT_NE(joint, nullptr);
    joint->setCollisionEnable(c.collisionEnabled);
    if (c.registered) world->addJoint(joint);
    for (int i = 0; i < 5; ++i) world->update(1.0f / 60);
    // Where the joint rules out the collision, the listeners hear nothing either, although both
    // shapes ask to be reported.
    EXPECT_EQ(heard.empty(), !c.collides);
    if (c.collides)
        EXPECT_GT(distance(), 15.5f);
    else
        EXPECT_NEAR(distance(), 15, 1e-3f);
    // A joint that was never registered still belongs to the test; a registered one is left to the
    // world.
    if (!c.registered) delete joint;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsWorldJointContactTest,
    ::testing::Values(JointContactCase{"registeredWithoutCollisions", true, false, false},
                      JointContactCase{"registeredWithCollisions", true, true, true},
                      JointContactCase{"notRegistered", false, false, true}),
    [](const ::testing::TestParamInfo<JointContactCase>& info) { return info.param.name; });

} // namespace
} // namespace kite::test
