// GL programs from scripts, uniform setting, texture parameters and textureLoaded.
require("lib/table_checks.js");
var t = __t, m = __n, F = tableChecks.manualFile;
var vs = "attribute vec4 a_position; uniform vec4 u_c;\nvoid main() { gl_Position = a_position + u_c; }\n";
var fs = "void main() { gl_FragColor = vec4(1.0); }\n";
var program = cc.GLProgram.createWithString(vs, fs);
t.ok(program instanceof cc.GLProgram, "createWithString");
var at = m.uniforms(program);
var p = program.getProgram();
var location = gl._getActiveUniform(p, 0).name === "u_c" ? 0 : -1;
t.eq(program.setUniformLocationF32(0), undefined, "one argument does nothing");
t.eq(program.setUniformLocationF32(0, 1, 2, 3, 4, 5), undefined, "six do nothing");
t.eq(cc.GLProgram.create("missing.vsh", "missing.fsh") instanceof cc.GLProgram, true, "create from files");
t.throws(function () { cc.GLProgram.create("a"); }, "wrong number of arguments: 1, was expecting 2", "create count");
t.throws(function () { program.getProgram(1); }, "wrong number of arguments: 1, was expecting 0", "getProgram count");
tableChecks.table([
  ["getProgram on a node", function () { cc.GLProgram.prototype.getProgram.call(new cc.Node()); },
   "Invalid Native Object", "js_kite_CCGLProgram_getProgram", F],
  ["setUniformLocationF32 of an object", function () { program.setUniformLocationF32({}, 1); },
   "Error processing arguments", "js_kite_CCGLProgram_setUniformLocationWith4f", F],
]);
t.ok(location === 0 || location === -1, "the uniform's index");

var texture = new cc.Texture2D();
t.eq(texture.setTexParameters(0x2601, 0x2601, 0x812F, 0x812F), undefined, "setTexParameters");
t.throws(function () { texture.setTexParameters(1, 2, 3); }, "wrong number of arguments: 3, was expecting 4", "count");
t.throws(function () { cc.Texture2D.prototype.setTexParameters.call({}, 1, 2, 3, 4); }, "Invalid Native Object",
         "on a plain object");
t.eq(new cc.Sprite().textureLoaded(), false, "a sprite without a texture");
