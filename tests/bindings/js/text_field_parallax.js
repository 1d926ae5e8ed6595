// Text fields and parallax nodes: lengths, forms, the placeholder colour's two forms, a field
// taking injected text, and parallax children placed by their ratio and offset.
require("lib/table_checks.js");
var t = __t, hp = __hp;
var TF = cc.TextFieldTTF.prototype, PN = cc.ParallaxNode.prototype;

// [function, length]
[[TF.getCharCount, 0], [TF.setSecureTextEntry, 1], [TF.getColorSpaceHolder, 0], [TF.initWithPlaceHolder, 3],
 [TF.setColorSpaceHolder, 1], [TF.detachWithIME, 0], [TF.setPlaceHolder, 1], [TF.isSecureTextEntry, 0],
 [TF.getPlaceHolder, 0], [TF.attachWithIME, 0], [TF.ctor, 0], [cc.TextFieldTTF.create, 3],
 [PN.getParallaxArray, 0], [PN.addChild, 4], [PN.removeAllChildrenWithCleanup, 1], [PN.setParallaxArray, 1],
 [PN.ctor, 0], [cc.ParallaxNode.create, 0],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });
t.eq([Object.getPrototypeOf(TF) === cc.Label.prototype, Object.getPrototypeOf(PN) === cc.Node.prototype],
     [true, true], "parents: Label and Node");
t.ok(PN.hasOwnProperty("addChild") && PN.hasOwnProperty("removeAllChildrenWithCleanup"), "own addChild and removal");

// Construction: create with three and five arguments, new plus initWithPlaceHolder.
var short = cc.TextFieldTTF.create("name?", "Arial", 20);
t.eq([short instanceof cc.TextFieldTTF, short.getPlaceHolder(), short.getCharCount()], [true, "name?", 0],
     "create with three");
var wide = cc.TextFieldTTF.create("wide", { width: 200, height: 40 }, 1, "Arial", 18);
t.eq([wide instanceof cc.TextFieldTTF, wide.getPlaceHolder()], [true, "wide"], "create with five");
var made = new cc.TextFieldTTF();
t.eq([made.initWithPlaceHolder("p", "Arial", 12), made.getPlaceHolder()], [true, "p"], "new, then init with three");
t.eq(made.initWithPlaceHolder("q", { width: 10, height: 10 }, 0, "Arial", 12), true, "init with five");
var sub = Object.create(TF), seen = null;
sub._ctor = function (a) { seen = a; };
sub.ctor("x");
t.eq([seen, sub.initWithPlaceHolder("s", "Arial", 9)], ["x", true], "ctor binds a text field");

// Placeholder colour: [value, colour read back]
[
  [{ r: 1, g: 2, b: 3, a: 4 }, { r: 1, g: 2, b: 3, a: 4 }],
  [{ r: 10, g: 20, b: 30 }, { r: 10, g: 20, b: 30, a: 255 }],
  [{ r: 5, g: 6, b: 7, a: undefined }, { r: 5, g: 6, b: 7, a: 0 }],
].forEach(function (row) {
  made.setColorSpaceHolder(row[0]);
  t.eq(made.getColorSpaceHolder(), row[1], "setColorSpaceHolder(" + JSON.stringify(row[0]) + ")");
});

