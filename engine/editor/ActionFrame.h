/*
 * Defines the keyframes of a UI animation, one class for each kind of value: position, scale,
 * rotation, tint and opacity. The base class holds what they share, which is the frame index, the
 * tween type and the curve's parameters, while each subclass adds its value and overrides
 * getAction to build the matching action. ActionNode fills frames through the setters, files them
 * by kind and later asks them for actions. Setters only store, so an action that was built earlier
 * doesn't follow a later change.
 */
#pragma once

#include "base/Ref.h"
#include "math/Color.h"
#include "math/Vec2.h"

#include <vector>

namespace kite {
class ActionInterval;
}

namespace kite::studio {

// ActionNode uses these numbers as indexes into its lists of frames, one list for each kind, so
// they must stay dense and start at 0. Count is the number of kinds, not a kind.
enum class ActionFrameType : int { Move = 0, Scale = 1, Rotation = 2, Tint = 3, Fade = 4, Count = 5 };

// Tween types of the frames: -1 custom (Bezier), 0 linear, then ten ease families in, out, in-out.
enum TweenType : int { TWEEN_CUSTOM = -1, TWEEN_LINEAR = 0 };

// One keyframe of a UI animation track: an index on the time line, an ease and a target value.
class ActionFrame : public Ref {
public:
    ActionFrame() = default;

    void setFrameIndex(int index) { _frameIndex = index; }
    int getFrameIndex() const { return _frameIndex; }
    // Takes any number unchecked; applyEase treats those it doesn't know as linear.
    void setTweenType(int type) { _tweenType = type; }
    int getTweenType() const { return _tweenType; }
    ActionFrameType getFrameType() const { return _frameType; }
    const std::vector<float>& getTweenParameters() const { return _tweenParameters; }

    // The action reaching this frame's value over duration, eased by this frame's tween type.
    virtual ActionInterval* getAction(float duration);
    // The start frame matters only to kinds that move relative to it; the base version drops it.
    virtual ActionInterval* getAction(float duration, ActionFrame* from);
    virtual void setTweenParameters(const std::vector<float>& parameters) { _tweenParameters = parameters; }
    virtual ActionInterval* applyEase(ActionInterval* action);

protected:
    // Subclasses fix their kind here. There is no setter, because a frame already filed under one
    // kind would otherwise sit in the wrong list.
    explicit ActionFrame(ActionFrameType type) : _frameType(type) {}

    ActionFrameType _frameType = ActionFrameType::Move;
    // Counted in frames, not seconds; ActionNode multiplies it by its unit time.
    int _frameIndex = 0;
    int _tweenType = TWEEN_LINEAR;
    std::vector<float> _tweenParameters;
};

class ActionMoveFrame : public ActionFrame {
public:
    ActionMoveFrame() : ActionFrame(ActionFrameType::Move) {}
    void setPosition(const Vec2& position) { _position = position; }
    const Vec2& getPosition() const { return _position; }
    // Overriding one overload hides the other in C++, so the using line below is needed to call
    // the two-argument form on this type.
    ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

private:
    Vec2 _position;
};

class ActionScaleFrame : public ActionFrame {
public:
    ActionScaleFrame() : ActionFrame(ActionFrameType::Scale) {}
    void setScaleX(float scale) { _scaleX = scale; }
    void setScaleY(float scale) { _scaleY = scale; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

private:
    float _scaleX = 1.0f;
    float _scaleY = 1.0f;
};

// The one kind that overrides both forms of getAction, which is why it needs no using line.
class ActionRotationFrame : public ActionFrame {
public:
    ActionRotationFrame() : ActionFrame(ActionFrameType::Rotation) {}
    void setRotation(float rotation) { _rotation = rotation; }
    float getRotation() const { return _rotation; }
    ActionInterval* getAction(float duration) override;
    // From a frame: a relative turn from its rotation.
    ActionInterval* getAction(float duration, ActionFrame* from) override;

private:
    float _rotation = 0.0f;
};

class ActionTintFrame : public ActionFrame {
public:
    ActionTintFrame() : ActionFrame(ActionFrameType::Tint) {}
    void setColor(const Color3B& color) { _color = color; }
    const Color3B& getColor() const { return _color; }
    ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

private:
    Color3B _color{255, 255, 255};
};

class ActionFadeFrame : public ActionFrame {
public:
    ActionFadeFrame() : ActionFrame(ActionFrameType::Fade) {}
    void setOpacity(int opacity) { _opacity = static_cast<float>(opacity); }
    int getOpacity() const { return static_cast<int>(_opacity); }
    ActionInterval* getAction(float duration) override;
    using ActionFrame::getAction;

private:
    // Held as a float but set and read as an int; the cut to a byte happens only when the action
    // is built.
    float _opacity = 255.0f;
};

} // namespace kite::studio
