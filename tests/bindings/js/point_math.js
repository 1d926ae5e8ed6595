// The point functions of cc: single precision, one count rule, one conversion failure.
require("lib/table_checks.js");
var t = __t;
function f32(x) { return Math.fround(x); }
function p(x, y) { return { x: x, y: y }; }

// [function, arguments, result]
[
  ["pAdd", [p(1, 2), p(3, 4.5)], p(4, 6.5)],
  ["pSub", [p(1, 2), p(3, 5)], p(-2, -3)],
  ["pNeg", [p(1, -2)], p(-1, 2)],
  ["pMult", [p(1, 2), 3], p(3, 6)],
  ["pMult", [p(1, 2), "3"], p(3, 6)],
  ["pMidpoint", [p(0, 0), p(3, 5)], p(1.5, 2.5)],
  ["pDot", [p(1, 2), p(3, 4)], 11],
  ["pCross", [p(1, 2), p(3, 4)], -2],
  ["pPerp", [p(1, 2)], p(-2, 1)],
  ["pRPerp", [p(1, 2)], p(2, -1)],
  ["pProject", [p(2, 2), p(1, 0)], p(2, 0)],
  ["pRotate", [p(1, 0), p(0, 1)], p(0, 1)],
  ["pNormalize", [p(3, 4)], p(f32(0.6), f32(0.8))],
  ["pNormalize", [p(0, 0)], p(0, 0)],
  ["pClamp", [p(5, -5), p(0, 0), p(3, 3)], p(3, 0)],
  ["pClamp", [p(5, -5), p(3, 3), p(0, 0)], p(3, 0)],
  ["pLengthSQ", [p(3, 4)], 25],
  ["pLength", [p(3, 4)], 5],
  ["pDistanceSQ", [p(1, 1), p(4, 5)], 25],
  ["pDistance", [p(1, 1), p(4, 5)], 5],
  ["pAdd", [p(0.1, 0), p(0.2, 0)], p(f32(f32(0.1) + f32(0.2)), 0)],
  ["glEnableVertexAttribs", [7], null],
].forEach(function (row) { t.eq(cc[row[0]].apply(cc, row[1]), row[2], row[0] + " " + JSON.stringify(row[1])); });

var projected = cc.pProject(p(1, 1), p(0, 0));
t.ok(isNaN(projected.x) && isNaN(projected.y), "pProject onto (0, 0) gives non-numbers");

// Declared lengths and counts checked by the table's numbers.
var counts = { glEnableVertexAttribs: [1, 1], pAdd: [1, 2], pDistanceSQ: [1, 2], pDistance: [1, 2], pSub: [0, 2],
               pNeg: [0, 1], pMult: [0, 2], pMidpoint: [0, 2], pDot: [0, 2], pCross: [0, 2], pPerp: [0, 1],
               pRPerp: [0, 1], pProject: [0, 2], pRotate: [0, 2], pNormalize: [0, 1], pClamp: [2, 3],
               pLengthSQ: [1, 1], pLength: [1, 1] };
Object.keys(counts).forEach(function (name) {
  t.eq(cc[name].length, counts[name][0], name + ".length");
  var n = counts[name][1];
  t.throws(function () { cc[name].apply(cc, new Array(n + 1).fill(p(0, 0))); },
           "wrong number of arguments: " + (n + 1) + ", was expecting " + n, name + " with one too many");
});
t.throws(function () { cc.pAdd(p(1, 1)); }, "wrong number of arguments: 1, was expecting 2", "pAdd with one");
t.eq(t.logs(), [], "counts are not logged");

tableChecks.table([
  ["pAdd with a number", function () { cc.pAdd(p(1, 1), 5); }, "Error processing arguments", "js_kite_ccpAdd", tableChecks.manualFile],
  ["pNeg with null", function () { cc.pNeg(null); }, "Error processing arguments", "js_kite_ccpNeg", tableChecks.manualFile],
  ["pMult of a number", function () { cc.pMult(1, 2); }, "Error processing arguments", "js_kite_ccpMult", tableChecks.manualFile],
  ["pNormalize of a text", function () { cc.pNormalize("x"); }, "Error processing arguments", "js_kite_ccpNormalize", tableChecks.manualFile],
  ["flags that are not a number", function () { cc.glEnableVertexAttribs({}); }, "Error processing arguments",
   "js_kite_ccGLEnableVertexAttribs", tableChecks.manualFile],
]);

var pAdd = cc.pAdd;
cc.pAdd = function () { return 0; };
t.ok(cc.pAdd === pAdd, "read-only");
t.eq(delete cc.pAdd, false, "permanent");

// Every form of a point reads as the generic read does: literals in either order, extra and
// missing fields, text fields, getters put on later, frozen points and the points cc makes.
function withGetter() { var q = p(1, 2); Object.defineProperty(q, "x", { get: function () { return 9; } }); return q; }
function textAfter() { var q = cc.pAdd(p(10, 11), p(0, 0)); q.y = "12"; return q; }
function written() { var q = p(1, 2); q.x = 5; return q; }
[
  [p(1, 2), 1, 2],
  [p(1.5, -2.25), 1.5, -2.25],
  [{ x: "3", y: 4 }, 3, 4],
  [{ y: 2, x: 1 }, 1, 2],
  [{ x: 1 }, 1, NaN],
  [{ x: 1, y: 2, z: 3 }, 1, 2],
  [withGetter(), 9, 2],
  [written(), 5, 2],
  [Object.freeze(p(6, 7)), 6, 7],
  [Object.create(p(8, 9)), 8, 9],
  [textAfter(), 10, 12],
  [cc.pAdd(p(-1, 0.25), p(0, 0.25)), -1, 0.5],
].forEach(function (row, i) {
  var sum = cc.pAdd(row[0], p(0, 0));
  t.eq([sum.x, sum.y], [row[1], row[2]], "point form " + i);
  t.eq(__conv.cgpoint(row[0]), [true, row[1], row[2]], "point form " + i + " as a physics vector");
});
var chained = cc.pAdd(cc.pAdd(p(1, 2), p(3, 4)), cc.pSub(p(1, 1), p(0, 1)));
t.eq(chained, p(5, 6), "results fed back");
t.eq(JSON.stringify(cc.pAdd(p(1.5, 2), p(0, 0))), "{\"x\":1.5,\"y\":2}", "a plain object");
t.ok(Object.getPrototypeOf(cc.pNeg(p(1, 1))) === Object.prototype, "of Object.prototype");
var field = Object.getOwnPropertyDescriptor(cc.pNeg(p(1, 1)), "y");
t.eq([field.enumerable, field.writable, field.configurable], [true, true, false], "result fields");
t.ok(cc.pAdd(p(1, 2), p(0, 0)) !== cc.pAdd(p(1, 2), p(0, 0)), "a new object each call");
