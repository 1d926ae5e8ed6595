// Collision handlers in both styles over stepped frames.
var t = __t;

// A ball of type 1 falling on a floor of type 2; returns the pieces.
function scene(objectStyle) {
  var space = new cp.Space();
  space.setGravity({ x: 0, y: -500 });
  var ground = space.getStaticBody();
  var floor = space.addShape(new cp.SegmentShape(ground, { x: -100, y: 0 }, { x: 100, y: 0 }, 1));
  floor.setCollisionType(2);
  var ball = space.addBody(new cp.Body(1, 1));
  ball.setPos({ x: 0, y: 20 });
  var shape = space.addShape(new cp.CircleShape(ball, 5, { x: 0, y: 0 }));
  shape.setCollisionType(1);
  return { space: space, ball: ball, shape: shape, floor: floor, handle: space.getHandle() };
}
function run(space, steps) { for (var i = 0; i < steps; ++i) space.step(1 / 60); }

// Object style: the registering Space, one Arbiter object per arbiter, this kept.
(function () {
  var s = scene(true);
  var seen = { begin: 0, pre: 0, post: 0, spaces: [], arbiters: [] };
  var owner = { tag: "owner" };
  s.space.addCollisionHandler.call(s.space, 2, 1,
    function (arbiter, space) {
      seen.begin++;
      seen.spaces.push(space);
      seen.arbiters.push(arbiter);
      t.ok(this === s.space, "this is the call's this");
      var shapes = arbiter.getShapes();
      t.ok(shapes[0] === s.floor && shapes[1] === s.shape, "shapes in the handler's order (a, b) = (2, 1)");
      var bodies = arbiter.getBodies();
      t.ok(bodies[1] === s.ball, "bodies");
      t.eq(arbiter.getCount() > 0, true, "contacts");
      t.throws(function () { arbiter.getPoint(arbiter.getCount()); },
               "Index error: The specified contact index is invalid for this arbiter", "index checked");
      t.eq(typeof arbiter.getNormal(0).x, "number", "normal");
      t.throws(function () { space.removeBody(s.ball); },
               "This operation cannot be done safely during a call to cpSpaceStep() or during a query. Put these calls into a post-step callback.",
               "changes during a step are refused");
      t.ok(space.isLocked() > 0, "locked during the step");
      return undefined;
    },
    function (arbiter) { seen.pre++; return 0; },
    function (arbiter) {
      seen.post++;
      var ti = arbiter.totalImpulse();
      var tf = arbiter.totalImpulseWithFriction();
      // On the floor (the first shape), along the vertical normal; no friction set: the same.
      t.ok(Math.abs(ti.x) < 1e-9 && ti.y < 0, "the normal part of the impulse " + JSON.stringify(ti));
      t.ok(Math.abs(tf.y - ti.y) < 1e-9, "the whole impulse " + JSON.stringify(tf));
    },
    null);
  run(s.space, 60);
  t.eq(seen.begin, 1, "begin once");
  t.ok(seen.pre > 1 && seen.post > 1, "pre-solve and post-solve each step");
  t.ok(seen.spaces[0] === s.space, "the registering Space object");
  t.ok(s.ball.getPos().y > 0, "0 from pre-solve still collides: the ball rests on the floor");
  t.throws(function () { seen.arbiters[0].getCount(); }, "Invalid private object", "arbiters live only in their callback");
})();

// Pre-solve false lets the bodies pass; begin false ignores; (b, a) replaces (a, b).
(function () {
  var s = scene(false);
  var calls = [];
  cp.spaceAddCollisionHandler(s.handle, 1, 2, function () { calls.push("first"); return true; }, null, null, null);
  cp.spaceAddCollisionHandler(s.handle, 2, 1, null,
    function (arbiter, space) {
      t.ok(arbiter instanceof Uint32Array && space instanceof Uint32Array, "opaque pointers in the function style");
      t.eq(Array.from(space), Array.from(s.handle), "the space");
      calls.push("pre");
      return false;
    }, null, null);
  run(s.space, 60);
  t.ok(calls.indexOf("first") < 0, "the reversed pair replaced the first registration");
  t.ok(calls.length > 0, "pre-solve ran");
  t.ok(s.ball.getPos().y < -20, "pre-solve false lets the ball pass the floor");
})();

