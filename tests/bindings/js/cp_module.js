// The "cp" module: its classes and functions in order with their lengths, every function's
// count failure with its log line, and Base.
require("lib/table_checks.js");
require("lib/cp_function_list.js");
var t = __t;
var functionsFile = "frameworks/js-bindings/bindings/manual/chipmunk/js_bindings_chipmunk_functions";
var manualFile = "frameworks/js-bindings/bindings/manual/chipmunk/js_bindings_chipmunk_manual";

// Classes first (in creation order), then the functions (which alone are enumerable).
var keys = Object.getOwnPropertyNames(cp);
t.eq(Object.keys(cp), keys.slice(cpClassList.length), "the functions are enumerable");
t.eq(keys.slice(0, cpClassList.length), cpClassList.map(function (c) { return c[0]; }), "class order");
t.eq(keys.slice(cpClassList.length), cpFunctionList.map(function (f) { return f[0]; }), "function order");
t.eq(keys.length, 19 + 283, "19 classes and 283 functions");
cpClassList.forEach(function (c) {
  var proto = Object.getPrototypeOf(cp[c[0]].prototype);
  t.ok(c[1] === null ? proto === Object.prototype : proto === cp[c[1]].prototype, c[0] + " under " + c[1]);
});
cpFunctionList.forEach(function (f) { t.eq(cp[f[0]].length, f[1], f[0] + " length"); });

// Every generated function refuses one argument too many, logging under its library name.
cpFunctionList.slice(0, 273).forEach(function (f) {
  var args = [];
  for (var i = 0; i <= f[1]; ++i) args.push(0);
  if (f[0] === "pivotJointNew") args.push(0);
  tableChecks.fails([f[0] + " count", function () { cp[f[0]].apply(null, args); }, "Invalid number of arguments",
                     "JSB_" + cpLibraryName(f[0]), functionsFile]);
});
// The hand-written ones too.
[["spaceAddCollisionHandler", 8, "JSB_cpSpaceAddCollisionHandler"],
 ["spaceRemoveCollisionHandler", 2, "JSB_cpSpaceRemoveCollisionHandler"],
 ["arbiterGetBodies", 0, "JSB_cpArbiterGetBodies"], ["arbiterGetShapes", 2, "JSB_cpArbiterGetShapes"],
 ["bodyGetUserData", 0, "JSB_cpBodyGetUserData"], ["bodySetUserData", 1, "JSB_cpBodySetUserData"],
 ["areaForPoly", 0, "JSB_cpAreaForPoly"], ["momentForPoly", 2, "JSB_cpMomentForPoly"],
 ["centroidForPoly", 2, "JSB_cpCentroidForPoly"], ["recenterPoly", 0, "JSB_cpRecenterPoly"]].forEach(function (row) {
  var args = [];
  for (var i = 0; i < row[1]; ++i) args.push(0);
  tableChecks.fails([row[0] + " count", function () { cp[row[0]].apply(null, args); }, "Invalid number of arguments",
                     row[2], manualFile]);
});

// A registration replaces "cp": nothing of the earlier object stays.
t.eq(cp.mark, undefined, "a fresh cp");

// Base: a not-owning link to a live object of any kind.
tableChecks.fails(["Base without argument", function () { new cp.Base(); }, "Invalid arguments. Expecting 1",
                   "JSB_cpBase_constructor", manualFile]);
t.throws(function () { new cp.Base([0, 1]); }, "Not a TypedArray object", "Base of a plain array");
t.throws(function () { new cp.Base(new Uint32Array(3)); }, "Invalid Typed Array length", "three words");
t.throws(function () { new cp.Base(new Uint32Array([0, 64])); }, "Invalid handle", "a forged handle");
var body = new cp.Body(1, 1);
var handle = body.getHandle();
t.ok(handle instanceof Uint32Array && handle.length === 2, "an opaque pointer");
t.ok(handle !== body.getHandle(), "a new array each time");
t.eq(Array.from(body.getHandle()), Array.from(handle), "equal contents");
var base = new cp.Base(handle);
t.eq(Array.from(base.getHandle()), Array.from(handle), "Base keeps the handle");
t.ok(cp.Base.prototype.getHandle && body.setHandle === base.setHandle, "every object answers the Base rows");
// Any 8-byte typed array is read.
var words = new Float64Array(1);
new Uint32Array(words.buffer).set(handle);
t.eq(cp.bodyGetMass(words), 1, "a Float64Array of one element");
tableChecks.fails(["getHandle count", function () { body.getHandle(1); }, "Invalid number of arguments",
                   "JSB_cpBase_getHandle", manualFile]);
tableChecks.fails(["getHandle without record", function () { cp.Base.prototype.getHandle.call({}); },
                   "Invalid private object", "JSB_cpBase_getHandle", manualFile]);
// setHandle takes only a live object of the class's kind.
var space = new cp.Space();
t.throws(function () { body.setHandle(space.getHandle()); }, "Invalid handle", "a space for a body");
t.eq(Array.from(body.getHandle()), Array.from(handle), "the link stays after a refusal");
var other = new cp.Body(2, 2);
body.setHandle(other.getHandle());
t.eq(body.getMass(), 2, "relinked");
t.ok(cp.Body.prototype.getMass.length === 0 && cp.Space.prototype.addCollisionHandler.length === 7,
     "method lengths");
t.eq(cp.Arbiter.prototype.getBodies.length, 2, "getBodies is declared with 2");
tableChecks.fails(["No constructor", function () { new cp.Shape(); }, "No constructor", "JSB_cpShape_constructor",
                   "frameworks/js-bindings/bindings/manual/chipmunk/js_bindings_chipmunk_auto_classes"]);
tableChecks.fails(["Shape with an argument", function () { new cp.Shape(1); }, "Invalid number of arguments",
                   "JSB_cpShape_constructor",
                   "frameworks/js-bindings/bindings/manual/chipmunk/js_bindings_chipmunk_auto_classes"]);
t.throws(function () { new cp.Arbiter(); }, "No constructor", "Arbiter");
t.throws(function () { new cp.Constraint(); }, "No constructor", "Constraint");
