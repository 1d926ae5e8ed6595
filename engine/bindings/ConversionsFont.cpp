/*
 * Converts font definitions between script objects and the engine's struct, together with the
 * colour reader they need. Reading is lenient: the small helpers clear whatever a getter or
 * coercion throws and go on with undefined, 0 or false, so a bad number does not fail the
 * conversion. A value that is no object, or a colour that cannot be read, does fail it. Defaults
 * apply to absent properties, while a property that is present but unusable gives the helper's
 * fallback instead. Writing defines every field and gives null if one of them could not be
 * defined.
 */
#include "bindings/Conversions.h"
#include "bindings/ErrorReporting.h"
#include "bindings/JSStringWrapper.h"
#include "bindings/ScriptingCore.h"

#include <cmath>

namespace {

// A property read that goes on: a throwing test or getter counts as absent or undefined.
bool has(JSContext* cx, JS::HandleObject object, const char* name) {
    bool found = false;
    // Inherited properties count too, since the lookup follows the prototype chain.
    if (!JS_HasProperty(cx, object, name, &found)) {
        JS_ClearPendingException(cx);
        return false;
    }
    return found;
}

void get(JSContext* cx, JS::HandleObject object, const char* name, JS::MutableHandleValue out) {
    if (!JS_GetProperty(cx, object, name, out)) {
        JS_ClearPendingException(cx);
        // A failed read must not leave an older value in out, as the callers use it without asking
        // whether the read worked.
        out.setUndefined();
    }
}

// ToNumber, a failure counting as 0.
double number(JSContext* cx, JS::HandleObject object, const char* name) {
    JS::RootedValue value(cx);
    get(cx, object, name, &value);
    double result = 0;
    // Undefined converts to NaN without failing, so a missing property gives NaN here and not 0.
    if (!JS::ToNumber(cx, value, &result)) {
        JS_ClearPendingException(cx);
        return 0;
    }
    return result;
}

int32_t integer(JSContext* cx, JS::HandleObject object, const char* name) {
    // Coercing through number first clears any exception from the property, so jsval_to_int32 sees
    // a plain number and can refuse only NaN. The string "42.7" gives 42, and "24px" gives 0.
    JS::RootedValue value(cx, JS::DoubleValue(number(cx, object, name)));
    int32_t result = 0; // NaN stays 0
    jsval_to_int32(cx, value, &result);
    return result;
}

bool truthy(JSContext* cx, JS::HandleObject object, const char* name) {
    JS::RootedValue value(cx);
    get(cx, object, name, &value);
    return JS::ToBoolean(value);
}

// A colour property: false when it is null, undefined or not convertible to an object.
bool color(JSContext* cx, JS::HandleObject object, const char* name, kite::Color3B* out) {
    JS::RootedValue value(cx);
    get(cx, object, name, &value);
    JS::RootedObject colorObject(cx);
    // Null and undefined succeed with a null object, hence the second test. Another primitive is
    // wrapped in an object: a colour of 5 has no r, g or b and reads as black.
    if (!JS_ValueToObject(cx, value, &colorObject) || !colorObject) return false;
    *out = jsval_color_to_cccolor3b(cx, colorObject);
    return true;
}

bool define(JSContext* cx, JS::HandleObject object, const char* name, JS::HandleValue value) {
    // The properties are enumerable and cannot be deleted, but script can still assign to them.
    if (JS_DefineProperty(cx, object, name, value, JSPROP_ENUMERATE | JSPROP_PERMANENT)) return true;
    JS_ClearPendingException(cx);
    return false;
}

bool define(JSContext* cx, JS::HandleObject object, const char* name, double value) {
    // A NaN with arbitrary bits could be taken for a tagged value of another type, so it is
    // brought to the standard form first.
    JS::RootedValue number(cx, JS::DoubleValue(JS::CanonicalizeNaN(value)));
    return define(cx, object, name, number);
}

} // namespace

kite::Color3B jsval_color_to_cccolor3b(JSContext* cx, JS::HandleObject object) {
    auto byte = [&](const char* name) {
        // Keeps the low eight bits and does not clamp: 300 gives 44, 256 gives 0 and -1 gives 255.
        return static_cast<uint8_t>(static_cast<uint32_t>(integer(cx, object, name)) & 0xffu);
    };
    // Read into locals because each read may run a getter and the order of evaluating constructor
    // arguments is not fixed; this keeps r, g, b.
    const uint8_t r = byte("r");
    const uint8_t g = byte("g");
    const uint8_t b = byte("b");
    return kite::Color3B(r, g, b);
}

