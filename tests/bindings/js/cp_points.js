// The points "cp" gives: plain objects with writable, enumerable, permanent x then y, a new one
// each call, read back as arguments like any point, through moving collections too.
var t = __t;
var R = Math.SQRT1_2;

function isPoint(p, what) {
  t.ok(p !== null && typeof p === "object" && Object.getPrototypeOf(p) === Object.prototype, what + ": a plain object");
  t.ok(Object.isExtensible(p), what + ": extensible");
  t.eq(Object.getOwnPropertyNames(p), ["x", "y"], what + ": x then y");
  ["x", "y"].forEach(function (k) {
    var d = Object.getOwnPropertyDescriptor(p, k);
    t.eq([typeof d.value, d.writable, d.enumerable, d.configurable], ["number", true, true, false], what + "." + k);
  });
}
function close(a, b) { return Object.is(a, b) || Math.abs(a - b) < 1e-12; }
function samePoint(p, want, what) {
  t.ok(close(p.x, want.x) && close(p.y, want.y), what + ": got " + p.x + ", " + p.y + ", want " + want.x + ", " + want.y);
}

// The vector functions.
[
  ["vadd", [{ x: 1, y: 2 }, { x: 3, y: 4 }], { x: 4, y: 6 }],
  ["vsub", [{ x: 1, y: 2 }, { x: 3, y: 4 }], { x: -2, y: -2 }],
  ["vneg", [{ x: 1, y: -2 }], { x: -1, y: 2 }],
  ["vmult", [{ x: 1, y: 2 }, 3], { x: 3, y: 6 }],
  ["vperp", [{ x: 1, y: 2 }], { x: -2, y: 1 }],
  ["vrperp", [{ x: 1, y: 2 }], { x: 2, y: -1 }],
  ["vforangle", [Math.PI], { x: -1, y: Math.sin(Math.PI) }],
  ["vnormalize", [{ x: 3, y: 4 }], { x: 0.6, y: 0.8 }],
  ["vnormalize_safe", [{ x: 0, y: 0 }], { x: 0, y: 0 }],
  ["vclamp", [{ x: 3, y: 4 }, 10], { x: 3, y: 4 }],
  ["vlerp", [{ x: 0, y: 0 }, { x: 2, y: 4 }, 0.25], { x: 0.5, y: 1 }],
  ["vlerpconst", [{ x: 0, y: 0 }, { x: 3, y: 4 }, 10], { x: 3, y: 4 }],
  ["vproject", [{ x: 2, y: 2 }, { x: 1, y: 0 }], { x: 2, y: 0 }],
  ["vrotate", [{ x: 1, y: 2 }, { x: 0, y: 1 }], { x: -2, y: 1 }],
  ["vunrotate", [{ x: -2, y: 1 }, { x: 0, y: 1 }], { x: 1, y: 2 }],
  ["vslerp", [{ x: 1, y: 0 }, { x: 0, y: 1 }, 0.5], { x: R, y: R }],
  ["vslerpconst", [{ x: 1, y: 0 }, { x: 0, y: 1 }, Math.PI], { x: 0, y: 1 }],
  ["bBClampVect", [{ l: 0, b: 0, r: 1, t: 1 }, { x: 5, y: -1 }], { x: 1, y: 0 }],
  ["bBWrapVect", [{ l: 0, b: 0, r: 2, t: 2 }, { x: 3, y: -1 }], { x: 1, y: 1 }],
  ["vmult", [{ x: 1e308, y: -1 }, 10], { x: Infinity, y: -10 }],
  // Any point is read: other layouts, text, a getter, a made point.
  ["vadd", [{ y: 2, x: 1 }, { x: "3", y: "4", z: 0 }], { x: 4, y: 6 }],
  ["vadd", [{ get x() { return 5; }, y: 1 }, cp.vneg({ x: 1, y: 1 })], { x: 4, y: 0 }],
].forEach(function (row) {
  var what = row[0] + "(" + JSON.stringify(row[1]) + ")";
  var p = cp[row[0]].apply(null, row[1]);
  isPoint(p, what);
  samePoint(p, row[2], what);
  t.ok(p !== cp[row[0]].apply(null, row[1]), what + ": a new point each call");
});

