/*
 * Builds what scripts see of GL: the global `gl` object, filled from the table kGLFunctions, and
 * the class cc.GLNode. A table entry leads either to a hand-written native or, through GL_CALL, to
 * a thunk around the GL function or its adapter. register_all_opengl creates `gl`, finds or
 * creates `cc`, registers the class and fills `gl` last. A GLNode can be made in three ways: the
 * constructor makes both script object and native, ctor gives a native to an existing object, and
 * create starts from the native. The class hangs below the node class, which has to be registered
 * earlier.
 */
#include "bindings/manual/OpenGLManual.h"
#include "bindings/manual/OpenGLWrappers.h"

#include "bindings/ErrorReporting.h"
#include "bindings/Proxy.h"
#include "bindings/table/ClassBuilder.h"

#include "base/Log.h"

#include <new>

namespace {

// Applied to every entry of the table: scripts can list the functions of `gl` but can neither
// overwrite nor delete them. A script that wants to wrap one has to store its version under
// another name.
constexpr unsigned kGLAttributes = JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT;

// A one-to-one wrapper: script name, GL name (for the log), declared length, the function or its
// adapter, and whether it changes state the engine's GL cache keeps.
#define GL_CALL(script, glName, length, function, forget)                                                    \
    JS_FN(script, (kite::glcall::thunk<function, "JSB_" #glName, forget>), length, kGLAttributes)

// getSupportedExtensions first, then by the GL function's name, byte-wise.
const JSFunctionSpec kGLFunctions[] = {
    JS_FN("getSupportedExtensions", JSB_glGetSupportedExtensions, 0, kGLAttributes),
    GL_CALL("activeTexture", glActiveTexture, 1, &::glActiveTexture, true),
    GL_CALL("_attachShader", glAttachShader, 2, &::glAttachShader, false),
    GL_CALL("_bindAttribLocation", glBindAttribLocation, 3, &::glBindAttribLocation, false),
    GL_CALL("_bindBuffer", glBindBuffer, 2, &::glBindBuffer, true),
    GL_CALL("_bindFramebuffer", glBindFramebuffer, 2, &::glBindFramebuffer, false),
    GL_CALL("_bindRenderbuffer", glBindRenderbuffer, 2, &::glBindRenderbuffer, false),
    GL_CALL("_bindTexture", glBindTexture, 2, &::glBindTexture, true),
    GL_CALL("blendColor", glBlendColor, 4, &::glBlendColor, false),
    GL_CALL("blendEquation", glBlendEquation, 1, &::glBlendEquation, true),
    GL_CALL("blendEquationSeparate", glBlendEquationSeparate, 2, &::glBlendEquationSeparate, true),
    GL_CALL("blendFunc", glBlendFunc, 2, &::glBlendFunc, true),
    GL_CALL("blendFuncSeparate", glBlendFuncSeparate, 4, &::glBlendFuncSeparate, true),
    GL_CALL("bufferData", glBufferData, 4, &kite::glcall::bufferData, false),
    GL_CALL("bufferSubData", glBufferSubData, 4, &kite::glcall::bufferSubData, false),
    GL_CALL("checkFramebufferStatus", glCheckFramebufferStatus, 1, &::glCheckFramebufferStatus, false),
    GL_CALL("clear", glClear, 1, &::glClear, false),
    GL_CALL("clearColor", glClearColor, 4, &::glClearColor, false),
    GL_CALL("clearDepthf", glClearDepthf, 1, &::glClearDepthf, false),
    GL_CALL("clearStencil", glClearStencil, 1, &::glClearStencil, false),
    GL_CALL("colorMask", glColorMask, 4, &::glColorMask, false),
    GL_CALL("_compileShader", glCompileShader, 1, &::glCompileShader, false),
    GL_CALL("compressedTexImage2D", glCompressedTexImage2D, 8, &kite::glcall::compressedTexImage2D, false),
    GL_CALL("compressedTexSubImage2D", glCompressedTexSubImage2D, 9, &kite::glcall::compressedTexSubImage2D,
            false),
    GL_CALL("copyTexImage2D", glCopyTexImage2D, 8, &::glCopyTexImage2D, false),
    GL_CALL("copyTexSubImage2D", glCopyTexSubImage2D, 8, &::glCopyTexSubImage2D, false),
    GL_CALL("_createProgram", glCreateProgram, 0, &::glCreateProgram, false),
    GL_CALL("_createShader", glCreateShader, 1, &::glCreateShader, false),
    GL_CALL("cullFace", glCullFace, 1, &::glCullFace, false),
    JS_FN("_deleteBuffer", JSB_glDeleteBuffers, 2, kGLAttributes),
    JS_FN("_deleteFramebuffer", JSB_glDeleteFramebuffers, 2, kGLAttributes),
    GL_CALL("_deleteProgram", glDeleteProgram, 1, &::glDeleteProgram, true),
    JS_FN("_deleteRenderbuffer", JSB_glDeleteRenderbuffers, 2, kGLAttributes),
    GL_CALL("_deleteShader", glDeleteShader, 1, &::glDeleteShader, false),
    JS_FN("_deleteTexture", JSB_glDeleteTextures, 2, kGLAttributes),
    GL_CALL("depthFunc", glDepthFunc, 1, &::glDepthFunc, true),
    GL_CALL("depthMask", glDepthMask, 1, &::glDepthMask, true),
    GL_CALL("depthRangef", glDepthRangef, 2, &::glDepthRangef, false),
    GL_CALL("detachShader", glDetachShader, 2, &::glDetachShader, false),
    GL_CALL("disable", glDisable, 1, &::glDisable, true),
    GL_CALL("disableVertexAttribArray", glDisableVertexAttribArray, 1, &::glDisableVertexAttribArray, true),
    GL_CALL("drawArrays", glDrawArrays, 3, &kite::glcall::drawArrays, false),
    GL_CALL("drawElements", glDrawElements, 4, &kite::glcall::drawElements, false),
    GL_CALL("enable", glEnable, 1, &::glEnable, true),
    GL_CALL("enableVertexAttribArray", glEnableVertexAttribArray, 1, &::glEnableVertexAttribArray, true),
    GL_CALL("finish", glFinish, 0, &::glFinish, false),
    GL_CALL("flush", glFlush, 0, &::glFlush, false),
    GL_CALL("framebufferRenderbuffer", glFramebufferRenderbuffer, 4, &::glFramebufferRenderbuffer, false),
    GL_CALL("framebufferTexture2D", glFramebufferTexture2D, 5, &::glFramebufferTexture2D, false),
    GL_CALL("frontFace", glFrontFace, 1, &::glFrontFace, false),
    JS_FN("_createBuffer", JSB_glGenBuffers, 2, kGLAttributes),
    JS_FN("_createFramebuffer", JSB_glGenFramebuffers, 2, kGLAttributes),
    JS_FN("_createRenderbuffer", JSB_glGenRenderbuffers, 2, kGLAttributes),
    JS_FN("_createTexture", JSB_glGenTextures, 2, kGLAttributes),
    GL_CALL("generateMipmap", glGenerateMipmap, 1, &::glGenerateMipmap, false),
    JS_FN("_getActiveAttrib", JSB_glGetActiveAttrib, 7, kGLAttributes),
    JS_FN("_getActiveUniform", JSB_glGetActiveUniform, 7, kGLAttributes),
    JS_FN("_getAttachedShaders", JSB_glGetAttachedShaders, 4, kGLAttributes),
    GL_CALL("_getAttribLocation", glGetAttribLocation, 2, &::glGetAttribLocation, false),
    GL_CALL("getError", glGetError, 0, &::glGetError, false),
    JS_FN("_getProgramInfoLog", JSB_glGetProgramInfoLog, 4, kGLAttributes),
    JS_FN("_getProgramParameter", JSB_glGetProgramiv, 3, kGLAttributes),
    JS_FN("_getShaderInfoLog", JSB_glGetShaderInfoLog, 4, kGLAttributes),
    JS_FN("_getShaderSource", JSB_glGetShaderSource, 4, kGLAttributes),
    JS_FN("_getShaderParameter", JSB_glGetShaderiv, 3, kGLAttributes),
    JS_FN("getTexParameter", JSB_glGetTexParameterfv, 3, kGLAttributes),
    GL_CALL("_getUniformLocation", glGetUniformLocation, 2, &::glGetUniformLocation, false),
    JS_FN("_getUniform", JSB_glGetUniformfv, 3, kGLAttributes),
    GL_CALL("hint", glHint, 2, &::glHint, false),
    GL_CALL("isBuffer", glIsBuffer, 1, &::glIsBuffer, false),
    GL_CALL("isEnabled", glIsEnabled, 1, &::glIsEnabled, false),
    GL_CALL("isFramebuffer", glIsFramebuffer, 1, &::glIsFramebuffer, false),
    GL_CALL("isProgram", glIsProgram, 1, &::glIsProgram, false),
    GL_CALL("isRenderbuffer", glIsRenderbuffer, 1, &::glIsRenderbuffer, false),
    GL_CALL("isShader", glIsShader, 1, &::glIsShader, false),
    GL_CALL("isTexture", glIsTexture, 1, &::glIsTexture, false),
    GL_CALL("lineWidth", glLineWidth, 1, &::glLineWidth, false),
    GL_CALL("_linkProgram", glLinkProgram, 1, &::glLinkProgram, true),
    GL_CALL("pixelStorei", glPixelStorei, 2, &::glPixelStorei, false),
    GL_CALL("polygonOffset", glPolygonOffset, 2, &::glPolygonOffset, false),
    GL_CALL("readPixels", glReadPixels, 7, &kite::glcall::readPixels, false),
    GL_CALL("releaseShaderCompiler", glReleaseShaderCompiler, 0, &::glReleaseShaderCompiler, false),
    GL_CALL("renderbufferStorage", glRenderbufferStorage, 4, &::glRenderbufferStorage, false),
    GL_CALL("sampleCoverage", glSampleCoverage, 2, &::glSampleCoverage, false),
    GL_CALL("scissor", glScissor, 4, &::glScissor, false),
    JS_FN("_shaderSource", JSB_glShaderSource, 4, kGLAttributes),
    GL_CALL("stencilFunc", glStencilFunc, 3, &::glStencilFunc, false),
    GL_CALL("stencilFuncSeparate", glStencilFuncSeparate, 4, &::glStencilFuncSeparate, false),
    GL_CALL("stencilMask", glStencilMask, 1, &::glStencilMask, false),
    GL_CALL("stencilMaskSeparate", glStencilMaskSeparate, 2, &::glStencilMaskSeparate, false),
    GL_CALL("stencilOp", glStencilOp, 3, &::glStencilOp, false),
    GL_CALL("stencilOpSeparate", glStencilOpSeparate, 4, &::glStencilOpSeparate, false),
    GL_CALL("_texImage2D", glTexImage2D, 9, &kite::glcall::texImage2D, false),
    GL_CALL("texParameterf", glTexParameterf, 3, &::glTexParameterf, false),
    GL_CALL("texParameteri", glTexParameteri, 3, &::glTexParameteri, false),
    GL_CALL("_texSubImage2D", glTexSubImage2D, 9, &kite::glcall::texSubImage2D, false),
    GL_CALL("uniform1f", glUniform1f, 2, &::glUniform1f, false),
    GL_CALL("uniform1fv", glUniform1fv, 3, &kite::glcall::uniformfv<1>, false),
    GL_CALL("uniform1i", glUniform1i, 2, &::glUniform1i, false),
    GL_CALL("uniform1iv", glUniform1iv, 3, &kite::glcall::uniformiv<1>, false),
    GL_CALL("uniform2f", glUniform2f, 3, &::glUniform2f, false),
    GL_CALL("uniform2fv", glUniform2fv, 3, &kite::glcall::uniformfv<2>, false),
    GL_CALL("uniform2i", glUniform2i, 3, &::glUniform2i, false),
    GL_CALL("uniform2iv", glUniform2iv, 3, &kite::glcall::uniformiv<2>, false),
    GL_CALL("uniform3f", glUniform3f, 4, &::glUniform3f, false),
    GL_CALL("uniform3fv", glUniform3fv, 3, &kite::glcall::uniformfv<3>, false),
    GL_CALL("uniform3i", glUniform3i, 4, &::glUniform3i, false),
    GL_CALL("uniform3iv", glUniform3iv, 3, &kite::glcall::uniformiv<3>, false),
    GL_CALL("uniform4f", glUniform4f, 5, &::glUniform4f, false),
    GL_CALL("uniform4fv", glUniform4fv, 3, &kite::glcall::uniformfv<4>, false),
    GL_CALL("uniform4i", glUniform4i, 5, &::glUniform4i, false),
    GL_CALL("uniform4iv", glUniform4iv, 3, &kite::glcall::uniformiv<4>, false),
    GL_CALL("uniformMatrix2fv", glUniformMatrix2fv, 4, &kite::glcall::uniformMatrixfv<2>, false),
    GL_CALL("uniformMatrix3fv", glUniformMatrix3fv, 4, &kite::glcall::uniformMatrixfv<3>, false),
    GL_CALL("uniformMatrix4fv", glUniformMatrix4fv, 4, &kite::glcall::uniformMatrixfv<4>, false),
    GL_CALL("_useProgram", glUseProgram, 1, &::glUseProgram, true),
    GL_CALL("_validateProgram", glValidateProgram, 1, &::glValidateProgram, false),
    GL_CALL("vertexAttrib1f", glVertexAttrib1f, 2, &::glVertexAttrib1f, false),
    GL_CALL("vertexAttrib1fv", glVertexAttrib1fv, 2, &kite::glcall::vertexAttribfv<1>, false),
    GL_CALL("vertexAttrib2f", glVertexAttrib2f, 3, &::glVertexAttrib2f, false),
    GL_CALL("vertexAttrib2fv", glVertexAttrib2fv, 2, &kite::glcall::vertexAttribfv<2>, false),
    GL_CALL("vertexAttrib3f", glVertexAttrib3f, 4, &::glVertexAttrib3f, false),
    GL_CALL("vertexAttrib3fv", glVertexAttrib3fv, 2, &kite::glcall::vertexAttribfv<3>, false),
    GL_CALL("vertexAttrib4f", glVertexAttrib4f, 5, &::glVertexAttrib4f, false),
    GL_CALL("vertexAttrib4fv", glVertexAttrib4fv, 2, &kite::glcall::vertexAttribfv<4>, false),
    GL_CALL("vertexAttribPointer", glVertexAttribPointer, 6, &kite::glcall::vertexAttribPointer, true),
    GL_CALL("viewport", glViewport, 4, &::glViewport, false),
    JS_FS_END};

#undef GL_CALL

// Objects of GLNode keep their link in slot 0, like the table classes.
const JSClass kGLNodeClass = {"GLNode", JSCLASS_HAS_RESERVED_SLOTS(2),       nullptr,
                              nullptr,  &kite::script::kBoundClassExtension, nullptr};

// Finds the record that registerGLNode stored for this type. It is looked up on each call, not
// cached, and glNodeConstructor tests for null because the lookup depends on that registration
// having succeeded.
js_type_class* glNodeType() {
    return jsb_find_type_class(typeid(GLNode).name());
}

// Runs for `new cc.GLNode()`. The type record supplies class and prototype, the script object is
// created from them, and then the native node is made and linked to it.
bool glNodeConstructor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0) {
        // With two arguments the message reads "wrong number of arguments: 2, was expecting 0".
        JS_ReportErrorUTF8(cx, "wrong number of arguments: %d, was expecting %d", int(argc), 0);
        return false;
    }
    js_type_class* type = glNodeType();
    if (!type) return false;
    // Rooted because creating the object below may run the garbage collector, which could
    // otherwise move or free the prototype.
    JS::RootedObject proto(cx, type->proto);
    // The registered prototype gives the instance ctor and, through its own parent, the methods of
    // the node class. The class comes from the same record, so both belong together.
    JS::RootedObject object(cx, JS_NewObjectWithGivenProto(cx, type->jsclass, proto));
    if (!object) return false;
    // Made after the script object, so a failure to create that object leaves no node to clean up.
    // The nothrow form returns null when memory runs out, which the next line tests.
    GLNode* node = new (std::nothrow) GLNode();
    if (!node) return false;
    // Gives the creating reference to the autorelease mechanism. This function owns nothing
    // afterwards, and whoever needs the node for longer has to retain it.
    node->autorelease();
    // From here the script object and the native can be found from each other; the object is
    // returned only once this link exists.
    jsb_new_proxy(node, object, "kite::GLNode");
    args.rval().setObject(*object);
    return true;
}

// Gives a native to an object the script already has, which suits script classes derived from
// GLNode: they create the object themselves and then call ctor on it. No object is created here,
// and arguments are ignored.
bool glNodeCtor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject self(cx);
    // computeThis can fail, and the rest needs a real object to link, so the call stops before
    // anything has been changed.
    if (!args.computeThis(cx, &self) || !self) return false;
    // An object linked before loses its old native (which lives on).
    if (js_proxy* old = jsb_get_js_proxy(self)) jsb_remove_proxy(old, nullptr);
    // The old link is already gone at this point, so if this allocation fails the object is left
    // without a native.
    GLNode* node = new (std::nothrow) GLNode();
    if (!node) return false;
    jsb_new_proxy(node, self, "GLNode");
    node->autorelease();
    // The caller already holds the object, so there is nothing to hand back.
    args.rval().setUndefined();
    return true;
}

