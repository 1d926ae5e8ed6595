/*
 * Runs a flip between two scenes as two half-length camera turns, one after the other, shaped by
 * the class's recipe and the orientation. Each scene gets its own sequence, and a delay in each
 * keeps the two in step.
 */
#include "actions/transitions/TransitionFlips.h"

#include "actions/ActionCamera.h"
#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/InstantActions.h"
#include "actions/ScaleActions.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"

namespace kite {

void TransitionFlip::onEnter() {
    TransitionScene::onEnter();
    if (!hasScenes()) return;
    const float half = _duration / 2;
    const bool positive = _orientation == _recipe.testValue;
    // The incoming turn ends face-on either way: 270 + 90 = 360, or 90 - 90 = 0. The outgoing one
    // goes from 0 to 90 or -90, edge-on.
    const float inAngleZ = positive ? 270.0f : 90.0f;
    const float deltaZ = positive ? 90.0f : -90.0f;
    auto orbit = [&](float angleZ, float angleX) {
        return OrbitCamera::create(half, 1, 0, angleZ, deltaZ, angleX, 0);
    };
    _inScene->setVisible(false);
    FiniteTimeAction* inTurn = orbit(inAngleZ, _recipe.inAngleX);
    FiniteTimeAction* outTurn = orbit(0, _recipe.outAngleX);
    Sequence* in = nullptr;
    if (_recipe.zoom) {
        inTurn = Spawn::create(inTurn, ScaleTo::create(half, 1.0f), Show::create(), nullptr);
        outTurn = Spawn::createOfTwo(outTurn, ScaleTo::create(half, 0.5f));
        in = Sequence::create(DelayTime::create(half), inTurn, finishAction(), nullptr);
        // Starts at half size so that ScaleTo has something to grow from.
        _inScene->setScale(0.5f);
    } else {
        in = Sequence::create(DelayTime::create(half), Show::create(), inTurn, finishAction(), nullptr);
    }
    runOnInScene(in);
    runOnOutScene(Sequence::create(outTurn, Hide::create(), DelayTime::create(half), nullptr));
}

} // namespace kite
