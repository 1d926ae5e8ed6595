/*
 * Converts bounding boxes between script and Chipmunk form, and reads flat number arrays into
 * vectors. The two readers share toObjectOrNull, return false on failure and give their result
 * through the out pointer.
 */
#include "bindings/chipmunk/CpConversions.h"

#include "bindings/ErrorReporting.h"

namespace {

// Null and undefined succeed with a null object, so callers must test the object as well as the
// result. Other primitives are wrapped: the number 5 becomes a Number object and is turned away,
// if at all, by a later step.
bool toObjectOrNull(JSContext* cx, JS::HandleValue value, JS::MutableHandleObject out) {
    if (value.isNullOrUndefined()) {
        out.set(nullptr);
        return true;
    }
    return JS_ValueToObject(cx, value, out);
}

} // namespace

bool jsval_to_cpBB(JSContext* cx, JS::HandleValue value, cpBB* out) {
    const char* function = "jsval_to_cpBB";
    JS::RootedObject object(cx);
    if (!toObjectOrNull(cx, value, &object))
        return JSB_CP_FAIL(cx, function, "Error converting value to object");
    if (!object) return JSB_CP_FAIL(cx, function, "Not a valid JS object");
    JS::RootedValue l(cx), b(cx), r(cx), t(cx);
    const bool read = JS_GetProperty(cx, object, "l", &l) && JS_GetProperty(cx, object, "b", &b) &&
                      JS_GetProperty(cx, object, "r", &r) && JS_GetProperty(cx, object, "t", &t);
    if (!read) return JSB_CP_FAIL(cx, function, "Error obtaining point properties");
    double box[4];
    // All four numbers go into a local array first, so a failed conversion leaves the caller's box
    // untouched.
    if (!JS::ToNumber(cx, l, &box[0]) || !JS::ToNumber(cx, b, &box[1]) || !JS::ToNumber(cx, r, &box[2]) ||
        !JS::ToNumber(cx, t, &box[3]))
        return JSB_CP_FAIL(cx, function, "Error converting value to numbers");
    *out = cpBBNew(box[0], box[1], box[2], box[3]);
    return true;
}

// Gives undefined when the object or one of its properties cannot be made.
JS::Value cpBB_to_jsval(JSContext* cx, cpBB box) {
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object) return JS::UndefinedValue();
    // Without JSPROP_READONLY, scripts can change the four fields, but being permanent they cannot
    // be deleted.
    const unsigned attributes = JSPROP_ENUMERATE | JSPROP_PERMANENT;
    const std::pair<const char*, double> fields[] = {{"l", box.l}, {"b", box.b}, {"r", box.r}, {"t", box.t}};
    for (const auto& [name, number] : fields) {
        // The engine may pack type tags into NaN bit patterns, so an arbitrary NaN is made
        // canonical before it becomes a value.
        JS::RootedValue v(cx, JS::DoubleValue(JS::CanonicalizeNaN(number)));
        if (!JS_DefineProperty(cx, object, name, v, attributes)) return JS::UndefinedValue();
    }
    return JS::ObjectValue(*object);
}

bool jsval_to_array_of_cpvect(JSContext* cx, JS::HandleValue value, std::vector<cpVect>* out) {
    const char* function = "jsval_to_array_of_cpvect";
    JS::RootedObject object(cx);
    if (!toObjectOrNull(cx, value, &object))
        return JSB_CP_FAIL(cx, function, "Error converting value to object");
    bool isArray = false;
    if (object && !JS::IsArrayObject(cx, object, &isArray)) return false;
    if (!object || !isArray) return JSB_CP_FAIL(cx, function, "Object must be an array");
    uint32_t length = 0;
    if (!JS::GetArrayLength(cx, object, &length)) return false;
    if (length % 2 != 0) return JSB_CP_FAIL(cx, function, "Array lenght should be even");
    // The limit counts vertices, not numbers: 65536 vertices means up to 131072 elements. It is
    // tested before assign allocates.
    if (length / 2 > kMaxPolyVertices) return JSB_CP_FAIL(cx, function, "Too many vertices");
    out->assign(length / 2, cpvzero);
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length; ++i) {
        double number = 0;
        if (!JS_GetElement(cx, object, i, &element) || !JS::ToNumber(cx, element, &number)) {
            // Drops the vertices read so far, so no half-filled list is left behind.
            out->clear();
            return JSB_CP_FAIL(cx, function, "Error converting value to nsobject");
        }
        // Even indexes are x and odd ones y: in [1, 2, 3, 4], index 3 sets y of vertex 1, giving
        // (1, 2) and (3, 4).
        if (i % 2 == 0)
            (*out)[i / 2].x = number;
        else
            (*out)[i / 2].y = number;
    }
    return true;
}