// The arbiter gives the shapes in the order of the registration that holds the pair, a
// replacing one included; the ball has type 1, the floor type 2.
[
  ["(2, 1) alone", [[2, 1]], "floor"],
  ["(1, 2) alone", [[1, 2]], "ball"],
  ["(2, 1) after (1, 2)", [[1, 2], [2, 1]], "floor"],
  ["(1, 2) after (2, 1)", [[2, 1], [1, 2]], "ball"],
  ["(2, 1) after (1, 2), removed in between", [[1, 2], "remove", [2, 1]], "floor"],
].forEach(function (row) {
  [false, true].forEach(function (objectStyle) {
    var s = scene(objectStyle);
    var firsts = [];
    row[1].forEach(function (pair) {
      if (pair === "remove") {
        cp.spaceRemoveCollisionHandler(s.handle, 1, 2);
        return;
      }
      var begin = function (arbiter) {
        var shapes = objectStyle ? arbiter.getShapes() : cp.arbiterGetShapes(arbiter);
        var first = objectStyle ? shapes[0] : new cp.Base(shapes[0]);
        firsts.push(first.getHandle().toString() === s.floor.getHandle().toString() ? "floor" : "ball");
        return true;
      };
      if (objectStyle) s.space.addCollisionHandler(pair[0], pair[1], begin, null, null, null);
      else cp.spaceAddCollisionHandler(s.handle, pair[0], pair[1], begin, null, null, null);
    });
    run(s.space, 60);
    t.eq(firsts, [row[2]], row[0] + (objectStyle ? ", object style" : ", function style"));
  });
});

// A throw gives false after its report; removal restores the library's own handling.
(function () {
  var s = scene(true);
  var threw = 0;
  s.space.addCollisionHandler(1, 2, function () { threw++; throw new Error("boom"); }, null, null, null);
  t.logs();
  run(s.space, 60);
  var lines = t.logs();
  t.eq(threw, 1, "begin threw once (the collision is then ignored)");
  t.ok(lines.indexOf("Error calling collision callback: begin") >= 0, "reported " + JSON.stringify(lines));
  t.ok(s.ball.getPos().y < -20, "false after a throw: the ball passes");
  var s2 = scene(true);
  s2.space.addCollisionHandler(1, 2, function () { return false; }, null, null, null);
  s2.space.removeCollisionHandler(2, 1);
  run(s2.space, 60);
  t.ok(s2.ball.getPos().y > 0, "removed: the ball rests again");
  cp.spaceRemoveCollisionHandler(s2.handle, 5, 6);
})();

// Two spaces with the same pair: each keeps its own record.
(function () {
  var a = scene(true), b = scene(true);
  var hits = { a: 0, b: 0 };
  a.space.addCollisionHandler(1, 2, function () { hits.a++; return true; }, null, null, null);
  b.space.addCollisionHandler(1, 2, function () { hits.b++; return true; }, null, null, null);
  b.space.removeCollisionHandler(1, 2);
  run(a.space, 60);
  run(b.space, 60);
  t.eq(hits, { a: 1, b: 0 }, "another space's removal leaves this one's record");
})();

// Collections inside callbacks: objects finalized during the step are freed after it.
(function () {
  var s = scene(true);
  var collected = 0;
  s.space.addCollisionHandler(1, 2, null, function () {
    for (var i = 0; i < 20; ++i) new cp.Body(1, 1);
    t.gc();
    collected++;
    return true;
  }, null, null);
  run(s.space, 30);
  t.ok(collected > 0, "collected inside pre-solve");
  t.gc();
})();

// The handler's functions and this object stay while registered.
(function () {
  var s = scene(true);
  var box = { count: 0 };
  var counted = [];
  cp.spaceAddCollisionHandler.call(box, s.handle, 1, 2, function () { counted.push(this); return true; }, null, null, null);
  box = null;
  t.gc();
  run(s.space, 60);
  t.eq(counted.length, 1, "begin ran");
  t.eq(counted[0] && counted[0].count, 0, "with the kept this object");
  t.gc();
})();
t.throws(function () { new cp.Space().addCollisionHandler(1, 2, 5, null, null, null); }, "Error parsing arguments",
         "a callback that is no function");
