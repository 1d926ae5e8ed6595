/*
 * Exercises a wrapper that lets C++ code hold a script function together with its `this` and call
 * it later. The fixture builds wrappers from two script expressions, and the tests call them
 * through std::function copies, engine listeners and other realms. Between calls they force
 * compacting collections, churn the nursery or restart the host, then compare results and root
 * counts. Each context is fetched through cx() at the moment of use, because a restart changes
 * which context the host hands out.
 */
#include "HostFixture.h"

#include "bindings/ErrorReporting.h"
#include "bindings/JSFunctionWrapper.h"
#include "bindings/ScriptingCore.h"

#include "kit/TouchInjector.h"

#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace kite::test {
namespace {

class FunctionWrapper : public HostFixture {
protected:
    // A wrapper of the function an expression yields, called on the object another yields.
    std::shared_ptr<JSFunctionWrapper> wrap(const std::string& function, const std::string& thisObject) {
        // Both values are rooted because the second evaluation can collect or move what the first
        // one returned. A `this` that is no object, such as null or undefined, becomes nullptr,
        // while the function value is passed on unchecked, so a test can wrap a number. The checks
        // are EXPECT because a gtest ASSERT cannot be used in a function that returns a value.
        JS::RootedValue fn(cx()), self(cx());
        EXPECT_TRUE(harness->evaluate(function, &fn));
        EXPECT_TRUE(harness->evaluate(thisObject, &self));
        return std::make_shared<JSFunctionWrapper>(cx(), self.isObject() ? &self.toObject() : nullptr, fn);
    }
    // The Shrink option also compacts the heap, so surviving objects can move. A pointer that the
    // collector was not told about would then be stale.
    void shrinkingGC() {
        JS::PrepareForFullGC(cx());
        JS::NonIncrementalGC(cx(), JS::GCOptions::Shrink, JS::GCReason::API);
    }
};

TEST_F(FunctionWrapper, CallsWithItsThisAndKeepsBothAliveWhileACopyLives) {
    // The world may already hold references of its own, so the test compares with this starting
    // count and not with zero.
    const size_t before = script::ScriptReference::count();
    std::function<int(int)> callback;
    {
        auto wrapper = wrap(
            "(function () { var seen = 0; return function (n) { seen += n; return this.base + seen; }; })()",
            "({ base: 100 })");
        EXPECT_EQ(script::ScriptReference::count(), before + 1) << "one root holds both";
        // The lambda captures the shared_ptr by value, so every copy of the std::function shares
        // one wrapper and one closure. The results -1 (call failed) and -2 (not a number) cannot
        // be mistaken for the expected sums.
        callback = [wrapper](int n) {
            JSContext* cx = wrapper->getContext();
            JS::RootedValueArray<1> args(cx);
            args[0].setInt32(n);
            JS::RootedValue result(cx);
            if (!wrapper->invoke(args, &result)) return -1;
            return result.isNumber() ? int(result.toNumber()) : -2;
        };
    }
    // Both copies add to the same `seen`: callback(1) makes it 1 and gives 100 + 1 = 101, then
    // copy(2) makes it 3 and gives 103. A closure that had been lost or made anew could not give
    // 103.
    std::function<int(int)> copy = callback;
    shrinkingGC();
    EXPECT_EQ(callback(1), 101);
    callback = nullptr;
    shrinkingGC();
    EXPECT_EQ(copy(2), 103) << "the closure and its this survived in the other copy";
    EXPECT_EQ(script::ScriptReference::count(), before + 1);
    copy = nullptr;
    EXPECT_EQ(script::ScriptReference::count(), before) << "the roots end with the last copy";
    shrinkingGC();
}

// Enough allocation to run the nursery's collection several times.
constexpr const char* kNurseryChurn =
    "(function () { var keep; for (var i = 0; i < 400000; ++i) keep = { i: i, "
    "pad: [i, i] }; return keep.i; })()";

bool inNursery(JSObject* object) {
    return object && js::gc::IsInsideNursery(object);
}

// Values made just before they are held live in the nursery: a minor collection moves them and
// must find the wrapper's slots to update, and one dropped while young must be left out.
TEST_F(FunctionWrapper, YoungValuesFollowTheirMoveOutOfTheNursery) {
    // Literals of run-once code are made tenured; a constructed object starts young.
    auto young = wrap("(function () { return this.tag; })",
                      "(function () { var o = new Object(); o.tag = 'young'; return o; })()");
    ASSERT_TRUE(inNursery(young->getThisObject())) << "the fixture needs a nursery object";
    // This raw address is kept for comparison alone and is never dereferenced, since the object is
    // expected to leave it.
    JSObject* before = young->getThisObject();
    {
        // Held and dropped while still young: its store buffer entry goes with it.
        auto dropped = wrap("(function () { return 1; })", "new Object()");
        ASSERT_TRUE(inNursery(dropped->getThisObject()));
    }
    // The loop ends with i at 399999 in the last object kept, so this text shows that the whole
    // churn ran.
    EXPECT_EQ(text(kNurseryChurn), "399999");
    EXPECT_FALSE(inNursery(young->getThisObject())) << "tenured by the collections";
    EXPECT_NE(young->getThisObject(), before) << "moved out of the nursery";
    JS::RootedValue result(cx());
    // Reading `tag` through the moved object shows that the wrapper's slot leads to the live copy
    // and not just to a changed address.
    ASSERT_TRUE(young->invoke(0, nullptr, &result));
    ASSERT_TRUE(result.isString());
    JS::RootedString tag(cx(), result.toString());
    bool equal = false;
    // The comparison can itself fail, so its return value and the answer in `equal` are checked
    // separately.
    ASSERT_TRUE(JS_StringEqualsAscii(cx(), tag, "young", &equal));
    EXPECT_TRUE(equal);
    // The object is tenured by now, so this round tests the wrapper's slots against a full
    // compacting collection instead of a minor one.
    shrinkingGC();
    ASSERT_TRUE(young->invoke(0, nullptr, &result));
    EXPECT_TRUE(result.isString());
}

TEST_F(FunctionWrapper, AThrowingFunctionLeavesItsExceptionPending) {
    auto wrapper = wrap("(function () { throw new Error('boom'); })", "null");
    JS::RootedValue result(cx());
    EXPECT_FALSE(wrapper->invoke(0, nullptr, &result));
    EXPECT_TRUE(JS_IsExceptionPending(cx()));
    EXPECT_TRUE(script::reportPendingException(cx()));

    // Wrapping 7 succeeds; the failure appears only when invoke tries to call it, and it too
    // leaves an exception to report.
    auto notAFunction = wrap("7", "undefined");
    EXPECT_FALSE(notAFunction->invoke(0, nullptr, &result));
    EXPECT_TRUE(script::reportPendingException(cx()));
}

TEST_F(FunctionWrapper, ANullThisCallsOnTheGlobal) {
    // The function is not strict, so a null `this` is replaced by the global of the function's own
    // realm.
    auto wrapper = wrap("(function () { return this === globalThis; })", "null");
    JS::RootedValue result(cx());
    ASSERT_TRUE(wrapper->invoke(0, nullptr, &result));
    EXPECT_TRUE(result.isTrue());
}

// From the host's realm, or from another global's, a call runs the function and leaves the caller
// in its own realm.
TEST_F(FunctionWrapper, CallsFromAnyRealmLeaveTheCallersRealm) {
    auto wrapper = wrap("(function (n) { return n + globalThis.hostMark; })", "null");
    JS::RootedValue ignored(cx());
    // The mark is set only on the main global. A call that ran against the other global would add
    // undefined to 2 and give NaN, which the isInt32 test below rejects; the right realm gives 2 +
    // 40 = 42.
    ASSERT_TRUE(harness->evaluate("globalThis.hostMark = 40", &ignored));
    JS::RootedObject other(cx(), createGlobalObject(cx(), false));
    ASSERT_NE(other, nullptr);
    for (bool fromOther : {false, true}) {
        SCOPED_TRACE(fromOther ? "from another realm" : "from the host's realm");
        // Left empty, the optional keeps the first pass in the host's realm. In the second pass it
        // enters the other realm and leaves it at the end of the iteration, after the final check.
        std::optional<JSAutoRealm> entered;
        if (fromOther) entered.emplace(cx(), other);
        JS::Realm* caller = JS::GetCurrentRealmOrNull(cx());
        JS::RootedValueArray<1> args(cx());
        args[0].setInt32(2);
        JS::RootedValue result(cx());
        ASSERT_TRUE(wrapper->invoke(args, &result));
        EXPECT_TRUE(result.isInt32() && result.toInt32() == 42);
        EXPECT_EQ(JS::GetCurrentRealmOrNull(cx()), caller);
    }
}

TEST_F(FunctionWrapper, AfterARestartTheOldClosureReturnsFalseAndTouchesNothing) {
    auto wrapper =
        wrap("(function () { globalThis.touched = (globalThis.touched || 0) + 1; return 1; })", "globalThis");
    {
        // A rooted value is linked into its context's root list, so the block ends this one before
        // the restart.
        JS::RootedValue result(cx());
        ASSERT_TRUE(wrapper->invoke(0, nullptr, &result));
    }
    host()->requestRestart();
    ASSERT_TRUE(host()->runPendingRestart());
    EXPECT_TRUE(wrapper->isNeutered());
    EXPECT_EQ(wrapper->getThisObject(), nullptr);
    EXPECT_EQ(wrapper->getContext(), nullptr) << "the old context is not handed out";
    {
        // This root belongs to the context the host has after the restart. The old wrapper must
        // fail without raising an exception there.
        JS::RootedValue again(cx());
        EXPECT_FALSE(wrapper->invoke(0, nullptr, &again));
        EXPECT_FALSE(JS_IsExceptionPending(cx()));
    }
    // The first call set `touched` on the old global; the new global must show no trace of it or
    // of the second call.
    EXPECT_EQ(text("typeof touched"), "undefined");
    shrinkingGC();
    wrapper.reset();
    // A wrapper that outlives the whole host teardown is destroyed safely too.
    auto late = wrap("(function () {})", "undefined");
    // Nothing after this line asks for cx(): only the wrapper itself is used once the host is torn
    // down.
    host()->cleanup();
    EXPECT_TRUE(late->isNeutered());
    late.reset();
}

// Engine listeners outlive the world that made their callbacks: after a restart they call
// nothing of the old world and nothing of the new one.
TEST_F(FunctionWrapper, ListenersMadeBeforeARestartTouchNothingAfterIt) {
    // The same dispatcher pointer serves before and after the restart, so the listeners registered
    // on it are still there to be tried.
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    auto run = [&](const char* text) {
        JS::RootedValue ignored(cx());
        return harness->evaluate(text, &ignored);
    };
    ASSERT_TRUE(run("globalThis.hits = 0;"
                    "var l = cc.EventListenerTouchOneByOne.create();"
                    "l.onTouchBegan = function () { ++hits; return true; };"
                    "__ev.dispatcher().addEventListenerWithFixedPriority(l, 1);"));
    auto wrapper = wrap("(function (event) { globalThis.hits += 10; })", "globalThis");
    auto* custom = EventListenerCustom::create("ping", [wrapper](EventCustom*) {
        JSContext* context = wrapper->getContext();
        // A wrapper from before a restart gives a null context. Leaving here matters because the
        // rooted value below needs a live one.
        if (!context) return;
        JS::RootedValue result(context);
        if (!wrapper->invoke(0, nullptr, &result)) script::reportPendingException(context);
    });
    dispatcher->addEventListenerWithFixedPriority(custom, 1);
    {
        TouchInjector touches;
        touches.injectTouchBegan(1, 5, 5);
        touches.injectTouchEnded(1, 5, 5);
    }
    dispatcher->dispatchCustomEvent("ping");
    // The touch adds 1 and the ping adds 10, which proves that both listeners worked before the
    // restart.
    EXPECT_EQ(text("hits"), "11");

    host()->requestRestart();
    ASSERT_TRUE(host()->runPendingRestart());
    // The new global gets its own counter, so an old callback that reached it would move the count
    // away from 100.
    ASSERT_TRUE(run("globalThis.hits = 100;"));
    JS::PrepareForFullGC(cx());
    JS::NonIncrementalGC(cx(), JS::GCOptions::Shrink, JS::GCReason::API);
    {
        TouchInjector touches;
        touches.injectTouchBegan(1, 5, 5);
        touches.injectTouchEnded(1, 5, 5);
    }
    dispatcher->dispatchCustomEvent("ping");
    EXPECT_EQ(text("hits"), "100");
    // The dispatcher is reached through the Director and not owned by this test, so its listeners
    // are removed before the test ends.
    dispatcher->removeAllEventListeners();
}

} // namespace
} // namespace kite::test
