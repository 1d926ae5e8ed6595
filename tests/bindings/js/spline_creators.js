// Bezier and spline actions from arrays of points.
require("lib/table_checks.js");
var t = __t, m = __n, F = tableChecks.manualFile;
var curve = [{ x: 0, y: 100 }, { x: 100, y: 100 }, { x: 100, y: 0 }];
var three = [{ x: 0, y: 0 }, { x: 10, y: 0 }, { x: 10, y: 10 }];

// [what, make, class, points]
[
  ["BezierBy", function () { return cc.BezierBy.create(2, curve); }, "kite::BezierBy"],
  ["BezierTo, extra points ignored", function () { return cc.BezierTo.create(2, curve.concat([{ x: 9, y: 9 }])); },
   "kite::BezierTo"],
  ["CardinalSplineTo", function () { return cc.CardinalSplineTo.create(1, three, 0.2); }, "kite::CardinalSplineTo", three],
  ["CardinalSplineBy", function () { return cc.CardinalSplineBy.create(1, three, 0); }, "kite::CardinalSplineBy", three],
  ["CatmullRomTo", function () { return cc.CatmullRomTo.create(1, three); }, "kite::CatmullRomTo", three],
  ["CatmullRomBy", function () { return cc.CatmullRomBy.create(1, three); }, "kite::CatmullRomBy", three],
  ["CatmullRomTo of no points", function () { return cc.CatmullRomTo.create(1, []); }, "kite::CatmullRomTo", []],
  ["a spline of one point", function () { return cc.CardinalSplineTo.create(1, [{ x: 5, y: 5 }], 0); },
   "kite::CardinalSplineTo", [{ x: 5, y: 5 }]],
].forEach(function (row) {
  var d = m.describe(row[1]());
  t.eq(d.cls, row[2], row[0]);
  if (row[3]) t.eq(d.points, row[3], row[0] + ": points");
});

var catmull = cc.CatmullRomBy.create(1, three);
t.eq(catmull.initWithDuration(3, [{ x: 1, y: 1 }, { x: 2, y: 2 }]), true, "Catmull-Rom initWithDuration");
t.eq(m.describe(catmull).duration, 3, "with the new duration");
t.eq(m.describe(catmull).points, [{ x: 1, y: 1 }, { x: 2, y: 2 }], "and the new points");
var cardinal = cc.CardinalSplineBy.create(1, three, 0);
t.eq(cardinal.initWithDuration(2, three, 1), true, "CardinalSplineTo's initWithDuration, reached from a By");
var bezier = cc.BezierTo.create(1, curve);
t.eq(bezier.initWithDuration(4, curve), true, "Bezier initWithDuration");
t.eq(m.describe(bezier).duration, 4, "Bezier re-initialised");

// Counts: raised at once.
[
  ["BezierBy with one", function () { cc.BezierBy.create(1); }, "wrong number of arguments: 1, was expecting 2"],
  ["CardinalSplineTo with two", function () { cc.CardinalSplineTo.create(1, three); },
   "wrong number of arguments: 2, was expecting 3"],
  ["CatmullRomTo with three", function () { cc.CatmullRomTo.create(1, three, 0); },
   "wrong number of arguments: 3, was expecting 2"],
  ["Bezier init with one", function () { bezier.initWithDuration(1); },
   "js_kite_BezierTo_initWithDuration : wrong number of arguments: 1, was expecting 2"],
  ["Cardinal init with two", function () { cardinal.initWithDuration(1, three); },
   "js_kite_CardinalSplineTo_initWithDuration : wrong number of arguments: 2, was expecting 3"],
  ["Catmull init with one", function () { catmull.initWithDuration(1); },
   "js_kite_CatmullRom_initWithDuration : wrong number of arguments: 1, was expecting 2"],
].forEach(function (row) { t.throws(row[1], row[2], row[0]); });
t.eq(t.logs(), [], "counts are not logged");

// Conversions and natives: logged.
var node = new cc.Node();
tableChecks.table([
  ["Bezier of two points", function () { cc.BezierBy.create(1, curve.slice(0, 2)); }, "Error processing arguments",
   "js_BezierActions_create", F],
  ["Bezier of no points", function () { cc.BezierTo.create(1, []); }, "Error processing arguments",
   "js_BezierActions_create", F],
  ["a point that is not an object", function () { cc.CatmullRomTo.create(1, [{ x: 1, y: 1 }, 5]); },
   "Error processing arguments", "js_CatmullRomActions_create", F],
  ["points that are not an array", function () { cc.CardinalSplineBy.create(1, {}, 0); },
   "Error processing arguments", "js_CardinalSplineActions_create", F],
  ["Bezier init with two points", function () { bezier.initWithDuration(1, curve.slice(1)); },
   "js_kite_Bezier_initWithDuration : Error processing arguments", "js_BezierActions_initWithDuration", F],
  ["Bezier init on a node", function () { cc.BezierBy.prototype.initWithDuration.call(node, 1, curve); },
   "js_kite_Bezier_initWithDuration : Invalid Native Object", "js_BezierActions_initWithDuration", F],
  ["Cardinal init on a Bezier", function () { cc.CardinalSplineTo.prototype.initWithDuration.call(bezier, 1, three, 0); },
   "js_kite_CardinalSplineTo_initWithDuration : Invalid Native Object", "js_kite_CardinalSplineTo_initWithDuration", F],
  ["Catmull init on a cardinal spline", function () { cc.CatmullRomTo.prototype.initWithDuration.call(cardinal, 1, three); },
   "js_kite_CatmullRom_initWithDuration : Invalid Native Object", "js_CatmullRomActions_initWithDuration", F],
  ["Catmull init with a bad point", function () { catmull.initWithDuration(1, [null]); },
   "js_kite_CatmullRom_initWithDuration : Error processing arguments", "js_CatmullRomActions_initWithDuration", F],
]);
t.throws(function () { cc.BezierBy.create({ valueOf: function () { throw new Error("no number"); } }, curve); },
         "no number", "a duration that throws keeps its own error");

// Running: a Bezier ends at its end; a spline under two points takes its time and stays put.
var a = new cc.Node(), b = new cc.Node();
m.addChild(m.scene(), a);
m.addChild(m.scene(), b);
m.run(a, cc.BezierBy.create(0.5, curve));
m.run(b, cc.CardinalSplineBy.create(0.5, [{ x: 40, y: 40 }], 0));
t.after(60, function () {
  t.eq(m.position(a), { x: 100, y: 0 }, "the Bezier ended at its end position");
  t.eq(m.position(b), { x: 0, y: 0 }, "the one-point spline did nothing");
});
