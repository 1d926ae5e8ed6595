// What the script-file test suites share: the .js files of a folder as test parameters, their test
// names, and a scratch data root per case with the test folder as the bundle.
#pragma once

#include "base/FileUtils.h"
#include "base/Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite::test {

// The names of the .js files directly in `folder`, sorted.
inline std::vector<std::string> scriptFilesIn(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".js") files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

// "node_functions.js" -> "node_functions"; other characters than letters and digits become '_'.
inline std::string scriptCaseName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = info.param.substr(0, info.param.size() - 3);
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

// The bundle is the JS test folder (scripts require their helpers from lib/); the data root is
// data/ in a fresh temporary folder (its other entries lie outside the sandbox), removed again
// when the case ends.
class ScratchDataRoot {
public:
    explicit ScratchDataRoot(const std::string& tag)
        : _path(std::filesystem::temp_directory_path() / ("kite-" + tag + "-" + std::to_string(getpid()))) {
        std::filesystem::remove_all(_path);
        platform::setFolders((_path / "data").string(), std::string(KITE_JS_TEST_DIR) + "/");
        platform::ensureFolders();
        FileUtils::getInstance()->purgeCachedEntries();
    }
    ~ScratchDataRoot() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    ScratchDataRoot(const ScratchDataRoot&) = delete;
    ScratchDataRoot& operator=(const ScratchDataRoot&) = delete;

private:
    std::filesystem::path _path;
};

} // namespace kite::test
