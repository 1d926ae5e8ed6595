/*
 * Holds a sequence's two channel tracks by reference count: the setters swap them through
 * assignRetained, and the destructor releases those still set.
 */
#include "builder/KBSequence.h"

#include "actions/RetainedSlot.h"

namespace kite::builder {

KBSequence::~KBSequence() {
    if (_callbackChannel) _callbackChannel->release();
    if (_soundChannel) _soundChannel->release();
}

void KBSequence::setCallbackChannel(KBSequenceProperty* channel) {
    assignRetained(_callbackChannel, channel);
}

void KBSequence::setSoundChannel(KBSequenceProperty* channel) {
    assignRetained(_soundChannel, channel);
}

} // namespace kite::builder
