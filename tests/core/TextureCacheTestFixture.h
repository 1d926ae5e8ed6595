#pragma once

#include "base/FileUtils.h"
#include "base/Scheduler.h"
#include "platform/PngWriter.h"
#include "renderer/TextureCache.h"

#include "support/DrawingTestFixture.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace kite::test {

// A texture cache of its own over a folder of tiny PNG files on the search path, with the
// Director stepped frame by frame.
class TextureCacheTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        static int serial = 0;
        folder = std::filesystem::temp_directory_path() /
                 ("kite-texture-cache-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::create_directories(folder);
        FileUtils::getInstance()->addSearchPath(folder.string() + "/", true);
        cache = new TextureCache();
    }

    void TearDown() override {
        if (cache) cache->release();
        cache = nullptr;
        FileUtils::getInstance()->purgeCachedEntries();
        std::filesystem::remove_all(folder);
        DrawingTest::TearDown();
    }

    // An opaque width x height PNG of one colour; returns its full path.
    std::string writeImage(const std::string& name, int width, int height, uint8_t red = 200) {
        std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 0);
        for (size_t k = 0; k < rgba.size(); k += 4) {
            rgba[k] = red;
            rgba[k + 3] = 255;
        }
        const std::string path = (folder / name).string();
        EXPECT_TRUE(platform::writePng(path, rgba.data(), width, height));
        return path;
    }

    bool handlerScheduled() const {
        return director()->getScheduler()->isScheduled(
            static_cast<SEL_SCHEDULE>(&TextureCache::addImageAsyncCallBack), cache);
    }

    // Waits, without stepping, until the loader has queued count results; false after 10 s.
    bool waitForResults(size_t count) {
        for (int i = 0; i < 10000; ++i) {
            if (cache->getQueuedResultCount() >= count) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // Steps frames until the cache has answered every request; false after 10 s.
    bool stepUntilAnswered() {
        for (int i = 0; i < 10000 && cache->getPendingCount() > 0; ++i) {
            stepper.step();
            if (cache->getPendingCount() > 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return cache->getPendingCount() == 0;
    }

    std::filesystem::path folder;
    TextureCache* cache = nullptr;
};

} // namespace kite::test
