// What "cp" computes, case by case, with the values of the physics library line the module
// names (rather than those of the installed library). Trajectories are compared within a
// tolerance: the two lines' collision code differs in the low digits.
var t = __t;
var dt = 1 / 60;
var all = -1 >>> 0;
var locked = "This operation cannot be done safely during a call to cpSpaceStep() or during a query. Put these calls into a post-step callback.";

function run(space, steps, step) { for (var i = 0; i < steps; ++i) cp.spaceStep(space, step || dt); }
function near(got, want, tolerance, what) {
  t.ok(Math.abs(got - want) <= tolerance, what + ": got " + got + ", want " + want);
}
function nearV(got, want, tolerance, what) {
  t.ok(Math.abs(got.x - want.x) <= tolerance && Math.abs(got.y - want.y) <= tolerance,
       what + ": got " + JSON.stringify(got) + ", want " + JSON.stringify(want));
}
// Each section runs on its own: one that throws is reported and the next still runs.
function section(name, body) {
  try {
    body();
  } catch (e) {
    t.ok(false, name + ": threw " + e);
  }
}
function same(a, b) { return Array.from(a).join() === Array.from(b).join(); }
function space(gravity) {
  var s = cp.spaceNew();
  cp.spaceSetGravity(s, gravity || { x: 0, y: 0 });
  return s;
}
function bodyIn(s, mass, moment, position) {
  var b = cp.bodyNew(mass, moment);
  cp.spaceAddBody(s, b);
  if (position) cp.bodySetPos(b, position);
  return b;
}
function add(s, shape, type) {
  cp.spaceAddShape(s, shape);
  if (type) cp.shapeSetCollisionType(shape, type);
  return shape;
}
// The floor: a segment along y = 0 on the space's static body.
function floor(s, type) { return add(s, cp.segmentShapeNew(cp.spaceGetStaticBody(s), { x: -50, y: 0 }, { x: 50, y: 0 }, 0), type); }
function circleBody(s, radius, position, type) {
  var b = bodyIn(s, 1, cp.momentForCircle(1, 0, radius, { x: 0, y: 0 }), position);
  return { body: b, shape: add(s, cp.circleShapeNew(b, radius, { x: 0, y: 0 }), type) };
}
function boxBody(s, width, height, position, type) {
  var b = bodyIn(s, 1, cp.momentForBox(1, width, height), position);
  return { body: b, shape: add(s, cp.boxShapeNew(b, width, height), type) };
}
// Counts of a handler's calls, with what its functions were given.
function counted(s, a, b, extra) {
  var calls = { begin: 0, pre: 0, post: 0, separate: 0, arbiters: [] };
  extra = extra || {};
  cp.spaceAddCollisionHandler(s, a, b,
    function (arbiter, sp) { calls.begin++; return extra.begin ? extra.begin(arbiter, sp) : true; },
    function (arbiter, sp) { calls.pre++; return extra.pre ? extra.pre(arbiter, sp) : true; },
    function (arbiter, sp) { calls.post++; if (extra.post) extra.post(arbiter, sp); },
    function (arbiter, sp) { calls.separate++; if (extra.separate) extra.separate(arbiter, sp); });
  return calls;
}

