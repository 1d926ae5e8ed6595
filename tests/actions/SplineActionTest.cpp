/*
 * Checks the spline move actions and the point array they follow against positions worked out by
 * hand. Most tests drive an action directly: startWithTarget fixes the node to move, then update
 * takes a time, which may be earlier than the one before. The others go through runAction and
 * frames, where the duration and the removal of a finished action count too. points() builds the
 * paths and expectPoints() compares them.
 */
#include "RunningSceneFixture.h"

#include "actions/CardinalSpline.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite::test {
namespace {

// Appending to an array that starts empty means an empty list gives count 0, not null;
// ShortPathsOnlyTakeTheirTime tells the two cases apart. No reference is taken for the caller.
PointArray* points(const std::vector<Vec2>& list) {
    PointArray* array = PointArray::create(0);
    for (const Vec2& p : list) array->addControlPoint(p);
    return array;
}

// The count comes first because getControlPoint answers an index past the end with the last point,
// so an array that is too short could still pass the loop. A failed assert leaves only this
// helper, and the calling test goes on.
void expectPoints(const PointArray* array, const std::vector<Vec2>& expected) {
    ASSERT_EQ(array->count(), static_cast<ssize_t>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(array->getControlPoint(static_cast<ssize_t>(i)), expected[i]) << i;
    }
}

class SplineTest : public RunningScene {};

TEST_F(SplineTest, PassesThroughItsPoints) {
    Node* node = addNode();
    // Three points make two segments of half the time each: 0.5 falls on the middle point, 0.25
    // halfway along the first segment.
    CardinalSplineTo* spline = CardinalSplineTo::create(1, points({{0, 0}, {100, 0}, {100, 100}}), 0);
    spline->startWithTarget(node);
    spline->update(0.5f);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
    spline->update(0.25f);
    // Segment 0 at u = 0.5 with p0 = p1 = (0, 0).
    EXPECT_EQ(node->getPosition(),
              cardinalSplineAt(Vec2(0, 0), Vec2(0, 0), Vec2(100, 0), Vec2(100, 100), 0, 0.5f));
    spline->update(1);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}

TEST_F(SplineTest, TensionOneUsesOnlyTheSegmentsEnds) {
    const Vec2 far(1000, 1000);
    // At tension 1 the outer points have no weight, and u = 0.5 gives the mean of the inner two.
    const Vec2 p = cardinalSplineAt(far, Vec2(0, 0), Vec2(10, 0), -far, 1, 0.5f);
    EXPECT_EQ(p, Vec2(5, 0));
    Node* a = addNode();
    Node* b = addNode();
    PointArray* path = points({{0, 0}, {30, 10}, {50, 80}, {90, 20}});
    CatmullRomTo* rom = CatmullRomTo::create(1, path);
    CardinalSplineTo* half = CardinalSplineTo::create(1, path, 0.5f);
    rom->startWithTarget(a);
    half->startWithTarget(b);
    // Four points make three segments: 0.4 · 3 = 1.2, so both actions are 0.2 into the second one,
    // which has a neighbour on either side.
    rom->update(0.4f);
    half->update(0.4f);
    EXPECT_EQ(a->getPosition(), b->getPosition());
}

TEST_F(SplineTest, OutsideMovementStaysOnTopOfThePath) {
    const Vec2 end(64, 0);
    // At tension 1 this is 64 · (3u² − 2u³): 10, 32, 54 and 64 at the four quarters. They are
    // exact in float, so EXPECT_EQ can compare them.
    auto onPath = [&](float u) { return cardinalSplineAt(Vec2::ZERO, Vec2::ZERO, end, end, 1, u); };
    Node* node = addNode();
    node->runAction(CardinalSplineTo::create(1, points({Vec2::ZERO, end}), 1));
    // The first frame starts the action without using up time; the next one brings it to u = 0.25.
    frame();
    frame(0.25f);
    EXPECT_EQ(node->getPosition(), onPath(0.25f));
    // The action takes a move made by others as an offset to carry along: 10 + 5 now, 32 + 5 after
    // the next frame.
    node->setPosition(node->getPosition() + Vec2(5, 0));
    frame(0.25f);
    EXPECT_EQ(node->getPosition(), onPath(0.5f) + Vec2(5, 0));
    // Nothing moved it since: the offset still holds.
    frame(0.25f);
    EXPECT_EQ(node->getPosition(), onPath(0.75f) + Vec2(5, 0));
    frame(0.25f);
    EXPECT_EQ(node->getPosition(), end + Vec2(5, 0));
}

TEST_F(SplineTest, ByIsRelativeAndReversesItsPath) {
    Node* node = addNode();
    node->setPosition(10, 20);
    PointArray* path = points({{0, 0}, {10, 0}, {10, 10}});
    CardinalSplineBy* by = CardinalSplineBy::create(1, path, 0);
    by->startWithTarget(node);
    by->update(1);
    // The start (10, 20) plus the last point (10, 10).
    EXPECT_EQ(node->getPosition(), Vec2(20, 30));
    CardinalSplineBy* back = by->reverse();
    // The reversed points count from the old end: (10, 0) − (10, 10) = (0, −10) and (0, 0) − (10,
    // 10) = (−10, −10). The first one is (0, 0), so the way back begins where the node stands.
    expectPoints(back->getPoints(), {{0, 0}, {0, -10}, {-10, -10}});
    expectPoints(path, {{0, 0}, {10, 0}, {10, 10}});
    back->startWithTarget(node);
    back->update(1);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
    CardinalSplineBy* romBack = CatmullRomBy::create(1, path)->reverse();
    // typeid compares the exact type: the reverse is a plain CardinalSplineBy, no longer a
    // CatmullRomBy.
    EXPECT_EQ(typeid(*romBack), typeid(CardinalSplineBy));
}

TEST_F(SplineTest, ClonesOwnTheirPoints) {
    PointArray* path = points({{0, 0}, {10, 0}});
    CatmullRomTo* rom = CatmullRomTo::create(1, path);
    CatmullRomTo* copy = rom->clone();
    // Changing a point through the copy must not reach the array that rom follows.
    copy->getPoints()->replaceControlPoint(Vec2(99, 99), 1);
    EXPECT_EQ(rom->getPoints()->getControlPoint(1), Vec2(10, 0));
    expectPoints(rom->reverse()->getPoints(), {{10, 0}, {0, 0}});
}

TEST_F(SplineTest, ShortPathsOnlyTakeTheirTime) {
    EXPECT_EQ(CardinalSplineTo::create(1, nullptr, 0), nullptr);
    EXPECT_EQ(CatmullRomBy::create(1, nullptr), nullptr);
    for (const std::vector<Vec2>& list : {std::vector<Vec2>{}, std::vector<Vec2>{{40, 40}}}) {
        Node* node = addNode();
        node->setPosition(3, 4);
        // No point or a single one leaves no segment to follow. The action still runs its 0.25 and
        // is then removed, and the node never goes to (40, 40).
        node->runAction(CardinalSplineBy::create(0.25f, points(list), 0.5f));
        frames(3, 0.25f);
        EXPECT_EQ(node->getPosition(), Vec2(3, 4));
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    }
}

TEST_F(SplineTest, WithoutPointsDoesNothing) {
    // Made with new and not initialised, so the action has neither points nor a duration set by
    // create.
    auto* to = new CardinalSplineTo();
    to->autorelease();
    // Typed as the base so that the list {to, by} below has a single element type.
    CardinalSplineTo* by = new CardinalSplineBy();
    by->autorelease();
    // Kept across the frames that clear the pool.
    to->retain();
    by->retain();
    for (CardinalSplineTo* spline : {to, by}) {
        Node* node = addNode();
        node->setPosition(3, 4);
        spline->updatePosition(Vec2(7, 7)); // before a start: no target
        EXPECT_EQ(spline->clone(), nullptr);
        EXPECT_EQ(spline->reverse(), nullptr);
        node->runAction(spline);
        frames(3, 0.25f);
        EXPECT_EQ(node->getPosition(), Vec2(3, 4));
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
        // Balances the retain taken before the loop.
        spline->release();
    }
    auto* rom = new CatmullRomTo();
    rom->autorelease();
    EXPECT_EQ(rom->clone(), nullptr);
    EXPECT_EQ(rom->reverse(), nullptr);
    auto* romBy = new CatmullRomBy();
    romBy->autorelease();
    EXPECT_EQ(romBy->clone(), nullptr);
    EXPECT_EQ(romBy->reverse(), nullptr);
}

TEST_F(SplineTest, UpdatePositionBeforeAStartChangesNothing) {
    CardinalSplineBy* spline = CardinalSplineBy::create(1, points({{0, 0}, {10, 0}}), 0);
    // A shift given before the start is dropped. The same call after it moves the node from (10,
    // 10) to (15, 15).
    spline->updatePosition(Vec2(5, 5));
    Node* node = addNode();
    node->setPosition(10, 10);
    spline->startWithTarget(node);
    spline->updatePosition(Vec2(5, 5));
    EXPECT_EQ(node->getPosition(), Vec2(15, 15));
}

TEST(PointArrayTest, IndexesOutsideTheArrayDoNothing) {
    PointArray* array = PointArray::create(4);
    array->retain();
    EXPECT_EQ(array->getControlPoint(0), Vec2(0, 0));
    array->removeControlPoint(0);
    array->replaceControlPoint(Vec2(1, 1), 0);
    // Position 1 would leave a gap in an empty array and is ignored; position 0, its end, is
    // accepted below.
    array->insertControlPoint(Vec2(1, 1), 1);
    EXPECT_EQ(array->count(), 0);
    array->insertControlPoint(Vec2(1, 1), 0);
    array->addControlPoint(Vec2(3, 3));
    array->insertControlPoint(Vec2(2, 2), 1);
    array->insertControlPoint(Vec2(9, 9), -1);
    array->removeControlPoint(3);
    array->replaceControlPoint(Vec2(9, 9), 3);
    expectPoints(array, {{1, 1}, {2, 2}, {3, 3}});
    // Reading clamps to the nearest end, unlike the changing calls, which ignore an index outside
    // the array.
    EXPECT_EQ(array->getControlPoint(-3), Vec2(1, 1));
    EXPECT_EQ(array->getControlPoint(99), Vec2(3, 3));
    PointArray* reversed = array->reverse();
    expectPoints(reversed, {{3, 3}, {2, 2}, {1, 1}});
    // The reversed array has its own points, so this leaves the source as it was.
    reversed->replaceControlPoint(Vec2(7, 7), 0);
    EXPECT_EQ(array->getControlPoint(2), Vec2(3, 3));
    array->removeControlPoint(1);
    expectPoints(array, {{1, 1}, {3, 3}});
    array->release();
}

} // namespace
} // namespace kite::test
