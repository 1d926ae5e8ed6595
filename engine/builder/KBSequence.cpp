#include "builder/KBSequence.h"

namespace kite::builder {

namespace {
void hold(KBSequenceProperty*& slot, KBSequenceProperty* value) {
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}
} // namespace

KBSequence::~KBSequence() {
    if (_callbackChannel) _callbackChannel->release();
    if (_soundChannel) _soundChannel->release();
}

void KBSequence::setCallbackChannel(KBSequenceProperty* channel) {
    hold(_callbackChannel, channel);
}

void KBSequence::setSoundChannel(KBSequenceProperty* channel) {
    hold(_soundChannel, channel);
}

} // namespace kite::builder
