// A LabelAtlas "123" and an AtlasNode built, moved, scaled, tinted and faded by script under the
// running scene, read back from the frame. The map's cells: "1" red, "2" green, "3" blue.
var t = __t, m = __n;
var scene = m.scene();
var label = cc.LabelAtlas._create("123", "data/digits.png", 8, 8, 48);
scene.addChild(label);
label.setPosition(4, 4);
var node = cc.AtlasNode.create("data/digits.png", 8, 8, 10);
scene.addChild(node, 0, "atlas");
node.setPositionX(40);
node.setPositionY(50);

function at(rows) {
  rows.forEach(function (row) { t.eq(m.pixel(row[0], row[1]), row[2], row[3] + " at " + row[0] + "," + row[1]); });
}
var black = [0, 0, 0, 255];
t.after(2, function () {
  at([[8, 8, [255, 0, 0, 255], "the 1"], [16, 8, [0, 255, 0, 255], "the 2"], [24, 8, [0, 0, 255, 255], "the 3"],
      [32, 8, black, "after the text"], [44, 54, black, "an atlas node fills no quads of its own"]]);
  t.ok(scene.getChildByName("atlas") === node, "the atlas node is in the scene");
  label.setPositionX(10);
  label.setPositionY(20);
  label.setScale(2);
});
t.after(4, function () {
  // Scaled 2 from (10, 20): cells 16 wide.
  at([[18, 28, [255, 0, 0, 255], "scaled 1"], [34, 28, [0, 255, 0, 255], "scaled 2"], [50, 28, [0, 0, 255, 255], "scaled 3"],
      [8, 8, black, "moved away"], [60, 28, black, "past the end"]]);
  label.setColor({ r: 0, g: 255, b: 255 });
});
t.after(6, function () {
  at([[18, 28, black, "a red cell tinted cyan"], [34, 28, [0, 255, 0, 255], "green stays"], [50, 28, [0, 0, 255, 255], "blue stays"]]);
  label.setOpacity(0);
});
t.after(8, function () {
  at([[34, 28, black, "faded out"], [50, 28, black, "faded out"]]);
});
