// Spaces, bodies and shapes in both styles, and the older line's values on the installed library.
var t = __t;
function near(a, b, what, eps) { t.ok(Math.abs(a - b) < (eps || 1e-6), what + ": " + a + " vs " + b); }

// Function style: a body falls in a space; members come in and out.
var space = cp.spaceNew();
cp.spaceSetGravity(space, { x: 0, y: -100 });
var body = cp.bodyNew(1, cp.momentForCircle(1, 0, 10, { x: 0, y: 0 }));
t.eq(cp.bodyIsRogue(body), 1, "a new body is rogue");
t.eq(cp.bodyIsStatic(body), 0, "not static");
t.eq(Array.from(cp.bodyGetSpace(body)), [0, 0], "no space is {0, 0}");
t.eq(Array.from(cp.spaceAddBody(space, body)), Array.from(body), "spaceAddBody gives the body");
t.eq(cp.spaceContainsBody(space, body), 1, "contained");
var shape = cp.circleShapeNew(body, 10, { x: 0, y: 0 });
t.eq(cp.circleShapeGetRadius(shape), 10, "radius");
t.eq(Array.from(cp.shapeGetBody(shape)), Array.from(body), "shape's body");
t.eq(Array.from(cp.shapeGetSpace(shape)), [0, 0], "not added yet");
cp.spaceAddShape(space, shape);
for (var i = 0; i < 10; ++i) cp.spaceStep(space, 1 / 60);
t.ok(cp.bodyGetPos(body).y < 0, "the body fell");
t.eq(cp.spaceIsLocked(space), 0, "unlocked outside a step");
t.eq(Array.from(cp.spacePointQueryFirst(space, cp.bodyGetPos(body), -1 >>> 0, 0)), Array.from(shape), "found");
t.eq(cp.spacePointQueryFirst(space, { x: 500, y: 500 }, -1 >>> 0, 0), null, "nothing there");
cp.spaceRemoveShape(space, shape);
cp.spaceRemoveBody(space, body);
t.eq(cp.spaceContainsBody(space, body), 0, "removed");

// Kinds: collision types and groups keep the low 32 bits of -1, layers clamp at 0.
cp.shapeSetCollisionType(shape, -1);
t.eq(cp.shapeGetCollisionType(shape), 4294967295, "collision type -1");
cp.shapeSetGroup(shape, -1);
t.eq(cp.shapeGetGroup(shape), 4294967295, "group -1");
cp.shapeSetLayers(shape, -1);
t.eq(cp.shapeGetLayers(shape), 0, "layers -1");
cp.shapeSetLayers(shape, 4294967295);
t.eq(cp.shapeGetLayers(shape), 4294967295, "all layers");
cp.shapeSetSensor(shape, 2);
t.eq(cp.shapeGetSensor(shape), 2, "sensor kept as given");
cp.shapeSetSensor(shape, true);
t.eq(cp.shapeGetSensor(shape), 1, "true stores 1");
cp.shapeSetSensor(shape, 0);
cp.spaceSetEnableContactGraph(space, 2);
t.eq(cp.spaceGetEnableContactGraph(space), 2, "contact graph flag kept");
cp.spaceSetCollisionPersistence(space, 4294967295);
t.eq(cp.spaceGetCollisionPersistence(space), 4294967295, "persistence");
t.throws(function () { cp.spaceSetIterations(space, NaN); }, "Error processing arguments", "NaN iterations");

// Layer and group pairs through the point query.
var s2 = cp.spaceNew();
var b2 = cp.bodyNew(1, 1);
cp.spaceAddBody(s2, b2);
var c2 = cp.circleShapeNew(b2, 5, { x: 0, y: 0 });
cp.spaceAddShape(s2, c2);
[[1, 1, 0, 0, true], [1, 2, 0, 0, false], [3, 2, 0, 0, true], [1, 1, 7, 7, false], [1, 1, 7, 8, true],
 [1, 1, 0, 7, true], [1, 1, 7, 0, true]].forEach(function (row) {
  cp.shapeSetLayers(c2, row[0]);
  cp.shapeSetGroup(c2, row[2]);
  var hit = cp.spacePointQueryFirst(s2, { x: 0, y: 0 }, row[1], row[3]);
  t.eq(hit !== null, row[4], "layers " + row[0] + "/" + row[1] + " groups " + row[2] + "/" + row[3]);
});
cp.shapeSetLayers(c2, 1);
cp.shapeSetGroup(c2, 0);
cp.shapeSetSensor(c2, 1);
t.eq(cp.spacePointQueryFirst(s2, { x: 0, y: 0 }, 1, 0), null, "sensors are skipped");
cp.shapeSetSensor(c2, 0);
t.eq(cp.shapePointQuery(c2, { x: 1, y: 1 }), 1, "inside");
t.eq(cp.shapePointQuery(c2, { x: 10, y: 10 }), 0, "outside");
t.eq(cp.shapeUpdate(c2, { x: 5, y: 5 }, { x: 1, y: 0 }), { l: 0, b: 0, r: 10, t: 10 }, "update gives the box");

