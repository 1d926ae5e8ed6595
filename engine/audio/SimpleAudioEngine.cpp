/*
 * Forwards music and effect calls, with files named by C strings, to the shared
 * PlatformAudioEngine. Entries that open a file first resolve and check its name through
 * readablePath, and the volume setters clamp their value; the rest pass straight through. The
 * facade holds no state of its own, so end can delete it and getInstance can make a new one at the
 * next call.
 */
#include "audio/SimpleAudioEngine.h"

#include "audio/PlatformAudioEngine.h"
#include "base/FileUtils.h"
#include "base/WritableArea.h"

#include <cmath>
#include <optional>

namespace kite::sound {

namespace {
SimpleAudioEngine* g_instance = nullptr;
SimpleAudioEngine* g_installed = nullptr;

// Null is looked up as the empty name instead of being passed on as a null pointer.
std::string fullPath(const char* filePath) {
    return FileUtils::getInstance()->fullPathForFilename(filePath ? filePath : "");
}

// The file an entry opens, found as every reader finds it, or nothing: found nowhere (with the
// lookup's line) or in the keychain (with the refused-read line).
std::optional<std::string> readablePath(const char* filePath, const char* operation) {
    std::string path = FileUtils::getInstance()->findFile(filePath ? filePath : "");
    // The empty test comes first, so the check is only made for a file that was found.
    if (path.empty() || !platform::checkReadablePath(path, operation)) return std::nullopt;
    return path;
}

// Fetched anew for each call rather than stored, because end destroys the shared engine and the
// next call has to reach its successor.
PlatformAudioEngine* platform() {
    return PlatformAudioEngine::sharedEngine();
}
} // namespace

float clampVolume(float volume) {
    // NaN fails every ordered comparison, so without its own test it would fall through to 0 and
    // silence the sound.
    if (volume >= 1.0f || std::isnan(volume)) return 1.0f;
    return volume > 0.0f ? volume : 0.0f;
}

SimpleAudioEngine* SimpleAudioEngine::getInstance() {
    // While another engine is installed, the facade is not created.
    if (g_installed) return g_installed;
    if (!g_instance) g_instance = new SimpleAudioEngine();
    return g_instance;
}

// Swaps the pointer only: an existing facade is kept, and nothing that is sounding is stopped
// here.
void SimpleAudioEngine::setInstance(SimpleAudioEngine* engine) {
    g_installed = engine;
}

// Deletes only the facade made here. An installed engine is neither deleted nor uninstalled, so
// getInstance goes on returning it. Pointers to the old facade are invalid afterwards.
void SimpleAudioEngine::end() {
    delete g_instance;
    g_instance = nullptr;
    PlatformAudioEngine::end();
}

SimpleAudioEngine::~SimpleAudioEngine() = default;

// A file not found or refused leaves the music as it was.
void SimpleAudioEngine::preloadBackgroundMusic(const char* filePath) {
    if (auto path = readablePath(filePath, "preloadBackgroundMusic"))
        platform()->preloadBackgroundMusic(*path);
}
void SimpleAudioEngine::playBackgroundMusic(const char* filePath, bool loop) {
    if (auto path = readablePath(filePath, "playBackgroundMusic"))
        platform()->playBackgroundMusic(*path, loop);
}
void SimpleAudioEngine::stopBackgroundMusic(bool) {
    platform()->stopBackgroundMusic();
}
void SimpleAudioEngine::pauseBackgroundMusic() {
    platform()->pauseBackgroundMusic();
}
void SimpleAudioEngine::resumeBackgroundMusic() {
    platform()->resumeBackgroundMusic();
}
void SimpleAudioEngine::rewindBackgroundMusic() {
    platform()->rewindBackgroundMusic();
}
bool SimpleAudioEngine::willPlayBackgroundMusic() {
    return platform()->willPlayBackgroundMusic();
}
bool SimpleAudioEngine::isBackgroundMusicPlaying() {
    return platform()->isBackgroundMusicPlaying();
}
float SimpleAudioEngine::getBackgroundMusicVolume() {
    return platform()->backgroundMusicVolume();
}
void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    // A value of 1.5 is passed on as 1 and -0.2 as 0.
    platform()->setBackgroundMusicVolume(clampVolume(volume));
}
float SimpleAudioEngine::getEffectsVolume() {
    return platform()->effectsVolume();
}
void SimpleAudioEngine::setEffectsVolume(float volume) {
    platform()->setEffectsVolume(clampVolume(volume));
}
// Unlike the volume setters, this hands pitch, pan and gain on unchanged.
unsigned int SimpleAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan,
                                           float gain) {
    auto path = readablePath(filePath, "playEffect");
    if (!path) return kSoundMuted;
    return platform()->playEffect(*path, loop, pitch, pan, gain);
}
void SimpleAudioEngine::pauseEffect(unsigned int soundId) {
    platform()->pauseEffect(soundId);
}
void SimpleAudioEngine::pauseAllEffects() {
    platform()->pauseAllEffects();
}
void SimpleAudioEngine::resumeEffect(unsigned int soundId) {
    platform()->resumeEffect(soundId);
}
void SimpleAudioEngine::resumeAllEffects() {
    platform()->resumeAllEffects();
}
void SimpleAudioEngine::stopEffect(unsigned int soundId) {
    platform()->stopEffect(soundId);
}
void SimpleAudioEngine::stopAllEffects() {
    platform()->stopAllEffects();
}
void SimpleAudioEngine::preloadEffect(const char* filePath) {
    if (auto path = readablePath(filePath, "preloadEffect")) platform()->preloadEffect(*path);
}
void SimpleAudioEngine::unloadEffect(const char* filePath) {
    // Opens nothing, so the name is resolved without the check that the loading entries make.
    platform()->unloadEffect(fullPath(filePath));
}

} // namespace kite::sound