// Failures: [what, call, message, logged function or null]
var plain = {};
var shortCount = function (cls, name) { return "js_kite_" + cls + "_" + name + " : wrong number of arguments"; };
tableChecks.table([
  ["init four", function () { made.initWithPlaceHolder("a", "b", 1, 2); }, shortCount("TextFieldTTF", "initWithPlaceHolder"), null],
  ["init size text", function () { made.initWithPlaceHolder("a", 5, 1, "Arial", 2); }, shortCount("TextFieldTTF", "initWithPlaceHolder"), null],
  ["create four", function () { cc.TextFieldTTF.create("a", "b", 1, 2); }, shortCount("TextFieldTTF", "textFieldWithPlaceHolder"), null],
  ["create one", function () { cc.TextFieldTTF.create("a"); }, shortCount("TextFieldTTF", "textFieldWithPlaceHolder"), null],
  ["colour number", function () { made.setColorSpaceHolder(5); }, shortCount("TextFieldTTF", "setColorSpaceHolder"), null],
  ["colour none", function () { made.setColorSpaceHolder(); }, shortCount("TextFieldTTF", "setColorSpaceHolder"), null],
  ["getCharCount one", function () { made.getCharCount(1); },
   "js_kite_TextFieldTTF_getCharCount : wrong number of arguments: 1, was expecting 0", null],
  ["getPlaceHolder on plain", function () { TF.getPlaceHolder.call(plain); },
   "js_kite_TextFieldTTF_getPlaceHolder : Invalid Native Object", "js_kite_TextFieldTTF_getPlaceHolder"],
  ["parallax addChild one", function () { cc.ParallaxNode.create().addChild(new cc.Node()); },
   "js_kite_ParallaxNode_addChild : wrong number of arguments: 1, was expecting 4", null],
  ["parallax addChild null", function () { cc.ParallaxNode.create().addChild(null, 1, { x: 0, y: 0 }, { x: 0, y: 0 }); },
   "js_kite_ParallaxNode_addChild : Error processing arguments", "js_kite_ParallaxNode_addChild"],
  ["parallax addChild plain", function () { cc.ParallaxNode.create().addChild(plain, 1, { x: 0, y: 0 }, { x: 0, y: 0 }); },
   "Invalid Native Object", "js_kite_ParallaxNode_addChild"],
  ["setParallaxArray", function () { cc.ParallaxNode.create().setParallaxArray([]); },
   "js_kite_ParallaxNode_setParallaxArray : Error processing arguments", "js_kite_ParallaxNode_setParallaxArray"],
  ["setParallaxArray none", function () { cc.ParallaxNode.create().setParallaxArray(); },
   "js_kite_ParallaxNode_setParallaxArray : wrong number of arguments: 0, was expecting 1", null],
  ["getParallaxArray one", function () { cc.ParallaxNode.create().getParallaxArray(1); },
   shortCount("ParallaxNode", "getParallaxArray"), null],
  ["ParallaxNode.create one", function () { cc.ParallaxNode.create(1); }, shortCount("ParallaxNode", "create"), null],
]);

// Secure entry.
made.setSecureTextEntry(1);
t.eq(made.isSecureTextEntry(), true, "setSecureTextEntry takes the truth of its argument");
made.setSecureTextEntry("");
t.eq(made.isSecureTextEntry(), false, "and the empty text is false");

// A field taking injected text: attached, typed, a line feed detaches it.
var scene = __n.scene();
var field = cc.TextFieldTTF.create("type here", "Arial", 16);
field.retain();
t.after(2, function () { try {
  scene.addChild(field);
  t.eq(field.attachWithIME(), true, "attached");
  hp.type("héllo");
  t.eq([field.getCharCount(), field.getString()], [5, "héllo"], "five characters typed");
  hp.backspace();
  t.eq([field.getCharCount(), field.getString()], [4, "héll"], "one deleted");
  hp.type("o\nignored");
  t.eq([field.getCharCount(), field.getString()], [5, "héllo"], "up to the line feed");
  t.eq(field.detachWithIME(), false, "the line feed detached it");
  hp.type("more");
  t.eq(field.getString(), "héllo", "a detached field takes nothing");
  field.removeFromParent();
  field.release();
} catch (e) { t.fail("typing " + e + e.stack); } });

// Parallax: offset plus the node's position times the ratio, minus that position.
var parallax = cc.ParallaxNode.create();
parallax.retain();
var kids = [[{ x: 0.5, y: 0 }, { x: 10, y: 20 }], [{ x: 1, y: 1 }, { x: 0, y: 0 }], [{ x: 2, y: 0.25 }, { x: -5, y: 5 }]]
  .map(function (row, i) {
    var kid = new cc.Node();
    t.eq(parallax.addChild(kid, 2 + i, row[0], row[1]), undefined, "addChild " + i);
    return kid;
  });
t.eq([parallax.getChildrenCount(), kids[0].getLocalZOrder(), parallax.getParallaxArray()], [3, 2, null],
     "three children, their z order, no script form of the array");
parallax.setPosition(100, 40);
t.after(3, function () { scene.addChild(parallax); });
t.after(5, function () { try {
  t.eq(kids.map(function (k) { return [k.getPositionX(), k.getPositionY()]; }),
       [[-40, -20], [0, 0], [95, -25]], "children placed by ratio and offset");
  parallax.setPosition(0, 0);
} catch (e) { t.fail("parallax " + e + e.stack); } });
t.after(7, function () { try {
  t.eq(kids.map(function (k) { return [k.getPositionX(), k.getPositionY()]; }),
       [[10, 20], [0, 0], [-5, 5]], "back at the offsets at the origin");
  parallax.removeAllChildrenWithCleanup(true);
  t.eq([parallax.getChildrenCount(), parallax.getParallaxArray()], [0, null], "removed, still null");
  var again = new cc.Node();
  parallax.addChild(again, 1, { x: 1, y: 1 }, { x: 3, y: 4 });
  parallax.removeFromParent();
  parallax.release();
} catch (e) { t.fail("parallax after " + e + e.stack); } });
