#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"
#include "bindings/ScriptingCore.h"

#include <js/shadow/Object.h>

#include <cmath>
#include <memory>
#include <optional>

// The point conversions' fast path: the ids of "x" and "y" kept per world, and the two layouts a
// point {x, y} most often has (an object literal in a script, and the points made here), read
// straight from their slots; points are made by copying the made layout's shape and slots.
// Dropped with the world, made again in the next one. PointConversionBench.cpp times it against
// reads and definitions by cached id, which it must beat by a tenth to stay.
namespace kite::script {
namespace {

void dropPointLayouts();

constexpr unsigned kMadePointAttributes = JSPROP_ENUMERATE | JSPROP_PERMANENT;

// One world's ids and the objects whose layouts (shapes) a point is matched against: the shapes
// are read from the objects at each match, so a moving collection that moves them is followed.
struct PointLayoutSet {
    explicit PointLayoutSet(JSContext* context)
        : cx(context), x(context), y(context), literal(context), made(context) {}
    JSContext* cx;
    JS::PersistentRootedId x, y;
    JS::PersistentRootedObject literal, made;
    // Where the made layout lives, and its slot count, read once.
    JS::Realm* madeRealm = nullptr;
    uint32_t madeFixedSlots = 0;
};

PointLayoutSet* g_pointLayouts = nullptr;

const JS::shadow::Object* shadowObjectOf(JSObject* object) {
    return reinterpret_cast<const JS::shadow::Object*>(object);
}

// The slots of an object whose x and y were set to 1.5 and 2.5 in that order: x first, then y.
bool pointSlotsAreXY(JSObject* object) {
    const JS::Value& first = shadowObjectOf(object)->slotRef(0);
    const JS::Value& second = shadowObjectOf(object)->slotRef(1);
    return first.isNumber() && first.toNumber() == 1.5 && second.isNumber() && second.toNumber() == 2.5;
}

// Defines x and y on a new plain object, in that order.
[[gnu::noinline]] JSObject* definePointFields(JSContext* cx, JS::HandleObject object, JS::HandleId x,
                                              JS::HandleId y, double vx, double vy) {
    JS::RootedValue value(cx, JS::DoubleValue(JS::CanonicalizeNaN(vx)));
    if (!JS_DefinePropertyById(cx, object, x, value, kMadePointAttributes)) return nullptr;
    value.setDouble(JS::CanonicalizeNaN(vy));
    if (!JS_DefinePropertyById(cx, object, y, value, kMadePointAttributes)) return nullptr;
    return object;
}

JSObject* newLayoutPoint(JSContext* cx, JS::HandleId x, JS::HandleId y, double vx, double vy) {
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    return object ? definePointFields(cx, object, x, y, vx, vy) : nullptr;
}

JSObject* literalLayoutPoint(JSContext* cx) {
    static const char text[] = "({x: 1.5, y: 2.5})";
    JS::CompileOptions options(cx);
    options.setFileAndLine("point layout", 1);
    JS::SourceText<mozilla::Utf8Unit> source;
    JS::RootedValue value(cx);
    if (!source.init(cx, text, sizeof text - 1, JS::SourceOwnership::Borrowed) ||
        !JS::Evaluate(cx, options, source, &value) || !value.isObject())
        return nullptr;
    return &value.toObject();
}

// The host world's layouts, made at the first use in the world; null for any other context.
[[gnu::noinline]] PointLayoutSet* makePointLayouts(JSContext* cx) {
    if (!ScriptingCore::hasInstance() || ScriptingCore::getInstance()->getGlobalContext() != cx ||
        !ScriptingCore::getInstance()->getGlobalObject())
        return nullptr;
    // Points of the host's global realm are the ones matched.
    JS::RootedObject global(cx, ScriptingCore::getInstance()->getGlobalObject());
    JSAutoRealm realm(cx, global);
    static const bool hooked = (ScriptingCore::addTeardownHook(&dropPointLayouts), true);
    (void)hooked;
    JSString* x = JS_AtomizeAndPinString(cx, "x");
    JSString* y = x ? JS_AtomizeAndPinString(cx, "y") : nullptr;
    if (!y) {
        JS_ClearPendingException(cx);
        return nullptr;
    }
    auto layouts = std::make_unique<PointLayoutSet>(cx);
    layouts->x = JS::PropertyKey::NonIntAtom(x);
    layouts->y = JS::PropertyKey::NonIntAtom(y);
    layouts->made = newLayoutPoint(cx, layouts->x, layouts->y, 1.5, 2.5);
    layouts->literal = literalLayoutPoint(cx);
    JS_ClearPendingException(cx);
    // A layout that does not keep x and y in its first two slots is never matched.
    if (layouts->made && !pointSlotsAreXY(layouts->made)) layouts->made = nullptr;
    if (layouts->literal && !pointSlotsAreXY(layouts->literal)) layouts->literal = nullptr;
    if (layouts->made) {
        layouts->madeRealm = js::GetNonCCWObjectRealm(layouts->made);
        layouts->madeFixedSlots = shadowObjectOf(layouts->made)->numFixedSlots();
    }
    g_pointLayouts = layouts.release();
    return g_pointLayouts;
}

inline PointLayoutSet* pointLayoutsOf(JSContext* cx) {
    if (g_pointLayouts) [[likely]]
        return g_pointLayouts->cx == cx ? g_pointLayouts : nullptr;
    return makePointLayouts(cx);
}

bool sameShapeAs(const JS::shadow::Object* object, JSObject* known) {
    return known && object->shape == shadowObjectOf(known)->shape;
}

// Reads x and y of a point of a known layout whose fields are numbers; false for any other value
// (the caller takes the generic path, with its getters and conversions).
bool readKnownPoint(JSContext* cx, const JS::Value& value, double* x, double* y) {
    if (!value.isObject()) return false;
    PointLayoutSet* layouts = pointLayoutsOf(cx);
    if (!layouts) return false;
    const JS::shadow::Object* object = shadowObjectOf(&value.toObject());
    if (!sameShapeAs(object, layouts->literal) && !sameShapeAs(object, layouts->made)) return false;
    const JS::Value& first = object->slotRef(0);
    const JS::Value& second = object->slotRef(1);
    if (!first.isNumber() || !second.isNumber()) return false;
    *x = first.toNumber();
    *y = second.toNumber();
    return true;
}

// A new point of the made layout: its shape and slots copied from the layout's object, then x
// and y written over the layout's numbers (a number replacing a number needs no barrier).
// Objects of another realm, or of another slot count, get their fields defined instead.
JSObject* copyMadeLayout(JSContext* cx, PointLayoutSet* layouts, double x, double y) {
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object) return nullptr;
    if (!layouts->made || layouts->madeRealm != js::GetContextRealm(cx) ||
        layouts->madeFixedSlots != shadowObjectOf(object)->numFixedSlots())
        return definePointFields(cx, object, layouts->x, layouts->y, x, y);
    if (!JS_InitializePropertiesFromCompatibleNativeObject(cx, object, layouts->made)) return nullptr;
    const JS::shadow::Object* point = shadowObjectOf(object);
    point->slotRef(0) = JS::DoubleValue(JS::CanonicalizeNaN(x));
    point->slotRef(1) = JS::DoubleValue(JS::CanonicalizeNaN(y));
    return object;
}

// A point of a context without layouts: x and y defined by name.
[[gnu::noinline]] JSObject* namedPoint(JSContext* cx, double x, double y) {
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object) return nullptr;
    JS::RootedValue value(cx, JS::DoubleValue(JS::CanonicalizeNaN(x)));
    if (!JS_DefineProperty(cx, object, "x", value, kMadePointAttributes)) return nullptr;
    value.setDouble(JS::CanonicalizeNaN(y));
    if (!JS_DefineProperty(cx, object, "y", value, kMadePointAttributes)) return nullptr;
    return object;
}

