// The global class WebSocket: one network client per script object, whose delegate calls the
// object's onopen, onmessage, onerror and onclose.
#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"
#include "bindings/NativeHandle.h"
#include "bindings/ScriptingCore.h"
#include "bindings/network/NetworkBindings.h"
#include "bindings/network/NetworkClasses.h"

#include "network/WebSocket.h"

#include <js/ArrayBuffer.h>

#include <cstring>
#include <vector>

using kite::network::WebSocket;

// In a namespace of its own: the class functions keep their plain names in a unity build.
namespace websocket_script {
namespace {

// Handed to the error reports of the functions below as their source file.
constexpr const char* kFile = "frameworks/js-bindings/bindings/manual/network/jsb_websocket";

const JSClass kWebSocketClass = {"WebSocket", JSCLASS_HAS_RESERVED_SLOTS(2), nullptr, nullptr, nullptr,
                                 nullptr};

// A script WebSocket: the client, its delegate and the link to the script object, which stays
// rooted until onclose ran. It deletes itself after onclose; a world's end closes it.
class ScriptWebSocket final : public WebSocket::Delegate {
public:
    // The link is given the address of the member _client, which is what clientOf later gets back
    // from the script object. The object must therefore stay where it was allocated until onClose.
    ScriptWebSocket(JSContext* cx, JS::HandleObject object) : _link(cx, object, &_client, "WebSocket") {
        // Closing reports onClose, which deletes this.
        _link.onWorldEnd([this] { _client.close(); });
    }

    WebSocket& client() { return _client; }

    void onOpen(WebSocket*) override { fire("onopen", "open", JS::UndefinedHandleValue); }
    // The kind of error is not passed on; script gets an event that holds only its type.
    void onError(WebSocket*, const WebSocket::ErrorKind&) override {
        fire("onerror", "error", JS::UndefinedHandleValue);
    }
    // Turns the payload into a script value and passes it to onmessage: binary data becomes a new
    // ArrayBuffer, text becomes a string.
    void onMessage(WebSocket*, const WebSocket::Payload& message) override {
        JSContext* cx = context();
        if (!cx) return;
        JS::RootedObject global(cx, ScriptingCore::getInstance()->getGlobalObject());
        // The buffer or string is created here, before fire enters the realm, so it has to be
        // entered at this point too.
        JSAutoRealm realm(cx, global);
        JS::RootedValue data(cx);
        if (message.binary) {
            const size_t length = static_cast<size_t>(message.length);
            JS::RootedObject buffer(cx, JS::NewArrayBuffer(cx, length));
            if (!buffer) {
                // No script function called us, so there is nobody to pass the exception to; it is
                // reported and the message is dropped.
                kite::script::reportPendingException(cx);
                return;
            }
            // An empty message gives a buffer of length 0, and memcpy is not called with pointers
            // that may be null.
            if (length) {
                // A collection could move the buffer's bytes, so nothing may allocate script
                // memory between fetching the pointer and the end of the copy.
                JS::AutoCheckCannotGC nogc;
                bool shared = false;
                std::memcpy(JS::GetArrayBufferData(buffer, &shared, nogc), message.data, length);
            }
            data.setObject(*buffer);
        } else {
            // Read up to the first zero byte.
            data = c_string_to_jsval(cx, message.data);
        }
        fire("onmessage", "message", data);
    }
    // The order matters: fire needs the link to find the object, so it is cleared only after
    // onclose ran. The deletion comes last, and callers must not touch this object or its client
    // afterwards.
    void onClose(WebSocket*) override {
        fire("onclose", "close", JS::UndefinedHandleValue);
        _link.clear();
        delete this;
    }

private:
    // Null when the link has ended or there is no engine or context; the callers then drop the
    // event.
    JSContext* context() const {
        if (!_link.isLinked() || !ScriptingCore::hasInstance()) return nullptr;
        return ScriptingCore::getInstance()->getGlobalContext();
    }

    // Calls the object's function `name` with {type, data?}; skipped when it has none.
    void fire(const char* name, const char* type, JS::HandleValue data) {
        JSContext* cx = context();
        if (!cx) return;
        ScriptingCore* core = ScriptingCore::getInstance();
        JS::RootedObject global(cx, core->getGlobalObject());
        JSAutoRealm realm(cx, global);
        JS::RootedObject event(cx, JS_NewPlainObject(cx));
        JS::RootedValue typeValue(cx, c_string_to_jsval(cx, type));
        // The short circuit keeps the property calls from running without an event object. On
        // failure the handler is not called and the exception is reported here, as no script
        // caller is waiting.
        if (!event || !JS_SetProperty(cx, event, "type", typeValue) ||
            (!data.isUndefined() && !JS_SetProperty(cx, event, "data", data))) {
            kite::script::reportPendingException(cx);
            return;
        }
        JS::RootedValue owner(cx, JS::ObjectValue(*_link.object()));
        JS::RootedValue argument(cx, JS::ObjectValue(*event));
        core->executeFunctionWithOwner(owner, name, 1, argument.address());
    }

