// Extension controls drawn in the 64 x 64 window, read back: a nine-slice sprite stretched with
// its corners unscaled, and a control button's background per state while it is pressed.
var t = __t, m = __n, ui = __ui;
var scene = m.scene();
function near(p, want, what) {
  t.ok(want.every(function (v, i) { return Math.abs(p[i] - v) <= 3; }), what + ": " + JSON.stringify(p) + " near " + JSON.stringify(want));
}
var RED = [255, 0, 0, 255], GREEN = [0, 255, 0, 255], BLUE = [0, 0, 255, 255];

// data/nine.png: 12 x 12, 4-point red corners, green edges, a blue centre; stretched to 36 x 36.
var nine = cc.Scale9Sprite.create({ x: 4, y: 4, width: 4, height: 4 }, "data/nine.png");
nine.setAnchorPoint({ x: 0, y: 0 });
nine.setPreferredSize({ width: 36, height: 36 });
scene.addChild(nine);

// A button whose normal background is red and whose highlighted one is green (data/blocks.png:
// red columns 0-7, green 8-15, rows 0-11), 20 x 10 at (48, 50).
var red = cc.Scale9Sprite.create("data/blocks.png", { x: 0, y: 0, width: 8, height: 12 });
var green = cc.Scale9Sprite.create("data/blocks.png", { x: 8, y: 0, width: 8, height: 12 });
var button = cc.ControlButton.create(cc.Label.createWithSystemFont("", "Arial", 4), red);
button.setBackgroundSpriteForState(green, 2);
button.setAdjustBackgroundImage(false);
button.setPreferredSize({ width: 20, height: 10 });
button.setZoomOnTouchDown(false);
button.setPosition(48, 50);
scene.addChild(button);

// The strongest channel of a pixel (texels blend where the image is magnified).
function colourOf(p) {
  var i = p.indexOf(Math.max(p[0], p[1], p[2]));
  return p[i] > 150 ? ["red", "green", "blue"][i] : "none";
}
t.after(3, function () {
  [[1, 1, "red"], [34, 1, "red"], [1, 34, "red"], [34, 34, "red"], [18, 18, "blue"], [1, 18, "green"],
   [34, 18, "green"], [18, 1, "green"], [18, 34, "green"]].forEach(function (c) {
    t.eq(colourOf(m.pixel(c[0], c[1])), c[2], "(" + c[0] + ", " + c[1] + ")");
  });
  // A corner stretched with the rest would cover (8, 8).
  t.ok(colourOf(m.pixel(8, 8)) !== "red", "corners keep their 4 points: " + JSON.stringify(m.pixel(8, 8)));
  near(m.pixel(48, 50), RED, "the button's normal background");
  ui.touch(0, 1, 48, 64 - 50);
  t.eq(button.isHighlighted(), true, "pressed: highlighted");
  t.after(2, function () {
    near(m.pixel(48, 50), GREEN, "the highlighted background while pressed");
    ui.touch(2, 1, 48, 64 - 50);
    t.after(2, function () {
      near(m.pixel(48, 50), RED, "released: the normal background again");
    });
  });
});
