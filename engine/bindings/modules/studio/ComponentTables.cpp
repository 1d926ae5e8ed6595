// The scene components: attributes, audio, the controller with its input switches, render.
#include "bindings/modules/studio/StudioTables.h"

#include "core/Component.h"
#include "scene/ComAttribute.h"
#include "scene/ComAudio.h"
#include "scene/ComController.h"
#include "scene/ComRender.h"
#include "scene/InputDelegate.h"

namespace kite::bind {

using studio::ComAttribute;
using studio::ComAudio;
using studio::ComController;
using studio::ComRender;
using studio::InputDelegate;

// The four typed getters accept one argument less than their native signature, while the setters
// want all of theirs. No readiness check applies, so a component can be used as soon as create
// returns it.
KITE_CLASS(StudioModule, ComAttribute, declareComAttribute) {
    c.parent<Component>();
    // The 1 is the number of trailing parameters a script may leave out. Without Defaults the
    // shorter call would not fit the native signature, because a member pointer does not carry C++
    // default arguments.
    c.method("getFloat", "getFloat", KITE_FN(&Self::getFloat), Defaults<1>{});
    c.method("getString", "getString", KITE_FN(&Self::getString), Defaults<1>{});
    c.method("setFloat", KITE_FN(&Self::setFloat));
    c.method("setString", KITE_FN(&Self::setString));
    c.method("getBool", "getBool", KITE_FN(&Self::getBool), Defaults<1>{});
    c.method("setInt", KITE_FN(&Self::setInt));
    c.method("parse", KITE_FN(&Self::parse));
    c.method("getInt", "getInt", KITE_FN(&Self::getInt), Defaults<1>{});
    c.method("setBool", KITE_FN(&Self::setBool));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Overloaded natives are listed form by form, the others are bound directly. There is no
// constructor row, so scripts obtain the component through create.
KITE_CLASS(StudioModule, ComAudio, declareComAudio) {
    c.parent<Component>();
    c.method("stopAllEffects", KITE_FN(&Self::stopAllEffects));
    c.method("getEffectsVolume", KITE_FN(&Self::getEffectsVolume));
    c.method("stopEffect", KITE_FN(&Self::stopEffect));
    c.method("getBackgroundMusicVolume", KITE_FN(&Self::getBackgroundMusicVolume));
    c.method("willPlayBackgroundMusic", KITE_FN(&Self::willPlayBackgroundMusic));
    c.method("setBackgroundMusicVolume", KITE_FN(&Self::setBackgroundMusicVolume));
    c.method("end", KITE_FN(&Self::end));
    // The call without an argument is a native overload of its own, not a default for the flag, so
    // both forms have to be listed.
    c.method("stopBackgroundMusic", "stopBackgroundMusic",
             overloads(KITE_SELECT(void(ComAudio::*)(), &ComAudio::stopBackgroundMusic),
                       KITE_SELECT(void(ComAudio::*)(bool), &ComAudio::stopBackgroundMusic)));
    c.method("pauseBackgroundMusic", KITE_FN(&Self::pauseBackgroundMusic));
    c.method("isBackgroundMusicPlaying", KITE_FN(&Self::isBackgroundMusicPlaying));
    c.method("isLoop", KITE_FN(&Self::isLoop));
    c.method("resumeAllEffects", KITE_FN(&Self::resumeAllEffects));
    c.method("pauseAllEffects", KITE_FN(&Self::pauseAllEffects));
    c.method("preloadBackgroundMusic", KITE_FN(&Self::preloadBackgroundMusic));
    // Zero, one or two arguments each match exactly one form: playBackgroundMusic(),
    // playBackgroundMusic("a.mp3") and playBackgroundMusic("a.mp3", true). A new form with one of
    // these counts would make the order significant.
    c.method("playBackgroundMusic", "playBackgroundMusic",
             overloads(KITE_SELECT(void(ComAudio::*)(), &ComAudio::playBackgroundMusic),
                       KITE_SELECT(void(ComAudio::*)(const char*), &ComAudio::playBackgroundMusic),
                       KITE_SELECT(void(ComAudio::*)(const char*, bool), &ComAudio::playBackgroundMusic)));
    // Split by count like the music rows, but each form returns an unsigned value to the script.
    // The selected types must name that return type, or they would match no native overload.
    c.method("playEffect", "playEffect",
             overloads(KITE_SELECT(unsigned(ComAudio::*)(), &ComAudio::playEffect),
                       KITE_SELECT(unsigned(ComAudio::*)(const char*), &ComAudio::playEffect),
                       KITE_SELECT(unsigned(ComAudio::*)(const char*, bool), &ComAudio::playEffect)));
    c.method("preloadEffect", KITE_FN(&Self::preloadEffect));
    c.method("setLoop", KITE_FN(&Self::setLoop));
    c.method("unloadEffect", KITE_FN(&Self::unloadEffect));
    c.method("rewindBackgroundMusic", KITE_FN(&Self::rewindBackgroundMusic));
    c.method("pauseEffect", KITE_FN(&Self::pauseEffect));
    c.method("resumeBackgroundMusic", KITE_FN(&Self::resumeBackgroundMusic));
    c.method("setFile", KITE_FN(&Self::setFile));
    c.method("setEffectsVolume", KITE_FN(&Self::setEffectsVolume));
    c.method("getFile", KITE_FN(&Self::getFile));
    c.method("resumeEffect", KITE_FN(&Self::resumeEffect));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Reached through the prototype only; a controller's native answers by its second base.
KITE_CLASS(StudioModule, InputDelegate, declareInputDelegate) {
    // These switches are bound to InputDelegate itself and repeated in no other table. A script
    // applies them to a controller by borrowing the function, for example
    // InputDelegate.prototype.setTouchEnabled.call(controller, true).
    c.method("isAccelerometerEnabled", KITE_FN(&Self::isAccelerometerEnabled));
    c.method("setKeypadEnabled", KITE_FN(&Self::setKeypadEnabled));
    c.method("getTouchMode", KITE_FN(&Self::getTouchMode));
    c.method("setAccelerometerEnabled", KITE_FN(&Self::setAccelerometerEnabled));
    c.method("isKeypadEnabled", KITE_FN(&Self::isKeypadEnabled));
    c.method("isTouchEnabled", KITE_FN(&Self::isTouchEnabled));
    c.method("setTouchPriority", KITE_FN(&Self::setTouchPriority));
    c.method("getTouchPriority", KITE_FN(&Self::getTouchPriority));
    c.method("setTouchEnabled", KITE_FN(&Self::setTouchEnabled));
    c.method("setTouchMode", KITE_FN(&Self::setTouchMode));
}

// Component is the one parent named here, so the InputDelegate rows are not on the prototype chain
// this table sets up. Although scripts may build a controller with `new`, StudioModule::admits
// does not hold it back, and no initialiser row is needed.
KITE_CLASS(StudioModule, ComController, declareComController) {
    c.parent<Component>();
    c.constructor<>();
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Carries a node for its owner; setNode replaces it and getNode reads it back.
KITE_CLASS(StudioModule, ComRender, declareComRender) {
    c.parent<Component>();
    c.method("setNode", KITE_FN(&Self::setNode));
    c.method("getNode", KITE_FN(&Self::getNode));
    // Takes either nothing or a node together with a string. A call with the node alone fits
    // neither form, so use create() followed by setNode in that case.
    c.staticMethod("create", "create",
                   overloads(KITE_SELECT(ComRender * (*)(), &ComRender::create),
                             KITE_SELECT(ComRender * (*)(Node*, const char*), &ComRender::create)));
}

} // namespace kite::bind
