// Every ease stepped on a node at a quarter, a half and three quarters of its time, against the
// engine's curve computed in C++ (__e.curve).
var t = __t, m = __n, e = __e;
var distance = 100;
function move() { return cc.MoveBy.create(1, { x: distance, y: 0 }); }

// [class, extra create arguments, curve name, curve parameter]
var cases = [
  [cc.EaseIn, [2], "rateIn", 2], [cc.EaseOut, [3], "rateOut", 3], [cc.EaseInOut, [2], "rateInOut", 2],
  [cc.EaseExponentialIn, [], "exponentialIn"], [cc.EaseExponentialOut, [], "exponentialOut"],
  [cc.EaseExponentialInOut, [], "exponentialInOut"],
  [cc.EaseSineIn, [], "sineIn"], [cc.EaseSineOut, [], "sineOut"], [cc.EaseSineInOut, [], "sineInOut"],
  [cc.EaseElasticIn, [], "elasticIn", 0.3], [cc.EaseElasticOut, [0.6], "elasticOut", 0.6],
  [cc.EaseElasticInOut, [], "elasticInOut", 0.3],
  [cc.EaseBounceIn, [], "bounceIn"], [cc.EaseBounceOut, [], "bounceOut"], [cc.EaseBounceInOut, [], "bounceInOut"],
  [cc.EaseBackIn, [], "backIn"], [cc.EaseBackOut, [], "backOut"], [cc.EaseBackInOut, [], "backInOut"],
  [cc.EaseQuadraticActionIn, [], "quadraticIn"], [cc.EaseQuadraticActionOut, [], "quadraticOut"],
  [cc.EaseQuadraticActionInOut, [], "quadraticInOut"],
  [cc.EaseQuarticActionIn, [], "quarticIn"], [cc.EaseQuarticActionOut, [], "quarticOut"],
  [cc.EaseQuarticActionInOut, [], "quarticInOut"],
  [cc.EaseQuinticActionIn, [], "quinticIn"], [cc.EaseQuinticActionOut, [], "quinticOut"],
  [cc.EaseQuinticActionInOut, [], "quinticInOut"],
  [cc.EaseCircleActionIn, [], "circleIn"], [cc.EaseCircleActionOut, [], "circleOut"],
  [cc.EaseCircleActionInOut, [], "circleInOut"],
  [cc.EaseCubicActionIn, [], "cubicIn"], [cc.EaseCubicActionOut, [], "cubicOut"],
  [cc.EaseCubicActionInOut, [], "cubicInOut"],
];
t.eq(cases.length + 1, 34, "every concrete ease (the Bezier ease below)");

// Steps a made ease on a new node; checks x at each quarter against want(t).
function stepped(what, ease, want) {
  var manager = new cc.ActionManager();
  var node = new cc.Node();
  manager.addAction(ease, node, false);
  manager.update(0);
  [0.25, 0.5, 0.75].forEach(function (time) {
    manager.update(0.25);
    var x = m.position(node).x, expected = distance * want(time);
    t.ok(Math.abs(x - expected) < 2e-3, what + " at " + time + ": got " + x + ", want " + expected);
  });
  manager.update(0.25);
  t.ok(Math.abs(m.position(node).x - distance * want(1)) < 2e-3, what + " at the end");
}

cases.forEach(function (row) {
  var c = row[0];
  var ease = c.create.apply(c, [move()].concat(row[1]));
  stepped(c.name, ease, function (time) { return e.curve(row[2], time, row[3]); });
});

// The Bezier ease with its four values; with none set it stays at 0 (the engine's default).
var bezier = cc.EaseBezierAction.create(move());
bezier.setBezierParamer(0, 0.1, 0.9, 1);
stepped("EaseBezierAction", bezier, function (time) { return e.curve("bezier", time, 0, 0.1, 0.9, 1); });
stepped("EaseBezierAction unset", cc.EaseBezierAction.create(move()), function (time) {
  return e.curve("bezier", time, 0, 0, 0, 0);
});
// Its reverse takes the values in reverse order over the reversed move.
var back = bezier.reverse();
var manager = new cc.ActionManager();
var node = new cc.Node();
manager.addAction(back, node, false);
manager.update(0);
manager.update(0.25);
var wantBack = -distance * e.curve("bezier", 0.25, 1, 0.9, 0.1, 0);
t.ok(Math.abs(m.position(node).x - wantBack) < 2e-3, "reversed bezier: " + m.position(node).x + " vs " + wantBack);

// Eases made by new, ctor and initWithAction run the same curves.
var byNew = new cc.EaseSineInOut();
byNew.initWithAction(move());
stepped("EaseSineInOut by new", byNew, function (time) { return e.curve("sineInOut", time); });
var byCtor = Object.create(cc.EaseCubicActionOut.prototype);
cc.EaseCubicActionOut.prototype.ctor.call(byCtor);
byCtor.initWithAction(move());
stepped("EaseCubicActionOut by ctor", byCtor, function (time) { return e.curve("cubicOut", time); });
var rateByNew = new cc.EaseIn();
rateByNew.initWithAction(move(), 3);
stepped("EaseIn by new", rateByNew, function (time) { return e.curve("rateIn", time, 3); });
var elasticByNew = new cc.EaseElasticIn();
elasticByNew.initWithAction(move(), 0.45);
stepped("EaseElasticIn by new", elasticByNew, function (time) { return e.curve("elasticIn", time, 0.45); });
// Clones run the same curve; a reversed sine in runs the sine out back.
stepped("clone of EaseBackOut", cc.EaseBackOut.create(move()).clone(), function (time) {
  return e.curve("backOut", time);
});
stepped("reverse of EaseSineIn", cc.EaseSineIn.create(move()).reverse(), function (time) {
  return -e.curve("sineOut", time);
});

// On the running scene over frames: an eased sequence ends where its moves add up.
var mover = new cc.Node();
m.addChild(m.scene(), mover);
m.run(mover, cc.EaseSineInOut.create(cc.Sequence.create(move(), cc.MoveBy.create(0.5, { x: 0, y: 20 }))));
t.after(120, function () { t.eq(m.position(mover), { x: distance, y: 20 }, "the eased sequence ended"); });