bool jsval_to_FontDefinition(JSContext* cx, JS::HandleValue value, kite::FontDefinition* out) {
    JS::RootedObject object(cx);
    if (!JS_ValueToObject(cx, value, &object)) return false;
    // Null and undefined arrive here, as JS_ValueToObject succeeds for them with a null object.
    // The error goes to the host's context when there is one, otherwise to the caller's.
    if (!object) {
        JSContext* hostCx = ScriptingCore::getInstance()->getGlobalContext();
        return JSB_REPORT_ERROR(hostCx ? hostCx : cx, JSB_CONVERSIONS_FILE, "jsval_to_FontDefinition",
                                "Not a valid JS object");
    }
    // From here on out is written as the reading proceeds, so a failure further down leaves it
    // partly filled.
    out->_shadow._shadowEnabled = false;
    out->_stroke._strokeEnabled = false;
    out->_fontFillColor = kite::Color3B(255, 255, 255);

    JS::RootedValue name(cx);
    get(cx, object, "fontName", &name);
    JSStringWrapper text(name, cx);
    // A name that is not a string, or whose text is empty, falls back to Arial.
    out->_fontName = name.isString() && *text.get() ? text.get() : "Arial";

    // The default of 32 is for an absent property only. With fontSize present but undefined the
    // size is 0, and 24.9 gives 24.
    out->_fontSize = has(cx, object, "fontSize") ? integer(cx, object, "fontSize") : 32;
    out->_alignment =
        kite::TextHAlignment(has(cx, object, "textAlign") ? integer(cx, object, "textAlign") : 0);
    out->_vertAlignment =
        kite::TextVAlignment(has(cx, object, "verticalAlign") ? integer(cx, object, "verticalAlign") : 0);

    if (has(cx, object, "fillStyle") && !color(cx, object, "fillStyle", &out->_fontFillColor)) return false;

    // Both sides are needed; with one alone the dimensions keep what the caller had in them.
    if (has(cx, object, "boundingWidth") && has(cx, object, "boundingHeight")) {
        const float width = float(number(cx, object, "boundingWidth"));
        out->_dimensions = kite::Size(width, float(number(cx, object, "boundingHeight")));
    }

    if (has(cx, object, "shadowEnabled")) {
        kite::FontShadow& shadow = out->_shadow;
        shadow._shadowEnabled = truthy(cx, object, "shadowEnabled");
        // When the shadow is off, its offset, blur and opacity are left as they were, so they mean
        // something only with the flag set.
        if (shadow._shadowEnabled) {
            shadow._shadowOffset = kite::Size(5, 5);
            shadow._shadowBlur = 1;
            shadow._shadowOpacity = 1;
            // One offset without the other is ignored and the pair stays at 5, 5.
            if (has(cx, object, "shadowOffsetX") && has(cx, object, "shadowOffsetY")) {
                const float x = float(number(cx, object, "shadowOffsetX"));
                shadow._shadowOffset = kite::Size(x, float(number(cx, object, "shadowOffsetY")));
            }
            if (has(cx, object, "shadowBlur")) shadow._shadowBlur = float(number(cx, object, "shadowBlur"));
            if (has(cx, object, "shadowOpacity"))
                shadow._shadowOpacity = float(number(cx, object, "shadowOpacity"));
        }
    }

    if (has(cx, object, "strokeEnabled")) {
        kite::FontStroke& stroke = out->_stroke;
        stroke._strokeEnabled = truthy(cx, object, "strokeEnabled");
        if (stroke._strokeEnabled) {
            stroke._strokeSize = 1;
            // Blue is the stroke colour unless strokeStyle is present; a strokeStyle of null fails
            // the whole conversion.
            stroke._strokeColor = kite::Color3B(0, 0, 255);
            if (has(cx, object, "strokeStyle") && !color(cx, object, "strokeStyle", &stroke._strokeColor))
                return false;
            if (has(cx, object, "lineWidth")) stroke._strokeSize = float(number(cx, object, "lineWidth"));
        }
    }
    return true;
}

JS::Value FontDefinition_to_jsval(JSContext* cx, const kite::FontDefinition& font) {
    JS::RootedObject object(cx, JS_NewPlainObject(cx));
    if (!object) {
        JS_ClearPendingException(cx);
        return JS::NullValue();
    }
    // These values are made and rooted before the first define, since each later allocation may
    // collect garbage.
    JS::RootedValue name(cx, std_string_to_jsval(cx, font._fontName));
    JS::RootedValue fill(cx, cccolor3b_to_jsval(cx, font._fontFillColor));
    JS::RootedValue stroke(cx, cccolor3b_to_jsval(cx, font._stroke._strokeColor));
    JS::RootedValue shadowOn(cx, JS::BooleanValue(font._shadow._shadowEnabled));
    JS::RootedValue strokeOn(cx, JS::BooleanValue(font._stroke._strokeEnabled));
    // Every definition is attempted; one failure makes the result null.
    const bool defined[] = {
        define(cx, object, "fontName", name),
        define(cx, object, "fontSize", font._fontSize),
        define(cx, object, "textAlign", int(font._alignment)),
        define(cx, object, "verticalAlign", int(font._vertAlignment)),
        define(cx, object, "fillStyle", fill),
        define(cx, object, "boundingWidth", font._dimensions.width),
        define(cx, object, "boundingHeight", font._dimensions.height),
        define(cx, object, "shadowEnabled", shadowOn),
        define(cx, object, "shadowOffsetX", font._shadow._shadowOffset.width),
        define(cx, object, "shadowOffsetY", font._shadow._shadowOffset.height),
        define(cx, object, "shadowBlur", font._shadow._shadowBlur),
        define(cx, object, "shadowOpacity", font._shadow._shadowOpacity),
        define(cx, object, "strokeEnabled", strokeOn),
        define(cx, object, "strokeStyle", stroke),
        define(cx, object, "lineWidth", font._stroke._strokeSize),
    };
    for (bool ok : defined)
        if (!ok) return JS::NullValue();
    return JS::ObjectValue(*object);
}
