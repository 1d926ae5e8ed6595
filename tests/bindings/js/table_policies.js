// Each module policy in its test module: namespace rule, prefix, file, message style, link
// kind and trait overrides.
require("lib/table_checks.js");
var t = __t;

// ccui: its own prefix and file; the namespace is made when undefined and then reused.
var w = new ccui.TestWidget();
t.eq(w.fileSize(), 7, "ccui class works");
tableChecks.table([
  ["ccui count", function () { w.fileSize(1); }, "js_kite_ui_TestWidget_fileSize : wrong number of arguments: 1, was expecting 0", null],
  ["ccui this", function () { ccui.TestWidget.prototype.fileSize(); }, "js_kite_ui_TestWidget_fileSize : Invalid Native Object", "js_kite_ui_TestWidget_fileSize", "tests/ui_auto"],
  ["ccs this", function () { ccs.TableArmature.prototype.getChildrenCount(); }, "js_kite_studio_TableArmature_getChildrenCount : Invalid Native Object", "js_kite_studio_TableArmature_getChildrenCount", "tests/studio_auto"],
  // Plain style: no prefix, every failure logged, counts included.
  ["cp count", function () { new cptable.Body(1).getMass(1); }, "Invalid number of arguments", "JSB_TableBody_getMass", "tests/chipmunk_functions"],
  ["cp this", function () { cptable.Body.prototype.getMass(); }, "Invalid Native Object", "JSB_TableBody_getMass", "tests/chipmunk_functions"],
  ["cp int-read boolean", function () { new cptable.Body(1).setSleeping("x"); }, "Error processing arguments", "JSB_TableBody_setSleeping", "tests/chipmunk_functions"],
  ["cp function count", function () { cptable.vadd({ x: 1, y: 2 }); }, "Invalid number of arguments", "JSB_cpvadd", "tests/chipmunk_functions"],
  ["gl function count", function () { gl.tableLineWidth(); }, "Invalid number of arguments", "JSB_glLineWidth", "tests/gl_functions"],
]);
t.ok(new ccs.TableArmature() instanceof ccs.TableArmature, "ccs class");
t.eq(__tm.rootName(new ccs.TableArmature()), "studio::TableArmature", "ccs root names drop the kite:: namespace");
t.eq(__tm.rootName(w), "kite::ui::TestWidget", "ui root names keep it");

// cp: booleans read as integers and written as numbers; vectors as cpVect.
var body = new cptable.Body(2.5);
t.eq(body.getMass(), 2.5, "constructor argument");
t.eq(body.isSleeping(), 0, "a boolean result is a number");
body.setSleeping(5);
t.eq(body.isSleeping(), 1, "any nonzero integer is true");
body.setPos({ x: 1.5, y: -2 });
t.eq(body.getPos(), { x: 1.5, y: -2 }, "vectors through the CGPoint conversions");
t.eq(cptable.vadd({ x: 1, y: 2 }, { x: 3, y: 4 }), { x: 4, y: 6 }, "a namespace function");
t.eq(cptable.veql({ x: 1, y: 2 }, { x: 1, y: 2 }), 1, "its boolean is a number");
var vadd = cptable.vadd;
t.eq(vadd({ x: 0, y: 0 }, { x: 1, y: 1 }), { x: 1, y: 1 }, "detached from cp");
t.eq(gl.tableIsBuffer(1), true, "gl function");
t.eq(body.__nativeObj, undefined, "handle classes have no __nativeObj");
// Handle links are checked by class: a derived class's object takes its parent's rows, an
// unrelated one does not.
var heavy = new cptable.HeavyBody(9);
t.eq(heavy.getMass(), 9, "a derived handle class inherits the rows");
var joint = new cptable.Joint();
t.eq(joint.getId(), 3, "another handle class");
tableChecks.fails(["a handle of another class", function () { body.getMass.call(joint); }, "Invalid Native Object",
                   "JSB_TableBody_getMass", "tests/chipmunk_functions"]);
tableChecks.fails(["a parent's object for a derived row", function () { joint.getId.call(body); }, "Invalid Native Object",
                   "JSB_TableJoint_getId", "tests/chipmunk_functions"]);

// Handle links: the finalizer frees what the object owns.
var before = __tm.bodiesAlive();
(function () { for (var i = 0; i < 50; ++i) new cptable.Body(i); })();
t.eq(__tm.bodiesAlive(), before + 50, "fifty bodies alive");
t.gc({ shrink: true });
t.ok(__tm.bodiesAlive() <= before, "collected objects freed their bodies");
t.eq(body.getMass(), 2.5, "a kept body survives the collection");

// A second registration run: "cptable" is replaced, the others reused; first type-map entries stay.
ccui.mark = cptable.mark = ktest.mark = "m";
var oldProto = ktest.Node.prototype;
__tm.registerAgain();
t.eq([ccui.mark, ktest.mark, cptable.mark], ["m", "m", undefined], "reuse and replace");
t.ok(Object.getPrototypeOf(new ktest.Node()) === oldProto, "objects keep the first registration's class");
t.ok(typeof cptable.Body === "function" && cptable.vadd !== vadd, "cp rebuilt");
