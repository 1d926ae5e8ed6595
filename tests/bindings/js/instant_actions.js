// The instant actions' tables: lengths, parents, forms and their messages, the settings a new
// or created native holds, natives made on the C++ side, and instant actions run in sequences.
require("lib/table_checks.js");
var t = __t, m = __n, g = __g;

// [function, length]
[
  [cc.Show.create, 0], [cc.Hide.create, 0], [cc.ToggleVisibility.create, 0], [cc.RemoveSelf.create, 0],
  [cc.RemoveSelf.prototype.init, 1], [cc.FlipX.create, 1], [cc.FlipX.prototype.initWithFlipX, 1],
  [cc.FlipY.create, 1], [cc.FlipY.prototype.initWithFlipY, 1], [cc.Place.create, 1],
  [cc.Place.prototype.initWithPosition, 1], [cc._CallFunc.prototype.execute, 0],
  [cc.CallFunc.create, 1], [cc.CallFunc.prototype.initWithFunction, 1],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });

// [class, parent]
[
  [cc.ActionInstant, cc.FiniteTimeAction], [cc.Show, cc.ActionInstant], [cc.Hide, cc.ActionInstant],
  [cc.ToggleVisibility, cc.ActionInstant], [cc.RemoveSelf, cc.ActionInstant], [cc.FlipX, cc.ActionInstant],
  [cc.FlipY, cc.ActionInstant], [cc.Place, cc.ActionInstant], [cc._CallFunc, cc.ActionInstant],
  [cc.CallFunc, cc._CallFunc],
].forEach(function (row) {
  t.eq(Object.getPrototypeOf(row[0].prototype), row[1].prototype, row[0].name + " under " + row[1].name);
});

// Own functions only where listed.
t.eq(Object.getOwnPropertyNames(cc._CallFunc.prototype).filter(function (n) {
  return n !== "constructor" && typeof cc._CallFunc.prototype[n] === "function";
}),
     ["execute"], "_CallFunc has execute only");
t.eq(cc._CallFunc.prototype.initWithFunction, undefined, "initWithFunction only on cc.CallFunc");
t.eq(cc._CallFunc.create, undefined, "_CallFunc has no create");
t.eq(cc.ActionInstant.create, undefined, "ActionInstant has no create");
t.eq(typeof new cc.CallFunc().execute, "function", "a cc.CallFunc answers execute through _CallFunc");
t.throws(function () { return new cc.ActionInstant(); }, "cc.ActionInstant is not constructible", "new ActionInstant");

// Constructors: the native's default state; _ctor gets the arguments.
[
  [cc.Show, "kite::Show"], [cc.Hide, "kite::Hide"], [cc.ToggleVisibility, "kite::ToggleVisibility"],
  [cc.RemoveSelf, "kite::RemoveSelf"], [cc.FlipX, "kite::FlipX"], [cc.FlipY, "kite::FlipY"],
  [cc.Place, "kite::Place"], [cc._CallFunc, "kite::CallFunc"], [cc.CallFunc, "kite::CallFuncN"],
].forEach(function (row) {
  var made = new row[0]();
  t.ok(made instanceof row[0], "new " + row[0].name + " is one");
  t.eq(m.describe(made).cls, row[1], "new " + row[0].name + " native");
  t.eq(made.getDuration(), 0, "new " + row[0].name + " duration");
});
t.eq(g.peek(new cc.RemoveSelf()).cleanUp, true, "new RemoveSelf cleans up");
t.eq(g.peek(new cc.FlipX()).flip, false, "new FlipX does not flip");
t.eq(g.peek(new cc.FlipY()).flip, false, "new FlipY does not flip");
t.eq(g.peek(new cc.Place()).position, { x: 0, y: 0 }, "new Place at the origin");
var ctorArgs = null;
cc.Place.prototype._ctor = function () { ctorArgs = Array.prototype.slice.call(arguments); };
new cc.Place(1, "two");
delete cc.Place.prototype._ctor;
t.eq(ctorArgs, [1, "two"], "_ctor gets the constructor's arguments");
t.eq(new cc._CallFunc().execute(), undefined, "execute without a function does nothing");

