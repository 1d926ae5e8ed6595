#pragma once

#include "bindings/MozJS.h"

#include "base/Value.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "platform/FontDefinition.h"

#include <string>
#include <vector>

// Values, containers, vectors, point arrays, matrices and font definitions. Readers that
// append or insert keep what they added before a failure; none returns true with a script
// exception pending (a throwing getter drops its element and the conversion goes on).
// Script-to-native readers keep at most 64 levels of containers: a deeper one (as any level of
// a cyclic one) is dropped like a nested container that fails, with one log line. They make at
// most 2^20 values per conversion (a part shared by several containers counts once per place):
// the rest is dropped, with one log line.

// Numbers become DOUBLE values; undefined and null leave the output unchanged. Always true.
bool jsval_to_ccvalue(JSContext* cx, JS::HandleValue value, kite::Value* out);
// Arrays only; undefined and null elements are skipped.
bool jsval_to_ccvaluevector(JSContext* cx, JS::HandleValue value, kite::ValueVector* out);
// Own enumerable string keys (array indices skipped); undefined and null give true, unchanged.
bool jsval_to_ccvaluemap(JSContext* cx, JS::HandleValue value, kite::ValueMap* out);
// Own enumerable keys that are the decimal text of an int; other keys are skipped.
bool jsval_to_ccvaluemapintkey(JSContext* cx, JS::HandleValue value, kite::ValueMapIntKey* out);
bool jsvals_variadic_to_ccvaluevector(JSContext* cx, const JS::Value* argv, unsigned argc,
                                      kite::ValueVector* out);
JS::Value ccvalue_to_jsval(JSContext* cx, const kite::Value& value);
JS::Value ccvaluevector_to_jsval(JSContext* cx, const kite::ValueVector& vector);
JS::Value ccvaluemap_to_jsval(JSContext* cx, const kite::ValueMap& map);
JS::Value ccvaluemapintkey_to_jsval(JSContext* cx, const kite::ValueMapIntKey& map);

// Report "not supported type in array" for an element of another type.
bool jsval_to_std_vector_string(JSContext* cx, JS::HandleValue value, std::vector<std::string>* out);
bool jsval_to_std_vector_int(JSContext* cx, JS::HandleValue value, std::vector<int>* out);
JS::Value std_vector_string_to_jsval(JSContext* cx, const std::vector<std::string>& vector);

// A new[] array of points the caller delete[]s; nothing is written on failure.
bool jsval_to_ccarray_of_CCPoint(JSContext* cx, JS::HandleValue value, kite::Vec2** points, int* count);

// In: an array of 16 numbers (column-major). Out: only the affine part, {a, b, c, d, tx, ty}.
bool jsval_to_matrix(JSContext* cx, JS::HandleValue value, kite::Mat4* out);
JS::Value matrix_to_jsval(JSContext* cx, const kite::Mat4& matrix);

// out is default-constructed by the caller.
bool jsval_to_FontDefinition(JSContext* cx, JS::HandleValue value, kite::FontDefinition* out);
JS::Value FontDefinition_to_jsval(JSContext* cx, const kite::FontDefinition& font);
// r, g and b through ToNumber (a failure counts as 0), low 8 bits.
kite::Color3B jsval_color_to_cccolor3b(JSContext* cx, JS::HandleObject object);
