// Checked handles, refusals of what the library would end the process on, ownership and
// collection.
var t = __t;
var locked = "This operation cannot be done safely during a call to cpSpaceStep() or during a query. Put these calls into a post-step callback.";

// Forged, freed and wrong-kind handles fail as conversions before the library sees them.
var space = cp.spaceNew();
var body = cp.bodyNew(1, 1);
var forged = new Uint32Array([0x7fff, 0x12345670]);
[
  ["forged body", function () { cp.bodyGetMass(forged); }, "Invalid handle"],
  ["a space for a body", function () { cp.bodyGetMass(space); }, "Invalid handle"],
  ["a body for a space", function () { cp.spaceStep(body, 1); }, "Invalid handle"],
  ["null handle", function () { cp.bodyGetMass(new Uint32Array(2)); }, "Invalid handle"],
].forEach(function (row) { t.throws(row[1], row[2], row[0]); });
var circle = cp.circleShapeNew(body, 1, { x: 0, y: 0 });
var pin = cp.pinJointNew(body, cp.bodyNew(1, 1), { x: 0, y: 0 }, { x: 0, y: 0 });
t.throws(function () { cp.polyShapeGetNumVerts(circle); }, "Shape is not a poly shape.", "another shape kind");
t.throws(function () { cp.segmentShapeGetA(circle); }, "shape is not a cpSegmentShape", "segment");
t.throws(function () { cp.slideJointGetMax(pin); }, "Constraint is not a cpSlideJoint", "another joint kind");
t.throws(function () { cp.gearJointGetRatio(pin); }, "Constraint is not a cpGearJoint", "gear");
var setHandleOf = new cp.CircleShape(new cp.Body(1, 1), 2, { x: 0, y: 0 });
t.throws(function () { setHandleOf.setHandle(pin); }, "Invalid handle", "setHandle of another kind");
var seg = cp.segmentShapeNew(body, { x: 0, y: 0 }, { x: 1, y: 0 }, 1);
t.throws(function () { setHandleOf.setHandle(seg); }, "shape is not a cpCircleShape", "setHandle of another shape kind");

// The library's aborts as script errors.
var b2 = cp.bodyNew(1, 1);
cp.spaceAddBody(space, b2);
[
  ["adding twice", function () { cp.spaceAddBody(space, b2); }, "You have already added this body to this space. You must not add it a second time."],
  ["removing what is not there", function () { cp.spaceRemoveBody(space, body); }, "Cannot remove a body that was not added to the space. (Removed twice maybe?)"],
  ["shape not there", function () { cp.spaceRemoveShape(space, circle); }, "Cannot remove a shape that was not added to the space. (Removed twice maybe?)"],
  ["mass 0", function () { cp.bodyNew(0, 1); }, "Mass must be positive and non-zero."],
  ["mass NaN", function () { new cp.Body(NaN, 1); }, "Mass must be positive and non-zero."],
  ["moment -1", function () { cp.bodySetMoment(body, -1); }, "Moment of Inertia must be positive and non-zero."],
  ["hash count 0", function () { cp.spaceUseSpatialHash(space, 10, 0); }, "The spatial hash count must be from 1 to 1048576."],
  ["hash count 2^20 + 1", function () { cp.spaceUseSpatialHash(space, 10, (1 << 20) + 1); }, "The spatial hash count must be from 1 to 1048576."],
  ["sleep a rogue body", function () { cp.bodySleep(body); }, "Rogue (and static) bodies cannot be put to sleep."],
  ["free a body in a space", function () { cp.bodyFree(b2); }, "Cannot free an object that is still in a space. Remove it first."],
  ["free a used body", function () { cp.bodyFree(body); }, "Cannot free a body that shapes or constraints still use."],
  ["free the static body", function () { cp.bodyFree(cp.spaceGetStaticBody(space)); }, "Cannot free the static body of a space."],
].forEach(function (row) { t.throws(row[1], row[2], row[0]); });
// Plain setters store what they are given, as the library's do.
[
  ["iterations 0", function () { cp.spaceSetIterations(space, 0); return cp.spaceGetIterations(space); }, 0],
  ["negative damping", function () { cp.spaceSetDamping(space, -1); return cp.spaceGetDamping(space); }, -1],
  ["negative friction", function () { cp.shapeSetFriction(circle, -1); return cp.shapeGetFriction(circle); }, -1],
  ["negative elasticity", function () { cp.shapeSetElasticity(circle, -0.5); return cp.shapeGetElasticity(circle); }, -0.5],
].forEach(function (row) { t.eq(row[1](), row[2], row[0]); });
cp.spaceSetIterations(space, 10);
cp.spaceSetDamping(space, 1);
cp.spaceUseSpatialHash(space, 10, 100);
var inSpace = cp.circleShapeNew(b2, 1, { x: 0, y: 0 });
cp.spaceAddShape(space, inSpace);
t.throws(function () { cp.shapeSetBody(inSpace, body); },
         "You cannot change the body on an active shape. You must remove the shape from the space before changing the body.",
         "setBody in a space");

