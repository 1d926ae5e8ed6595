// Each tests/bindings/js/network/*.js file is one test case: a fresh world with __net, the test
// server's addresses and record, and TLS verified against the server's test CA.
#include "ScriptFiles.h"
#include "ScriptHarness.h"

#include "bindings/Conversions.h"
#include "bindings/JSStringWrapper.h"

#include "base/FileUtils.h"
#include "base/Folders.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "network/HttpClient.h"
#include "platform/DeviceProfile.h"
#include "renderer/DrawPrimitives.h"
#include "renderer/GLProgramCache.h"
#include "support/GLTestContext.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <js/JSON.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <unistd.h>

namespace kite::test {
namespace {

// Set up during static initialisation, before any test runs; the fixture's SetUp is what calls
// start().
TestServer* const s_server = TestServer::registerOnDemand();

// The argument as text, or an empty string when it is missing or undefined. Without that test a
// left-out scheme would arrive as the text "undefined".
std::string textArg(JSContext* cx, const JS::CallArgs& args, unsigned i) {
    if (i >= args.length() || args[i].isUndefined()) return "";
    JS::RootedString string(cx, JS::ToString(cx, args[i]));
    // Converting an object can run script code and fail, which leaves a null string.
    return string ? JSStringWrapper(string, cx).get() : "";
}

bool returnText(JSContext* cx, const JS::CallArgs& args, const std::string& text) {
    args.rval().set(std_string_to_jsval(cx, text));
    return true;
}

// url(name, path, scheme?): the server's address for a port name.
bool netUrl(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    return returnText(cx, args,
                      s_server->url(textArg(cx, args, 0), textArg(cx, args, 1), textArg(cx, args, 2)));
}

bool netPort(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().setInt32(s_server->port(textArg(cx, args, 0)));
    return true;
}

// The record as parsed JSON.
bool netRecord(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedValue text(cx, std_string_to_jsval(cx, s_server->record()));
    JS::RootedString string(cx, text.toString());
    // The parser writes straight into the return value, and its failure becomes the failure of the
    // call.
    return JS_ParseJSON(cx, string, args.rval());
}

bool netReset(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    s_server->resetRecord();
    args.rval().setUndefined();
    return true;
}

// set(key, jsonText)
bool netSet(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    s_server->set(textArg(cx, args, 0), textArg(cx, args, 1));
    args.rval().setUndefined();
    return true;
}

// The device profile's WebSocket message cap (a native setting scripts cannot reach).
bool netSetMessageCap(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double bytes = 0;
    if (!JS::ToNumber(cx, args.get(0), &bytes)) return false;
    // Starts from a copy of the current profile so that only the cap changes; the CA bundle path
    // put there by SetUp has to survive.
    platform::DeviceProfile profile = platform::deviceProfile();
    profile.webSocketMaxMessageBytes = static_cast<uint64_t>(bytes);
    platform::setDeviceProfile(profile);
    args.rval().setUndefined();
    return true;
}

// Rebuilds the world between frames, as __restartVM does.
bool netRestart(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Only asks for the restart. Rebuilding at this point would destroy the context that is still
    // running this call.
    ScriptHarness::host()->requestRestart();
    args.rval().setUndefined();
    return true;
}

void registerNetProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {
        JS_FN("url", netUrl, 3, 0),         JS_FN("port", netPort, 1, 0),
        JS_FN("record", netRecord, 0, 0),   JS_FN("reset", netReset, 0, 0),
        JS_FN("set", netSet, 2, 0),         JS_FN("setMessageCap", netSetMessageCap, 1, 0),
        JS_FN("restart", netRestart, 0, 0), JS_FS_END};
    defineTestObject(cx, global, "__net", functions);
}

std::string networkDir() {
    return std::string(KITE_JS_TEST_DIR) + "/network";
}

// Common ground for the network tests: a running server, a device profile that trusts its CA, and
// an empty request record. The server outlives a single test, so what a test changes on it has to
// be put back.
class NetworkScriptBase : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = false;
        // The callback is added to the shared host once per process, or a later world would define
        // __net several times. SetUp runs before the test body makes its harness, so that
        // harness's world already has the object.
        if (!registered) {
            registered = true;
            ScriptHarness::host()->addRegisterCallback(registerNetProbe);
        }
        s_server->start();
        // A fatal failure in SetUp keeps the test body from running, so a missing server gives one
        // clear message instead of a timeout.
        ASSERT_NE(s_server->port("plain"), 0) << "no test server";
        // Begins with the defaults, so a message cap set by an earlier script does not carry over.
        platform::DeviceProfile profile = platform::DeviceProfile::defaults();
        profile.caBundlePath = s_server->caFile();
        platform::setDeviceProfile(profile);
        s_server->resetRecord();
    }
    void TearDown() override {
        platform::resetDeviceProfile();
        // A script may have changed this through __net.set, and the value would otherwise stay on
        // the server for the next test.
        s_server->set("sio_push", "[]");
    }
};

