// cc.DrawNode: lengths, parent, constructors, forms, messages and the matrix argument of onDraw.
require("lib/table_checks.js");
var t = __t, m = __n, dn = __dn;
var P = cc.DrawNode.prototype;
var red = { r: 255, g: 0, b: 0, a: 255 }, o = { x: 0, y: 0 };
function count(name, got, expected) {
  return "js_kite_DrawNode_" + name + " : wrong number of arguments: " + got + ", was expecting " + expected;
}
function bad(name) { return "js_kite_DrawNode_" + name + " : Error processing arguments"; }
function identity() { return [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]; }

// [function, length] in table order.
[
  [P.drawTriangle, 4], [P.getBlendFunc, 0], [P.onDraw, 2], [P.clear, 0], [P.setBlendFunc, 1], [P.init, 0],
  [P.drawDot, 3], [P.drawQuadBezier, 5], [P.drawCubicBezier, 6], [P.drawSegment, 4], [cc.DrawNode.create, 0],
  [P.ctor, 0], [P.drawPoly, 4],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });
t.eq(Object.getPrototypeOf(P), cc.Node.prototype, "DrawNode under Node");
t.eq(P.drawQuadraticBezier, undefined, "no drawQuadraticBezier");
t.eq(typeof P.setPosition, "function", "a draw node answers Node's functions");

// Constructors: neither new nor ctor runs init; init prepares the native.
var made = new cc.DrawNode();
t.ok(made instanceof cc.DrawNode, "new DrawNode");
t.eq(m.describe(made).cls, "kite::DrawNode", "new makes a kite::DrawNode");
t.eq(dn.buffer(made), { count: 0, capacity: 0, colour: null }, "new: an empty buffer");
t.eq(made.getBlendFunc(), { src: 1, dst: 771 }, "new: premultiplied blending");
t.eq(made.init(), true, "init");
t.eq(dn.buffer(made).capacity, 512, "init makes room");
t.eq(made.init(), true, "a second init");
var sub = Object.create(P), args = null;
sub._ctor = function () { args = Array.prototype.slice.call(arguments); };
t.eq(P.ctor.call(sub, 1, "a"), undefined, "ctor gives undefined");
t.eq([m.describe(sub).cls, args], ["kite::DrawNode", [1, "a"]], "ctor binds a native and runs _ctor");
t.eq(sub.init(), true, "init after ctor");

// Forms.
var d = cc.DrawNode.create();
t.ok(d instanceof cc.DrawNode, "create");
var first = d.getBlendFunc(), second = d.getBlendFunc();
t.eq([first, second], [{ src: 1, dst: 771 }, { src: 1, dst: 771 }], "getBlendFunc");
t.ok(first !== second, "a new object on every call");
t.eq(d.setBlendFunc({ src: 770, dst: 771 }), undefined, "setBlendFunc");
t.eq(d.getBlendFunc(), { src: 770, dst: 771 }, "getBlendFunc after setBlendFunc");
t.eq(d.drawDot(o, 2, red), undefined, "drawDot");
t.eq(dn.buffer(d), { count: 6, capacity: 512, colour: [255, 0, 0, 255] }, "a dot: (1, 0, 0, 1) as bytes");
d.clear();
d.drawDot(o, 2, { r: 0, g: 255, b: 0 });
t.eq(dn.buffer(d).count, 6, "a colour without alpha does not fail");
d.clear();
d.drawQuadBezier(o, { x: 5, y: 10 }, { x: 10, y: 0 }, 10, red);
var tenSegments = dn.buffer(d).count;
t.ok(tenSegments > 0, "drawQuadBezier with 10 segments: " + tenSegments);
d.clear();
d.drawQuadBezier(o, { x: 5, y: 10 }, { x: 10, y: 0 }, "10", red);
t.eq(dn.buffer(d).count, tenSegments, "the text \"10\" as the segment count");
d.clear();
t.eq(d.drawCubicBezier(o, { x: 2, y: 10 }, { x: 8, y: 10 }, { x: 10, y: 0 }, 4, red), undefined, "drawCubicBezier");
t.eq(d.drawSegment(o, { x: 10, y: 0 }, 1, red), undefined, "drawSegment");
t.eq(d.drawTriangle(o, { x: 1, y: 0 }, { x: 0, y: 1 }, red), undefined, "drawTriangle");
t.ok(dn.buffer(d).count > 0, "the shapes are in the buffer");
t.eq(d.clear(), undefined, "clear");
t.eq(dn.buffer(d), { count: 0, capacity: 512, colour: null }, "clear keeps the capacity");
t.eq(d.onDraw(identity(), 0), undefined, "onDraw with a matrix");
t.eq(d.onDraw(identity(), 7), undefined, "onDraw ignores the flags");

