// cc.GLProgram: lengths, no parent, renamed rows, integer setters, matrices, the rows without a
// script form and programs compiled and linked by script.
require("lib/table_checks.js");
var t = __t, m = __n, dn = __dn;
var P = cc.GLProgram.prototype;
function count(name, got, expected) {
  return "js_kite_GLProgram_" + name + " : wrong number of arguments: " + got + ", was expecting " + expected;
}
function bad(name) { return "js_kite_GLProgram_" + name + " : Error processing arguments"; }
var fn = "js_kite_GLProgram_";
var vs = "attribute vec4 a_position;\nuniform ivec4 u_i;\nvarying vec4 v_c;\n" +
         "void main() { gl_Position = CC_MVPMatrix * a_position; v_c = vec4(u_i); }\n";
var fs = "#ifdef GL_ES\nprecision mediump float;\n#endif\nvarying vec4 v_c;\nuniform int u_one;\n" +
         "void main() { gl_FragColor = v_c + vec4(float(u_one)); }\n";
var identity = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1];

// [function, length] in table order.
[
  [P.getFragmentShaderLog, 0], [P.addAttribute, 2], [P.setUniformLocationWithMatrix4fv, 3],
  [P.getUniformLocationForName, 1], [P.use, 0], [P.getVertexShaderLog, 0], [P.getUniform, 1],
  [P.initWithString, 2], [P.init, 2], [P.setUniformsForBuiltins, 0], [P.setUniformLocationWith3i, 4],
  [P.setUniformLocationWith3iv, 3], [P.updateUniforms, 0], [P.setUniformLocationWith4iv, 3],
  [P.getUniformLocation, 1], [P.link, 0], [P.setUniformLocationWith2iv, 3], [P.setUniformLocationWithMatrix3fv, 3],
  [P.reset, 0], [P.getAttribLocation, 1], [P.getVertexAttrib, 1], [P.setUniformLocationWithMatrix2fv, 3],
  [P.setUniformLocationWith4i, 5], [P.setUniformLocationI32, 2], [P.setUniformLocationWith2i, 3],
  [cc.GLProgram.createWithByteArrays, 2], [cc.GLProgram.createWithFilenames, 2],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });
t.eq(Object.getPrototypeOf(P), Object.prototype, "GLProgram has no parent class");
["bindAttribLocation", "initWithByteArrays", "initWithFilenames", "setUniformLocationWith1i", "ctor", "setPosition",
 "addChild"].forEach(function (name) { t.eq(P[name], undefined, "no " + name); });

// A program compiled, linked and prepared by script.
var program = new cc.GLProgram();
t.eq(m.describe(program).cls, "kite::GLProgram", "new GLProgram");
t.eq(program.initWithString(vs, fs), true, "initWithString");
t.eq(program.addAttribute("a_extra", 5), undefined, "addAttribute");
t.eq(program.link(), true, "link");
t.eq(program.updateUniforms(), undefined, "updateUniforms");
t.eq(program.use(), undefined, "use");
t.eq(program.getAttribLocation("a_position"), 0, "the position attribute at its fixed place");
t.eq(program.getAttribLocation("a_missing"), -1, "a missing attribute");
var ui = program.getUniformLocationForName("u_i");
t.ok(ui >= 0, "u_i has a location: " + ui);
t.eq(program.getUniformLocation("u_i"), ui, "getUniformLocation agrees");
t.eq([program.getUniformLocation("u_missing"), program.getUniformLocationForName("u_missing")], [-1, -1],
     "a missing uniform");
t.eq([program.getUniform("u_i"), program.getUniform("u_missing")], [null, null], "getUniform gives null");
t.eq([program.getVertexAttrib("a_position"), program.getVertexAttrib("a_missing")], [null, null],
     "getVertexAttrib gives null");
var one = program.getUniformLocationForName("u_one");
t.eq(program.setUniformLocationI32(one, 1), undefined, "setUniformLocationI32");
t.eq(program.setUniformLocationWith2i(ui, 1, 2), undefined, "setUniformLocationWith2i");
t.eq(program.setUniformLocationWith3i(ui, 1, 2, "3"), undefined, "setUniformLocationWith3i");
t.eq(program.setUniformLocationWith4i(ui, 1, 2, 3, 4.9), undefined, "setUniformLocationWith4i");
t.eq(program.setUniformLocationWith4i(-1, 1, 2, 3, 4), undefined, "a negative location sets nothing");
t.eq([dn.uniformInts(program, one)[0], dn.uniformInts(program, ui)], [1, [1, 2, 3, 4]],
     "the values reach GL in script order");
t.eq(program.setUniformsForBuiltins(), undefined, "setUniformsForBuiltins()");
t.eq(program.setUniformsForBuiltins(identity), undefined, "setUniformsForBuiltins(matrix)");
t.eq(typeof program.getVertexShaderLog(), "string", "getVertexShaderLog");
t.eq(new cc.GLProgram().reset(), undefined, "reset");

