/*
 * Drives SkeletonAnimation nodes loaded from "animated.json", either by calling update() directly
 * or by stepping a scene, and checks which reports come out and in what order. A report passes
 * through the node's virtual onAnimationStateEvent and reaches a listener, which stores it as a
 * line of text that take() collects. Several tests turn on reference counts: who holds the last
 * reference to a node or listener, and when it is dropped. The last suite adds a mock script
 * engine that can claim the node's enter event.
 */
#include "SkeletonNodeFixture.h"
#include "support/MockScriptEngine.h"

#include "base/CreateAutoreleased.h"
#include "base/ScriptEngineManager.h"
#include "core/Scene.h"
#include "support/LogCapture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace spine::test {
namespace {

using kite::test::LogCapture;

// Hears the node's reports as "type track loops".
class Listener : public AnimationListenerTarget {
public:
    // The type is written as its number: 0 start, 1 end, 2 complete, 3 event. For an event its
    // name, int and string follow, as in "3 0 0 beat 7 hi".
    void heard(SkeletonAnimation* node, int track, spEventType type, spEvent* event, int loops) {
        EXPECT_NE(node, nullptr);
        std::string line = std::to_string(type) + " " + std::to_string(track) + " " + std::to_string(loops);
        if (event)
            line +=
                " " + event->data->name + " " + std::to_string(event->intValue) + " " + event->stringValue;
        lines.push_back(line);
    }
    std::vector<std::string> lines;
};

class SkeletonAnimationTest : public SkeletonNodeTest {
protected:
    // The listener is attached before any animation is set, so the first start report is caught
    // too. A failed load returns null, which the callers assert on.
    SkeletonAnimation* animated() {
        SkeletonAnimation* node = load<SkeletonAnimation>("animated.json");
        if (node)
            node->setAnimationListener(listener, static_cast<SEL_AnimationStateEvent>(&Listener::heard));
        return node;
    }
    // Swapping empties the listener, so each call returns only what was reported since the one
    // before.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(listener->lines);
        return taken;
    }
    void TearDown() override {
        listener->release();
        SkeletonNodeTest::TearDown();
    }
    // The test owns the reference that comes with new, and TearDown gives it up.
    Listener* listener = new Listener;
};

TEST_F(SkeletonAnimationTest, TracksReportThroughTheListener) {
    SkeletonAnimation* node = animated();
    ASSERT_NE(node, nullptr);
    spTrackEntry* spin = node->setAnimation(0, "spin", true);
    ASSERT_NE(spin, nullptr);
    EXPECT_EQ(node->getCurrent(0), spin);
    // The start report is sent from inside setAnimation, before any update.
    EXPECT_EQ(take(), std::vector<std::string>{"0 0 0"});
    // Four quarter seconds make one full loop of "spin". Its two events come first, still with
    // loop count 0, and then the completion with 1.
    for (int i = 0; i < 4; ++i) node->update(0.25f);
    EXPECT_EQ(take(), (std::vector<std::string>{"3 0 0 beat 7 hi", "3 0 0 beat 8 again", "2 0 1"}));
    // The rotation is stepped from 0.5 on: 90 degrees at 0.75, back to 0 at 1 (the loop's start).
    EXPECT_NEAR(node->findBone("mover")->rotation, 0, 1e-3);

    // Replacing a running animation reports the end of the old one before the start of the new
    // one.
    node->setAnimation(0, "fade", false);
    EXPECT_EQ(take(), (std::vector<std::string>{"1 0 0", "0 0 0"}));
    node->update(0.5f);
    // Attachment, colour and draw order keyed at 0.5.
    EXPECT_EQ(node->findSlot("body")->attachment, node->getAttachment("body", "alt"));
    EXPECT_NEAR(node->findSlot("body")->a, 0.5f, 1e-3);
    EXPECT_EQ(node->getSkeleton()->drawOrder[1], node->findSlot("body"));

    node->clearTracks();
    EXPECT_EQ(take(), std::vector<std::string>{"1 0 0"});
    // Clearing tracks that are already empty, or one that was not used, reports nothing.
    node->clearTracks();
    node->clearTrack(4);
    EXPECT_TRUE(take().empty());
}

