// Pixels of the 64 x 64 view, one scene after another: a clipping node inside and outside its
// stencil, inverted and with an alpha threshold; a motion streak's trail; progress timers at
// 25 % radial and 50 % bar; a node grid drawn through a script-made active cc.Grid3D, then
// flipped.
var t = __t, m = __n, cg = __cg;
var red = [255, 0, 0, 255], black = [0, 0, 0, 255];
function rect(x0, y0, x1, y1, colour) {
  var draw = cc.DrawNode.create();
  draw.drawPoly([{ x: x0, y: y0 }, { x: x1, y: y0 }, { x: x1, y: y1 }, { x: x0, y: y1 }], colour, 0,
                { r: 0, g: 0, b: 0, a: 0 });
  return draw;
}
var redFill = { r: 255, g: 0, b: 0, a: 255 }, greenFill = { r: 0, g: 255, b: 0, a: 255 };
function isRed(x, y) { var p = m.pixel(x, y); return p[0] > 200 && p[1] < 50 && p[2] < 50; }
function isBlack(x, y) { var p = m.pixel(x, y); return p[0] < 30 && p[1] < 30 && p[2] < 30; }
// [x, y] -> red?
function reds(points) { return points.map(function (p) { return isRed(p[0], p[1]); }); }

var steps = [];
function step(frames, fn) { steps.push([frames, fn]); }

// Clipping: the whole view red behind a square stencil 16..48.
var clip;
function clipped(stencil) {
  clip = cc.ClippingNode.create(stencil);
  clip.addChild(rect(0, 0, 64, 64, redFill));
  m.scene().addChild(clip);
}
var inside = [[32, 32], [20, 44]], outside = [[4, 4], [60, 32], [32, 60]];
step(1, function () { clipped(rect(16, 16, 48, 48, greenFill)); });
step(2, function () {
  t.eq(reds(inside), [true, true], "red inside the stencil");
  t.eq(reds(outside), [false, false, false], "clear outside it");
  t.ok(isBlack(4, 4), "black outside");
  clip.setInverted(true);
});
step(2, function () {
  t.eq(reds(inside), [false, false], "inverted: clear inside");
  t.eq(reds(outside), [true, true, true], "inverted: red outside");
  clip.removeFromParent();
  // A sprite stencil over the view, opaque above and transparent below: the whole quad without
  // a threshold, its opaque half with one.
  var stencil = cg.sprite(cg.texture(4, 4, [255, 255, 255, 255], [0, 0, 0, 0]));
  stencil.setScale(16);
  stencil.setPosition(32, 32);
  clipped(stencil);
});
step(2, function () {
  t.eq(reds([[32, 8], [32, 56]]), [true, true], "no threshold: the whole sprite clips");
  clip.setAlphaThreshold(0.5);
});
step(2, function () {
  t.eq(reds([[32, 8], [8, 8], [32, 56], [56, 56]]), [false, false, true, true], "threshold 0.5: its opaque half");
  clip.removeFromParent();
});

// A streak's trail: its head moved across the middle leaves a band there.
var streak;
step(1, function () {
  streak = cc.MotionStreak.create(3, 1, 8, { r: 255, g: 0, b: 0 }, cg.texture(4, 4, [255, 255, 255, 255], [255, 255, 255, 255]));
  m.scene().addChild(streak);
  streak.setPosition(4, 32);
});
for (var x = 8; x <= 60; x += 4) (function (x) { step(1, function () { streak.setPosition(x, 32); }); })(x);
step(2, function () {
  t.ok(m.pixel(32, 32)[0] > 100 && m.pixel(32, 32)[1] < 50, "the trail is red in the middle: " + m.pixel(32, 32));
  t.ok(isRed(16, 32) || m.pixel(16, 32)[0] > 60, "and along the path: " + m.pixel(16, 32));
  t.eq([isBlack(32, 8), isBlack(32, 56)], [true, true], "nothing far from the path");
  streak.removeFromParent();
});

// Progress timers of a red sprite 32 x 32 over 16..48: radial at 25 % is the upper-right
// quarter; a bar from the left at 50 % is the left half.
var timer;
function timerOf(type) {
  timer = cc.ProgressTimer.create(cg.sprite(cg.texture(4, 4, [255, 0, 0, 255], [255, 0, 0, 255])));
  timer.setType(type);
  timer.setScale(8);
  timer.setPosition(32, 32);
  m.scene().addChild(timer);
}
step(1, function () { timerOf(0); timer.setPercentage(25); });
step(2, function () {
  t.eq(reds([[40, 40], [24, 40], [24, 24], [40, 24]]), [true, false, false, false], "radial 25 %: the upper-right quarter");
  t.eq(reds([[33, 46], [46, 33]]), [true, true], "from twelve to three o'clock");
  t.ok(isBlack(8, 8), "nothing outside the sprite");
  timer.removeFromParent();
  timerOf(1);
  timer.setMidpoint({ x: 0, y: 0.5 });
  timer.setBarChangeRate({ x: 1, y: 0 });
  timer.setPercentage(50);
});
step(2, function () {
  t.eq(reds([[20, 32], [28, 20], [28, 44], [36, 32], [44, 44]]), [true, true, true, false, false], "bar 50 %: the left half");
  timer.removeFromParent();
});

// A node grid of a red lower band and a green upper-left block (edges between the samples): through an active grid made by
// script it looks the same; flipped, upside down.
var samples = [];
for (var sx = 4; sx < 64; sx += 8) for (var sy = 4; sy < 64; sy += 8) samples.push([sx, sy]);
function colours(flip) {
  return samples.map(function (p) {
    var px = m.pixel(p[0], flip ? 63 - p[1] : p[1]);
    return px[0] > 128 ? "r" : px[1] > 128 ? "g" : ".";
  }).join("");
}
var nodeGrid, plainLook, grid;
step(1, function () {
  nodeGrid = cc.NodeGrid.create();
  nodeGrid.addChild(rect(8, 0, 56, 24, redFill));
  nodeGrid.addChild(rect(0, 40, 32, 64, greenFill));
  m.scene().addChild(nodeGrid);
});
step(2, function () {
  plainLook = colours(false);
  t.ok(/r/.test(plainLook) && /g/.test(plainLook) && /\./.test(plainLook), "the plain drawing: " + plainLook);
  grid = cc.Grid3D.create({ width: 4, height: 4 });
  grid.setActive(true);
  nodeGrid.setGrid(grid);
});
step(2, function () {
  t.ok(nodeGrid.getGrid() === grid && grid.isActive(), "drawn through the script's grid");
  t.eq(colours(false), plainLook, "the grid's drawing matches the plain one");
  grid.setTextureFlipped(true);
});
step(2, function () {
  t.eq(colours(true), plainLook, "flipped: upside down");
  t.ok(colours(false) !== plainLook, "and not as before");
  nodeGrid.removeFromParent();
});

var at = 0;
steps.forEach(function (s) { at += s[0]; t.after(at, s[1]); });
