// Each tests/bindings/js/gl/*.js file is one test case, run on a fresh world whose Director draws
// into a 64 x 64 headless view (one design point per pixel, origin bottom left); __n.pixel reads
// it back.
#include "NativeProbe.h"
#include "ScriptFiles.h"
#include "ScriptHarness.h"

#include "support/GLTestContext.h"

#include "core/Director.h"
#include "core/GLView.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLProgramCache.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

class GLScript : public ::testing::TestWithParam<std::string> {};

TEST_P(GLScript, Passes) {
    constexpr int kSize = 64;
    ScratchDataRoot data("glscript-" + GetParam());
    GLTestContext context(kSize, kSize);
    ASSERT_TRUE(context.isReady());
    {
        ScriptHarness harness;
        GLView* view = GLView::createWithPlatformView(context.view());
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
}

INSTANTIATE_TEST_SUITE_P(Scripts, GLScript,
                         ::testing::ValuesIn(scriptFilesIn(std::string(KITE_JS_TEST_DIR) + "/gl")),
                         scriptCaseName);

} // namespace
} // namespace kite::test