// Forces and torques stay on a body until reset or set: they act at every step.
section("forces", function () {
  var s = space();
  var b = bodyIn(s, 1, 1);
  cp.bodySetForce(b, { x: 0, y: 60 });
  cp.bodySetTorque(b, 60);
  run(s, 1);
  nearV(cp.bodyGetVel(b), { x: 0, y: 1 }, 1e-9, "force, one step");
  t.eq(cp.bodyGetForce(b), { x: 0, y: 60 }, "the force stays after a step");
  t.eq(cp.bodyGetTorque(b), 60, "the torque stays after a step");
  run(s, 1);
  nearV(cp.bodyGetVel(b), { x: 0, y: 2 }, 1e-9, "force, two steps");
  near(cp.bodyGetAngVel(b), 2, 1e-9, "torque, two steps");
  cp.bodyResetForces(b);
  run(s, 1);
  nearV(cp.bodyGetVel(b), { x: 0, y: 2 }, 1e-9, "nothing acts after resetForces");
  near(cp.bodyGetAngVel(b), 2, 1e-9, "no torque after resetForces");

  var applied = bodyIn(s, 1, 1);
  cp.bodyApplyForce(applied, { x: 30, y: 0 }, { x: 0, y: 0 });
  cp.bodyApplyForce(applied, { x: 30, y: 0 }, { x: 0, y: 0 });
  run(s, 2);
  t.eq(cp.bodyGetForce(applied), { x: 60, y: 0 }, "applied forces add up and stay");
  nearV(cp.bodyGetVel(applied), { x: 2, y: 0 }, 1e-9, "applied force, two steps");

  var world = new cp.Space();
  var ball = world.addBody(new cp.Body(1, 1));
  ball.setForce({ x: 1, y: 0 });
  world.step(1);
  t.eq(ball.getForce(), { x: 1, y: 0 }, "object style: the force after the first step");
  world.step(1);
  t.eq(ball.getVel(), { x: 2, y: 0 }, "object style: setForce, two steps of 1 s");
  var pushed = world.addBody(new cp.Body(1, 1));
  pushed.applyForce({ x: 0, y: 1 }, { x: 0, y: 0 });
  world.step(1);
  world.step(1);
  t.eq(pushed.getVel(), { x: 0, y: 2 }, "object style: applyForce, two steps of 1 s");
  pushed.resetForces();
  world.step(1);
  t.eq(pushed.getVel(), { x: 0, y: 2 }, "object style: resetForces");
});

// Velocity limits clamp the integration; setting one wakes the body.
section("velocity limits", function () {
  var s = space({ x: 0, y: -100 });
  var b = bodyIn(s, 1, 1);
  cp.bodySetVelLimit(b, 5);
  run(s, 4);
  nearV(cp.bodyGetVel(b), { x: 0, y: -5 }, 1e-9, "velocity limit 5 after four steps");
  var s2 = space();
  var spun = bodyIn(s2, 1, 1);
  cp.bodySetAngVelLimit(spun, 2);
  cp.bodySetTorque(spun, 600);
  run(s2, 1);
  near(cp.bodyGetAngVel(spun), 2, 1e-9, "angular limit 2 after one step of torque 600");
  [
    ["setVelLimit", function (body) { cp.bodySetVelLimit(body, 3); }],
    ["setAngVelLimit", function (body) { cp.bodySetAngVelLimit(body, 3); }],
  ].forEach(function (row) {
    var sleeping = bodyIn(space(), 1, 1);
    cp.bodySleep(sleeping);
    row[1](sleeping);
    t.eq(cp.bodyIsSleeping(sleeping), 0, row[0] + " wakes the body");
  });
});

// Force and impulse take an offset from the centre, in world orientation, not a point.
section("offsets", function () {
  var f = { x: 0, y: 1 }, r = { x: 1, y: 0 };
  var b = cp.bodyNew(1, 1);
  cp.bodySetPos(b, { x: 10, y: 0 });
  cp.bodyApplyForce(b, f, r);
  cp.bodyApplyImpulse(b, f, r);
  var o = new cp.Body(1, 1);
  o.setPos({ x: 10, y: 0 });
  o.applyForce(f, r);
  o.applyImpulse(f, r);
  [
    ["function style", cp.bodyGetTorque(b), cp.bodyGetAngVel(b)],
    ["object style", o.getTorque(), o.getAngVel()],
  ].forEach(function (row) {
    t.eq(row[1], 1, row[0] + ": torque of a force at offset (1, 0) on a body at (10, 0)");
    t.eq(row[2], 1, row[0] + ": spin of the same impulse");
  });
});

