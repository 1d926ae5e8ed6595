// The one-to-one gl functions: counts, kinds, buffer sizes and a triangle drawn through them.
var t = __t, m = __n;
var F = "frameworks/js-bindings/bindings/manual/jsb_opengl_functions";

// The call throws and the log ends with the wrapper's line and message.
function fails(what, fn, glName, message) {
  t.logs();
  var thrown = null;
  try { fn(); } catch (e) { thrown = String(e.message || e); }
  t.ok(thrown !== null, what + ": throws");
  var lines = t.logs();
  var n = lines.length;
  t.eq(lines[n - 1], message, what + ": message logged");
  t.ok(new RegExp("^jsb: ERROR: File " + F + ": Line: \\d+, Function: JSB_" + glName + "$").test(lines[n - 2] || ""),
       what + ": log line " + lines[n - 2]);
  return thrown;
}

// [script name, GL name, script argument count]
var counts = [["activeTexture", "glActiveTexture", 1], ["_attachShader", "glAttachShader", 2],
  ["_bindAttribLocation", "glBindAttribLocation", 3], ["_bindBuffer", "glBindBuffer", 2],
  ["_bindFramebuffer", "glBindFramebuffer", 2], ["_bindRenderbuffer", "glBindRenderbuffer", 2],
  ["_bindTexture", "glBindTexture", 2], ["blendColor", "glBlendColor", 4],
  ["blendEquation", "glBlendEquation", 1], ["blendEquationSeparate", "glBlendEquationSeparate", 2],
  ["blendFunc", "glBlendFunc", 2], ["blendFuncSeparate", "glBlendFuncSeparate", 4],
  ["bufferData", "glBufferData", 3], ["bufferSubData", "glBufferSubData", 3],
  ["checkFramebufferStatus", "glCheckFramebufferStatus", 1], ["clear", "glClear", 1],
  ["clearColor", "glClearColor", 4], ["clearDepthf", "glClearDepthf", 1],
  ["clearStencil", "glClearStencil", 1], ["colorMask", "glColorMask", 4],
  ["_compileShader", "glCompileShader", 1], ["compressedTexImage2D", "glCompressedTexImage2D", 8],
  ["compressedTexSubImage2D", "glCompressedTexSubImage2D", 9], ["copyTexImage2D", "glCopyTexImage2D", 8],
  ["copyTexSubImage2D", "glCopyTexSubImage2D", 8], ["_createProgram", "glCreateProgram", 0],
  ["_createShader", "glCreateShader", 1], ["cullFace", "glCullFace", 1],
  ["_deleteProgram", "glDeleteProgram", 1], ["_deleteShader", "glDeleteShader", 1],
  ["depthFunc", "glDepthFunc", 1], ["depthMask", "glDepthMask", 1], ["depthRangef", "glDepthRangef", 2],
  ["detachShader", "glDetachShader", 2], ["disable", "glDisable", 1],
  ["disableVertexAttribArray", "glDisableVertexAttribArray", 1], ["drawArrays", "glDrawArrays", 3],
  ["drawElements", "glDrawElements", 4], ["enable", "glEnable", 1],
  ["enableVertexAttribArray", "glEnableVertexAttribArray", 1], ["finish", "glFinish", 0],
  ["flush", "glFlush", 0], ["framebufferRenderbuffer", "glFramebufferRenderbuffer", 4],
  ["framebufferTexture2D", "glFramebufferTexture2D", 5], ["frontFace", "glFrontFace", 1],
  ["generateMipmap", "glGenerateMipmap", 1], ["_getAttribLocation", "glGetAttribLocation", 2],
  ["getError", "glGetError", 0], ["_getUniformLocation", "glGetUniformLocation", 2], ["hint", "glHint", 2],
  ["isBuffer", "glIsBuffer", 1], ["isEnabled", "glIsEnabled", 1], ["isFramebuffer", "glIsFramebuffer", 1],
  ["isProgram", "glIsProgram", 1], ["isRenderbuffer", "glIsRenderbuffer", 1], ["isShader", "glIsShader", 1],
  ["isTexture", "glIsTexture", 1], ["lineWidth", "glLineWidth", 1], ["_linkProgram", "glLinkProgram", 1],
  ["pixelStorei", "glPixelStorei", 2], ["polygonOffset", "glPolygonOffset", 2],
  ["readPixels", "glReadPixels", 7], ["releaseShaderCompiler", "glReleaseShaderCompiler", 0],
  ["renderbufferStorage", "glRenderbufferStorage", 4], ["sampleCoverage", "glSampleCoverage", 2],
  ["scissor", "glScissor", 4], ["stencilFunc", "glStencilFunc", 3],
  ["stencilFuncSeparate", "glStencilFuncSeparate", 4], ["stencilMask", "glStencilMask", 1],
  ["stencilMaskSeparate", "glStencilMaskSeparate", 2], ["stencilOp", "glStencilOp", 3],
  ["stencilOpSeparate", "glStencilOpSeparate", 4], ["_texImage2D", "glTexImage2D", 9],
  ["texParameterf", "glTexParameterf", 3], ["texParameteri", "glTexParameteri", 3],
  ["_texSubImage2D", "glTexSubImage2D", 9], ["uniform1f", "glUniform1f", 2], ["uniform1fv", "glUniform1fv", 3],
  ["uniform1i", "glUniform1i", 2], ["uniform1iv", "glUniform1iv", 3], ["uniform2f", "glUniform2f", 3],
  ["uniform2fv", "glUniform2fv", 3], ["uniform2i", "glUniform2i", 3], ["uniform2iv", "glUniform2iv", 3],
  ["uniform3f", "glUniform3f", 4], ["uniform3fv", "glUniform3fv", 3], ["uniform3i", "glUniform3i", 4],
  ["uniform3iv", "glUniform3iv", 3], ["uniform4f", "glUniform4f", 5], ["uniform4fv", "glUniform4fv", 3],
  ["uniform4i", "glUniform4i", 5], ["uniform4iv", "glUniform4iv", 3],
  ["uniformMatrix2fv", "glUniformMatrix2fv", 3], ["uniformMatrix3fv", "glUniformMatrix3fv", 3],
  ["uniformMatrix4fv", "glUniformMatrix4fv", 3], ["_useProgram", "glUseProgram", 1],
  ["_validateProgram", "glValidateProgram", 1], ["vertexAttrib1f", "glVertexAttrib1f", 2],
  ["vertexAttrib1fv", "glVertexAttrib1fv", 2], ["vertexAttrib2f", "glVertexAttrib2f", 3],
  ["vertexAttrib2fv", "glVertexAttrib2fv", 2], ["vertexAttrib3f", "glVertexAttrib3f", 4],
  ["vertexAttrib3fv", "glVertexAttrib3fv", 2], ["vertexAttrib4f", "glVertexAttrib4f", 5],
  ["vertexAttrib4fv", "glVertexAttrib4fv", 2], ["vertexAttribPointer", "glVertexAttribPointer", 6],
  ["viewport", "glViewport", 4]];
