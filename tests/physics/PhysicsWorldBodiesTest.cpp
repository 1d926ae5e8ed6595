/*
 * Checks what happens to bodies, shapes and joints when they enter or leave a world, above all
 * while Chipmunk's space is locked in a step. The world's own lists and back pointers change at
 * once, but the space takes up such body and joint changes only at the next update. That is why
 * tests ask both sides, the world with listed() and the space with inSpace(). Shape changes during
 * a step are refused instead. SetUp leaves two touching circles in the world, whose first contact
 * gives whileLocked() its moment inside the step.
 */
#include "PhysicsTestSupport.h"

#include "physics/PhysicsJoint.h"

namespace kite::test {
namespace {

using Code = PhysicsContact::EventCode;

// The two circles from SetUp stay in the world, so the body counts in the tests include them: a
// world with one more body has three.
class PhysicsWorldBodiesTest : public PhysicsWorldTest {
protected:
    void SetUp() override {
        PhysicsWorldTest::SetUp();
        // Without gravity, bodies stay where the tests put them, far apart, and no further
        // contacts arise. The circles at 0 and 15 have a radius of 10 each, so they overlap by 5.
        world->setGravity({0, 0});
        // Two notifying circles that touch at the first step: the listener runs while the space
        // is locked.
        for (float x : {0.0f, 15.0f}) circleAt({x, 0})->getShapes().at(0)->setContactTestBitmask(-1);
    }

    // Runs the change inside the first contact's begin, while the space is locked.
    void whileLocked(const std::function<void()>& change) {
        // Contacts other than the first begin are passed over. The hook clears itself as its last
        // act, so the change runs only once.
        onContact = [this, change](PhysicsContact& contact) {
            if (contact.getEventCode() != Code::BEGIN) return;
            locked = world->getInfo()->isLocked();
            change();
            onContact = nullptr;
        };
        // This has to be the first update of the test. The begin event comes once, when the
        // circles first meet, so after an earlier update the change would never run.
        world->update(1.0f / 60);
        // Guards against a silent pass: if no begin event arrived, or the space was not locked,
        // the caller's checks would prove nothing.
        ASSERT_TRUE(locked);
    }

    // A circle far from the others, not yet in any world.
    PhysicsBody* spare() {
        // Held by the fixture, so a removal from the world cannot destroy it before the test looks
        // at it again.
        PhysicsBody* body = keep(PhysicsBody::createCircle(5));
        body->setPosition({500, 500});
        return body;
    }

    bool listed(const PhysicsBody* body) const {
        // The list stores non-const pointers; the cast only serves the lookup and nothing is
        // changed through it.
        return world->getAllBodies().contains(const_cast<PhysicsBody*>(body));
    }

