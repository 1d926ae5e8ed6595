// The progress timer: lengths, forms, stored values, messages, a reverse bar's vertices and the
// sprite outliving the script's hold.
require("lib/table_checks.js");
var t = __t, m = __n, cg = __cg;
var texture = cg.texture(4, 4, [255, 0, 0, 255], [255, 0, 0, 255]);
var P = cc.ProgressTimer.prototype;

// [function, length]
[
  [P.initWithSprite, 1], [P.isReverseDirection, 0], [P.setBarChangeRate, 1], [P.getPercentage, 0], [P.setSprite, 1],
  [P.getType, 0], [P.getSprite, 0], [P.setMidpoint, 1], [P.getBarChangeRate, 0], [P.setReverseDirection, 1],
  [P.getMidpoint, 0], [P.setPercentage, 1], [P.setType, 1], [P.ctor, 0], [cc.ProgressTimer.create, 1],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });
t.eq(Object.getPrototypeOf(P), cc.Node.prototype, "under Node");
t.eq(Object.getOwnPropertyNames(P).filter(function (n) {
  return n !== "constructor" && typeof Object.getOwnPropertyDescriptor(P, n).value === "function";
}).length, 14, "14 methods with ctor");
t.eq(m.describe(new cc.ProgressTimer()).cls, "kite::ProgressTimer", "new");

var sprite = cg.sprite(texture);
var timer = cc.ProgressTimer.create(sprite);
t.eq([timer.getType(), timer.getPercentage(), timer.isReverseDirection()], [0, 0, false], "created: radial at 0");
t.ok(timer.getSprite() === sprite, "its sprite");
t.eq([timer.getMidpoint(), timer.getBarChangeRate()], [{ x: 0.5, y: 0.5 }, { x: 1, y: 1 }], "midpoint and rate");
// [setter, value, getter, read back]
[
  ["setPercentage", 150, "getPercentage", 100], ["setPercentage", -5, "getPercentage", 0],
  ["setPercentage", "25", "getPercentage", 25], ["setMidpoint", { x: 2, y: -1 }, "getMidpoint", { x: 1, y: 0 }],
  ["setBarChangeRate", { x: 2, y: -1 }, "getBarChangeRate", { x: 2, y: -1 }], ["setType", 1, "getType", 1],
  ["setType", 0, "getType", 0], ["setReverseDirection", "x", "isReverseDirection", true],
  ["setReverseDirection", 0, "isReverseDirection", false],
].forEach(function (row) {
  timer[row[0]](row[1]);
  t.eq(timer[row[2]](), row[3], row[0] + "(" + JSON.stringify(row[1]) + ")");
});

// A bar's vertices follow its direction: 4 forward, 8 reversed, whichever way it was switched.
var bar = cc.ProgressTimer.create(cg.sprite(texture));
bar.setType(1);
// [reverse, percentage, vertices]
[[false, 50, 4], [true, 60, 8], [true, 70, 8], [false, 80, 4], [true, 30, 8]].forEach(function (row) {
  bar.setReverseDirection(row[0]);
  bar.setPercentage(row[1]);
  t.eq(cg.vertices(bar), row[2], "bar reversed " + row[0] + " at " + row[1]);
});
// Radial: 3 vertices near the start, one more for each corner passed.
var radial = cc.ProgressTimer.create(cg.sprite(texture));
[[10, 3], [30, 4], [60, 5], [80, 6], [100, 7]].forEach(function (row) {
  radial.setPercentage(row[0]);
  t.eq(cg.vertices(radial), row[1], "radial at " + row[0]);
});

// new, then initWithSprite; ctor on a script object.
var plain = new cc.ProgressTimer();
t.eq(plain.getSprite(), null, "new: no sprite");
plain.setPercentage(40);
t.eq(cg.vertices(plain), 0, "and no vertices without one");
t.eq(plain.initWithSprite(cg.sprite(texture)), true, "initWithSprite");
t.eq(plain.getPercentage(), 0, "back to 0");
var sub = Object.create(P), ctorArgs = null;
sub._ctor = function () { ctorArgs = Array.prototype.slice.call(arguments); };
t.eq(sub.ctor("a"), undefined, "ctor gives undefined");
t.eq([m.describe(sub).cls, ctorArgs], ["kite::ProgressTimer", ["a"]], "ctor binds a timer and runs _ctor");

// Messages: [what, fn, message, logged function or null]
tableChecks.table([
  ["create(null)", function () { cc.ProgressTimer.create(null); }, "js_kite_ProgressTimer_create : Error processing arguments",
   "js_kite_ProgressTimer_create"],
  ["create()", function () { cc.ProgressTimer.create(); }, "js_kite_ProgressTimer_create : wrong number of arguments", null],
  ["create({})", function () { cc.ProgressTimer.create({}); }, "Invalid Native Object", "js_kite_ProgressTimer_create"],
  ["setReverseDirection()", function () { timer.setReverseDirection(); },
   "js_kite_ProgressTimer_setReverseDirection : wrong number of arguments", null],
  ["setReverseDirection with two", function () { timer.setReverseDirection(true, true); },
   "js_kite_ProgressTimer_setReverseDirection : wrong number of arguments", null],
  ["setPercentage()", function () { timer.setPercentage(); },
   "js_kite_ProgressTimer_setPercentage : wrong number of arguments: 0, was expecting 1", null],
  ["setSprite(null)", function () { timer.setSprite(null); }, "js_kite_ProgressTimer_setSprite : Error processing arguments",
   "js_kite_ProgressTimer_setSprite"],
  ["initWithSprite({})", function () { plain.initWithSprite({}); }, "Invalid Native Object",
   "js_kite_ProgressTimer_initWithSprite"],
  ["setMidpoint(5)", function () { timer.setMidpoint(5); }, "js_kite_ProgressTimer_setMidpoint : Error processing arguments",
   "js_kite_ProgressTimer_setMidpoint"],
  ["getType on a node", function () { P.getType.call(new cc.Node()); }, "js_kite_ProgressTimer_getType : Invalid Native Object",
   "js_kite_ProgressTimer_getType"],
]);
t.eq(timer.isReverseDirection(), false, "a failed setReverseDirection keeps the flag");

// The sprite the timer keeps outlives the frame; the timer draws it, then dies first.
var kept = cc.ProgressTimer.create(cg.sprite(texture));
kept.setPercentage(50);
kept.retain();
m.scene().addChild(kept);
t.after(3, function () {
  t.gc();
  t.ok(kept.getSprite() instanceof cc.Sprite, "the sprite outlives its frame");
  kept.setSprite(cg.sprite(texture));
  kept.setPercentage(75);
  kept.removeFromParent();
  kept.release();
});
t.after(5, function () {
  t.throws(function () { kept.getSprite(); }, "js_kite_ProgressTimer_getSprite : Invalid Native Object", "the timer died");
  t.logs();
});

// A timer that is a child of its own sprite: replacing that sprite lets the old one go, and the
// timer with it, after the timer's last write.
var owner = cg.sprite(texture);
var owned = cc.ProgressTimer.create(owner);
owner.addChild(owned);
t.after(2, function () {
  owned.setSprite(cg.sprite(texture));
  t.throws(function () { owned.getSprite(); }, "js_kite_ProgressTimer_getSprite : Invalid Native Object",
           "the timer went with the sprite that held it");
  t.logs();
});
