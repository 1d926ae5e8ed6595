// Labels made by script drawn into the 64 x 64 view: a system-font label and a shadowed LabelTTF
// leave ink inside their boxes and none outside, a LabelBMFont draws its fixture glyphs (A red,
// B green) and a character-map label its cells ("1" red, "2" green, "3" blue).
var t = __t, m = __n;
var scene = m.scene();
var black = [0, 0, 0, 255];

var ground = black;
function inked(p) { return [0, 1, 2].some(function (i) { return Math.abs(p[i] - ground[i]) > 40; }); }
// Pixels off the ground colour inside and outside the rectangle grown by `margin`.
function ink(box, margin) {
  var inside = 0, outside = 0;
  for (var y = 0; y < 64; ++y)
    for (var x = 0; x < 64; ++x) {
      if (!inked(m.pixel(x, y))) continue;
      var within = x >= box.x - margin && x < box.x + box.width + margin && y >= box.y - margin &&
                   y < box.y + box.height + margin;
      if (within) ++inside; else ++outside;
    }
  return { inside: inside, outside: outside };
}

function place(node, x, y) {
  node.setAnchorPoint(0, 0);
  node.setPosition(x, y);
  scene.addChild(node);
}

// One label at a time: ink is counted over the whole view.
var sys = cc.Label.createWithSystemFont("Wy", "Sans", 18);
place(sys, 6, 30);
t.after(2, function () {
  var box = sys.getBoundingBox();
  t.ok(box.width > 4 && box.height > 4, "the system-font label has a box " + JSON.stringify(box));
  var seen = ink(box, 1);
  t.ok(seen.inside > 10, "system-font ink inside its box: " + JSON.stringify(seen));
  t.eq(seen.outside, 0, "no system-font ink outside its box");
  sys.removeFromParent();
  sys = null;
});

// The black shadow shows on a grey ground.
var ttf = null, shadowed = 0, grey = null;
t.after(3, function () {
  grey = cc.LayerColor.create({ r: 128, g: 128, b: 128, a: 255 });
  scene.addChild(grey, -1);
  ground = [128, 128, 128, 255];
  ttf = cc.LabelTTF.create("Wy", "Sans", 18);
  ttf.setFontFillColor({ r: 255, g: 0, b: 0 });
  ttf.enableShadow({ width: 2, height: -2 }, 1, 0);
  place(ttf, 6, 10);
});
// The LabelTTF's box is its inner label's, in the LabelTTF's own space.
function ttfBox() {
  var b = ttf.getBoundingBox();
  return { x: b.x + ttf.getPositionX(), y: b.y + ttf.getPositionY(), width: b.width, height: b.height };
}
t.after(5, function () {
  var box = ttfBox();
  t.ok(box.width > 4 && box.height > 4, "the LabelTTF has a box " + JSON.stringify(box));
  var seen = ink(box, 3); // the shadow's offset
  t.ok(seen.inside > 10, "LabelTTF ink inside its box: " + JSON.stringify(seen));
  t.eq(seen.outside, 0, "no LabelTTF ink outside its box and shadow");
  var red = 0, shade = 0;
  for (var y = Math.floor(box.y) - 3; y < box.y + box.height + 3; ++y)
    for (var x = Math.floor(box.x) - 3; x < box.x + box.width + 3; ++x) {
      var p = m.pixel(x, y);
      if (p[0] > 150 && p[1] < 60 && p[2] < 60) ++red;
    }
  t.ok(red > 5, "the fill colour is red: " + red);
  // The shadow shows where the text, moved back by the offset, is not.
  shadowed = seen.inside;
  ttf.disableShadow();
});
t.after(7, function () {
  var plain = ink(ttfBox(), 3);
  t.ok(plain.inside < shadowed, "the shadow adds ink: " + plain.inside + " < " + shadowed);
  ttf.removeFromParent();
  grey.removeFromParent();
  ttf = grey = null;
});

var bm = null, map = null;
t.after(9, function () {
  ground = black;
  bm = cc.LabelBMFont.create("AB", "data/blocks.fnt");
  t.ok(bm !== null, "the bitmap-font fixture loads");
  place(bm, 4, 40);
  map = cc.Label.createWithCharMap("data/digits.png", 8, 8, 48);
  map.setString("123");
  place(map, 4, 4);
});
t.after(11, function () {
  // [x, y, colour, what]
  [[8, 46, [255, 0, 0, 255], "the bitmap A"], [16, 46, [0, 255, 0, 255], "the bitmap B"],
   [24, 46, black, "after the bitmap text"], [8, 4 + 4, [255, 0, 0, 255], "the map's 1"],
   [16, 8, [0, 255, 0, 255], "the map's 2"], [24, 8, [0, 0, 255, 255], "the map's 3"],
   [32, 8, black, "after the map's text"], [40, 30, black, "between them"]]
    .forEach(function (row) { t.eq(m.pixel(row[0], row[1]), row[2], row[3] + " at " + row[0] + "," + row[1]); });
  var box = bm.getBoundingBox();
  t.eq([box.width, box.height], [16, 12], "the bitmap label's box is its two glyphs");
  bm.setString("BA");
  map.setString("321");
});
t.after(13, function () {
  [[8, 46, [0, 255, 0, 255], "B first now"], [16, 46, [255, 0, 0, 255], "then A"],
   [8, 8, [0, 0, 255, 255], "the map's 3 first"], [24, 8, [255, 0, 0, 255], "the map's 1 last"]]
    .forEach(function (row) { t.eq(m.pixel(row[0], row[1]), row[2], row[3] + " at " + row[0] + "," + row[1]); });
});
