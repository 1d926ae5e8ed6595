#pragma once

#include "base/Ref.h"

namespace kite::sound {
class SimpleAudioEngine;
}

namespace kite::script {

// The native that scripts hold as the cc.AudioEngine object: the audio facade has no reference
// count of its own, so this stands for it. Its rows always reach the facade in force, so a
// facade ended from native code is never used after its deletion.
class AudioEngineObject : public Ref {
public:
    sound::SimpleAudioEngine* engine() const;
    // The stand-in handed to scripts, made on first use.
    static AudioEngineObject* instance();
    // Ends the facade and drops the stand-in: the script object it had loses its native, and
    // the next instance() is a new one.
    static void end();
};

} // namespace kite::script
