/*
 * Gives scripts native functions that set a texture's parameters, read a tile layer's flags and
 * cells, and draw a polygon. Each finds its native object from the script's this, checks the
 * argument count and converts the arguments before it touches the object. A problem on the way
 * leaves through one of the error helpers. The functions share no state and can be called in any
 * order.
 */
#include "bindings/manual/NodeFunctions.h"

#include "bindings/Conversions.h"
#include "bindings/manual/ManualHelpers.h"

#include "2d/nodes/DrawNode.h"
#include "2d/tilemaps/TMXLayer.h"
#include "renderer/Texture2D.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using kite::manual::fail;
using kite::manual::failCount;
using kite::manual::kManualFile;
using kite::manual::raise;
using kite::manual::thisNative;

} // namespace

bool js_kite_CCTexture2D_setTexParameters(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::Texture2D* texture = thisNative<kite::Texture2D>(cx, args);
    if (!texture) return raise(cx, "Invalid Native Object");
    if (argc != 4) return failCount(cx, argc, 4);
    uint32_t values[4] = {};
    bool ok = true;
    // The conversion stands before "&& ok" so that it runs for all four arguments even after one
    // has failed; the other order would stop converting at the first failure.
    for (unsigned i = 0; i < 4; ++i) ok = jsval_to_uint32(cx, args[i], &values[i]) && ok;
    if (!ok) return fail(cx, __func__, "Error processing arguments", kManualFile, __LINE__);
    texture->setTexParameters({values[0], values[1], values[2], values[3]});
    args.rval().setUndefined();
    return true;
}

bool js_kite_CCTMXLayer_getTileFlagsAt(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::TMXLayer* layer = thisNative<kite::TMXLayer>(cx, args);
    if (!layer) return raise(cx, "Invalid Native Object");
    if (argc != 1) return failCount(cx, argc, 1);
    kite::Vec2 coordinate;
    if (!jsval_to_ccpoint(cx, args[0], &coordinate))
        return fail(cx, __func__, "Error processing arguments", kManualFile, __LINE__);
    uint32_t flags = 0;
    // Only the flags are wanted, which come back through the pointer; the tile id returned is
    // dropped.
    layer->getTileGIDAt(coordinate, &flags);
    // setNumber keeps the value unsigned: with only the top bit set the script sees 2147483648,
    // not a negative number.
    args.rval().setNumber(flags);
    return true;
}

bool js_kite_CCTMXLayer_getTiles(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::TMXLayer* layer = thisNative<kite::TMXLayer>(cx, args);
    if (!layer) return fail(cx, __func__, "Invalid Native Object", kManualFile, __LINE__);
    if (argc != 0) return failCount(cx, argc, 0);
    const kite::Size size = layer->getLayerSize();
    const uint32_t* tiles = layer->getTiles();
    // A layer whose tiles were released (or never given) has no cells to copy; a stored size
    // larger than the array the layer holds copies only what it holds.
    const float cells = size.width * size.height;
    // A layer of 10 by 10 that holds 80 tiles gives 80, and one without tiles gives 0, which makes
    // an empty array. The test for cells above zero also keeps a negative or NaN product from
    // being cast to size_t.
    const size_t count = tiles && cells > 0 ? std::min(size_t(cells), layer->getTileCount()) : 0;
    JS::RootedObject array(cx, JS_NewUint32Array(cx, count));
    if (!array) {
        // Replaces the engine's own exception with the message raised next.
        JS_ClearPendingException(cx);
        return raise(cx, "Can't allocate enough memory.");
    }
    if (count > 0) {
        // The data pointer is good only while no collection can move the array, so the copy is
        // enclosed in this scope and nothing in it allocates script objects.
        JS::AutoCheckCannotGC nogc;
        bool shared = false;
        std::memcpy(JS_GetUint32ArrayData(array, &shared, nogc), tiles, count * sizeof(uint32_t));
    }
    args.rval().setObject(*array);
    return true;
}

bool js_kite_CCDrawNode_drawPolygon(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::DrawNode* node = thisNative<kite::DrawNode>(cx, args);
    if (!node) return raise(cx, "Invalid Native Object");
    if (argc != 4) return failCount(cx, argc, 4);
    // A value that is not an object becomes null and meets the same error as an object that is no
    // array.
    JS::RootedObject vertices(cx, args[0].isObject() ? &args[0].toObject() : nullptr);
    bool isArray = false;
    if (!vertices || !JS::IsArrayObject(cx, vertices, &isArray) || !isArray) {
        JS_ClearPendingException(cx);
        return fail(cx, __func__, "Vertex should be anArray object", kManualFile, __LINE__);
    }
    kite::Color4F fill, border;
    double borderWidth = 0;
    // Colours and width are converted before the points, so a bad one ends the call before the
    // array is read.
    if (!jsval_to_cccolor4f(cx, args[1], &fill) || !JS::ToNumber(cx, args[2], &borderWidth) ||
        !jsval_to_cccolor4f(cx, args[3], &border))
        return fail(cx, __func__, "Error parsing arguments", kManualFile, __LINE__);
    uint32_t length = 0;
    if (!JS::GetArrayLength(cx, vertices, &length)) return false;
    // The points are gathered in full first, so one that does not convert means nothing is drawn.
    std::vector<kite::Vec2> points(length);
    JS::RootedValue element(cx);
    for (uint32_t i = 0; i < length; ++i) {
        if (!JS_GetElement(cx, vertices, i, &element))
            return fail(cx, __func__, "JS_GetElement fails.", kManualFile, __LINE__);
        if (!jsval_to_ccpoint(cx, element, &points[i]))
            return fail(cx, __func__, "Error processing arguments", kManualFile, __LINE__);
    }
    // An empty array is no error here; it reaches the node with a count of zero.
    node->drawPolygon(points.data(), int(points.size()), fill, float(borderWidth), border);
    args.rval().setUndefined();
    return true;
}
