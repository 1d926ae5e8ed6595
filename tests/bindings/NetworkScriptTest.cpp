// Each tests/bindings/js/network/*.js file is one test case: a fresh world with __net, the test
// server's addresses and record, and TLS verified against the server's test CA.
#include "ScriptFiles.h"
#include "ScriptHarness.h"

#include "bindings/Conversions.h"
#include "bindings/JSStringWrapper.h"

#include "base/FileUtils.h"
#include "base/linux/Folders.h"
#include "network/HttpClient.h"
#include "platform/linux/DeviceProfile.h"
#include "support/TestServer.h"

#include <gtest/gtest.h>
#include <js/JSON.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

namespace kite::test {
namespace {

TestServer* const s_server = TestServer::registerOnDemand();

std::string textArg(JSContext* cx, const JS::CallArgs& args, unsigned i) {
    if (i >= args.length() || args[i].isUndefined()) return "";
    JS::RootedString string(cx, JS::ToString(cx, args[i]));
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
    platform::DeviceProfile profile = platform::deviceProfile();
    profile.webSocketMaxMessageBytes = static_cast<uint64_t>(bytes);
    platform::setDeviceProfile(profile);
    args.rval().setUndefined();
    return true;
}

// Rebuilds the world between frames, as __restartVM does.
bool netRestart(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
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

class NetworkScriptBase : public ::testing::Test {
protected:
    void SetUp() override {
        static bool registered = false;
        if (!registered) {
            registered = true;
            ScriptHarness::host()->addRegisterCallback(registerNetProbe);
        }
        s_server->start();
        ASSERT_NE(s_server->port("plain"), 0) << "no test server";
        platform::DeviceProfile profile = platform::DeviceProfile::defaults();
        profile.caBundlePath = s_server->caFile();
        platform::setDeviceProfile(profile);
        s_server->resetRecord();
    }
    void TearDown() override {
        platform::resetDeviceProfile();
        s_server->set("sio_push", "[]");
    }
};

class NetworkScript : public NetworkScriptBase, public ::testing::WithParamInterface<std::string> {};

TEST_P(NetworkScript, Passes) {
    platform::setFolders("", std::string(KITE_JS_TEST_DIR) + "/");
    FileUtils::getInstance()->purgeCachedEntries();
    std::string report;
    bool passed;
    {
        ScriptHarness harness;
        passed = harness.runFile(networkDir() + "/" + GetParam(), &report, 30000, 1000);
    }
    EXPECT_TRUE(passed) << report;
}

// Steps frames with pauses until done() or the deadline; done()'s last answer.
bool stepUntil(ScriptHarness& harness, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        harness.stepFrame();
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
        if (!harness.evaluate(expression, &value) || !value.isString()) return std::string("<none>");
        return std::string(JSStringWrapper(value, harness.cx()).get());
    };
    ASSERT_TRUE(run(script));
    ASSERT_TRUE(stepUntil(
        harness, [&] { return text("calls.sort().join()") == "connect,open"; }, 10))
        << text("calls.join()");
    ScriptHarness::host()->requestRestart();
    ASSERT_TRUE(ScriptHarness::host()->runPendingRestart());
    EXPECT_EQ(text("typeof calls"), "undefined");

    // The world's end closed the WebSocket; the late XHR reply and SocketIO events reach no one.
    auto seen = [](const std::string& what) { return s_server->record().find(what) != std::string::npos; };
    EXPECT_TRUE(stepUntil(
        harness, [&] { return seen("\"code\": 1000"); }, 10));
    stepUntil(
        harness, [] { return false; }, 2.5);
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

INSTANTIATE_TEST_SUITE_P(Scripts, NetworkScript, ::testing::ValuesIn(scriptFilesIn(networkDir())),
                         scriptCaseName);

} // namespace
} // namespace kite::test
