#pragma once

#include "bindings/MozJS.h"
#include "bindings/ScriptReference.h"

#include "skeleton/SkeletonAnimation.h"

// Carries a skeleton animation's state events to a script function: (node, track, type, event,
// loop count) with the target as this. The binding keeps it for its node's life or until the
// node's next listener; function and target are traced while it lives.
class JSSkeletonAnimationWrapper : public spine::AnimationListenerTarget {
public:
    JSSkeletonAnimationWrapper(JS::HandleValue function, JS::HandleValue target);

    void animationCallbackFunc(spine::SkeletonAnimation* node, int trackIndex, spine::spEventType type,
                               spine::spEvent* event, int loopCount);

private:
    kite::script::ScriptReference _values;
};

// The hand-written skeleton functions: look-ups, debug switches, tracks and the listener, on the
// prototypes the generated skeleton module made.
void register_all_kite_spine_manual(JSContext* cx, JS::HandleObject global);
