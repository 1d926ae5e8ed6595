// The value functions of "cp" and the argument and result kinds.
require("lib/table_checks.js");
var t = __t;
var functionsFile = "frameworks/js-bindings/bindings/manual/chipmunk/js_bindings_chipmunk_functions";

function near(a, b, what) { t.ok(Math.abs(a - b) < 1e-9, what + ": " + a + " vs " + b); }

[
  ["vadd", [{ x: 1, y: 2 }, { x: 3, y: 4 }], { x: 4, y: 6 }],
  ["vsub", [{ x: 1, y: 2 }, { x: 3, y: 4 }], { x: -2, y: -2 }],
  ["vneg", [{ x: 1, y: -2 }], { x: -1, y: 2 }],
  ["vmult", [{ x: 1, y: 2 }, 3], { x: 3, y: 6 }],
  ["vdot", [{ x: 1, y: 2 }, { x: 3, y: 4 }], 11],
  ["vcross", [{ x: 1, y: 2 }, { x: 3, y: 4 }], -2],
  ["vperp", [{ x: 1, y: 2 }], { x: -2, y: 1 }],
  ["vrperp", [{ x: 1, y: 2 }], { x: 2, y: -1 }],
  ["vforangle", [0], { x: 1, y: 0 }],
  ["vnormalize", [{ x: 0, y: 0 }], { x: 0, y: 0 }],
  ["vnormalize_safe", [{ x: 0, y: 0 }], { x: 0, y: 0 }],
  ["veql", [{ x: 1, y: 2 }, { x: 1, y: 2 }], 1],
  ["vlength", [{ x: 3, y: 4 }], 5],
  ["vlengthsq", [{ x: 3, y: 4 }], 25],
  ["vdist", [{ x: 0, y: 0 }, { x: 3, y: 4 }], 5],
  ["vlerp", [{ x: 0, y: 0 }, { x: 2, y: 4 }, 0.5], { x: 1, y: 2 }],
  ["vclamp", [{ x: 3, y: 4 }, 1], { x: 0.6000000000000001, y: 0.8 }],
  ["vnear", [{ x: 0, y: 0 }, { x: 1, y: 0 }, 2], 1],
  ["fmax", ["7", 3], 7],
  ["fmin", [2, 3], 2],
  ["fabs", [-2], 2],
  ["fclamp", [5, 0, 1], 1],
  ["fclamp01", [-1], 0],
  ["flerp", [0, 10, 0.5], 5],
  ["flerpconst", [0, 10, 3], 3],
  ["bBNew", [0, 0, 10, 10], { l: 0, b: 0, r: 10, t: 10 }],
  ["bBArea", [{ l: 0, b: 0, r: 10, t: 10 }], 100],
  ["bBContainsVect", [{ l: 0, b: 0, r: 10, t: 10 }, { x: 20, y: 5 }], 0],
  ["bBContainsBB", [{ l: 0, b: 0, r: 10, t: 10 }, { l: 1, b: 1, r: 2, t: 2 }], 1],
  ["bBIntersects", [{ l: 0, b: 0, r: 10, t: 10 }, { l: 20, b: 20, r: 30, t: 30 }], 0],
  ["bBMerge", [{ l: 0, b: 0, r: 1, t: 1 }, { l: 2, b: 2, r: 3, t: 3 }], { l: 0, b: 0, r: 3, t: 3 }],
  ["bBExpand", [{ l: 0, b: 0, r: 1, t: 1 }, { x: 5, y: -1 }], { l: 0, b: -1, r: 5, t: 1 }],
  ["bBClampVect", [{ l: 0, b: 0, r: 1, t: 1 }, { x: 5, y: -1 }], { x: 1, y: 0 }],
  ["bBNewForCircle", [{ x: 1, y: 1 }, 1], { l: 0, b: 0, r: 2, t: 2 }],
  ["bBSegmentQuery", [{ l: 0, b: 0, r: 1, t: 1 }, { x: 5, y: 5 }, { x: 6, y: 5 }], Infinity],
  ["bBMergedArea", [{ l: 0, b: 0, r: 1, t: 1 }, { l: 2, b: 2, r: 3, t: 3 }], 9],
  ["areaForCircle", [0, 1], Math.PI],
  ["areaForSegment", [{ x: 0, y: 0 }, { x: 1, y: 0 }, 0], 0],
  ["momentForBox", [1, 2, 2], 2 / 3],
  ["momentForBox2", [1, { l: -1, b: -1, r: 1, t: 1 }], 2 / 3],
  ["momentForCircle", [2, 0, 1, { x: 0, y: 0 }], 1],
  ["momentForSegment", [1, { x: -1, y: 0 }, { x: 1, y: 0 }], 1 / 3],
  ["initChipmunk", [], undefined],
  ["resetShapeIdCounter", [], undefined],
].forEach(function (row) {
  var got = cp[row[0]].apply(null, row[1]);
  if (typeof row[2] === "number" && typeof got === "number" && isFinite(row[2])) near(got, row[2], row[0]);
  else t.eq(got, row[2], row[0]);
});
near(cp.vtoangle({ x: 0, y: 1 }), Math.PI / 2, "vtoangle");
t.ok(cp.vadd({ x: 1, y: 1 }, { x: 0, y: 0 }) !== cp.vadd({ x: 1, y: 1 }, { x: 0, y: 0 }), "new vectors");
t.ok(Number.isNaN(cp.fabs(undefined)), "undefined is NaN for a number argument");
var vadd = cp.vadd;
t.eq(vadd({ x: 1, y: 1 }, { x: 1, y: 1 }), { x: 2, y: 2 }, "detached");
// The older line's polygon area: clockwise is positive.
t.eq(cp.areaForPoly([0, 0, 0, 1, 1, 1, 1, 0]), 1, "clockwise square");
t.eq(cp.areaForPoly([0, 0, 1, 0, 1, 1, 0, 1]), -1, "counter-clockwise square");
t.eq(cp.areaForPoly([]), 0, "no vertices");
t.eq(cp.centroidForPoly([0, 0, 0, 2, 2, 2, 2, 0]), { x: 1, y: 1 }, "centroid");
near(cp.momentForPoly(1, [-1, -1, -1, 1, 1, 1, 1, -1], { x: 0, y: 0 }), 2 / 3, "momentForPoly");
// recenterPoly recentres the pairs in place.
var verts = [0, 0, 0, 2, 2, 2, 2, 0];
t.eq(cp.recenterPoly(verts), undefined, "recenterPoly");
t.eq(verts, [-1, -1, -1, 1, 1, 1, 1, -1], "recentred in place");

// Conversion failures: the conversion's message is raised, the binding's only logged.
t.logs();
t.throws(function () { cp.momentForPoly(1, [1, 2, 3], { x: 0, y: 0 }); }, "Array lenght should be even", "odd array");
var lines = t.logs();
t.eq(lines[lines.length - 1], "Error parsing args", "then the binding's message is logged");
t.throws(function () { cp.areaForPoly("x"); }, "Object must be an array", "not an array");
t.eq(cp.areaForPoly(["1", "2", "3", "4"]), 0, "strings convert");
var huge = [];
huge.length = (1 << 17) + 2;
t.throws(function () { cp.areaForPoly(huge); }, "Too many vertices", "over 2^16 vectors refused first");
t.throws(function () { cp.vadd(null, { x: 0, y: 0 }); }, "Not a valid JS object", "null vector");
t.throws(function () { cp.bBArea(null); }, "Not a valid JS object", "null box");
t.eq(cp.bBArea({ l: 1 }), NaN, "missing box fields are NaN");
t.throws(function () { cp.fabs({ valueOf: function () { throw new Error("boom"); } }); }, "boom", "ToNumber throws");
