/*
 * Saves the texture's content to disk in two stages. A request checks the name, appends the full
 * path to a pending list and queues one reusable command; nothing is read or written yet. When the
 * renderer runs the command, the whole list is taken and each entry is read back as an image,
 * written and released. A failure in that second stage is only logged, because the caller already
 * has its true.
 */
#include "2d/nodes/RenderTexture.h"

#include "base/FileUtils.h"
#include "base/Log.h"
#include "core/Director.h"
#include "renderer/Renderer.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace kite {

// Splits the name at both kinds of slash and tests each component whole: "a/../b" fails on its
// second component, while "a..b" passes. An empty name fails as well.
bool RenderTexture::isSafeRelativeName(const std::string& fileName) {
    if (fileName.empty() || fileName.front() == '/' || fileName.front() == '\\') return false;
    if (FileUtils::getInstance()->isAbsolutePath(fileName)) return false;
    size_t start = 0;
    while (start <= fileName.size()) {
        size_t end = fileName.find_first_of("/\\", start);
        if (end == std::string::npos) end = fileName.size();
        if (fileName.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

bool RenderTexture::saveToFile(const std::string& fileName, bool isRGBA) {
    std::string lower = fileName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The search runs on a lower-cased copy, so "Shot.PNG" matches too; a name without ".png" is
    // saved with isRGBA false, whatever the caller passed.
    if (lower.find(".png") != std::string::npos) {
        return saveToFile(fileName, Image::Format::PNG, isRGBA);
    }
    return saveToFile(fileName, Image::Format::JPG, false);
}

bool RenderTexture::saveToFile(const std::string& fileName, Image::Format /*format*/, bool isRGBA) {
    if (!isSafeRelativeName(fileName)) {
        log("RenderTexture: refusing to save to \"%s\": not a name inside the writable path",
            fileName.c_str());
        return false;
    }
    const std::string fullPath = FileUtils::getInstance()->getWritablePath() + fileName;
    // Every save of a frame is written when the command runs; a command queued twice finds the
    // second time nothing left to write.
    _pendingSaves.push_back({fullPath, isRGBA});
    holdUntilDrawn();
    _saveToFileCommand.init(_globalZOrder);
    _saveToFileCommand.func = [this] { writePendingSaves(); };
    Director::getInstance()->getRenderer()->addCommand(&_saveToFileCommand);
    return true;
}

void RenderTexture::writePendingSaves() {
    dropDrawHold();
    std::vector<PendingSave> saves;
    saves.swap(_pendingSaves);
    for (const PendingSave& save : saves) onSaveToFile(save.fullPath, save.isRGBA);
}

void RenderTexture::onSaveToFile(const std::string& fullPath, bool isRGBA) {
    Image* image = newImage(true);
    if (!image) {
        log("RenderTexture: could not read the texture to save \"%s\"", fullPath.c_str());
        return;
    }
    if (!image->saveToFile(fullPath, !isRGBA)) {
        log("RenderTexture: failed to write \"%s\"", fullPath.c_str());
    }
    // newImage hands over ownership, so the image is released whether or not the write succeeded.
    image->release();
}

} // namespace kite
