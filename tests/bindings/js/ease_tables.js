// The ease classes' tables: parents, constructors, lengths, row forms and their messages,
// float read-backs, natives of the wrong class, and eases made by new or ctor.
require("lib/table_checks.js");
var t = __t, m = __n;
var node = new cc.Node();
function move() { return cc.MoveBy.create(1, { x: 10, y: 0 }); }
function fn() {}

// [class, parent, constructor ("refuses" or "own"), create length or null, has ctor]
var classes = [
  [cc.ActionEase, cc.ActionInterval, "refuses", null, false],
  [cc.EaseRateAction, cc.ActionEase, "refuses", null, false],
  [cc.EaseIn, cc.EaseRateAction, "own", 2, false],
  [cc.EaseOut, cc.EaseRateAction, "own", 2, false],
  [cc.EaseInOut, cc.EaseRateAction, "own", 2, false],
  [cc.EaseExponentialIn, cc.ActionEase, "own", 1, false],
  [cc.EaseExponentialOut, cc.ActionEase, "own", 1, false],
  [cc.EaseExponentialInOut, cc.ActionEase, "own", 1, false],
  [cc.EaseSineIn, cc.ActionEase, "own", 1, false],
  [cc.EaseSineOut, cc.ActionEase, "own", 1, false],
  [cc.EaseSineInOut, cc.ActionEase, "own", 1, false],
  [cc.EaseElastic, cc.ActionEase, "refuses", null, false],
  [cc.EaseElasticIn, cc.EaseElastic, "own", 1, false],
  [cc.EaseElasticOut, cc.EaseElastic, "own", 1, false],
  [cc.EaseElasticInOut, cc.EaseElastic, "own", 1, false],
  [cc.EaseBounce, cc.ActionEase, "refuses", null, false],
  [cc.EaseBounceIn, cc.EaseBounce, "own", 1, false],
  [cc.EaseBounceOut, cc.EaseBounce, "own", 1, false],
  [cc.EaseBounceInOut, cc.EaseBounce, "own", 1, false],
  [cc.EaseBackIn, cc.ActionEase, "own", 1, false],
  [cc.EaseBackOut, cc.ActionEase, "own", 1, false],
  [cc.EaseBackInOut, cc.ActionEase, "own", 1, false],
  [cc.EaseBezierAction, cc.ActionEase, "own", 1, true],
  [cc.EaseQuadraticActionIn, cc.ActionEase, "own", 1, true],
  [cc.EaseQuadraticActionOut, cc.ActionEase, "own", 1, true],
  [cc.EaseQuadraticActionInOut, cc.ActionEase, "own", 1, true],
  [cc.EaseQuarticActionIn, cc.ActionEase, "own", 1, true],
  [cc.EaseQuarticActionOut, cc.ActionEase, "own", 1, true],
  [cc.EaseQuarticActionInOut, cc.ActionEase, "own", 1, true],
  [cc.EaseQuinticActionIn, cc.ActionEase, "own", 1, true],
  [cc.EaseQuinticActionOut, cc.ActionEase, "own", 1, true],
  [cc.EaseQuinticActionInOut, cc.ActionEase, "own", 1, true],
  [cc.EaseCircleActionIn, cc.ActionEase, "own", 1, true],
  [cc.EaseCircleActionOut, cc.ActionEase, "own", 1, true],
  [cc.EaseCircleActionInOut, cc.ActionEase, "own", 1, true],
  [cc.EaseCubicActionIn, cc.ActionEase, "own", 1, true],
  [cc.EaseCubicActionOut, cc.ActionEase, "own", 1, true],
  [cc.EaseCubicActionInOut, cc.ActionEase, "own", 1, true],
];
t.eq(classes.length, 38, "38 ease classes");
classes.forEach(function (row) {
  var c = row[0], name = c.name;
  t.eq(Object.getPrototypeOf(c.prototype), row[1].prototype, name + " under " + row[1].name);
  t.ok(c.prototype.hasOwnProperty("__nativeObj"), name + " has __nativeObj");
  if (row[3] === null) {
    t.eq(c.hasOwnProperty("create"), false, name + " has no create");
  } else {
    t.eq(c.create.length, row[3], name + ".create length");
  }
  t.eq(c.prototype.hasOwnProperty("ctor"), row[4], name + " ctor");
  if (row[4]) t.eq(c.prototype.ctor.length, 0, name + ".ctor length");
  if (row[2] === "refuses") {
    t.throws(function () { return new c(); }, "cc." + name + " is not constructible", "new " + name);
    return;
  }
  // new: a bound native of the class, without an inner action, duration 0.
  var made = new c();
  t.ok(made instanceof c, "new " + name + " is a " + name);
  t.eq(m.describe(made).cls, "kite::" + name, "new " + name + " has its own native");
  t.eq(made.getInnerAction(), null, "new " + name + " has no inner action");
  t.eq(made.getDuration(), 0, "new " + name + " has duration 0");
  // create: its own class, holding the action given.
  var inner = move();
  var eased = row[3] === 2 ? c.create(inner, 2) : c.create(inner);
  t.ok(eased instanceof c, name + ".create gives a " + name);
  t.eq(eased.getInnerAction(), inner, name + ": the very inner object");
  t.eq(eased.getDuration(), 1, name + ": the inner duration");
});
t.ok(cc.EaseSineIn.prototype.ctor === undefined, "no ctor inherited on other eases");