t.eq(counts.length, 107, "107 wrappers");
counts.forEach(function (row) {
  t.eq(typeof gl[row[0]], "function", row[0]);
  var args = [];
  for (var i = 0; i <= row[2]; ++i) args.push(0);
  t.eq(fails(row[0] + " with one too many", function () { gl[row[0]].apply(gl, args); }, row[1],
             "Invalid number of arguments"), "Invalid number of arguments", row[0] + ": thrown");
});
t.eq([gl.bufferData.length, gl.uniformMatrix4fv.length, gl.clearColor.length, gl.finish.length], [4, 4, 4, 0],
     "declared lengths are GL's");

// A program of a position and a colour.
var vs = "attribute vec2 a_position;\nvoid main() { gl_Position = vec4(a_position, 0.0, 1.0); }\n";
var fs = "precision mediump float;\nuniform vec4 u_color;\nuniform mat4 u_m;\n" +
         "void main() { gl_FragColor = u_color + u_m[0]; }\n";
function shader(type, source) {
  var s = gl._createShader(type);
  gl._shaderSource(s, source);
  gl._compileShader(s);
  t.eq(gl._getShaderParameter(s, 0x8B81), 1, "compiled: " + gl._getShaderInfoLog(s));
  return s;
}
var p = gl._createProgram();
t.ok(typeof p === "number" && p > 0, "a program name");
gl._attachShader(p, shader(0x8B31, vs));
gl._attachShader(p, shader(0x8B30, fs));
gl._bindAttribLocation(p, 0, "a_position");
gl._linkProgram(p);
t.eq(gl._getProgramParameter(p, 0x8B82), 1, "linked");
gl._useProgram(p);
var color = gl._getUniformLocation(p, "u_color");
var matrix = gl._getUniformLocation(p, "u_m");
t.ok(color >= 0 && matrix >= 0, "uniform locations");
t.eq(gl._getAttribLocation(p, "a_position"), 0, "the bound attribute");
t.eq(gl._getAttribLocation(p, "missing"), -1, "a missing attribute");