// A plain object with enumerable, permanent x and y; null when it could not be made (the error
// is pending).
JSObject* makePoint(JSContext* cx, double x, double y) {
    PointLayoutSet* layouts = pointLayoutsOf(cx);
    return layouts ? copyMadeLayout(cx, layouts, x, y) : namedPoint(cx, x, y);
}

// Forgets the ids and layouts (the world is going).
void dropPointLayouts() {
    delete g_pointLayouts;
    g_pointLayouts = nullptr;
}

} // namespace
} // namespace kite::script

namespace {

constexpr size_t kMaxFields = 6;

// Fetches every property in order, then coerces each in order; NaN is kept.
template <size_t N>
bool readFields(JSContext* cx, JS::HandleObject object, const char* const (&names)[N], double* out) {
    static_assert(N <= kMaxFields);
    JS::RootedValueArray<kMaxFields> values(cx);
    for (size_t i = 0; i < N; ++i)
        if (!JS_GetProperty(cx, object, names[i], values[i])) return false;
    for (size_t i = 0; i < N; ++i)
        if (!JS::ToNumber(cx, values[i], &out[i])) return false;
    return true;
}

template <size_t N>
bool readObject(JSContext* cx, JS::HandleValue value, const char* const (&names)[N], double* out) {
    if (!value.isObject()) return false;
    JS::RootedObject object(cx, &value.toObject());
    return readFields(cx, object, names, out);
}

template <size_t N>
JS::Value writeObject(JSContext* cx, const char* const (&names)[N], const double* values,
                      JS::Value failure = JS::NullValue()) {
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object) {
        JS_ClearPendingException(cx);
        return failure;
    }
    for (size_t i = 0; i < N; ++i) {
        JS::RootedValue number(cx, JS::DoubleValue(JS::CanonicalizeNaN(values[i])));
        if (!JS_DefineProperty(cx, object, names[i], number, JSPROP_ENUMERATE | JSPROP_PERMANENT)) {
            JS_ClearPendingException(cx);
            return failure;
        }
    }
    return JS::ObjectValue(*object);
}