// The radius and colour of a failed drawDot are still converted.
var read = [];
var radius = { valueOf: function () { read.push("radius"); return 1; } };
var colour = { get r() { read.push("colour"); return 1; }, g: 0, b: 0, a: 1 };
var fn = "js_kite_DrawNode_";
tableChecks.table([
  ["create with an argument", function () { cc.DrawNode.create(1); }, "js_kite_DrawNode_create : wrong number of arguments", null],
  ["drawDot with two", function () { d.drawDot(o, 2); }, count("drawDot", 2, 3), null],
  ["drawDot of a number", function () { d.drawDot(5, radius, colour); }, bad("drawDot"), fn + "drawDot"],
  ["drawQuadBezier of a number", function () { d.drawQuadBezier(o, 1, o, 2, red); },
   bad("drawQuadraticBezier"), fn + "drawQuadraticBezier"],
  ["drawQuadBezier with NaN segments", function () { d.drawQuadBezier(o, o, o, NaN, red); },
   bad("drawQuadraticBezier"), fn + "drawQuadraticBezier"],
  ["drawQuadBezier with four", function () { d.drawQuadBezier(o, o, o, 2); }, count("drawQuadraticBezier", 4, 5), null],
  ["clear with one", function () { d.clear(1); }, count("clear", 1, 0), null],
  ["drawSegment of null", function () { d.drawSegment(null, o, 1, red); }, bad("drawSegment"), fn + "drawSegment"],
  ["drawCubicBezier with five", function () { d.drawCubicBezier(o, o, o, o, 1); }, count("drawCubicBezier", 5, 6), null],
  ["setBlendFunc of a number", function () { d.setBlendFunc(3); }, bad("setBlendFunc"), fn + "setBlendFunc"],
  ["init with one", function () { d.init(1); }, count("init", 1, 0), null],
  ["onDraw with one", function () { d.onDraw(identity()); }, count("onDraw", 1, 2), null],
  ["onDraw of a plain object", function () { d.onDraw({}, 0); }, bad("onDraw"), fn + "onDraw"],
  ["onDraw with NaN flags", function () { d.onDraw(identity(), NaN); }, bad("onDraw"), fn + "onDraw"],
  ["drawDot on a native-less object", function () { Object.create(P).drawDot(o, 1, red); },
   "js_kite_DrawNode_drawDot : Invalid Native Object", fn + "drawDot"],
  ["clear on a node", function () { P.clear.call(new cc.Node()); }, "js_kite_DrawNode_clear : Invalid Native Object",
   fn + "clear"],
]);
t.eq(read, ["radius", "colour"], "radius and colour converted after the failed centre");
t.eq(dn.buffer(d).count, 0, "failed calls draw nothing");

// The matrix: its own message is the pending exception; the binding still logs its two lines.
var fifth = identity();
fifth[4] = "1";
var fifteen = identity().slice(0, 15);
[
  ["15 numbers", fifteen, "array length error: 15, was expecting 16"],
  ["17 numbers", identity().concat([0]), "array length error: 17, was expecting 16"],
  ["an empty array", [], "array length error: 0, was expecting 16"],
  ["a string as the fifth", fifth, "not supported type in matrix"],
  ["null as the last", identity().slice(0, 15).concat([null]), "not supported type in matrix"],
].forEach(function (row) {
  t.logs();
  t.throws(function () { d.onDraw(row[1], 0); }, row[2], "onDraw of " + row[0]);
  var lines = t.logs();
  t.eq(lines.length, 2, row[0] + ": two log lines");
  t.ok(/Function: js_kite_DrawNode_onDraw$/.test(lines[0] || ""), row[0] + ": " + lines[0]);
  t.eq(lines[1], bad("onDraw"), row[0] + ": the binding's message is logged");
});