// Force at an offset: the force and the torque the older line accumulated.
var f = cp.bodyNew(2, 3);
cp.bodySetPos(f, { x: 10, y: 0 });
cp.bodyApplyForce(f, { x: 0, y: 1 }, { x: 1, y: 0 });
t.eq(cp.bodyGetForce(f), { x: 0, y: 1 }, "force");
near(cp.bodyGetTorque(f), 1, "torque r x f");
cp.bodyResetForces(f);
t.eq(cp.bodyGetForce(f), { x: 0, y: 0 }, "reset force");
t.eq(cp.bodyGetTorque(f), 0, "reset torque");
cp.bodyApplyImpulse(f, { x: 0, y: 2 }, { x: 0, y: 0 });
t.eq(cp.bodyGetVel(f), { x: 0, y: 1 }, "impulse / mass");
t.eq(cp.bodyLocal2World(f, { x: 1, y: 0 }), { x: 11, y: 0 }, "local to world");
t.eq(cp.bodyWorld2Local(f, { x: 11, y: 0 }), { x: 1, y: 0 }, "world to local");
t.eq(cp.bodyGetRot(f), { x: 1, y: 0 }, "rotation");

// Velocity limits: infinite until set, then clamped in the integration.
t.eq(cp.bodyGetVelLimit(f), Infinity, "no limit");
t.eq(cp.bodyGetAngVelLimit(f), Infinity, "no angular limit");
var s3 = cp.spaceNew();
cp.spaceSetGravity(s3, { x: 0, y: -1000 });
var lim = cp.bodyNew(1, 1);
cp.spaceAddBody(s3, lim);
cp.bodySetVelLimit(lim, 5);
t.eq(cp.bodyGetVelLimit(lim), 5, "limit kept");
for (var k = 0; k < 20; ++k) cp.spaceStep(s3, 1 / 60);
near(cp.vlength(cp.bodyGetVel(lim)), 5, "clamped to the limit");
cp.bodySetAngVelLimit(lim, 1);
cp.bodySetAngVel(lim, 10);
cp.spaceStep(s3, 1 / 60);
near(cp.bodyGetAngVel(lim), 1, "angular clamp");

// A single infinite mass: gravity still moves it, and a finite moment lets a torque turn it.
var kin = cp.bodyNew(Infinity, 1);
cp.spaceAddBody(s3, kin);
cp.bodySetTorque(kin, 100);
for (var j = 0; j < 10; ++j) cp.spaceStep(s3, 1 / 60);
t.ok(cp.bodyGetPos(kin).y < 0, "falls with gravity");
near(cp.bodyGetAngle(kin), 1.25, "turns: the sum of w dt over the ten steps");

// Object style: the same library objects as objects.
var world = new cp.Space();
world.setGravity({ x: 0, y: -100 });
var ball = world.addBody(new cp.Body(1, 1));
t.ok(ball instanceof cp.Body, "addBody gives its argument");
var circle = world.addShape(new cp.CircleShape(ball, 5, { x: 0, y: 0 }));
t.ok(circle.getBody() === ball, "the body's own object");
t.ok(ball.getSpace() === world, "the space's own object");
t.ok(world.getStaticBody() === world.getStaticBody(), "one object per handle");
t.eq(world.getStaticBody().isStatic(), 1, "static body");
for (var n = 0; n < 5; ++n) world.step(1 / 60);
t.ok(ball.getPos().y < 0, "object-style body falls");
t.ok(world.pointQueryFirst(ball.getPos(), 1, 0) === circle, "the CircleShape object itself");
// A shape without an object comes back as a plain Shape.
var bare = cp.segmentShapeNew(ball.getHandle(), { x: -50, y: -50 }, { x: 50, y: -50 }, 1);
cp.spaceAddShape(world.getHandle(), bare);
var found = world.pointQueryFirst({ x: 0, y: -50 }, 1, 0);
t.ok(found instanceof cp.Shape && !(found instanceof cp.SegmentShape), "a plain Shape");
t.eq(typeof found.getA, "undefined", "without the segment rows");
cp.spaceRemoveShape(world.getHandle(), bare);
cp.shapeFree(bare);
t.throws(function () { found.getBB(); }, "Invalid private object", "its object is unlinked by the free");
// A static body from the constructor, and an infinite mass alone.
var ground = new cp.Body(Infinity, Infinity);
t.eq(ground.isStatic(), 1, "both infinite: static");
t.eq(new cp.Body(Infinity, 5).isStatic(), 0, "one infinite: not static");
// A static body is rogue: its shapes go into the space, the body itself never does.
var floor = world.addStaticShape(new cp.SegmentShape(ground, { x: -100, y: 0 }, { x: 100, y: 0 }, 1));
t.ok(floor.getSpace() === world, "the shape is in the space");
t.eq(ground.isRogue(), 1, "the body stays rogue with its shape in the space");
world.removeStaticShape(floor);
t.eq(ground.isRogue(), 1, "out with its last shape");
var poly = new cp.PolyShape(ball, [-1, -1, -1, 1, 1, 1, 1, -1], { x: 0, y: 0 });
t.eq(poly.getNumVerts(), 4, "a polygon of four");
t.throws(function () { poly.getVert(4); }, "Index out of range.", "vertex index checked");
t.throws(function () { new cp.PolyShape(ball, [1, 2, 3, 4, 5], { x: 0, y: 0 }); }, "Array lenght should be even",
         "odd vertex list");
t.ok(ball.getUserData() === null, "no user data");
var data = { name: "ball" };
ball.setUserData(data);
t.ok(ball.getUserData() === data, "user data");
t.ok(cp.bodyGetUserData(ball.getHandle()) === data, "the same through the function style");
ball.setUserData(null);
t.eq(ball.getUserData(), null, "cleared");
t.gc();
