// An armature built and played by script draws as the same armature built and played from C++,
// at frames 1, 6 and 11 of the walk, its bones moving. Then its position, set by script, moves
// what it draws: paused at the walk's start, the body (red) and the arm (green, 20 above it) at
// x 16 draw 20 further right after setPositionX(20), back after setPosition(0, 0) and 10 higher
// after setPositionY(10); turned, stretched and scaled by its node, they land where the node's
// transform takes them. (The view is 64 x 64: an armature at x 100 draws outside it, and 10 right of
// the origin at x 110 when the scene is moved to x -100.)
var t = __t, m = __n, sb = __sb;
var dir = cc.FileUtils.getInstance().getWritablePath() + "studio/";
__files.write(dir + "duo.xml", '<skeleton version="1.0">' +
  '<armatures><armature name="duo"><b name="body" z="0"><d name="red.png"/></b>' +
  '<b name="arm" parent="body" z="1"><d name="green.png"/></b></armature></armatures>' +
  '<animations><animation name="duo"><mov name="walk" dr="11" to="0" drTW="10" lp="1">' +
  '<b name="body"><f x="16" y="-24" dr="10"/><f x="36" y="-24" dr="1"/></b>' +
  '<b name="arm"><f x="16" y="-44" dr="10"/><f x="36" y="-44" dr="1"/></b>' +
  '</mov></animation></animations></skeleton>');
var frames = cc.SpriteFrameCache.getInstance();
[["red.png", sb.texture(255, 0, 0)], ["green.png", sb.texture(0, 255, 0)]].forEach(function (row) {
  frames.addSpriteFrame(cc.SpriteFrame.createWithTexture(row[1], { x: 0, y: 0, width: 4, height: 4 }), row[0]);
});
ccs.ArmatureDataManager.getInstance().addArmatureFileInfo(dir + "duo.xml");
t.logs();

var scene = cc.Scene.create();
cc.Director.getInstance().runWithScene(scene);

// The pixels of a 64 x 64 square at the origin.
function square() {
  var out = [];
  for (var y = 0; y < 64; y += 2)
    for (var x = 0; x < 64; x += 2) out.push(m.pixel(x, y).slice(0, 3).join(","));
  return out;
}
function count(pixels, colour) {
  return pixels.filter(function (p) { return p === colour; }).length;
}
// Shows the armature from its first frame and keeps its pixels at frames 1, 6 and 11; then done().
function watch(armature, done) {
  scene.addChild(armature);
  var shots = [];
  [1, 6, 11].forEach(function (frame) {
    t.after(frame, function () {
      shots.push(square());
      if (shots.length < 3) return;
      armature.removeFromParent();
      done(shots);
    });
  });
}

// Both are added to the running scene, the script's first.
t.after(2, function () {
  var scripted = ccs.Armature.create("duo");
  scripted.getAnimation().play("walk");
  watch(scripted, function (byScript) {
    byScript.forEach(function (shot, i) {
      t.ok(count(shot, "255,0,0") > 0 && count(shot, "0,255,0") > 0, "shot " + i + ": both bones drawn");
    });
    t.ok(byScript[0].indexOf("255,0,0") !== byScript[1].indexOf("255,0,0"), "the bones moved over the walk");
    var native = __studio.armature("duo", "walk");
    t.ok(native instanceof ccs.Armature, "the C++ armature reaches scripts as an armature");
    watch(native, function (byCpp) {
      byCpp.forEach(function (shot, i) {
        if (shot.join(" ") !== byScript[i].join(" ")) t.fail("shot " + i + ": the script's armature draws otherwise than the C++ one");
      });
      moveAround();
    });
  });
});

function colour(x, y) { return m.pixel(x, y).slice(0, 3).join(","); }
// The body and the arm drawn with the armature at (dx, dy).
function expectAt(dx, dy, label) {
  t.ok(colour(16 + dx, 24 + dy) === "255,0,0", label + ": the body at " + (16 + dx) + ", " + (24 + dy));
  t.ok(colour(16 + dx, 44 + dy) === "0,255,0", label + ": the arm above it");
}
// The body and the arm drawn at these pixels, and nothing left where they were at the origin.
function expectPose(body, arm, label) {
  t.ok(colour(body[0], body[1]) === "255,0,0", label + ": the body at " + body);
  t.ok(colour(arm[0], arm[1]) === "0,255,0", label + ": the arm at " + arm);
  t.ok(colour(16, 24) !== "255,0,0" && colour(16, 44) !== "0,255,0", label + ": nothing left at the origin");
}
function moveAround() {
  var armature = ccs.Armature.create("duo");
  armature.getAnimation().play("walk");
  armature.getAnimation().gotoAndPause(0);
  scene.addChild(armature);
  var steps = [
    function () { expectAt(0, 0, "at the origin"); armature.setPositionX(20); },
    function () {
      expectAt(20, 0, "setPositionX(20)");
      t.ok(colour(16, 24) !== "255,0,0", "setPositionX(20): nothing left at the origin");
      armature.setPosition(0, 0);
    },
    function () { expectAt(0, 0, "setPosition(0, 0)"); armature.setPositionY(10); },
    function () {
      expectAt(0, 10, "setPositionY(10)");
      var at = armature.getPosition();
      t.ok(at.x === 0 && at.y === 10, "the position reads back");
    }
  ];
  // Each pose set on the node, then where the body and the arm draw.
  var poses = [
    ["at x 110 in a scene moved to x -100", [110, 0], [1, 1], 0, [26, 24], [26, 44], -100],
    ["rotated 90 at (0, 40)", [0, 40], [1, 1], 90, [24, 24], [44, 24]],
    ["scaled 2 by 0.5", [0, 0], [2, 0.5], 0, [32, 12], [32, 22]],
    ["scaled 0.5, rotated 180 at (48, 64)", [48, 64], [0.5, 0.5], 180, [40, 52], [40, 42]],
  ];
  poses.forEach(function (p) {
    var last = steps[steps.length - 1];
    steps[steps.length - 1] = function () {
      last();
      armature.setPosition(p[1][0], p[1][1]);
      armature.setScaleX(p[2][0]);
      armature.setScaleY(p[2][1]);
      armature.setRotation(p[3]);
      scene.setPositionX(p[6] || 0);
    };
    steps.push(function () { expectPose(p[4], p[5], p[0]); });
  });
  steps.forEach(function (step, i) { t.after(2 + 2 * i, step); });
}
