// The global class XMLHttpRequest over MinXmlHttpRequest.
#include "bindings/Conversions.h"
#include "bindings/network/MinXmlHttpRequest.h"
#include "bindings/network/NetworkBindings.h"
#include "bindings/network/NetworkClasses.h"

#include <js/ArrayBuffer.h>
#include <js/JSON.h>

#include <cstring>

// In a namespace of its own: the class functions keep their plain names in a unity build.
namespace xhr_script {
namespace {

using kite::script::net::toText;

// Passed to both registration and self(), which hands it to ofThis(), so the two have to name this
// same object. The operations pointer is null, so the class has no finalizer of its own. The
// engine keeps the address, hence a constant with static lifetime.
const JSClass kXMLHttpRequestClass = {
    "XMLHttpRequest", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};

// Says how script reached the native function; self() uses it only to choose the wording of the
// error.
enum class Access { Call, Get, Set };

// The native behind this; reported (no log line) when there is none.
MinXmlHttpRequest* self(JSContext* cx, const JS::CallArgs& args, Access access, const char* name) {
    // Every class function goes through this lookup before touching the native. A null result
    // means an exception is pending and the caller must return false at once. Reading status on a
    // wrong object, for example, gives "Invalid getter call for property status".
    MinXmlHttpRequest* native = MinXmlHttpRequest::ofThis(cx, args, &kXMLHttpRequestClass);
    if (native) return native;
    const char* format = access == Access::Call  ? "Invalid object call for function %s"
                         : access == Access::Get ? "Invalid getter call for property %s"
                                                 : "Invalid setter call for property %s";
    JS_ReportErrorUTF8(cx, format, name);
    return nullptr;
}

// Has to be the first statement of a class function: it declares args and xhr in the caller's
// scope, which is why it is not wrapped in a block, and it relies on the parameters being called
// cx, argc and vp. It also returns false by itself when self() has reported an error.
#define XHR_SELF(access, name)                                                                               \
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);                                                        \
    MinXmlHttpRequest* xhr = self(cx, args, Access::access, name);                                           \
    if (!xhr) return false

bool stringResult(JSContext* cx, const JS::CallArgs& args, const std::string& text) {
    JS::Value value = std_string_to_jsval(cx, text);
    // A failed conversion shows as a non-string value. Whatever exception it left is dropped
    // first, so that script sees one fixed message.
    if (!value.isString()) {
        JS_ClearPendingException(cx);
        JS_ReportErrorUTF8(cx, "Error trying to create JSString from data");
        return false;
    }
    args.rval().set(value);
    return true;
}

// The body up to its first zero byte as text; "" when there is none or it is not UTF-8.
JS::Value bodyText(JSContext* cx, MinXmlHttpRequest* xhr) {
    // Both early exits return an empty string rather than an error, so getResponseText can use the
    // result without a check.
    if (xhr->data().empty()) return JS_GetEmptyStringValue(cx);
    // No length is passed, so the buffer behind data() must contain a zero byte to end the text.
    // Binary bodies therefore have to be read through the array buffer branch of getResponse,
    // which goes by dataSize().
    JS::Value value = c_string_to_jsval(cx, xhr->data().data());
    if (value.isString()) return value;
    JS_ClearPendingException(cx);
    return JS_GetEmptyStringValue(cx);
}

bool constructor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // The script object is made before the native, so a failure here returns with nothing to free.
    // It stays rooted because linking may allocate.
    JS::RootedObject object(cx, kite::script::net::newObjectOf<MinXmlHttpRequest>(cx));
    if (!object) return false;
    auto* native = new MinXmlHttpRequest();
    native->autorelease();
    native->link(cx, object);
    args.rval().setObject(*object);
    return true;
}

bool open(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Call, "open");
    if (argc < 2) {
        JS_ReportErrorUTF8(cx, "invalid call: %s", "open");
        return false;
    }
    std::string method, url;
    // Both conversions finish before the native is called, so a failing one leaves the request as
    // it was.
    if (!toText(cx, args[0], &method) || !toText(cx, args[1], &url)) return false;
    // The third argument is accepted but never reaches the native; ToBoolean runs no script, so
    // passing it changes nothing.
    if (argc > 2) (void)JS::ToBoolean(args[2]);
    xhr->open(method, url);
    args.rval().setUndefined();
    return true;
}

bool send(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Call, "send");
    std::string body;
    // Only a call with exactly one argument carries a body. send("") hands over a pointer to an
    // empty string, while send() and send(a, b) hand over null.
    if (argc == 1 && !toText(cx, args[0], &body)) return false;
    // The pointer refers to a local string and is valid only until this call returns.
    xhr->send(argc == 1 ? &body : nullptr);
    args.rval().setUndefined();
    return true;
}

