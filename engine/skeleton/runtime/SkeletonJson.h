#pragma once

#include "skeleton/runtime/SkeletonData.h"

#include <memory>
#include <string>

namespace spine {

class spAtlas;

// Reads skeleton data from JSON (the subset described in FORMAT.md beside this file). Region
// attachments take their regions from the atlas, which must outlive the data. Anything malformed
// gives null and a reason in error, never partial data.
class spSkeletonJson {
public:
    explicit spSkeletonJson(const spAtlas* atlas) : _atlas(atlas) {}

    std::unique_ptr<spSkeletonData> readSkeletonDataFile(const std::string& path);
    std::unique_ptr<spSkeletonData> readSkeletonData(const char* json, size_t length);

    // Multiplies lengths and positions: bones, attachments and translations.
    float scale = 1;
    std::string error;

private:
    const spAtlas* _atlas;
};

} // namespace spine
