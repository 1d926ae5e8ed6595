#include "audio/BufferManager.h"

#include "audio/SoundEngine.h"

namespace kite::sound {

SXBufferManager::SXBufferManager(SXSoundEngine* engine) : _soundEngine(engine) {
    // Room for a thousand effects: preloading a game's sounds does not rehash the table.
    _loadedBuffers.reserve(1024);
}

int SXBufferManager::bufferForFile(const std::string& path, bool create) {
    auto found = _loadedBuffers.find(path);
    if (found != _loadedBuffers.end()) return found->second;
    if (!create) return -1;
    int id;
    if (!_freedBuffers.empty()) {
        id = _freedBuffers.back();
        _freedBuffers.pop_back();
    } else {
        id = _nextBufferId++;
    }
    // The entry is made after the load: made before it, between two effects' sample storage in
    // OpenAL, it measured slower.
    if (_soundEngine->loadBuffer(id, path)) {
        _loadedBuffers.emplace(path, id);
        return id;
    }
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
