/*
 * Lets scripts call native methods that were registered under a class name and a selector.
 * registerStatic fills a map shared by the whole process; a script constructs a bridge object and
 * calls callStaticMethod on it, which checks the object, reads the two names and passes the call
 * to CallInfo::execute. That converts the arguments, finds and runs the method, and keeps either a
 * result or an error code. The result goes back as a script value, the code as part of an
 * exception's text.
 */
#include "bindings/manual/JavaScriptObjCBridge.h"

#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"
#include "bindings/JSStringWrapper.h"

#include "base/Log.h"

#include <algorithm>
#include <exception>
#include <map>
#include <utility>

namespace kite::script {

namespace {

// Created on first use, so registering from another file's static initialiser works whatever the
// initialisation order. The pairs sort by class first, which classRegistered relies on.
std::map<std::pair<std::string, std::string>, BridgeMethod>& registry() {
    static std::map<std::pair<std::string, std::string>, BridgeMethod> methods;
    return methods;
}

// An empty selector sorts before any other, so lower_bound lands on the first pair of the class if
// there is one. With pairs (A, x) and (B, y), asking for "AB" lands on (B, y), whose class
// differs, so the answer is false.
bool classRegistered(const std::string& className) {
    auto it = registry().lower_bound({className, std::string()});
    return it != registry().end() && it->first.first == className;
}

} // namespace

// Registering a pair again replaces its method.
void registerStatic(const std::string& className, const std::string& selector, BridgeMethod method) {
    registry()[{className, selector}] = std::move(method);
}

void clearBridgeRegistry() {
    registry().clear();
}

} // namespace kite::script

using kite::script::BridgeArgument;
using kite::script::BridgeResult;

// The order of checks decides which code the script sees: -1 for an argument of an unsupported
// kind, -2 for malformed names, -5 for an unknown class, -3 for an unknown selector, -4 for too
// many arguments or an exception. An object argument thus gives -1 even when the class is unknown
// too. A result of unsupported type also gives -1.
bool JavaScriptObjCBridge::CallInfo::execute(JSContext* cx, const JS::Value* args, unsigned argc) {
    std::vector<BridgeArgument> arguments;
    // Arguments 0 and 1 are the class and method names.
    for (unsigned i = 2; i < argc; ++i) {
        const JS::Value& value = args[i];
        BridgeArgument argument;
        if (value.isBoolean()) {
            argument.kind = BridgeArgument::Kind::Boolean;
            argument.boolean = value.toBoolean();
        } else if (value.isNumber()) {
            argument.kind = BridgeArgument::Kind::Number;
            argument.number = value.toNumber();
        } else if (value.isString()) {
            argument.kind = BridgeArgument::Kind::String;
            JS::RootedString text(cx, value.toString());
            // A string that cannot be converted is passed on as empty text; unlike a malformed
            // name, it does not fail the call.
            if (!kite::script::stringToUtf8(cx, text, &argument.text)) argument.text.clear();
        } else {
            _error = -1;
            return false;
        }
        arguments.push_back(std::move(argument));
    }
    if (_namesMalformed) {
        _error = -2;
        return false;
    }
    // Asked separately from the lookup below only to tell an unknown class (-5) from an unknown
    // selector (-3).
    if (!kite::script::classRegistered(_className)) {
        _error = -5;
        return false;
    }
    auto found = kite::script::registry().find({_className, _methodName});
    if (found == kite::script::registry().end()) {
        _error = -3;
        return false;
    }
    // Each colon in the selector stands for one argument: "add:to:" takes two, so three are
    // refused with -4. Fewer are let through, so a method has to check how many it received.
    const size_t takes = size_t(std::count(_methodName.begin(), _methodName.end(), ':'));
    if (arguments.size() > takes) {
        kite::log("EXCEPTION THROW: %s.%s takes %zu arguments, was given %zu", _className.c_str(),
                  _methodName.c_str(), takes, arguments.size());
        _error = -4;
        return false;
    }
    // A copy: the method may register or clear pairs while it runs.
    kite::script::BridgeMethod method = found->second;
    // A C++ exception must not unwind through the script engine's frames, so both handlers turn it
    // into code -4.
    try {
        _result = method(arguments);
    } catch (const std::exception& e) {
        kite::log("EXCEPTION THROW: %s", e.what());
        _error = -4;
        return false;
    } catch (...) {
        kite::log("EXCEPTION THROW: unknown exception");
        _error = -4;
        return false;
    }
    // The method has already run by now: the call fails, but its effects remain.
    if (_result.type == BridgeResult::Type::Unsupported) {
        kite::log("not support return type = %s", _result.text.c_str());
        _error = -1;
        return false;
    }
    return true;
}

