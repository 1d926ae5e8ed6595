// What the hand-written layer reaches of the tables: prototypes by native type, per world.
#include "ScriptHarness.h"

#include "bindings/modules/core/CoreModule.h"
#include "bindings/table/ClassBuilder.h"
#include "bindings/table/Module.h"

#include "base/EventListener.h"
#include "base/Touch.h"

#include <gtest/gtest.h>

#include <string>

namespace kite::test {
namespace {

// Gives back 7 whatever the receiver and arguments are, so a 7 seen from script shows that this
// native ran and not a table row.
bool answer(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setInt32(7);
    return true;
}

// False covers both a script that failed and a result that is merely truthy: 1 or an object does
// not count, so the texts end in a comparison.
bool evaluatesTrue(ScriptHarness& harness, const char* text) {
    JS::RootedValue result(harness.cx());
    return harness.evaluate(text, &result) && result.isTrue();
}

TEST(TableRegistration, HandWrittenLayerFindsPrototypesByNativeTypeInEachWorld) {
    ScriptHarness harness;
    JSContext* cx = harness.cx();
    {
        // The inner block ends these roots before cleanup() below, so none of them still points
        // into the old world when it is torn down.
        JS::RootedObject proto(cx, bind::prototypeOf<EventListener>());
        ASSERT_NE(proto, nullptr);
        EXPECT_TRUE(bind::defineTableFunction(cx, proto, "answer", answer, 0));
        EXPECT_TRUE(evaluatesTrue(harness, "cc.EventListener.prototype.answer() === 7"));
        // The function was added to the base prototype alone. Finding it on an EventListenerCustom
        // shows that the derived class inherits from the very object prototypeOf returned.
        EXPECT_TRUE(evaluatesTrue(harness, "new cc.EventListenerCustom().answer() === 7"));
        // Replacing a table row.
        JS::RootedObject touch(cx, bind::prototypeOf<Touch>());
        // A fresh Touch answers 0 through its own getId, as the end of this test shows, so 7 tells
        // the replacement from the original.
        EXPECT_TRUE(bind::defineTableFunction(cx, touch, "getId", answer, 0));
        EXPECT_TRUE(evaluatesTrue(harness, "new cc.Touch().getId() === 7"));
    }
    // A native type that has no script class gives null.
    EXPECT_EQ(bind::prototypeOf<ScriptHarness>(), nullptr);

    // A new world gets new prototypes, without the old additions.
    ScriptHarness::host()->cleanup();
    ScriptHarness::host()->createGlobalContext();
    EXPECT_NE(bind::prototypeOf<EventListener>(), nullptr);
    EXPECT_TRUE(evaluatesTrue(harness, "cc.EventListener.prototype.answer === undefined"));
    EXPECT_TRUE(evaluatesTrue(harness, "new cc.Touch().getId() === 0"));
}

// The core module's namespace on a stand-in global: made when undefined, kept when an object, and
// left alone (one line, nothing registered) when it is anything else.
TEST(TableRegistration, CoreNamespaceIsMadeKeptOrRefused) {
    ScriptHarness harness;
    JSContext* cx = harness.cx();
    JS::RootedObject realGlobal(cx, ScriptHarness::host()->getGlobalObject());
    JSAutoRealm realm(cx, realGlobal);
    harness.takeLogLines();
    struct Case {
        const char* given; // script source of the global's "cc"; null: none
        bool found;
        bool sameObject;
        size_t logLines;
    };
    const Case cases[] = {
        {nullptr, true, false, 0}, {"({mark: 1})", true, true, 0}, {"null", false, false, 1},
        {"5", false, false, 1},    {"'cc'", false, false, 1},      {"false", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given ? c.given : "(none)");
        // Each case gets its own plain object as global, so one case's "cc" cannot leak into the
        // next and the real one stays as it is.
        JS::RootedObject global(cx, JS_NewPlainObject(cx));
        ASSERT_NE(global, nullptr);
        JS::RootedValue given(cx);
        if (c.given) {
            ASSERT_TRUE(harness.evaluate(c.given, &given));
            ASSERT_TRUE(JS_SetProperty(cx, global, "cc", given));
        }
        JS::RootedObject ns(cx, bind::namespaceObject(cx, global, bind::kCorePolicy));
        EXPECT_EQ(ns != nullptr, c.found);
        // A refusal is told by the null result and the log line; it must not leave a script
        // exception behind as well.
        EXPECT_FALSE(JS_IsExceptionPending(cx));
        JS::RootedValue now(cx);
        ASSERT_TRUE(JS_GetProperty(cx, global, "cc", &now));
        if (c.found) {
            ASSERT_TRUE(now.isObject());
            EXPECT_EQ(&now.toObject(), ns.get());
        }
        if (c.sameObject) {
            EXPECT_EQ(&now.toObject(), &given.toObject());
        }
        if (c.given && !c.found) {
            // Values compare by their bits, so for 'cc' this also asks for the same string object,
            // not just equal text.
            EXPECT_EQ(now, given);
        }
        std::vector<std::string> lines = harness.takeLogLines();
        EXPECT_EQ(lines.size(), c.logLines);
        if (c.logLines) {
            EXPECT_NE(lines[0].find("\"cc\" is not an object"), std::string::npos);
        }
    }
}

// A restart builds the classes again, in the same order, in the new global.
TEST(TableRegistration, CoreClassesComeBackInOrderAfterRestart) {
    ScriptHarness harness;
    // Property names come back in the order they were created, so comparing indexes reveals the
    // order in which the classes were defined.
    const char* order = "(function () { var k = Object.getOwnPropertyNames(cc);"
                        " return k.indexOf('Action') < k.indexOf('Node') &&"
                        " k.indexOf('Node') < k.indexOf('ParticleSystem') &&"
                        " k.indexOf('ParticleSystem') < k.indexOf('Sprite') &&"
                        " k.indexOf('Sprite') < k.indexOf('ShatteredTiles3D') &&"
                        " new cc.ParticleSystem() instanceof cc.Node; })()";
    // The assignment alone would yield 1, hence the closing true. The marker's absence after the
    // restart proves that the second order check reads a new namespace.
    EXPECT_TRUE(evaluatesTrue(harness, "cc.marker = 1; true"));
    EXPECT_TRUE(evaluatesTrue(harness, order));
    ScriptHarness::host()->cleanup();
    ScriptHarness::host()->createGlobalContext();
    EXPECT_TRUE(evaluatesTrue(harness, "cc.marker === undefined"));
    EXPECT_TRUE(evaluatesTrue(harness, order));
}

} // namespace
} // namespace kite::test