    bool locked = false;
};

TEST_F(PhysicsWorldBodiesTest, BodyAddedWhileLockedEntersTheSpaceAtTheNextUpdate) {
    PhysicsBody* body = spare();
    // Starts as true so that the check below fails if the change never ran.
    bool inSpaceWhileLocked = true;
    whileLocked([&] {
        world->addBody(body);
        // Added twice on purpose: the repeat must not list the body twice, as the count of 3 at
        // the end shows.
        world->addBody(body);
        inSpaceWhileLocked = inSpace(body);
    });
    EXPECT_FALSE(inSpaceWhileLocked);
    // The step is over by now, yet the body and its shape still wait outside the space. Only the
    // next update brings them in, though the world has listed the body since the call.
    EXPECT_TRUE(world->hasDeferredChanges());
    EXPECT_EQ(body->getWorld(), world);
    EXPECT_TRUE(listed(body));
    EXPECT_FALSE(inSpace(body));
    EXPECT_EQ(cpSpaceContainsShape(space(), body->getShapes().at(0)->getInfo()->getShapes()[0]), cpFalse);

    world->update(1.0f / 60);
    EXPECT_FALSE(world->hasDeferredChanges());
    EXPECT_TRUE(inSpace(body));
    EXPECT_EQ(cpSpaceContainsShape(space(), body->getShapes().at(0)->getInfo()->getShapes()[0]), cpTrue);
    EXPECT_EQ(world->getAllBodies().size(), 3u);
}

TEST_F(PhysicsWorldBodiesTest, AddThenRemoveWhileLockedCancelsBoth) {
    PhysicsBody* added = spare();
    // Already in the space, so removing and adding it back tests the reverse order. In both cases
    // the last call decides where the body ends up.
    PhysicsBody* present = circleAt({-500, 0});
    whileLocked([&] {
        world->addBody(added);
        world->removeBody(added);
        world->removeBody(present);
        world->addBody(present);
    });
    world->update(1.0f / 60);
    EXPECT_FALSE(inSpace(added));
    EXPECT_FALSE(listed(added));
    EXPECT_EQ(added->getWorld(), nullptr);
    EXPECT_TRUE(inSpace(present));
    EXPECT_TRUE(listed(present));
    EXPECT_EQ(present->getWorld(), world);
}

TEST_F(PhysicsWorldBodiesTest, BodyRemovedWhileLockedLeavesTheSpaceAtTheNextUpdate) {
    PhysicsBody* body = circleAt({-500, 0});
    whileLocked([&] { world->removeBody(body); });
    // Between the two updates the body belongs to no world but is still in the space. It has to
    // stay alive until the removal is applied, which the fixture's reference makes sure of here.
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_FALSE(listed(body));
    EXPECT_TRUE(inSpace(body));
    world->update(1.0f / 60);
    EXPECT_FALSE(inSpace(body));
}

TEST_F(PhysicsWorldBodiesTest, RemovingABodyOfAnotherWorldChangesNeither) {
    Scene* otherScene = keep(Scene::createWithPhysics());
    PhysicsWorld* other = otherScene->getPhysicsWorld();
    PhysicsBody* body = keep(PhysicsBody::createCircle(5));
    other->addBody(body);
    // A world only lets go of its own bodies: asked to remove another's, it changes nothing on
    // either side.
    world->removeBody(body);
    EXPECT_EQ(body->getWorld(), other);
    EXPECT_EQ(other->getAllBodies().size(), 1u);
    EXPECT_EQ(world->getAllBodies().size(), 2u);

    // Adding it here takes it from the other world.
    world->addBody(body);
    // One addBody does both halves: it takes the body out of the other world's list and space and
    // enters it here, so the body is never in two worlds.
    EXPECT_EQ(body->getWorld(), world);
    EXPECT_TRUE(other->getAllBodies().empty());
    EXPECT_FALSE(cpSpaceContainsBody(other->getInfo()->getSpace(), libraryBody(body)));
    EXPECT_TRUE(inSpace(body));
}

TEST_F(PhysicsWorldBodiesTest, RemoveByTagTakesTheFirstAndAllTakesEvery) {
    PhysicsBody* first = spare();
    PhysicsBody* second = spare();
    first->setTag(7);
    second->setTag(7);
    world->addBody(first);
    world->addBody(second);
    // The integer overload looks up a tag. Both bodies carry 7, but only the one added first goes.
    world->removeBody(7);
    EXPECT_FALSE(listed(first));
    EXPECT_TRUE(listed(second));
    // A tag that no body has removes nothing: the two circles and second are left, which makes 3.
    world->removeBody(99);
    EXPECT_EQ(world->getAllBodies().size(), 3u);

    world->removeAllBodies();
    EXPECT_TRUE(world->getAllBodies().empty());
    EXPECT_EQ(second->getWorld(), nullptr);
    EXPECT_FALSE(inSpace(second));
}

TEST_F(PhysicsWorldBodiesTest, DisabledBodyIsListedButStaysOutOfTheSpace) {
    PhysicsBody* body = spare();
    body->setEnabled(false);
    world->addBody(body);
    EXPECT_TRUE(listed(body));
    // Being listed does not imply being in the space, so code that reads Chipmunk's state has to
    // allow for disabled bodies.
    EXPECT_FALSE(inSpace(body));
}

TEST_F(PhysicsWorldBodiesTest, ShapesFollowTheirBodyInAndOutOfTheSpace) {
    PhysicsBody* body = circleAt({-500, 0});
    PhysicsShape* box = PhysicsShape::createBox({4, 4});
    body->addShape(box);
    cpShape* libraryBox = box->getInfo()->getShapes()[0];
    // Outside a step the new shape enters the space at once, with no update in between.
    EXPECT_TRUE(cpSpaceContainsShape(space(), libraryBox));
    EXPECT_EQ(box->getBody(), body);
    body->removeShape(box);
    EXPECT_EQ(box->getBody(), nullptr);
    EXPECT_EQ(body->getShapes().size(), 1u);
}

// The library aborts on shapes entering or leaving a space during its step: refused instead.
TEST_F(PhysicsWorldBodiesTest, ShapesDoNotChangeWhileTheWorldSteps) {
    PhysicsBody* body = circleAt({-500, 0});
    PhysicsShape* extra = PhysicsShape::createCircle(2);
    PhysicsShape* first = body->getShapes().at(0);
    whileLocked([&] {
        body->addShape(extra);
        body->removeShape(first);
    });
    // Neither call had any effect: the old shape is still there and the new one has no body.
    ASSERT_EQ(body->getShapes().size(), 1u);
    EXPECT_EQ(body->getShapes().at(0), first);
    EXPECT_EQ(extra->getBody(), nullptr);
    // The same call is accepted as soon as the step is over, without waiting for another update.
    body->addShape(extra);
    EXPECT_EQ(body->getShapes().size(), 2u);
}

TEST_F(PhysicsWorldBodiesTest, RemovingABodyDestroysItsJoints) {
    PhysicsBody* a = circleAt({-500, 0});
    PhysicsBody* b = circleAt({-400, 0});
    PhysicsBody* c = circleAt({-300, 0});
    // No pointer is kept, because this joint is destroyed together with the removal of a below.
    world->addJoint(PhysicsJoint::createPin(a, b, Vec2::ZERO, Vec2::ZERO));
    PhysicsJoint* kept = PhysicsJoint::createPin(b, c, Vec2::ZERO, Vec2::ZERO);
    world->addJoint(kept);
    EXPECT_EQ(cpSpaceContainsConstraint(space(), kept->getInfo()->getConstraints()[0]), cpTrue);

    world->removeBody(a);
    EXPECT_TRUE(a->getJoints().empty());
    // Only the joint that names the removed body goes. b also belongs to the second joint, which
    // must survive on the body as well as in the world.
    ASSERT_EQ(b->getJoints().size(), 1u);
    EXPECT_EQ(b->getJoints()[0], kept);
    ASSERT_EQ(world->getAllJoints().size(), 1u);
    EXPECT_EQ(world->getAllJoints().front(), kept);

    // Removed with destroy while locked: deleted once the removal is applied.
    whileLocked([&] { world->removeJoint(kept, true); });
    EXPECT_TRUE(b->getJoints().empty());
    EXPECT_TRUE(world->getAllJoints().empty());
    // Carries out the waiting removal; kept is deleted by it and must not be used from here on.
    world->update(1.0f / 60);
    EXPECT_FALSE(world->hasDeferredChanges());
}

TEST_F(PhysicsWorldBodiesTest, JointLeavesOneWorldForAnother) {
    PhysicsBody* a = circleAt({-500, 0});
    PhysicsBody* b = circleAt({-400, 0});
    PhysicsJoint* joint = PhysicsJoint::createPivot(a, b, Vec2::ZERO, Vec2::ZERO);
    ASSERT_NE(joint, nullptr);
    // A joint needs two different bodies: the same one twice, or a null, yields null instead of a
    // joint.
    EXPECT_EQ(PhysicsJoint::createPivot(a, a, Vec2::ZERO, Vec2::ZERO), nullptr);
    EXPECT_EQ(PhysicsJoint::createPivot(a, nullptr, Vec2::ZERO, Vec2::ZERO), nullptr);
    world->addJoint(joint);
    // Without destroy, the joint leaves the world and the space but stays tied to its bodies, and
    // the caller has to add it back or delete it.
    world->removeJoint(joint, false);
    EXPECT_EQ(joint->getWorld(), nullptr);
    EXPECT_FALSE(cpSpaceContainsConstraint(space(), joint->getInfo()->getConstraints()[0]));
    EXPECT_EQ(a->getJoints().size(), 1u);
    world->addJoint(joint);
    // With destroy, the joint is deleted and struck off both bodies, so the pointer is dead after
    // this call.
    world->removeAllJoints(true);
    EXPECT_TRUE(a->getJoints().empty());
    EXPECT_TRUE(b->getJoints().empty());
}

TEST_F(PhysicsWorldBodiesTest, JointLeavesTheSpaceWithABodyAndComesBackWithBoth) {
    PhysicsBody* a = circleAt({-500, 0});
    PhysicsBody* b = circleAt({-400, 0});
    PhysicsJoint* joint = PhysicsJoint::createPin(a, b, Vec2::ZERO, Vec2::ZERO);
    world->addJoint(joint);
    cpConstraint* constraint = joint->getInfo()->getConstraints()[0];
    ASSERT_TRUE(cpSpaceContainsConstraint(space(), constraint));

    // Unlike removeBody, which destroys a body's joints, this keeps the joint in the world's list
    // and only takes its constraint out of the space.
    world->removeAllBodies();
    EXPECT_FALSE(cpSpaceContainsConstraint(space(), constraint));
    ASSERT_EQ(world->getAllJoints().size(), 1u) << "the joint stays the world's";
    world->addBody(a);
    // One body is back, but the constraint stays out until the other is too, since it acts on
    // both.
    EXPECT_FALSE(cpSpaceContainsConstraint(space(), constraint));
    world->addBody(b);
    EXPECT_TRUE(cpSpaceContainsConstraint(space(), constraint));
    world->update(1.0f / 60);
}

// Bodies held only by the world die when it lets them go; the joint between them must not
// leave a constraint in the space naming their freed library bodies. The library is not built
// with the address checker, so the space is asked.
TEST_F(PhysicsWorldBodiesTest, StepAfterTheBodiesOfAJointDiedReadsNothingFreed) {
    // Unlike the fixture's helpers, this one does not keep the body, so only the pool and the
    // world hold it.
    const auto bodyHeldByTheWorld = [this](float x) {
        PhysicsBody* body = PhysicsBody::createCircle(5);
        body->setPosition({x, 0});
        world->addBody(body);
        return body;
    };
    PhysicsJoint* joint =
        PhysicsJoint::createPin(bodyHeldByTheWorld(-500), bodyHeldByTheWorld(-400), Vec2::ZERO, Vec2::ZERO);
    world->addJoint(joint);
    cpConstraint* constraint = joint->getInfo()->getConstraints()[0];
    // Drops the pool's references. The world's are then the last ones, and removeAllBodies
    // destroys the bodies.
    pool.clear();

    world->removeAllBodies();
    EXPECT_FALSE(cpSpaceContainsConstraint(space(), constraint));
    // A dying body clears itself from its joint, so null here tells that the body is gone.
    EXPECT_EQ(joint->getBodyA(), nullptr);
    EXPECT_EQ(joint->getBodyB(), nullptr);
    world->update(1.0f / 60);
    world->update(1.0f / 60);
}

TEST_F(PhysicsWorldBodiesTest, JointThatOutlivedItsBodiesStaysOutOfTheSpace) {
    PhysicsJoint* joint = PhysicsJoint::createPin(PhysicsBody::createCircle(5), PhysicsBody::createCircle(5),
                                                  Vec2::ZERO, Vec2::ZERO);
    // Neither body was added to a world, so clearing the pool destroys them before the joint is
    // ever registered.
    pool.clear();
    ASSERT_EQ(joint->getBodyA(), nullptr);

    // The world still takes the joint in and lists itself as its world; only the constraint is
    // held back from the space.
    world->addJoint(joint);
    EXPECT_FALSE(cpSpaceContainsConstraint(space(), joint->getInfo()->getConstraints()[0]));
    EXPECT_EQ(joint->getWorld(), world);
    world->update(1.0f / 60);
}

// Changes still waiting when the world goes are applied, not leaked (the leak checker watches).
TEST_F(PhysicsWorldBodiesTest, WorldEndingWithDeferredChangesLeavesNothingBehind) {
    PhysicsBody* a = circleAt({-500, 0});
    PhysicsBody* b = circleAt({-400, 0});
    PhysicsJoint* joint = PhysicsJoint::createPin(a, b, Vec2::ZERO, Vec2::ZERO);
    world->addJoint(joint);
    PhysicsBody* late = spare();
    // Leaves three kinds of change waiting: a body to enter, a joint to destroy and a body to
    // leave.
    whileLocked([&] {
        world->addBody(late);
        world->removeJoint(joint, true);
        world->removeBody(b);
    });
    EXPECT_TRUE(world->hasDeferredChanges());
    ASSERT_EQ(owned.front(), scene);
    // SetUp keeps the scene first, so it is the front entry. Taking it out stops TearDown from
    // releasing a second time the reference given up on the next line.
    owned.erase(owned.begin());
    scene->release();
    // Gives up the pool's reference to the scene as well, so the world ends here, while a, b and
    // late live on through the fixture.
    pool.clear();
    scene = nullptr;
    EXPECT_EQ(late->getWorld(), nullptr);
    EXPECT_TRUE(a->getJoints().empty());
}

} // namespace
} // namespace kite::test
