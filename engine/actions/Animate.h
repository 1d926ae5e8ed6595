#pragma once

#include "base/Value.h"
#include "core/Action.h"

#include <vector>

namespace kite {

class Animation;
class EventCustom;
class SpriteFrame;

// Plays an animation on a sprite: sets the sprite frame of each animation frame in turn, for
// the animation's loops, and announces every shown frame that carries user information with
// the custom event "CCAnimationFrameDisplayedNotification", whose user data is an
// Animate::FrameEventData. On a target that is not a sprite it only takes its time.
class Animate : public ActionInterval {
public:
    // The user data of the frame-displayed event, valid during the dispatch.
    struct FrameEventData {
        Node* target = nullptr;
        const ValueMap* userInfo = nullptr; // the shown frame's, owned by the frame
    };

    // The name of the event announcing a shown frame with user information.
    static constexpr const char* FRAME_DISPLAYED_EVENT = "CCAnimationFrameDisplayedNotification";

    // Autoreleased; lasts the animation's duration times its loops. Null for a null animation.
    static Animate* create(Animation* animation);

    Animate() = default;
    ~Animate() override;

    // Computes the frames' start times. False for a null animation.
    bool initWithAnimation(Animation* animation);

    Animation* getAnimation() const { return _animation; }
    // Retains the new animation and releases the old one.
    void setAnimation(Animation* animation);

    // Keeps the sprite's frame when the animation asks to restore it at the end.
    void startWithTarget(Node* target) override;
    // Puts the kept frame back, when the animation asks for it.
    void stop() override;
    // Shows every frame whose start time has come since the last update.
    void update(float t) override;
    // The frames in opposite order, cloned, with the same timing and restore flag.
    Animate* reverse() const override;
    // Over a clone of the animation.
    Animate* clone() const override;

protected:
    std::vector<float> _frameStartTimes; // per frame: normalised time within one loop
    int _nextFrameIndex = 0;
    SpriteFrame* _frameAtStart = nullptr; // retained; only when the frame is to be restored
    uint32_t _loopsDone = 0;              // loops begun after the first
    Animation* _animation = nullptr;      // retained
    EventCustom* _displayedEvent = nullptr;
    FrameEventData _frameEventData;
};

} // namespace kite
