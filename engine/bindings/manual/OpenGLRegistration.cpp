#include "bindings/manual/OpenGLManual.h"

#include "bindings/ErrorReporting.h"
#include "bindings/Proxy.h"
#include "bindings/table/ClassBuilder.h"

#include "base/Log.h"

#include <new>

namespace {

constexpr unsigned kGLAttributes = JSPROP_ENUMERATE | JSPROP_READONLY | JSPROP_PERMANENT;

// getSupportedExtensions first, then by the GL function's name, byte-wise (the one-to-one
// wrappers take their places among these).
const JSFunctionSpec kGLFunctions[] = {
    JS_FN("getSupportedExtensions", JSB_glGetSupportedExtensions, 0, kGLAttributes),
    JS_FN("_deleteBuffer", JSB_glDeleteBuffers, 2, kGLAttributes),
    JS_FN("_deleteFramebuffer", JSB_glDeleteFramebuffers, 2, kGLAttributes),
    JS_FN("_deleteRenderbuffer", JSB_glDeleteRenderbuffers, 2, kGLAttributes),
    JS_FN("_deleteTexture", JSB_glDeleteTextures, 2, kGLAttributes),
    JS_FN("_createBuffer", JSB_glGenBuffers, 2, kGLAttributes),
    JS_FN("_createFramebuffer", JSB_glGenFramebuffers, 2, kGLAttributes),
    JS_FN("_createRenderbuffer", JSB_glGenRenderbuffers, 2, kGLAttributes),
    JS_FN("_createTexture", JSB_glGenTextures, 2, kGLAttributes),
    JS_FN("_getActiveAttrib", JSB_glGetActiveAttrib, 7, kGLAttributes),
    JS_FN("_getActiveUniform", JSB_glGetActiveUniform, 7, kGLAttributes),
    JS_FN("_getAttachedShaders", JSB_glGetAttachedShaders, 4, kGLAttributes),
    JS_FN("_getProgramInfoLog", JSB_glGetProgramInfoLog, 4, kGLAttributes),
    JS_FN("_getProgramParameter", JSB_glGetProgramiv, 3, kGLAttributes),
    JS_FN("_getShaderInfoLog", JSB_glGetShaderInfoLog, 4, kGLAttributes),
    JS_FN("_getShaderSource", JSB_glGetShaderSource, 4, kGLAttributes),
    JS_FN("_getShaderParameter", JSB_glGetShaderiv, 3, kGLAttributes),
    JS_FN("getTexParameter", JSB_glGetTexParameterfv, 3, kGLAttributes),
    JS_FN("_getUniform", JSB_glGetUniformfv, 3, kGLAttributes),
    JS_FN("_shaderSource", JSB_glShaderSource, 4, kGLAttributes),
    JS_FS_END};

// Objects of GLNode keep their link in slot 0, like the table classes.
const JSClass kGLNodeClass = {"GLNode", JSCLASS_HAS_RESERVED_SLOTS(2),       nullptr,
                              nullptr,  &kite::script::kBoundClassExtension, nullptr};

js_type_class* glNodeType() {
    return jsb_find_type_class(typeid(GLNode).name());
}

bool glNodeConstructor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc != 0) {
        JS_ReportErrorUTF8(cx, "wrong number of arguments: %d, was expecting %d", int(argc), 0);
        return false;
    }
    js_type_class* type = glNodeType();
    if (!type) return false;
    JS::RootedObject proto(cx, type->proto);
    JS::RootedObject object(cx, JS_NewObjectWithGivenProto(cx, type->jsclass, proto));
    if (!object) return false;
    GLNode* node = new (std::nothrow) GLNode();
    if (!node) return false;
    node->autorelease();
    jsb_new_proxy(node, object, "kite::GLNode");
    args.rval().setObject(*object);
    return true;
}

bool glNodeCtor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject self(cx);
    if (!args.computeThis(cx, &self) || !self) return false;
    // An object linked before loses its old native (which lives on).
    if (js_proxy* old = jsb_get_js_proxy(self)) jsb_remove_proxy(old, nullptr);
    GLNode* node = new (std::nothrow) GLNode();
    if (!node) return false;
    jsb_new_proxy(node, self, "GLNode");
    node->autorelease();
    args.rval().setUndefined();
    return true;
}

bool glNodeCreate(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    GLNode* node = new (std::nothrow) GLNode();
    if (!node) return false;
    node->autorelease();
    js_proxy* proxy = js_get_or_create_proxy(cx, node);
    args.rval().set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
    return true;
}

void registerGLNode(JSContext* cx, JS::HandleObject cc) {
    JS::RootedObject parent(cx, kite::bind::prototypeOf<kite::Node>());
    if (!parent) {
        kite::log("register_all_opengl: GLNode needs the node class, which is not registered");
        return;
    }
    static const JSFunctionSpec methods[] = {
        JS_FN("ctor", glNodeCtor, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_FS_END};
    static const JSFunctionSpec statics[] = {
        JS_FN("create", glNodeCreate, 0, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_FS_END};
    JS::RootedObject proto(cx, JS_InitClass(cx, cc, parent, &kGLNodeClass, glNodeConstructor, 0, nullptr,
                                            methods, nullptr, statics));
    if (!proto) {
        kite::script::reportPendingException(cx);
        return;
    }
    jsb_register_type_class<GLNode>(&kGLNodeClass, proto, parent);
}

} // namespace

void register_all_opengl(JSContext* cx, JS::HandleObject global) {
    JS::RootedObject gl(cx, JS_NewPlainObject(cx));
    if (!gl || !JS_DefineProperty(cx, global, "gl", gl, JSPROP_ENUMERATE)) {
        kite::script::reportPendingException(cx);
        return;
    }
    JS::RootedValue value(cx);
    JS::RootedObject cc(cx);
    if (!JS_GetProperty(cx, global, "cc", &value)) return;
    if (value.isUndefined()) {
        cc = JS_NewPlainObject(cx);
        if (!cc || !JS_DefineProperty(cx, global, "cc", cc, JSPROP_ENUMERATE)) return;
    } else if (!JS_ValueToObject(cx, value, &cc) || !cc) {
        return;
    }
    registerGLNode(cx, cc);
    if (!JS_DefineFunctions(cx, gl, kGLFunctions)) kite::script::reportPendingException(cx);
}
