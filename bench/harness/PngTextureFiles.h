// What the texture cache benchmarks share: a headless GL context with the texture program
// compiled (once per process: not the cache's cost) and a temporary folder of distinct RGBA PNG
// files, removed with the object.
#pragma once

#include "base/Configuration.h"
#include "platform/PlatformView.h"
#include "platform/PngWriter.h"
#include "renderer/DriverGLInfo.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramCache.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite::bench {

class PngTextureFiles {
public:
    kite::PlatformView* view = nullptr;
    std::filesystem::path folder;
    std::vector<std::string> paths;

    // `count` files of side x side pixels named <prefix><n>.png in a folder named after `folderName`.
    PngTextureFiles(const std::string& folderName, const std::string& prefix, int count, int side)
        : _count(count) {
        view = kite::PlatformView::create(kite::Rect(0, 0, 64, 64));
        if (!view) return;
        view->retain();
        kite::Configuration* configuration = kite::Configuration::getInstance();
        configuration->setGLInfoProvider(kite::DriverGLInfo::getInstance());
        configuration->gatherGPUInfo();
        kite::GLProgramCache::getInstance()->getGLProgram(kite::GLProgram::SHADER_NAME_POSITION_TEXTURE);
        folder = std::filesystem::temp_directory_path() / (folderName + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        std::vector<uint8_t> rgba(size_t(side) * size_t(side) * 4);
        for (int f = 0; f < count; ++f) {
            for (size_t i = 0; i < rgba.size(); ++i)
                rgba[i] = static_cast<uint8_t>((i * 7 + size_t(f) * 13) ^ (i >> 9));
            const std::string path = (folder / (prefix + std::to_string(f) + ".png")).string();
            if (kite::platform::writePng(path, rgba.data(), side, side)) paths.push_back(path);
        }
    }
    ~PngTextureFiles() {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    PngTextureFiles(const PngTextureFiles&) = delete;
    PngTextureFiles& operator=(const PngTextureFiles&) = delete;

    bool ready() const { return view && int(paths.size()) == _count; }

private:
    int _count;
};

} // namespace kite::bench
