#pragma once

#include "actions/transitions/TransitionScene.h"
#include "math/Color.h"

namespace kite {

// The tag of the layer that the fade transitions draw over both scenes (pattern 0xFADEFADE).
constexpr int kTransitionFadeLayerTag = static_cast<int>(0xFADEFADEu);

// A colour covers the outgoing scene, the scenes swap under full cover at half time, and the
// colour fades away from the incoming scene.
class TransitionFade : public TransitionScene {
public:
    // Through black.
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);

    bool initWithDuration(float duration, Scene* scene);
    bool initWithDuration(float duration, Scene* scene, const Color3B& color);

    void onEnter() override;
    void onExit() override;

    const Color4B& getFadeColor() const { return _color; }

protected:
    Color4B _color{0, 0, 0, 0};
};

// Pictures of both scenes taken at the start; the outgoing picture fades away over the incoming
// one. The live scenes are not drawn meanwhile, unless no picture could be taken.
class TransitionCrossFade : public TransitionScene {
public:
    KITE_TRANSITION_CREATE(TransitionCrossFade)

    void onEnter() override;
    void onExit() override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;

private:
    bool _hasPictures = false;
};

// Removes the child of the tag without cleaning it up, as the fades do, and then stops what still
// runs in it: a transition left before its end leaves no recipe action running on the layer.
void removeTransitionLayer(Node* transition, int tag);

} // namespace kite
