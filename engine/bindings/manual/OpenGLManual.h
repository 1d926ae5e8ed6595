#pragma once

#include "bindings/MozJS.h"

#include "core/Node.h"

// A node that scripts draw with gl: it adds nothing to the node.
class GLNode : public kite::Node {
public:
    ~GLNode() override = default;
};

// The hand-written gl functions: single object names, shader texts and info logs as strings,
// parameter queries, active attributes and uniforms as objects, attached shaders and extensions
// as arrays, uniform values as typed arrays.
bool JSB_glGetSupportedExtensions(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glDeleteBuffers(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glDeleteFramebuffers(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glDeleteRenderbuffers(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glDeleteTextures(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glGenBuffers(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glGenFramebuffers(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glGenRenderbuffers(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glGenTextures(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glGetActiveAttrib(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glGetActiveUniform(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glGetAttachedShaders(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glGetProgramInfoLog(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glGetProgramiv(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glGetShaderInfoLog(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glGetShaderSource(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glGetShaderiv(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glGetTexParameterfv(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glGetUniformfv(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_glShaderSource(JSContext* cx, unsigned argc, JS::Value* vp);

// Replaces the global "gl" with a new object of the functions and registers cc.GLNode (after
// the node class).
void register_all_opengl(JSContext* cx, JS::HandleObject global);
