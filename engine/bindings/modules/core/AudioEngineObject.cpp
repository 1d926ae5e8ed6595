#include "bindings/modules/core/AudioEngineObject.h"

#include "audio/SimpleAudioEngine.h"

namespace kite::script {

namespace {
AudioEngineObject* g_audioEngineObject = nullptr;
} // namespace

sound::SimpleAudioEngine* AudioEngineObject::engine() const {
    return sound::SimpleAudioEngine::getInstance();
}

AudioEngineObject* AudioEngineObject::instance() {
    if (!g_audioEngineObject) g_audioEngineObject = new AudioEngineObject();
    return g_audioEngineObject;
}

void AudioEngineObject::end() {
    sound::SimpleAudioEngine::end();
    AudioEngineObject* object = g_audioEngineObject;
    // Cleared before the release, so the global never points to an object that is being destroyed.
    g_audioEngineObject = nullptr;
    // Its destructor ends the link to the script object.
    if (object) object->release();
}

} // namespace kite::script
