/*
 * Steps an animation state frame by frame and checks when tracks start, end, complete, fire events
 * and mix. A listener turns callbacks into text lines in the global heard, and take() hands them
 * over and empties it, so a test calls take() first to drop the lines its setup caused. Listeners
 * are plain functions without captures, which is why what they share lives at namespace level. The
 * state refers to its mix data, and that and the skeleton to the skeleton data, so they are built
 * in that order.
 */
#include "RuntimeFixture.h"

#include "skeleton/runtime/AnimationState.h"

#include <string>
#include <vector>

namespace spine::test {
namespace {

// Both animations last one second and hold x still, at 0 and at 100, so the x of bone b during a
// mix reads directly as the percentage mixed in. Event "e" at 0.5 falls on the second step of
// 0.25.
const std::string kAnimations = R"({
  "bones": [ { "name": "root" }, { "name": "b", "parent": "root" } ],
  "events": { "e": {} },
  "animations": {
    "one": { "bones": { "b": { "translate": [ { "time": 0, "x": 0 }, { "time": 1, "x": 0 } ] } },
             "events": [ { "time": 0.5, "name": "e" } ] },
    "two": { "bones": { "b": { "translate": [ { "time": 0, "x": 100 }, { "time": 1, "x": 100 } ] } } }
  }
})";

// "start 0 one": what a listener heard, in order; "(entry)" marks the entry's own listener.
std::vector<std::string> heard;

std::string describe(spAnimationState* state, int track, spEventType type, spEvent* event, int loops) {
    // Indexed by the event type, so the order has to follow the enum's values.
    static const char* const kTypes[] = {"start", "end", "complete", "event"};
    std::string line = std::string(kTypes[type]) + " " + std::to_string(track);
    // Read while the callback runs, and null once the track has been cleared; that is why the
    // start line checks it before using the name.
    const spTrackEntry* current = state->getCurrent(track);
    if (type == SP_ANIMATION_COMPLETE) line += " x" + std::to_string(loops);
    if (type == SP_ANIMATION_EVENT) line += " " + event->data->name;
    if (type == SP_ANIMATION_START && current) line += " " + current->animation->name;
    return line;
}

void record(spAnimationState* state, int track, spEventType type, spEvent* event, int loops) {
    heard.push_back(describe(state, track, type, event, loops));
}

void recordEntry(spAnimationState* state, int track, spEventType type, spEvent* event, int loops) {
    heard.push_back("(entry) " + describe(state, track, type, event, loops));
}

class AnimationStateTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        data = read(kAnimations);
        ASSERT_NE(data, nullptr) << lastError;
        skeleton = std::make_unique<spSkeleton>(*data);
        stateData = std::make_unique<spAnimationStateData>(*data);
        state = std::make_unique<spAnimationState>(*stateData, nullptr, record);
        one = data->findAnimation("one");
        two = data->findAnimation("two");
        // heard is global and may still hold lines from an earlier test.
        heard.clear();
    }

    // One frame as the node runs it.
    void step(float dt) {
        // The order matters: time advances first, apply then poses the bones for the new time, and
        // world transforms are computed from that pose.
        skeleton->update(dt);
        state->update(dt);
        state->apply(*skeleton);
        skeleton->updateWorldTransform();
    }

    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(heard);
        return taken;
    }

    // Declared first and so destroyed last, as the objects below were built on it. state comes
    // last of the owners and goes first.
    std::unique_ptr<spSkeletonData> data;
    std::unique_ptr<spSkeleton> skeleton;
    std::unique_ptr<spAnimationStateData> stateData;
    std::unique_ptr<spAnimationState> state;
    spAnimation* one = nullptr;
    spAnimation* two = nullptr;
};

