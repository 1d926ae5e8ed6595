/*
 * Adds further specialisations of DefaultArg and DefaultResult, each of which only binds a type to
 * a host reader or writer through StructArg or StructResult. A table that uses one of these types
 * must include this header before its rows are instantiated, or the primary template's
 * static_assert stops the build.
 */
#pragma once

#include "bindings/ConversionsValue.h"
#include "bindings/table/Traits.h"

// Values, containers, matrices and font definitions.
namespace kite::bind {

template <>
struct DefaultArg<Value> : StructArg<Value, jsval_to_ccvalue> {};
template <>
struct DefaultArg<ValueVector> : StructArg<ValueVector, jsval_to_ccvaluevector> {};
template <>
struct DefaultArg<ValueMap> : StructArg<ValueMap, jsval_to_ccvaluemap> {};
template <>
struct DefaultArg<ValueMapIntKey> : StructArg<ValueMapIntKey, jsval_to_ccvaluemapintkey> {};
template <>
struct DefaultArg<std::vector<std::string>>
    : StructArg<std::vector<std::string>, jsval_to_std_vector_string> {};
// Argument only: no result trait is given here for a vector of ints, so a row returning one needs
// a module's own Result.
template <>
struct DefaultArg<std::vector<int>> : StructArg<std::vector<int>, jsval_to_std_vector_int> {};
template <>
struct DefaultArg<Mat4> : StructArg<Mat4, jsval_to_matrix> {};
template <>
struct DefaultArg<FontDefinition> : StructArg<FontDefinition, jsval_to_FontDefinition> {};

template <>
struct DefaultResult<Value> : StructResult<Value, ccvalue_to_jsval> {};
template <>
struct DefaultResult<ValueVector> : StructResult<ValueVector, ccvaluevector_to_jsval> {};
template <>
struct DefaultResult<ValueMap> : StructResult<ValueMap, ccvaluemap_to_jsval> {};
template <>
struct DefaultResult<ValueMapIntKey> : StructResult<ValueMapIntKey, ccvaluemapintkey_to_jsval> {};
template <>
struct DefaultResult<std::vector<std::string>>
    : StructResult<std::vector<std::string>, std_vector_string_to_jsval> {};
template <>
struct DefaultResult<Mat4> : StructResult<Mat4, matrix_to_jsval> {};
template <>
struct DefaultResult<FontDefinition> : StructResult<FontDefinition, FontDefinition_to_jsval> {};

} // namespace kite::bind
