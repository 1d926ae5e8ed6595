// The draw node and the shader program.
#include "bindings/manual/LifecycleNatives.h"
#include "bindings/manual/NodeFunctions.h"
#include "bindings/modules/core/CoreModule.h"

#include "2d/nodes/DrawNode.h"
#include "base/LegacyString.h"
#include "base/Ref.h"
#include "renderer/GLProgram.h"

#include <string>

namespace kite::bind {

// DrawNode draws what has been added to it, so shapes are issued through the draw rows and removed
// together with clear.
KITE_CLASS(CoreModule, DrawNode, declareDrawNode) {
    c.parent<Node>();
    c.constructor<>();
    c.method("drawTriangle", KITE_FN(&Self::drawTriangle));
    c.method("getBlendFunc", KITE_FN(&Self::getBlendFunc));
    c.method("onDraw", KITE_FN(&Self::onDraw));
    c.method("clear", KITE_FN(&Self::clear));
    c.method("setBlendFunc", KITE_FN(&Self::setBlendFunc));
    c.method("init", KITE_FN(&Self::init));
    c.method("drawDot", KITE_FN(&Self::drawDot));
    // The script name is shorter than the native one, while drawCubicBezier keeps the same name on
    // both sides.
    c.method("drawQuadBezier", "drawQuadraticBezier", KITE_FN(&Self::drawQuadraticBezier));
    c.method("drawCubicBezier", KITE_FN(&Self::drawCubicBezier));
    c.method("drawSegment", KITE_FN(&Self::drawSegment));
    c.staticMethod("create", KITE_FN(&Self::create));
    c.ctor();
    // Polygons go through a hand-written native function under the shorter name drawPoly, so
    // changes to the native polygon call have to be made there and not in this table.
    c.shared("drawPoly", js_kite_CCDrawNode_drawPolygon, 4);
}

namespace {

// The array setters: the values have no script form here (scripts use gl.uniform*v).
template <class Value>
using GLProgramValues = NoScriptForm<const Value*>;

} // namespace

KITE_CLASS(CoreModule, GLProgram, declareGLProgram) {
    using Name = const std::string&;
    // The constructor makes a program without shaders. A script then gives it sources or file
    // names, binds attributes, links it and updates its uniforms before use.
    c.constructor<>();
    c.method("getFragmentShaderLog", KITE_FN(&Self::getFragmentShaderLog));
    // OpenGL applies an attribute binding at the next link, so addAttribute has to be called
    // before link; afterwards it changes nothing until the program is linked again.
    c.method("addAttribute", "bindAttribLocation", KITE_FN(&Self::bindAttribLocation));
    // Like the other setters declared unavailable in this table, this takes a pointer to values.
    // The empty lambda gives the row its argument list and never runs a native setter.
    c.unavailable("setUniformLocationWithMatrix4fv", "setUniformLocationWithMatrix4fv",
                  [](GLProgram&, GLint, GLProgramValues<GLfloat>, unsigned) {});
    // The native method wants a C string, so the row accepts a script string and passes its
    // characters, which stay valid for the call.
    c.method("getUniformLocationForName",
             [](const GLProgram& p, Name name) { return p.getUniformLocationForName(name.c_str()); });
    c.method("use", KITE_FN(&Self::use));
    c.method("getVertexShaderLog", KITE_FN(&Self::getVertexShaderLog));
    // The uniform and attribute records have no script form.
    c.method("getUniform", [](GLProgram& p, Name name) -> Ref* {
        // The lookup is made but its record is dropped, and the row returns null whether or not
        // the name exists. Scripts cannot use the result to test for a uniform; getUniformLocation
        // gives them a number instead.
        p.getUniform(name);
        return nullptr;
    });
    // The arguments are shader sources, not paths, and they are passed on without their lengths.
    // The native result is returned so that a script can see a failure.
    c.method("initWithString", "initWithByteArrays", [](GLProgram& p, Name vertex, Name fragment) {
        return p.initWithByteArrays(vertex.c_str(), fragment.c_str());
    });
    // The script name init means the form that takes file names; sources held in strings go to
    // initWithString.
    c.method("init", "initWithFilenames", KITE_FN(&Self::initWithFilenames));
    // Without an argument the program uses the native method's own choice of model view matrix;
    // with one, the matrix given is used.
    c.method("setUniformsForBuiltins", "setUniformsForBuiltins",
             overloads([](GLProgram& p) { p.setUniformsForBuiltins(); },
                       [](GLProgram& p, const Mat4& modelView) { p.setUniformsForBuiltins(modelView); }));
    c.method("setUniformLocationWith3i", KITE_FN(&Self::setUniformLocationWith3i));
    c.unavailable("setUniformLocationWith3iv", "setUniformLocationWith3iv",
                  [](GLProgram&, GLint, GLProgramValues<GLint>, unsigned) {});
    // OpenGL assigns uniform locations when a program is linked, so this belongs after link and
    // has to be repeated after another link.
    c.method("updateUniforms", KITE_FN(&Self::updateUniforms));
    c.unavailable("setUniformLocationWith4iv", "setUniformLocationWith4iv",
                  [](GLProgram&, GLint, GLProgramValues<GLint>, unsigned) {});
    // This native method takes the engine's string object, so a temporary one is built on the
    // stack. It is gone when the row returns, and the native side must therefore not keep the
    // pointer.
    c.method("getUniformLocation", [](const GLProgram& p, Name name) {
        __String text(name);
        return p.getUniformLocation(&text);
    });
    c.method("link", KITE_FN(&Self::link));
    c.unavailable("setUniformLocationWith2iv", "setUniformLocationWith2iv",
                  [](GLProgram&, GLint, GLProgramValues<GLint>, unsigned) {});
    c.unavailable("setUniformLocationWithMatrix3fv", "setUniformLocationWithMatrix3fv",
                  [](GLProgram&, GLint, GLProgramValues<GLfloat>, unsigned) {});
    c.method("reset", KITE_FN(&Self::reset));
    c.method("getAttribLocation", KITE_FN(&Self::getAttribLocation));
    // As with getUniform, the record found is discarded and null is returned in each case.
    c.method("getVertexAttrib", [](GLProgram& p, Name name) -> Ref* {
        p.getVertexAttrib(name);
        return nullptr;
    });
    c.unavailable("setUniformLocationWithMatrix2fv", "setUniformLocationWithMatrix2fv",
                  [](GLProgram&, GLint, GLProgramValues<GLfloat>, unsigned) {});
    c.method("setUniformLocationWith4i", KITE_FN(&Self::setUniformLocationWith4i));
    // The script name speaks of the value's type, I32, and the native one of a single integer, 1i.
    // The wider integer setters keep their native names.
    c.method("setUniformLocationI32", "setUniformLocationWith1i", KITE_FN(&Self::setUniformLocationWith1i));
    c.method("setUniformLocationWith2i", KITE_FN(&Self::setUniformLocationWith2i));
    // This creator also takes sources, converted as in initWithString; createWithFilenames below
    // takes paths and needs no conversion.
    c.staticMethod("createWithByteArrays", [](Name vertex, Name fragment) {
        return GLProgram::createWithByteArrays(vertex.c_str(), fragment.c_str());
    });
    c.staticMethod("createWithFilenames", KITE_FN(&Self::createWithFilenames));
    // These two use the shared native functions for reference counting, so a script that retains a
    // program has to release it once as well, or the program stays alive.
    c.shared("retain", js_kite_retain, 0);
    c.shared("release", js_kite_release, 0);
    // The float setter, getProgram and the two static creators below are hand-written natives
    // attached by pointer, so their argument handling is found there and not in this table.
    c.shared("setUniformLocationF32", js_kite_CCGLProgram_setUniformLocationWith4f, 1);
    c.shared("getProgram", js_kite_CCGLProgram_getProgram, 1);
    c.sharedStatic("create", js_kite_GLProgram_create, 1);
    c.sharedStatic("createWithString", js_kite_GLProgram_createWithString, 1);
}

} // namespace kite::bind
