// Sprites drawn from the blocks fixture (32 x 16: columns 0-7 red, 8-15 green in rows 0-11 from
// the top, the rest clear): whole, flipped, a sub-rectangle, sprite frames, and the same inside a
// batch node made on the C++ side.
var t = __t, m = __n, sb = __sb, sp = __sp;
function rect(x, y, w, h) { return { x: x, y: y, width: w, height: h }; }
function ink(x, y) {
  var p = m.pixel(x, y);
  if (p[0] > 240 && p[1] < 15 && p[2] < 15) return "red";
  if (p[0] < 15 && p[1] > 240 && p[2] < 15) return "green";
  if (p[0] < 15 && p[1] < 15 && p[2] < 15) return "none";
  return JSON.stringify(p);
}
var file = "data/blocks.png";
var texture = cc.Sprite.create(file).getTexture();
var scene = cc.Scene.create();
// Puts a sprite with its lower left corner at (x, y) under the parent.
function place(sprite, parent, x, y) {
  sprite.setAnchorPoint({ x: 0, y: 0 });
  sprite.setPosition(x, y);
  parent.addChild(sprite);
  return sprite;
}
// Rows 4-15 of the texture: coloured at the top, clear in the bottom four rows.
var lowerRect = rect(0, 4, 16, 12);

// Self-rendering sprites.
place(cc.Sprite.create(file, rect(0, 0, 16, 12)), scene, 0, 0);
place(cc.Sprite.createWithTexture(texture, rect(0, 0, 16, 12)), scene, 20, 0).setFlippedX(true);
place(cc.Sprite.create(file, rect(8, 0, 8, 12)), scene, 40, 0);
var redFrame = cc.SpriteFrame.createWithTexture(texture, rect(0, 0, 8, 12));
var greenFrame = cc.SpriteFrame.createWithTexture(texture, rect(8, 0, 8, 12));
redFrame.retain();
sp.cacheFrame(greenFrame, "green.png");
place(cc.Sprite.createWithSpriteFrame(redFrame), scene, 52, 0);
place(cc.Sprite.createWithTexture(texture, lowerRect), scene, 0, 20);
place(cc.Sprite.createWithTexture(texture, lowerRect), scene, 20, 20).setFlippedY(true);
var named = place(cc.Sprite.createWithSpriteFrame(redFrame), scene, 40, 20);
named.setSpriteFrame("green.png");

// The same inside a batch node made in C++.
var batch = sp.batch(texture);
t.ok(batch instanceof cc.SpriteBatchNode, "a batch node from C++");
scene.addChild(batch);
var batched = [
  place(cc.Sprite.createWithTexture(texture, rect(0, 0, 16, 12)), batch, 0, 40),
  place(cc.Sprite.createWithTexture(texture, rect(0, 0, 16, 12)), batch, 20, 40),
  place(cc.Sprite.createWithTexture(texture, lowerRect), batch, 40, 40),
  place(cc.Sprite.createWithSpriteFrame(greenFrame), batch, 58, 40),
];
batched[1].setFlippedX(true);
batched[2].setFlippedY(true);
t.eq(batched.map(function (s) { return sb.slot(s).batch === batch; }), [true, true, true, true], "batched by it");
t.eq(batched.map(function (s) { return s.getTextureAtlas(); }), [null, null, null, null], "getTextureAtlas: null");

cc.Director.getInstance().runWithScene(scene);
t.after(2, function () {
  // [what, x, y, expected ink]
  [["whole: red half", 3, 5, "red"], ["whole: green half", 12, 5, "green"], ["whole: right of it", 17, 5, "none"],
   ["flipped x: green left", 23, 5, "green"], ["flipped x: red right", 32, 5, "red"],
   ["sub-rectangle: green", 43, 5, "green"], ["sub-rectangle: no wider", 49, 5, "none"],
   ["frame: red", 55, 5, "red"], ["frame: its width only", 61, 5, "none"],
   ["lower rows: clear bottom", 3, 21, "none"], ["lower rows: coloured top", 3, 30, "red"],
   ["flipped y: coloured bottom", 23, 21, "red"], ["flipped y: clear top", 23, 30, "none"],
   ["frame by name: green", 43, 25, "green"],
   ["batched: red half", 3, 45, "red"], ["batched: green half", 12, 45, "green"],
   ["batched flipped x: green left", 23, 45, "green"], ["batched flipped x: red right", 32, 45, "red"],
   ["batched flipped y: coloured bottom", 43, 41, "red"], ["batched flipped y: clear top", 43, 50, "none"],
   ["batched frame: green", 61, 45, "green"], ["above everything", 30, 60, "none"],
  ].forEach(function (row) { t.eq(ink(row[1], row[2]), row[3], row[0]); });
  // Unflipped again, in place.
  batched[1].setFlippedX(false);
  named.setSpriteFrame(redFrame);
  t.after(1, function () {
    t.eq([ink(23, 45), ink(32, 45)], ["red", "green"], "batched: flipped back");
    t.eq(ink(43, 25), "red", "the frame set by object");
    redFrame.release();
  });
});
