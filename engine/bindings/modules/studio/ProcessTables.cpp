// Playback: the frame-based process, the tween of one bone, the armature's animation.
#include "bindings/modules/studio/StudioTables.h"

namespace kite::bind {

using studio::ArmatureAnimation;
using studio::MovementBoneData;
using studio::ProcessBase;
using studio::Tween;

// These rows are also reached from Tween and ArmatureAnimation objects, where the native arrives
// as a ProcessBase. StudioModule::admits therefore looks at its dynamic type: pause on a plain
// ProcessBase runs at once, but the same row on a tween from `new` does nothing until that tween
// is initialised.
KITE_CLASS(StudioModule, ProcessBase, declareProcessBase) {
    c.constructor<>();
    c.method("play", KITE_FN(&Self::play));
    c.method("pause", KITE_FN(&Self::pause));
    c.method("getRawDuration", KITE_FN(&Self::getRawDuration));
    c.method("resume", KITE_FN(&Self::resume));
    c.method("setIsComplete", KITE_FN(&Self::setIsComplete));
    c.method("stop", KITE_FN(&Self::stop));
    c.method("update", KITE_FN(&Self::update));
    c.method("getCurrentFrameIndex", KITE_FN(&Self::getCurrentFrameIndex));
    c.method("isComplete", KITE_FN(&Self::isComplete));
    c.method("getCurrentPercent", KITE_FN(&Self::getCurrentPercent));
    c.method("setIsPause", KITE_FN(&Self::setIsPause));
    c.method("getProcessScale", KITE_FN(&Self::getProcessScale));
    c.method("isPause", KITE_FN(&Self::isPause));
    c.method("isPlaying", KITE_FN(&Self::isPlaying));
    c.method("setProcessScale", KITE_FN(&Self::setProcessScale));
    c.method("setIsPlaying", KITE_FN(&Self::setIsPlaying));
}

// Rows missing here, such as pause, resume and stop, come from ProcessBase through the prototype.
// A name present in both tables, such as play, is found here first.
KITE_CLASS(StudioModule, Tween, declareTween) {
    c.parent<ProcessBase>();
    c.constructor<>();
    // The animation field is the tween's own: readable and writable before an init.
    c.method("getAnimation", KITE_FN(&Self::getAnimation));
    c.initialiser();
    c.method("gotoAndPause", KITE_FN(&Self::gotoAndPause));
    // Movement bone data has no script class: the row refuses every argument.
    c.method("play", KITE_SELECT(void(Tween::*)(MovementBoneData*, int, int, int, int), &Tween::play));
    c.method("gotoAndPlay", KITE_FN(&Self::gotoAndPlay));
    c.method("init", KITE_FN(&Self::init));
    // Opens init to a tween that is still bare; the mark after setAnimation does the same for that
    // row.
    c.initialiser();
    c.method("setAnimation", KITE_FN(&Self::setAnimation));
    c.initialiser();
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Repeats several ProcessBase names, among them pause, resume, stop and update, so that an
// animation finds its own rows first.
KITE_CLASS(StudioModule, ArmatureAnimation, declareArmatureAnimation) {
    c.parent<ProcessBase>();
    c.constructor<>();
    c.method("getSpeedScale", KITE_FN(&Self::getSpeedScale));
    c.method("pause", KITE_FN(&Self::pause));
    c.method("setSpeedScale", KITE_FN(&Self::setSpeedScale));
    c.method("init", KITE_FN(&Self::init));
    c.initialiser();
    // Up to two trailing arguments may be left out and are filled from the list:
    // playWithIndexes([0, 2]) runs as ([0, 2], -1, true).
    c.method("playWithIndexes", "playWithIndexes", KITE_FN(&Self::playWithIndexes), Defaults<2, -1, true>{});
    // play("walk") runs as play("walk", -1, -1), and play("walk", 5) as play("walk", 5, -1).
    c.method("play", "play",
             KITE_SELECT(void(ArmatureAnimation::*)(const std::string&, int, int), &ArmatureAnimation::play),
             Defaults<2, -1, -1>{});
    c.method("gotoAndPause", KITE_FN(&Self::gotoAndPause));
    c.method("resume", KITE_FN(&Self::resume));
    c.method("stop", KITE_FN(&Self::stop));
    c.method("update", KITE_FN(&Self::update));
    c.method("getAnimationData", KITE_FN(&Self::getAnimationData));
    // The last default is the number -1 here, not the true used by the plural forms.
    c.method("playWithIndex", "playWithIndex", KITE_FN(&Self::playWithIndex), Defaults<2, -1, -1>{});
    c.method("getCurrentMovementID", KITE_FN(&Self::getCurrentMovementID));
    c.method("setAnimationData", KITE_FN(&Self::setAnimationData));
    c.method("gotoAndPlay", KITE_FN(&Self::gotoAndPlay));
    c.method("playWithNames", "playWithNames", KITE_FN(&Self::playWithNames), Defaults<2, -1, true>{});
    // The cast fixes the result as a signed 32-bit integer, whatever integer type the native
    // returns.
    c.method("getMovementCount", [](ArmatureAnimation& a) { return int32_t(a.getMovementCount()); });
    c.staticMethod("create", KITE_FN(&Self::create));
}

} // namespace kite::bind