TEST_F(SkeletonAnimationTest, MissingAnimationIsLoggedAndLeavesTheTracks) {
    SkeletonAnimation* node = animated();
    ASSERT_NE(node, nullptr);
    spTrackEntry* entry = node->setAnimation(1, "spin", true);
    // Drops the start report of "spin", so the final check covers the failed calls alone.
    take();
    LogCapture capture;
    EXPECT_EQ(node->setAnimation(1, "nope", false), nullptr);
    EXPECT_EQ(node->addAnimation(1, "gone", false, 1), nullptr);
    EXPECT_EQ(capture.logLines(), (std::vector<std::string>{"Spine: Animation not found: nope",
                                                            "Spine: Animation not found: gone"}));
    EXPECT_EQ(node->getCurrent(1), entry);
    // The failed addAnimation must not leave anything queued behind the running entry.
    EXPECT_EQ(entry->next, nullptr);
    EXPECT_TRUE(take().empty());
}

TEST_F(SkeletonAnimationTest, TimeScaleMultipliesEveryClock) {
    SkeletonAnimation* node = animated();
    ASSERT_NE(node, nullptr);
    node->setAnimation(0, "spin", true);
    take();
    node->setTimeScale(0);
    // Two seconds' worth of updates at scale 0 move neither the clock nor the track.
    for (int i = 0; i < 8; ++i) node->update(0.25f);
    EXPECT_TRUE(take().empty());
    EXPECT_FLOAT_EQ(node->getSkeleton()->time, 0);
    node->setTimeScale(2);
    // 0.25 * 2 gives 0.5 on the skeleton's clock and on the track's, far enough to pass the first
    // event.
    node->update(0.25f);
    EXPECT_FLOAT_EQ(node->getSkeleton()->time, 0.5f);
    EXPECT_FLOAT_EQ(node->getCurrent(0)->time, 0.5f);
    EXPECT_EQ(take(), std::vector<std::string>{"3 0 0 beat 7 hi"});
}

TEST_F(SkeletonAnimationTest, UpdatesRunOnlyWhileTheNodeIsOnStage) {
    SkeletonAnimation* node = animated();
    ASSERT_NE(node, nullptr);
    node->setAnimation(0, "grow", true);
    kite::Scene* scene = kite::Scene::create();
    scene->addChild(node);
    stepper.runWithScene(scene);
    stepper.steps(3, 0.1f);
    const float entered = node->getSkeleton()->time;
    // Three steps offer 0.3 s. Asking for only half leaves room for one step to pass before the
    // node's updates begin.
    EXPECT_GT(entered, 0.15f);
    // Applied and posed: scale keyed 1 .. 2 over 1 s.
    EXPECT_NEAR(node->findBone("mover")->scaleX, 1 + node->getCurrent(0)->time, 1e-3);
    EXPECT_NEAR(node->findBone("mover")->worldScaleX, node->findBone("mover")->scaleX, 1e-3);
    // The scene's reference goes with removeFromParent, so the test holds its own to be able to
    // read the node afterwards.
    node->retain();
    node->removeFromParent();
    stepper.steps(3, 0.1f);
    EXPECT_FLOAT_EQ(node->getSkeleton()->time, entered);
    node->release();
}

TEST_F(SkeletonAnimationTest, ListenerThatDiesFirstIsNotCalled) {
    SkeletonAnimation* node = animated();
    ASSERT_NE(node, nullptr);
    // Drops the last reference while the node is still set to report to this listener. The node
    // must notice that it is gone, and the replacement, which it was not given, must hear nothing.
    listener->release();
    listener = new Listener; // the old one is gone; the node still names it
    node->setAnimation(0, "spin", true);
    node->update(0.5f);
    EXPECT_TRUE(take().empty());
    node->setAnimationListener(nullptr, nullptr);
    node->update(0.5f);
}

// A listener that drops the last reference to the node from inside a report.
class Dropper : public AnimationListenerTarget {
public:
    // held is cleared before the release, because the release may destroy the node and must happen
    // only once.
    void heard(SkeletonAnimation* node, int, spEventType type, spEvent*, int) {
        if (type == SP_ANIMATION_COMPLETE && node == held) {
            held = nullptr;
            node->release();
        }
    }
    SkeletonAnimation* held = nullptr;
};

