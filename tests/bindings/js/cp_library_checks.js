// What the library would end the process on, reached with bad arguments from scripts: each
// is a script error with the library's message, and the process goes on.
var t = __t;

function space() {
  var s = cp.spaceNew();
  cp.spaceSetGravity(s, { x: 0, y: -10 });
  return s;
}
function bodyIn(s) {
  var b = cp.bodyNew(1, 1);
  cp.spaceAddBody(s, b);
  return b;
}
function staticBody() { return cp.bodyNewStatic(); }
// Two bodies that cannot move (static and kinematic), or that cannot turn.
function fixedPair() { return [staticBody(), cp.bodyNew(Infinity, Infinity)]; }
function unturnablePair() { return [cp.bodyNew(1, Infinity), cp.bodyNew(1, Infinity)]; }
function joined(pair, make) {
  var s = space();
  var c = make(pair[0], pair[1]);
  cp.spaceAddConstraint(s, c);
  return s;
}
var zero = { x: 0, y: 0 };
var nan = { x: NaN, y: 0 };
var inf = { x: 0, y: Infinity };

[
  // Bodies: the library's sanity checks after a change.
  ["position NaN", function () { cp.bodySetPos(cp.bodyNew(1, 1), nan); }, "Body's position is invalid."],
  ["position infinite", function () { new cp.Body(1, 1).setPos(inf); }, "Body's position is invalid."],
  ["velocity infinite", function () { cp.bodySetVel(cp.bodyNew(1, 1), inf); }, "Body's velocity is invalid."],
  ["force NaN", function () { new cp.Body(1, 1).setForce(nan); }, "Body's force is invalid."],
  ["angle infinite", function () { cp.bodySetAngle(cp.bodyNew(1, 1), Infinity); }, "Body's angle is invalid."],
  ["angular velocity NaN", function () { new cp.Body(1, 1).setAngVel(NaN); }, "Body's angular velocity is invalid."],
  ["torque infinite", function () { cp.bodySetTorque(cp.bodyNew(1, 1), -Infinity); }, "Body's torque is invalid."],
  ["force applied NaN", function () { cp.bodyApplyForce(cp.bodyNew(1, 1), nan, zero); }, "Body's force is invalid."],
  ["force applied at an infinite offset", function () { new cp.Body(1, 1).applyForce({ x: 1, y: 0 }, inf); }, "Body's torque is invalid."],
  ["impulse infinite", function () { cp.bodyApplyImpulse(cp.bodyNew(1, 1), inf, zero); }, "Body's velocity is invalid."],
  ["velocity update with NaN gravity", function () { cp.bodyUpdateVelocity(cp.bodyNew(1, 1), nan, 1, 1); }, "Body's velocity is invalid."],
  ["velocity update over an infinite time", function () { new cp.Body(1, 1).updateVelocity({ x: 0, y: -1 }, 1, Infinity); }, "Body's velocity is invalid."],
  ["position update over an infinite time", function () { cp.bodyUpdatePosition(cp.bodyNew(1, 1), Infinity); }, "Body's position is invalid."],
  // Sleeping.
  ["sleeping twice", function () {
    var s = space();
    cp.spaceSetSleepTimeThreshold(s, 1);
    var b = bodyIn(s);
    cp.bodySleep(b);
    cp.bodySleep(b);
  }, "The body is already sleeping and it's group cannot be reassigned."],
  // Members.
  ["removing a shape twice", function () {
    var s = space();
    var shape = cp.circleShapeNew(bodyIn(s), 1, zero);
    cp.spaceAddShape(s, shape);
    cp.spaceRemoveShape(s, shape);
    cp.spaceRemoveShape(s, shape);
  }, "Cannot remove a shape that was not added to the space. (Removed twice maybe?)"],
  ["removing a body twice", function () {
    var s = new cp.Space();
    var b = s.addBody(new cp.Body(1, 1));
    s.removeBody(b);
    s.removeBody(b);
  }, "Cannot remove a body that was not added to the space. (Removed twice maybe?)"],
  ["removing a constraint twice", function () {
    var s = space();
    var c = cp.pivotJointNew(bodyIn(s), bodyIn(s), zero);
    cp.spaceAddConstraint(s, c);
    cp.spaceRemoveConstraint(s, c);
    cp.spaceRemoveConstraint(s, c);
  }, "Cannot remove a constraint that was not added to the space. (Removed twice maybe?)"],
  // Constraints the solver cannot solve.
  ["pin joint between fixed bodies", function () { joined(fixedPair(), function (a, b) { return cp.pinJointNew(a, b, zero, { x: 0, y: 1 }); }); }, "Unsolvable collision or constraint."],
  ["slide joint between fixed bodies", function () { joined(fixedPair(), function (a, b) { return cp.slideJointNew(a, b, zero, zero, 0, 1); }); }, "Unsolvable collision or constraint."],
  ["damped spring between fixed bodies", function () { joined(fixedPair(), function (a, b) { return cp.dampedSpringNew(a, b, zero, zero, 1, 1, 1); }); }, "Unsolvable collision or constraint."],
  ["pivot joint between fixed bodies", function () { joined(fixedPair(), function (a, b) { return cp.pivotJointNew(a, b, zero); }); }, "Unsolvable constraint."],
  ["groove joint between fixed bodies", function () { joined(fixedPair(), function (a, b) { return cp.grooveJointNew(a, b, zero, { x: 1, y: 0 }, zero); }); }, "Unsolvable constraint."],
  ["rotary spring between unturnable bodies", function () { joined(unturnablePair(), function (a, b) { return cp.dampedRotarySpringNew(a, b, 0, 1, 1); }); }, "Unsolvable spring."],
  ["gear joint between unturnable bodies", function () { joined(unturnablePair(), function (a, b) { return cp.gearJointNew(a, b, 0, 1); }); }, "Unsolvable constraint."],
  ["a groove of zero length", function () { cp.grooveJointNew(cp.bodyNew(1, 1), cp.bodyNew(1, 1), zero, zero, zero); }, "A groove joint's groove must not be of zero length."],
  ["a groove made zero-length", function () { new cp.GrooveJoint(new cp.Body(1, 1), new cp.Body(1, 1), zero, { x: 1, y: 0 }, zero).setGrooveB(zero); }, "A groove joint's groove must not be of zero length."],
  ["motor between fixed bodies", function () { joined(fixedPair(), function (a, b) { return cp.simpleMotorNew(a, b, 1); }); }, "Unsolvable constraint."],
  ["a joined body made unturnable, then a step", function () {
    var s = space();
    var a = bodyIn(s), b = cp.bodyNew(1, Infinity);
    cp.spaceAddConstraint(s, cp.rotaryLimitJointNew(a, b, 0, 1));
    cp.bodySetMoment(a, Infinity);
    cp.spaceStep(s, 1 / 60);
  }, "Unsolvable constraint."],
  // Steps.
  ["a NaN time step", function () { cp.spaceStep(space(), NaN); }, "The time step must be finite."],
  ["an infinite gravity", function () { var s = new cp.Space(); s.setGravity(inf); s.step(1 / 60); }, "Gravity must be finite."],
  ["a NaN anchor: the step after the one that spoilt the bodies", function () {
    var s = space();
    var a = bodyIn(s), b = bodyIn(s);
    cp.spaceAddConstraint(s, cp.pinJointNew(a, b, nan, { x: 0, y: 1 }));
    for (var i = 0; i < 3; ++i) cp.spaceStep(s, 1 / 60);
  }, "Body's velocity is invalid."],
  ["mass and moment of a body such a step spoilt", function () {
    var s = space();
    var a = bodyIn(s), b = bodyIn(s);
    cp.spaceAddConstraint(s, cp.pinJointNew(a, b, nan, { x: 0, y: 1 }));
    cp.spaceStep(s, 1 / 60);
    cp.bodySetMoment(a, 2);
    cp.bodySetMass(a, 2);
    t.eq([cp.bodyGetMass(a), cp.bodyGetMoment(a)], [2, 2], "stored, as the library stores them");
    cp.spaceStep(s, 1 / 60);
  }, "Body's velocity is invalid."],
].forEach(function (row) { t.throws(row[1], row[2], row[0]); });

