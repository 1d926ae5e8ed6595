/*
 * Plays animations whose frames carry user information and checks what custom event listeners
 * hear, how often and in which order. Animate's update shows a frame, then announces it through
 * the director's dispatcher, which calls the listeners within that same update. Listeners are
 * collected in the fixture so that the tear-down can take them off the dispatcher.
 */
#include "AnimateFixture.h"

#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "core/EventDispatcher.h"

#include <string>
#include <vector>

namespace kite::test {
namespace {

// What one announcement carried.
struct Announcement {
    Node* target;
    std::string frameName;
};

class AnimateEvent : public AnimateTest {
protected:
    void TearDown() override {
        // The listeners refer to locals of a test body that has already returned, so one left
        // registered would write to dead memory at the next announcement.
        for (EventListener* listener : listeners) dispatcher()->removeEventListener(listener);
        AnimateTest::TearDown();
    }

    EventDispatcher* dispatcher() const { return director()->getEventDispatcher(); }

    // Records every announcement; stops its propagation when asked.
    void listen(std::vector<Announcement>* heard, int priority, bool stop = false) {
        auto* listener = EventListenerCustom::create(Animate::FRAME_DISPLAYED_EVENT, [=](EventCustom* event) {
            const auto* data = static_cast<Animate::FrameEventData*>(event->getUserData());
            heard->push_back({data->target, data->userInfo->at("name").asString()});
            if (stop) event->stopPropagation();
        });
        // Lower priorities hear the event first: 1 can stop it before 2.
        dispatcher()->addEventListenerWithFixedPriority(listener, priority);
        listeners.push_back(listener);
    }

    static ValueMap named(const std::string& name) { return ValueMap{{"name", Value(name)}}; }

    std::vector<EventListener*> listeners;
};

TEST_F(AnimateEvent, FramesWithUserInformationAnnounceThemselvesOncePerLoop) {
    EXPECT_STREQ(Animate::FRAME_DISPLAYED_EVENT, "CCAnimationFrameDisplayedNotification");
    std::vector<Announcement> heard;
    listen(&heard, 1);
    Animate* animate =
        Animate::create(animation({1, 1, 1}, 0.1f, 2, {ValueMap(), named("second"), named("third")}));
    animate->startWithTarget(sprite);
    // Two loops of three frames divide 0 to 1 into sixths. 0.2 and 0.4 reach "second" and "third",
    // 0.6 the silent first frame of loop two, and the jump to 1.0 passes both named frames of that
    // loop.
    for (float t : {0.0f, 0.2f, 0.4f, 0.6f, 1.0f}) animate->update(t);

    std::vector<std::string> names;
    for (const Announcement& a : heard) {
        EXPECT_EQ(a.target, sprite);
        names.push_back(a.frameName);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"second", "third", "second", "third"}));
}

TEST_F(AnimateEvent, SeveralFramesInOneUpdateAnnounceInOrder) {
    std::vector<int> shownWhenHeard;
    auto* listener = EventListenerCustom::create(
        Animate::FRAME_DISPLAYED_EVENT, [&](EventCustom*) { shownWhenHeard.push_back(displayed()); });
    dispatcher()->addEventListenerWithFixedPriority(listener, 1);
    listeners.push_back(listener);
    Animate* animate = Animate::create(animation({1, 1, 1}, 0.1f, 1, {named("a"), named("b"), named("c")}));
    animate->startWithTarget(sprite);
    animate->update(0.0f);
    // One jump passes "b" and "c"; both are shown and announced in turn, not just the last.
    animate->update(1.0f);
    EXPECT_EQ(shownWhenHeard, (std::vector<int>{0, 1, 2})); // each frame is on the sprite when announced
}

TEST_F(AnimateEvent, StoppedPropagationLastsOneDispatchOnly) {
    std::vector<Announcement> first;
    std::vector<Announcement> second;
    auto* stopper = EventListenerCustom::create(Animate::FRAME_DISPLAYED_EVENT, [&](EventCustom* event) {
        first.push_back({nullptr, ""});
        // The size is 1 during the first call, so only "a" is held back. Were the stop to outlast
        // its dispatch, "b" would not reach the second listener either.
        if (first.size() == 1) event->stopPropagation(); // the first announcement only
    });
    dispatcher()->addEventListenerWithFixedPriority(stopper, 1);
    listeners.push_back(stopper);
    listen(&second, 2);
    Animate* animate = Animate::create(animation({1, 1}, 0.1f, 1, {named("a"), named("b")}));
    animate->startWithTarget(sprite);
    animate->update(0.0f);
    animate->update(1.0f);
    EXPECT_EQ(first.size(), 2u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second.front().frameName, "b");
}

} // namespace
} // namespace kite::test
