#pragma once

#include "base/Ref.h"
#include "builder/KBSequenceProperty.h"

#include <string>

namespace kite::builder {

// One named timeline of a document: its length, its id, the id of the sequence that follows
// it (-1 for none) and its callback and sound channels.
class KBSequence : public Ref {
public:
    KBSequence() = default;
    // Releases both channels.
    ~KBSequence() override;

    float getDuration() const { return _duration; }
    void setDuration(float duration) { _duration = duration; }

    const char* getName() const { return _name.c_str(); }
    // Null gives "".
    void setName(const char* name) { _name = name ? name : ""; }

    int getSequenceId() const { return _sequenceId; }
    void setSequenceId(int sequenceId) { _sequenceId = sequenceId; }

    int getChainedSequenceId() const { return _chainedSequenceId; }
    void setChainedSequenceId(int chainedSequenceId) { _chainedSequenceId = chainedSequenceId; }

    // The channel setters hold the new track and release the one held before.
    KBSequenceProperty* getCallbackChannel() const { return _callbackChannel; }
    void setCallbackChannel(KBSequenceProperty* channel);
    KBSequenceProperty* getSoundChannel() const { return _soundChannel; }
    void setSoundChannel(KBSequenceProperty* channel);

private:
    float _duration = 0.0f;
    std::string _name;
    int _sequenceId = 0;
    int _chainedSequenceId = 0;
    KBSequenceProperty* _callbackChannel = nullptr;
    KBSequenceProperty* _soundChannel = nullptr;
};

} // namespace kite::builder
