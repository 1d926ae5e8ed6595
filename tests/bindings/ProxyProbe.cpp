// __p: natives that reach scripts, for the proxy tables. make(n) makes natives 0..n-1 (held
// here), get(i) their script objects, kill(i) releases one, link(obj) links a script-made plain
// object to a new native as a "ctor" does, idOf(obj) finds the native of any object (-1),
// slot(obj, k) reads callback slot k of its record (undefined without one).
#include "ScriptHarness.h"

#include "bindings/Proxy.h"

#include <vector>

namespace kite::test {

namespace {

// The id is also the native's index in g_natives: make and link both take it from the vector's
// size just before they append. kill depends on this when it clears the slot by id.
class ProbeNative : public Ref {
public:
    explicit ProbeNative(int id) : id(id) {}
    int id;
};
// A subclass registered under its own name, and one never registered.
class ProbeChild : public ProbeNative {
public:
    using ProbeNative::ProbeNative;
};
class ProbeUnregistered : public ProbeNative {
public:
    using ProbeNative::ProbeNative;
};

// Holds the reference each native got from `new`. A killed native leaves a null slot that is not
// filled again, so later ids keep matching their indexes until releaseProbeNatives empties the
// vector.
std::vector<ProbeNative*> g_natives;

// The name given here is what className returns, which is how a script tells which registered
// class an object was made with.
const JSClass kProbeClass = {"Probe", JSCLASS_HAS_RESERVED_SLOTS(1),       nullptr,
                             nullptr, &kite::script::kBoundClassExtension, nullptr};
const JSClass kProbeChildClass = {"ProbeChild", JSCLASS_HAS_RESERVED_SLOTS(1),       nullptr,
                                  nullptr,      &kite::script::kBoundClassExtension, nullptr};

// Returns null with a script error pending for an index out of range or a killed native, so
// callers need only return false. The negative test comes before the cast to size_t, which would
// turn -1 into a huge index.
ProbeNative* nativeAt(JSContext* cx, JS::HandleValue value) {
    int32_t index = -1;
    if (!JS::ToInt32(cx, value, &index) || index < 0 || size_t(index) >= g_natives.size() ||
        !g_natives[index]) {
        JS_ReportErrorUTF8(cx, "no native %d", index);
        return nullptr;
    }
    return g_natives[index];
}

// make(n, kind): kind 0 ProbeNative, 1 ProbeChild, 2 ProbeUnregistered; returns the first id.
bool make(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t count = 0, kind = 0;
    // A missing argument converts from undefined to 0, so make(3) builds three plain ProbeNatives.
    // With two natives already held, they get ids 2, 3 and 4, and the call returns 2.
    if (!JS::ToInt32(cx, args.get(0), &count) || !JS::ToInt32(cx, args.get(1), &kind)) return false;
    const int first = int(g_natives.size());
    for (int i = 0; i < count; ++i) {
        const int id = first + i;
        g_natives.push_back(kind == 1   ? new ProbeChild(id)
                            : kind == 2 ? new ProbeUnregistered(id)
                                        : new ProbeNative(id));
    }
    args.rval().setInt32(first);
    return true;
}

bool get(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ProbeNative* native = nativeAt(cx, args.get(0));
    if (!native) return false;
    // The static type passed is ProbeNative for all three kinds, so the subclass can be told only
    // from the object's dynamic type.
    js_proxy* proxy = js_get_or_create_proxy(cx, native);
    args.rval().set(proxy ? JS::ObjectValue(*proxy->obj) : JS::NullValue());
    return true;
}

bool kill(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ProbeNative* native = nativeAt(cx, args.get(0));
    if (!native) return false;
    // The slot is cleared first because release may destroy the native, after which its id could
    // not be read. Clearing it also keeps releaseProbeNatives from releasing it a second time.
    g_natives[native->id] = nullptr;
    native->release();
    args.rval().setUndefined();
    return true;
}

bool link(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // An object that already stands for a native is refused, so one script object is not tied to
    // two.
    if (!args.get(0).isObject() || jsb_get_js_proxy(&args[0].toObject())) {
        JS_ReportErrorUTF8(cx, "link needs an unlinked object");
        return false;
    }
    JS::RootedObject object(cx, &args[0].toObject());
    auto* native = new ProbeNative(int(g_natives.size()));
    g_natives.push_back(native);
    // Unlike get, where the proxy code supplies the script object, this ties the native to an
    // object that the script made itself.
    jsb_new_proxy(native, object, "kite::ProbeNative");
    args.rval().setInt32(native->id);
    return true;
}

bool idOf(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    js_proxy* proxy = args.get(0).isObject() ? jsb_get_js_proxy(&args[0].toObject()) : nullptr;
    // The cast is unchecked: callers must pass objects whose native is a ProbeNative or a subclass
    // of it. Values with no proxy, objects or not, give -1.
    args.rval().setInt32(proxy ? static_cast<ProbeNative*>(proxy->ptr)->id : -1);
    return true;
}

bool slot(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t k = 0;
    // Only slots 0 and 1 can be read; a missing k converts to 0.
    if (!JS::ToInt32(cx, args.get(1), &k) || k < 0 || k > 1) return false;
    js_proxy* proxy = args.get(0).isObject() ? jsb_get_js_proxy(&args[0].toObject()) : nullptr;
    args.rval().set(proxy ? proxy->slots[k].get() : JS::UndefinedValue());
    return true;
}

bool count(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setNumber(double(kite::script::proxyCount()));
    return true;
}

bool className(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (!args.get(0).isObject()) return false;
    JSString* name = JS_NewStringCopyZ(cx, JS::GetClass(&args[0].toObject())->name);
    if (!name) return false;
    args.rval().setString(name);
    return true;
}

// vector(array): the ids that jsval_to_ccvector<ProbeChild*> keeps, or false.
bool childVector(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Vector<ProbeChild*> natives;
    if (!jsval_to_ccvector(cx, args.get(0), &natives)) {
        // The conversion can fail in two ways: with an exception pending, which is passed on to
        // the script, or quietly, which the script sees as false.
        if (JS_IsExceptionPending(cx)) return false;
        args.rval().setBoolean(false);
        return true;
    }
    JS::RootedObject ids(cx, JS::NewArrayObject(cx, 0));
    if (!ids) return false;
    uint32_t i = 0;
    for (ProbeChild* native : natives) {
        // Two references are expected: the one g_natives holds from `new` and the one the Vector
        // takes. A count of 1 would mean that the Vector only borrows its elements.
        if (native->getReferenceCount() != 2) JS_ReportErrorUTF8(cx, "the vector did not retain");
        if (!JS_DefineElement(cx, ids, i++, native->id, JSPROP_ENUMERATE)) return false;
    }
    args.rval().set(JS_IsExceptionPending(cx) ? JS::UndefinedValue() : JS::ObjectValue(*ids));
    return !JS_IsExceptionPending(cx);
}

// toArray(first, n): ccvector_to_jsval of natives first..first+n-1.
bool toArray(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t first = 0, n = 0;
    if (!JS::ToInt32(cx, args.get(0), &first) || !JS::ToInt32(cx, args.get(1), &n)) return false;
    Vector<ProbeNative*> natives;
    // Killed natives are skipped without leaving a gap: with native 1 dead, toArray(0, 3) passes
    // on natives 0 and 2. The range is cut off at the end of g_natives, and a negative first
    // becomes huge as size_t, so the loop ends at once with an empty vector.
    for (int32_t i = first; i < first + n && size_t(i) < g_natives.size(); ++i)
        if (g_natives[i]) natives.pushBack(g_natives[i]);
    args.rval().set(ccvector_to_jsval(cx, natives));
    return true;
}

} // namespace

// Gives up the reference from `new` for natives that kill has not released already. Clearing the
// vector makes ids start from 0 again, so ids that scripts kept from before no longer apply.
void releaseProbeNatives() {
    for (ProbeNative* native : g_natives)
        if (native) native->release();
    g_natives.clear();
}

void registerProxyProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("make", make, 2, 0),
                                               JS_FN("get", get, 1, 0),
                                               JS_FN("kill", kill, 1, 0),
                                               JS_FN("link", link, 1, 0),
                                               JS_FN("idOf", idOf, 1, 0),
                                               JS_FN("count", count, 0, 0),
                                               JS_FN("className", className, 1, 0),
                                               JS_FN("vector", childVector, 1, 0),
                                               JS_FN("toArray", toArray, 2, 0),
                                               JS_FN("slot", slot, 2, 0),
                                               JS_FS_END};
    if (!defineTestObject(cx, global, "__p", functions)) return;
    JS::RootedObject parent(cx);
    JS::RootedObject proto(cx, JS_NewPlainObject(cx));
    // The child's prototype inherits from the base one, as the classes do in C++, so script
    // properties put on proto are also reachable from ProbeChild objects.
    JS::RootedObject childProto(cx, JS_NewObjectWithGivenProto(cx, nullptr, proto));
    // Both need the test: a null proto would not make the second call fail, since it asks for an
    // object without a prototype.
    if (!proto || !childProto) return;
    // The null parent marks this as the root class; ProbeChild then names proto as its parent.
    // ProbeUnregistered is left out on purpose, so that scripts can meet a native whose own type
    // has no class.
    jsb_register_type_class<ProbeNative>(&kProbeClass, proto, parent);
    jsb_register_type_class<ProbeChild>(&kProbeChildClass, childProto, proto);
    // A second registration of a name changes nothing.
    jsb_register_type_class<ProbeNative>(&kProbeChildClass, childProto, proto);
}

} // namespace kite::test
