#pragma once

#include "bindings/HandleTable.h"
#include "bindings/MozJS.h"

#include "base/EventAcceleration.h"
#include "math/AffineTransform.h"
#include "math/Color.h"
#include "math/Geometry.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "renderer/BlendFunc.h"

#include <chipmunk/chipmunk.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <string>
#include <vector>

// Script values to native ones and back. Readers return true when they wrote the output; none
// of them leaves a script exception pending when it returns true.

// Numbers: NaN (and a failing ToNumber) gives false. jsval_to_long and ssize_to_jsval keep
// 32 bits only.
bool jsval_to_int32(JSContext* cx, JS::HandleValue value, int32_t* out);
bool jsval_to_uint32(JSContext* cx, JS::HandleValue value, uint32_t* out);
bool jsval_to_ushort(JSContext* cx, JS::HandleValue value, uint16_t* out);
bool jsval_to_long(JSContext* cx, JS::HandleValue value, int64_t* out);
bool jsval_to_uint(JSContext* cx, JS::HandleValue value, uint32_t* out);
bool jsval_to_ulong(JSContext* cx, JS::HandleValue value, uint64_t* out);
JS::Value int32_to_jsval(JSContext* cx, int32_t number);
JS::Value uint32_to_jsval(JSContext* cx, uint32_t number);
JS::Value ssize_to_jsval(JSContext* cx, int64_t size);
JS::Value long_to_jsval(JSContext* cx, int64_t number);

// Strings.
bool jsval_to_std_string(JSContext* cx, JS::HandleValue value, std::string* out);
// The text lives in an autoreleased engine string until the pool is cleared.
bool jsval_to_charptr(JSContext* cx, JS::HandleValue value, const char** out);
JS::Value std_string_to_jsval(JSContext* cx, const std::string& text);
JS::Value c_string_to_jsval(JSContext* cx, const char* text, int length = -1);

// Native pointers scripts hand back unchanged: a Uint32Array [high, low].
bool jsval_to_opaque(JSContext* cx, JS::HandleValue value, void** out);
JS::Value opaque_to_jsval(JSContext* cx, void* pointer);

// Script objects wrapping a library handle (see HandleTable.h).
bool jsval_to_c_class(JSContext* cx, JS::HandleValue value, void** out, jsb_c_proxy_s** proxyOut = nullptr);
JS::Value c_class_to_jsval(JSContext* cx, void* handle, JS::HandleObject proto, const JSClass* jsclass,
                           const char* className);

// Typed-array data for GL calls. The data moves at any collection, so the accessors only check
// and count; use() hands the data pointer to the call inside a no-GC window, which the caller
// opens after converting every other argument.
class JSBTypedData {
public:
    explicit JSBTypedData(JSContext* cx) : _view(cx) {}
    template <class F>
    auto use(F&& call) {
        JS::AutoCheckCannotGC nogc;
        return call(data(nogc));
    }

private:
    friend bool JSB_jsval_typedarray_to_dataptr(JSContext*, JS::HandleValue, GLsizei*, JSBTypedData*,
                                                js::Scalar::Type);
    friend bool JSB_get_arraybufferview_dataptr(JSContext*, JS::HandleValue, GLsizei*, JSBTypedData*);
    void* data(const JS::AutoCheckCannotGC& nogc);

    JS::RootedObject _view;
    std::vector<uint32_t> _converted; // a sequence's elements, as 32-bit values
};
// BigInt views (types 9 and 10) and types 7 and 8 are unsupported; shared-memory views count as
// non-views.
bool JSB_jsval_typedarray_to_dataptr(JSContext* cx, JS::HandleValue value, GLsizei* count, JSBTypedData* data,
                                     js::Scalar::Type expected);
bool JSB_get_arraybufferview_dataptr(JSContext* cx, JS::HandleValue value, GLsizei* count,
                                     JSBTypedData* data);

// Structures: readers of objects with number properties, writers of new plain objects.
bool jsval_to_ccpoint(JSContext* cx, JS::HandleValue value, kite::Vec2* out);
JS::Value ccpoint_to_jsval(JSContext* cx, const kite::Vec2& point);
bool jsval_to_vector2(JSContext* cx, JS::HandleValue value, kite::Vec2* out);
JS::Value vector2_to_jsval(JSContext* cx, const kite::Vec2& vector);
bool jsval_to_vector3(JSContext* cx, JS::HandleValue value, kite::Vec3* out);
JS::Value vector3_to_jsval(JSContext* cx, const kite::Vec3& vector);
bool jsval_to_ccsize(JSContext* cx, JS::HandleValue value, kite::Size* out);
JS::Value ccsize_to_jsval(JSContext* cx, const kite::Size& size);
bool jsval_to_ccrect(JSContext* cx, JS::HandleValue value, kite::Rect* out);
JS::Value ccrect_to_jsval(JSContext* cx, const kite::Rect& rect);
bool jsval_to_ccacceleration(JSContext* cx, JS::HandleValue value, kite::Acceleration* out);
JS::Value ccacceleration_to_jsval(JSContext* cx, const kite::Acceleration& acceleration);
bool jsval_to_cccolor3b(JSContext* cx, JS::HandleValue value, kite::Color3B* out);
JS::Value cccolor3b_to_jsval(JSContext* cx, const kite::Color3B& color);
bool jsval_to_cccolor4b(JSContext* cx, JS::HandleValue value, kite::Color4B* out);
JS::Value cccolor4b_to_jsval(JSContext* cx, const kite::Color4B& color);
bool jsval_to_cccolor4f(JSContext* cx, JS::HandleValue value, kite::Color4F* out);
JS::Value cccolor4f_to_jsval(JSContext* cx, const kite::Color4F& color);
bool jsval_to_blendfunc(JSContext* cx, JS::HandleValue value, kite::BlendFunc* out);
JS::Value blendfunc_to_jsval(JSContext* cx, const kite::BlendFunc& blend);
bool jsval_to_ccaffinetransform(JSContext* cx, JS::HandleValue value, kite::AffineTransform* out);
JS::Value ccaffinetransform_to_jsval(JSContext* cx, const kite::AffineTransform& transform);
bool jsval_to_CGPoint(JSContext* cx, JS::HandleValue value, cpVect* out);
JS::Value CGPoint_to_jsval(JSContext* cx, cpVect point);
bool jsval_to_opacity(JSContext* cx, JS::HandleValue value, int32_t* out);

#include "bindings/ConversionsValue.h"
