/*
 * Tests actions that drive a number on their target: the percentage of a ProgressTimer, or a value
 * handed to an ActionTweenDelegate. The first frame applies the starting value and later frames
 * move towards the end value. Targets of another kind are also tried, and there the action must
 * finish on time without effect.
 */
#include "RunningSceneFixture.h"

#include "2d/nodes/ProgressTimer.h"
#include "2d/sprites/Sprite.h"
#include "actions/ActionTween.h"
#include "actions/ProgressActions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kite::test {
namespace {

class ProgressTweenTest : public RunningScene {
protected:
    // The scene holds the timer once it is added, so the returned pointer is for use while the
    // timer stays there.
    ProgressTimer* addTimer(float percentage) {
        ProgressTimer* timer = ProgressTimer::create(Sprite::create());
        timer->setPercentage(percentage);
        scene->addChild(timer);
        return timer;
    }
};

TEST_F(ProgressTweenTest, ProgressToStartsWhereTheTimerStands) {
    ProgressTimer* timer = addTimer(40);
    timer->runAction(ProgressTo::create(2, 100));
    frame();
    EXPECT_FLOAT_EQ(timer->getPercentage(), 40);
    // Four quarter seconds are half of the 2 s, and halfway from 40 to 100 is 70.
    frames(4, 0.25f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 70);
    frames(4, 0.25f);
    EXPECT_FLOAT_EQ(timer->getPercentage(), 100);
    // ProgressTo gives no reverse, so code that reverses an arbitrary action has to expect null.
    EXPECT_EQ(ProgressTo::create(1, 5)->reverse(), nullptr);
}

TEST_F(ProgressTweenTest, ProgressFromToStartsAtItsOwnValueAndReverses) {
    ProgressTimer* timer = addTimer(40);
    // The timer's 40 is replaced by the action's own start of 0 in the first frame.
    timer->runAction(ProgressFromTo::create(1, 0, 100));
    frame();
    EXPECT_FLOAT_EQ(timer->getPercentage(), 0);
    ProgressTimer* other = addTimer(0);
    other->runAction(ProgressFromTo::create(0.5f, 20, 80)->reverse());
    frame();
    EXPECT_FLOAT_EQ(other->getPercentage(), 80);
    frame(0.5f);
    EXPECT_FLOAT_EQ(other->getPercentage(), 20);
}

TEST_F(ProgressTweenTest, ProgressOnAPlainNodeOnlyTakesItsTime) {
    Node* node = addNode();
    node->runAction(ProgressTo::create(0.25f, 50));
    node->runAction(ProgressFromTo::create(0.25f, 0, 50)->clone());
    frames(3, 0.25f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// A node that records the tween values it is handed.
class TweenNode : public Node, public ActionTweenDelegate {
public:
    // The pair is stored with the key first, the opposite of the argument order, and the expected
    // lists below follow that.
    void updateTweenAction(float value, const std::string& key) override { seen.emplace_back(key, value); }
    std::vector<std::pair<std::string, float>> seen;
};

TEST_F(ProgressTweenTest, TweenHandsTheDelegateItsValuesAndKey) {
    auto* node = new TweenNode();
    scene->addChild(node);
    // Gives up the reference from new, which leaves the scene as the owner.
    node->release();
    node->runAction(ActionTween::create(0.5f, "width", 0, 100));
    frame();
    frame(0.25f);
    frame(0.25f);
    using Seen = std::vector<std::pair<std::string, float>>;
    // The delegate receives values between the two ends, not fractions: 0.25 s of 0.5 s gives 50.
    // Comparing the whole list also proves one call per frame.
    EXPECT_EQ(node->seen, (Seen{{"width", 0.0f}, {"width", 50.0f}, {"width", 100.0f}}));
    node->seen.clear();
    // The reverse swaps the two ends and keeps the key.
    node->runAction(ActionTween::create(0.25f, "k", 0, 100)->reverse());
    frames(2, 0.25f);
    EXPECT_EQ(node->seen, (Seen{{"k", 100.0f}, {"k", 0.0f}}));
    // A node that is no delegate is left alone.
    Node* plain = addNode();
    plain->runAction(ActionTween::create(0.25f, "k", 0, 1)->clone());
    frames(2, 0.25f);
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0);
}

} // namespace
} // namespace kite::test
