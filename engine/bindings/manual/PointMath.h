/*
 * Gives each point function a row number and a native callable from script. The row is a template
 * argument of pointMath, so the constants at the end are addresses of separate functions, and no
 * row has to be looked up when a script calls one.
 */
#pragma once

#include "bindings/MozJS.h"

#include <cstddef>

// The point functions of cc and glEnableVertexAttribs: one thunk over a table of 18 rows, in
// the order they are defined on cc.
namespace kite::manual {

// The values also index kPointRowNames, so inserting or moving a row means changing that array in
// the same way. kPointRowCount has to stay last, since its value is the number of rows before it.
enum PointRow : size_t {
    kGLEnableVertexAttribs,
    kPAdd,
    kPDistanceSQ,
    kPDistance,
    kPSub,
    kPNeg,
    kPMult,
    kPMidpoint,
    kPDot,
    kPCross,
    kPPerp,
    kPRPerp,
    kPProject,
    kPRotate,
    kPNormalize,
    kPClamp,
    kPLengthSQ,
    kPLength,
    kPointRowCount
};

// The names the rows' log lines use.
extern const char* const kPointRowNames[kPointRowCount];

// Only declared here; the rows are instantiated in the source file, so a Row outside the enum
// compiles in a caller but finds no definition when linking.
template <size_t Row>
bool pointMath(JSContext* cx, unsigned argc, JS::Value* vp);

} // namespace kite::manual

// Being inline, these constants can be included from many source files and remain one definition
// each. They give the natives plain names, so registration code need not spell out the template.
inline constexpr JSNative js_kite_ccGLEnableVertexAttribs =
    &kite::manual::pointMath<kite::manual::kGLEnableVertexAttribs>;
inline constexpr JSNative js_kite_ccpAdd = &kite::manual::pointMath<kite::manual::kPAdd>;
inline constexpr JSNative js_kite_ccpDistanceSQ = &kite::manual::pointMath<kite::manual::kPDistanceSQ>;
inline constexpr JSNative js_kite_ccpDistance = &kite::manual::pointMath<kite::manual::kPDistance>;
inline constexpr JSNative js_kite_ccpSub = &kite::manual::pointMath<kite::manual::kPSub>;
inline constexpr JSNative js_kite_ccpNeg = &kite::manual::pointMath<kite::manual::kPNeg>;
inline constexpr JSNative js_kite_ccpMult = &kite::manual::pointMath<kite::manual::kPMult>;
inline constexpr JSNative js_kite_ccpMidpoint = &kite::manual::pointMath<kite::manual::kPMidpoint>;
inline constexpr JSNative js_kite_ccpDot = &kite::manual::pointMath<kite::manual::kPDot>;
inline constexpr JSNative js_kite_ccpCross = &kite::manual::pointMath<kite::manual::kPCross>;
inline constexpr JSNative js_kite_ccpPerp = &kite::manual::pointMath<kite::manual::kPPerp>;
inline constexpr JSNative js_kite_ccpRPerp = &kite::manual::pointMath<kite::manual::kPRPerp>;
inline constexpr JSNative js_kite_ccpProject = &kite::manual::pointMath<kite::manual::kPProject>;
inline constexpr JSNative js_kite_ccpRotate = &kite::manual::pointMath<kite::manual::kPRotate>;
inline constexpr JSNative js_kite_ccpNormalize = &kite::manual::pointMath<kite::manual::kPNormalize>;
inline constexpr JSNative js_kite_ccpClamp = &kite::manual::pointMath<kite::manual::kPClamp>;
inline constexpr JSNative js_kite_ccpLengthSQ = &kite::manual::pointMath<kite::manual::kPLengthSQ>;
inline constexpr JSNative js_kite_ccpLength = &kite::manual::pointMath<kite::manual::kPLength>;
