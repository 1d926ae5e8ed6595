// The timeline player of a read document: sequences, base values, the document's records.
#include "bindings/modules/builder/BuilderModule.h"

#include "actions/CallFunc.h"
#include "builder/KBAnimationManager.h"
#include "builder/KBSequence.h"
#include "builder/KBSequenceProperty.h"

namespace kite::bind {

using builder::KBAnimationManager;

// A row pairs a script name with the member it runs, and no lambda sits between the two, so
// arguments and results are converted straight from the member's own signature. No parent is
// declared, so the table has to list itself what scripts may call. Pointer parameters of
// polymorphic types are read through BuilderArg with Read::Abort: an object whose native is of
// another class stops the call and never reaches the player.
KITE_CLASS(BuilderModule, KBAnimationManager, declareKBAnimationManager) {
    // Scripts find the class in "cc" under this name and not under the native one, so changing the
    // string breaks the scripts that use it.
    c.name("BuilderAnimationManager");
    // The empty list means that no arguments are taken: a player made by a script gets its state
    // afterwards, through rows such as setRootNode and setSequences.
    c.constructor<>();
    c.method("moveAnimationsFromNode", KITE_FN(&Self::moveAnimationsFromNode));
    c.method("setAutoPlaySequenceId", KITE_FN(&Self::setAutoPlaySequenceId));
    c.method("getDocumentCallbackNames", KITE_FN(&Self::getDocumentCallbackNames));
    c.method("actionForSoundChannel", KITE_FN(&Self::actionForSoundChannel));
    c.method("setBaseValue", KITE_FN(&Self::setBaseValue));
    c.method("getDocumentOutletNodes", KITE_FN(&Self::getDocumentOutletNodes));
    c.method("getLastCompletedSequenceName", KITE_FN(&Self::getLastCompletedSequenceName));
    c.method("setRootNode", KITE_FN(&Self::setRootNode));
    // The run with a tween duration has a script name of its own beside
    // runAnimationsForSequenceNamed, so neither row needs overloads or a default argument.
    c.method("runAnimationsForSequenceNamedTweenDuration",
             KITE_FN(&Self::runAnimationsForSequenceNamedTweenDuration));
    // Outlet names and outlet nodes go in through separate rows and come out through separate
    // getters; nothing in this table pairs a name with its node.
    c.method("addDocumentOutletName", KITE_FN(&Self::addDocumentOutletName));
    c.method("getRootContainerSize", KITE_FN(&Self::getRootContainerSize));
    c.method("setDocumentControllerName", KITE_FN(&Self::setDocumentControllerName));
    c.method("setObject", KITE_FN(&Self::setObject));
    c.method("getContainerSize", KITE_FN(&Self::getContainerSize));
    c.method("actionForCallbackChannel", KITE_FN(&Self::actionForCallbackChannel));
    c.method("getDocumentOutletNames", KITE_FN(&Self::getDocumentOutletNames));
    c.method("addDocumentCallbackControlEvents", KITE_FN(&Self::addDocumentCallbackControlEvents));
    c.method("init", KITE_FN(&Self::init));
    c.method("getKeyframeCallbacks", KITE_FN(&Self::getKeyframeCallbacks));
    c.method("getDocumentCallbackControlEvents", KITE_FN(&Self::getDocumentCallbackControlEvents));
    c.method("setRootContainerSize", KITE_FN(&Self::setRootContainerSize));
    c.method("runAnimationsForSequenceIdTweenDuration",
             KITE_FN(&Self::runAnimationsForSequenceIdTweenDuration));
    c.method("getRunningSequenceName", KITE_FN(&Self::getRunningSequenceName));
    c.method("getAutoPlaySequenceId", KITE_FN(&Self::getAutoPlaySequenceId));
    c.method("addDocumentCallbackName", KITE_FN(&Self::addDocumentCallbackName));
    c.method("getRootNode", KITE_FN(&Self::getRootNode));
    c.method("addDocumentOutletNode", KITE_FN(&Self::addDocumentOutletNode));
    c.method("setDelegate", KITE_FN(&Self::setDelegate));
    c.method("getSequenceDuration", KITE_FN(&Self::getSequenceDuration));
    c.method("addDocumentCallbackNode", KITE_FN(&Self::addDocumentCallbackNode));
    c.method("runAnimationsForSequenceNamed", KITE_FN(&Self::runAnimationsForSequenceNamed));
    c.method("getSequenceId", KITE_FN(&Self::getSequenceId));
    c.method("setCallFunc", KITE_FN(&Self::setCallFunc));
    c.method("getDocumentCallbackNodes", KITE_FN(&Self::getDocumentCallbackNodes));
    c.method("setSequences", KITE_FN(&Self::setSequences));
    c.method("debug", KITE_FN(&Self::debug));
    c.method("getDocumentControllerName", KITE_FN(&Self::getDocumentControllerName));
}

} // namespace kite::bind
