// Closures made from script functions by table rows, across a world restart.
#include "ScriptHarness.h"
#include "TableTestModules.h"

#include "bindings/ScriptReference.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

// The value of an expression as an int; rooted only while the world lives.
int evaluateInt(ScriptHarness& harness, const char* text) {
    JS::RootedValue result(harness.cx());
    return harness.evaluate(text, &result) && result.isInt32() ? result.toInt32() : -1;
}

TEST(TableCallbacks, KeptClosureCallsUntilRestartThenReturnsFalse) {
    ScriptHarness harness;
    EXPECT_EQ(
        evaluateInt(
            harness,
            "var calls = 0; new ktest.Sampler().keep(function (n) { calls += n; return true; }); calls"),
        0);
    const size_t references = script::ScriptReference::count();
    EXPECT_TRUE(fireKeptCallback());
    EXPECT_TRUE(fireKeptCallback());
    EXPECT_EQ(evaluateInt(harness, "calls"), 2);

    // A new world: the old closure is neutered and touches nothing.
    ScriptHarness::host()->cleanup();
    ScriptHarness::host()->createGlobalContext();
    EXPECT_FALSE(fireKeptCallback());
    dropKeptCallback();
    // The wrapper's reference (the function and its this) went with the last copy of the closure.
    EXPECT_EQ(script::ScriptReference::count(), references - 1);
}

TEST(TableCallbacks, ThrowingCallbackIsReportedAndCleared) {
    ScriptHarness harness;
    EXPECT_EQ(evaluateInt(harness, "new ktest.Sampler().keep(function () { throw new Error('x'); }); 1"), 1);
    EXPECT_FALSE(fireKeptCallback());
    EXPECT_FALSE(JS_IsExceptionPending(harness.cx()));
    dropKeptCallback();
}

} // namespace
} // namespace kite::test