// Results and conversions.
gl.getError();
gl.enable(0x0B71);
t.eq(gl.isEnabled(0x0B71), 1, "isEnabled gives 1");
gl.disable(0x0B71);
t.eq(gl.isEnabled(0x0B71), 0, "and 0");
gl.enable(null);
t.eq(gl.getError(), 1280, "enable(null) passes 0: INVALID_ENUM");
t.eq(gl.checkFramebufferStatus(0x8D40), 36053, "FRAMEBUFFER_COMPLETE");
gl.colorMask(true, false, 1, 0);
gl.colorMask(true, true, true, true);
gl.depthMask(256);
t.eq(gl.getError(), 0, "booleans pass");
gl.uniform4fv(color, 1, [0, 1, 0, 1]);
t.eq(Array.from(gl._getUniform(p, color)), [0, 1, 0, 1], "uniform4fv of a plain array");
gl.uniform4f(color, 0.5, 0.25, 0, 1);
t.eq(Array.from(gl._getUniform(p, color)), [0.5, 0.25, 0, 1], "uniform4f");
gl.uniformMatrix4fv(matrix, false, new Float32Array(16).fill(2));
t.eq(gl._getUniform(p, matrix)[15], 2, "one matrix set");
gl.clearColor(0.5, 0.25, 0, 1);
t.eq(gl.getError(), 0, "no GL error so far");

var buffer = gl._createBuffer();
var pixels = new Uint8Array(64 * 64 * 4);

