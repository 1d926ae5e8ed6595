// The menu and menu item tables: lengths, parents, constructors and ctor, the font item's two
// sets of font functions, the click callbacks of the init rows, the toggle's and the label's
// guards, arrays of items, alignment, and an item whose callback frees its own menu.
require("lib/table_checks.js");
var t = __t, m = __n, mt = __mt;
var P = function (c) { return c.prototype; };

// [function, length]
[
  [P(cc.MenuItem).setEnabled, 1], [P(cc.MenuItem).activate, 0], [P(cc.MenuItem).initWithCallback, 1],
  [P(cc.MenuItem).isEnabled, 0], [P(cc.MenuItem).selected, 0], [P(cc.MenuItem).isSelected, 0],
  [P(cc.MenuItem).unselected, 0], [P(cc.MenuItem).rect, 0], [P(cc.MenuItem).ctor, 0],
  [P(cc.MenuItemLabel).setLabel, 1], [P(cc.MenuItemLabel).getDisabledColor, 0], [P(cc.MenuItemLabel).setString, 1],
  [P(cc.MenuItemLabel).initWithLabel, 2], [P(cc.MenuItemLabel).setDisabledColor, 1],
  [P(cc.MenuItemLabel).getLabel, 0], [P(cc.MenuItemLabel).ctor, 0],
  [P(cc.MenuItemAtlasFont).initWithString, 6], [P(cc.MenuItemAtlasFont).ctor, 0],
  [P(cc.MenuItemFont).setFontName, 1], [P(cc.MenuItemFont).getFontSize, 0], [P(cc.MenuItemFont).setFontSize, 1],
  [P(cc.MenuItemFont).initWithString, 2], [P(cc.MenuItemFont).getFontName, 0], [cc.MenuItemFont.setFontName, 1],
  [cc.MenuItemFont.getFontSize, 0], [cc.MenuItemFont.getFontName, 0], [cc.MenuItemFont.setFontSize, 1],
  [P(cc.MenuItemFont).ctor, 0],
  [P(cc.MenuItemSprite).setEnabled, 1], [P(cc.MenuItemSprite).selected, 0], [P(cc.MenuItemSprite).setNormalImage, 1],
  [P(cc.MenuItemSprite).setDisabledImage, 1], [P(cc.MenuItemSprite).initWithNormalSprite, 4],
  [P(cc.MenuItemSprite).setSelectedImage, 1], [P(cc.MenuItemSprite).getDisabledImage, 0],
  [P(cc.MenuItemSprite).getSelectedImage, 0], [P(cc.MenuItemSprite).getNormalImage, 0],
  [P(cc.MenuItemSprite).unselected, 0], [P(cc.MenuItemSprite).ctor, 0],
  [P(cc.MenuItemImage).setDisabledSpriteFrame, 1], [P(cc.MenuItemImage).setSelectedSpriteFrame, 1],
  [P(cc.MenuItemImage).setNormalSpriteFrame, 1], [P(cc.MenuItemImage).init, 0],
  [P(cc.MenuItemImage).initWithNormalImage, 4], [P(cc.MenuItemImage).ctor, 0],
  [P(cc.MenuItemToggle).setSubItems, 1], [P(cc.MenuItemToggle).initWithItem, 1],
  [P(cc.MenuItemToggle).getSelectedIndex, 0], [P(cc.MenuItemToggle).addSubItem, 1],
  [P(cc.MenuItemToggle).getSelectedItem, 0], [P(cc.MenuItemToggle).setSelectedIndex, 1],
  [P(cc.MenuItemToggle).ctor, 0],
  [P(cc.Menu).initWithArray, 1], [P(cc.Menu).setEnabled, 1], [P(cc.Menu).alignItemsVertically, 0],
  [P(cc.Menu).isEnabled, 0], [P(cc.Menu).init, 0], [P(cc.Menu).alignItemsHorizontallyWithPadding, 1],
  [P(cc.Menu).alignItemsVerticallyWithPadding, 1], [P(cc.Menu).alignItemsHorizontally, 0], [P(cc.Menu).ctor, 0],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });

