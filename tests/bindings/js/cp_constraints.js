// The constraint classes and functions.
var t = __t;
var classesFile = "frameworks/js-bindings/bindings/manual/chipmunk/js_bindings_chipmunk_auto_classes";
var a = new cp.Body(1, 1), b = new cp.Body(1, 1);
b.setPos({ x: 10, y: 0 });
var v0 = { x: 0, y: 0 }, v1 = { x: 1, y: 0 };

// [class, arguments, getter, value]
[
  ["GrooveJoint", [a, b, v0, v1, v1], "getGrooveB", v1],
  ["SimpleMotor", [a, b, 3], "getRate", 3],
  ["PivotJoint", [a, b, v0, v1], "getAnchr2", v1],
  ["PinJoint", [a, b, v0, v1], "getAnchr1", v0],
  ["SlideJoint", [a, b, v0, v1, 2, 5], "getMax", 5],
  ["SlideJoint", [a, b, v0, v1, 2, 5], "getMin", 2],
  ["GearJoint", [a, b, 0.5, 2], "getRatio", 2],
  ["DampedRotarySpring", [a, b, 1, 2, 3], "getDamping", 3],
  ["DampedSpring", [a, b, v0, v1, 4, 5, 6], "getRestLength", 4],
  ["RatchetJoint", [a, b, 0.25, 0.5], "getRatchet", 0.5],
  ["RotaryLimitJoint", [a, b, -1, 1], "getMax", 1],
].forEach(function (row) {
  var Cls = cp[row[0]];
  var joint = new (Function.prototype.bind.apply(Cls, [null].concat(row[1])))();
  t.ok(joint instanceof cp.Constraint, row[0] + " is a Constraint");
  t.eq(joint[row[2]](), row[3], row[0] + " " + row[2]);
  t.ok(joint.getA() === a && joint.getB() === b, row[0] + " bodies");
  t.eq(joint.getSpace(), null, row[0] + " in no space");
  var more = row[1].concat([0]);
  t.throws(function () { new (Function.prototype.bind.apply(Cls, [null].concat(more)))(); },
           row[0] === "PivotJoint" ? "Invalid number of arguments" : "Invalid number of arguments", row[0] + " count");
});
var pivot = new cp.PivotJoint(a, b, { x: 5, y: 0 });
t.eq([pivot.getAnchr1(), pivot.getAnchr2()], [{ x: 5, y: 0 }, { x: -5, y: 0 }], "one pivot in each body's frame");
t.throws(function () { new cp.PivotJoint(a, b); }, "Invalid number of arguments", "two arguments");
t.throws(function () { new cp.PinJoint(a, {}, v0, v1); }, "Error converting jsval to object", "a body that is no cp object");
var pin = new cp.PinJoint(a, b, v0, v1);
pin.setDist(5);
t.eq(pin.getDist(), 5, "setDist");
pin.setMaxForce(-1);
t.eq(pin.getMaxForce(), -1, "a negative max force is stored");
pin.setMaxForce(Infinity);
t.throws(function () { cp.SlideJoint.prototype.getMax.call(pin); }, "Invalid private object", "another kind's row");
var space = new cp.Space();
space.addBody(a);
space.addBody(b);
t.ok(space.addConstraint(pin) === pin, "addConstraint gives its argument");
t.ok(pin.getSpace() === space, "in the space");
t.eq(space.containsConstraint(pin), 1, "contained");
for (var i = 0; i < 5; ++i) space.step(1 / 60);
t.eq(typeof pin.getImpulse(), "number", "impulse");
space.removeConstraint(pin);
t.throws(function () { space.removeConstraint(pin); },
         "Cannot remove a constraint that was not added to the space. (Removed twice maybe?)", "removed twice");

// Function style.
var ha = cp.bodyNew(1, 1), hb = cp.bodyNew(1, 1);
cp.bodySetPos(hb, { x: 10, y: 0 });
var j = cp.pivotJointNew(ha, hb, { x: 0, y: 0 });
t.eq(cp.pivotJointGetAnchr2(j), { x: -10, y: 0 }, "pivotJointNew with three");
var j4 = cp.pivotJointNew(ha, hb, v0, v1);
t.eq(cp.pivotJointGetAnchr2(j4), v1, "with four: pivotJointNew2");
t.throws(function () { cp.pivotJointNew(ha, hb); }, "Invalid number of arguments", "two");
t.eq(Array.from(cp.constraintGetA(j)), Array.from(ha), "constraintGetA");
t.eq(Array.from(cp.constraintGetSpace(j)), [0, 0], "in no space");
var g = cp.gearJointNew(ha, hb, 0, 1);
cp.gearJointSetRatio(g, 2);
t.eq(cp.gearJointGetRatio(g), 2, "gear ratio");
t.ok(cp.slideJointNew(ha, hb, v0, v1, NaN, 1) instanceof Uint32Array, "a NaN number still makes the joint");
t.throws(function () { cp.slideJointNew([0], hb, v0, v1, 1, 1); }, "Not a TypedArray object", "a body that is no pointer");
cp.constraintFree(j);
t.throws(function () { cp.constraintGetA(j); }, "Invalid handle", "freed");
