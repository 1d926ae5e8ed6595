// Each tests/bindings/js/*.js file is one test case, run on a fresh world.
#include "ScriptFiles.h"
#include "ScriptHarness.h"

namespace kite::test {
namespace {

class JsFile : public ::testing::TestWithParam<std::string> {};

TEST_P(JsFile, Passes) {
    ScratchDataRoot data("jsfile-" + GetParam());
    ScriptHarness harness;
    std::string report;
    const bool passed = harness.runFile(std::string(KITE_JS_TEST_DIR) + "/" + GetParam(), &report);
    EXPECT_TRUE(passed) << report;
}

INSTANTIATE_TEST_SUITE_P(Scripts, JsFile, ::testing::ValuesIn(scriptFilesIn(KITE_JS_TEST_DIR)),
                         scriptCaseName);

} // namespace
} // namespace kite::test