TEST_F(SkeletonAnimationTest, NodeReleasedByItsListenerFinishesTheFrame) {
    auto* dropper = new Dropper;
    SkeletonAnimation* node =
        SkeletonAnimation::createWithFile(dataPath("animated.json"), dataPath("pages.atlas"), 1);
    ASSERT_NE(node, nullptr);
    // Balanced by the release inside Dropper::heard and not by this test.
    node->retain();
    stepper.step(); // the autorelease pool lets go; the node's own reference is the last
    dropper->held = node;
    node->setAnimationListener(dropper, static_cast<SEL_AnimationStateEvent>(&Dropper::heard));
    node->setAnimation(0, "grow", false);
    // Runs past the 1 s of "grow", so the completion arrives in the middle of update() and the
    // listener drops the last reference there. The node has to stay alive until update() returns,
    // and the test must not touch it afterwards.
    node->update(1.5f);
    EXPECT_EQ(dropper->held, nullptr);
    dropper->release();
}

// Reports reach a subclass through the virtual slot, listener or not.
class CountingAnimation : public SkeletonAnimation {
public:
    static CountingAnimation* createWithFile(const std::string& json, const std::string& atlas, float scale) {
        return kite::createAutoreleased<CountingAnimation>(
            [&](CountingAnimation* node) { return node->initWithFile(json, atlas, scale); });
    }
    // Records the type and then forwards to the base class, so that its own handling of the report
    // still takes place.
    void onAnimationStateEvent(int track, spEventType type, spEvent* event, int loops) override {
        types.push_back(type);
        SkeletonAnimation::onAnimationStateEvent(track, type, event, loops);
    }
    std::vector<int> types;
};

TEST_F(SkeletonAnimationTest, ReportsGoThroughTheVirtualSlot) {
    auto* node = load<CountingAnimation>("animated.json");
    ASSERT_NE(node, nullptr);
    node->setAnimation(0, "grow", false);
    node->update(1);
    node->update(0.1f);
    // The end arrives without clearTracks: a track that does not loop ends by itself once it has
    // run out.
    EXPECT_EQ(node->types, (std::vector<int>{SP_ANIMATION_START, SP_ANIMATION_COMPLETE, SP_ANIMATION_END}));
}

// The parameter is the script's answer to an event: true for handled, false for not handled.
class SkeletonScriptEnterTest : public SkeletonNodeTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        SkeletonNodeTest::SetUp();
        engine = new ::testing::NiceMock<kite::test::MockScriptEngine>(kite::kScriptTypeJavascript);
        kite::ScriptEngineManager::getInstance()->setScriptEngine(engine);
        // Supplies the answer for every event, whatever its record holds, so the test does not
        // depend on which other events are sent.
        ON_CALL(*engine, sendEvent(::testing::_)).WillByDefault([](kite::ScriptEventRecord*) {
            return GetParam() ? 1 : 0;
        });
    }
    // The base goes first, so the engine is still registered while the nodes and the stepper are
    // taken down.
    void TearDown() override {
        SkeletonNodeTest::TearDown();
        kite::ScriptEngineManager::destroyInstance();
    }
    ::testing::NiceMock<kite::test::MockScriptEngine>* engine = nullptr;
};

TEST_P(SkeletonScriptEnterTest, ScriptHandledEnterSchedulesNothing) {
    Skeleton* node = load("animated.json");
    ASSERT_NE(node, nullptr);
    kite::Scene* scene = kite::Scene::create();
    scene->addChild(node);
    stepper.runWithScene(scene);
    stepper.steps(3, 0.1f);
    // When the script handles the enter event, the node does not schedule its updates and its
    // clock stays at 0. Otherwise the steps advance it.
    EXPECT_EQ(node->getSkeleton()->time > 0, !GetParam());
    scene->removeAllChildren();
}

INSTANTIATE_TEST_SUITE_P(Answers, SkeletonScriptEnterTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Handled" : "Unhandled"; });

} // namespace
} // namespace spine::test