// [function, length]
[
  [cc.ActionEase.prototype.initWithAction, 1], [cc.ActionEase.prototype.getInnerAction, 0],
  [cc.EaseRateAction.prototype.setRate, 1], [cc.EaseRateAction.prototype.initWithAction, 2],
  [cc.EaseRateAction.prototype.getRate, 0], [cc.EaseElastic.prototype.setPeriod, 1],
  [cc.EaseElastic.prototype.initWithAction, 1], [cc.EaseElastic.prototype.getPeriod, 0],
  [cc.EaseBezierAction.prototype.setBezierParamer, 4],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });

// Float fields read back as floats.
t.eq(cc.EaseElasticIn.create(move()).getPeriod(), 0.30000001192092896, "the engine's period");
t.eq(cc.EaseElasticIn.create(move(), 0.6).getPeriod(), 0.6000000238418579, "period 0.6");
t.eq(cc.EaseElasticOut.create(move(), 0.6).getPeriod(), 0.6000000238418579, "elastic out period");
t.eq(cc.EaseElasticInOut.create(move()).getPeriod(), 0.30000001192092896, "elastic in-out period");
t.eq(cc.EaseIn.create(move(), 0.1).getRate(), 0.10000000149011612, "rate 0.1");
var rated = cc.EaseOut.create(move(), 3);
rated.setRate("2");
t.eq(rated.getRate(), 2, "setRate from a string");
var elastic = new cc.EaseElasticOut();
t.eq(elastic.initWithAction(move()), true, "elastic init with the action only");
t.eq(elastic.getPeriod(), 0.30000001192092896, "with the period 0.3");
t.eq(elastic.initWithAction(move(), 0.5), true, "elastic init with a period");
t.eq(elastic.getPeriod(), 0.5, "period 0.5");
elastic.setPeriod(0.7);
t.eq(elastic.getPeriod(), 0.699999988079071, "setPeriod");
t.eq(m.describe(elastic).period, 0.7, "the native's period");
var rateInit = new cc.EaseInOut();
t.eq(rateInit.initWithAction(move(), 4), true, "rate init");
t.eq(rateInit.getRate(), 4, "rate 4");

// Two creates with one action share it; each ease is its own object.
var shared = move();
var e1 = cc.EaseSineOut.create(shared), e2 = cc.EaseSineOut.create(shared);
t.ok(e1 !== e2, "two eases");
t.eq([e1.getInnerAction(), e2.getInnerAction()], [shared, shared], "one inner action");
t.eq(cc.EaseIn.create(cc.Sequence.create(move(), move()), 2).getInnerAction() instanceof cc.Sequence, true,
     "an inner sequence keeps its class");

