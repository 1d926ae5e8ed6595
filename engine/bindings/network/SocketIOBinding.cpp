// The global class SocketIO: SocketIO.connect gives one script object per socket.io endpoint
// client; the client's delegate (owned by the client) calls the handlers registered with on.
#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"
#include "bindings/NativeHandle.h"
#include "bindings/ScriptingCore.h"
#include "bindings/network/NetworkBindings.h"
#include "bindings/network/NetworkClasses.h"

#include "network/SocketIO.h"

#include <map>
#include <memory>

using kite::network::SIOClient;
using kite::network::SocketIO;

// In a namespace of its own: the class functions keep their plain names in a unity build.
namespace socketio_script {
namespace {

// Handed to the error reports of the functions below as their source file.
constexpr const char* kFile = "frameworks/js-bindings/bindings/manual/network/jsb_socketio";

const JSClass kSocketIOClass = {"SocketIO", JSCLASS_HAS_RESERVED_SLOTS(2), nullptr, nullptr, nullptr,
                                nullptr};

// Forwards a client's events to the script handlers of its object. Owned by the client; a new
// world takes the client over with a new object and no handlers.
class JSB_SocketIODelegate final : public SocketIO::SIODelegate {
public:
    JSB_SocketIODelegate() { resetHandlers(); }

    // The client's object in this world, or null.
    JSObject* object() const { return _link && _link->isLinked() ? _link->object() : nullptr; }
    // Called by connect when the client has no object in the current world. The handlers are
    // dropped together with the old link, so functions registered on an earlier object are not
    // called for the new one.
    void relink(JSContext* cx, JS::HandleObject object, SIOClient* client) {
        _link = std::make_unique<kite::script::NativeHandle<SIOClient>>(cx, object, client, "SocketIO");
        resetHandlers();
    }
    // Any value; replaces the earlier handler of the name.
    void setHandler(const std::string& name, JS::HandleValue handler) {
        _handlers[name] =
            std::make_unique<kite::script::ScriptReference>(handler, "JSB_SIOEvent_callback_func");
    }

    // The empty data reaches the handler as null, see fireEventToScript.
    void onConnect(SIOClient* client) override { fireEventToScript(client, "connect", ""); }
    void onMessage(SIOClient* client, const std::string& data) override {
        fireEventToScript(client, "message", data);
    }
    // Script sees the closing under the name "disconnect", so a handler registered for "close" is
    // not called by this.
    void onClose(SIOClient* client) override { fireEventToScript(client, "disconnect", ""); }
    void onError(SIOClient* client, const std::string& data) override {
        fireEventToScript(client, "error", data);
    }

    // The common way to script for the four events above, and for events the client reports by
    // name. The name is looked up exactly as it was given to on; an event without an entry is
    // dropped.
    void fireEventToScript(SIOClient*, const std::string& eventName, const std::string& data) override {
        // Events can arrive when the object's world has ended or the engine is gone. Then there is
        // no object to serve as this and no context to run in.
        if (!object() || !ScriptingCore::hasInstance()) return;
        ScriptingCore* core = ScriptingCore::getInstance();
        JSContext* cx = core->getGlobalContext();
        if (!cx) return;
        JS::RootedObject global(cx, core->getGlobalObject());
        // The call comes from the network client and not from a script function, so the global's
        // realm has to be entered before any value is created.
        JSAutoRealm realm(cx, global);
        auto handler = _handlers.find(eventName);
        if (handler == _handlers.end()) return;
        // The handler gets exactly one argument: the data as a string, or null when it is empty. A
        // "message" event with data "hi" calls the handler with "hi", while "connect" passes null.
        JS::RootedValue argument(cx, data.empty() ? JS::NullValue() : std_string_to_jsval(cx, data));
        // Function and object are copied into roots on the stack. The handler may call on for the
        // same name, which destroys the stored reference while the function is still running.
        JS::RootedValue function(cx, handler->second->get());
        JS::RootedValue self(cx, JS::ObjectValue(*object()));
        // The handler may disconnect, and so destroy this delegate.
        core->executeJSFunctionWithThisObj(self, function, 1, argument.address());
    }

private:
    void resetHandlers() {
        _handlers.clear();
        _handlers["default"] = std::make_unique<kite::script::ScriptReference>(JS::UndefinedHandleValue,
                                                                               "JSB_SIOEvent_callback_func");
    }