// Masses and moments: any value above zero, infinity included, on every kind of body.
section("masses", function () {
  var s = space({ x: 0, y: -10 });
  var heavy = bodyIn(s, Infinity, Infinity);
  cp.bodySetForce(heavy, { x: 5, y: 0 });
  cp.spaceStep(s, 1);
  t.eq(cp.bodyGetVel(heavy), { x: 0, y: -10 }, "infinite mass and moment: gravity moves it, the force does not");
  var turning = bodyIn(s, Infinity, 1);
  cp.bodySetTorque(turning, 1);
  cp.spaceStep(s, 1);
  t.eq(cp.bodyGetAngVel(turning), 1, "infinite mass, moment 1: a torque turns it");
  var objectHeavy = new cp.Body(Infinity, 1);
  objectHeavy.applyImpulse({ x: 1, y: 0 }, { x: 0, y: 0 });
  t.eq(objectHeavy.getVel(), { x: 0, y: 0 }, "an impulse does not move an infinite mass");
  t.eq(objectHeavy.getMass(), Infinity, "object style: infinite mass kept");
  var made = cp.bodyNewStatic();
  cp.bodySetMass(made, 5);
  t.eq(cp.bodyGetMass(made), 5, "setMass on a static body");
  t.eq(cp.bodyIsStatic(made), 1, "still static");
  [
    ["mass 0", function () { cp.bodyNew(0, 0); }, "Mass must be positive and non-zero."],
    ["moment 0", function () { cp.bodyNew(1, 0); }, "Moment of Inertia must be positive and non-zero."],
    ["setMass 0", function () { new cp.Body(1, 1).setMass(0); }, "Mass must be positive and non-zero."],
  ].forEach(function (row) { t.throws(row[1], row[2], row[0]); });
});

// The space's static body is attached to no space; static bodies are not added.
section("static bodies", function () {
  var s = space();
  var ground = cp.spaceGetStaticBody(s);
  t.eq(Array.from(cp.bodyGetSpace(ground)), [0, 0], "the static body's space");
  t.eq(cp.spaceContainsBody(s, ground), 0, "not contained");
  t.eq(cp.bodyIsRogue(ground), 1, "rogue");
  var world = new cp.Space();
  t.eq(world.getStaticBody().getSpace(), null, "object style: no space");
  t.eq(world.getStaticBody().isRogue(), 1, "object style: rogue");
  t.throws(function () { cp.spaceAddBody(s, cp.bodyNewStatic()); },
           "Do not add static bodies to a space. Static bodies do not move and should not be simulated.",
           "adding a static body");
  var member = bodyIn(s, 1, 1);
  t.throws(function () { cp.spaceAddStaticShape(s, cp.circleShapeNew(member, 1, { x: 0, y: 0 })); },
           "You are adding a static shape to a dynamic body. Did you mean to attach it to a static or rogue body? See the documentation for more information.",
           "a static shape on a body in the space");
});