// Forms: input -> setting.
[
  ["RemoveSelf.create()", function () { return cc.RemoveSelf.create(); }, "cleanUp", true],
  ["RemoveSelf.create(0)", function () { return cc.RemoveSelf.create(0); }, "cleanUp", false],
  ["RemoveSelf.create('')", function () { return cc.RemoveSelf.create(""); }, "cleanUp", false],
  ["RemoveSelf.create(true)", function () { return cc.RemoveSelf.create(true); }, "cleanUp", true],
  ["FlipX.create('no')", function () { return cc.FlipX.create("no"); }, "flip", true],
  ["FlipX.create(0)", function () { return cc.FlipX.create(0); }, "flip", false],
  ["FlipY.create({})", function () { return cc.FlipY.create({}); }, "flip", true],
  ["Place.create({x: 10, y: 20})", function () { return cc.Place.create({ x: 10, y: 20 }); }, "position", { x: 10, y: 20 }],
].forEach(function (row) { t.eq(g.peek(row[1]())[row[2]], row[3], row[0]); });
var empty = g.peek(cc.Place.create({})).position;
t.ok(isNaN(empty.x) && isNaN(empty.y), "Place.create({}) has NaN coordinates");
var removal = cc.RemoveSelf.create();
t.eq(removal.init(false), true, "init(false) is true");
t.eq(g.peek(removal).cleanUp, false, "init(false) turns the flag off");
var flip = new cc.FlipX();
t.eq(flip.initWithFlipX(true), true, "initWithFlipX is true");
t.eq(g.peek(flip).flip, true, "initWithFlipX stores");
var place = new cc.Place();
var where = { x: 3, y: 4 };
t.eq(place.initWithPosition(where), true, "initWithPosition is true");
where.x = 99;
t.eq(g.peek(place).position, { x: 3, y: 4 }, "the position is copied");
var show = cc.Show.create();
t.ok(show instanceof cc.Show && show !== cc.Show.create(), "a new cc.Show each call");
t.ok(cc.Hide.create() instanceof cc.Hide && cc.ToggleVisibility.create() instanceof cc.ToggleVisibility, "creates");
t.ok(show.clone() instanceof cc.Show && show.reverse() instanceof cc.Hide, "clone and reverse keep their classes");

// Messages: [what, fn, message, logged function or null]
tableChecks.table([
  ["Show.create(1)", function () { cc.Show.create(1); }, "js_kite_Show_create : wrong number of arguments", null],
  ["Hide.create(1)", function () { cc.Hide.create(1); }, "js_kite_Hide_create : wrong number of arguments", null],
  ["ToggleVisibility.create(1)", function () { cc.ToggleVisibility.create(1); },
   "js_kite_ToggleVisibility_create : wrong number of arguments", null],
  ["RemoveSelf.create(1, 2)", function () { cc.RemoveSelf.create(true, false); },
   "js_kite_RemoveSelf_create : wrong number of arguments", null],
  ["RemoveSelf.init()", function () { removal.init(); },
   "js_kite_RemoveSelf_init : wrong number of arguments: 0, was expecting 1", null],
  ["FlipX.create()", function () { cc.FlipX.create(); }, "js_kite_FlipX_create : wrong number of arguments", null],
  ["FlipY.create(1, 2)", function () { cc.FlipY.create(1, 2); }, "js_kite_FlipY_create : wrong number of arguments", null],
  ["FlipY.initWithFlipY()", function () { new cc.FlipY().initWithFlipY(); },
   "js_kite_FlipY_initWithFlipY : wrong number of arguments: 0, was expecting 1", null],
  ["Place.create(5)", function () { cc.Place.create(5); }, "js_kite_Place_create : Error processing arguments",
   "js_kite_Place_create"],
  ["Place.initWithPosition(null)", function () { place.initWithPosition(null); },
   "js_kite_Place_initWithPosition : Error processing arguments", "js_kite_Place_initWithPosition"],
  ["execute(1)", function () { new cc._CallFunc().execute(1); },
   "js_kite_CallFunc_execute : wrong number of arguments: 1, was expecting 0", null],
  ["execute on the prototype", function () { cc._CallFunc.prototype.execute.call(cc._CallFunc.prototype); },
   "js_kite_CallFunc_execute : Invalid Native Object", "js_kite_CallFunc_execute"],
  ["execute on another action", function () { cc._CallFunc.prototype.execute.call(cc.Show.create()); },
   "js_kite_CallFunc_execute : Invalid Native Object", "js_kite_CallFunc_execute"],
  ["init on a FlipX", function () { cc.RemoveSelf.prototype.init.call(flip, true); },
   "js_kite_RemoveSelf_init : Invalid Native Object", "js_kite_RemoveSelf_init"],
]);
t.throws(function () { new cc._CallFunc().initWithFunction(function () {}); }, undefined, "no initWithFunction on _CallFunc");

