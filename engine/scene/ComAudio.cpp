/*
 * Puts a scene component in front of the shared SimpleAudioEngine, to which the playback calls
 * pass straight through, so volume, pausing and stopping are not limited to this component's
 * sounds. The component itself holds one file path and one loop flag, which the preload calls set
 * and the play calls without arguments read. serialize fills them from a scene entry, and onExit
 * stops the engine's music and effects.
 */
#include "scene/ComAudio.h"

#include "audio/SimpleAudioEngine.h"
#include "base/CreateAutoreleased.h"
#include "base/FileUtils.h"
#include "scene/ComEntry.h"

namespace kite::studio {

ComAudio* ComAudio::create() {
    return createAutoreleased<ComAudio>([](ComAudio* com) { return com->init(); });
}

Ref* ComAudio::createInstance() {
    return create();
}

ComAudio::ComAudio() {
    _name = kComponentName;
}

ComAudio::~ComAudio() = default;

void ComAudio::onEnter() {}

void ComAudio::onExit() {
    // The engine is shared, so this also stops music and effects that were started through another
    // component.
    stopBackgroundMusic(true);
    stopAllEffects();
}

bool ComAudio::serialize(void* data) {
    ComEntry entry;
    if (!readComEntry(data, kFileDataChild, entry)) return false;
    // The name is kept even when the entry is then refused.
    setName(std::string(entry.name));
    if (entry.resourceType != 0) return false;
    const bool loop = entry.loop;
    // Nothing to load: a binary entry still counts as read, a JSON one does not.
    if (entry.path.empty()) return entry.fromBinary;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(std::string(entry.path));
    if (entry.className == kBackgroundClassName) {
        preloadBackgroundMusic(path.c_str());
        // preloadBackgroundMusic resets the flag to false, so the entry's value has to be stored
        // after it; otherwise a later playBackgroundMusic() would not loop.
        setLoop(loop);
        playBackgroundMusic(path.c_str(), loop);
    } else if (entry.className == kComponentName) {
        // Loads the effect without playing it and leaves the loop flag at false, since the entry's
        // loop value is applied to background music alone.
        preloadEffect(path.c_str());
    } else {
        // A class name that is neither of the two loads nothing and follows the same rule as an
        // empty path.
        return entry.fromBinary;
    }
    return true;
}

void ComAudio::end() {
    sound::SimpleAudioEngine::end();
}

void ComAudio::preloadBackgroundMusic(const char* path) {
    sound::SimpleAudioEngine::getInstance()->preloadBackgroundMusic(path);
    setFile(path);
    setLoop(false);
}

// Leaves the stored path and loop flag alone, so a later call without arguments still plays the
// stored file.
void ComAudio::playBackgroundMusic(const char* path, bool loop) {
    sound::SimpleAudioEngine::getInstance()->playBackgroundMusic(path, loop);
}
void ComAudio::playBackgroundMusic(const char* path) {
    playBackgroundMusic(path, false);
}
void ComAudio::playBackgroundMusic() {
    // Music and effects share the one stored path: after preloading "a.mp3" as music and "b.wav"
    // as an effect, this passes "b.wav".
    playBackgroundMusic(_filePath.c_str(), _loop);
}

void ComAudio::stopBackgroundMusic(bool releaseData) {
    sound::SimpleAudioEngine::getInstance()->stopBackgroundMusic(releaseData);
}
void ComAudio::stopBackgroundMusic() {
    stopBackgroundMusic(false);
}
void ComAudio::pauseBackgroundMusic() {
    sound::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
}
void ComAudio::resumeBackgroundMusic() {
    sound::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
}
void ComAudio::rewindBackgroundMusic() {
    sound::SimpleAudioEngine::getInstance()->rewindBackgroundMusic();
}
bool ComAudio::willPlayBackgroundMusic() {
    return sound::SimpleAudioEngine::getInstance()->willPlayBackgroundMusic();
}
bool ComAudio::isBackgroundMusicPlaying() {
    return sound::SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying();
}
float ComAudio::getBackgroundMusicVolume() {
    return sound::SimpleAudioEngine::getInstance()->getBackgroundMusicVolume();
}
void ComAudio::setBackgroundMusicVolume(float volume) {
    sound::SimpleAudioEngine::getInstance()->setBackgroundMusicVolume(volume);
}
float ComAudio::getEffectsVolume() {
    return sound::SimpleAudioEngine::getInstance()->getEffectsVolume();
}
void ComAudio::setEffectsVolume(float volume) {
    sound::SimpleAudioEngine::getInstance()->setEffectsVolume(volume);
}

unsigned int ComAudio::playEffect(const char* path, bool loop) {
    // The component keeps no record of the returned id, so a caller that wants to pause or stop
    // just this sound must hold on to it.
    return sound::SimpleAudioEngine::getInstance()->playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}
unsigned int ComAudio::playEffect(const char* path) {
    return playEffect(path, false);
}
unsigned int ComAudio::playEffect() {
    return playEffect(_filePath.c_str(), _loop);
}

void ComAudio::pauseEffect(unsigned int soundId) {
    sound::SimpleAudioEngine::getInstance()->pauseEffect(soundId);
}
void ComAudio::pauseAllEffects() {
    sound::SimpleAudioEngine::getInstance()->pauseAllEffects();
}
void ComAudio::resumeEffect(unsigned int soundId) {
    sound::SimpleAudioEngine::getInstance()->resumeEffect(soundId);
}
void ComAudio::resumeAllEffects() {
    sound::SimpleAudioEngine::getInstance()->resumeAllEffects();
}
void ComAudio::stopEffect(unsigned int soundId) {
    sound::SimpleAudioEngine::getInstance()->stopEffect(soundId);
}
void ComAudio::stopAllEffects() {
    sound::SimpleAudioEngine::getInstance()->stopAllEffects();
}

void ComAudio::preloadEffect(const char* path) {
    sound::SimpleAudioEngine::getInstance()->preloadEffect(path);
    setFile(path);
    setLoop(false);
}
void ComAudio::unloadEffect(const char* path) {
    // The stored path is not cleared, so playEffect() still passes it afterwards.
    sound::SimpleAudioEngine::getInstance()->unloadEffect(path);
}

void ComAudio::setFile(const char* path) {
    // A std::string cannot be built from null, so null clears the path. The text is copied, and
    // the caller's buffer need not outlive the call.
    _filePath = path ? path : "";
}

} // namespace kite::studio
