/*
 * Turns queued descriptions of native classes into SpiderMonkey classes and offers helpers that
 * create and link their objects. A builder first fills the class descriptor, then collects
 * functions, and finish() creates the prototype, defines the functions and registers the type,
 * which is what later lookups by type name depend on. A parent has to be finished before its
 * children. Descriptors outlive a builder: on a later run over a built descriptor the names stay
 * and the rows are refilled in place. Table functions find their row through reserved slot 0 of
 * the function object.
 */
#include "bindings/table/ClassBuilder.h"

#include "bindings/ErrorReporting.h"
#include "bindings/ScriptingCore.h"

#include "base/Log.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>

namespace kite::bind {

namespace {

constexpr unsigned kFunctionAttributes = JSPROP_ENUMERATE | JSPROP_PERMANENT;

// The demangler allocates its result with malloc, so it is copied into the string before free.
// When demangling fails the raw name is used; "N1a1BE" becomes "a::B".
std::string demangle(const char* typeName) {
    int status = 0;
    char* text = abi::__cxa_demangle(typeName, nullptr, nullptr, &status);
    std::string name = status == 0 && text ? text : typeName;
    std::free(text);
    return name;
}

// Handle-kind class records and their descriptors.
std::unordered_map<const JSClass*, const ClassDescriptor*>& handleClasses() {
    // Filled by finish() and read by handleObjectIsA(). Being a local static, it exists from first
    // use, whatever the order of static initialisation. It stores bare pointers, so a descriptor
    // must live as long as its entry.
    static std::unordered_map<const JSClass*, const ClassDescriptor*> classes;
    return classes;
}

bool nativeObjGetter(JSContext*, unsigned argc, JS::Value* vp) {
    // Answers true without looking at this; finish() puts it on the prototypes of proxy classes
    // only.
    JS::CallArgsFromVp(argc, vp).rval().setBoolean(true);
    return true;
}

const JSPropertySpec kProperties[] = {
    JS_PSG("__nativeObj", nativeObjGetter, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_PS_END};

} // namespace

ClassBuilderBase::ClassBuilderBase(ModuleContext& module, ClassDescriptor& cls, const char* typeName,
                                   LinkKind link)
    : _module(module), _cls(cls) {
    // A built descriptor is left alone, since its class record is already known to the engine and
    // the record's name points into scriptName.
    if (_cls.built) return;
    _cls.module = module.policy;
    _cls.typeName = typeName;
    const std::string qualified = demangle(typeName);
    const size_t last = qualified.rfind("::");
    // With a rootStrip of "a::", the type a::b::Node gets nativeName "Node" and rootName
    // "b::Node". A type outside that prefix keeps its full qualified name as rootName.
    _cls.nativeName = last == std::string::npos ? qualified : qualified.substr(last + 2);
    _cls.scriptName = _cls.nativeName;
    const std::string strip = module.policy->rootStrip;
    _cls.rootName =
        qualified.compare(0, strip.size(), strip) == 0 ? qualified.substr(strip.size()) : qualified;
    if (link == LinkKind::Proxy) {
        // Two reserved slots (the link in the first), no finalizer: objects may start in the
        // nursery.
        _cls.jsclass.flags = JSCLASS_HAS_RESERVED_SLOTS(2);
        _cls.jsclass.ext = &script::kBoundClassExtension;
    } else {
        // Foreground finalisation keeps the finalizer on the main thread instead of a background
        // sweep.
        _cls.jsclass.flags =
            JSCLASS_HAS_RESERVED_SLOTS(script::kHandleClassSlots) | JSCLASS_FOREGROUND_FINALIZE;
        _cls.jsclass.ext = &script::kHandleClassExtension;
        // The record points into the descriptor itself, so setFinalizer() can fill the operation
        // in later, but the descriptor must not move.
        _cls.jsclass.cOps = &_cls.handleOps;
    }
}

void ClassBuilderBase::name(const char* scriptName) {
    // After finish() the class record holds a pointer to these characters; assigning again could
    // leave it dangling.
    if (!_cls.built) _cls.scriptName = scriptName;
}

void ClassBuilderBase::bindingName(const char* nativeName) {
    if (!_cls.built) _cls.nativeName = nativeName;
}

void ClassBuilderBase::setFinalizer(JSFinalizeOp finalize) {
    _cls.handleOps.finalize = finalize;
}

void ClassBuilderBase::setParent(const char* parentTypeName, const char* parentName) {
    // Only the pointers are kept, so both strings must stay valid until finish(). The type finds
    // the parent, the name serves the error message.
    _parentType = parentTypeName;
    _parentName = parentName;
}

void ClassBuilderBase::setConstructor(JSNative constructor, int line) {
    _constructor = constructor;
    // A line of 0 means none was given and keeps the earlier one.
    if (line) _cls.constructorLine = line;
}

EntryDescriptor& ClassBuilderBase::entry(const char* scriptName, const char* nativeName, unsigned minArgs,
                                         bool isStatic, bool countWithNumbers, int line) {
    // Rows are matched by position: the third call of a later run rewrites entries[2] instead of
    // adding a row. Every field set here is overwritten, and initialises returns to false until
    // initialiser() marks it again.
    if (_nextEntry == _cls.entries.size()) _cls.entries.emplace_back();
    EntryDescriptor& row = _cls.entries[_nextEntry++];
    row.cls = &_cls;
    row.scriptName = scriptName;
    row.nativeName = nativeName;
    row.minArgs = uint16_t(minArgs);
    row.isStatic = isStatic;
    row.countWithNumbers = countWithNumbers;
    row.initialises = false;
    row.line = line;
    return row;
}

void ClassBuilderBase::add(const char* scriptName, JSNative native, unsigned nargs, EntryDescriptor* row,
                           bool isStatic, bool replaceable) {
    _functions.push_back({scriptName, native, nargs, row, isStatic, replaceable});
}

void ClassBuilderBase::addShared(const char* scriptName, JSNative native, unsigned nargs, bool isStatic,
                                 unsigned attributes) {
    // Shared functions carry no row, so their natives cannot rely on reserved slot 0.
    _functions.push_back({scriptName, native, nargs, nullptr, isStatic, false, true, attributes});
}

void ClassBuilderBase::shared(const char* scriptName, JSNative native, unsigned nargs) {
    addShared(scriptName, native, nargs, false, JSPROP_ENUMERATE | JSPROP_PERMANENT);
}

void ClassBuilderBase::sharedHidden(const char* scriptName, JSNative native, unsigned nargs) {
    addShared(scriptName, native, nargs, false, JSPROP_PERMANENT);
}

void ClassBuilderBase::sharedStatic(const char* scriptName, JSNative native, unsigned nargs) {
    addShared(scriptName, native, nargs, true, JSPROP_READONLY | JSPROP_PERMANENT);
}

void ClassBuilderBase::defineShared(JS::HandleObject target, const Function& function) {
    JSContext* cx = _module.cx;
    SharedFunctions* shared = _module.shared;
    JS::RootedValue value(cx);
    // keys[i] describes functions[i]. The name is part of the key because a function object
    // carries its own name: two classes sharing both native and name get one object, while the
    // same native under another name gets a second.
    for (size_t i = 0; shared && i < shared->keys.size() && value.isUndefined(); ++i)
        if (shared->keys[i].first == function.native &&
            std::strcmp(shared->keys[i].second, function.name) == 0)
            value = shared->functions[i];
    if (value.isUndefined()) {
        JSFunction* made = JS_NewFunction(cx, function.native, function.nargs, 0, function.name);
        if (!made) {
            script::reportPendingException(cx);
            return;
        }
        value.setObject(*JS_GetFunctionObject(made));
        if (shared) {
            // The function is appended before its key, so a failed append leaves both lists
            // equally long.
            if (!shared->functions.append(value)) {
                script::reportPendingException(cx);
                return;
            }
            shared->keys.emplace_back(function.native, function.name);
        }
    }
    // Failures here are reported and cleared, not returned, so finish() goes on with the next
    // function.
    if (!JS_DefineProperty(cx, target, function.name, value, function.attributes))
        script::reportPendingException(cx);
}

void ClassBuilderBase::initialiser() {
    // Applies to the function queued last and so must directly follow it; if that one has no row,
    // nothing happens.
    if (!_functions.empty() && _functions.back().entry) _functions.back().entry->initialises = true;
}

void ClassBuilderBase::raw(const char* scriptName, JSNative native, unsigned nargs) {
    add(scriptName, native, nargs, nullptr, false);
}

void ClassBuilderBase::rawStatic(const char* scriptName, JSNative native, unsigned nargs) {
    add(scriptName, native, nargs, nullptr, true);
}

bool ClassBuilderBase::finish() {
    JSContext* cx = _module.cx;
    _cls.built = true;
    // From here on scriptName must not change.
    _cls.jsclass.name = _cls.scriptName.c_str();
    JS::RootedObject parentProto(cx);
    if (_parentType) {
        js_type_class* parent = jsb_find_type_class(_parentType);
        // Without the parent's prototype the chain cannot be built, so the missing registration is
        // logged, raised as an exception and marks the whole module as failed.
        if (!parent) {
            const std::string message = "binding tables: the parent " + demangle(_parentName) + " of " +
                                        _cls.rootName + " is not registered before it";
            kite::log("%s", message.c_str());
            JS_ReportErrorUTF8(cx, "%s", message.c_str());
            _module.failed = true;
            return false;
        }
        parentProto = parent->proto;
        auto known = handleClasses().find(parent->jsclass);
        // A parent that is not a handle class has no record in the map, and the ancestor chain
        // ends here.
        _cls.parent = known == handleClasses().end() ? nullptr : known->second;
    }
    if (_module.policy->link == LinkKind::Handle) handleClasses()[&_cls.jsclass] = &_cls;
    // Also defines the constructor on the module's namespace object, under the class name.
    JS::RootedObject proto(cx, JS_InitClass(cx, _module.ns, parentProto, &_cls.jsclass, _constructor, 0,
                                            _module.policy->link == LinkKind::Proxy ? kProperties : nullptr,
                                            nullptr, nullptr, nullptr));
    if (!proto) {
        _module.failed = true;
        return false;
    }
    JS::RootedObject constructor(cx, JS_GetConstructor(cx, proto));
    if (!constructor) return false;
    for (const Function& function : _functions) {
        JS::RootedObject target(cx, function.isStatic ? constructor : proto);
        if (function.shared) {
            defineShared(target, function);
            continue;
        }
        // A replaceable function loses the permanent attribute, since a permanent one could not be
        // redefined later.
        const unsigned attributes =
            function.replaceable ? kFunctionAttributes & ~unsigned(JSPROP_PERMANENT) : kFunctionAttributes;
        JSFunction* made = js::DefineFunctionWithReserved(cx, target, function.name, function.native,
                                                          function.nargs, attributes);
        if (!made) return false;
        // The slot holds a plain address that the collector does not trace, so the row must
        // outlive the function.
        if (function.entry)
            js::SetFunctionNativeReserved(JS_GetFunctionObject(made), 0, JS::PrivateValue(function.entry));
    }
    // Registration comes last: if a function above cannot be defined, lookups by type name do not
    // find a half-built class.
    jsb_register_type_class(_cls.typeName, &_cls.jsclass, proto, parentProto);
    return true;
}

bool ClassBuilderBase::finishFunctions() {
    _cls.built = true;
    // Everything goes straight onto the namespace object; no class is created, and the static,
    // shared and replaceable marks are not consulted.
    for (const Function& function : _functions) {
        JSFunction* made = js::DefineFunctionWithReserved(
            _module.cx, _module.ns, function.name, function.native, function.nargs, kFunctionAttributes);
        if (!made) return false;
        if (function.entry)
            js::SetFunctionNativeReserved(JS_GetFunctionObject(made), 0, JS::PrivateValue(function.entry));
    }
    return true;
}

bool handleObjectIsA(const JSClass* objectClass, const ClassDescriptor& cls) {
    auto known = handleClasses().find(objectClass);
    // Walks from the object's class up through its parents. If C derives from B and B from A,
    // asking whether C is an A visits C, B, A and answers true; an unknown class answers false at
    // once.
    for (const ClassDescriptor* d = known == handleClasses().end() ? nullptr : known->second; d;
         d = d->parent)
        if (d == &cls) return true;
    return false;
}

JSObject* prototypeOf(const char* typeName) {
    js_type_class* typeClass = jsb_find_type_class(typeName);
    // The result is a bare pointer, so a caller has to root it before anything that may collect.
    return typeClass ? typeClass->proto.get() : nullptr;
}

bool defineTableFunction(JSContext* cx, JS::HandleObject target, const char* name, JSNative native,
                         unsigned nargs) {
    return JS_DefineFunction(cx, target, name, native, nargs, kFunctionAttributes) != nullptr;
}

bool definePrototypeFunctions(JSContext* cx, const PrototypeFunction* functions, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        JS::RootedObject proto(cx, prototypeOf(functions[i].typeName));
        // Stops at the first failure; functions defined before it remain.
        if (!proto ||
            !defineTableFunction(cx, proto, functions[i].name, functions[i].native, functions[i].nargs))
            return false;
    }
    return true;
}

void runScriptCtor(JSContext* cx, JS::HandleObject object, const JS::CallArgs& args) {
    bool has = false;
    // An inherited "_ctor" counts as well. Nothing is returned, so a failing script constructor
    // does not undo the native object.
    if (!JS_HasProperty(cx, object, "_ctor", &has)) {
        script::reportPendingException(cx);
        return;
    }
    // Calls only a defined "_ctor"; a failure is reported and cleared.
    JS::RootedValue owner(cx, JS::ObjectValue(*object));
    ScriptingCore::getInstance()->executeFunctionWithOwner(owner, "_ctor", args.length(), args.array());
}

JSObject* newObjectOfType(JSContext* cx, const char* typeName) {
    js_type_class* typeClass = jsb_find_type_class(typeName);
    if (!typeClass) return nullptr;
    // Rooted because creating the object may trigger a collection.
    JS::RootedObject proto(cx, typeClass->proto);
    JSObject* object = JS_NewObjectWithGivenProto(cx, typeClass->jsclass, proto);
    // Null is the only sign of failure the caller gets; no exception stays pending.
    if (!object) JS_ClearPendingException(cx);
    return object;
}

bool linkConstructed(JSContext* cx, const JS::CallArgs& args, const ClassDescriptor& cls, Ref* native) {
    // Done before the object is made, so that on failure the pool still releases the native.
    native->autorelease();
    JS::RootedObject object(cx, newObjectOfType(cx, cls.typeName));
    if (!object) return false;
    // The link must exist before "_ctor" runs, as that script may already call native methods on
    // this. Setting the result first is harmless to the arguments, which occupy other slots.
    jsb_new_proxy(native, object, cls.rootName.c_str());
    args.rval().setObject(*object);
    runScriptCtor(cx, object, args);
    return true;
}

bool globalIsInitializing(JSContext* cx) {
    JS::RootedObject global(cx, JS::CurrentGlobalOrNull(cx));
    JS::RootedValue value(cx);
    if (!global || !JS_GetProperty(cx, global, "initializing", &value)) {
        JS_ClearPendingException(cx);
        return false;
    }
    // Only the boolean true counts; 1 or "true" gives false, as does a missing property.
    return value.isTrue();
}

} // namespace kite::bind
