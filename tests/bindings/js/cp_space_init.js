// init of a space, in both styles: a destroyed space and a live empty one become working spaces
// again; a live one with members is refused and keeps them.
var t = __t;

// A body dropped in the space falls; the static body is a static body of this space.
function works(space, what) {
  var body = space.addBody(new cp.Body(1, 1));
  space.setGravity({ x: 0, y: -100 });
  for (var i = 0; i < 10; ++i) space.step(1 / 60);
  t.ok(body.getPos().y < 0, what + ": the body falls");
  var ground = space.getStaticBody();
  t.eq(ground.isStatic(), 1, what + ": the static body");
  t.eq(ground.getSpace(), null, what + ": attached to no space");
  t.eq(space.containsBody(ground), 0, what + ": not a member");
  space.removeBody(body);
}

[
  ["destroy, then init", function () { var s = new cp.Space(); s.destroy(); return s.init(); }],
  ["init of a live space", function () { return new cp.Space().init(); }],
  ["init twice", function () { var s = new cp.Space(); s.init(); return s.init(); }],
  ["init after a first use", function () { var s = new cp.Space(); works(s, "first use"); return s.init(); }],
].forEach(function (row) { works(row[1](), row[0]); });

// The function style: destroyed through the handle, then cp.spaceInit.
[
  ["cp.spaceInit of a destroyed space", function (h) { cp.spaceDestroy(h); }],
  ["cp.spaceInit of a live space", function () {}],
].forEach(function (row) {
  var space = new cp.Space();
  var h = space.getHandle();
  row[1](h);
  cp.spaceInit(h);
  var body = cp.bodyNew(1, 1);
  cp.spaceAddBody(h, body);
  cp.spaceSetGravity(h, { x: 0, y: -100 });
  for (var i = 0; i < 10; ++i) cp.spaceStep(h, 1 / 60);
  t.ok(cp.bodyGetPos(body).y < 0, row[0] + ": the body falls");
  t.eq(cp.bodyIsStatic(cp.spaceGetStaticBody(h)), 1, row[0] + ": the static body");
  cp.spaceRemoveBody(h, body);
  cp.bodyFree(body);
});

// What the first init held goes with it: the old static body's object, the handlers, the
// shapes on the static body (they lose their body).
(function () {
  var space = new cp.Space();
  var oldGround = space.getStaticBody();
  var floorShape = new cp.SegmentShape(oldGround, { x: -50, y: 0 }, { x: 50, y: 0 }, 1);
  floorShape.setCollisionType(1);
  var called = 0;
  space.addCollisionHandler(1, 2, function () { called++; return true; }, null, null, null);
  space.init();
  t.throws(function () { oldGround.getMass(); }, "Invalid private object", "the old static body's object is unlinked");
  t.throws(function () { space.addShape(floorShape); }, "The shape has no body.", "its shapes lost it");
  var floor = space.addShape(new cp.SegmentShape(space.getStaticBody(), { x: -50, y: 0 }, { x: 50, y: 0 }, 1));
  floor.setCollisionType(1);
  var ball = space.addBody(new cp.Body(1, 1));
  ball.setPos({ x: 0, y: 3 });
  space.addShape(new cp.CircleShape(ball, 5, { x: 0, y: 0 })).setCollisionType(2);
  for (var i = 0; i < 5; ++i) space.step(1 / 60);
  t.eq(called, 0, "the handler went with the first init");
})();

// A live space with members: refused, nothing changes; the members stay rooted and usable.
var full = new cp.Space();
var fullHandle = full.getHandle();
var memberHandle;
(function () {
  var member = full.addBody(new cp.Body(2, 1));
  memberHandle = member.getHandle();
  full.addShape(new cp.CircleShape(member, 1, { x: 0, y: 0 }));
})();
t.throws(function () { full.init(); }, "Cannot destroy a space that still has members.", "object style");
t.throws(function () { cp.spaceInit(fullHandle); }, "Cannot destroy a space that still has members.", "function style");
t.gc();
t.after(1, function () {
  t.gc();
  t.eq(cp.bodyGetMass(memberHandle), 2, "the member is still alive");
  t.eq(cp.spaceContainsBody(fullHandle, memberHandle), 1, "and in the space");
  full.step(1 / 60);
});
