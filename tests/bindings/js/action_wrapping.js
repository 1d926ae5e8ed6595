// repeat, repeatForever, _speed and easing move the script object over to the wrapper.
require("lib/table_checks.js");
var t = __t, m = __n;
function move() { return cc.BezierBy.create(1, [{ x: 0, y: 1 }, { x: 1, y: 1 }, { x: 1, y: 0 }]); }

var a = move();
t.ok(a.repeat(3) === a, "repeat returns this");
t.eq(m.describe(a).cls, "kite::Repeat", "the object stands for the Repeat");
t.eq(m.describe(a).duration, 3, "three times one second");
t.eq(m.describe(a).inner, "kite::BezierBy", "around the old action");
t.eq(m.describe(a).innerHasObject, false, "which has no script object of its own");

// [what, make, class, duration or speed]
[
  ["repeat 2.9 is 2", function () { return move().repeat(2.9); }, "kite::Repeat", { duration: 2 }],
  ["repeatForever", function () { return move().repeatForever(); }, "kite::RepeatForever", {}],
  ["_speed 0 is allowed", function () { return move()._speed(0); }, "kite::Speed", { speed: 0 }],
  ["_speed 2", function () { return move()._speed(2); }, "kite::Speed", { speed: 2 }],
  ["easing with nothing keeps the action", function () { return move().easing(); }, "kite::BezierBy", {}],
  ["tag 0 with its rate", function () { return move().easing({ tag: 0, param: 2 }); }, "kite::EaseIn", { rate: 2 }],
  ["tag 9 without param has period 0.3", function () { return move().easing({ tag: 9 }); }, "kite::EaseElasticIn",
   { period: 0.3 }],
  ["tag 10 with a period", function () { return move().easing({ tag: 10, param: 0.5 }); }, "kite::EaseElasticOut",
   { period: 0.5 }],
  ["tag 18 with four values", function () {
     return move().easing({ tag: 18, param: 0, param2: 0.5, param3: 0.5, param4: 1 });
   }, "kite::EaseBezierAction", {}],
  ["tag 18 whose values do not convert is skipped", function () {
     return move().easing({ tag: 18, param: 1, param2: 0, param3: { valueOf: function () { throw 1; } }, param4: 0 });
   }, "kite::BezierBy", {}],
  ["the last descriptor is outermost", function () { return move().easing({ tag: 3 }, { tag: 33 }); },
   "kite::EaseCubicActionInOut", {}],
  ["a number and tag 40 are skipped", function () { return move().easing(5, { tag: 40 }, { tag: 1.5 }, { tag: 7 }); },
   "kite::EaseSineOut", {}],
].forEach(function (row) {
  var d = m.describe(row[1]());
  t.eq(d.cls, row[2], row[0]);
  Object.keys(row[3]).forEach(function (k) { t.eq(d[k], row[3][k], row[0] + ": " + k); });
});
t.eq(m.describe(move().easing({ tag: 3 }, { tag: 33 })).inner, "kite::EaseExponentialIn", "chained eases");

var node = new cc.Node();
var repeat = cc.ActionInterval.prototype.repeat;
var invalid = [
  ["repeat on a node", function () { repeat.call(node, 2); }, "js_kite_ActionInterval_repeat : Invalid Native Object",
   "js_kite_ActionInterval_repeat", tableChecks.manualFile],
  ["repeat on a plain object", function () { repeat.call({}, 2); },
   "js_kite_ActionInterval_repeat : Invalid Native Object", "js_kite_ActionInterval_repeat", tableChecks.manualFile],
  ["repeatForever on a node", function () { cc.ActionInterval.prototype.repeatForever.call(node); },
   "js_kite_ActionInterval_repeatForever : Invalid Native Object", "js_kite_ActionInterval_repeatForever",
   tableChecks.manualFile],
  ["_speed on a node", function () { cc.ActionInterval.prototype._speed.call(node, 1); },
   "js_kite_ActionInterval_speed : Invalid Native Object", "js_kite_ActionInterval_speed", tableChecks.manualFile],
  ["easing on a node", function () { cc.ActionInterval.prototype.easing.call(node); },
   "js_kite_ActionInterval_easing : Invalid Native Object", "js_kite_ActionInterval_easing", tableChecks.manualFile],
];
tableChecks.table(invalid);

var b = move();
[
  ["repeat 0", function () { b.repeat(0); }, "js_kite_ActionInterval_repeat : Repeat times must be greater than 0"],
  ["repeat 0.5", function () { b.repeat(0.5); }, "js_kite_ActionInterval_repeat : Repeat times must be greater than 0"],
  ["repeat -1", function () { b.repeat(-1); }, "js_kite_ActionInterval_repeat : Repeat times must be greater than 0"],
  ["repeat ()", function () { b.repeat(); }, "js_kite_ActionInterval_repeat : wrong number of arguments: 0, was expecting 1"],
  ["repeatForever (1)", function () { b.repeatForever(1); },
   "js_kite_ActionInterval_repeatForever : wrong number of arguments: 1, was expecting 0"],
  ["_speed -0.5", function () { b._speed(-0.5); }, "js_kite_ActionInterval_speed : Speed must not be negative"],
  ["_speed (1, 2)", function () { b._speed(1, 2); }, "js_kite_ActionInterval_speed : wrong number of arguments: 2, was expecting 1"],
  ["tag 0 without param", function () { b.easing({ tag: 0 }); },
   "js_kite_ActionInterval_easing : Invalid action: At least one action was expecting parameter"],
].forEach(function (row) { t.throws(row[1], row[2], row[0]); });
t.eq(m.describe(b).cls, "kite::BezierBy", "a failure leaves the object on its action");
t.eq(t.logs(), [], "these failures are not logged");

// A wrapped action runs as the wrapper: two rounds of a relative move end at twice its end.
var target = new cc.Node();
m.addChild(m.scene(), target);
var twice = move().repeat(2);
m.run(target, twice);
t.gc({ shrink: true });
t.after(30, function () {
  t.eq(m.describe(twice).cls, "kite::Repeat", "after a compacting collection the object still finds the wrapper");
});
t.after(150, function () {
  t.eq(m.position(target), { x: 2, y: 0 }, "the repeat ran both rounds");
  t.eq(m.describe(twice), null, "the finished repeat is gone with its object's link");
});
