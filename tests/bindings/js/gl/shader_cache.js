// cc.ShaderCache over the program cache: the shared cache with its built-in programs, separate
// empty caches by new, rows under the engine's names, programs and caches that go first.
require("lib/table_checks.js");
var t = __t, m = __n;
var fn = "js_kite_GLProgramCache_";
var shared = cc.ShaderCache.getInstance();
t.eq(cc.ShaderCache.getInstance(), shared, "the same object each call");
t.eq(cc.GLProgramCache, undefined, "no property under the native name");
t.eq(Object.getPrototypeOf(cc.ShaderCache.prototype), Object.prototype, "no parent class");
t.eq([cc.ShaderCache.prototype.addProgram.length, cc.ShaderCache.prototype.getProgram.length,
      cc.ShaderCache.prototype.loadDefaultShaders.length, cc.ShaderCache.prototype.reloadDefaultShaders.length],
     [2, 1, 0, 0], "lengths");
var textured = shared.getProgram("ShaderPositionTexture");
t.ok(textured instanceof cc.GLProgram, "a built-in program");
t.eq(shared.getProgram("ShaderPositionTexture"), textured, "the same object each call");
t.eq(shared.getProgram("no such program"), null, "an unknown key: null");
t.eq(shared.reloadDefaultShaders(), undefined, "reload gives undefined");
t.eq(shared.getProgram("ShaderPositionTexture"), textured, "reloaded in place");

var own = new cc.ShaderCache();
t.eq(m.describe(own).cls, "kite::GLProgramCache", "new makes a cache");
t.ok(own !== shared, "a separate cache");
t.eq(own.getProgram("ShaderPositionTexture"), null, "empty until the defaults load");
t.eq(own.loadDefaultShaders(), undefined, "load gives undefined");
var ownTextured = own.getProgram("ShaderPositionTexture");
t.ok(ownTextured instanceof cc.GLProgram && ownTextured !== textured, "programs of its own");
var mine = new cc.GLProgram();
own.addProgram(mine, "mine");
t.eq(own.getProgram("mine"), mine, "an added program");
t.eq(shared.getProgram("mine"), null, "not in the shared cache");
own.addProgram(mine, "mine");
t.eq(own.getProgram("mine"), mine, "the same program again under its key");

tableChecks.table([
  ["addProgram with null", function () { own.addProgram(null, "k"); }, fn + "addGLProgram : Error processing arguments",
   fn + "addGLProgram"],
  ["addProgram with a plain object", function () { own.addProgram({}, "k"); }, "Invalid Native Object", fn + "addGLProgram"],
  ["addProgram count", function () { own.addProgram(mine); },
   fn + "addGLProgram : wrong number of arguments: 1, was expecting 2", null],
  ["getProgram count", function () { own.getProgram(); },
   fn + "getGLProgram : wrong number of arguments: 0, was expecting 1", null],
  ["loadDefaultShaders count", function () { own.loadDefaultShaders(1); },
   fn + "loadDefaultGLPrograms : wrong number of arguments: 1, was expecting 0", null],
  ["reloadDefaultShaders count", function () { own.reloadDefaultShaders(1); },
   fn + "reloadDefaultGLPrograms : wrong number of arguments: 1, was expecting 0", null],
  ["getInstance with an argument", function () { cc.ShaderCache.getInstance(1); },
   fn + "getInstance : wrong number of arguments", null],
  ["destroyInstance with an argument", function () { cc.ShaderCache.destroyInstance(1); },
   fn + "destroyInstance : wrong number of arguments", null],
  ["a method on the prototype", function () { cc.ShaderCache.prototype.getProgram("k"); },
   fn + "getGLProgram : Invalid Native Object", fn + "getGLProgram"],
]);

// After a frame the cache made by new has gone with its programs; then the shared cache is
// destroyed while a script still has its objects.
t.after(1, function () {
  tableChecks.table([
    ["a cache made by new, released", function () { own.getProgram("mine"); }, fn + "getGLProgram : Invalid Native Object",
     fn + "getGLProgram"],
    ["a program of that cache", function () { ownTextured.use(); }, "js_kite_GLProgram_use : Invalid Native Object",
     "js_kite_GLProgram_use"],
  ]);
  cc.ShaderCache.destroyInstance();
  var fresh = cc.ShaderCache.getInstance();
  t.ok(fresh !== shared, "a new shared cache, a new object");
  t.ok(fresh.getProgram("ShaderPositionTexture") instanceof cc.GLProgram, "with the built-in programs");
  tableChecks.table([
    ["the destroyed cache", function () { shared.getProgram("k"); }, fn + "getGLProgram : Invalid Native Object",
     fn + "getGLProgram"],
  ]);
  // The engine still holds the built-in program it drew with last.
  t.eq(textured.use(), undefined, "a program of the destroyed cache held elsewhere");
});