gl.pixelStorei(0x0CF5, 4);
// [what, call, GL name] each fails with "Error processing arguments" before the GL call.
[
  ["enable(undefined)", function () { gl.enable(undefined); }, "glEnable"],
  ["clearColor of NaN", function () { gl.clearColor(NaN, 0, 0, 1); }, "glClearColor"],
  ["a string for a buffer", function () { gl.bufferData(0x8892, "data", 0x88E4); }, "glBufferData"],
  ["uniform4fv of an Int32Array", function () { gl.uniform4fv(color, 1, new Int32Array(4)); }, "glUniform4fv"],
  ["uniform4fv, two vectors in one", function () { gl.uniform4fv(color, 2, [1, 0, 0, 1]); }, "glUniform4fv"],
  ["uniform4fv, a negative count", function () { gl.uniform4fv(color, -1, [1, 0, 0, 1]); }, "glUniform4fv"],
  ["uniform2iv, three values", function () { gl.uniform2iv(color, 2, new Int32Array(3)); }, "glUniform2iv"],
  ["uniformMatrix4fv, 15 values", function () { gl.uniformMatrix4fv(matrix, false, new Float32Array(15)); },
   "glUniformMatrix4fv"],
  ["uniformMatrix2fv, 3 values", function () { gl.uniformMatrix2fv(matrix, false, [1, 2, 3]); }, "glUniformMatrix2fv"],
  ["vertexAttrib4fv, 3 values", function () { gl.vertexAttrib4fv(1, [1, 2, 3]); }, "glVertexAttrib4fv"],
  ["readPixels 2x2 RGBA into 15 bytes", function () { gl.readPixels(0, 0, 2, 2, 0x1908, 0x1401, new Uint8Array(15)); },
   "glReadPixels"],
  ["readPixels 3x2 RGB, rows padded to 4: 20 bytes", function () {
     gl.readPixels(0, 0, 3, 2, 0x1907, 0x1401, new Uint8Array(20)); }, "glReadPixels"],
  ["readPixels of a negative width", function () { gl.readPixels(0, 0, -1, 2, 0x1908, 0x1401, pixels); },
   "glReadPixels"],
  ["readPixels of an unknown type", function () { gl.readPixels(0, 0, 1, 1, 0x1908, 0x1234, pixels); },
   "glReadPixels"],
  ["_texImage2D 2x2 RGBA from 15 bytes", function () {
     gl._texImage2D(0x0DE1, 0, 0x1908, 2, 2, 0, 0x1908, 0x1401, new Uint8Array(15)); }, "glTexImage2D"],
  ["_texImage2D 3x3 RGB, rows padded: 32 bytes", function () {
     gl._texImage2D(0x0DE1, 0, 0x1907, 3, 3, 0, 0x1907, 0x1401, new Uint8Array(32)); }, "glTexImage2D"],
  ["_texSubImage2D 2x2 565 from 7 bytes", function () {
     gl._texSubImage2D(0x0DE1, 0, 0, 0, 2, 2, 0x1907, 0x8363, new Uint8Array(7)); }, "glTexSubImage2D"],
  ["compressedTexImage2D of 16 from 15 bytes", function () {
     gl.compressedTexImage2D(0x0DE1, 0, 0x8D64, 4, 4, 0, 16, new Uint8Array(15)); }, "glCompressedTexImage2D"],
  ["compressedTexSubImage2D of a negative size", function () {
     gl.compressedTexSubImage2D(0x0DE1, 0, 0, 0, 4, 4, 0x8D64, -1, new Uint8Array(8)); }, "glCompressedTexSubImage2D"],
  ["vertexAttribPointer without an array buffer", function () { gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0); },
   "glVertexAttribPointer"],
  ["drawElements, 3 shorts from 2", function () { gl.drawElements(4, 3, 0x1403, new Uint16Array(2)); },
   "glDrawElements"],
  ["drawElements of an unknown type", function () { gl.drawElements(4, 1, 0x1406, new Float32Array(2)); },
   "glDrawElements"],
].forEach(function (row) { fails(row[0], row[1], row[2], "Error processing arguments"); });
t.eq(gl.getError(), 0, "no failed call reached GL");

// The exact sizes work.
gl.readPixels(0, 0, 3, 2, 0x1907, 0x1401, new Uint8Array(21));
gl.pixelStorei(0x0D05, 1);
gl.readPixels(0, 0, 3, 2, 0x1907, 0x1401, new Uint8Array(18));
t.throws(function () { gl.readPixels(0, 0, 3, 2, 0x1907, 0x1401, new Uint8Array(17)); }, "Error processing arguments",
         "PACK_ALIGNMENT 1: 17 bytes");
gl.pixelStorei(0x0D05, 4);
var texture = gl._createTexture();
gl._bindTexture(0x0DE1, texture);
gl._texImage2D(0x0DE1, 0, 0x1907, 3, 3, 0, 0x1907, 0x1401, new Uint8Array(33));
gl._texSubImage2D(0x0DE1, 0, 0, 0, 2, 2, 0x1907, 0x8363, new Uint8Array(8));
gl.uniform4fv(color, 1, new Float32Array([1, 0, 0, 1]));
gl.uniformMatrix2fv(matrix, false, [1, 2, 3, 4]);
gl.vertexAttrib4fv(1, [1, 2, 3, 4]);
t.eq(gl.getError(), 1282, "the exact sizes reach GL (the mat2 at a mat4 location is GL's own error)");
t.eq(gl.getError(), 0, "and nothing else");
gl._bindTexture(0x0DE1, 0);
gl._deleteTexture(texture);