// Virtual rows dispatch on the native; results take their own classes.
t.ok(cc.EaseSineIn.create(move()).clone() instanceof cc.EaseSineIn, "clone of a sine in");
t.ok(cc.EaseSineIn.create(move()).reverse() instanceof cc.EaseSineOut, "its reverse is a sine out");
var reversedRate = cc.EaseIn.create(move(), 2).reverse();
t.ok(reversedRate instanceof cc.EaseIn, "the reverse of a rate ease in");
t.eq(reversedRate.getRate(), 0.5, "has the inverse rate");
t.ok(cc.EaseElasticIn.create(move(), 0.6).reverse() instanceof cc.EaseElasticOut, "elastic in reverses to out");
t.ok(cc.ActionEase.prototype.getInnerAction.call(cc.EaseBounceIn.create(move())) instanceof cc.MoveBy,
     "getInnerAction through the base");
var bezier = cc.EaseBezierAction.create(move());
bezier.setBezierParamer(0, 0.25, 0.5, 1);
t.ok(bezier.clone() instanceof cc.EaseBezierAction, "bezier clone");

// Row forms and their messages: [what, fn, message, logged function or null]
var sine = cc.EaseSineIn.create(move());
tableChecks.table([
  ["EaseIn with only an action", function () { cc.EaseIn.create(move()); },
   "js_kite_EaseIn_create : wrong number of arguments", null],
  ["EaseIn with a number action", function () { cc.EaseIn.create(5, 2); },
   "js_kite_EaseIn_create : Error processing arguments", "js_kite_EaseIn_create"],
  ["EaseIn with an object without a native", function () { cc.EaseIn.create({}, 2); }, "Invalid Native Object",
   "js_kite_EaseIn_create"],
  ["EaseSineIn with a number", function () { cc.EaseSineIn.create(5); },
   "js_kite_EaseSineIn_create : Error processing arguments", "js_kite_EaseSineIn_create"],
  ["EaseSineIn with two", function () { cc.EaseSineIn.create(move(), 1); },
   "js_kite_EaseSineIn_create : wrong number of arguments", null],
  ["EaseBezierAction with none", function () { cc.EaseBezierAction.create(); },
   "js_kite_EaseBezierAction_create : wrong number of arguments", null],
  ["EaseCubicActionIn with null", function () { cc.EaseCubicActionIn.create(null); },
   "js_kite_EaseCubicActionIn_create : Error processing arguments", "js_kite_EaseCubicActionIn_create"],
  ["elastic with a number and a period", function () { cc.EaseElasticIn.create(5, 0.6); },
   "js_kite_EaseElasticIn_create : wrong number of arguments", null],
  ["elastic with three", function () { cc.EaseElasticIn.create(move(), 0.6, 1); },
   "js_kite_EaseElasticIn_create : wrong number of arguments", null],
  ["elastic with none", function () { cc.EaseElasticOut.create(); },
   "js_kite_EaseElasticOut_create : wrong number of arguments", null],
  ["elastic with an object without a native", function () { cc.EaseElasticInOut.create({}); },
   "Invalid Native Object", "js_kite_EaseElasticInOut_create"],
  ["elastic period that is no number", function () { cc.EaseElasticIn.create(move(), { valueOf: null, toString: null }); },
   "js_kite_EaseElasticIn_create : wrong number of arguments", null],
  ["elastic init with none", function () { elastic.initWithAction(); },
   "js_kite_EaseElastic_initWithAction : wrong number of arguments: 0, was expecting 1", null],
  ["elastic init with three", function () { elastic.initWithAction(move(), 1, 2); },
   "js_kite_EaseElastic_initWithAction : wrong number of arguments: 3, was expecting 1", null],
  ["elastic init with a number", function () { elastic.initWithAction(3); },
   "js_kite_EaseElastic_initWithAction : Error processing arguments", "js_kite_EaseElastic_initWithAction"],
  ["rate init with one", function () { rateInit.initWithAction(move()); },
   "js_kite_EaseRateAction_initWithAction : wrong number of arguments: 1, was expecting 2", null],
  ["rate init with a number action", function () { rateInit.initWithAction(1, 2); },
   "js_kite_EaseRateAction_initWithAction : Error processing arguments", "js_kite_EaseRateAction_initWithAction"],
  ["base init with none", function () { sine.initWithAction(); },
   "js_kite_ActionEase_initWithAction : wrong number of arguments: 0, was expecting 1", null],
  ["getInnerAction with one", function () { sine.getInnerAction(1); },
   "js_kite_ActionEase_getInnerAction : wrong number of arguments: 1, was expecting 0", null],
  ["setRate with none", function () { rated.setRate(); },
   "js_kite_EaseRateAction_setRate : wrong number of arguments: 0, was expecting 1", null],
  ["getRate with one", function () { rated.getRate(1); },
   "js_kite_EaseRateAction_getRate : wrong number of arguments: 1, was expecting 0", null],
  ["setPeriod with none", function () { elastic.setPeriod(); },
   "js_kite_EaseElastic_setPeriod : wrong number of arguments: 0, was expecting 1", null],
  ["getPeriod with one", function () { elastic.getPeriod(1); },
   "js_kite_EaseElastic_getPeriod : wrong number of arguments: 1, was expecting 0", null],
  ["setBezierParamer with three", function () { bezier.setBezierParamer(1, 2, 3); },
   "js_kite_EaseBezierAction_setBezierParamer : wrong number of arguments: 3, was expecting 4", null],
  ["a prototype as this", function () { cc.ActionEase.prototype.getInnerAction.call(cc.ActionEase.prototype); },
   "js_kite_ActionEase_getInnerAction : Invalid Native Object", "js_kite_ActionEase_getInnerAction"],
  // Natives of the wrong class never reach the engine.
  ["EaseIn of an instant", function () { cc.EaseIn.create(cc.CallFunc.create(fn), 2); },
   "js_kite_EaseIn_create : Error processing arguments", "js_kite_EaseIn_create"],
  ["EaseSineIn of an instant", function () { cc.EaseSineIn.create(cc.CallFunc.create(fn)); },
   "js_kite_EaseSineIn_create : Error processing arguments", "js_kite_EaseSineIn_create"],
  ["EaseBounceOut of a speed", function () { cc.EaseBounceOut.create(cc.Speed.create(move(), 1)); },
   "js_kite_EaseBounceOut_create : Error processing arguments", "js_kite_EaseBounceOut_create"],
  ["EaseIn of a node", function () { cc.EaseIn.create(node, 2); },
   "js_kite_EaseIn_create : Error processing arguments", "js_kite_EaseIn_create"],
  ["elastic of an instant", function () { cc.EaseElasticIn.create(cc.CallFunc.create(fn), 0.3); },
   "js_kite_EaseElasticIn_create : wrong number of arguments", null],
  ["init of an instant", function () { new cc.EaseSineOut().initWithAction(cc.CallFunc.create(fn)); },
   "js_kite_ActionEase_initWithAction : Error processing arguments", "js_kite_ActionEase_initWithAction"],
  ["rate row on another ease", function () { cc.EaseRateAction.prototype.setRate.call(sine, 2); },
   "js_kite_EaseRateAction_setRate : Invalid Native Object", "js_kite_EaseRateAction_setRate"],
  ["elastic row on a rate ease", function () { cc.EaseElastic.prototype.getPeriod.call(rated); },
   "js_kite_EaseElastic_getPeriod : Invalid Native Object", "js_kite_EaseElastic_getPeriod"],
  ["ease row on a move", function () { cc.ActionEase.prototype.getInnerAction.call(move()); },
   "js_kite_ActionEase_getInnerAction : Invalid Native Object", "js_kite_ActionEase_getInnerAction"],
  ["bezier row on a cubic ease", function () {
     cc.EaseBezierAction.prototype.setBezierParamer.call(cc.EaseCubicActionIn.create(move()), 1, 2, 3, 4); },
   "js_kite_EaseBezierAction_setBezierParamer : Invalid Native Object", "js_kite_EaseBezierAction_setBezierParamer"],
]);