bool abort(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Call, "abort");
    xhr->abort();
    args.rval().setUndefined();
    return true;
}

// Whether the value's text holds a zero unit (the UTF-8 copy would stop short of it).
bool holdsZeroUnit(JSContext* cx, JS::HandleValue value) {
    // A value that is not a string counts as holding none. For a string the script's own UTF-16
    // units are examined, because the converted copy can no longer show the loss: "a\0b" has
    // length 3 and unit 1 is zero, so the answer is true.
    if (!value.isString()) return false;
    JS::RootedString string(cx, value.toString());
    const size_t length = JS_GetStringLength(string);
    for (size_t i = 0; i < length; ++i) {
        char16_t unit = 0;
        if (JS_GetStringCharAt(cx, string, i, &unit) && unit == 0) return true;
    }
    return false;
}

bool setRequestHeader(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Call, "setRequestHeader");
    if (argc < 2) {
        JS_ReportErrorUTF8(cx, "invalid call: %s", "setRequestHeader");
        return false;
    }
    std::string name, value;
    if (!toText(cx, args[0], &name) || !toText(cx, args[1], &value)) return false;
    // A header that would split the request, or a name that is not a token.
    if (holdsZeroUnit(cx, args[0]) || holdsZeroUnit(cx, args[1]) || !xhr->setRequestHeader(name, value)) {
        JS_ReportErrorUTF8(cx, "Invalid header");
        return false;
    }
    args.rval().setUndefined();
    return true;
}

bool getAllResponseHeaders(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Call, "getAllResponseHeaders");
    std::string text;
    // Each header becomes "name: value" plus a newline, the last one included, in the order the
    // container yields them. Headers a=1 and b=2 give "a: 1\nb: 2\n"; with no headers the text is
    // empty.
    for (const auto& [name, value] : xhr->responseHeaders()) text += name + ": " + value + "\n";
    return stringResult(cx, args, text);
}

bool getResponseHeader(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Call, "getResponseHeader");
    if (!args.requireAtLeast(cx, "getResponseHeader", 1)) return false;
    std::string name;
    if (!toText(cx, args[0], &name)) return false;
    auto entry = xhr->responseHeaders().find(name);
    // A missing header gives null, so script can tell it from one that is present with an empty
    // value.
    if (entry == xhr->responseHeaders().end()) {
        args.rval().setNull();
        return true;
    }
    return stringResult(cx, args, entry->second);
}

bool overrideMimeType(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Call, "overrideMimeType");
    // Arguments are ignored; the call only checks that it was made on a request.
    args.rval().setUndefined();
    return true;
}

bool getOnreadystatechange(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Get, "onreadystatechange");
    JS::RootedValue callback(cx, xhr->callback());
    // Reading the handler has a side effect: the string "1" is stored as readyState on the
    // callback itself, not on the request. This may run a script setter, and if that throws the
    // read fails too.
    if (callback.isObject()) {
        JS::RootedObject function(cx, &callback.toObject());
        JS::RootedValue one(cx, c_string_to_jsval(cx, "1"));
        if (!JS_SetProperty(cx, function, "readyState", one)) return false;
    }
    args.rval().set(callback);
    return true;
}

bool setOnreadystatechange(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Set, "onreadystatechange");
    // Any value is stored without a type check; with no argument get(0) yields undefined.
    xhr->setCallback(args.get(0));
    args.rval().setUndefined();
    return true;
}

bool getResponseType(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Get, "responseType");
    args.rval().set(JS_GetEmptyStringValue(cx));
    return true;
}

bool setResponseType(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Set, "responseType");
    if (!args.get(0).isString()) {
        JS_ReportErrorUTF8(cx, "Invalid response type");
        return false;
    }
    std::string type;
    if (!toText(cx, args[0], &type)) return false;
    // An unlisted name raises no error and keeps the current type, so assigning "blob" after
    // "json" still leaves JSON in force.
    if (type == "text")
        xhr->setResponseType(MinXmlHttpRequest::ResponseType::STRING);
    else if (type == "arraybuffer")
        xhr->setResponseType(MinXmlHttpRequest::ResponseType::ARRAY_BUFFER);
    else if (type == "json")
        xhr->setResponseType(MinXmlHttpRequest::ResponseType::JSON);
    args.rval().setUndefined();
    return true;
}

bool getWithCredentials(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Get, "withCredentials");
    args.rval().setBoolean(xhr->withCredentials());
    return true;
}

bool setWithCredentials(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Set, "withCredentials");
    // Only booleans change the flag.
    if (args.get(0).isBoolean()) xhr->setWithCredentials(args[0].toBoolean());
    args.rval().setUndefined();
    return true;
}

bool getReadyState(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Get, "readyState");
    args.rval().setInt32(xhr->readyState());
    return true;
}