// Sleeping: a rogue body keeps what it touches awake; bodies sleep on request with sleeping off;
// gravity changes wake nothing.
section("sleeping", function () {
  function resting() {
    var s = space({ x: 0, y: -10 });
    cp.spaceSetSleepTimeThreshold(s, 0.5);
    floor(s);
    return { space: s, box: boxBody(s, 2, 2, { x: 0, y: 1 }).body };
  }
  var alone = resting();
  run(alone.space, 600);
  t.eq(cp.bodyIsSleeping(alone.box), 1, "a resting box falls asleep");
  // Rogue bodies: in the space through a shape or a constraint only. They are not integrated,
  // even under gravity, and keep what they touch or hold awake.
  [
    ["a box resting on a rogue platform of infinite mass", function (s) {
      var platform = cp.bodyNew(Infinity, Infinity);
      cp.bodySetPos(platform, { x: 0, y: -0.5 });
      add(s, cp.boxShapeNew(platform, 10, 1));
      var box = boxBody(s, 2, 2, { x: 0, y: 1 }).body;
      return [box, platform, { x: 0, y: -0.5 }, true];
    }],
    ["a resting box jointed to a rogue body", function (s) {
      floor(s);
      var box = boxBody(s, 2, 2, { x: 0, y: 1 }).body;
      var rogue = cp.bodyNew(1, 1);
      cp.bodySetPos(rogue, { x: 5, y: 5 });
      cp.spaceAddConstraint(s, cp.slideJointNew(box, rogue, { x: 0, y: 0 }, { x: 0, y: 0 }, 0, 100));
      return [box, rogue, { x: 5, y: 5 }, true];
    }],
    // Pushed apart, they touch for a while only.
    ["a resting box touched by a rogue body", function (s) {
      floor(s);
      var box = boxBody(s, 2, 2, { x: 0, y: 1 }).body;
      var rogue = cp.bodyNew(1, 1);
      cp.bodySetPos(rogue, { x: 1.5, y: 1 });
      add(s, cp.circleShapeNew(rogue, 0.6, { x: 0, y: 0 }));
      return [box, rogue, { x: 1.5, y: 1 }, false];
    }],
  ].forEach(function (row) {
    var s = space({ x: 0, y: -10 });
    cp.spaceSetSleepTimeThreshold(s, 0.5);
    var made = row[1](s);
    run(s, 60);
    t.eq(cp.bodyIsSleeping(made[0]), 0, row[0] + ": awake after 1 s");
    run(s, 540);
    if (made[3]) t.eq(cp.bodyIsSleeping(made[0]), 0, row[0] + ": awake after 10 s");
    t.eq(cp.bodyGetPos(made[1]), made[2], row[0] + ": the rogue body is not integrated");
    t.eq([cp.bodyIsRogue(made[1]), cp.spaceContainsBody(s, made[1]), cp.bodyIsSleeping(made[1])], [1, 0, 0],
         row[0] + ": rogue, no member, awake");
  });

  cp.spaceSetGravity(alone.space, { x: 0, y: 10 });
  t.eq(cp.bodyIsSleeping(alone.box), 1, "setGravity wakes nothing");
  t.eq(cp.spaceGetGravity(alone.space), { x: 0, y: 10 }, "the gravity is set");

  var off = space({ x: 0, y: -10 });
  t.eq(cp.spaceGetSleepTimeThreshold(off), Infinity, "sleeping off");
  var forced = bodyIn(off, 1, 1);
  cp.bodySleep(forced);
  t.eq(cp.bodyIsSleeping(forced), 1, "bodySleep with sleeping off");
  run(off, 10);
  t.eq(cp.bodyIsSleeping(forced), 1, "asleep until woken");
  t.eq(cp.bodyGetPos(forced), { x: 0, y: 0 }, "not moved while asleep");
  cp.bodyActivate(forced);
  run(off, 1);
  t.ok(cp.bodyGetVel(forced).y < 0, "woken, it falls");
});

// Plain setters store what they are given.
section("plain setters", function () {
  var s = space({ x: 0, y: -100 });
  cp.spaceSetIterations(s, 0);
  t.eq(cp.spaceGetIterations(s), 0, "iterations 0");
  floor(s);
  var ball = circleBody(s, 1, { x: 0, y: 1.5 });
  run(s, 60);
  t.ok(cp.bodyGetPos(ball.body).y < -10, "without iterations nothing is solved: the ball falls through " + cp.bodyGetPos(ball.body).y);
  cp.shapeSetFriction(ball.shape, -1);
  t.eq(cp.shapeGetFriction(ball.shape), -1, "friction -1");
  var pin = cp.pinJointNew(ball.body, cp.spaceGetStaticBody(s), { x: 0, y: 0 }, { x: 0, y: 0 });
  cp.constraintSetMaxForce(pin, -2);
  cp.constraintSetErrorBias(pin, -3);
  cp.constraintSetMaxBias(pin, -4);
  t.eq([cp.constraintGetMaxForce(pin), cp.constraintGetErrorBias(pin), cp.constraintGetMaxBias(pin)], [-2, -3, -4],
       "constraint maxForce, errorBias and maxBias");

  var sensed = space({ x: 0, y: -10 });
  floor(sensed);
  var sensor = circleBody(sensed, 1, { x: 0, y: 0.9 });
  cp.shapeSetSensor(sensor.shape, 256);
  t.eq(cp.shapeGetSensor(sensor.shape), 256, "sensor 256 kept");
  run(sensed, 30);
  near(cp.bodyGetPos(sensor.body).y, -0.308, 0.01, "a sensor ball falls through the floor");
});

