/*
 * Implements all rows of the point table with one thunk, pointMath, specialized by row number. It
 * takes the row's Shape, checks the argument count against it, reads each argument into an Inputs,
 * and hands that to compute, where the row's formula is picked at compile time. Reading and
 * arithmetic are thus separate: compute meets only converted values and has no failure of its own
 * to report. A new row needs its enum value, name, shape, formula and instantiation to agree.
 */
#include "bindings/manual/PointMath.h"

#include "bindings/Conversions.h"
#include "bindings/manual/ManualHelpers.h"

#include "math/Vec2.h"
#include "renderer/GLStateCache.h"

#include <algorithm>
#include <cmath>

namespace kite::manual {

// Indexed by PointRow, so the order must follow the enum. One name too few would still compile and
// leave a null pointer in the last place.
const char* const kPointRowNames[kPointRowCount] = {
    "js_kite_ccGLEnableVertexAttribs",
    "js_kite_ccpAdd",
    "js_kite_ccpDistanceSQ",
    "js_kite_ccpDistance",
    "js_kite_ccpSub",
    "js_kite_ccpNeg",
    "js_kite_ccpMult",
    "js_kite_ccpMidpoint",
    "js_kite_ccpDot",
    "js_kite_ccpCross",
    "js_kite_ccpPerp",
    "js_kite_ccpRPerp",
    "js_kite_ccpProject",
    "js_kite_ccpRotate",
    "js_kite_ccpNormalize",
    "js_kite_ccpClamp",
    "js_kite_ccpLengthSQ",
    "js_kite_ccpLength",
};

namespace {

// What a row reads: points ({x, y} through jsval_to_ccpoint), a vector (jsval_to_vector2), a
// number, or flags (uint32).
enum class In : uint8_t { Point, Vector, Number, Flags };

// Entries of in beyond count are zero-filled, which reads as Point, but the loop in pointMath
// stops at count and never looks at them.
struct Shape {
    unsigned count;
    In in[3];
};

constexpr Shape shapeOf(size_t row) {
    switch (row) {
    case kGLEnableVertexAttribs:
        return {1, {In::Flags}};
    case kPNeg:
    case kPPerp:
    case kPRPerp:
    case kPLengthSQ:
    case kPLength:
        return {1, {In::Point}};
    case kPNormalize:
        return {1, {In::Vector}};
    case kPMult:
        return {2, {In::Point, In::Number}};
    case kPClamp:
        return {3, {In::Point, In::Point, In::Point}};
    // Two points is the shape of the rows not listed, such as kPAdd or kPRotate. A new row with
    // other inputs needs its own case, or it will demand two points.
    default:
        return {2, {In::Point, In::Point}};
    }
}

// Points are stored by argument position, while number and flags have a single slot each, so a row
// can take at most one of either.
struct Inputs {
    Vec2 p[3];
    double number = 0;
    uint32_t flags = 0;
};

bool readInput(JSContext* cx, In kind, JS::HandleValue value, Inputs& in, unsigned i) {
    switch (kind) {
    case In::Point:
        return jsval_to_ccpoint(cx, value, &in.p[i]);
    case In::Vector:
        return jsval_to_vector2(cx, value, &in.p[i]);
    case In::Number:
        return JS::ToNumber(cx, value, &in.number);
    case In::Flags:
        return jsval_to_uint32(cx, value, &in.flags);
    }
    return false;
}

float dot(const Vec2& a, const Vec2& b) {
    return a.x * b.x + a.y * b.y;
}

// The bounds are put in order first, because std::clamp is undefined when the low one exceeds the
// high one. With v = 9, a = 8 and b = 2 the range is 2 to 8 and the result 8.
float clampBetween(float v, float a, float b) {
    return std::clamp(v, std::min(a, b), std::max(a, b));
}

bool setPoint(JSContext* cx, const Vec2& p, JS::MutableHandleValue out) {
    out.set(ccpoint_to_jsval(cx, p));
    return true;
}

bool setNumber(float v, JS::MutableHandleValue out) {
    // A NaN from arithmetic may carry any bit pattern, and script values use some of those
    // patterns as type tags, so it is replaced by the one standard NaN.
    out.setDouble(JS::CanonicalizeNaN(double(v)));
    return true;
}

template <size_t Row>
bool compute([[maybe_unused]] JSContext* cx, const Inputs& in, JS::MutableHandleValue out) {
    [[maybe_unused]] const Vec2& a = in.p[0];
    [[maybe_unused]] const Vec2& b = in.p[1];
    if constexpr (Row == kGLEnableVertexAttribs) {
        GL::enableVertexAttribs(in.flags);
        // This row answers null rather than undefined.
        out.setNull();
        return true;
    } else if constexpr (Row == kPAdd) {
        return setPoint(cx, Vec2(a.x + b.x, a.y + b.y), out);
    } else if constexpr (Row == kPSub) {
        return setPoint(cx, Vec2(a.x - b.x, a.y - b.y), out);
    } else if constexpr (Row == kPNeg) {
        return setPoint(cx, Vec2(-a.x, -a.y), out);
    } else if constexpr (Row == kPMult) {
        const float f = float(in.number);
        return setPoint(cx, Vec2(a.x * f, a.y * f), out);
    } else if constexpr (Row == kPMidpoint) {
        return setPoint(cx, Vec2((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f), out);
    } else if constexpr (Row == kPDot) {
        return setNumber(dot(a, b), out);
    } else if constexpr (Row == kPCross) {
        // Positive when b lies counterclockwise of a with y pointing up: (1, 0) and (0, 1) give 1.
        return setNumber(a.x * b.y - a.y * b.x, out);
    } else if constexpr (Row == kPPerp) {
        // A quarter turn counterclockwise with y up, (1, 0) to (0, 1); the next row turns the
        // other way, to (0, -1).
        return setPoint(cx, Vec2(-a.y, a.x), out);
    } else if constexpr (Row == kPRPerp) {
        return setPoint(cx, Vec2(a.y, -a.x), out);
    } else if constexpr (Row == kPProject) {
        // The share of b that a covers: a = (2, 3) and b = (4, 0) give 8 / 16 = 0.5 and the point
        // (2, 0). For b = (0, 0) this is 0 / 0, so both coordinates are NaN.
        const float s = dot(a, b) / dot(b, b);
        return setPoint(cx, Vec2(b.x * s, b.y * s), out);
    } else if constexpr (Row == kPRotate) {
        // Multiplies the points as complex numbers, turning a by the angle of b: (2, 0) by (0, 1)
        // gives (0, 2). A b that is not of length 1 also scales the result by its length.
        return setPoint(cx, Vec2(a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x), out);
    } else if constexpr (Row == kPNormalize) {
        return setPoint(cx, a.getNormalized(), out);
    } else if constexpr (Row == kPClamp) {
        // The corners may come in either order, on each axis separately, as clampBetween sorts
        // them.
        const Vec2& lo = in.p[1];
        const Vec2& hi = in.p[2];
        return setPoint(cx, Vec2(clampBetween(a.x, lo.x, hi.x), clampBetween(a.y, lo.y, hi.y)), out);
    } else if constexpr (Row == kPLengthSQ) {
        return setNumber(dot(a, a), out);
    } else if constexpr (Row == kPLength) {
        return setNumber(std::sqrt(dot(a, a)), out);
    } else if constexpr (Row == kPDistanceSQ) {
        const Vec2 d(a.x - b.x, a.y - b.y);
        return setNumber(dot(d, d), out);
    } else {
        // Stops the build for a row that has no branch above, which would otherwise be computed as
        // a distance.
        static_assert(Row == kPDistance);
        const Vec2 d(a.x - b.x, a.y - b.y);
        return setNumber(std::sqrt(dot(d, d)), out);
    }
}

} // namespace

template <size_t Row>
bool pointMath(JSContext* cx, unsigned argc, JS::Value* vp) {
    constexpr Shape shape = shapeOf(Row);
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != shape.count) return failCount(cx, argc, shape.count);
    Inputs in;
    bool ok = true;
    // Stops at the first argument that cannot be read, so the later ones are not converted.
    for (unsigned i = 0; i < shape.count && ok; ++i) ok = readInput(cx, shape.in[i], args[i], in, i);
    if (!ok) return fail(cx, kPointRowNames[Row], "Error processing arguments", kManualFile, __LINE__);
    return compute<Row>(cx, in, args.rval());
}

// The template's body is visible only in this source file, while the header takes the address of
// every row, so each row has to be instantiated here or linking fails.
template bool pointMath<kGLEnableVertexAttribs>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPAdd>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPDistanceSQ>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPDistance>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPSub>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPNeg>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPMult>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPMidpoint>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPDot>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPCross>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPPerp>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPRPerp>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPProject>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPRotate>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPNormalize>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPClamp>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPLengthSQ>(JSContext*, unsigned, JS::Value*);
template bool pointMath<kPLength>(JSContext*, unsigned, JS::Value*);

} // namespace kite::manual
