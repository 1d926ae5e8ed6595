/*
 * Tests what survives when the script global, here called a world, is torn down and made again,
 * and what must be dropped with it. They work through the fixture's harness and host: a script or
 * native object is set up in one world, the world is replaced by createGlobalContext, cleanup, a
 * pending restart or a new harness, and the state is read back with text() or native look-ups.
 * Script values are rooted in inner blocks or loop bodies, so those roots end before their world
 * does. The later tests force collections as well, because objects that move or die late are where
 * per-world caches and deferred freeing show.
 */
#include "HostFixture.h"

#include "bindings/Conversions.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptLog.h"
#include "bindings/ScriptReference.h"

#include <gtest/gtest.h>
#include <js/SliceBudget.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace kite::test {
namespace {

using WorldLifecycle = HostFixture;

// Counts the worlds built since countRegistration was added to the host. Tests compare differences
// and not the total, since it keeps growing across the process.
int g_registrations = 0;
void countRegistration(JSContext*, JS::HandleObject) {
    ++g_registrations;
}

// Adds nothing to Ref but a type of its own, so the type map has no other entry under its typeid
// name.
class Counted : public Ref {};

TEST_F(WorldLifecycle, RestartRebuildsOnceBackInNativeCode) {
    // Keeps a repeated run of this test in one process from adding the callback again, which would
    // count one new world twice and break the before + 1 below.
    static bool added = false;
    if (!added) host()->addRegisterCallback(countRegistration);
    added = true;
    host()->createGlobalContext();
    // Read after the rebuild above, so the difference later comes from the restart alone.
    const int before = g_registrations;

    Counted* native = new Counted;
    std::unique_ptr<script::ScriptCallback> callback;
    {
        // These roots end with the block. After it the old world is reached from native code
        // through the proxy record of native and through callback, the two things the restart has
        // to cut.
        JS::RootedObject object(cx(), JS_NewPlainObject(cx()));
        jsb_new_proxy(native, object);
        JS::RootedValue function(cx());
        ASSERT_TRUE(harness->evaluate("globalThis.marker = 1; (function () { return 1; })", &function));
        callback = std::make_unique<script::ScriptCallback>(function, JS::UndefinedHandleValue);
    }

    // The call only asks for a restart. The script goes on to its second statement in the old
    // world, and the rebuild waits for runPendingRestart in native code, when no script frame is
    // left on the stack.
    writeFile(bundleRoot + "restart.js", "var r = __restartVM(); var afterRestart = String(r);\n");
    ASSERT_TRUE(host()->runScript("restart.js"));
    EXPECT_EQ(text("afterRestart"), "undefined") << "the script ran on in the old world";
    EXPECT_EQ(g_registrations, before) << "nothing rebuilt under the caller";
    // The first call does the rebuild and reports true. The second finds the request used up and
    // reports false, so one request can't rebuild twice.
    ASSERT_TRUE(host()->runPendingRestart());
    EXPECT_FALSE(host()->runPendingRestart());

    EXPECT_EQ(g_registrations, before + 1) << "the callbacks ran again";
    EXPECT_EQ(text("typeof marker"), "undefined") << "a new global";
    EXPECT_EQ(text("typeof afterRestart"), "undefined") << "the old global is gone";
    EXPECT_EQ(text("__getOS()"), "iOS");
    EXPECT_EQ(jsb_get_native_proxy(native), nullptr) << "old objects are unlinked";
    EXPECT_TRUE(callback->isNeutered());
    {
        // The callback object outlives the world its function came from. Calling it must report
        // failure and not reach into the old world.
        JS::RootedValue result(cx());
        EXPECT_FALSE(callback->call(JS::HandleValueArray::empty(), &result));
    }
    // The reference from new is still the test's own: replacing the world unlinks the script
    // object but leaves the native one alive.
    native->release();
}

TEST_F(WorldLifecycle, RestartWithArgumentsFails) {
    // Drops lines logged earlier, so that the count of two below belongs to this call alone.
    harness->takeLogLines();
    // The message travels out through the catch, which shows that this error can be caught, unlike
    // the one from the root functions further down.
    EXPECT_EQ(text("(function () { try { __restartVM(1); } catch (e) { return e.message; } })()"),
              "Invalid number of arguments in __restartVM");
    const std::vector<std::string> lines = harness->takeLogLines();
    ASSERT_EQ(lines.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // It stops before the source line number, which may change freely.
    EXPECT_EQ(
        lines[0].rfind("jsb: ERROR: File frameworks/js-bindings/bindings/manual/ScriptingCore: Line: ", 0),
        0u);
    EXPECT_NE(lines[0].find(", Function: JSB_core_restartVM"), std::string::npos);
    EXPECT_EQ(lines[1], "Invalid number of arguments in __restartVM");
    // A call that is refused must not leave a request behind that the next runPendingRestart would
    // carry out.
    EXPECT_FALSE(host()->isRestartPending());
}

TEST_F(WorldLifecycle, ARecreationDropsTheCacheAndTheTypeMap) {
    writeFile(bundleRoot + "a.js", "1;\n");
    ASSERT_TRUE(host()->runScript("a.js"));
    // Without this check the one after the rebuild would also pass if scripts were not cached at
    // all.
    ASSERT_TRUE(host()->isScriptCached("a.js"));
    {
        JS::RootedObject proto(cx(), JS_NewPlainObject(cx()));
        jsb_register_type_class<Counted>(nullptr, proto, nullptr);
    }
    // Found once, so that a look-up kept from the old world would answer again.
    ASSERT_NE(jsb_find_type_class(typeid(Counted).name()), nullptr);
    host()->createGlobalContext();
    EXPECT_FALSE(host()->isScriptCached("a.js"));
    EXPECT_EQ(jsb_find_type_class(typeid(Counted).name()), nullptr);
}

TEST_F(WorldLifecycle, NativesOutliveTheWorld) {
    // The native has one reference, held by the test, so the release after cleanup is its last and
    // runs its destructor while no world exists.
    Counted* native = new Counted;
    {
        JS::RootedObject object(cx(), JS_NewPlainObject(cx()));
        jsb_new_proxy(native, object);
    }
    host()->cleanup();
    EXPECT_EQ(jsb_get_native_proxy(native), nullptr);
    native->release(); // no world, no record: nothing to touch
    host()->createGlobalContext();
    // This one has no proxy: its release has to cope with a native that no script object was ever
    // tied to, in a world that is running.
    Counted* never = new Counted;
    never->release(); // never reached scripts
}

TEST_F(WorldLifecycle, ACCObjectMadeBeforeIsKeptAndJscIsFresh) {
    JS::RootedValue first(cx());
    // Both objects get a mark, so the second registration shows the difference: cc is kept with
    // its properties, while __jsc__ is replaced by a new object.
    ASSERT_TRUE(harness->evaluate("cc.mark = 'kept'; __jsc__.mark = 'old'; 0", &first));
    JS::RootedObject global(cx(), host()->getGlobalObject());
    registerDefaultClasses(cx(), global); // as a later world's first callback
    EXPECT_EQ(text("cc.mark"), "kept");
    EXPECT_EQ(text("__jsc__.mark"), "undefined");
}

// Wrong argument counts end the calling script without a catchable error and without a message.
TEST_F(WorldLifecycle, RootFunctionsFailSilentlyOnWrongCounts) {
    const char* const calls[] = {"__jsc__.addGCRootObject()", "__jsc__.addGCRootObject({}, {})",
                                 "__jsc__.removeGCRootObject()"};
    for (const char* call : calls) {
        // Emptied for each call, so the check for silence below covers just that call.
        harness->takeLogLines();
        JS::RootedValue result(cx());
        // False together with no pending exception is how the engine reports a script that was
        // ended uncatchably; both checks are needed to tell it from an ordinary error.
        EXPECT_FALSE(harness->evaluate(
            std::string("var reached = 0; try { ") + call + "; } finally { reached = 1; }", &result))
            << call;
        EXPECT_FALSE(JS_IsExceptionPending(cx())) << call;
        EXPECT_TRUE(harness->takeLogLines().empty()) << call;
    }
    // The calls with a wrong count must not have rooted anything, the one with two objects
    // included.
    EXPECT_EQ(host()->rootObjectCount(), 0u);
}

TEST_F(WorldLifecycle, TwoRootAddsNeedTwoRemoves) {
    JS::RootedValue result(cx());
    // Two adds of the same object count twice and null counts nothing, so one remove leaves 2 + 0
    // - 1 = 1.
    ASSERT_TRUE(harness->evaluate("var o = {}; __jsc__.addGCRootObject(o); __jsc__.addGCRootObject(o); "
                                  "__jsc__.addGCRootObject(null); __jsc__.removeGCRootObject(o);",
                                  &result));
    EXPECT_EQ(host()->rootObjectCount(), 1u);
    // One root is left for two removes. The second has nothing to take away and must neither fail
    // nor push the count below zero.
    ASSERT_TRUE(harness->evaluate("__jsc__.removeGCRootObject(o); __jsc__.removeGCRootObject(o);", &result));
    EXPECT_EQ(host()->rootObjectCount(), 0u);
}

TEST_F(WorldLifecycle, TheLogBufferCutsLongTexts) {
    // Longer than the buffer, so 20000 characters go in and 16384 are kept.
    const std::string longText(20000, 'x');
    js_log("%s", longText.c_str());
    EXPECT_EQ(std::string(script::lastScriptLogText()).size(), 16384u);
}

TEST_F(WorldLifecycle, TheScriptLogSinkIsOptIn) {
    const std::string file = root.string() + "/script.log";
    // Must be set before configureScriptLogSink, which takes the file from the environment. After
    // the run the variable is removed and the sink configured again, so that it is off before the
    // file is read and doesn't stay on for later tests.
    setenv("KITE_JS_LOG", file.c_str(), 1);
    script::configureScriptLogSink(nullptr);
    writeFile(bundleRoot + "logs.js", "log('hello');\nfunction f() { throw new Error('deep'); }\nf();\n");
    // The script logs, then throws from f without catching, so the run fails and the file should
    // hold a log line, an error line and a stack.
    EXPECT_FALSE(host()->runScript("logs.js"));
    unsetenv("KITE_JS_LOG");
    script::configureScriptLogSink(nullptr);
    EXPECT_FALSE(script::scriptLogSinkOn());
    const std::string written = readFile(file);
    EXPECT_NE(written.find("hello\n"), std::string::npos) << written;
    EXPECT_NE(written.find("logs.js:2:Error: deep\n"), std::string::npos) << written;
    EXPECT_NE(written.find("f@"), std::string::npos) << "the script stack: " << written;
    EXPECT_EQ(written.find("kite: "), std::string::npos);
}

// The point conversions keep per-world ids and layouts: a new world, and moving collections in
// it, leave both points of a script and points made natively reading right.
TEST_F(WorldLifecycle, PointsReadAlikeInEveryWorld) {
    // World 0 is the one the fixture made; worlds 1 and 2 are built here. Ids or layouts kept from
    // an earlier world would give wrong reads from the second turn on.
    for (int world = 0; world < 3; ++world) {
        if (world) host()->createGlobalContext();
        ASSERT_NE(cx(), nullptr);
        // One point comes from a script literal and one from the native writer, since the two may
        // have different object layouts and the reader has to handle both.
        JS::RootedValue literal(cx()), made(cx(), ccpoint_to_jsval(cx(), Vec2(5, 6)));
        ASSERT_TRUE(harness->evaluate("({ x: 3, y: 4 })", &literal));
        // The first turn reads before the forced collection, the second after it, when the objects
        // may have moved.
        for (int collection = 0; collection < 2; ++collection) {
            Vec2 point;
            ASSERT_TRUE(jsval_to_ccpoint(cx(), literal, &point)) << world;
            EXPECT_EQ(point, Vec2(3, 4)) << world;
            ASSERT_TRUE(jsval_to_ccpoint(cx(), made, &point)) << world;
            EXPECT_EQ(point, Vec2(5, 6)) << world;
            // A shrinking collection compacts: objects and their layouts may move.
            JS::PrepareForFullGC(cx());
            JS::NonIncrementalGC(cx(), JS::GCOptions::Shrink, JS::GCReason::API);
        }
    }
}

// A made point: a plain object of the current realm with writable, enumerable, permanent x then
// y holding exactly the numbers given (NaN and -0 too), read back by the point conversion.
void expectMadePoint(JSContext* cx, JS::HandleValue point, cpVect want, const char* what) {
    // An ASSERT in this helper leaves only the helper. The calling test goes on with its next
    // point, which is why each message carries what.
    ASSERT_TRUE(point.isObject()) << what;
    JS::RootedObject object(cx, &point.toObject());
    JS::RootedObject proto(cx);
    ASSERT_TRUE(JS_GetPrototype(cx, object, &proto));
    // The prototype is compared with that of the current realm, so the caller has to be in the
    // realm where the point was made.
    EXPECT_EQ(proto.get(), JS::GetRealmObjectPrototype(cx)) << what;
    bool extensible = false;
    ASSERT_TRUE(JS_IsExtensible(cx, object, &extensible));
    EXPECT_TRUE(extensible) << what;
    JS::Rooted<JS::IdVector> ids(cx, JS::IdVector(cx));
    // Lists the object's own enumerable properties in order, so two ids that match x and then y
    // rule out extra fields and a reversed order.
    ASSERT_TRUE(JS_Enumerate(cx, object, &ids));
    ASSERT_EQ(ids.length(), 2u) << what;
    const char* const names[] = {"x", "y"};
    const double values[] = {want.x, want.y};
    for (size_t i = 0; i < 2; ++i) {
        bool same = false;
        ASSERT_TRUE(JS_StringEqualsAscii(cx, ids[i].toString(), names[i], &same));
        EXPECT_TRUE(same) << what << ": field " << i;
        JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> field(cx);
        ASSERT_TRUE(JS_GetOwnPropertyDescriptor(cx, object, names[i], &field));
        ASSERT_TRUE(field.isSome() && field->isDataDescriptor()) << what;
        EXPECT_TRUE(field->writable() && field->enumerable() && !field->configurable())
            << what << "." << names[i];
        ASSERT_TRUE(field->value().isNumber()) << what;
        const double got = field->value().toNumber();
        // Compares bytes because -0.0 == 0.0 would hide a lost sign. A NaN never equals itself and
        // may come back with other bits, so any NaN is accepted for a NaN.
        EXPECT_TRUE(std::memcmp(&got, &values[i], sizeof got) == 0 ||
                    (std::isnan(got) && std::isnan(values[i])))
            << what << "." << names[i] << ": " << got << ", want " << values[i];
    }
    cpVect read{};
    ASSERT_TRUE(jsval_to_CGPoint(cx, point, &read)) << what;
    // The whole struct is compared by its bytes, which a NaN in either field need not keep, so
    // such points are left out here.
    if (!std::isnan(want.x) && !std::isnan(want.y)) {
        EXPECT_TRUE(std::memcmp(&read, &want, sizeof read) == 0) << what;
    }
}

// Points made while an incremental collection marks, kept through a compacting one, in a world
// made again, and in another realm of the world (whose own object prototype they get).
TEST_F(WorldLifecycle, MadePointsKeepTheirFormInEveryWorld) {
    // A NaN whose bits are those of undefined must still come out as a number.
    const double undefinedBits = std::bit_cast<double>(JS::UndefinedValue().asRawBits());
    // Each pair aims at one way to lose a number: -0.0 loses its sign if turned into an integer,
    // 1e308 becomes infinite if narrowed to float, and the fractions are cut by any integer path.
    const cpVect values[] = {cpv(1.5, -2.5), cpv(-0.0, 1e308), cpv(NAN, -INFINITY), cpv(0.25, undefinedBits)};
    constexpr size_t count = std::size(values);
    for (int world = 0; world < 2; ++world) {
        if (world) host()->createGlobalContext();
        ASSERT_NE(cx(), nullptr);
        // Rooted, so the collector updates the entries when it moves the objects they refer to.
        JS::RootedValueArray<count> points(cx());
        JS::PrepareForFullGC(cx());
        // A budget of one work unit ends the first slice almost at once, so the points below can
        // be made while marking is still under way. Objects born then must be marked or they would
        // be swept when the collection finishes.
        JS::StartIncrementalGC(cx(), JS::GCOptions::Normal, JS::GCReason::API,
                               js::SliceBudget(js::WorkBudget(1)));
        for (size_t i = 0; i < count; ++i) points[i].set(CGPoint_to_jsval(cx(), values[i]));
        // The collection may already have finished by itself, and only a running one can be
        // finished.
        if (JS::IsIncrementalGCInProgress(cx())) JS::FinishIncrementalGC(cx(), JS::GCReason::API);
        for (int collection = 0; collection < 2; ++collection) {
            for (size_t i = 0; i < count; ++i) expectMadePoint(cx(), points[i], values[i], "kept");
            JS::PrepareForFullGC(cx());
            JS::NonIncrementalGC(cx(), JS::GCOptions::Shrink, JS::GCReason::API);
        }
        // Made after compaction, so a layout that the point writer keeps must have been traced and
        // updated along with the objects.
        JS::RootedValue fresh(cx(), CGPoint_to_jsval(cx(), values[0]));
        expectMadePoint(cx(), fresh, values[0], "made after the collections");

        // A second global in the same context. Entering its realm makes it the current one for the
        // writer and for the prototype check in expectMadePoint.
        JS::RootedObject other(cx(), createGlobalObject(cx(), false));
        ASSERT_NE(other, nullptr);
        JSAutoRealm realm(cx(), other);
        JS::RootedValue foreign(cx(), CGPoint_to_jsval(cx(), values[1]));
        expectMadePoint(cx(), foreign, values[1], "another realm");
    }
}

// A Space object collected just before its world goes leaves a drain of the freeing queue posted to
// a scheduler that goes too; the next world's collected spaces must still be emptied and freed.
TEST_F(WorldLifecycle, SpacesCollectedAfterARestartAreStillFreed) {
    {
        JS::RootedValue ignored(cx());
        // The Space is made inside a function that returns before the collection, so no variable
        // of the script keeps it alive.
        ASSERT_TRUE(harness->evaluate("(function () { new cp.Space(); })(); __t.gc(); 0", &ignored));
    }
    // The old harness is destroyed before the new one is built. A plain assignment would construct
    // the new one first and have both alive at once.
    harness.reset();
    harness = std::make_unique<ScriptHarness>();
    JS::RootedValue rogue(cx());
    // Only the Space is garbage; the body stays reachable through kept. That makes the body a
    // witness: it stops being rogue when it joins the space and is rogue again once the native
    // space has been emptied.
    ASSERT_TRUE(harness->evaluate("var kept = cp.bodyNew(1, 1);"
                                  "(function () { cp.spaceAddBody(new cp.Space().getHandle(), kept); })();"
                                  "__t.gc(); cp.bodyIsRogue(kept)",
                                  &rogue));
    EXPECT_EQ(rogue.toInt32(), 0) << "in the space until its object's collection is over";
    // Freeing is queued by the collection and drained from the scheduler, so frames have to pass
    // before the body is let go.
    for (int frame = 0; frame < 2; ++frame) harness->stepFrame();
    EXPECT_EQ(text("cp.bodyIsRogue(kept)"), "1");
}

} // namespace
} // namespace kite::test