// Mass and moment setters store any positive value, on bodies of every kind.
[
  ["mass on a static body", function () { var b = staticBody(); cp.bodySetMass(b, 2); return cp.bodyGetMass(b); }, 2],
  ["moment on a static body", function () { var b = new cp.Body(Infinity, Infinity); b.setMoment(2); return b.getMoment(); }, 2],
  ["moment on an infinite-mass body", function () { var b = cp.bodyNew(Infinity, Infinity); cp.bodySetMoment(b, 2); return cp.bodyGetMoment(b); }, 2],
  ["infinite mass", function () { var b = cp.bodyNew(1, 1); cp.bodySetMass(b, Infinity); return cp.bodyGetMass(b); }, Infinity],
].forEach(function (row) { t.eq(row[1](), row[2], row[0]); });

// The other joints of zero length and a zero time step are no fault: made, added and stepped
// (the library only warns of a pin joint of zero length, on standard error).
[
  ["pin joint", function (a, b) { return cp.pinJointNew(a, b, zero, zero); }],
  ["slide joint", function (a, b) { return cp.slideJointNew(a, b, zero, zero, 0, 0); }],
  ["damped spring", function (a, b) { return cp.dampedSpringNew(a, b, zero, zero, 0, 1, 1); }],
  ["pivot joint", function (a, b) { return cp.pivotJointNew(a, b, zero); }],
].forEach(function (row) {
  var s = space();
  var a = bodyIn(s), b = bodyIn(s);
  cp.spaceAddConstraint(s, row[1](a, b));
  for (var i = 0; i < 10; ++i) cp.spaceStep(s, 1 / 60);
  cp.spaceStep(s, 0);
  t.ok(cp.bodyGetPos(a).y < 0 && cp.bodyGetPos(a).y === cp.bodyGetPos(b).y, row[0] + " of zero length steps");
});