// The base already derives from testing::Test, so the parameter comes in through the interface
// class; TestWithParam would bring a second Test base.
class NetworkScript : public NetworkScriptBase, public ::testing::WithParamInterface<std::string> {};

TEST_P(NetworkScript, Passes) {
    platform::setFolders("", std::string(KITE_JS_TEST_DIR) + "/");
    // The file lookup is a singleton that may remember paths found under an earlier test's
    // folders.
    FileUtils::getInstance()->purgeCachedEntries();
    std::string report;
    bool passed;
    {
        // The block ends the world before the result is checked and before TearDown resets the
        // profile.
        ScriptHarness harness;
        passed = harness.runFile(networkDir() + "/" + GetParam(), &report, 30000, 1000);
    }
    EXPECT_TRUE(passed) << report;
}

// Steps frames with pauses until done() or the deadline; done()'s last answer.
bool stepUntil(ScriptHarness& harness, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // The condition is tested before the clock, so one that already holds returns true without
    // running a frame. A condition that is always false turns the function into a way to run
    // frames for a fixed time.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        harness.stepFrame();
        // Gives the server and network threads time to work instead of spinning.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

using NetworkRestart = NetworkScriptBase;

// What the old world started calls nothing after a restart: a late XHR reply, the open
// WebSocket (closed by the world's end), the SocketIO client (taken over by the new world).
TEST_F(NetworkRestart, TheOldWorldsRootsGoAndItsLateEventsCallNothing) {
    platform::setFolders("", std::string(KITE_JS_TEST_DIR) + "/");
    ScriptHarness harness;
    // Both worlds connect to this same address, which is how the second one comes to take over the
    // existing client.
    const std::string sio = s_server->url("plain", "");
    // The reply comes well after the WebSocket and SocketIO connections, even on a loaded machine.
    const std::string script =
        "var calls = [];"
        "var x = new XMLHttpRequest(); x.open('GET', '" +
        s_server->url("plain", "/delay/2000") +
        "');"
        "x.onreadystatechange = function () { calls.push('xhr'); }; x.send();"
        "var ws = new WebSocket('" +
        s_server->url("plain", "/ws/echo", "ws") +
        "');"
        "ws.onopen = function () { calls.push('open'); }; ws.onclose = function () { calls.push('close'); };"
        "var s = SocketIO.connect('" +
        sio + "'); s.on('connect', function () { calls.push('connect'); });";
    // Each evaluation roots its value on the context of its world (a restart makes a new one).
    auto run = [&](const std::string& code) {
        JS::RootedValue value(harness.cx());
        return harness.evaluate(code, &value);
    };
    auto text = [&](const std::string& expression) {
        JS::RootedValue value(harness.cx());
        // A failed evaluation or a value that is not a string gives a marker that matches no
        // expected text, so the comparison fails with something readable. Expressions therefore
        // have to end in a string, such as a join().
        if (!harness.evaluate(expression, &value) || !value.isString()) return std::string("<none>");
        return std::string(JSStringWrapper(value, harness.cx()).get());
    };
    ASSERT_TRUE(run(script));
    // Sorting makes the order of the two connections irrelevant: "open" before "connect" still
    // gives "connect,open". An XHR callback this early would add a third entry and the texts would
    // not match.
    ASSERT_TRUE(stepUntil(
        harness, [&] { return text("calls.sort().join()") == "connect,open"; }, 10))
        << text("calls.join()");
    ScriptHarness::host()->requestRestart();
    // The request alone changes nothing; this call carries it out, outside any frame. From here
    // harness.cx() is the new world's context.
    ASSERT_TRUE(ScriptHarness::host()->runPendingRestart());
    // typeof does not throw for an undeclared name, so it can show that the old global is gone.
    EXPECT_EQ(text("typeof calls"), "undefined");

    // The world's end closed the WebSocket; the late XHR reply and SocketIO events reach no one.
    auto seen = [](const std::string& what) { return s_server->record().find(what) != std::string::npos; };
    // 1000 is the WebSocket code for a normal closure. The server notes it in its own time, hence
    // the wait.
    EXPECT_TRUE(stepUntil(
        harness, [&] { return seen("\"code\": 1000"); }, 10));
    // Runs frames for 2.5 seconds, longer than the 2000 ms delay of the XHR reply, so that the
    // reply comes in while the new world is live. The result is false by design and is not looked
    // at.
    stepUntil(
        harness, [] { return false; }, 2.5);
    // Proves that the delayed request did reach the server; otherwise the silence would show
    // nothing.
    EXPECT_TRUE(seen("/delay/2000"));
    EXPECT_TRUE(harnessState().failures.empty());

    // The new world takes the SocketIO client over, with its own object and handlers.
    ASSERT_TRUE(run("var got = []; var s2 = SocketIO.connect('" + sio +
                    "');"
                    "s2.on('message', function (m) { got.push(m); }); s2.send('again');"));
    EXPECT_TRUE(stepUntil(
        harness, [&] { return text("got.join()") == "again"; }, 10));
    EXPECT_TRUE(run("s2.disconnect()"));
}

// An update from the test server heard by a script listener, in its order, to its end.
TEST_F(NetworkRestart, AScriptListenerHearsAnUpdate) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side apart. Removing the folder first
    // clears what an earlier run with the same id may have left when it stopped halfway.
    const fs::path root = fs::temp_directory_path() / ("kite-script-update-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path remote = root / "remote";
    fs::create_directories(remote / "files");
    const auto write = [](const fs::path& path, const std::string& text) {
        // An ofstream does not create folders, so the parent has to exist first. The temporary
        // stream closes at the end of its statement, so the file is complete before the server can
        // read it.
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
    };
    // The two manifests differ only in version and assets; both name the same server addresses.
    const auto manifest = [&](const std::string& version, const std::string& assets) {
        return "{\"version\": \"" + version + "\", \"packageUrl\": \"" +
               s_server->url("good", "/pack/files") + "\", \"remoteManifestUrl\": \"" +
               s_server->url("good", "/pack/project.manifest") + "\", \"remoteVersionUrl\": \"" +
               s_server->url("good", "/pack/version.manifest") + "\", \"assets\": {" + assets + "}}";
    };
    // The server offers version 2 with one file, while the bundle holds version 1 with none, so
    // the update has exactly a.txt to fetch.
    write(remote / "files" / "a.txt", "new text");
    write(remote / "project.manifest", manifest("2", "\"a.txt\": {\"path\": \"a.txt\"}"));
    write(remote / "version.manifest", "{\"version\": \"2\"}");
    write(root / "bundle" / "project.manifest", manifest("1", ""));
    // The server's settings are JSON text, which is why the path gets quotes of its own.
    s_server->set("pack_root", "\"" + remote.string() + "\"");
    platform::setFolders((root / "data").string() + "/", (root / "bundle").string() + "/");
    FileUtils::getInstance()->purgeCachedEntries();
    {
        ScriptHarness harness;
        // Lies inside the data folder set above, and is where the installed file is read back from
        // below.
        const std::string storage = (root / "data" / "Library" / "Caches" / "update").string() + "/";
        JS::RootedValue value(harness.cx());
        // The listener adds a code only when it differs from the last one, so a run such as
        // 3,5,5,6,8 is stored as 3,5,6,8 however many progress events arrive. The script retains
        // the manager because the update goes on over many frames after this evaluation, and
        // releases it at the end.
        ASSERT_TRUE(harness.evaluate("var codes = []; var m = cc.AssetsManager.create('project.manifest', '" +
                                         storage +
                                         "'); m.retain();"
                                         "var l = cc.EventListenerAssetsManager.create(m, function (e) {"
                                         "  if (e.getAssetsManager() === m && codes[codes.length - 1] !== "
                                         "e.getEventCode()) codes.push(e.getEventCode()); });"
                                         "cc.Director.getInstance().getEventDispatcher()."
                                         "addEventListenerWithFixedPriority(l, 1); m.update();",
                                     &value));
        auto text = [&](const std::string& expression) {
            JS::RootedValue result(harness.cx());
            if (!harness.evaluate(expression, &result) || !result.isString()) return std::string("<none>");
            return std::string(JSStringWrapper(result, harness.cx()).get());
        };
        EXPECT_TRUE(stepUntil(
            harness, [&] { return text("codes.join()").find("8") != std::string::npos; }, 20))
            << text("codes.join()");
        // New version, progress, the asset, the end; the manager's local manifest is the new one.
        EXPECT_EQ(text("[codes.indexOf(3) >= 0, codes.indexOf(6) >= 0, codes[codes.length - 1]].join()"),
                  "true,true,8")
            << text("codes.join()");
        EXPECT_EQ(text("m.getLocalManifest().getVersion()"), "2");
        EXPECT_TRUE(harness.evaluate(
            "m.release(); cc.Director.getInstance().getEventDispatcher().removeListener(l);", &value));
        EXPECT_TRUE(harnessState().failures.empty());
        // Reads the file from disk, so the test checks the download itself and not just the events
        // about it.
        std::ifstream installed(storage + "a.txt");
        std::string content((std::istreambuf_iterator<char>(installed)), std::istreambuf_iterator<char>());
        EXPECT_EQ(content, "new text");
    }
    // Comes after the harness's block, so the world is gone before its folders are.
    fs::remove_all(root);
}

// A remote image still on its way when the world goes ends into its buffer and calls nothing.
TEST_F(NetworkRestart, ARemoteImageOfTheOldWorldCallsNothing) {
    platform::setFolders("", std::string(KITE_JS_TEST_DIR) + "/");
    s_server->set("pack_root", "\"" + std::string(KITE_JS_TEST_DIR) + "/data\"");
    // Makes the server hold this image back, so the download is still under way when the world is
    // restarted.
    s_server->set("pack_slow", "[\"nine.png\"]");
    ScriptHarness harness;
    const std::string url = s_server->url("good", "/pack/nine.png");
    {
        // Rooted on the old world's context: gone before the restart.
        JS::RootedValue value(harness.cx());
        ASSERT_TRUE(harness.evaluate("var calls = []; jsb.loadRemoteImg('" + url +
                                         "', function (ok) { calls.push(ok); }); calls.length",
                                     &value));
        // The callback has not run inside the call itself, so the restart really does come before
        // it.
        EXPECT_EQ(value.toInt32(), 0);
    }
    ScriptHarness::host()->requestRestart();
    ASSERT_TRUE(ScriptHarness::host()->runPendingRestart());
    // Frames for 2.5 seconds, so that a late end of the download would have its chance to call
    // back.
    stepUntil(
        harness, [] { return false; }, 2.5);
    // A new root, made after the restart because it has to belong to the new world's context.
    JS::RootedValue after(harness.cx());
    ASSERT_TRUE(harness.evaluate("typeof calls", &after));
    EXPECT_EQ(std::string(JSStringWrapper(after, harness.cx()).get()), "undefined");
    EXPECT_TRUE(harnessState().failures.empty());
    // TearDown does not reset this key, so the test puts it back itself.
    s_server->set("pack_slow", "[]");
}

// network/gl/*.js: the same with the Director drawing into a headless view (textures need GL).
class NetworkGLScript : public NetworkScriptBase, public ::testing::WithParamInterface<std::string> {};

TEST_P(NetworkGLScript, Passes) {
    platform::setFolders("", std::string(KITE_JS_TEST_DIR) + "/");
    FileUtils::getInstance()->purgeCachedEntries();
    // Declared before the harness, so it is destroyed after it, and the world can still delete its
    // GL objects in a live context.
    GLTestContext context(64, 64);
    ASSERT_TRUE(context.isReady());
    std::string report;
    bool passed;
    {
        ScriptHarness harness;
        GLView* view = GLView::createWithPlatformView(context.view());
        ASSERT_NE(view, nullptr);
        // Set before the script runs, so that the textures it loads have a view and a context.
        Director::getInstance()->setOpenGLView(view);
        passed = harness.runFile(networkDir() + "/gl/" + GetParam(), &report, 30000, 1000);
    }
    // Shared GL objects belong to this test's context. They are dropped after the world that used
    // them but while the context still exists, so the next test, with a context of its own, builds
    // new ones.
    DrawPrimitives::free();
    GLProgramCache::destroyInstance();
    EXPECT_TRUE(passed) << report;
}

// The folder is read when the tests are registered, so a new script file there becomes a test case
// without a change here.
INSTANTIATE_TEST_SUITE_P(Scripts, NetworkGLScript, ::testing::ValuesIn(scriptFilesIn(networkDir() + "/gl")),
                         scriptCaseName);

INSTANTIATE_TEST_SUITE_P(Scripts, NetworkScript, ::testing::ValuesIn(scriptFilesIn(networkDir())),
                         scriptCaseName);

} // namespace
} // namespace kite::test
