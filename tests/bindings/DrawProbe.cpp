/*
 * Shows scripts what drawing leaves behind in native memory and in GL: the fill state of a draw
 * node's vertex buffer and the integers stored for a program's uniform. Each function finds the
 * native object behind its first argument, throws if it has the wrong type, and copies the values
 * into new script objects, so later drawing does not change an answer already given. Reading a
 * uniform needs a current GL context.
 */
#include "DrawProbe.h"

#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "2d/nodes/DrawNode.h"
#include "renderer/GLProgram.h"

#include <GLES2/gl2.h>

namespace kite::test {

namespace {

// buffer(node): {count, capacity, colour of the first vertex as [r, g, b, a] or null}.
bool drawBuffer(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = dynamic_cast<DrawNode*>(nativeOf(args.get(0)));
    if (!node) {
        JS_ReportErrorUTF8(cx, "buffer(node): not a draw node");
        return false;
    }
    JS::RootedObject result(cx, JS_NewPlainObject(cx));
    JS::RootedValue colour(cx, JS::NullValue());
    // Vertex 0 may be read only when the buffer holds one; for an empty node the colour stays
    // null.
    if (node->getBufferCount() > 0) {
        const Color4B& c = node->getBuffer()[0].color;
        JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
        const uint8_t parts[] = {c.r, c.g, c.b, c.a};
        for (uint32_t i = 0; i < 4; ++i) JS_SetElement(cx, array, i, int32_t(parts[i]));
        colour.setObject(*array);
    }
    JS_DefineProperty(cx, result, "count", node->getBufferCount(), JSPROP_ENUMERATE);
    JS_DefineProperty(cx, result, "capacity", node->getBufferCapacity(), JSPROP_ENUMERATE);
    JS_DefineProperty(cx, result, "colour", colour, JSPROP_ENUMERATE);
    args.rval().setObject(*result);
    return true;
}

// uniformInts(program, location): the four integers GL holds at that location of the program.
bool uniformInts(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* program = dynamic_cast<GLProgram*>(nativeOf(args.get(0)));
    int32_t location = -1;
    if (!program || !JS::ToInt32(cx, args.get(1), &location)) {
        JS_ReportErrorUTF8(cx, "uniformInts(program, location)");
        return false;
    }
    // Zeroed first because GL writes only as many integers as the uniform has. An ivec2 holding 3
    // and 4 gives [3, 4, 0, 0], and a location GL rejects gives four zeros.
    GLint values[4] = {};
    glGetUniformiv(program->getProgram(), location, values);
    JS::RootedObject array(cx, JS::NewArrayObject(cx, 0));
    for (uint32_t i = 0; i < 4; ++i) JS_SetElement(cx, array, i, int32_t(values[i]));
    args.rval().setObject(*array);
    return true;
}

} // namespace

void registerDrawProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("buffer", drawBuffer, 1, 0),
                                               JS_FN("uniformInts", uniformInts, 2, 0), JS_FS_END};
    defineTestObject(cx, global, "__dn", functions);
}

} // namespace kite::test