// Behind cc.GLNode.create(). It works from the native side: the node is made first and
// js_get_or_create_proxy supplies the script object for it, so unlike glNodeConstructor it does
// not touch the type record itself. Arguments are ignored.
bool glNodeCreate(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    GLNode* node = new (std::nothrow) GLNode();
    if (!node) return false;
    node->autorelease();
    js_proxy* proxy = js_get_or_create_proxy(cx, node);
    // Without a proxy the script receives null and the call still counts as successful, so scripts
    // have to test the result. ObjectOrNullValue also covers a proxy whose object is null.
    args.rval().set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
    return true;
}

// Defines the class on `cc` and records it for later lookups. It returns nothing: a failure is
// logged or reported here, and register_all_opengl carries on with the gl functions either way.
void registerGLNode(JSContext* cx, JS::HandleObject cc) {
    JS::RootedObject parent(cx, kite::bind::prototypeOf<kite::Node>());
    // Without the parent prototype GLNode instances would lack the node methods, so the class is
    // left out altogether.
    if (!parent) {
        kite::log("register_all_opengl: GLNode needs the node class, which is not registered");
        return;
    }
    // These go on the prototype and are called on an instance.
    static const JSFunctionSpec methods[] = {
        JS_FN("ctor", glNodeCtor, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_FS_END};
    // These go on the constructor itself and are called as cc.GLNode.create().
    static const JSFunctionSpec statics[] = {
        JS_FN("create", glNodeCreate, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_FS_END};
    // Creates the prototype with `parent` above it and puts the constructor into `cc` under the
    // name held in kGLNodeClass. The 0 is the declared argument count, matching the check in
    // glNodeConstructor.
    JS::RootedObject proto(cx, JS_InitClass(cx, cc, parent, &kGLNodeClass, glNodeConstructor, 0, nullptr,
                                            methods, nullptr, statics));
    if (!proto) {
        kite::script::reportPendingException(cx);
        return;
    }
    // Comes last because it needs the finished prototype. Until it has run, glNodeType has no
    // record to find and `new cc.GLNode()` cannot work.
    jsb_register_type_class<GLNode>(&kGLNodeClass, proto, parent);
}

} // namespace

// Entry point for the whole binding. Call it after the node class has been registered, since
// registerGLNode looks up that prototype at once.
void register_all_opengl(JSContext* cx, JS::HandleObject global) {
    JS::RootedObject gl(cx, JS_NewPlainObject(cx));
    // The object becomes reachable from the global while still empty; the functions are added to
    // this same object at the end. Only JSPROP_ENUMERATE is given, so a script may replace `gl` as
    // a whole although its functions are read-only.
    if (!gl || !JS_DefineProperty(cx, global, "gl", gl, JSPROP_ENUMERATE)) {
        kite::script::reportPendingException(cx);
        return;
    }
    JS::RootedValue value(cx);
    JS::RootedObject cc(cx);
    if (!JS_GetProperty(cx, global, "cc", &value)) return;
    // An existing `cc` is kept, because other classes may already live in it. A new one is made
    // only when the global has none.
    if (value.isUndefined()) {
        cc = JS_NewPlainObject(cx);
        if (!cc || !JS_DefineProperty(cx, global, "cc", cc, JSPROP_ENUMERATE)) return;
    } else if (!JS_ValueToObject(cx, value, &cc) || !cc) {
        // Reached when the conversion fails or when `cc` is null, which JS_ValueToObject accepts
        // but answers with a null object. As with the returns above, the functions of `gl` are
        // then not installed.
        return;
    }
    registerGLNode(cx, cc);
    // Reads the table up to its JS_FS_END entry, so new entries have to stand before that marker.
    if (!JS_DefineFunctions(cx, gl, kGLFunctions)) kite::script::reportPendingException(cx);
}
