#pragma once

#include "base/FileUtils.h"
#include "base/Folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace kite::filetest {

// A fresh data root and bundle root under a temp folder of its own, and a fresh FileUtils.
class FileUtilsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        static int s_counter = 0;
        root = std::filesystem::temp_directory_path() /
               ("kite-fileutils-" + std::to_string(getpid()) + "-" + std::to_string(s_counter++));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "bundle");
        platform::setFolders((root / "data").string(), (root / "bundle").string());
        dataRoot = platform::folders().dataRoot;
        bundleRoot = platform::folders().bundleRoot;
        outside = (root / "outside").string() + "/";
        std::filesystem::create_directories(outside);
        FileUtils::destroyInstance();
        fu = FileUtils::getInstance();
    }

    void TearDown() override {
        FileUtils::destroyInstance();
        std::filesystem::remove_all(root);
    }

    // Writes the bytes, creating the parent folders.
    static void writeFile(const std::string& path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }

    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
    static std::string contents(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::filesystem::path root;
    std::string dataRoot;
    std::string bundleRoot;
    // A folder beside the data root: outside it.
    std::string outside;
    FileUtils* fu = nullptr;
};

} // namespace kite::filetest
