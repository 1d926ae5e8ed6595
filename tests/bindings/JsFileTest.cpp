// Each tests/bindings/js/*.js file is one test case, run on a fresh world.
#include "ScriptHarness.h"

#include "base/FileUtils.h"
#include "base/linux/Folders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace kite::test {
namespace {

std::vector<std::string> scriptFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(KITE_JS_TEST_DIR))
        if (entry.path().extension() == ".js") files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

class JsFile : public ::testing::TestWithParam<std::string> {};

TEST_P(JsFile, Passes) {
    // The bundle is this folder, so that scripts can require their helpers in lib/; the data
    // root (the local store's folder) a fresh temporary one.
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("kite-jsfile-" + std::to_string(getpid()) + "-" + GetParam());
    std::filesystem::remove_all(data);
    platform::setFolders(data.string(), std::string(KITE_JS_TEST_DIR) + "/");
    platform::ensureFolders();
    FileUtils::getInstance()->purgeCachedEntries();
    ScriptHarness harness;
    std::string report;
    const bool passed = harness.runFile(std::string(KITE_JS_TEST_DIR) + "/" + GetParam(), &report);
    EXPECT_TRUE(passed) << report;
    std::filesystem::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Scripts, JsFile, ::testing::ValuesIn(scriptFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.size() - 3);
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

} // namespace
} // namespace kite::test
