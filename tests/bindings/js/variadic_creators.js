// Creators with variable argument lists; every native taken from an argument is checked.
require("lib/table_checks.js");
var t = __t, m = __n, F = tableChecks.manualFile;
function cb() {}
var self = { me: 1 };
function sprite() { return new cc.Sprite(); }
var s1 = sprite(), s2 = sprite(), s3 = sprite();
function move() { return cc.BezierBy.create(1, [{ x: 0, y: 0 }, { x: 1, y: 1 }, { x: 2, y: 0 }]); }

t.eq(m.describe(cc.Menu._create()).cls, "kite::Menu", "an empty menu");
var item = cc.MenuItemFont.create("x");
t.eq(m.describe(cc.Menu._create(item)).cls, "kite::Menu", "a menu of one item");
t.eq(m.describe(cc.MenuItem.create(cb)).cls, "kite::MenuItem", "a menu item");
t.eq(m.describe(cc.MenuItemSprite.create(s1, s2)).cls, "kite::MenuItemSprite", "two sprites");
t.eq(m.describe(cc.MenuItemSprite.create(sprite(), sprite(), cb, self)).cls, "kite::MenuItemSprite",
     "sprites, callback, this");
t.eq(m.describe(cc.MenuItemSprite.create(new cc.Sprite(), new cc.Sprite(), s3, cb, self)).cls, "kite::MenuItemSprite",
     "three sprites, callback, this");
t.eq(m.describe(cc.MenuItemLabel.create(new cc.Label(), cb)).cls, "kite::MenuItemLabel", "a label item");
t.eq(m.describe(cc.MenuItemFont.create("a", cb, self)).cls, "kite::MenuItemFont", "a font item");
var toggle = cc.MenuItemToggle._create(cc.MenuItemFont.create("on"), cc.MenuItemFont.create("off"));
t.eq(m.describe(toggle).cls, "kite::MenuItemToggle", "a toggle");

var seqArgs = cc.Sequence.create(move(), move());
var seqArray = cc.Sequence.create([move(), move()]);
t.eq(m.describe(seqArgs).duration, 2, "a sequence of two");
t.eq(m.describe(seqArray).duration, m.describe(seqArgs).duration, "the same from an array");
t.eq(cc.Sequence.create([]), null, "an empty array gives null");
t.eq(m.describe(cc.Sequence.create([move(), 5, {}, new cc.Node(), move()])).duration, 2,
     "elements without an action native are skipped");
t.eq(m.describe(cc.Spawn.create(move(), move().repeat(3))).duration, 3, "a spawn lasts its longest");
var layers = cc.LayerMultiplex.create(new cc.Layer(), {}, new cc.Node(), 7);
t.eq(m.describe(layers).cls, "kite::LayerMultiplex", "a multiplex of the one layer");

// The callback and its this reach the item's activation.
var calls = [];
var clicked = cc.MenuItem.create(function (sender) { calls.push([this, sender]); }, self);
__m.activate(clicked);
t.eq(calls.length, 1, "activated once");
t.ok(calls[0][0] === self && calls[0][1] === clicked, "with its this and the item");
var sprite = cc.MenuItemSprite.create(new cc.Sprite(), new cc.Sprite(), function () { calls.push(this); }, self);
__m.activate(sprite);
t.ok(calls[1] === self, "a sprite item's callback and this");

[
  ["a menu of a node", function () { cc.Menu._create(item, new cc.Node()); }, "Invalid Native Object"],
  ["a menu of a plain object", function () { cc.Menu._create({}); }, "Invalid Native Object"],
  ["MenuItem without callback", function () { cc.MenuItem.create(); }, "wrong number of arguments"],
  ["one sprite", function () { cc.MenuItemSprite.create(s1); }, "Invalid number of arguments. Expecting: 2 <= args <= 5"],
  ["six arguments", function () { cc.MenuItemSprite.create(s1, s2, s3, cb, self, 1); },
   "Invalid number of arguments. Expecting: 2 <= args <= 5"],
  ["a sprite that is an action", function () { cc.MenuItemSprite.create(move(), s2); }, "Invalid Native Object"],
  ["a disabled sprite that is a plain object", function () { cc.MenuItemSprite.create(s1, s2, {}); },
   "Invalid Native Object"],
  ["a label item of nothing", function () { cc.MenuItemLabel.create(); },
   "wrong number of arguments: 0, was expecting 1 or 2 or 3"],
  ["a font item of four", function () { cc.MenuItemFont.create("a", cb, self, 1); },
   "wrong number of arguments: 4, was expecting 1 or 2 or 3"],
  ["a label item of an object", function () { cc.MenuItemLabel.create({}); }, "Invalid Native Object"],
  ["an atlas item of four", function () { cc.MenuItemAtlasFont.create("a", "b", 1, 2); }, "wrong number of arguments"],
  ["an empty toggle", function () { cc.MenuItemToggle._create(); }, "wrong number of arguments"],
  ["a toggle of a sprite", function () { cc.MenuItemToggle._create(item, s1); }, "Invalid Native Object"],
  ["an empty sequence", function () { cc.Sequence.create(); }, "wrong number of arguments"],
  ["a sequence of an action and an object", function () { cc.Sequence.create(move(), {}); }, "Invalid Native Object"],
  ["a spawn of an action and a node", function () { cc.Spawn.create(move(), new cc.Node()); }, "Invalid Native Object"],
].forEach(function (row) { t.throws(row[1], row[2], row[0]); });
t.eq(t.logs().filter(function (l) { return /^jsb:/.test(l); }), [], "these failures are not logged");
tableChecks.table([
  ["an atlas item of bad sizes", function () { cc.MenuItemAtlasFont.create("a", "b", {}, 2, 3); },
   "Error processing arguments", "js_kite_CCMenuItemAtlasFont_create", F],
]);

// Declared lengths.
t.eq([cc.Menu._create.length, cc.MenuItem.create.length, cc.MenuItemSprite.create.length,
      cc.MenuItemToggle._create.length, cc.Sequence.create.length, cc.Spawn.create.length,
      cc.LayerMultiplex.create.length], [0, 1, 1, 1, 0, 0, 0], "declared lengths");
