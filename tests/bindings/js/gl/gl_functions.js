// The hand-written gl functions against the headless context.
var t = __t, m = __n;
var F = "frameworks/js-bindings/bindings/manual/jsb_opengl_manual";
function logged(what, fn, message, fnName) {
  t.logs();
  t.throws(fn, message, what);
  var lines = t.logs();
  t.eq(lines[1], message, what + ": message logged");
  t.ok(new RegExp("^jsb: ERROR: File " + F + ": Line: \\d+, Function: " + fnName + "$").test(lines[0] || ""),
       what + ": log line " + lines[0]);
}

// The order of definition and the declared lengths.
var order = ["getSupportedExtensions", "activeTexture", "_attachShader", "_bindAttribLocation", "_bindBuffer",
             "_bindFramebuffer", "_bindRenderbuffer", "_bindTexture", "blendColor", "blendEquation",
             "blendEquationSeparate", "blendFunc", "blendFuncSeparate", "bufferData", "bufferSubData",
             "checkFramebufferStatus", "clear", "clearColor", "clearDepthf", "clearStencil", "colorMask",
             "_compileShader", "compressedTexImage2D", "compressedTexSubImage2D", "copyTexImage2D",
             "copyTexSubImage2D", "_createProgram", "_createShader", "cullFace", "_deleteBuffer",
             "_deleteFramebuffer", "_deleteProgram", "_deleteRenderbuffer", "_deleteShader", "_deleteTexture",
             "depthFunc", "depthMask", "depthRangef", "detachShader", "disable", "disableVertexAttribArray",
             "drawArrays", "drawElements", "enable", "enableVertexAttribArray", "finish", "flush",
             "framebufferRenderbuffer", "framebufferTexture2D", "frontFace", "_createBuffer",
             "_createFramebuffer", "_createRenderbuffer", "_createTexture", "generateMipmap",
             "_getActiveAttrib", "_getActiveUniform", "_getAttachedShaders", "_getAttribLocation", "getError",
             "_getProgramInfoLog", "_getProgramParameter", "_getShaderInfoLog", "_getShaderSource",
             "_getShaderParameter", "getTexParameter", "_getUniformLocation", "_getUniform", "hint",
             "isBuffer", "isEnabled", "isFramebuffer", "isProgram", "isRenderbuffer", "isShader", "isTexture",
             "lineWidth", "_linkProgram", "pixelStorei", "polygonOffset", "readPixels",
             "releaseShaderCompiler", "renderbufferStorage", "sampleCoverage", "scissor", "_shaderSource",
             "stencilFunc", "stencilFuncSeparate", "stencilMask", "stencilMaskSeparate", "stencilOp",
             "stencilOpSeparate", "_texImage2D", "texParameterf", "texParameteri", "_texSubImage2D",
             "uniform1f", "uniform1fv", "uniform1i", "uniform1iv", "uniform2f", "uniform2fv", "uniform2i",
             "uniform2iv", "uniform3f", "uniform3fv", "uniform3i", "uniform3iv", "uniform4f", "uniform4fv",
             "uniform4i", "uniform4iv", "uniformMatrix2fv", "uniformMatrix3fv", "uniformMatrix4fv",
             "_useProgram", "_validateProgram", "vertexAttrib1f", "vertexAttrib1fv", "vertexAttrib2f",
             "vertexAttrib2fv", "vertexAttrib3f", "vertexAttrib3fv", "vertexAttrib4f", "vertexAttrib4fv",
             "vertexAttribPointer", "viewport"];
t.eq(Object.keys(gl).slice(0, order.length), order, "GL names in byte order, the hand-written ones among the wrappers");
t.eq(Object.keys(gl).filter(function (k) { return /^[A-Z0-9_]+$/.test(k); }), [], "no GL constants");
t.eq(gl._getActiveUniform.length, 7, "declared length");
var create = gl._createTexture;
gl._createTexture = null;
t.ok(gl._createTexture === create, "read-only");

// Names.
["Texture", "Buffer", "Renderbuffer", "Framebuffer"].forEach(function (kind) {
  var name = gl["_create" + kind]();
  t.ok(typeof name === "number" && name > 0 && (name | 0) === name, kind + " name " + name);
  t.eq(gl["_delete" + kind](name), undefined, "delete " + kind);
  logged("_create" + kind + " with an argument", function () { gl["_create" + kind](1); },
         "Invalid number of arguments", "JSB_glGen" + kind + "s");
  logged("_delete" + kind + " of an object", function () { gl["_delete" + kind]({}); },
         "Error processing arguments", "JSB_glDelete" + kind + "s");
});

var extensions = gl.getSupportedExtensions();
t.ok(Array.isArray(extensions) && extensions.length > 0, "extensions");
t.ok(extensions.every(function (e) { return e.length > 0 && e.indexOf(" ") < 0; }), "no empty or joined names");

// A program of a vec3, a mat4, an ivec3, a sampler, a float array and a long uniform name.
var vs = "attribute vec4 a_position;\n" +
         "uniform vec3 u_v3; uniform mat4 u_m4; uniform ivec3 u_iv3; uniform float u_arr[3];\n" +
         "uniform float u_a_rather_long_uniform_name_for_the_buffer;\n" +
         "void main() { gl_Position = a_position + vec4(u_v3, 0.0) + u_m4[1] +\n" +
         "  vec4(float(u_iv3.x), u_arr[2], u_a_rather_long_uniform_name_for_the_buffer, 0.0); }\n";
