#include "scene/ComAudio.h"

#include "audio/SimpleAudioEngine.h"
#include "base/CreateAutoreleased.h"
#include "base/FileUtils.h"
#include "scene/ComEntry.h"

namespace kite::studio {

namespace {
sound::SimpleAudioEngine* g_installedEngine = nullptr;
} // namespace

sound::SimpleAudioEngine* ComAudio::audioEngine() {
    return g_installedEngine ? g_installedEngine : sound::SimpleAudioEngine::getInstance();
}

void ComAudio::setAudioEngine(sound::SimpleAudioEngine* engine) {
    g_installedEngine = engine;
}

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
    stopBackgroundMusic(true);
    stopAllEffects();
}

bool ComAudio::serialize(void* data) {
    ComEntry entry;
    if (!readComEntry(data, kFileDataChild, entry)) return false;
    setName(entry.name);
    if (entry.resourceType != 0) return false;
    const bool loop = entry.loop;
    // Nothing to load: a binary entry still counts as read, a JSON one does not.
    if (entry.path.empty()) return entry.fromBinary;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(entry.path);
    if (entry.className == "CCComBackgroundAudio") {
        preloadBackgroundMusic(path.c_str());
        setLoop(loop);
        playBackgroundMusic(path.c_str(), loop);
    } else if (entry.className == kComponentName) {
        preloadEffect(path.c_str());
    } else {
        return entry.fromBinary;
    }
    return true;
}

void ComAudio::end() {
    sound::SimpleAudioEngine::end();
}

void ComAudio::preloadBackgroundMusic(const char* path) {
    audioEngine()->preloadBackgroundMusic(path);
    setFile(path);
    setLoop(false);
}

void ComAudio::playBackgroundMusic(const char* path, bool loop) {
    audioEngine()->playBackgroundMusic(path, loop);
}
void ComAudio::playBackgroundMusic(const char* path) {
    playBackgroundMusic(path, false);
}
void ComAudio::playBackgroundMusic() {
    playBackgroundMusic(_filePath.c_str(), _loop);
}

void ComAudio::stopBackgroundMusic(bool releaseData) {
    audioEngine()->stopBackgroundMusic(releaseData);
}
void ComAudio::stopBackgroundMusic() {
    stopBackgroundMusic(false);
}
void ComAudio::pauseBackgroundMusic() {
    audioEngine()->pauseBackgroundMusic();
}
void ComAudio::resumeBackgroundMusic() {
    audioEngine()->resumeBackgroundMusic();
}
void ComAudio::rewindBackgroundMusic() {
    audioEngine()->rewindBackgroundMusic();
}
bool ComAudio::willPlayBackgroundMusic() {
    return audioEngine()->willPlayBackgroundMusic();
}
bool ComAudio::isBackgroundMusicPlaying() {
    return audioEngine()->isBackgroundMusicPlaying();
}
float ComAudio::getBackgroundMusicVolume() {
    return audioEngine()->getBackgroundMusicVolume();
}
void ComAudio::setBackgroundMusicVolume(float volume) {
    audioEngine()->setBackgroundMusicVolume(volume);
}
float ComAudio::getEffectsVolume() {
    return audioEngine()->getEffectsVolume();
}
void ComAudio::setEffectsVolume(float volume) {
    audioEngine()->setEffectsVolume(volume);
}

unsigned int ComAudio::playEffect(const char* path, bool loop) {
    return audioEngine()->playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}
unsigned int ComAudio::playEffect(const char* path) {
    return playEffect(path, false);
}
unsigned int ComAudio::playEffect() {
    return playEffect(_filePath.c_str(), _loop);
}

void ComAudio::pauseEffect(unsigned int soundId) {
    audioEngine()->pauseEffect(soundId);
}
void ComAudio::pauseAllEffects() {
    audioEngine()->pauseAllEffects();
}
void ComAudio::resumeEffect(unsigned int soundId) {
    audioEngine()->resumeEffect(soundId);
}
void ComAudio::resumeAllEffects() {
    audioEngine()->resumeAllEffects();
}
void ComAudio::stopEffect(unsigned int soundId) {
    audioEngine()->stopEffect(soundId);
}
void ComAudio::stopAllEffects() {
    audioEngine()->stopAllEffects();
}

void ComAudio::preloadEffect(const char* path) {
    audioEngine()->preloadEffect(path);
    setFile(path);
    setLoop(false);
}
void ComAudio::unloadEffect(const char* path) {
    audioEngine()->unloadEffect(path);
}

void ComAudio::setFile(const char* path) {
    _filePath = path ? path : "";
}

} // namespace kite::studio
