// cc.PhysicsDebugNode draws a space's circle, segment, polygon and joint; cc.PhysicsSprite
// follows a falling body; both hold what they are given.
var t = __t, m = __n;
var scene = m.scene();
var black = [0, 0, 0, 255];

var space = new cp.Space();
var floor = space.addShape(new cp.SegmentShape(space.getStaticBody(), { x: 4, y: 6 }, { x: 60, y: 6 }, 2));
var ballBody = space.addBody(new cp.Body(1, 1));
ballBody.setPos({ x: 16, y: 36 });
space.addShape(new cp.CircleShape(ballBody, 6, { x: 0, y: 0 }));
var boxBody = space.addBody(new cp.Body(1, 1));
boxBody.setPos({ x: 46, y: 36 });
space.addShape(new cp.PolyShape(boxBody, [-5, -5, -5, 5, 5, 5, 5, -5], { x: 0, y: 0 }));
space.addConstraint(new cp.PinJoint(ballBody, boxBody, { x: 0, y: 16 }, { x: 0, y: 16 }));
var debug = cc.PhysicsDebugNode._create(space.getHandle());
scene.addChild(debug);
t.ok(debug instanceof cc.DrawNode, "a draw node");
t.eq(Array.from(debug.getSpace()), Array.from(space.getHandle()), "its space");
t.throws(function () { cc.PhysicsDebugNode._create(new Uint32Array([1, 2])); }, "Invalid handle", "a forged space");

function reddish(p) { return p[0] > 60 && p[1] < 40 && p[2] < 40; }
function greenish(p) { return p[1] > 60 && p[0] < 40; }
// Half-transparent grey over black: a body in no space (the space's static body) or asleep.
function grey(p) { return p[0] > 50 && p[0] < 80 && p[0] === p[1] && p[1] === p[2]; }
t.after(2, function () {
  t.ok(reddish(m.pixel(16, 36)), "the circle " + m.pixel(16, 36));
  t.ok(grey(m.pixel(30, 6)), "the segment on the static body " + m.pixel(30, 6));
  t.ok(reddish(m.pixel(46, 36)), "the polygon " + m.pixel(46, 36));
  t.ok(greenish(m.pixel(31, 52)), "the joint " + m.pixel(31, 52));
  t.eq(m.pixel(31, 24), black, "nothing between");
  debug.removeFromParent();
  sprite.setVisible(true);
});

// The sprite follows a falling body.
var world = new cp.Space();
world.setGravity({ x: 0, y: -200 });
var body = world.addBody(new cp.Body(1, 1));
body.setPos({ x: 32, y: 52 });
var sprite = cc.PhysicsSprite.create("data/particle_dot.png");
t.ok(sprite instanceof cc.Sprite, "a sprite");
t.eq(sprite.getCPBody(), null, "no body yet");
sprite._setCPBody(body.getHandle());
t.ok(sprite.getCPBody() === body, "the body's own object");
t.eq(sprite.isDirty(), true, "always dirty");
sprite.setIgnoreBodyRotation();
t.eq(sprite.getIgnoreBodyRotation(), false, "no argument is false");
t.eq(sprite.getPosition().y, 52, "the body's position");
// Held by the scene from the start, shown once the debug node's checks are done.
scene.addChild(sprite);
sprite.setVisible(false);
t.after(8, function () {
  t.ok(m.pixel(32, 52)[0] > 0, "drawn at the body " + m.pixel(32, 52));
  for (var i = 0; i < 30; ++i) world.step(1 / 60);
  t.ok(body.getPos().y < 30, "the body fell to " + body.getPos().y);
});
t.after(10, function () {
  var y = Math.round(body.getPos().y);
  t.ok(m.pixel(32, y)[0] > 0, "the sprite followed to " + y);
  t.eq(m.pixel(32, 52), black, "gone from the start");
});

// Counts and other forms.
t.throws(function () { cc.PhysicsSprite.create(); }, "Invalid number of arguments", "create() with no argument");
t.throws(function () { cc.PhysicsSprite.createWithSpriteFrameName(); }, "wrong number of arguments: 0, was expecting 1",
         "createWithSpriteFrameName count");
t.eq(cc.PhysicsSprite.create("data/no_such.png"), null, "a file that does not load");
t.ok(cc.PhysicsSprite.create("data/particle_dot.png", { x: 0, y: 0, width: 4, height: 4 }) instanceof cc.PhysicsSprite,
     "file and rect");
t.throws(function () { cc.PhysicsSprite.prototype.isDirty.call(new cc.Sprite()); }, "Invalid Native Object",
         "a plain sprite");
var made = new cc.PhysicsSprite();
made.retain();
t.eq(made.getCPBody(), null, "constructed");
// A body freed while a sprite holds it: the sprite lets go.
var loose = cp.bodyNew(1, 1);
made._setCPBody(loose);
cp.bodyFree(loose);
t.eq(made.getCPBody(), null, "a freed body is let go");
made.release();