// A pending exception stays; the rate is converted after a bad action, the next one is not.
var converted = 0;
t.logs();
t.throws(function () { cc.EaseOut.create(5, { valueOf: function () { ++converted; return 2; } }); },
         "js_kite_EaseOut_create : Error processing arguments", "the rate converts after a bad action");
t.eq(converted, 1, "the rate was converted");
t.logs();
t.throws(function () { cc.EaseOut.create({}, { valueOf: function () { ++converted; return 2; } }); },
         "Invalid Native Object", "an object without a native ends the call");
t.eq(converted, 1, "before the rate");
t.logs();
t.throws(function () { cc.EaseIn.create(move(), { valueOf: function () { throw new Error("mine"); } }); }, "mine",
         "the thrown exception stays");
t.eq(t.logs().length, 2, "and the failure is logged");

// Eases made by new or ctor before initWithAction do nothing when run, and copy to null.
var script = {};
classes.forEach(function (row) {
  if (row[2] !== "own") return;
  var made = [new row[0]()];
  if (row[4]) {
    var bare = Object.create(row[0].prototype);
    row[0].prototype.ctor.call(bare);
    made.push(bare);
  }
  made.forEach(function (e, i) {
    var what = row[0].name + (i ? " by ctor" : " by new");
    e.startWithTarget(node);
    e.step(0.1);
    e.update(0.5);
    t.eq(e.clone(), null, what + ": clone");
    t.eq(e.reverse(), null, what + ": reverse");
    e.stop();
    var manager = new cc.ActionManager();
    manager.addAction(e, node, false);
    manager.update(0);
    manager.update(0.5);
    manager.removeAllActions();
  });
});
t.eq(m.position(node), { x: 0, y: 0 }, "the node never moved");