// Collision handlers: registration, pairs that never collide, ignore in preSolve.
section("handlers", function () {
  var s = space({ x: 0, y: -100 });
  floor(s, 2);
  var ball = circleBody(s, 1, { x: 0, y: 0.95 }, 1);
  var first = counted(s, 1, 2);
  var again = { post: 0 };
  cp.spaceAddCollisionHandler(s, 1, 2, null, null, function () { again.post++; }, null);
  run(s, 5);
  t.eq(first.begin + first.pre + first.post, 0, "a second registration of a pair replaces every function");
  t.eq(again.post, 5, "its post-solve runs");
  var inside = counted(s, 1, 2, {
    pre: function (arbiter, sp) {
      t.throws(function () { cp.spaceAddCollisionHandler(sp, 3, 4, null, null, null, null); }, locked, "registering during a step");
      t.throws(function () { cp.spaceRemoveCollisionHandler(sp, 1, 2); }, locked, "removing during a step");
      return true;
    },
  });
  run(s, 1);
  t.eq(inside.pre, 1, "pre-solve ran");
  cp.spaceRemoveCollisionHandler(s, 1, 2);
  cp.bodySetPos(ball.body, { x: 0, y: 10 });
  run(s, 1);
  t.eq(inside.separate, 0, "no separate after the handler is removed");

  // Two infinite masses, and two segments, never reach a callback and are not pushed apart.
  var heavy = space();
  floor(heavy, 2);
  var heavyBody = bodyIn(heavy, Infinity, Infinity, { x: 0, y: 0.5 });
  add(heavy, cp.circleShapeNew(heavyBody, 1, { x: 0, y: 0 }), 1);
  var heavyCalls = counted(heavy, 1, 2);
  run(heavy, 1);
  t.eq(heavyCalls.begin, 0, "an infinite mass on the static floor: begin");
  var segments = space();
  floor(segments, 2);
  var rod = bodyIn(segments, 1, 1);
  add(segments, cp.segmentShapeNew(rod, { x: -1, y: 0.5 }, { x: 1, y: 0.5 }, 1), 1);
  var rodCalls = counted(segments, 1, 2);
  var loose = bodyIn(segments, 1, 1, { x: 20, y: 0.5 });
  add(segments, cp.segmentShapeNew(loose, { x: -1, y: 0 }, { x: 1, y: 0 }, 1));
  run(segments, 10);
  t.eq(rodCalls.begin + rodCalls.pre + rodCalls.separate, 0, "two segments under a handler: no callback");
  t.eq(cp.bodyGetPos(rod), { x: 0, y: 0 }, "not pushed apart");
  t.eq(cp.bodyGetPos(loose), { x: 20, y: 0.5 }, "without a handler: not pushed apart either");

  // An ignore in a preSolve that answers true is dropped; answering false, it lasts.
  [
    [true, 30, function (y) { near(y, 0.95, 0.02, "ignore, preSolve true: the ball stays on the floor"); }],
    [false, 0, function (y) { t.ok(y < 0, "ignore, preSolve false: the ball falls through " + y); }],
  ].forEach(function (row) {
    var sp = space({ x: 0, y: -100 });
    floor(sp, 2);
    var b = circleBody(sp, 1, { x: 0, y: 0.95 }, 1);
    var calls = counted(sp, 1, 2, { pre: function (arbiter) { cp.arbiterIgnore(arbiter); return row[0]; } });
    run(sp, 30);
    t.eq(calls.post, row[1], "ignore, preSolve " + row[0] + ": post-solves");
    row[2](cp.bodyGetPos(b.body).y);
  });
});

