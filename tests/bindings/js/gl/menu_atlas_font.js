// An atlas-font item "123" from the digit map in a running menu, read back from the frame: its
// init row, its callback through a tap, and its grey while disabled. The map's cells: "1" red,
// "2" green, "3" blue.
var t = __t, m = __n;
var scene = m.scene();
var clicks = [];
var item = new cc.MenuItemAtlasFont();
t.eq(item.initWithString("123", "data/digits.png", 8, 8, 48 + 256, function (sender) {
  clicks.push([this === item, sender === item]);
}), true, "initWithString with a loadable map; the first character is the low byte");
t.eq(item.getContentSize(), { width: 24, height: 8 }, "three cells of 8 x 8");
item.setAnchorPoint(0, 0);
item.setPosition(4, 4);
var menu = new cc.Menu();
menu.initWithArray([item]);
menu.setPosition(0, 0);
scene.addChild(menu);
var image = new cc.MenuItemImage();
t.eq(image.initWithNormalImage("data/digits.png", "", "", function () {}), true, "an image item");
t.eq(image.getContentSize(), { width: 80, height: 8 }, "of the image's size");
// Sprite frames for the three states: [setter, getter].
[["setNormalSpriteFrame", "getNormalImage"], ["setSelectedSpriteFrame", "getSelectedImage"],
 ["setDisabledSpriteFrame", "getDisabledImage"]].forEach(function (row, i) {
  image[row[0]](cc.SpriteFrame.create("data/digits.png", { x: 8 * i, y: 0, width: 8, height: 8 }));
  var shown = image[row[1]]();
  t.eq([shown instanceof cc.Sprite, shown.getContentSize()], [true, { width: 8, height: 8 }], row[0]);
  t.throws(function () { image[row[0]](null); }, "js_kite_MenuItemImage_" + row[0] + " : Error processing arguments",
           row[0] + " with null: no object");
  t.eq(image[row[1]](), shown, row[0] + ": the image stays");
});

var win = cc.Director.getInstance().getWinSize();
function at(rows) {
  rows.forEach(function (row) { t.eq(m.pixel(row[0], row[1]), row[2], row[3] + " at " + row[0] + "," + row[1]); });
}
t.after(2, function () {
  at([[8, 8, [255, 0, 0, 255], "the 1"], [16, 8, [0, 255, 0, 255], "the 2"], [24, 8, [0, 0, 255, 255], "the 3"],
      [32, 8, [0, 0, 0, 255], "after the text"]]);
  // A tap on the 2, in view coordinates (y down).
  t.touch(16, win.height - 8);
  t.eq(clicks, [[true, true]], "a tap calls it once");
  item.setEnabled(false);
  t.touch(16, win.height - 8);
  t.eq(clicks.length, 1, "not while disabled");
  t.after(2, function () {
    at([[8, 8, [126, 0, 0, 255], "the grey 1"], [16, 8, [0, 126, 0, 255], "the grey 2"]]);
  });
});
