#include "audio/BufferManager.h"

#include "audio/SoundEngine.h"

namespace kite::sound {

SXBufferManager::SXBufferManager(SXSoundEngine* engine) : _soundEngine(engine) {
    _loadedBuffers.reserve(64);
}

int SXBufferManager::bufferForFile(const std::string& path, bool create) {
    if (!create) {
        auto found = _loadedBuffers.find(path);
        return found != _loadedBuffers.end() ? found->second : -1;
    }
    // One look-up: a file met first gets its entry at once, which goes again if the load fails.
    auto [entry, made] = _loadedBuffers.try_emplace(path, -1);
    if (!made) return entry->second;
    int id;
    if (!_freedBuffers.empty()) {
        id = _freedBuffers.back();
        _freedBuffers.pop_back();
    } else {
        id = _nextBufferId++;
    }
    if (_soundEngine->loadBuffer(id, path)) {
        entry->second = id;
        return id;
    }
    _loadedBuffers.erase(entry);
    _freedBuffers.push_back(id);
    return -1;
}

void SXBufferManager::releaseBufferForFile(const std::string& path) {
    int id = bufferForFile(path, false);
    if (id == -1) return;
    _soundEngine->unloadBuffer(id);
    _loadedBuffers.erase(path);
    _freedBuffers.push_back(id);
}

} // namespace kite::sound