int32_t toInt32(double number) {
    if (std::isnan(number)) return 0;
    if (number >= 2147483647.0) return INT32_MAX;
    if (number <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(number);
}

uint8_t toByte(double number) {
    return static_cast<uint8_t>(static_cast<uint32_t>(toInt32(number)) & 0xffu);
}

uint32_t toUint32(double number) {
    if (std::isnan(number) || number <= 0) return 0;
    return number >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(number);
}

const char* const kXY[] = {"x", "y"};
const char* const kXYZ[] = {"x", "y", "z"};
const char* const kSize[] = {"width", "height"};
const char* const kRect[] = {"x", "y", "width", "height"};
const char* const kAcceleration[] = {"x", "y", "z", "timestamp"};
const char* const kRGB[] = {"r", "g", "b"};
const char* const kRGBA[] = {"r", "g", "b", "a"};
const char* const kBlend[] = {"src", "dst"};
const char* const kAffine[] = {"a", "b", "c", "d", "tx", "ty"};

// A point {x, y}, or `failure` (the error cleared) when it could not be made.
JS::Value madePointValue(JSContext* cx, double x, double y, JS::Value failure) {
    JSObject* object = kite::script::makePoint(cx, x, y);
    if (!object) JS_ClearPendingException(cx);
    return object ? JS::ObjectValue(*object) : failure;
}

} // namespace

bool jsval_to_ccpoint(JSContext* cx, JS::HandleValue value, kite::Vec2* out) {
    double v[2];
    if (!kite::script::readKnownPoint(cx, value, &v[0], &v[1]) && !readObject(cx, value, kXY, v))
        return false;
    *out = kite::Vec2(static_cast<float>(v[0]), static_cast<float>(v[1]));
    return true;
}

