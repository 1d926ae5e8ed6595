// What the hand-written layer reaches of the tables: prototypes by native type, per world.
#include "ScriptHarness.h"

#include "bindings/table/ClassBuilder.h"

#include "base/EventListener.h"
#include "base/Touch.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

bool answer(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setInt32(7);
    return true;
}

bool evaluatesTrue(ScriptHarness& harness, const char* text) {
    JS::RootedValue result(harness.cx());
    return harness.evaluate(text, &result) && result.isTrue();
}

TEST(TableRegistration, HandWrittenLayerFindsPrototypesByNativeTypeInEachWorld) {
    ScriptHarness harness;
    JSContext* cx = harness.cx();
    {
        JS::RootedObject proto(cx, bind::prototypeOf<EventListener>());
        ASSERT_NE(proto, nullptr);
        EXPECT_TRUE(bind::defineTableFunction(cx, proto, "answer", answer, 0));
        EXPECT_TRUE(evaluatesTrue(harness, "cc.EventListener.prototype.answer() === 7"));
        EXPECT_TRUE(evaluatesTrue(harness, "new cc.EventListenerCustom().answer() === 7"));
        // Replacing a table row.
        JS::RootedObject touch(cx, bind::prototypeOf<Touch>());
        EXPECT_TRUE(bind::defineTableFunction(cx, touch, "getId", answer, 0));
        EXPECT_TRUE(evaluatesTrue(harness, "new cc.Touch().getId() === 7"));
    }
    EXPECT_EQ(bind::prototypeOf<ScriptHarness>(), nullptr);

    // A new world gets new prototypes, without the old additions.
    ScriptHarness::host()->cleanup();
    ScriptHarness::host()->createGlobalContext();
    EXPECT_NE(bind::prototypeOf<EventListener>(), nullptr);
    EXPECT_TRUE(evaluatesTrue(harness, "cc.EventListener.prototype.answer === undefined"));
    EXPECT_TRUE(evaluatesTrue(harness, "new cc.Touch().getId() === 0"));
}

} // namespace
} // namespace kite::test
