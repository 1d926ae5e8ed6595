// Fade, slide-in, flip and page-turn transitions of 1 s between colour-layer scenes, drawn in a
// 64 x 64 window at 60 frames a second: read back at the start, the middle and the end, after
// which the incoming scene runs.
var t = __t, m = __n;
var director = cc.Director.getInstance();
var RED = [255, 0, 0, 255], BLUE = [0, 0, 255, 255], BLACK = [0, 0, 0, 255];
function near(p, want, what, tolerance) {
  var tol = tolerance === undefined ? 3 : tolerance;
  var ok = want.slice(0, 3).every(function (v, i) { return Math.abs(p[i] - v) <= tol; });
  t.ok(ok, what + ": " + JSON.stringify(p) + " near " + JSON.stringify(want));
}
function colourScene(rgba) {
  var s = cc.Scene.create();
  s.addChild(cc.LayerColor.create({ r: rgba[0], g: rgba[1], b: rgba[2], a: 255 }));
  return s;
}
// How many of the 8 x 8 sample points show the colour.
function cells(rgba) {
  var count = 0;
  for (var x = 4; x < 64; x += 8)
    for (var y = 4; y < 64; y += 8)
      if (m.pixel(x, y).every(function (v, i) { return Math.abs(v - rgba[i]) <= 3; })) ++count;
  return count;
}

var quarterBlue = 0;
// [name, make(incoming), checks at the middle]; each runs from the red scene to a blue one.
var runs = [
  ["fade", function (s) { return cc.TransitionFade.create(1, s); }, function () {
    near(m.pixel(32, 32), BLACK, "fade: black at half time", 24);
  }, function () { near(m.pixel(32, 32), [128, 0, 0, 255], "fade: the red half covered at a quarter", 24); }],
  ["slide-in", function (s) { return cc.TransitionSlideInL.create(1, s); }, function () {
    // The edge at 64 * sqrt(0.5), about 45: blue comes in from the left, pushing red out.
    near(m.pixel(36, 32), BLUE, "slide-in: the incoming scene left of the edge");
    near(m.pixel(54, 32), RED, "slide-in: the outgoing scene right of it");
  }, function () { near(m.pixel(60, 32), RED, "slide-in: still red on the right at a quarter"); }],
  ["flip", function (s) { return cc.TransitionFlipX.create(1, s); }, function () {
    // Edge-on at half time: both pages are out of sight away from the middle column.
    near(m.pixel(4, 32), BLACK, "flip: edge-on at half time");
    near(m.pixel(60, 32), BLACK, "flip: on both sides");
  }, function () {
    var p = m.pixel(32, 32);
    t.ok(p[0] > 200 && p[2] < 30, "flip: the outgoing page turns first " + JSON.stringify(p));
  }],
  ["page turn", function (s) { return cc.TransitionPageTurn.create(1, s, false); }, function () {
    t.ok(cells(RED) > 0 && cells(BLUE) > quarterBlue, "page turn: the incoming page shows more at half time " +
         cells(RED) + "/" + cells(BLUE) + " after " + quarterBlue);
  }, function () {
    quarterBlue = cells(BLUE);
    t.ok(cells(RED) > cells(BLUE), "page turn: mostly red at a quarter");
  }],
];

var from = null;
director.runWithScene(colourScene(RED));
var index = 0;
function next() {
  if (index === runs.length) return from.release();
  var run = runs[index++];
  if (from) from.release();
  from = colourScene(RED);
  from.retain(); // past the transition
  director.replaceScene(from);
  t.after(3, function () {
    near(m.pixel(32, 32), RED, run[0] + ": the red scene runs");
    var incoming = colourScene(BLUE);
    var transition = run[1](incoming);
    t.ok(transition !== null, run[0] + " made");
    director.replaceScene(transition);
    t.after(2, function () {
      t.eq(director.getRunningScene(), transition, run[0] + ": the transition runs");
      near(m.pixel(32, 32), RED, run[0] + ": red at the start", run[0] === "fade" ? 24 : 3);
      t.after(14, function () {
        run[3]();
        t.after(15, function () {
          run[2]();
          t.after(40, function () {
            near(m.pixel(32, 32), BLUE, run[0] + ": blue at the end");
            t.eq(director.getRunningScene(), incoming, run[0] + ": the incoming scene runs");
            t.eq(incoming.isRunning(), true, run[0] + ": entered");
            t.eq(from.isRunning(), false, run[0] + ": the outgoing scene left");
            t.after(2, function () {
              near(m.pixel(5, 5), BLUE, run[0] + ": the incoming scene draws on its own");
              next();
            });
          });
        });
      });
    });
  });
}
next();