namespace {

// Objects the constructor made carry true in this slot; the prototype does not.
constexpr uint32_t kMarkSlot = 0;

// The address of this object serves as the type check in js_kite_JSJavaBridge.
const JSClass kBridgeClass = {
    "JavaScriptObjCBridge", JSCLASS_HAS_RESERVED_SLOTS(1), nullptr, nullptr, nullptr, nullptr};

bool construct(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject object(cx, JS_NewObjectForConstructor(cx, &kBridgeClass, args));
    if (!object) return false;
    JS::SetReservedSlot(object, kMarkSlot, JS::TrueValue());
    args.rval().setObject(*object);
    return true;
}

bool nativeObjGetter(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setBoolean(true);
    return true;
}

// A name as text; false when it is a string that is not well-formed (any other value is "").
bool nameOf(JSContext* cx, JS::HandleValue value, std::string* out) {
    if (!value.isString()) return true;
    JS::RootedString text(cx, value.toString());
    return kite::script::stringToUtf8(cx, text, out);
}

JS::Value resultValue(JSContext* cx, const BridgeResult& result) {
    switch (result.type) {
    case BridgeResult::Type::Integer:
        return JS::Int32Value(result.integer);
    case BridgeResult::Type::Float:
        // Scripts get the float widened to a double. NaN is canonicalised because the engine packs
        // other types into NaN bit patterns, and an arbitrary one could be read as a different
        // value.
        return JS::DoubleValue(JS::CanonicalizeNaN(double(result.real)));
    case BridgeResult::Type::Boolean:
        return JS::BooleanValue(result.boolean);
    case BridgeResult::Type::String:
        return std_string_to_jsval(cx, result.text);
    // Types without a case of their own reach the script as null.
    default:
        return JS::NullValue();
    }
}

} // namespace

bool js_kite_JSJavaBridge(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject self(cx);
    if (!args.computeThis(cx, &self)) return false;
    // The prototype has the same class, so the class test alone would accept it; calling the
    // method directly on the prototype fails on the mark.
    if (!self || JS::GetClass(self) != &kBridgeClass || !JS::GetReservedSlot(self, kMarkSlot).isTrue()) {
        JS_ReportErrorUTF8(cx, "Invalid object call for function %s", "callStaticMethod");
        return false;
    }
    if (argc < 2) {
        JS_ReportErrorUTF8(cx, "wrong number of arguments: %d, was expecting %d", int(argc), 2);
        return false;
    }
    std::string className, methodName;
    // A malformed class name stops the &&, leaving methodName empty. That does no harm, as execute
    // returns -2 before it looks at either name.
    const bool namesWellFormed = nameOf(cx, args[0], &className) && nameOf(cx, args[1], &methodName);
    JavaScriptObjCBridge::CallInfo call(className, methodName);
    // Only noted here, not raised, so that execute can check the arguments first and report -1
    // ahead of -2.
    if (!namesWellFormed) call.markNamesMalformed();
    if (!call.execute(cx, args.array(), argc)) {
        // An unknown selector, for example, ends as "js_kite_JSJavaBridge : call result code: -3".
        JS_ReportErrorUTF8(cx, "js_kite_JSJavaBridge : call result code: %d", call.getErrorCode());
        return false;
    }
    args.rval().set(resultValue(cx, call.getResult()));
    return true;
}

void register_all_javascript_objc_bridge(JSContext* cx, JS::HandleObject global) {
    static const JSPropertySpec properties[] = {
        JS_PSG("__nativeObj", nativeObjGetter, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_PS_END};
    static const JSFunctionSpec functions[] = {
        JS_FN("callStaticMethod", js_kite_JSJavaBridge, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_FS_END};
    // Creates the prototype with its getter and method, and puts the constructor on the global
    // under the class's name.
    JS::RootedObject proto(cx, JS_InitClass(cx, global, nullptr, &kBridgeClass, construct, 0, properties,
                                            functions, nullptr, nullptr));
    // This function returns nothing, so a failure is reported here instead of being left pending
    // for the caller.
    if (!proto) kite::script::reportPendingException(cx);
}