// [class, parent, native]
var classes = [
  [cc.MenuItem, cc.Node, "kite::MenuItem"], [cc.MenuItemLabel, cc.MenuItem, "kite::MenuItemLabel"],
  [cc.MenuItemAtlasFont, cc.MenuItemLabel, "kite::MenuItemAtlasFont"],
  [cc.MenuItemFont, cc.MenuItemLabel, "kite::MenuItemFont"], [cc.MenuItemSprite, cc.MenuItem, "kite::MenuItemSprite"],
  [cc.MenuItemImage, cc.MenuItemSprite, "kite::MenuItemImage"],
  [cc.MenuItemToggle, cc.MenuItem, "kite::MenuItemToggle"], [cc.Menu, cc.Layer, "kite::Menu"],
];
classes.forEach(function (row) {
  var name = row[2].slice(6);
  t.eq(row[0].name, name, "script name of " + row[2]);
  t.eq(Object.getPrototypeOf(row[0].prototype), row[1].prototype, name + " under " + row[1].name);
  t.ok(Object.prototype.hasOwnProperty.call(row[0].prototype, "ctor"), name + " has its own ctor");
  var made = new row[0]();
  t.eq([m.describe(made).cls, made instanceof row[0]], [row[2], true], "new " + name);
  var sub = Object.create(row[0].prototype), seen = null;
  sub._ctor = function (a, b) { seen = [a, b]; };
  sub.ctor(1, 2);
  t.eq([m.describe(sub).cls, seen], [row[2], [1, 2]], name + " ctor binds its native and passes on to _ctor");
});
t.eq(Object.keys(cc.MenuItemImage).filter(function (k) { return typeof cc.MenuItemImage[k] === "function"; }), [],
     "MenuItemImage has no static function");
t.eq([typeof cc.MenuItem.create, typeof cc.Menu._create, typeof P(cc.MenuItem).setCallback,
      typeof P(cc.Menu).alignItemsInRows], ["function", "function", "function", "function"],
     "the hand-written creators and functions stay");

// Built with new: neither enabled nor selected until initialised.
var bare = new cc.MenuItem();
t.eq([bare.isEnabled(), bare.isSelected()], [false, false], "a new item is neither enabled nor selected");
t.eq(new cc.Menu().isEnabled(), false, "a new menu is not enabled");
t.eq(new cc.Menu().init(), true, "menu init");
t.eq(new cc.MenuItemImage().init(), true, "image item init");

// The font item: methods on one item, statics on the class-wide defaults.
t.eq([cc.MenuItemFont.getFontSize(), cc.MenuItemFont.getFontName()], [32, "Marker Felt"], "the defaults");
var font = new cc.MenuItemFont();
t.eq(font.initWithString("play", function () {}), true, "font initWithString");
t.eq([font.getFontSize(), font.getFontName()], [32, "Marker Felt"], "an item takes the defaults");
cc.MenuItemFont.setFontSize(40);
cc.MenuItemFont.setFontName("Arial");
var big = new cc.MenuItemFont();
big.initWithString("big", function () {});
cc.MenuItemFont.setFontSize(12);
t.eq([big.getFontSize(), big.getFontName(), cc.MenuItemFont.getFontSize()], [40, "Arial", 12],
     "a later item takes the new defaults and keeps them");
var wide = font.getContentSize().width;
font.setFontSize(64);
font.setFontName("Courier");
t.eq([font.getFontSize(), font.getFontName(), cc.MenuItemFont.getFontName()], [64, "Courier", "Arial"],
     "the item's own font changes, the defaults do not");
t.ok(font.getContentSize().width > wide, "the item resizes to its bigger label");
cc.MenuItemFont.setFontSize(32);
cc.MenuItemFont.setFontName("Marker Felt");