// destroy then free: a destroyed object takes only init or free.
var d = cp.bodyNew(1, 1);
cp.bodyDestroy(d);
t.throws(function () { cp.bodyGetMass(d); }, "Invalid handle", "a destroyed body");
t.throws(function () { cp.bodyInit(b2, 1, 1); }, "Cannot init a live body. Destroy it first.", "init of a live body");
cp.bodyInit(d, 3, 1);
t.eq(cp.bodyGetMass(d), 3, "init after destroy");
cp.bodyDestroy(d);
cp.bodyFree(d);
t.throws(function () { cp.bodyGetMass(d); }, "Invalid handle", "a freed body");
var obj = new cp.Body(1, 1);
obj.destroy();
t.throws(function () { obj.getMass(); }, "Invalid private object", "destroyed object");
obj.init(2, 2);
t.eq(obj.getMass(), 2, "object init");
var sp = new cp.Space();
sp.addBody(new cp.Body(1, 1));
t.throws(function () { sp.init(); }, "Cannot destroy a space that still has members.", "init of a space with members");

// Freeing a space frees its static body's link and takes its members out.
var s3 = cp.spaceNew();
var staticBody = new cp.Base(cp.spaceGetStaticBody(s3));
var member = cp.bodyNew(1, 1);
cp.spaceAddBody(s3, member);
cp.spaceFree(s3);
t.eq(cp.bodyIsRogue(member), 1, "members leave a freed space");
t.throws(function () { staticBody.getHandle(); }, "Invalid private object", "a freed space's static body is unlinked");
t.throws(function () { cp.spaceStep(s3, 1); }, "Invalid handle", "a freed space");

// Shapes and joints keep their bodies' objects; members stay while in the space.
var world = new cp.Space();
world.setGravity({ x: 0, y: -10 });
(function () {
  var a = new cp.Body(1, 1), b = new cp.Body(1, 1);
  world.addBody(a);
  world.addBody(b);
  world.addConstraint(new cp.PinJoint(a, b, { x: 0, y: 0 }, { x: 0, y: 10 }));
  world.addShape(new cp.CircleShape(a, 1, { x: 0, y: 0 }));
})();
t.gc();
for (var i = 0; i < 30; ++i) world.step(1 / 60);
t.gc();
(function () {
  var c = new cp.Body(1, 1);
  var joint = new cp.PivotJoint(c, new cp.Body(1, 1), { x: 0, y: 0 });
  world.addConstraint(joint);
})();
t.gc();
for (var j = 0; j < 30; ++j) world.step(1 / 60);
// A rogue body's shape kept alive by the space brings the body in.
world = null;
t.gc();
t.after(1, function () { t.gc(); });

// A collected Space object: after the collection its space loses its members and is freed.
var kept = cp.bodyNew(1, 1);
var keptShape = cp.circleShapeNew(kept, 1, { x: 0, y: 0 });
var spaceHandle;
(function () {
  var doomed = new cp.Space();
  spaceHandle = doomed.getHandle();
  cp.spaceAddBody(spaceHandle, kept);
  cp.spaceAddShape(spaceHandle, keptShape);
})();
t.gc();
t.after(2, function () {
  t.eq(cp.bodyIsRogue(kept), 1, "its members left it");
  t.eq(Array.from(cp.shapeGetSpace(keptShape)), [0, 0], "the shape too");
  t.throws(function () { cp.spaceStep(spaceHandle, 1); }, "Invalid handle", "and it was freed");
  // An owned body collected while a function-style shape uses it is freed after the shape.
  (function () { var owner = new cp.Body(1, 1); cp.circleShapeNew(owner.getHandle(), 1, { x: 0, y: 0 }); })();
  t.gc();
});

// A space freed while jointed bodies sleep (their joint is then off the space's own list) lets go
// of the joint too: function style, and a collected Space object.
function sleepingPair(s) {
  cp.spaceSetGravity(s, { x: 0, y: -10 });
  cp.spaceSetSleepTimeThreshold(s, 0.5);
  cp.spaceAddShape(s, cp.segmentShapeNew(cp.spaceGetStaticBody(s), { x: -50, y: 0 }, { x: 50, y: 0 }, 0));
  var bodies = [0, 3].map(function (x) {
    var b = cp.bodyNew(1, cp.momentForBox(1, 2, 2));
    cp.spaceAddBody(s, b);
    cp.bodySetPos(b, { x: x, y: 1 });
    cp.spaceAddShape(s, cp.boxShapeNew(b, 2, 2));
    return b;
  });
  var joint = cp.pinJointNew(bodies[0], bodies[1], { x: 0, y: 0 }, { x: 0, y: 0 });
  cp.spaceAddConstraint(s, joint);
  for (var i = 0; i < 300; ++i) cp.spaceStep(s, 1 / 60);
  t.eq(cp.bodyIsSleeping(bodies[0]) + cp.bodyIsSleeping(bodies[1]), 2, "the jointed pair sleeps");
  return joint;
}
var sleepers = cp.spaceNew();
var sleepingJoint = sleepingPair(sleepers);
cp.spaceFree(sleepers);
t.eq(Array.from(cp.constraintGetSpace(sleepingJoint)), [0, 0], "the joint left the freed space");
cp.constraintFree(sleepingJoint);
var collectedJoint;
(function () {
  var doomed = new cp.Space();
  collectedJoint = sleepingPair(doomed.getHandle());
})();
t.gc();
t.after(3, function () {
  t.eq(Array.from(cp.constraintGetSpace(collectedJoint)), [0, 0], "the joint left the collected space");
  cp.constraintFree(collectedJoint);
});
