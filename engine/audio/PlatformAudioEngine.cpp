/*
 * Offers music and effect calls by file path on one shared object and hands them to the parts that
 * do the work. Music, mute and enabled state go to the audio manager; effects go to the manager's
 * sound engine once the buffer cache has turned the path into a sound id. The id playEffect
 * returns is the one the pause, resume and stop calls for a single effect take. The object is made
 * on first use and lives until end, after which pointers to it are invalid.
 */
#include "audio/PlatformAudioEngine.h"

#include "audio/AudioManager.h"
#include "audio/BufferManager.h"
#include "audio/SoundSource.h"

#include <mutex>

namespace kite::sound {

namespace {
// Covers creating and ending the shared engine; calls on the engine itself run outside it.
std::mutex g_engineLock;
PlatformAudioEngine* g_sharedEngine = nullptr;
} // namespace

PlatformAudioEngine* PlatformAudioEngine::sharedEngine() {
    std::lock_guard lock(g_engineLock);
    if (!g_sharedEngine) g_sharedEngine = new PlatformAudioEngine();
    return g_sharedEngine;
}

void PlatformAudioEngine::end() {
    std::lock_guard lock(g_engineLock);
    // The cache's ids belong to the engine the manager takes down.
    if (g_sharedEngine) g_sharedEngine->_bufferManager.reset();
    // Runs even when no shared engine was made, so a manager that was used directly is ended too.
    SXAudioManager::end();
    delete g_sharedEngine;
    g_sharedEngine = nullptr;
}

// The fields build on one another in the header's declaration order: the manager gives the sound
// engine, and the cache is made for that engine. Reordering them there would read one before it is
// set.
PlatformAudioEngine::PlatformAudioEngine()
    : _manager(SXAudioManager::sharedManager()), _soundEngine(_manager->soundEngine()),
      _bufferManager(std::make_unique<SXBufferManager>(_soundEngine)) {}

// Defaulted here because unique_ptr needs the complete SXBufferManager, which the header only
// declares.
PlatformAudioEngine::~PlatformAudioEngine() = default;

void PlatformAudioEngine::preloadBackgroundMusic(const std::string& path) {
    _manager->preloadBackgroundMusic(path);
}
void PlatformAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    _manager->playBackgroundMusic(path, loop);
}
void PlatformAudioEngine::stopBackgroundMusic() {
    _manager->stopBackgroundMusic();
}
void PlatformAudioEngine::pauseBackgroundMusic() {
    _manager->pauseBackgroundMusic();
}
void PlatformAudioEngine::resumeBackgroundMusic() {
    _manager->resumeBackgroundMusic();
}
void PlatformAudioEngine::rewindBackgroundMusic() {
    _manager->rewindBackgroundMusic();
}
bool PlatformAudioEngine::willPlayBackgroundMusic() const {
    return _manager->willPlayBackgroundMusic();
}
bool PlatformAudioEngine::isBackgroundMusicPlaying() const {
    return _manager->isBackgroundMusicPlaying();
}
float PlatformAudioEngine::backgroundMusicVolume() const {
    return _manager->backgroundMusic()->volume();
}
void PlatformAudioEngine::setBackgroundMusicVolume(float volume) {
    _manager->backgroundMusic()->setVolume(volume);
}
float PlatformAudioEngine::effectsVolume() const {
    return _soundEngine->masterGain();
}
void PlatformAudioEngine::setEffectsVolume(float volume) {
    _soundEngine->setMasterGain(volume);
}

ALuint PlatformAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                       float gain) {
    int soundId = _bufferManager->bufferForFile(path, true);
    // -1 means the file has no buffer; the caller then gets the same answer as for a play the
    // sound engine refuses.
    if (soundId == -1) return SOUND_MUTED;
    return _soundEngine->playSound(soundId, 0, pitch, pan, gain, loop);
}

void PlatformAudioEngine::pauseEffect(ALuint soundId) {
    _soundEngine->pauseSound(soundId);
}
void PlatformAudioEngine::pauseAllEffects() {
    _soundEngine->pauseAllSounds();
}
void PlatformAudioEngine::resumeEffect(ALuint soundId) {
    _soundEngine->resumeSound(soundId);
}
void PlatformAudioEngine::resumeAllEffects() {
    _soundEngine->resumeAllSounds();
}
void PlatformAudioEngine::stopEffect(ALuint soundId) {
    _soundEngine->stopSound(soundId);
}
void PlatformAudioEngine::stopAllEffects() {
    _soundEngine->stopAllSounds();
}
void PlatformAudioEngine::preloadEffect(const std::string& path) {
    // Asks the cache just as playEffect does but drops the id, so a failed load is not reported to
    // the caller.
    _bufferManager->bufferForFile(path, true);
}
void PlatformAudioEngine::unloadEffect(const std::string& path) {
    _bufferManager->releaseBufferForFile(path);
}

void PlatformAudioEngine::setMute(bool mute) {
    // This copy only serves the getter; the manager puts the mute into effect.
    _mute = mute;
    _manager->setMute(mute);
}

void PlatformAudioEngine::setEnabled(bool enabled) {
    _enabled = enabled;
    _manager->setEnabled(enabled);
}

SXSoundSource* PlatformAudioEngine::soundSourceForFile(const std::string& path) {
    int soundId = _bufferManager->bufferForFile(path, true);
    if (soundId == -1) return nullptr;
    return _soundEngine->soundSourceForSound(soundId, 0);
}

} // namespace kite::sound