    // Declared before _link, so the link is destroyed first and does not outlive the client it
    // points to.
    WebSocket _client;
    kite::script::NativeHandle<WebSocket> _link;
};

// Finds the client behind this. On null the error has been reported and the caller just returns
// false; line is the caller's own, so the report points to the function that script called.
WebSocket* clientOf(JSContext* cx, const JS::CallArgs& args, const char* function, int line) {
    WebSocket* client = kite::script::NativeHandle<WebSocket>::ofThis(cx, args, &kWebSocketClass);
    if (!client) kite::script::reportBindingError(cx, kFile, line, function, "Invalid Native Object");
    return client;
}

// For new WebSocket() the text is "wrong number of arguments: 0, was expecting 1". Returns false
// so that a caller can report and fail in one statement.
bool countError(JSContext* cx, unsigned argc, unsigned expected) {
    JS_ReportErrorUTF8(cx, "wrong number of arguments: %u, was expecting %u", argc, expected);
    return false;
}

// The sub-protocols of the constructor's second argument.
bool readProtocols(JSContext* cx, JS::HandleValue value, std::vector<std::string>* out) {
    constexpr const char* function = "js_kite_extension_WebSocket_constructor";
    // A single string counts as a list of one: "chat" and ["chat"] give the same result.
    if (value.isString()) {
        std::string name;
        if (!jsval_to_std_string(cx, value, &name))
            return JSB_REPORT_ERROR(cx, kFile, function, "Error processing arguments");
        out->push_back(name);
        return true;
    }
    // Undefined, null, numbers and other primitives mean no sub-protocols and are not an error. An
    // object that is not an array is refused below.
    if (!value.isObject()) return true;
    JS::RootedObject array(cx, &value.toObject());
    bool isArray = false;
    if (!JS::IsArrayObject(cx, array, &isArray)) return false;
    if (!isArray) return JSB_REPORT_ERROR(cx, kFile, function, "Object must be an array");
    uint32_t length = 0;
    if (!JS::GetArrayLength(cx, array, &length)) return false;
    JS::RootedValue element(cx);
    // Reading an element can run script code, for instance a getter, and may throw. The first
    // failure ends the constructor; names keep their order and duplicates stay.
    for (uint32_t i = 0; i < length; ++i) {
        std::string name;
        if (!JS_GetElement(cx, array, i, &element) || !jsval_to_std_string(cx, element, &name))
            return JSB_REPORT_ERROR(cx, kFile, function, "Error processing arguments");
        out->push_back(name);
    }
    return true;
}

// Checks and converts all arguments and completes the script object before the native socket
// exists, so an early return leaves no socket to clean up.
bool constructor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1 && argc != 2) return countError(cx, argc, 1);
    std::string url;
    if (!jsval_to_std_string(cx, args[0], &url))
        return JSB_REPORT_ERROR(cx, kFile, "js_kite_extension_WebSocket_constructor",
                                "Error processing arguments");
    std::vector<std::string> protocols;
    if (argc == 2 && !readProtocols(cx, args[1], &protocols)) return false;
    JS::RootedObject object(cx, kite::script::net::newObjectOf<WebSocket>(cx));
    if (!object) return false;
    JS::RootedValue protocol(cx, JS_GetEmptyStringValue(cx));
    // URL holds the argument exactly as script passed it, not the converted text. Both properties
    // are read-only and cannot be deleted.
    if (!JS_DefineProperty(cx, object, "URL", args[0], kite::script::net::kConstantFlags) ||
        !JS_DefineProperty(cx, object, "protocol", protocol, kite::script::net::kConstantFlags))
        return false;
    // No owner is kept here: the socket lives until onClose deletes it. The link has to exist
    // before connect, because events find the script object through it.
    auto* socket = new ScriptWebSocket(cx, object);
    socket->client().connect(*socket, url, &protocols);
    args.rval().setObject(*object);
    return true;
}