    std::map<std::string, std::unique_ptr<kite::script::ScriptReference>> _handlers;
    std::unique_ptr<kite::script::NativeHandle<SIOClient>> _link;
};

// Finds the client behind this. On null the error has been reported and the caller just returns
// false; line is the caller's own, so the report points to the function that script called.
SIOClient* clientOf(JSContext* cx, const JS::CallArgs& args, const char* function, int line) {
    SIOClient* client = kite::script::NativeHandle<SIOClient>::ofThis(cx, args, &kSocketIOClass);
    if (!client) kite::script::reportBindingError(cx, kFile, line, function, "Invalid Native Object");
    return client;
}

// Null when the client's delegate is of another class, since a client can have been connected
// elsewhere with a delegate of its own. Both callers check for it.
JSB_SocketIODelegate* scriptDelegateOf(SIOClient* client) {
    return dynamic_cast<JSB_SocketIODelegate*>(&client->getDelegate());
}

// Returns false so that a caller can report and fail in one statement.
bool countError(JSContext* cx, const char* message) {
    JS_ReportErrorUTF8(cx, "%s", message);
    return false;
}

// Objects come from SocketIO.connect alone; calling new SocketIO() throws.
bool constructor(JSContext* cx, unsigned, JS::Value*) {
    return countError(cx, "SocketIO isn't meant to be instantiated, use SocketIO.connect() instead");
}

// Gives the script object of the endpoint's client. The steps are: get a client, settle who owns
// the delegate, then reuse the object of this world or make and link a new one. Script gets null
// when there is no client or when its delegate is not a script one.
bool connect(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 1 && argc != 2) return countError(cx, "JSB SocketIO.connect: Wrong number of arguments");
    std::string url;
    if (!jsval_to_std_string(cx, args[0], &url))
        return JSB_REPORT_ERROR(cx, kFile, "js_kite_SocketIO_connect", "Error processing arguments");
    // Made before the client is known because SocketIO::connect needs a delegate. If the client
    // does not use it, it is destroyed when this function returns.
    auto made = std::make_unique<JSB_SocketIODelegate>();
    SIOClient* client = SocketIO::connect(url, *made);
    if (!client) {
        args.rval().setNull();
        return true;
    }
    // A delegate only for a new client; an existing one keeps its own.
    if (&client->getDelegate() == made.get()) client->adoptDelegate(std::move(made));
    JSB_SocketIODelegate* delegate = scriptDelegateOf(client);
    if (!delegate) {
        args.rval().setNull();
        return true;
    }
    // While the object lives, connecting again to the same client returns the identical object,
    // with its handlers intact.
    if (JSObject* existing = delegate->object()) {
        args.rval().setObject(*existing);
        return true;
    }
    JS::RootedObject object(cx, kite::script::net::newObjectOf<SIOClient>(cx));
    if (!object) return false;
    // Links the object before script sees it; without the link, clientOf could not find the client
    // for send, emit, on and the others.
    delegate->relink(cx, object, client);
    args.rval().setObject(*object);
    return true;
}

bool closeAll(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0) return countError(cx, "JSB SocketIO.close: Wrong number of arguments");
    args.rval().setNull();
    return true;
}

bool send(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SIOClient* client = clientOf(cx, args, "js_kite_SocketIO_send", __LINE__);
    if (!client) return false;
    if (argc != 1) return countError(cx, "Wrong number of arguments");
    std::string text;
    if (!jsval_to_std_string(cx, args[0], &text))
        return JSB_REPORT_ERROR(cx, kFile, "js_kite_SocketIO_send", "Error processing arguments");
    client->send(text);
    args.rval().setUndefined();
    return true;
}

