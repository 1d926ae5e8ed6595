// What a WebSocket server sends, through the script binding's message handling: a script
// WebSocket connects to a server on 127.0.0.1 that completes the handshake, writes the input
// and closes. The first byte chooses whether the rest goes out as it stands or as messages, one
// a line (binary for a line that starts with "B", text otherwise). The script reads every
// message; onclose comes once, in time.
#include "FuzzApp.h"
#include "FuzzServer.h"

#include "bindings/ScriptingCore.h"
#include "bindings/network/NetworkBindings.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace {

int scriptNumber(const char* name) {
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValue value(cx);
    return JS_GetProperty(cx, global, name, &value) && value.isInt32() ? value.toInt32() : 0;
}

std::string framed(const std::string& text) {
    std::string out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        out += line.rfind('B', 0) == 0 ? kite::fuzz::FuzzReplyServer::webSocketFrame(2, line.substr(1))
                                       : kite::fuzz::FuzzReplyServer::webSocketFrame(1, line);
        start = end + 1;
    }
    return out;
}

} // namespace

// The script world's objects go at a later collection, not with the input that made them: no
// leak check between inputs.
extern "C" const char* __asan_default_options() {
    return "detect_leaks=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const bool ready = [] {
        kite::fuzz::appFolders("websocketmessage");
        ScriptingCore* core = ScriptingCore::getInstance();
        core->addRegisterCallback(register_all_websocket);
        core->createGlobalContext();
        return true;
    }();
    (void)ready;
    kite::fuzz::FuzzReplyServer& server = kite::fuzz::FuzzReplyServer::get();
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    server.setReply((data[0] & 1) ? rest : framed(rest));

    const std::string script = "var __closes = 0, __count = 0;"
                               "var ws = new WebSocket('" +
                               server.url("ws") +
                               "');"
                               "ws.binaryType = 'arraybuffer';"
                               "ws.onmessage = function (e) {"
                               "  ++__count;"
                               "  var d = e.data;"
                               "  if (typeof d === 'string') d.charCodeAt(d.length - 1);"
                               "  else new Uint8Array(d).reduce(function (a, b) { return a ^ b; }, 0);"
                               "  if (__count === 2) ws.send('echo');"
                               "};"
                               "ws.onerror = function () {};"
                               "ws.onclose = function () { ++__closes; };";
    ScriptingCore::getInstance()->executeString(script.c_str());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (scriptNumber("__closes") == 0) {
        if (std::chrono::steady_clock::now() > deadline) __builtin_trap();
        kite::fuzz::turnMainLoop(1);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    kite::fuzz::turnMainLoop(2);
    if (scriptNumber("__closes") != 1) __builtin_trap();
    return 0;
}