var fs = "uniform sampler2D u_tex;\nvoid main() { gl_FragColor = texture2D(u_tex, vec2(0.5)); }\n";
var program = cc.GLProgram.createWithString(vs, fs);
var at = m.uniforms(program);
var p = program.getProgram();
t.ok(p > 0, "the program's name");
t.eq(gl._getProgramParameter(p, 0x8B82), 1, "LINK_STATUS");
var uniformCount = gl._getProgramParameter(p, 0x8B86);
t.ok(uniformCount >= 6, "ACTIVE_UNIFORMS " + uniformCount);

// [location, type, values]
[
  ["vec3", at.u_v3, Float32Array, [1, 2, 3]],
  ["mat4", at.u_m4, Float32Array, [0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15]],
  ["ivec3, first component only", at.u_iv3, Int32Array, [4]],
  ["float array at its first element", at.u_arr, Float32Array, [7]],
  ["float array at its third element", at["u_arr[2]"], Float32Array, [9]],
].forEach(function (row) {
  var value = gl._getUniform(p, row[1]);
  t.ok(value instanceof row[2], row[0] + ": " + row[2].name);
  t.eq(Array.from(value), row[3], row[0]);
});
logged("a sampler", function () { gl._getUniform(p, at.u_tex); }, "JSB_glGetUniformfv: Uniform Type not supported",
       "JSB_glGetUniformfv");
logged("an unknown location", function () { gl._getUniform(p, 999); }, "JSB_glGetUniformfv: Uniform Type not supported",
       "JSB_glGetUniformfv");
logged("_getUniform with one argument", function () { gl._getUniform(p); },
       "JSB_glGetUniformfv: Invalid number of arguments", "JSB_glGetUniformfv");
logged("_getUniform of an object", function () { gl._getUniform(p, {}); },
       "JSB_glGetUniformfv: Error processing arguments", "JSB_glGetUniformfv");

// Active attributes and uniforms.
var names = [];
for (var i = 0; i < uniformCount; ++i) names.push(gl._getActiveUniform(p, i).name);
t.ok(names.indexOf("u_a_rather_long_uniform_name_for_the_buffer") >= 0, "a uniform name longer than any attribute's");
var attrib = gl._getActiveAttrib(p, 0);
t.eq([attrib.name, attrib.size, attrib.type], ["a_position", 1, 0x8B52], "the attribute");
t.eq(Object.keys(attrib), ["size", "type", "name"], "its properties in order");
var beyond = gl._getActiveAttrib(p, 9);
t.eq([beyond.size, beyond.type, beyond.name], [-1, -1, ""], "an index beyond the attributes");

// Shaders, sources and logs.
var shaders = gl._getAttachedShaders(p);
t.eq(shaders.length, 2, "two attached shaders");
var sources = shaders.map(function (s) { return gl._getShaderSource(s); });
t.ok(sources.some(function (s) { return s.indexOf("u_iv3") >= 0; }), "the vertex source reads back");
t.eq(gl._getShaderParameter(shaders[0], 0x8B81), 1, "COMPILE_STATUS");
t.eq(gl._getShaderInfoLog(shaders[0]), "", "a clean compile logs nothing");
t.eq(typeof gl._getProgramInfoLog(p), "string", "the program's log");
gl._shaderSource(shaders[0], 42);
t.eq(gl._getShaderSource(shaders[0]), "42", "a number source is its text");
logged("_shaderSource with one argument", function () { gl._shaderSource(shaders[0]); }, "Invalid number of arguments",
       "JSB_glShaderSource");
logged("_getShaderParameter of NaN", function () { gl._getShaderParameter(NaN, 1); }, "Error processing arguments",
       "JSB_glGetShaderiv");

// Texture parameters.
var texture = gl._createTexture();
t.eq(typeof gl.getTexParameter(0x0DE1, 0x2800), "number", "TEXTURE_MAG_FILTER");
logged("getTexParameter with one", function () { gl.getTexParameter(1); },
       "JSB_glGetTexParameterfv: Invalid number of arguments", "JSB_glGetTexParameterfv");
gl._deleteTexture(texture);

// GLNode: a node class of its own.
t.throws(function () { new cc.GLNode(1); }, "wrong number of arguments: 1, was expecting 0", "constructor count");
var made = new cc.GLNode();
t.ok(made instanceof cc.Node, "a node");
m.addChild(m.scene(), made);
var created = cc.GLNode.create();
t.ok(created instanceof cc.GLNode, "create");
var Sub = function () {};
Sub.prototype = Object.create(cc.GLNode.prototype);
var sub = new Sub();
sub.ctor();
m.addChild(m.scene(), sub);
t.eq(m.describe(sub).cls, "GLNode", "ctor links a native");
t.gc({ shrink: true });
t.after(2, function () {
  t.eq(m.describe(made).cls, "GLNode", "the added node lives on");
  t.eq(m.describe(created), null, "the created node was freed with the pool");
});