// Messages: [what, fn, message, logged function or null]
var sprite = new cc.MenuItemSprite();
var normal = new cc.Node(), chosen = new cc.Node();
tableChecks.table([
  ["font method without a native", function () { P(cc.MenuItemFont).setFontName.call({}, "x"); },
   "js_kite_MenuItemFont_setFontNameObj : Invalid Native Object", "js_kite_MenuItemFont_setFontNameObj"],
  ["font getFontSize on a plain item", function () { P(cc.MenuItemFont).getFontSize.call(bare); },
   "js_kite_MenuItemFont_getFontSizeObj : Invalid Native Object", "js_kite_MenuItemFont_getFontSizeObj"],
  ["font setFontSize count", function () { font.setFontSize(); },
   "js_kite_MenuItemFont_setFontSizeObj : wrong number of arguments: 0, was expecting 1", null],
  ["font getFontName count", function () { font.getFontName(1); },
   "js_kite_MenuItemFont_getFontNameObj : wrong number of arguments: 1, was expecting 0", null],
  ["static font size count", function () { cc.MenuItemFont.getFontSize(1); },
   "js_kite_MenuItemFont_getFontSize : wrong number of arguments", null],
  ["static font size from a word", function () { cc.MenuItemFont.setFontSize("big"); },
   "js_kite_MenuItemFont_setFontSize : Error processing arguments", "js_kite_MenuItemFont_setFontSize"],
  ["sprite item with a null disabled image", function () { sprite.initWithNormalSprite(normal, chosen, null, function () {}); },
   "js_kite_MenuItemSprite_initWithNormalSprite : Error processing arguments",
   "js_kite_MenuItemSprite_initWithNormalSprite"],
  ["sprite item with a plain object", function () { sprite.initWithNormalSprite(normal, chosen, {}, function () {}); },
   "Invalid Native Object", "js_kite_MenuItemSprite_initWithNormalSprite"],
  ["callback row count", function () { bare.initWithCallback(); },
   "js_kite_MenuItem_initWithCallback : wrong number of arguments: 0, was expecting 1", null],
  ["atlas font row count", function () { new cc.MenuItemAtlasFont().initWithString("1", "x.png", 8, 8, 48); },
   "js_kite_MenuItemAtlasFont_initWithString : wrong number of arguments: 5, was expecting 6", null],
  ["atlas font with a NaN width", function () { new cc.MenuItemAtlasFont().initWithString("1", "x.png", "w", 8, 48, 1); },
   "js_kite_MenuItemAtlasFont_initWithString : Error processing arguments", "js_kite_MenuItemAtlasFont_initWithString"],
  ["label item with a number label", function () { new cc.MenuItemLabel().initWithLabel(3, function () {}); },
   "js_kite_MenuItemLabel_initWithLabel : Error processing arguments", "js_kite_MenuItemLabel_initWithLabel"],
  ["menu array from a string", function () { new cc.Menu().initWithArray("items"); },
   "js_kite_Menu_initWithArray : Error processing arguments", "js_kite_Menu_initWithArray"],
  ["toggle sub-items from a number", function () { new cc.MenuItemToggle().setSubItems(4); },
   "js_kite_MenuItemToggle_setSubItems : Error processing arguments", "js_kite_MenuItemToggle_setSubItems"],
  ["toggle rows on a plain item", function () { P(cc.MenuItemToggle).getSelectedIndex.call(bare); },
   "js_kite_MenuItemToggle_getSelectedIndex : Invalid Native Object", "js_kite_MenuItemToggle_getSelectedIndex"],
  ["menu rows on a layer", function () { P(cc.Menu).isEnabled.call(new cc.Layer()); },
   "js_kite_Menu_isEnabled : Invalid Native Object", "js_kite_Menu_isEnabled"],
  ["image rows on a sprite item", function () { P(cc.MenuItemImage).init.call(sprite); },
   "js_kite_MenuItemImage_init : Invalid Native Object", "js_kite_MenuItemImage_init"],
]);
t.eq(sprite.isEnabled(), false, "the failed sprite init left the item uninitialised");
sprite.setEnabled(true);
sprite.activate(); // the dropped callbacks are not kept: nothing to call
t.eq(sprite.getNormalImage(), null, "and without images");

