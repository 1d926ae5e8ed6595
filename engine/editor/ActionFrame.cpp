/*
 * Turns keyframes into engine actions. Each getAction builds the action that brings a node to the
 * frame's stored value over a duration, then passes it through applyEase, which wraps it in the
 * curve picked by the frame's tween type. The form that also takes a start frame falls back to the
 * plain form, except for rotation, which can turn relative to the start frame. ActionNode calls
 * these both to build a playing timeline and to show a single moment of it.
 */
#include "editor/ActionFrame.h"

#include "actions/ActionEase.h"
#include "actions/Eases.h"
#include "actions/FadeActions.h"
#include "actions/MoveActions.h"
#include "actions/RotateActions.h"
#include "actions/ScaleActions.h"
#include "actions/TintActions.h"
#include "base/Log.h"

namespace kite::studio {

// Stands in for frames that have no target value of their own. The null result is passed over by
// ActionNode: rebuildAction adds no step for it and applyFrame returns early.
ActionInterval* ActionFrame::getAction(float /*duration*/) {
    log("Need a definition of <getAction> for ActionFrame");
    return nullptr;
}

// Ignores the start frame, as an action towards an absolute value doesn't need it. The call is
// virtual, so a move frame ends up in its own one-argument getAction.
ActionInterval* ActionFrame::getAction(float duration, ActionFrame* /*from*/) {
    return getAction(duration);
}

// Wraps the action in the curve of the tween type, or hands back the same action when no curve
// applies. Null goes straight through, so a failed create never reaches an ease.
ActionInterval* ActionFrame::applyEase(ActionInterval* action) {
    if (action == nullptr) return nullptr;
    using Create = ActionInterval* (*)(ActionInterval*);
    // The position in this table is the tween type minus one, so the order belongs to the document
    // format. Type 1 takes entry 0 (EaseSineIn), type 5 takes entry 4 (EaseQuadraticActionOut) and
    // type 22 takes entry 21 (EaseElasticIn). Moving or inserting an entry would change the curves
    // of existing documents.
    static const Create kEases[] = {
        [](ActionInterval* a) -> ActionInterval* { return EaseSineIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseSineOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseSineInOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseQuadraticActionIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseQuadraticActionOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseQuadraticActionInOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseCubicActionIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseCubicActionOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseCubicActionInOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseQuarticActionIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseQuarticActionOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseQuarticActionInOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseQuinticActionIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseQuinticActionOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseQuinticActionInOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseExponentialIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseExponentialOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseExponentialInOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseCircleActionIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseCircleActionOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseCircleActionInOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseElasticIn::create(a, 0.3f); },
        [](ActionInterval* a) -> ActionInterval* { return EaseElasticOut::create(a, 0.3f); },
        [](ActionInterval* a) -> ActionInterval* { return EaseElasticInOut::create(a, 0.3f); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBackIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBackInOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBounceIn::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBounceOut::create(a); },
        [](ActionInterval* a) -> ActionInterval* { return EaseBounceInOut::create(a); },
    };
    if (_tweenType == TWEEN_CUSTOM) {
        // A custom curve needs its four control values; with fewer it stays linear.
        if (_tweenParameters.size() < 4) return action;
        EaseBezierAction* bezier = EaseBezierAction::create(action);
        // Values after the fourth are ignored.
        bezier->setBezierParamer(_tweenParameters[0], _tweenParameters[1], _tweenParameters[2],
                                 _tweenParameters[3]);
        return bezier;
    }
    // Types outside 1 to 30, such as 0 or 31, skip the table and leave the action linear. A new
    // ease needs both an entry at the end and a higher limit here.
    if (_tweenType >= 1 && _tweenType <= 30) return kEases[_tweenType - 1](action);
    return action;
}

ActionInterval* ActionMoveFrame::getAction(float duration) {
    return applyEase(MoveTo::create(duration, _position));
}

ActionInterval* ActionScaleFrame::getAction(float duration) {
    return applyEase(ScaleTo::create(duration, _scaleX, _scaleY));
}

ActionInterval* ActionRotationFrame::getAction(float duration) {
    return applyEase(RotateTo::create(duration, _rotation));
}

// Turns by the plain difference of the two stored angles, so whole turns are kept: from 30 to 390
// gives a turn of 360. The node must already stand at the start frame's rotation for the end to be
// right. A null start or a frame of another kind falls back to the absolute turn.
ActionInterval* ActionRotationFrame::getAction(float duration, ActionFrame* from) {
    auto* start = dynamic_cast<ActionRotationFrame*>(from);
    if (start == nullptr) return getAction(duration);
    return applyEase(RotateBy::create(duration, _rotation - start->getRotation()));
}

ActionInterval* ActionTintFrame::getAction(float duration) {
    return applyEase(TintTo::create(duration, _color.r, _color.g, _color.b));
}

// Only the low eight bits of the opacity are kept: 255 stays 255, while 256 becomes 0 and 300
// becomes 44.
ActionInterval* ActionFadeFrame::getAction(float duration) {
    return applyEase(FadeTo::create(duration, static_cast<uint8_t>(static_cast<int>(_opacity) & 0xff)));
}

} // namespace kite::studio
