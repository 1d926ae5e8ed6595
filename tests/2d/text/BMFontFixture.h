#pragma once

#include "2d/text/BMFontConfiguration.h"
#include "base/AutoreleasePool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite::test {

// A scratch folder for descriptors written by a test; the configuration cache and the
// autorelease pool are emptied afterwards.
class BMFontTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("kite-bmfont-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }

    void TearDown() override {
        purgeBMFontConfigurationCache();
        PoolManager::getInstance()->getCurrentPool()->clear();
        std::filesystem::remove_all(folder);
    }

    static std::string dataDir() { return std::string(KITE_2D_TEST_DATA) + "/bmfont"; }

    // Writes the bytes to a file of the scratch folder and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        return write(name, std::string(bytes.begin(), bytes.end()));
    }

    // Parses bytes held in a block of exactly their size, so that a read past them is caught.
    static bool parse(BMFontConfiguration& configuration, const std::vector<uint8_t>& bytes,
                      const std::string& fntFile = "/fonts/probe.fnt") {
        std::vector<uint8_t> exact(bytes);
        exact.shrink_to_fit();
        return configuration.initWithData(exact.empty() ? nullptr : exact.data(), exact.size(), fntFile);
    }
    static bool parse(BMFontConfiguration& configuration, const std::string& text,
                      const std::string& fntFile = "/fonts/probe.fnt") {
        return parse(configuration, std::vector<uint8_t>(text.begin(), text.end()), fntFile);
    }

    std::filesystem::path folder;
};

} // namespace kite::test
