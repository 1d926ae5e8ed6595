// Colour and gradient layers drawn in a 64 x 64 window, and a transition never initialised
// running as a plain empty scene.
var t = __t, m = __n;
var director = cc.Director.getInstance();
function near(p, want, what, tolerance) {
  var tol = tolerance === undefined ? 3 : tolerance;
  var ok = p.length === 4 && want.slice(0, 3).every(function (v, i) { return Math.abs(p[i] - v) <= tol; });
  t.ok(ok, what + ": " + JSON.stringify(p) + " near " + JSON.stringify(want));
}
var scene = cc.Scene.create();
var back = cc.LayerColor.create({ r: 0, g: 255, b: 0, a: 255 });
var box = cc.LayerColor.create({ r: 255, g: 0, b: 0, a: 255 }, 16, 16);
box.setPosition(8, 8);
var half = cc.LayerColor.create({ r: 0, g: 0, b: 255, a: 128 }, 16, 16);
half.setPosition(40, 8);
var grad = cc.LayerGradient.create({ r: 255, g: 0, b: 0, a: 255 }, { r: 0, g: 0, b: 255, a: 255 });
grad.changeWidthAndHeight(16, 32);
grad.setPosition(8, 28);
var across = cc.LayerGradient.create({ r: 255, g: 255, b: 255, a: 255 }, { r: 0, g: 0, b: 0, a: 255 },
                                     { x: 1, y: 0 });
across.changeWidthAndHeight(32, 8);
across.setPosition(30, 52);
[back, box, half, grad, across].forEach(function (l) { scene.addChild(l); });
scene.retain(); // past its replacement below
director.runWithScene(scene);

t.after(3, function () {
  near(m.pixel(2, 2), [0, 255, 0, 255], "the window-sized layer");
  near(m.pixel(16, 16), [255, 0, 0, 255], "the red box");
  near(m.pixel(48, 16), [0, 127, 128, 255], "half-transparent blue over green", 4);
  // Start at the top, end at the bottom along (0, -1).
  near(m.pixel(16, 58), [255, 0, 0, 255], "the gradient's top is its start colour", 12);
  near(m.pixel(16, 29), [0, 0, 255, 255], "its bottom the end colour", 16);
  near(m.pixel(16, 44), [128, 0, 128, 255], "its middle between", 12);
  t.ok(m.pixel(31, 56)[0] > 220 && m.pixel(60, 56)[0] < 35, "the sideways gradient runs from white to black");
  // Colours changed by script rows show at the next frame.
  box.setColor({ r: 255, g: 255, b: 0 });
  grad.setEndColor({ r: 0, g: 255, b: 0 });
  grad.setVector({ x: 0, y: 1 });
  t.after(2, function () {
    near(m.pixel(16, 16), [255, 255, 0, 255], "the box recoloured");
    near(m.pixel(16, 58), [0, 255, 0, 255], "the turned gradient ends at the top", 12);
    near(m.pixel(16, 29), [255, 0, 0, 255], "and starts at the bottom", 16);
    // A transition never initialised runs as an empty scene: nothing drawn, no hand-over.
    var bare = new cc.TransitionFade();
    director.replaceScene(bare);
    t.after(30, function () {
      t.eq(director.getRunningScene(), bare, "the uninitialised transition runs");
      near(m.pixel(16, 16), [0, 0, 0, 255], "and draws nothing");
      near(m.pixel(2, 2), [0, 0, 0, 255], "anywhere");
      director.replaceScene(scene);
      t.after(3, function () {
        t.eq(director.getRunningScene(), scene, "a plain replace leaves it");
        near(m.pixel(2, 2), [0, 255, 0, 255], "the layers show again");
        scene.release();
      });
    });
  });
});