// Numbers pass as they are: NaN and negative zero too.
var odd = cp.vadd({ x: NaN, y: -0 }, { x: -0, y: -0 });
isPoint(odd, "NaN and -0");
t.ok(Number.isNaN(odd.x) && Object.is(odd.y, -0), "NaN and -0 kept: " + odd.x + ", " + (1 / odd.y));

// The body's vectors, as methods and as functions of its handle.
var body = new cp.Body(2, 3);
body.setPos({ x: 5, y: 7 });
body.setVel({ x: 1, y: -1 });
body.setAngle(Math.PI / 2);
body.setForce({ x: 3, y: 4 });
var handle = body.getHandle();
[
  ["getPos", [], { x: 5, y: 7 }],
  ["getVel", [], { x: 1, y: -1 }],
  ["getRot", [], { x: 0, y: 1 }],
  ["getForce", [], { x: 3, y: 4 }],
  ["local2World", [{ x: 1, y: 0 }], { x: 5, y: 8 }],
  ["world2Local", [{ x: 5, y: 8 }], { x: 1, y: 0 }],
  ["getVelAtLocalPoint", [{ x: 1, y: 0 }], { x: 1, y: -1 }],
  ["getVelAtWorldPoint", [{ x: 5, y: 8 }], { x: 1, y: -1 }],
].forEach(function (row) {
  var method = body[row[0]].apply(body, row[1]);
  isPoint(method, "body." + row[0]);
  samePoint(method, row[2], "body." + row[0]);
  var fn = cp["body" + row[0][0].toUpperCase() + row[0].slice(1)].apply(null, [handle].concat(row[1]));
  isPoint(fn, "cp.body" + row[0]);
  samePoint(fn, method, "cp.body" + row[0] + " as the method");
});
// Other classes' vectors.
var space = new cp.Space();
space.setGravity({ x: 0, y: -9.5 });
samePoint(space.getGravity(), { x: 0, y: -9.5 }, "space.getGravity");
isPoint(space.getGravity(), "space.getGravity");
var circle = new cp.CircleShape(body, 2, { x: 0.5, y: -0.5 });
samePoint(circle.getOffset(), { x: 0.5, y: -0.5 }, "circle.getOffset");
isPoint(circle.getOffset(), "circle.getOffset");

// `this` of a vector row: its class, a derived class for a parent's row, and refusals.
samePoint(circle.getSurfaceVelocity(), { x: 0, y: 0 }, "a shape's row on a circle");
[[space, "a space"], [circle, "a shape"], [{}, "a plain object"]].forEach(function (row) {
  t.throws(function () { cp.Body.prototype.getPos.call(row[0]); }, "Invalid private object", "getPos on " + row[1]);
});
var gone = new cp.Body(1, 1);
gone.destroy();
t.throws(function () { gone.getPos(); }, "Invalid private object", "getPos on a destroyed body");

// A made point is a point like any other: written, extended, frozen, it reads as it is.
var p = cp.vadd({ x: 1, y: 2 }, { x: 0, y: 0 });
p.x = 9;
samePoint(cp.vadd(p, { x: 0, y: 0 }), { x: 9, y: 2 }, "a written point");
t.eq(delete p.y, false, "its fields stay");
p.z = 1;
samePoint(cp.vadd(p, { x: 0, y: 0 }), { x: 9, y: 2 }, "an extended point");
samePoint(cp.vadd(Object.freeze(cp.vneg({ x: 1, y: 2 })), { x: 0, y: 0 }), { x: -1, y: -2 }, "a frozen point");
t.throws(function () { cp.vadd(null, { x: 0, y: 0 }); }, "Not a valid JS object", "null is still refused");
t.throws(function () { cp.vadd({ get x() { throw new Error("x getter"); } }, p); }, "x getter", "a getter's error passes");

// Points made before moving collections still read right, and points made after them too.
var kept = [];
for (var i = 0; i < 300; ++i) kept.push(cp.vmult({ x: i, y: -i }, 0.5));
t.gc({ minor: true });
t.gc({ shrink: true });
for (var j = 0; j < 2; ++j) {
  kept.forEach(function (q, k) {
    if (q.x !== k / 2 || q.y !== -k / 2) t.fail("kept point " + k + ": " + q.x + ", " + q.y);
  });
  samePoint(cp.vadd(kept[299], kept[1]), { x: 150, y: -150 }, "kept points as arguments, round " + j);
  isPoint(cp.vadd(kept[2], kept[3]), "a point made after the collections, round " + j);
  t.gc({ shrink: true });
}