// Call-function natives made on the C++ side take their own classes; execute dispatches.
var plain = g.callFunc(false), withNode = g.callFunc(true);
t.ok(plain instanceof cc._CallFunc && !(plain instanceof cc.CallFunc), "a native CallFunc is a cc._CallFunc");
t.ok(withNode instanceof cc.CallFunc, "a native CallFuncN is a cc.CallFunc");
t.eq(plain.execute(), undefined, "execute is undefined");
withNode.execute();
t.eq(g.calls(), { plain: 1, node: 1, nodeTag: -12345 }, "execute runs the plain and the node form (no target yet)");
t.ok(plain.clone() instanceof cc._CallFunc && withNode.clone() instanceof cc.CallFunc, "clones keep their classes");
var holder = new cc.Node();
holder.setTag(31);
m.scene().addChild(holder);
var tagged = g.callFunc(false);
tagged.setTag(5);
holder.runAction(cc.Sequence.create(cc.DelayTime.create(10), cc.Show.create()));
holder.runAction(tagged);
t.ok(holder.getActionByTag(5) === tagged, "getActionByTag gives the same cc._CallFunc");

// Instant actions inside sequences, on nodes and sprites made by the C++ side.
var sprite = m.sprite();
sprite.setTag(7);
var parent = new cc.Node();
m.scene().addChild(parent);
parent.addChild(sprite);
var scriptCalls = [];
sprite.runAction(cc.Sequence.create(
  cc.Hide.create(), cc.FlipX.create(true), cc.FlipY.create(true), cc.Place.create({ x: 5, y: 6 }),
  cc.CallFunc.create(function (node) { scriptCalls.push(["hidden", node.isVisible(), node.getTag()]); }),
  g.callFunc(true), cc.DelayTime.create(0.5), cc.ToggleVisibility.create(),
  cc.CallFunc.create(function (node) { scriptCalls.push(["toggled", node.isVisible()]); }),
  cc.FlipX.create(false), cc.Show.create(), cc.RemoveSelf.create(false)));
var other = new cc.Node();
parent.addChild(other);
other.runAction(cc.Sequence.create(cc.DelayTime.create(0.02), cc.RemoveSelf.create()));
var keptSprite = sprite;
keptSprite.retain();
t.after(10, function () {
  t.eq(scriptCalls, [["hidden", false, 7]], "the first steps ran in order");
  t.eq(g.flips(sprite), { x: true, y: true }, "both flips set on the C++ sprite");
  t.eq(m.position(sprite), { x: 5, y: 6 }, "placed");
  t.eq(g.calls().nodeTag, 7, "the C++ CallFuncN got its target");
});
t.after(60, function () {
  t.eq(scriptCalls, [["hidden", false, 7], ["toggled", true]], "the rest after the delay");
  t.eq(g.flips(keptSprite), { x: false, y: true }, "flipped back in x");
  t.eq(m.describe(keptSprite).visible, true, "shown");
  t.eq(keptSprite.getParent(), null, "removed itself");
  t.eq(parent.getChildrenCount(), 0, "the other node removed itself too");
  keptSprite.release();
});
