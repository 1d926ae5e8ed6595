#include "DemoSheet.h"

#include "base/FileUtils.h"
#include "base/StringUtils.h"
#include "base/Value.h"
#include "platform/PngWriter.h"

#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite::cli {

namespace {

using namespace sheet;

constexpr int kImageWidth = 4 * kFrameSide;
constexpr int kImageHeight = 2 * kFrameSide;

// RGBA pixels, top row first, all transparent to begin with.
class Pixels {
public:
    Pixels() : _bytes(static_cast<size_t>(kImageWidth) * kImageHeight * 4, 0) {}

    void set(int x, int y, const Color3B& colour) {
        uint8_t* p = &_bytes[(static_cast<size_t>(y) * kImageWidth + x) * 4];
        p[0] = colour.r;
        p[1] = colour.g;
        p[2] = colour.b;
        p[3] = 255;
    }
    void fill(int x, int y, int width, int height, const Color3B& colour) {
        for (int row = y; row < y + height; ++row) {
            for (int column = x; column < x + width; ++column) set(column, row, colour);
        }
    }
    const uint8_t* data() const { return _bytes.data(); }

private:
    std::vector<uint8_t> _bytes;
};

// The tile's colour at (x, y) of its upright image, y counted from the top.
const Color3B& tileColour(int x, int y) {
    const bool left = x < kFrameSide / 2;
    const bool top = y < kFrameSide / 2;
    if (top) return left ? kTileTopLeft : kTileTopRight;
    return left ? kTileBottomLeft : kTileBottomRight;
}

std::string rectString(int x, int y, int width, int height) {
    return StringUtils::format("{{%d,%d},{%d,%d}}", x, y, width, height);
}

std::string pairString(int a, int b) {
    return StringUtils::format("{%d,%d}", a, b);
}

// A format 2 frame entry; offset and untrimmed size in pixels, offset y pointing up.
Value frameEntry(int x, int y, int width, int height, bool rotated, int offsetX = 0, int offsetY = 0,
                 int untrimmedWidth = kFrameSide, int untrimmedHeight = kFrameSide) {
    ValueMap entry;
    entry["frame"] = Value(rectString(x, y, width, height));
    entry["offset"] = Value(pairString(offsetX, offsetY));
    entry["rotated"] = Value(rotated);
    entry["sourceSize"] = Value(pairString(untrimmedWidth, untrimmedHeight));
    return Value(std::move(entry));
}

void drawImage(Pixels* pixels) {
    for (int i = 0; i < kWalkFrames; ++i) {
        pixels->fill(i * kFrameSide, 0, kFrameSide, kFrameSide, kWalkColours[i]);
    }
    for (int y = 0; y < kFrameSide; ++y) {
        for (int x = 0; x < kFrameSide; ++x) {
            pixels->set(x, kFrameSide + y, tileColour(x, y));
            // Stored turned: texture column tx holds image row (side - 1 - tx) from the top, and
            // texture row ty holds image column ty, as a rotated frame is read back.
            pixels->set(kFrameSide + x, kFrameSide + y, tileColour(y, kFrameSide - 1 - x));
        }
    }
    pixels->fill(2 * kFrameSide, kFrameSide, kGemSide, kGemSide, kGem);
}

ValueMap frameList() {
    ValueMap frames;
    for (int i = 0; i < kWalkFrames; ++i) {
        frames["walk-" + std::to_string(i)] = frameEntry(i * kFrameSide, 0, kFrameSide, kFrameSide, false);
    }
    frames["tile"] = frameEntry(0, kFrameSide, kFrameSide, kFrameSide, false);
    frames["tile-rotated"] = frameEntry(kFrameSide, kFrameSide, kFrameSide, kFrameSide, true);
    // The gem's centre lies kGemInset / 2 right of and above the untrimmed image's centre.
    frames["gem"] =
        frameEntry(2 * kFrameSide, kFrameSide, kGemSide, kGemSide, false, kGemInset / 2, kGemInset / 2);
    ValueMap metadata;
    metadata["format"] = Value(2);
    metadata["textureFileName"] = Value(kImageFile);
    metadata["size"] = Value(pairString(kImageWidth, kImageHeight));
    ValueMap list;
    list["frames"] = Value(std::move(frames));
    list["metadata"] = Value(std::move(metadata));
    return list;
}

ValueMap animationList() {
    ValueVector frames;
    for (int i = 0; i < kWalkFrames; ++i) {
        ValueMap frame;
        frame["spriteframe"] = Value("walk-" + std::to_string(i));
        frame["delayUnits"] = Value(1.0f);
        frames.push_back(Value(std::move(frame)));
    }
    ValueMap walk;
    walk["frames"] = Value(std::move(frames));
    walk["delayPerUnit"] = Value(kWalkFrameDelay);
    walk["loops"] = Value(1);
    ValueMap animations;
    animations[kWalkAnimation] = Value(std::move(walk));
    ValueMap properties;
    properties["format"] = Value(2);
    properties["spritesheets"] = Value(ValueVector{Value(kSheetFile)});
    ValueMap list;
    list["animations"] = Value(std::move(animations));
    list["properties"] = Value(std::move(properties));
    return list;
}

// Writes the list under a name of this process, then renames it into place, so that another
// run reading the folder at the same time sees a whole file.
bool writeList(const ValueMap& list, const std::string& dir, const std::string& name, std::string* error) {
    FileUtils* files = FileUtils::getInstance();
    const std::string partial = name + ".part-" + std::to_string(::getpid());
    if (!files->writeToFile(list, dir + partial) || !files->renameFile(dir, partial, name)) {
        files->removeFile(dir + partial);
        *error = "cannot write " + dir + name;
        return false;
    }
    return true;
}

} // namespace

std::string writeDemoSheet(const std::string& folder, std::string* error) {
    FileUtils* files = FileUtils::getInstance();
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (!files->createDirectories(dir)) {
        *error = "cannot create " + dir;
        return "";
    }
    Pixels pixels;
    drawImage(&pixels);
    if (!platform::writePng(dir + kImageFile, pixels.data(), kImageWidth, kImageHeight,
                            platform::RowOrder::TOP_FIRST, error)) {
        return "";
    }
    if (!writeList(frameList(), dir, kSheetFile, error)) return "";
    if (!writeList(animationList(), dir, kAnimationsFile, error)) return "";
    return dir + kAnimationsFile;
}

} // namespace kite::cli