// The init rows: [what, item, init], each given a recording function last (the atlas font's,
// whose map needs a GL view, is in gl/menu_atlas_font.js).
var calls = [];
function recorder(tag) { return function (sender) { calls.push([tag, this === sender, arguments.length]); }; }
var six = [
  ["initWithCallback", new cc.MenuItem(), function (i, f) { return i.initWithCallback(f); }],
  ["initWithLabel", new cc.MenuItemLabel(), function (i, f) { return i.initWithLabel(new cc.Node(), f); }],
  ["font initWithString", new cc.MenuItemFont(), function (i, f) { return i.initWithString("ok", f); }],
  ["initWithNormalSprite", new cc.MenuItemSprite(),
   function (i, f) { return i.initWithNormalSprite(new cc.Node(), new cc.Node(), new cc.Node(), f); }],
  ["initWithNormalImage", new cc.MenuItemImage(),
   function (i, f) { return i.initWithNormalImage("data/digits.png", "", "", f); }],
];
six.forEach(function (row) {
  calls = [];
  t.eq(row[2](row[1], recorder(row[0])), true, row[0] + " returns true");
  t.eq(row[1].isEnabled(), true, row[0] + " enables the item");
  row[1].activate();
  t.eq(calls, [[row[0], true, 1]], row[0] + ": activate calls it once, the item as this and as argument");
  row[1].setEnabled(false);
  row[1].activate();
  t.eq(calls.length, 1, row[0] + ": a disabled item calls nothing");
  // Whatever the last argument is, it is taken: a number fails only when called.
  t.eq(row[2](row[1], 7), true, row[0] + " takes a number");
  row[1].setEnabled(true);
  row[1].activate();
  t.ok(/TypeError: .*not a function/.test(mt.lastReport()), row[0] + ": calling the number is reported: " + mt.lastReport());
  row[1].activate();
  t.eq(row[1].isEnabled(), true, row[0] + ": and the item goes on");
});

// The init callback runs first, then the function setCallback keeps; a throw is reported and
// the item goes on.
var both = new cc.MenuItem(), order = [];
both.initWithCallback(function () { order.push("init"); throw new Error("click failed"); });
both.setCallback(function () { order.push("kept"); });
both.activate();
t.eq(order, ["init", "kept"], "init callback first, then the kept function, past the throw");
t.ok(/table_menus\.js:\d+:Error: click failed/.test(mt.lastReport()), "the throw is reported: " + mt.lastReport());
both.activate();
t.eq(order, ["init", "kept", "init", "kept"], "the item goes on");
// A later init replaces the callback.
both.initWithCallback(function () { order.push("second"); });
order = [];
both.activate();
t.eq(order, ["second", "kept"], "a second init replaces the first callback");
// The callback keeps its function and the item's object alive through a collection.
var holder = new cc.Node(), hits = 0;
(function () {
  var kept = new cc.MenuItem();
  kept.initWithCallback(function (sender) { hits += this === sender ? 1 : 100; });
  holder.addChild(kept);
})();
t.gc({ shrink: true });
holder.getChildren()[0].activate();
t.eq(hits, 1, "called after a compacting collection, its this the item");

// rect and alignment.
var boxed = new cc.MenuItem();
boxed.setPosition(100, 50);
boxed.setAnchorPoint(0.5, 0.5);
boxed.setContentSize(40, 20);
t.eq(boxed.rect(), { x: 80, y: 40, width: 40, height: 20 }, "rect in the parent's space");
var column = [new cc.MenuItem(), new cc.MenuItem(), new cc.MenuItem()];
column.forEach(function (i) { i.initWithCallback(function () {}); i.setContentSize(40, 20); });
var menu = new cc.Menu();
t.eq(menu.initWithArray([column[0], {}, column[1], 5, column[2]]), true, "initWithArray skips what is no item");
t.eq(menu.getChildrenCount(), 3, "three items");
menu.alignItemsVertically();
t.eq(column.map(function (i) { return i.getPositionY(); }), [25, 0, -25], "vertically with padding 5");
menu.alignItemsHorizontallyWithPadding(10);
t.eq(column.map(function (i) { return i.getPositionX(); }), [-50, 0, 50], "horizontally with padding 10");
menu.setEnabled(false);
t.eq(menu.isEnabled(), false, "menu setEnabled");

