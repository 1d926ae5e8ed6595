/*
 * Implements an audio engine that logs its calls, and the test fixture that installs it. Each
 * engine method appends a line through record, then updates or returns the little state it
 * simulates: whether music plays, two volumes and a running effect id. SetUp builds on the editor
 * fixture, adds the test folder to the search paths and installs the engine; TearDown takes these
 * back and destroys the GUI reader and the armature manager before the editor fixture is torn
 * down.
 */
#include "scene/SceneFixture.h"

#include "armature/ArmatureDataManager.h"
#include "base/FileUtils.h"
#include "editor/GUIReader.h"
#include "scene/ComAudio.h"

namespace kite::test {

namespace {
std::string flag(bool value) {
    return value ? "1" : "0";
}
// Building a std::string from a null pointer is undefined, so null is logged as a text of its own.
std::string textOrNull(const char* value) {
    return value ? value : "(null)";
}
} // namespace

void RecordingAudioEngine::preloadBackgroundMusic(const char* filePath) {
    record("preloadBackgroundMusic " + textOrNull(filePath));
}
void RecordingAudioEngine::playBackgroundMusic(const char* filePath, bool loop) {
    record("playBackgroundMusic " + textOrNull(filePath) + " " + flag(loop));
    musicPlaying = true;
}
void RecordingAudioEngine::stopBackgroundMusic(bool releaseData) {
    record("stopBackgroundMusic " + flag(releaseData));
    musicPlaying = false;
}
// musicPlaying is left as it was, so paused music still counts as playing; of the methods here,
// play and stop change the flag.
void RecordingAudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic");
}
void RecordingAudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic");
}
void RecordingAudioEngine::rewindBackgroundMusic() {
    record("rewindBackgroundMusic");
}
bool RecordingAudioEngine::willPlayBackgroundMusic() {
    // Queries are logged like commands, so a test that compares the whole of calls has to count
    // them in.
    record("willPlayBackgroundMusic");
    return true;
}
bool RecordingAudioEngine::isBackgroundMusicPlaying() {
    record("isBackgroundMusicPlaying");
    return musicPlaying;
}
float RecordingAudioEngine::getBackgroundMusicVolume() {
    record("getBackgroundMusicVolume");
    return musicVolume;
}
void RecordingAudioEngine::setBackgroundMusicVolume(float volume) {
    // std::to_string prints six decimals: a volume of 0.5 is logged as "setBackgroundMusicVolume
    // 0.500000".
    record("setBackgroundMusicVolume " + std::to_string(volume));
    musicVolume = volume;
}
float RecordingAudioEngine::getEffectsVolume() {
    record("getEffectsVolume");
    return effectsVolume;
}
void RecordingAudioEngine::setEffectsVolume(float volume) {
    record("setEffectsVolume " + std::to_string(volume));
    effectsVolume = volume;
}
unsigned int RecordingAudioEngine::playEffect(const char* filePath, bool loop, float pitch, float pan,
                                              float gain) {
    record("playEffect " + textOrNull(filePath) + " " + flag(loop) + " " + std::to_string(pitch) + " " +
           std::to_string(pan) + " " + std::to_string(gain));
    return _nextEffect++;
}
void RecordingAudioEngine::pauseEffect(unsigned int soundId) {
    record("pauseEffect " + std::to_string(soundId));
}
void RecordingAudioEngine::pauseAllEffects() {
    record("pauseAllEffects");
}
void RecordingAudioEngine::resumeEffect(unsigned int soundId) {
    record("resumeEffect " + std::to_string(soundId));
}
void RecordingAudioEngine::resumeAllEffects() {
    record("resumeAllEffects");
}
void RecordingAudioEngine::stopEffect(unsigned int soundId) {
    record("stopEffect " + std::to_string(soundId));
}
void RecordingAudioEngine::stopAllEffects() {
    record("stopAllEffects");
}
void RecordingAudioEngine::preloadEffect(const char* filePath) {
    record("preloadEffect " + textOrNull(filePath));
}
void RecordingAudioEngine::unloadEffect(const char* filePath) {
    record("unloadEffect " + textOrNull(filePath));
}

void SceneTest::SetUp() {
    EditorTest::SetUp();
    // A fatal assertion in the base SetUp returns from that function alone, so it has to be
    // checked here before folder is used.
    if (HasFatalFailure()) return;
    FileUtils* files = FileUtils::getInstance();
    _savedSearchPaths = files->getSearchPaths();
    files->addSearchPath(folder, true);
    sound::SimpleAudioEngine::setInstance(&audio);
}

void SceneTest::TearDown() {
    // audio is a member of this fixture and dies with it, so the global pointer must not outlive
    // the test.
    sound::SimpleAudioEngine::setInstance(nullptr);
    FileUtils* files = FileUtils::getInstance();
    files->setSearchPaths(_savedSearchPaths);
    files->purgeCachedEntries();
    studio::GUIReader::destroyInstance();
    studio::ArmatureDataManager::destroyInstance();
    EditorTest::TearDown();
}

} // namespace kite::test