bool getStatus(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Get, "status");
    args.rval().setInt32(xhr->status());
    return true;
}

bool getStatusText(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Get, "statusText");
    return stringResult(cx, args, xhr->statusText());
}

bool getResponseText(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Get, "responseText");
    args.rval().set(bodyText(cx, xhr));
    return true;
}

bool getResponseXML(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Get, "responseXML");
    args.rval().setNull();
    return true;
}

bool getResponse(JSContext* cx, unsigned argc, JS::Value* vp) {
    XHR_SELF(Get, "response");
    using Type = MinXmlHttpRequest::ResponseType;
    // Text can be read in any state, even while the body is still arriving. The other types give
    // null until readyState is 4, and also when the error flag is set.
    if (xhr->responseType() == Type::STRING) {
        args.rval().set(bodyText(cx, xhr));
        return true;
    }
    if (xhr->readyState() != 4 || xhr->errorFlag()) {
        args.rval().setNull();
        return true;
    }
    if (xhr->responseType() == Type::ARRAY_BUFFER) {
        // Every read allocates a new buffer and copies the body, so script may alter one result
        // without affecting the next.
        JS::RootedObject buffer(cx, JS::NewArrayBuffer(cx, xhr->dataSize()));
        if (!buffer) {
            JS_ClearPendingException(cx);
            args.rval().setNull();
            return true;
        }
        // An empty body still yields a buffer of length 0; the copy is skipped because its
        // pointers might be null. The data pointer is good only while no collection can move the
        // buffer, which the nogc scope guards.
        if (xhr->dataSize()) {
            JS::AutoCheckCannotGC nogc;
            bool shared = false;
            std::memcpy(JS::GetArrayBufferData(buffer, &shared, nogc), xhr->data().data(), xhr->dataSize());
        }
        args.rval().setObject(*buffer);
        return true;
    }
    JS::RootedValue text(cx, bodyText(cx, xhr));
    if (xhr->responseType() == Type::JSON && text.isString()) {
        JS::RootedString string(cx, text.toString());
        JS::RootedValue parsed(cx);
        // Parsing happens on each read, so two reads of {"a":1} give two distinct objects. Text
        // that does not parse is no error for script: the exception is cleared and the raw text is
        // returned.
        if (JS_ParseJSON(cx, string, &parsed)) {
            args.rval().set(parsed);
            return true;
        }
        JS_ClearPendingException(cx);
    }
    args.rval().set(text);
    return true;
}

#undef XHR_SELF

// Permanent properties cannot be deleted or reconfigured by script.
constexpr unsigned kPropertyFlags = JSPROP_ENUMERATE | JSPROP_PERMANENT;

const JSPropertySpec kProperties[] = {
    JS_PSGS("onreadystatechange", getOnreadystatechange, setOnreadystatechange, kPropertyFlags),
    JS_PSGS("responseType", getResponseType, setResponseType, kPropertyFlags),
    JS_PSGS("withCredentials", getWithCredentials, setWithCredentials, kPropertyFlags),
    JS_PSG("readyState", getReadyState, kPropertyFlags),
    JS_PSG("status", getStatus, kPropertyFlags),
    JS_PSG("statusText", getStatusText, kPropertyFlags),
    JS_PSG("responseText", getResponseText, kPropertyFlags),
    JS_PSG("responseXML", getResponseXML, kPropertyFlags),
    JS_PSG("response", getResponse, kPropertyFlags),
    JS_PS_END};

// The declared length of each function is 0, so the engine tells nothing about missing arguments;
// open, setRequestHeader and getResponseHeader check the count themselves.
const JSFunctionSpec kMethods[] = {
    JS_FN("open", open, 0, kite::script::net::kFunctionFlags),
    JS_FN("abort", abort, 0, kite::script::net::kFunctionFlags),
    JS_FN("send", send, 0, kite::script::net::kFunctionFlags),
    JS_FN("setRequestHeader", setRequestHeader, 0, kite::script::net::kFunctionFlags),
    JS_FN("getAllResponseHeaders", getAllResponseHeaders, 0, kite::script::net::kFunctionFlags),
    JS_FN("getResponseHeader", getResponseHeader, 0, kite::script::net::kFunctionFlags),
    JS_FN("overrideMimeType", overrideMimeType, 0, kite::script::net::kFunctionFlags),
    JS_FS_END};

} // namespace
} // namespace xhr_script

void register_all_XMLHttpRequest(JSContext* cx, JS::HandleObject global) {
    using namespace xhr_script;
    kite::script::net::initGlobalClass<MinXmlHttpRequest>(cx, global, &kXMLHttpRequestClass, constructor, 0,
                                                          kProperties, kMethods);
}
