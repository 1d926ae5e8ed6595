// Menus under injected touches in a running scene: the callback once per tap and never while the
// item or the menu is disabled, a tap that slides off, the label item's zoom and grey, and a
// toggle cycling its items.
var t = __t, mt = __mt;
var director = cc.Director.getInstance();
var win = director.getWinSize(), cx = win.width / 2, cy = win.height / 2;

var taps = [];
var label = new cc.MenuItemFont();
label.initWithString("tap", function (sender) { taps.push(["label", this === label, sender === label]); });
label.setPosition(cx, cy);
var toggled = [];
var items = [cc.MenuItemFont.create("one"), cc.MenuItemFont.create("two"), cc.MenuItemFont.create("three")];
var toggle = new cc.MenuItemToggle();
toggle.initWithItem(items[0]);
toggle.addSubItem(items[1]);
toggle.addSubItem(items[2]);
toggle.initWithCallback(function (sender) { toggled.push([sender === toggle, toggle.getSelectedIndex()]); });
toggle.setPosition(cx, cy);
toggle.setVisible(false);

var menu = new cc.Menu();
menu.initWithArray([label, toggle]);
menu.setPosition(0, 0);
var scene = cc.Scene.create();
scene.addChild(menu);
if (director.getRunningScene()) director.replaceScene(scene); else director.runWithScene(scene);

function tap() { t.touch(cx, cy); }
var grey = { r: 126, g: 126, b: 126 }, white = { r: 255, g: 255, b: 255 };
t.after(2, function () {
  tap();
  tap();
  tap();
  t.eq(taps, [["label", true, true], ["label", true, true], ["label", true, true]],
       "once per tap, the item as this and argument");
  label.setEnabled(false);
  t.eq([label.getColor(), label.getLabel().getDisplayedColor()], [grey, grey], "a disabled label item turns grey");
  tap();
  t.eq(taps.length, 3, "a disabled item is not called");
  label.setEnabled(true);
  t.eq([label.getColor(), label.getLabel().getDisplayedColor()], [white, white], "enabled again its colour comes back");
  menu.setEnabled(false);
  tap();
  t.eq(taps.length, 3, "nor an item of a disabled menu");
  menu.setEnabled(true);
  // A touch that slides off the item before it ends calls nothing.
  mt.down(1, cx, cy);
  mt.move(1, cx + 1000, cy + 1000);
  t.eq(label.isSelected(), false, "unselected once the touch left it");
  mt.up(1, cx + 1000, cy + 1000);
  t.eq(taps.length, 3, "a touch that slid off");
  // Held down, the label zooms.
  mt.down(2, cx, cy);
  t.eq(label.isSelected(), true, "selected while the touch is down");
});
t.after(20, function () {
  t.ok(Math.abs(label.getScale() - 1.2) < 1e-4, "zoomed to 1.2 while held: " + label.getScale());
  mt.up(2, cx, cy);
  t.eq([taps.length, label.isSelected(), label.getScale()], [4, false, 1], "released on it: called, scale back");
  // The toggle alone on the spot.
  label.setVisible(false);
  toggle.setVisible(true);
  tap();
  tap();
  tap();
  tap();
  t.eq(toggled, [[true, 1], [true, 2], [true, 0], [true, 1]], "the toggle cycles its items, then calls back");
  t.eq(toggle.getSelectedItem(), items[1], "the item on show");
  t.eq(items.map(function (i) { return i.getParent() === toggle; }), [false, true, false], "only it is a child");
  toggle.setEnabled(false);
  tap();
  t.eq([toggled.length, toggle.getSelectedIndex()], [4, 1], "a disabled toggle neither cycles nor calls");
  t.eq(items.map(function (i) { return i.isEnabled(); }), [false, false, false], "its items disabled with it");
});