JS::Value ccpoint_to_jsval(JSContext* cx, const kite::Vec2& point) {
    return madePointValue(cx, point.x, point.y, JS::NullValue());
}

bool jsval_to_vector2(JSContext* cx, JS::HandleValue value, kite::Vec2* out) {
    return jsval_to_ccpoint(cx, value, out);
}

JS::Value vector2_to_jsval(JSContext* cx, const kite::Vec2& vector) {
    return ccpoint_to_jsval(cx, vector);
}

bool jsval_to_vector3(JSContext* cx, JS::HandleValue value, kite::Vec3* out) {
    double v[3];
    if (!readObject(cx, value, kXYZ, v)) return false;
    *out = kite::Vec3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
    return true;
}

JS::Value vector3_to_jsval(JSContext* cx, const kite::Vec3& vector) {
    const double v[] = {vector.x, vector.y, vector.z};
    return writeObject(cx, kXYZ, v);
}

bool jsval_to_ccsize(JSContext* cx, JS::HandleValue value, kite::Size* out) {
    double v[2];
    if (!readObject(cx, value, kSize, v)) return false;
    *out = kite::Size(static_cast<float>(v[0]), static_cast<float>(v[1]));
    return true;
}

JS::Value ccsize_to_jsval(JSContext* cx, const kite::Size& size) {
    const double v[] = {size.width, size.height};
    return writeObject(cx, kSize, v);
}

bool jsval_to_ccrect(JSContext* cx, JS::HandleValue value, kite::Rect* out) {
    double v[4];
    if (!readObject(cx, value, kRect, v)) return false;
    *out = kite::Rect(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]),
                      static_cast<float>(v[3]));
    return true;
}

JS::Value ccrect_to_jsval(JSContext* cx, const kite::Rect& rect) {
    const double v[] = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
    return writeObject(cx, kRect, v);
}

bool jsval_to_ccacceleration(JSContext* cx, JS::HandleValue value, kite::Acceleration* out) {
    double v[4];
    if (!readObject(cx, value, kAcceleration, v)) return false;
    out->x = v[0];
    out->y = v[1];
    out->z = v[2];
    out->timestamp = v[3];
    return true;
}

JS::Value ccacceleration_to_jsval(JSContext* cx, const kite::Acceleration& acceleration) {
    std::optional<JSAutoRealm> realm;
    if (ScriptingCore::hasInstance() && ScriptingCore::getInstance()->getGlobalObject())
        realm.emplace(cx, ScriptingCore::getInstance()->getGlobalObject());
    const double v[] = {acceleration.x, acceleration.y, acceleration.z, acceleration.timestamp};
    return writeObject(cx, kAcceleration, v);
}

bool jsval_to_cccolor3b(JSContext* cx, JS::HandleValue value, kite::Color3B* out) {
    double v[3];
    if (!readObject(cx, value, kRGB, v)) return false;
    *out = kite::Color3B(toByte(v[0]), toByte(v[1]), toByte(v[2]));
    return true;
}

JS::Value cccolor3b_to_jsval(JSContext* cx, const kite::Color3B& color) {
    const double v[] = {double(color.r), double(color.g), double(color.b)};
    return writeObject(cx, kRGB, v);
}

bool jsval_to_cccolor4b(JSContext* cx, JS::HandleValue value, kite::Color4B* out) {
    double v[4];
    if (!readObject(cx, value, kRGBA, v)) return false;
    *out = kite::Color4B(toByte(v[0]), toByte(v[1]), toByte(v[2]), toByte(v[3]));
    return true;
}

JS::Value cccolor4b_to_jsval(JSContext* cx, const kite::Color4B& color) {
    const double v[] = {double(color.r), double(color.g), double(color.b), double(color.a)};
    return writeObject(cx, kRGBA, v);
}