// Strings go out as text, ArrayBuffers and views on them as binary data. Other values, such as
// numbers or plain objects, end in the error at the bottom.
bool send(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    WebSocket* client = clientOf(cx, args, "js_kite_extension_WebSocket_send", __LINE__);
    if (!client) return false;
    if (argc != 1) return countError(cx, argc, 1);
    if (args[0].isString()) {
        std::string text;
        if (!jsval_to_std_string(cx, args[0], &text))
            return JSB_REPORT_ERROR(cx, kFile, "js_kite_extension_WebSocket_send",
                                    "Error processing arguments");
        client->send(text);
        args.rval().setUndefined();
        return true;
    }
    // Remembers the outcome so that the error is raised after the block below. Creating an error
    // allocates script memory, which is not allowed while nogc is in scope.
    bool sent = false;
    if (args[0].isObject()) {
        JSObject* object = &args[0].toObject();
        // The client copies the bytes and runs no script code: they are handed over in place.
        JS::AutoCheckCannotGC nogc;
        bool shared = false;
        const uint8_t* data = nullptr;
        size_t length = 0;
        if (JS::IsArrayBufferObject(object)) {
            length = JS::GetArrayBufferByteLength(object);
            data = JS::GetArrayBufferData(object, &shared, nogc);
        } else if (JS_IsArrayBufferViewObject(object)) {
            // Length and pointer describe the view and not its whole buffer: a Uint16Array of 3
            // elements sends 6 bytes, starting at the view's own offset.
            length = JS_GetArrayBufferViewByteLength(object);
            data = static_cast<const uint8_t*>(JS_GetArrayBufferViewData(object, &shared, nogc));
        }
        // Shared memory is refused, since another thread could change the bytes while they are
        // read.
        if (data && length && !shared) {
            client->send(data, static_cast<unsigned int>(length));
            sent = true;
        }
    }
    if (!sent) {
        JS_ReportErrorUTF8(cx, "data type to be sent is unsupported.");
        return false;
    }
    args.rval().setUndefined();
    return true;
}

bool close(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    WebSocket* client = clientOf(cx, args, "js_kite_extension_WebSocket_close", __LINE__);
    if (!client) return false;
    if (argc != 0) return countError(cx, argc, 0);
    // onclose has run (and the client is gone) when this returns.
    client->close();
    // Uses only the call's arguments, because the client no longer exists here.
    args.rval().setUndefined();
    return true;
}

bool getReadyState(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    WebSocket* client = clientOf(cx, args, "js_kite_extension_WebSocket_get_readyState", __LINE__);
    if (!client) return false;
    // The number is meant to be compared with the constants on the constructor, as in
    // socket.readyState === WebSocket.OPEN; both are cast from the same enum.
    args.rval().setInt32(static_cast<int32_t>(client->getReadyState()));
    return true;
}

// There is a getter and no setter, so assigning to readyState has no effect, or throws in strict
// mode.
const JSPropertySpec kProperties[] = {
    JS_PSG("readyState", getReadyState, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_PS_END};

// The end marker is required, because no count is passed along with the table.
const JSFunctionSpec kMethods[] = {JS_FN("send", send, 1, kite::script::net::kFunctionFlags),
                                   JS_FN("close", close, 0, kite::script::net::kFunctionFlags), JS_FS_END};

} // namespace
} // namespace websocket_script

// Registers the class under the native type WebSocket, the key its constructor uses in
// newObjectOf, and then adds the state constants.
void register_all_websocket(JSContext* cx, JS::HandleObject global) {
    using namespace websocket_script;
    JS::RootedObject proto(cx, kite::script::net::initGlobalClass<WebSocket>(
                                   cx, global, &kWebSocketClass, constructor, 0, kProperties, kMethods));
    if (!proto) return;
    // The constants belong on the constructor, while initGlobalClass returns the prototype, so the
    // constructor is fetched from there. Instances do not carry them.
    JS::RootedObject constructorObject(cx, JS_GetConstructor(cx, proto));
    if (!constructorObject) return;
    const struct {
        const char* name;
        WebSocket::ReadyState state;
    } constants[] = {{"CONNECTING", WebSocket::ReadyState::CONNECTING},
                     {"OPEN", WebSocket::ReadyState::OPEN},
                     {"CLOSING", WebSocket::ReadyState::CLOSING},
                     {"CLOSED", WebSocket::ReadyState::CLOSED}};
    // Stops at the first constant that cannot be defined; the class itself stays registered.
    for (const auto& constant : constants)
        if (!JS_DefineProperty(cx, constructorObject, constant.name, static_cast<int32_t>(constant.state),
                               kite::script::net::kConstantFlags))
            return;
}