// Arbiters: one contact point between the surfaces, the normal per contact, the impulses.
section("arbiters", function () {
  // Read in the first begin, before anything moved: no gravity.
  function firstContact(build) {
    var s = space();
    build(s);
    var seen = null;
    counted(s, 1, 2, {
      begin: function (arbiter) {
        seen = { count: cp.arbiterGetCount(arbiter), points: [], normals: [] };
        for (var i = 0; i < seen.count; ++i) {
          seen.points.push(cp.arbiterGetPoint(arbiter, i));
          seen.normals.push(cp.arbiterGetNormal(arbiter, i));
        }
        t.throws(function () { cp.arbiterGetNormal(arbiter, seen.count); },
                 "Index error: The specified contact index is invalid for this arbiter", "normal index checked");
        return true;
      },
    });
    run(s, 1);
    return seen;
  }
  var circles = firstContact(function (s) {
    add(s, cp.circleShapeNew(cp.spaceGetStaticBody(s), 3, { x: 0, y: 0 }), 2);
    circleBody(s, 1, { x: 0, y: 3.9 }, 1);
  });
  t.eq(circles.count, 1, "circle on circle: one contact");
  nearV(circles.points[0], { x: 0, y: 2.925 }, 1e-9, "circle r 1 on circle r 3: the surfaces' points weighted by the radii");
  nearV(circles.normals[0], { x: 0, y: -1 }, 1e-9, "the normal from A to B");
  var boxes = firstContact(function (s) {
    add(s, cp.boxShapeNew2(cp.spaceGetStaticBody(s), { l: -5, b: -1, r: 5, t: 0 }), 2);
    boxBody(s, 2, 2, { x: 0, y: 0.95 }, 1);
  });
  t.eq(boxes.count, 2, "box on box: two contacts");
  for (var i = 0; i < 2; ++i) {
    near(boxes.points[i].y, -0.025, 1e-6, "box on box, contact " + i + ": the middle of the surfaces");
    near(Math.abs(boxes.points[i].x), 1, 1e-6, "box on box, contact " + i + ": at a corner");
    nearV(boxes.normals[i], { x: 0, y: -1 }, 1e-6, "box on box, contact " + i + ": normal");
  }

  // The total impulse is its normal part; with friction the tangential part is added.
  var s = space({ x: 0, y: -100 });
  var ground = add(s, cp.circleShapeNew(cp.spaceGetStaticBody(s), 3, { x: 0, y: 0 }), 2);
  cp.shapeSetFriction(ground, 1);
  var ball = circleBody(s, 1, { x: 0.5, y: 5 }, 1);
  cp.shapeSetFriction(ball.shape, 1);
  var impulses = null;
  counted(s, 1, 2, {
    post: function (arbiter) {
      if (impulses) return;
      impulses = { normal: cp.arbiterGetNormal(arbiter, 0), total: cp.arbiterTotalImpulse(arbiter),
                   withFriction: cp.arbiterTotalImpulseWithFriction(arbiter) };
    },
  });
  run(s, 60);
  t.ok(impulses !== null, "the ball reached the circle");
  var n = impulses.normal, j = impulses.withFriction, along = j.x * n.x + j.y * n.y;
  nearV(impulses.total, { x: along * n.x, y: along * n.y }, 1e-9, "totalImpulse: the normal part of the impulse");
  t.ok(Math.abs(j.x - impulses.total.x) > 1e-3, "totalImpulseWithFriction adds the friction " + JSON.stringify(j));
});

