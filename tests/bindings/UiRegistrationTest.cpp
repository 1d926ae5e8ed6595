// The ui module's namespace: "ccui" is made when the global has none and kept when it has one.
#include "ScriptHarness.h"

#include "bindings/modules/ui/UiModule.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

// The mark and the saved reference test different things: mark shows that properties survive, and
// before shows that the object itself does. A registration that built a new ccui and copied mark
// across would still fail the === below.
TEST(UiRegistration, AnExistingCcuiIsKept) {
    ScriptHarness harness;
    JSContext* cx = harness.cx();
    JS::RootedObject global(cx, ScriptHarness::host()->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValue result(cx);
    ASSERT_TRUE(harness.evaluate("var before = ccui; ccui.mark = 'kept'; true", &result));
    register_all_kite_ui(cx, global);
    ASSERT_TRUE(harness.evaluate(
        "ccui === before && ccui.mark === 'kept' && typeof ccui.Widget === 'function'", &result));
    EXPECT_TRUE(result.isTrue());
}

// Deleting ccui first gives registration a global without one.
TEST(UiRegistration, AMissingCcuiIsMade) {
    ScriptHarness harness;
    JSContext* cx = harness.cx();
    JS::RootedObject global(cx, ScriptHarness::host()->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValue result(cx);
    // The delete is the script's last expression, so result tells whether the property really
    // went. A ccui that could not be deleted would give false here.
    ASSERT_TRUE(harness.evaluate("var before = ccui; delete this.ccui", &result));
    EXPECT_TRUE(result.isTrue());
    register_all_kite_ui(cx, global);
    ASSERT_TRUE(harness.evaluate(
        "typeof ccui === 'object' && ccui !== before && typeof ccui.Slider === 'function'", &result));
    EXPECT_TRUE(result.isTrue());
}

} // namespace
} // namespace kite::test