bool emit(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SIOClient* client = clientOf(cx, args, "js_kite_SocketIO_emit", __LINE__);
    if (!client) return false;
    if (argc != 2) return countError(cx, "JSB SocketIO.emit: Wrong number of arguments");
    std::string name, payload;
    // The payload is converted to a string like the name; script has to serialize an object itself
    // before it calls emit. The second conversion is skipped if the first fails.
    if (!jsval_to_std_string(cx, args[0], &name) || !jsval_to_std_string(cx, args[1], &payload))
        return JSB_REPORT_ERROR(cx, kFile, "js_kite_SocketIO_emit", "Error processing arguments");
    client->emit(name, payload);
    args.rval().setUndefined();
    return true;
}

bool disconnect(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SIOClient* client = clientOf(cx, args, "js_kite_SocketIO_disconnect", __LINE__);
    if (!client) return false;
    if (argc != 0) return countError(cx, "JSB SocketIO.disconnect: Wrong number of arguments");
    // The client may be gone when this returns.
    client->disconnect();
    // Touches only the call's arguments, not the client or its delegate.
    args.rval().setNull();
    return true;
}

bool on(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SIOClient* client = clientOf(cx, args, "js_kite_SocketIO_on", __LINE__);
    if (!client) return false;
    if (argc != 2) return countError(cx, "JSB SocketIO.on: Wrong number of arguments");
    std::string name;
    if (!jsval_to_std_string(cx, args[0], &name))
        return JSB_REPORT_ERROR(cx, kFile, "js_kite_SocketIO_on", "Error processing arguments");
    // If the delegate is not a script one, the handler is not stored and the call still succeeds.
    JSB_SocketIODelegate* delegate = scriptDelegateOf(client);
    if (delegate) delegate->setHandler(name, args[1]);
    // Returning this allows chained calls, as in socket.on("connect", f).on("message", g).
    args.rval().set(args.thisv());
    return true;
}

bool getTag(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SIOClient* client = clientOf(cx, args, "_js_get_SIOClient_tag", __LINE__);
    if (!client) return false;
    args.rval().set(std_string_to_jsval(cx, client->getTag()));
    return true;
}

bool setTag(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SIOClient* client = clientOf(cx, args, "_js_set_SIOClient_tag", __LINE__);
    if (!client) return false;
    std::string tag;
    // args.get(0) yields undefined when there is no argument. A failed conversion is not passed on
    // to script: the pending exception is cleared and the tag becomes empty.
    if (!jsval_to_std_string(cx, args.get(0), &tag)) {
        JS_ClearPendingException(cx);
        tag.clear();
    }
    client->setTag(tag);
    args.rval().setUndefined();
    return true;
}

const JSPropertySpec kProperties[] = {JS_PSGS("tag", getTag, setTag, JSPROP_ENUMERATE | JSPROP_PERMANENT),
                                      JS_PS_END};

// The flags make the functions enumerable and impossible to delete, though script can still assign
// over them. The end marker is required, because no count is passed along with the table.
const JSFunctionSpec kMethods[] = {JS_FN("send", send, 1, kite::script::net::kFunctionFlags),
                                   JS_FN("emit", emit, 2, kite::script::net::kFunctionFlags),
                                   JS_FN("disconnect", disconnect, 0, kite::script::net::kFunctionFlags),
                                   JS_FN("on", on, 2, kite::script::net::kFunctionFlags), JS_FS_END};

// These sit on the constructor itself, so script calls SocketIO.connect without an instance.
const JSFunctionSpec kStatics[] = {JS_FN("connect", connect, 1, kite::script::net::kFunctionFlags),
                                   JS_FN("close", closeAll, 0, kite::script::net::kFunctionFlags), JS_FS_END};

} // namespace
} // namespace socketio_script

// Registers under the type SIOClient, the same key that connect uses in newObjectOf; the two have
// to stay in step.
void register_all_socketio(JSContext* cx, JS::HandleObject global) {
    using namespace socketio_script;
    kite::script::net::initGlobalClass<SIOClient>(cx, global, &kSocketIOClass, constructor, 0, kProperties,
                                                  kMethods, kStatics);
}