// A shader that does not compile: false, and the log says why.
var broken = new cc.GLProgram();
t.eq(broken.initWithString(vs, "void main() { not glsl }"), false, "a broken fragment shader");
t.ok(broken.getFragmentShaderLog().length > 0, "its log: " + broken.getFragmentShaderLog());
// Missing files read as empty sources: they compile, and the program does not link.
var missing = new cc.GLProgram();
t.eq([missing.init("missing.vsh", "missing.fsh"), missing.link()], [true, false], "init of missing files");
var made = cc.GLProgram.createWithByteArrays(vs, fs);
t.ok(made instanceof cc.GLProgram && made.getUniformLocationForName("u_i") >= 0, "createWithByteArrays");
t.eq(cc.GLProgram.createWithByteArrays(vs, "nonsense"), null, "createWithByteArrays of a broken shader");
t.eq(cc.GLProgram.createWithFilenames("missing.vsh", "missing.fsh"), null, "createWithFilenames of missing files");

var arraySetters = ["setUniformLocationWithMatrix4fv", "setUniformLocationWith3iv", "setUniformLocationWith4iv",
                    "setUniformLocationWith2iv", "setUniformLocationWithMatrix3fv", "setUniformLocationWithMatrix2fv"];
var rows = [
  ["setUniformLocationI32 with one", function () { program.setUniformLocationI32(1); },
   count("setUniformLocationWith1i", 1, 2), null],
  ["setUniformLocationI32 of NaN", function () { program.setUniformLocationI32(one, NaN); },
   bad("setUniformLocationWith1i"), fn + "setUniformLocationWith1i"],
  ["addAttribute of a text index", function () { program.addAttribute("a", "x"); }, bad("bindAttribLocation"),
   fn + "bindAttribLocation"],
  ["addAttribute with one", function () { program.addAttribute("a"); }, count("bindAttribLocation", 1, 2), null],
  ["setUniformLocationWith4i with four", function () { program.setUniformLocationWith4i(1, 2, 3, 4); },
   count("setUniformLocationWith4i", 4, 5), null],
  ["setUniformLocationWith2i of undefined", function () { program.setUniformLocationWith2i(ui, 1, undefined); },
   bad("setUniformLocationWith2i"), fn + "setUniformLocationWith2i"],
  ["setUniformsForBuiltins with two", function () { program.setUniformsForBuiltins(identity, 0); },
   "js_kite_GLProgram_setUniformsForBuiltins : wrong number of arguments", null],
  ["setUniformsForBuiltins of a number", function () { program.setUniformsForBuiltins(5); },
   "js_kite_GLProgram_setUniformsForBuiltins : wrong number of arguments", null],
  ["setUniformsForBuiltins of 15 numbers", function () { program.setUniformsForBuiltins(identity.slice(1)); },
   "js_kite_GLProgram_setUniformsForBuiltins : wrong number of arguments", null],
  ["initWithString with one", function () { program.initWithString(vs); }, count("initWithByteArrays", 1, 2), null],
  ["init with three", function () { program.init("a", "b", "c"); }, count("initWithFilenames", 3, 2), null],
  ["link with one", function () { program.link(1); }, count("link", 1, 0), null],
  ["createWithFilenames with three", function () { cc.GLProgram.createWithFilenames("a", "b", "c"); },
   "js_kite_GLProgram_createWithFilenames : wrong number of arguments", null],
  ["createWithByteArrays with one", function () { cc.GLProgram.createWithByteArrays(vs); },
   "js_kite_GLProgram_createWithByteArrays : wrong number of arguments", null],
  ["use on a node", function () { P.use.call(new cc.Node()); }, "js_kite_GLProgram_use : Invalid Native Object",
   fn + "use"],
  ["initWithString on a native-less object", function () { P.initWithString.call(Object.create(P), vs, fs); },
   "js_kite_GLProgram_initWithByteArrays : Invalid Native Object", fn + "initWithByteArrays"],
];
// The array setters never succeed: the values have no script form here.
arraySetters.forEach(function (name) {
  rows.push([name + " with two", function () { program[name](ui, [1, 2]); }, count(name, 2, 3), null]);
  rows.push([name + " with three", function () { program[name](ui, [1, 2, 3, 4], 1); }, bad(name), fn + name]);
  rows.push([name + " of a NaN count", function () { program[name](ui, new Int32Array(4), NaN); }, bad(name),
             fn + name]);
});
tableChecks.table(rows);
t.eq(dn.uniformInts(program, ui), [1, 2, 3, 4], "failed setters change nothing");

// The index and count of an array setter are still converted before it fails.
var read = [];
t.throws(function () {
  program.setUniformLocationWith2iv({ valueOf: function () { read.push("location"); return 0; } }, [],
                                    { valueOf: function () { read.push("count"); return 1; } });
}, bad("setUniformLocationWith2iv"), "an array setter");
t.eq(read, ["location", "count"], "its location and count are converted");
