#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace kite::sound {

class SXSoundEngine;

// Sound ids by file path; ids given back are reused last-in first-out.
class SXBufferManager {
public:
    explicit SXBufferManager(SXSoundEngine* engine);

    // The file's sound id, loading it when `create` is set; -1 when there is none.
    int bufferForFile(const std::string& path, bool create);
    void releaseBufferForFile(const std::string& path);
    size_t loadedCount() const { return _loadedBuffers.size(); }
    const std::vector<int>& freedBuffers() const { return _freedBuffers; }

private:
    std::unordered_map<std::string, int> _loadedBuffers;
    std::vector<int> _freedBuffers;
    SXSoundEngine* _soundEngine;
    int _nextBufferId = 0;
};

} // namespace kite::sound