// Surface velocity: a body on a conveyor moves against the surface's velocity.
section("surface velocity", function () {
  var s = space({ x: 0, y: -100 });
  var belt = add(s, cp.boxShapeNew2(cp.spaceGetStaticBody(s), { l: -50, b: -1, r: 50, t: 0 }), 2);
  cp.shapeSetFriction(belt, 1);
  cp.shapeSetSurfaceVelocity(belt, { x: 10, y: 0 });
  t.eq(cp.shapeGetSurfaceVelocity(belt), { x: 10, y: 0 }, "the surface velocity as set");
  var box = boxBody(s, 4, 2, { x: 0, y: 1 }, 1);
  cp.shapeSetFriction(box.shape, 1);
  run(s, 60);
  nearV(cp.bodyGetVel(box.body), { x: -10, y: 0 }, 0.1, "the box on the belt after 1 s");

  var s2 = space({ x: 0, y: -100 });
  var ground = floor(s2, 2);
  cp.shapeSetSurfaceVelocity(ground, { x: 3, y: 0 });
  circleBody(s2, 1, { x: 0, y: 0.95 }, 1);
  var read = [];
  counted(s2, 1, 2, { pre: function (arbiter) { read.push(cp.arbiterGetSurfaceVelocity(arbiter)); return true; } });
  var world = new cp.Space();
  var floorObject = world.addShape(new cp.SegmentShape(world.getStaticBody(), { x: -50, y: 0 }, { x: 50, y: 0 }, 0));
  floorObject.setCollisionType(2);
  floorObject.setSurfaceVelocity({ x: 3, y: 0 });
  var ballObject = world.addBody(new cp.Body(1, 1));
  ballObject.setPos({ x: 0, y: 0.95 });
  world.addShape(new cp.CircleShape(ballObject, 1, { x: 0, y: 0 })).setCollisionType(1);
  world.addCollisionHandler(1, 2, null, function (arbiter) { read.push(arbiter.getSurfaceVelocity()); return true; }, null, null);
  run(s2, 1);
  world.step(dt);
  t.eq(read.length, 2, "both pre-solves ran");
  read.forEach(function (v, k) { nearV(v, { x: -3, y: 0 }, 1e-9, "the arbiter's surface velocity, " + ["function", "object"][k] + " style"); });
});

// Two shapes of one kind under a handler of equal types: one order for the arbiter's life, the
// normal pointing from the first to the second.
section("arbiter order", function () {
  var s = space({ x: 0, y: -100 });
  floor(s);
  var lower = circleBody(s, 1, { x: 0, y: 1 }, 1);
  var upper = circleBody(s, 1, { x: 0, y: 2.95 }, 1);
  var firsts = [], pointing = true;
  counted(s, 1, 1, {
    pre: function (arbiter) {
      var shapes = cp.arbiterGetShapes(arbiter);
      firsts.push(Array.from(shapes[0]).join());
      var a = cp.bodyGetPos(cp.shapeGetBody(shapes[0])), b = cp.bodyGetPos(cp.shapeGetBody(shapes[1]));
      var n = cp.arbiterGetNormal(arbiter, 0);
      if (n.x * (b.x - a.x) + n.y * (b.y - a.y) <= 0) pointing = false;
      return true;
    },
  });
  run(s, 60);
  t.ok(firsts.length > 30, "the circles touch " + firsts.length);
  t.ok(firsts.every(function (f) { return f === firsts[0]; }), "one shape is A at every step");
  t.ok(pointing, "the normal points from A to B at every step");
  t.ok(same(firsts[0].split(","), lower.shape) || same(firsts[0].split(","), upper.shape), "A is one of the circles");
});

// The count in a separate that a removal causes is the contact's last one.
section("removal count", function () {
  var s = space({ x: 0, y: -100 });
  floor(s, 2);
  var ball = circleBody(s, 1, { x: 0, y: 0.95 }, 1);
  var counts = [];
  counted(s, 1, 2, { separate: function (arbiter) { counts.push(cp.arbiterGetCount(arbiter)); } });
  run(s, 30);
  cp.spaceRemoveShape(s, ball.shape);
  t.eq(counts, [1], "the separate of the removal");
});