bool jsval_to_cccolor4f(JSContext* cx, JS::HandleValue value, kite::Color4F* out) {
    double v[4];
    if (!readObject(cx, value, kRGBA, v)) return false;
    *out = kite::Color4F(static_cast<float>(v[0]) / 255.0f, static_cast<float>(v[1]) / 255.0f,
                         static_cast<float>(v[2]) / 255.0f, static_cast<float>(v[3]) / 255.0f);
    return true;
}

JS::Value cccolor4f_to_jsval(JSContext* cx, const kite::Color4F& color) {
    const double v[] = {double(toInt32(color.r * 255.0f)), double(toInt32(color.g * 255.0f)),
                        double(toInt32(color.b * 255.0f)), double(toInt32(color.a * 255.0f))};
    return writeObject(cx, kRGBA, v);
}

bool jsval_to_blendfunc(JSContext* cx, JS::HandleValue value, kite::BlendFunc* out) {
    double v[2];
    if (!readObject(cx, value, kBlend, v)) return false;
    out->src = toUint32(v[0]);
    out->dst = toUint32(v[1]);
    return true;
}

JS::Value blendfunc_to_jsval(JSContext* cx, const kite::BlendFunc& blend) {
    const double v[] = {double(blend.src), double(blend.dst)};
    return writeObject(cx, kBlend, v);
}

bool jsval_to_ccaffinetransform(JSContext* cx, JS::HandleValue value, kite::AffineTransform* out) {
    if (value.isNullOrUndefined()) return false;
    JS::RootedObject object(cx);
    if (!JS_ValueToObject(cx, value, &object) || !object) return false;
    double v[6];
    if (!readFields(cx, object, kAffine, v)) return false;
    *out = kite::AffineTransformMake(static_cast<float>(v[0]), static_cast<float>(v[1]),
                                     static_cast<float>(v[2]), static_cast<float>(v[3]),
                                     static_cast<float>(v[4]), static_cast<float>(v[5]));
    return true;
}

JS::Value ccaffinetransform_to_jsval(JSContext* cx, const kite::AffineTransform& transform) {
    const double v[] = {transform.a, transform.b, transform.c, transform.d, transform.tx, transform.ty};
    return writeObject(cx, kAffine, v);
}

namespace {

// Any value but a point of a known layout.
[[gnu::noinline]] bool readPointSlowly(JSContext* cx, JS::HandleValue value, cpVect* out) {
    if (value.isNullOrUndefined())
        return JSB_REPORT_ERROR(cx, JSB_CONVERSIONS_FILE, "jsval_to_CGPoint", "Not a valid JS object");
    JS::RootedObject object(cx);
    if (!JS_ValueToObject(cx, value, &object) || !object) return false;
    double v[2];
    if (!readFields(cx, object, kXY, v)) return false;
    out->x = v[0];
    out->y = v[1];
    return true;
}

} // namespace

bool jsval_to_CGPoint(JSContext* cx, JS::HandleValue value, cpVect* out) {
    double x, y;
    if (!kite::script::readKnownPoint(cx, value, &x, &y)) return readPointSlowly(cx, value, out);
    out->x = x;
    out->y = y;
    return true;
}

JS::Value CGPoint_to_jsval(JSContext* cx, cpVect point) {
    return madePointValue(cx, point.x, point.y, JS::UndefinedValue());
}

bool jsval_to_opacity(JSContext* cx, JS::HandleValue value, int32_t* out) {
    if (!value.isObject()) return false;
    JS::RootedObject object(cx, &value.toObject());
    // Looked up without running a getter.
    JS::Rooted<mozilla::Maybe<JS::PropertyDescriptor>> descriptor(cx);
    JS::RootedObject holder(cx);
    if (!JS_GetPropertyDescriptor(cx, object, "a", &descriptor, &holder)) return false;
    if (descriptor.isNothing() || !descriptor->isDataDescriptor() || descriptor->value().isUndefined())
        return false;
    JS::RootedValue alpha(cx, descriptor->value());
    double number = 0;
    if (!JS::ToNumber(cx, alpha, &number)) return false;
    *out = toInt32(number);
    return true;
}