// The toggle's guards: an index past the items.
var toggle = new cc.MenuItemToggle();
t.eq(toggle.getSelectedItem(), null, "a toggle without items selects none");
toggle.setSelectedIndex(3);
t.eq([toggle.getSelectedIndex(), toggle.getSelectedItem()], [0, null], "setSelectedIndex past no items");
var a = cc.MenuItemFont.create("a"), b = cc.MenuItemFont.create("b"), c = cc.MenuItemFont.create("c");
t.eq(toggle.initWithItem(a), true, "initWithItem");
toggle.addSubItem(b);
toggle.setSelectedIndex(1);
t.eq([toggle.getSelectedIndex(), toggle.getSelectedItem() === b], [1, true], "setSelectedIndex within the items");
toggle.setSelectedIndex(2);
toggle.setSelectedIndex(4294967295);
t.eq([toggle.getSelectedIndex(), toggle.getSelectedItem() === b], [1, true], "past the items changes nothing");
toggle.setSubItems([c, {}, a]);
t.eq([toggle.getSelectedIndex(), toggle.getSelectedItem() === a], [1, true],
     "setSubItems keeps the index, skipping what is no item");
toggle.setSubItems([c]);
t.eq([toggle.getSelectedIndex(), toggle.getSelectedItem()], [1, null], "an index past the new items selects none");
toggle.setSelectedIndex(1);
t.eq(toggle.getSelectedIndex(), 1, "and cannot be set there");
toggle.setSelectedIndex(0);
t.eq(toggle.getSelectedItem() === c, true, "the new items can be selected");

// The label item: setString only on a text label, the disabled colour.
var plainLabel = new cc.Node();
plainLabel.setContentSize(30, 10);
var labelled = new cc.MenuItemLabel();
labelled.initWithLabel(plainLabel, function () {});
labelled.setString("changed");
t.eq(labelled.getContentSize(), { width: 30, height: 10 }, "setString on a plain node changes nothing");
t.eq(labelled.getLabel(), plainLabel, "getLabel");
t.eq(labelled.getDisabledColor(), { r: 126, g: 126, b: 126 }, "the default disabled colour");
labelled.setDisabledColor({ r: 1, g: 2, b: 3 });
t.eq(labelled.getDisabledColor(), { r: 1, g: 2, b: 3 }, "setDisabledColor");
var text = cc.MenuItemFont.create("ab");
var before = text.getContentSize().width;
text.setString("abcdef");
t.ok(text.getContentSize().width > before, "setString on a text label resizes the item");

// The character map of an atlas item must load.
t.eq(new cc.MenuItemAtlasFont().initWithString("12", "data/missing.png", 8, 8, 48, function () {}), false,
     "a character map that cannot load fails the init");
t.eq(new cc.MenuItemAtlasFont().initWithString("12", "data/digits.png", 0, 8, 48, function () {}), false,
     "so does a cell without width");
t.eq(cc.MenuItemAtlasFont.create("12", "data/missing.png", 8, 8, 48), null, "and its creator gives null");

// An item whose callback removes its own menu, the menu its only owner: the item lives until
// activate returns, then goes.
var scene = cc.Scene.create();
var doomedMenu = new cc.Menu();
var doomed = new cc.MenuItem();
doomedMenu.initWithArray([doomed]);
scene.addChild(doomedMenu);
var director = cc.Director.getInstance();
if (director.getRunningScene()) director.replaceScene(scene); else director.runWithScene(scene);
var during = null;
doomed.initWithCallback(function () {
  doomedMenu.removeFromParent();
  doomedMenu = null;
  during = this.isEnabled();
});
t.after(2, function () {
  doomed.activate();
  t.eq(during, true, "the item answers after its menu went");
  t.throws(function () { doomed.isEnabled(); }, "js_kite_MenuItem_isEnabled : Invalid Native Object",
           "and is gone once activate returned");
});
