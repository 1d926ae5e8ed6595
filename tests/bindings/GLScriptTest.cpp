// Each tests/bindings/js/gl/*.js file is one test case, run on a fresh world whose Director draws
// into a 64 x 64 headless view (one design point per pixel, origin bottom left); __n.pixel reads
// it back.
#include "NativeProbe.h"
#include "ScriptHarness.h"

#include "support/GLTestContext.h"

#include "base/FileUtils.h"
#include "base/linux/Folders.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLProgramCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace kite::test {
namespace {

std::vector<std::string> glScriptFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(KITE_JS_TEST_DIR) + "/gl"))
        if (entry.path().extension() == ".js") files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    return files;
}

class GLScript : public ::testing::TestWithParam<std::string> {};

TEST_P(GLScript, Passes) {
    constexpr int kSize = 64;
    const std::filesystem::path data = std::filesystem::temp_directory_path() /
                                       ("kite-glscript-" + std::to_string(getpid()) + "-" + GetParam());
    std::filesystem::remove_all(data);
    platform::setFolders(data.string(), std::string(KITE_JS_TEST_DIR) + "/");
    platform::ensureFolders();
    FileUtils::getInstance()->purgeCachedEntries();
    GLTestContext context(kSize, kSize);
    ASSERT_TRUE(context.isReady());
    {
        ScriptHarness harness;
        GLView* view = GLView::createWithEGLView(context.view());
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(kSize, kSize, ResolutionPolicy::SHOW_ALL);
        Director::getInstance()->setOpenGLView(view);
        setNativeProbeContext(&context);
        std::string report;
        const bool passed = harness.runFile(std::string(KITE_JS_TEST_DIR) + "/gl/" + GetParam(), &report);
        EXPECT_TRUE(passed) << report;
        setNativeProbeContext(nullptr);
    }
    DrawPrimitives::free();
    GLProgramCache::destroyInstance();
    std::filesystem::remove_all(data);
}

INSTANTIATE_TEST_SUITE_P(Scripts, GLScript, ::testing::ValuesIn(glScriptFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param.substr(0, info.param.size() - 3);
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

} // namespace
} // namespace kite::test