// A triangle over the left of the view, from a buffer.
gl._bindBuffer(0x8892, buffer);
// The usage's valueOf collects after the data was checked: the data is taken after it.
gl.bufferData(0x8892, new Float32Array([-1, -3, -1, 3, 1, 0]),
              { valueOf: function () { t.gc({ shrink: true }); return 0x88E4; } });
gl.vertexAttribPointer(0, 2, 0x1406, false, 0, 0);
gl.bufferSubData(0x8892, 16, new Float32Array([1, 0]));
var maxAttributes = 16;
for (var i = 1; i < maxAttributes; ++i) gl.disableVertexAttribArray(i);
gl.enableVertexAttribArray(0);
gl.uniform4f(color, 0, 1, 0, 1);
gl.uniformMatrix4fv(matrix, false, new Float32Array(16));
gl.viewport(0, 0, 64, 64);
gl.disable(0x0BE2);
gl.clearColor(0, 0, 0.5, 1);
gl.clear(0x4000);
gl.drawArrays(4, 0, 3);
t.eq(gl.getError(), 0, "drawn without a GL error");
// [x, y, rgba, what]
[
  [8, 4, [0, 255, 0, 255], "the triangle low"],
  [8, 60, [0, 255, 0, 255], "the triangle high"],
  [56, 4, [0, 0, 128, 255], "the clear colour beside"],
  [56, 60, [0, 0, 128, 255], "the clear colour above"],
].forEach(function (row) {
  var one = new Uint8Array(4);
  gl.readPixels(row[0], row[1], 1, 1, 0x1908, 0x1401, one);
  t.eq(Array.from(one), row[2], row[3] + " by readPixels");
  t.eq(m.pixel(row[0], row[1]), row[2], row[3] + " read back");
});

// Indices from a script buffer are refused while an element-array buffer is bound.
var elements = gl._createBuffer();
gl._bindBuffer(0x8893, elements);
fails("drawElements with an element buffer bound", function () { gl.drawElements(4, 3, 0x1403, new Uint16Array(3)); },
      "glDrawElements", "Error processing arguments");
gl._bindBuffer(0x8893, 0);
gl.drawElements(4, 3, 0x1403, new Uint16Array([0, 1, 2]));
t.eq(gl.getError(), 0, "drawElements of three shorts");
// An enabled attribute without a buffer is refused.
gl._bindBuffer(0x8892, 0);
gl.enableVertexAttribArray(3);
fails("drawArrays with an attribute without a buffer", function () { gl.drawArrays(4, 0, 3); }, "glDrawArrays",
      "Error processing arguments");
gl.disableVertexAttribArray(3);
gl.disableVertexAttribArray(0);
gl._useProgram(0);
gl.clearColor(0, 0, 0, 1);
gl._deleteBuffer(buffer);
gl._deleteBuffer(elements);

// The engine's next frames still draw right after the script changed program, buffers and attributes.
var draw = m.drawNode();
m.addChild(m.scene(), draw);
draw.drawPoly([{ x: 8, y: 8 }, { x: 40, y: 8 }, { x: 40, y: 40 }, { x: 8, y: 40 }], { r: 255, g: 0, b: 0, a: 255 }, 0,
              { r: 0, g: 0, b: 0, a: 0 });
t.after(2, function () {
  t.eq(m.pixel(24, 24), [255, 0, 0, 255], "the engine's square");
  t.eq(m.pixel(50, 50), [0, 0, 0, 255], "the engine's clear");
});