TEST_F(AnimationStateTest, SetAnimationOnABusyTrackEndsTheOldFirstAndClearsTheQueue) {
    spTrackEntry* first = state->setAnimation(0, one, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(take(), std::vector<std::string>{"start 0 one"});
    ASSERT_NE(state->addAnimation(0, two, false, 5), nullptr);
    spTrackEntry* second = state->setAnimation(0, two, false);
    // Set after the start was already reported, so "start 0 two" has no "(entry)" line beside it;
    // the end further down has one.
    second->listener = recordEntry;
    EXPECT_EQ(take(), (std::vector<std::string>{"end 0", "start 0 two"}));
    EXPECT_EQ(state->getCurrent(0), second);
    // The entry queued with delay 5 belonged to the replaced animation and is gone with it.
    EXPECT_EQ(second->next, nullptr);
    EXPECT_EQ(second->previous, nullptr); // no mix set
    // The entry's own listener hears first.
    state->clearTrack(0);
    EXPECT_EQ(take(), (std::vector<std::string>{"(entry) end 0", "end 0"}));
    EXPECT_EQ(state->getCurrent(0), nullptr);
}

TEST_F(AnimationStateTest, LoopingEntryCompletesOnEachDuration) {
    state->setAnimation(0, one, true);
    take();
    std::vector<int> completeSteps;
    for (int i = 1; i <= 8; ++i) {
        step(0.25f);
        for (const std::string& line : take()) {
            // Packs the step and the loop count into one number: "complete 0 x1" at step 4 gives
            // 41. It takes just the last digit, so it works for loop counts below 10.
            if (line.rfind("complete", 0) == 0) completeSteps.push_back(i * 10 + (line.back() - '0'));
        }
    }
    // Step 4 with loop count 1, step 8 with 2.
    EXPECT_EQ(completeSteps, (std::vector<int>{41, 82}));
}

TEST_F(AnimationStateTest, EventsFireOncePerPass) {
    state->setAnimation(0, one, true);
    take();
    std::vector<std::string> all;
    for (int i = 0; i < 6; ++i) {
        step(0.25f);
        for (auto& line : take()) all.push_back(std::to_string(i + 1) + ": " + line);
    }
    // Track time reaches 0.5 at step 2, wraps at 1.0 in step 4 and reaches 1.5, the event's place
    // in the second pass, at step 6. The steps between must not repeat the event.
    EXPECT_EQ(all, (std::vector<std::string>{"2: event 0 e", "4: complete 0 x1", "6: event 0 e"}));
}

TEST_F(AnimationStateTest, FinishedEntryCompletesThenEndsOnTheNextFrame) {
    state->setAnimation(0, one, false);
    take();
    step(0.5f);
    EXPECT_EQ(take(), std::vector<std::string>{"event 0 e"});
    // Time goes from 0.5 to 1.1, past the end, which completes the entry but leaves it current.
    // The end comes with the next step, and after that the track is silent.
    step(0.6f);
    EXPECT_EQ(take(), std::vector<std::string>{"complete 0 x1"});
    EXPECT_NE(state->getCurrent(0), nullptr);
    step(0.1f);
    EXPECT_EQ(take(), std::vector<std::string>{"end 0"});
    EXPECT_EQ(state->getCurrent(0), nullptr);
    step(1);
    EXPECT_TRUE(take().empty());
}

TEST_F(AnimationStateTest, QueuedEntryStartsWhenItsDelayIsReached) {
    state->setAnimation(0, one, true);
    spTrackEntry* queued = state->addAnimation(0, two, false, 0.5f);
    ASSERT_NE(queued, nullptr);
    EXPECT_FLOAT_EQ(queued->delay, 0.5f);
    take();
    step(0.25f);
    step(0.25f);
    // The track stands at 0.5, exactly the delay, and the old entry is still current. The switch
    // happens in the third step; the clock is then 0.25 beyond the delay, which is the time the
    // new entry shows.
    EXPECT_EQ(state->getCurrent(0)->animation, one);
    take();
    step(0.25f);
    EXPECT_EQ(take(), (std::vector<std::string>{"end 0", "start 0 two"}));
    EXPECT_EQ(state->getCurrent(0), queued);
    EXPECT_FLOAT_EQ(queued->time, 0.25f);

    // A delay of 0 counts from the end of the entry before, less the mix.
    state->clearTracks();
    stateData->setMix(one, two, 0.25f);
    state->setAnimation(1, one, false);
    // The delay is fixed when the entry is added: duration 1 less the mix of 0.25 gives 0.75. The
    // mix must therefore be set beforehand.
    EXPECT_FLOAT_EQ(state->addAnimation(1, two, false, 0)->delay, 0.75f);
    // With no current entry, the added one starts at once.
    take();
    ASSERT_NE(state->addAnimation(2, two, true, 3), nullptr);
    EXPECT_EQ(take(), std::vector<std::string>{"start 2 two"});
}

TEST_F(AnimationStateTest, TimeScaleZeroAndEmptyClearsReportNothing) {
    state->clearTracks();
    state->clearTrack(3);
    EXPECT_TRUE(take().empty());
    state->setAnimation(0, one, true);
    state->timeScale = 0;
    take();
    // Ten steps make 2.5 seconds, enough for two completions and three events if time were
    // running.
    for (int i = 0; i < 10; ++i) step(0.25f);
    EXPECT_TRUE(take().empty());
    EXPECT_FLOAT_EQ(state->getCurrent(0)->time, 0);
}

TEST_F(AnimationStateTest, MixBlendsThePreviousEntryOverItsDuration) {
    // Must come before the second setAnimation, which takes its mixDuration from here.
    stateData->setMix(one, two, 1);
    EXPECT_FALSE(stateData->setMix("one", "missing", 1));
    state->setAnimation(0, one, true);
    step(0.25f);
    spTrackEntry* second = state->setAnimation(0, two, true);
    ASSERT_NE(second->previous, nullptr);
    EXPECT_FLOAT_EQ(second->mixDuration, 1);
    const spBone& bone = skeleton->bones[1];
    step(0.5f);
    // Half of the one-second mix has passed, so x is halfway from 0 to 100. At 0.75 it is 75, and
    // at 1 the mix is over and the previous entry is let go.
    EXPECT_NEAR(bone.x, 50, 1e-3);
    step(0.25f);
    EXPECT_NEAR(bone.x, 75, 1e-3);
    step(0.25f);
    EXPECT_NEAR(bone.x, 100, 1e-3);
    EXPECT_EQ(second->previous, nullptr);
}

TEST_F(AnimationStateTest, BadTrackIndicesAndAnimationsAreRefused) {
    EXPECT_EQ(state->setAnimation(-1, one, true), nullptr);
    // kMaxTracks itself is refused, so the highest usable index is one less.
    EXPECT_EQ(state->setAnimation(spAnimationState::kMaxTracks, one, true), nullptr);
    EXPECT_EQ(state->addAnimation(-1, one, true, 0), nullptr);
    EXPECT_EQ(state->setAnimation(0, nullptr, true), nullptr);
    EXPECT_EQ(state->getCurrent(-5), nullptr);
    EXPECT_EQ(state->getCurrent(7), nullptr);
    EXPECT_TRUE(take().empty());
}

// Listeners that change the tracks while they are told about them.
spAnimation* replacement = nullptr;

// Calls back into the state that is reporting, so the entry being told about may be cleared or
// replaced before the call returns. replacement must be set before an entry can complete.
void clearOnEnd(spAnimationState* state, int track, spEventType type, spEvent*, int) {
    if (type == SP_ANIMATION_END) state->clearTrack(track);
    if (type == SP_ANIMATION_COMPLETE) state->setAnimation(track, replacement, false);
    if (type == SP_ANIMATION_EVENT) state->clearTracks();
}

TEST_F(AnimationStateTest, ListenersMayChangeTracksWhileBeingTold) {
    replacement = two;
    state->listener = clearOnEnd;
    state->setAnimation(0, one, false);
    state->setAnimation(0, two, false); // end of one clears the new entry at once
    EXPECT_EQ(state->getCurrent(0), nullptr);

    state->setAnimation(0, one, true);
    state->addAnimation(0, two, true, 0.1f);
    for (int i = 0; i < 6; ++i) step(0.25f); // the event clears every track mid-apply
    EXPECT_EQ(state->getCurrent(0), nullptr);

    // From here the callbacks arrive through the entry's own listener alone, which covers the
    // other route by which tracks can change during a report.
    state->listener = nullptr;
    spTrackEntry* entry = state->setAnimation(0, two, false);
    entry->listener = clearOnEnd; // completes, replaces itself, ends and clears
    for (int i = 0; i < 8; ++i) step(0.5f);
    state.reset(); // entries still queued are freed with the state
}

} // namespace
} // namespace spine::test
