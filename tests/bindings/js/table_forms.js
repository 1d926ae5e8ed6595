// Row forms, overload order, result tags, constructor kinds and ctor, on the test module.
require("lib/table_checks.js");
var t = __t;
var s = new ktest.Sampler();
var T = "js_kite_test_Sampler_";

// Overload order decides among alternatives of one count: string and int take nearly anything.
t.eq([s.take(5), s.take("x"), s.take({})], ["string 5", "string x", "string [object Object]"], "string first takes all");
t.eq([s.takeInt(5.9), s.takeInt("12"), s.takeInt(true), s.takeInt("abc")], ["int 5", "int 12", "int 1", "string abc"], "int first, then string");
var node = new ktest.Node();
t.eq([s.takeNode(node), s.takeNode(3), s.takeNode(null)], ["node", "int 3", "int 0"], "object alternatives take only objects");
// A native of another class behind an object argument is a mismatch of that alternative.
tableChecks.table([
  ["another class, then NaN", function () { s.takeNode(new cc.Touch()); }, T + "takeNode : wrong number of arguments", null, "tests/ktest_auto"],
  ["object without a native aborts", function () { s.takeNode({}); }, "Invalid Native Object", T + "takeNode", "tests/ktest_auto"],
  ["static overload count", function () { ktest.Sampler.describe(1, 2); }, "js_kite_test_Sampler_describe : wrong number of arguments", null],
  ["static fixed count", function () { ktest.Sampler.make(1); }, "js_kite_test_Sampler_make : wrong number of arguments", null],
  ["row without numbers", function () { s.getPair(1); }, T + "pair : wrong number of arguments", null],
  ["defaults count", function () { s.scaled(); }, T + "scaled : wrong number of arguments: 0, was expecting 1", null],
  ["a parameter without a script form", function () { s.withPointer(1); }, T + "withPointer : Error processing arguments", T + "withPointer", "tests/ktest_auto"],
  ["its count", function () { s.withPointer(); }, T + "withPointer : wrong number of arguments: 0, was expecting 1", null],
]);
// A failed conversion within an accepted count never falls to another count; the thrown
// exception stays.
t.logs();
t.throws(function () { s.scaled(1, { valueOf: function () { throw new Error("mine"); } }); }, "mine");
t.eq(t.logs()[1], T + "scaled : Error processing arguments", "logged after the pending exception");

// An abandoned alternative leaves no exception behind: the throwing valueOf is cleared.
t.eq(s.takeInt({ valueOf: function () { throw new Error("no"); }, toString: function () { return "y"; } }), "string y", "abandoned alternative, exception cleared");

// Static overloads, defaults with listed values, result tags, raw natives.
t.eq([ktest.Sampler.describe(), ktest.Sampler.describe("4")], ["static none", "static 4"], "static alternatives");
t.ok(ktest.Sampler.make() instanceof ktest.Sampler, "a static's engine-object result");
t.eq([s.scaled(1), s.scaled(1, 5), s.scaled(1, 5, 9)], ["1,2,3", "1,5,3", "1,5,9"], "listed defaults fill the rest");
t.eq(s.fileSize(), 5, "a 64-bit result through ssize_to_jsval wraps to 32 bits");
t.eq(s.fileSizeText(), "4294967301", "the long tag gives the decimal text");
t.eq(s.getPair(), { x: 1, y: 2 }, "a point result");
t.eq(s.blend({ src: 1, dst: 771 }), { src: 1, dst: 771 }, "blend function in and out");
t.eq(s.vec3({ x: 1, y: 2, z: 3 }), { x: 2, y: 4, z: 6 }, "Vec3 in and out");
t.eq(s.transform({ a: 1, b: 0, c: 0, d: 1, tx: 5, ty: 6 }), { a: 1, b: 0, c: 0, d: 1, tx: 5, ty: 6 }, "affine transform");
t.throws(function () { s.vec3(4); }, undefined, "a structure from a number fails");
t.eq([s.answer(), s.answer.length], [42, 0], "a raw native in the table");

// Callbacks: the call's this, the native arguments as results, ToBoolean of the result.
var seen;
t.eq(s.test(function (sampler, n) { seen = [this === s, sampler === s, n]; return "yes"; }), true, "truthy result");
t.eq(seen, [true, true, 7], "this and the converted arguments");
t.eq(s.test(function () { return 0; }), false, "falsy result");
t.eq(s.test(function () { throw new Error("inside"); }), false, "a failed call gives false");
t.eq(s.test(5), false, "a value that is no function: the call fails, false");

// Own constructors run _ctor with the arguments, after linking.
var ctorSeen = [];
ktest.Node.prototype._ctor = function (a, b) { ctorSeen.push([this.getChildrenCount(), a, b]); };
var n1 = new ktest.Node(1, "two");
t.eq(ctorSeen, [[0, 1, "two"]], "_ctor sees the native");
t.eq(__tm.rootName(n1), "kite::test::scripted::Node", "named root of a constructor-made object");
ktest.Node.prototype._ctor = function () { throw new Error("ctor threw"); };
var n2 = new ktest.Node();
t.ok(n2 instanceof ktest.Node, "a throwing _ctor is reported and cleared; the object is made");
delete ktest.Node.prototype._ctor;
// new yields an object of the class's own prototype, not new.target's.
class Derived extends ktest.Node {}
var viaSuper = new Derived();
t.ok(Object.getPrototypeOf(viaSuper) === ktest.Node.prototype, "the class's own type-map prototype");

// ctor: script subclassing links a new native to a script-made object.
var sub = Object.create(ktest.Node.prototype);
sub.extra = 1;
t.eq(sub.ctor(), undefined, "ctor gives undefined");
t.eq([sub.getChildrenCount(), __tm.rootName(sub)], [0, "kite::test::scripted::Node"], "linked, with a named root");
sub.addChild(new ktest.Node());
t.eq(sub.getChildrenCount(), 1, "its native works");
// ctor on an already linked object: the old native is unlinked first and lives on.
var parent = new ktest.Node();
var kid = new ktest.Node();
parent.addChild(kid);
var oldParentOfKid = kid.getParent();
t.ok(oldParentOfKid === parent, "the kid's parent is the object");
parent.ctor();
t.eq(parent.getChildrenCount(), 0, "the object now has a fresh native");
var again = kid.getParent();
t.ok(again !== parent && again instanceof ktest.Node, "the old native lives on with a new object");
t.eq(again.getChildrenCount(), 1, "and keeps its child");

// The unavailable form: a bare object only while the global's "initializing" is true.
tableChecks.fails(["unavailable constructor", function () { new ktest.Unavailable(); }, "Constructor for the requested class is not available, please refer to the API reference.", null]);
initializing = true;
var bare = new ktest.Unavailable();
initializing = false;
t.ok(bare instanceof ktest.Unavailable, "made during class set-up");
t.eq(__tm.rootName(bare), null, "with no native");

// A parent registered late fails loudly.
t.logs();
t.throws(function () { __tm.registerOrphan(); }, "binding tables: the parent kite::Acceleration of kite::EventCustom is not registered before it");
t.eq(korphan.EventCustom, undefined, "the class is not made");
