#pragma once

#include "actions/transitions/TransitionScene.h"
#include "math/Vec2.h"

namespace kite {

class ProgressTimer;
class RenderTexture;

// The tag of the progress node (49153).
constexpr int kTransitionProgressTag = 0xC001;

// How a progress transition's timer wipes its picture.
struct ProgressWipe {
    bool radial;
    bool reverseDirection; // radial only
    Vec2 midpoint;         // bar only
    Vec2 barChangeRate;    // bar only
    float startPercentage;
};

// A picture of one scene, taken once at the start, wiped away over the live incoming scene (or
// wiped in) through a progress timer. Without a progress node, as the bare class has none, or
// without a picture, the scenes are drawn plainly and the transition ends after its duration.
class TransitionProgress : public TransitionScene {
public:
    KITE_TRANSITION_CREATE(TransitionProgress)

    void onEnter() override;
    void onExit() override;

protected:
    void sceneOrder() override;
    // The node that shows the picture; null for the bare class.
    virtual Node* makeProgressNode(RenderTexture* texture);
    // Chooses the captured scene and the range: the outgoing scene, 100 to 0.
    virtual void prepareProgress();
    // A progress timer over the picture, flipped in Y, centred, styled by the wipe.
    Node* makeWipe(RenderTexture* texture, const ProgressWipe& wipe) const;

    float _to = 0.0f;
    float _from = 0.0f;
    Scene* _sceneToBeModified = nullptr; // not retained: one of the two scenes
};

// The six wipes.
inline constexpr ProgressWipe kRadialCCWWipe{true, false, {}, {}, 100};
inline constexpr ProgressWipe kRadialCWWipe{true, true, {}, {}, 100};
inline constexpr ProgressWipe kHorizontalWipe{false, false, {1, 0}, {1, 0}, 100};
inline constexpr ProgressWipe kVerticalWipe{false, false, {0, 0}, {0, 1}, 100};
inline constexpr ProgressWipe kInOutWipe{false, false, {0.5f, 0.5f}, {1, 1}, 0};
inline constexpr ProgressWipe kOutInWipe{false, false, {0.5f, 0.5f}, {1, 1}, 100};

#define KITE_DECLARE_PROGRESS(Name, wipe)                                                                    \
    class Name : public TransitionProgress {                                                                 \
    public:                                                                                                  \
        KITE_TRANSITION_CREATE(Name)                                                                         \
                                                                                                             \
    protected:                                                                                               \
        Node* makeProgressNode(RenderTexture* texture) override { return makeWipe(texture, wipe); }          \
    };

KITE_DECLARE_PROGRESS(TransitionProgressRadialCCW, kRadialCCWWipe)
KITE_DECLARE_PROGRESS(TransitionProgressRadialCW, kRadialCWWipe)
KITE_DECLARE_PROGRESS(TransitionProgressHorizontal, kHorizontalWipe)
KITE_DECLARE_PROGRESS(TransitionProgressVertical, kVerticalWipe)
KITE_DECLARE_PROGRESS(TransitionProgressOutIn, kOutInWipe)

#undef KITE_DECLARE_PROGRESS

// The picture of the incoming scene grows from the centre over both live scenes.
class TransitionProgressInOut : public TransitionProgress {
public:
    KITE_TRANSITION_CREATE(TransitionProgressInOut)

protected:
    Node* makeProgressNode(RenderTexture* texture) override { return makeWipe(texture, kInOutWipe); }
    void prepareProgress() override;
    void sceneOrder() override;
};

} // namespace kite
