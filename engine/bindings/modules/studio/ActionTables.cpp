// UI animations: one named animation of a layout, and the manager of every layout's list.
#include "bindings/modules/studio/StudioTables.h"

#include "actions/CallFunc.h"
#include "editor/ActionManagerEx.h"
#include "editor/ActionNode.h"
#include "editor/ActionObject.h"

namespace kite::bind {

using studio::ActionManagerEx;
using studio::ActionNode;
using studio::ActionObject;

// The editor's binary layout nodes have no script form: these rows take the natives they can
// and then always refuse.
using BinaryNode = NoScriptForm<int>;

// One animation, played, paused and stopped by script and filled through addActionNode. It names
// no parent class and has no static create, so a script makes one with a bare construction or
// receives one from the manager below.
KITE_CLASS(StudioModule, ActionObject, declareActionObject) {
    c.constructor<>();
    c.method("setCurrentTime", KITE_FN(&Self::setCurrentTime));
    c.method("pause", KITE_FN(&Self::pause));
    c.method("setName", KITE_FN(&Self::setName));
    c.method("setUnitTime", KITE_FN(&Self::setUnitTime));
    c.method("getTotalTime", KITE_FN(&Self::getTotalTime));
    c.method("getName", KITE_FN(&Self::getName));
    c.method("stop", KITE_FN(&Self::stop));
    // play() starts without a callback; play(callFunc) hands one over.
    c.method("play", "play",
             overloads(KITE_SELECT(void(ActionObject::*)(), &ActionObject::play),
                       KITE_SELECT(void(ActionObject::*)(CallFunc*), &ActionObject::play)));
    c.method("getCurrentTime", KITE_FN(&Self::getCurrentTime));
    c.method("removeActionNode", KITE_FN(&Self::removeActionNode));
    c.method("getLoop", KITE_FN(&Self::getLoop));
    // The empty body is never run, because the BinaryNode argument cannot be read from a script
    // value. The parameters still matter, as they set what the row expects: three arguments with
    // the node in the middle.
    c.method("initWithBinary", [](ActionObject&, Ref* /*loader*/, BinaryNode, Ref* /*root*/) {});
    c.method("addActionNode", KITE_FN(&Self::addActionNode));
    c.method("getUnitTime", KITE_FN(&Self::getUnitTime));
    c.method("isPlaying", KITE_FN(&Self::isPlaying));
    c.method("updateToFrameByTime", KITE_FN(&Self::updateToFrameByTime));
    c.method("setLoop", KITE_FN(&Self::setLoop));
    c.method("simulationActionUpdate", KITE_FN(&Self::simulationActionUpdate));
}

// No constructor row is given, so scripts reach the manager through getInstance. It finds an
// animation by two names and hands back the ActionObject, on which the rows of the table above can
// then be called.
KITE_CLASS(StudioModule, ActionManagerEx, declareActionManagerEx) {
    // Scripts see ActionManager, without the suffix of the native class, so a rename on either
    // side has to keep this line in step.
    c.name("ActionManager");
    // Two strings, or two strings and a CallFunc. Both forms return the ActionObject, so the
    // caller can pause or stop what it has just started.
    c.method("playActionByName", "playActionByName",
             overloads(KITE_SELECT(ActionObject * (ActionManagerEx::*)(const char*, const char*),
                                   &ActionManagerEx::playActionByName),
                       KITE_SELECT(ActionObject * (ActionManagerEx::*)(const char*, const char*, CallFunc*),
                                   &ActionManagerEx::playActionByName)));
    c.method("getActionByName", KITE_FN(&Self::getActionByName));
    // Refused like the row in ActionObject, but here the node comes last of four arguments.
    c.method("initWithBinary", [](ActionManagerEx&, const std::string& /*file*/, Ref* /*root*/,
                                  Ref* /*loader*/, BinaryNode) {});
    c.method("releaseActions", KITE_FN(&Self::releaseActions));
    c.staticMethod("destroyInstance", KITE_FN(&Self::destroyInstance));
    c.staticMethod("getInstance", KITE_FN(&Self::getInstance));
}

} // namespace kite::bind