// ctor on a plain object binds a native of the class; the object then answers as one.
var plain = Object.create(cc.EaseCubicActionIn.prototype);
cc.EaseCubicActionIn.prototype.ctor.call(plain);
t.eq(m.describe(plain).cls, "kite::EaseCubicActionIn", "ctor binds a native");
t.eq(plain.getInnerAction(), null, "without an inner action");
var later = move();
t.eq(plain.initWithAction(later), true, "then initWithAction");
t.eq(plain.getInnerAction(), later, "the inner action");
t.eq(plain.getDuration(), 1, "and its duration");
t.ok(plain.clone() instanceof cc.EaseCubicActionIn, "clone after init");
var seen = [];
var Sub = function () { this.ctor.apply(this, arguments); };
Sub.prototype = Object.create(cc.EaseBezierAction.prototype);
Sub.prototype._ctor = function (action) { seen.push(this.initWithAction(action)); };
var sub = new Sub(move());
t.eq(seen, [true], "_ctor ran with the arguments");
t.eq(m.describe(sub).inner, "kite::MoveBy", "_ctor gave the inner action");
// An inherited ctor binds the base class: the subclass's rows refuse it.
var Wrong = function () { cc.EaseQuadraticActionIn.prototype.ctor.call(this); };
Wrong.prototype = Object.create(cc.EaseBezierAction.prototype);
var wrong = new Wrong();
tableChecks.table([
  ["bezier row on a quadratic native", function () { wrong.setBezierParamer(1, 2, 3, 4); },
   "js_kite_EaseBezierAction_setBezierParamer : Invalid Native Object", "js_kite_EaseBezierAction_setBezierParamer"],
]);

// A second initWithAction gives up the first inner action, which dies with the frame.
var first = move(), second = move();
var twice = new cc.EaseSineIn();
twice.retain();
t.eq(twice.initWithAction(first), true, "first init");
t.eq(twice.initWithAction(second), true, "second init");
t.eq(twice.getInnerAction(), second, "keeps the second");
var again = cc.EaseSineInOut.create(second);
again.retain();
t.eq(again.initWithAction(second), true, "init with the action it holds");
// An ease that dies with the frame gives back its inner action once; the script's own hold on
// the inner action keeps it usable.
var keptInner = move();
keptInner.retain();
var shortEase = cc.EaseQuinticActionOut.create(keptInner);
t.after(2, function () {
  t.throws(function () { shortEase.getInnerAction(); }, "js_kite_ActionEase_getInnerAction : Invalid Native Object",
           "the ease died with the frame");
  t.eq(keptInner.getDuration(), 1, "its inner action lives on");
  t.ok(cc.EaseSineIn.create(keptInner).getInnerAction() === keptInner, "and eases again");
  keptInner.release();
  t.throws(function () { first.getDuration(); }, "js_kite_FiniteTimeAction_getDuration : Invalid Native Object",
           "the first inner action is released");
  t.eq(twice.getInnerAction(), second, "the second lives on");
  t.eq(again.getInnerAction(), second, "held once more, still alive");
  t.eq(second.getDuration(), 1, "and usable");
  twice.release();
  again.release();
});
