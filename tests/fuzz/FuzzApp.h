#pragma once

#include "app/Global.h"
#include "base/AutoreleasePool.h"
#include "base/FileUtils.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "base/UserDefault.h"
#include "core/Director.h"
#include "platform/DeviceProfile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace kite::fuzz {

// The log written nowhere: not to stdout (libFuzzer reports on stderr), not to a sink.
inline void quietLog() {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
    setLogSink([](void*, const char*) {}, nullptr);
}

// The app's data root and bundle of this process ("<temp>/kite-<name>-fuzz-<pid>/data/" and
// ".../bundle/"), the log silenced; made on first use.
inline const platform::Folders& appFolders(const char* name) {
    static const platform::Folders made = [name] {
        const std::filesystem::path root =
            std::filesystem::temp_directory_path() /
            ("kite-" + std::string(name) + "-fuzz-" + std::to_string(getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "bundle");
        platform::setFolders((root / "data").string() + "/", (root / "bundle").string() + "/");
        quietLog();
        return platform::folders();
    }();
    return made;
}

// The data root emptied and its folders made again, the device profile, app state and user
// defaults as at a new start: what an input leaves behind does not reach the next.
inline const platform::Folders& freshAppRoot(const char* name) {
    const platform::Folders& folders = appFolders(name);
    std::error_code ignored;
    std::filesystem::remove_all(folders.dataRoot, ignored);
    if (!platform::ensureFolders()) std::abort();
    platform::resetDeviceProfile();
    UserDefault::destroyInstance();
    FileUtils::destroyInstance();
    app::Global::resetForTest();
    return folders;
}

// Writes the bytes to the file, its folder made; false when that cannot be done.
inline bool writeAppFile(const std::string& path, const uint8_t* data, size_t size) {
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

// Whether the bytes are UTF-8 throughout. A property list's strings that are not are read but
// never written (as the platform's strings), so only such a file is expected to read back whole.
inline bool isUtf8(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size;) {
        const uint8_t lead = data[i];
        size_t extra = 0;
        if (lead >= 0x80) {
            if ((lead >> 5) == 6)
                extra = 1;
            else if ((lead >> 4) == 14)
                extra = 2;
            else if ((lead >> 3) == 30)
                extra = 3;
            else
                return false;
        }
        for (size_t k = 1; k <= extra; ++k)
            if (i + k >= size || (data[i + k] & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

// Turns of the main thread's queue, without a view; then the autoreleased objects go.
inline void turnMainLoop(int turns) {
    for (int i = 0; i < turns; ++i) Director::getInstance()->getScheduler()->update(0.0f);
    PoolManager::getInstance()->getCurrentPool()->clear();
}

} // namespace kite::fuzz