// Shapes: the segment's normal, queries, polygon vertices.
section("shapes", function () {
  var b = cp.bodyNew(1, 1);
  var segment = cp.segmentShapeNew(b, { x: 0, y: 0 }, { x: 10, y: 0 }, 1);
  t.eq(cp.segmentShapeGetNormal(segment), { x: -0, y: 1 }, "segment (0, 0)-(10, 0): perp of its direction");
  t.eq(new cp.SegmentShape(new cp.Body(1, 1), { x: 0, y: 0 }, { x: 0, y: 10 }, 1).getNormal(), { x: -1, y: 0 },
       "object style, segment (0, 0)-(0, 10)");
  var circle = cp.circleShapeNew(b, 10, { x: 0, y: 0 });
  cp.shapeUpdate(circle, { x: 0, y: 0 }, { x: 1, y: 0 });
  t.eq(cp.shapePointQuery(circle, { x: 5, y: 0 }), 1, "point query inside a circle");

  var s = space();
  var box = add(s, cp.boxShapeNew(cp.spaceGetStaticBody(s), 2, 2));
  circleBody(s, 10, { x: 0, y: 0 });
  t.ok(same(cp.spacePointQueryFirst(s, { x: 0, y: 0 }, all, 0), box), "pointQueryFirst: the last shape found, the static box");

  var big = cp.boxShapeNew(b, 10, 20);
  t.eq([0, 1, 2, 3].map(function (i) { return cp.polyShapeGetVert(big, i); }),
       [{ x: -5, y: -10 }, { x: -5, y: 10 }, { x: 5, y: 10 }, { x: 5, y: -10 }], "box 10 x 20: clockwise from the bottom left");
  var square = new cp.PolyShape(new cp.Body(1, 1), [0, 0, 0, 1, 1, 1, 1, 0], { x: 5, y: 0 });
  var want = [{ x: 5, y: 0 }, { x: 5, y: 1 }, { x: 6, y: 1 }, { x: 6, y: 0 }];
  t.eq([0, 1, 2, 3].map(function (i) { return square.getVert(i); }), want, "a clockwise square: as given, offset added");
  t.eq([0, 1, 2, 3].map(function (i) { return cp.polyShapeGetVert(square.getHandle(), i); }), want, "the same in the function style");
  var collinear = new cp.PolyShape(new cp.Body(1, 1), [0, 0, 0, 0.5, 0, 1, 1, 1, 1, 0], { x: 0, y: 0 });
  t.eq(collinear.getNumVerts(), 5, "a collinear vertex is kept");
  var wound = "Polygon is concave or has a reversed winding. Consider using cpConvexHull() or CP_CONVEX_HULL().";
  [
    ["counter-clockwise", function () { new cp.PolyShape(new cp.Body(1, 1), [0, 0, 1, 0, 1, 1, 0, 1], { x: 0, y: 0 }); }, wound],
    ["concave", function () { new cp.PolyShape(new cp.Body(1, 1), [0, 0, 0, 2, 1, 1, 2, 2, 2, 0], { x: 0, y: 0 }); }, wound],
  ].forEach(function (row) { t.throws(row[1], row[2], row[0]); });
  t.eq(cp.areaForPoly([0, 0, 0, 1, 1, 1, 1, 0]), 1, "the area of the clockwise square");

  var slide = cp.slideJointNew(b, cp.bodyNew(1, 1), { x: 0, y: 0 }, { x: 0, y: 0 }, 0, 1);
  [
    ["pinJointGetDist of a slide joint", function () { cp.pinJointGetDist(slide); }, "Constraint is not a cpPinJoint"],
    ["circleShapeGetRadius of a segment", function () { cp.circleShapeGetRadius(segment); }, "shape is not a cpCircleShape"],
    ["segmentShapeGetNormal of a circle", function () { cp.segmentShapeGetNormal(circle); }, "shape is not a cpSegmentShape"],
    ["polyShapeGetNumVerts of a circle", function () { cp.polyShapeGetNumVerts(circle); }, "Shape is not a poly shape."],
  ].forEach(function (row) { t.throws(row[1], row[2], row[0]); });
});
