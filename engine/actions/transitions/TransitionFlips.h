#pragma once

#include "actions/transitions/TransitionScene.h"

namespace kite {

// What one flip class turns: the orientation that turns in the +90 direction (also the class's
// default), the camera's start angles about the X axis, and whether the scenes zoom.
struct FlipRecipe {
    int testValue;
    float inAngleX;
    float outAngleX;
    bool zoom;
};

// The outgoing scene turns edge-on and hides in the first half; the incoming scene shows and
// turns in from behind it in the second.
class TransitionFlip : public TransitionSceneOriented {
public:
    void onEnter() override;

protected:
    explicit TransitionFlip(const FlipRecipe& recipe) : _recipe(recipe) {}

    template <class T>
    static T* createFlip(float duration, Scene* scene, int orientation) {
        return createAutoreleased<T>([&](T* t) { return t->initWithDuration(duration, scene, orientation); });
    }

private:
    FlipRecipe _recipe;
};

#define KITE_DECLARE_FLIP(Name, testValue, inAngleX, outAngleX, zoom)                                        \
    class Name : public TransitionFlip {                                                                     \
    public:                                                                                                  \
        Name() : TransitionFlip({testValue, inAngleX, outAngleX, zoom}) {}                                   \
        static Name* create(float duration, Scene* scene, int orientation) {                                 \
            return createFlip<Name>(duration, scene, orientation);                                           \
        }                                                                                                    \
        static Name* create(float duration, Scene* scene) {                                                  \
            return createFlip<Name>(duration, scene, testValue);                                             \
        }                                                                                                    \
    };

KITE_DECLARE_FLIP(TransitionFlipX, 1, 0.0f, 0.0f, false)
KITE_DECLARE_FLIP(TransitionFlipY, 0, 90.0f, 90.0f, false)
KITE_DECLARE_FLIP(TransitionFlipAngular, 1, -45.0f, 45.0f, false)
KITE_DECLARE_FLIP(TransitionZoomFlipX, 1, 0.0f, 0.0f, true)
KITE_DECLARE_FLIP(TransitionZoomFlipY, 0, 90.0f, 90.0f, true)
KITE_DECLARE_FLIP(TransitionZoomFlipAngular, 1, -45.0f, 45.0f, true)

#undef KITE_DECLARE_FLIP

} // namespace kite
