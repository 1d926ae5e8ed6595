// Widgets made by new (or ctor) before their init: every row of their classes, with arguments of
// every kind, and the node rows that reach their hooks do nothing and give defaults; drawn in a
// scene they draw nothing. After the init they work as made by create.
var t = __t, m = __n, ui = __ui;
var scene = m.scene();
function everything(object) {
  ["x", "y", "width", "height", "r", "g", "b", "a"].forEach(function (k) {
    Object.defineProperty(object, k, { value: 1, enumerable: true });
  });
  Object.defineProperty(object, "valueOf", { value: function () { return 1; } });
  Object.defineProperty(object, "toString", { value: function () { return "data/digits.png"; } });
  return object;
}
// Arguments of each kind convert as numbers, texts, structures and one class of native.
var kinds = [everything(ccui.Layout.create()), everything(new cc.Touch()),
             everything(ccui.RichElementText.create(1, { r: 1, g: 2, b: 3 }, 255, "a", "Arial", 12)),
             everything(ccui.LinearLayoutParameter.create())];

function vectors(n) {
  if (n === 0) return [[]];
  if (n > 3) return kinds.map(function (k) { var v = []; for (var i = 0; i < n; ++i) v.push(k); return v; });
  var shorter = vectors(n - 1), out = [];
  kinds.forEach(function (k) { shorter.forEach(function (v) { out.push([k].concat(v)); }); });
  return out;
}
var initialisers = { ctor: true, init: true, _init: true, initWithSize: true };
function rowsOf(cls) {
  var names = [];
  for (var p = cls.prototype; p && p !== cc.ProtectedNode.prototype && p !== Object.prototype; p = Object.getPrototypeOf(p))
    Object.keys(p).forEach(function (k) {
      if (typeof p[k] === "function" && !initialisers[k] && names.indexOf(k) < 0) names.push(k);
    });
  return names;
}
var nodeRows = [["setContentSize", 1], ["addChild", 1], ["removeChild", 1], ["removeAllChildren", 0], ["getChildren", 0],
                ["getChildByTag", 1], ["getChildByName", 1], ["getChildrenCount", 0], ["setAnchorPoint", 1],
                ["setPosition", 1], ["setColor", 1], ["setOpacity", 1], ["setVisible", 1], ["visit", 0]];
var widgets = ["Widget", "Layout", "RelativeBox", "CheckBox", "TextAtlas", "TextBMFont", "LoadingBar", "TextField", "VBox",
               "Slider", "ScrollView", "ListView", "Button", "ImageView", "HBox", "PageView", "Text", "RichText"];
var bare = {};
var calls = 0;
widgets.forEach(function (name) {
  var w = new ccui[name]();
  bare[name] = w;
  w.retain();
  rowsOf(ccui[name]).forEach(function (row) {
    var fn = w[row];
    for (var n = Math.max(0, fn.length - 1); n <= fn.length + 1; ++n)
      vectors(n).forEach(function (args) { try { fn.apply(w, args); } catch (e) {} ++calls; });
  });
  nodeRows.forEach(function (row) {
    vectors(row[1]).forEach(function (args) { try { w[row[0]].apply(w, args); } catch (e) {} ++calls; });
  });
  t.logs();
  t.eq(ui.initialised(w), false, name + " stays bare");
});
t.ok(calls > 10000, "rows called: " + calls);

// What bare widgets give.
[["Button", "getTitleText", ""], ["Button", "getTitleFontSize", 0], ["Button", "getVirtualRenderer", null],
 ["Text", "getString", ""], ["Text", "getFontSize", 0], ["TextField", "getPasswordStyleText", ""],
 ["TextField", "getStringValue", ""], ["ListView", "getItems", []], ["ScrollView", "getInnerContainer", null],
 ["PageView", "getPages", []], ["LoadingBar", "getPercent", 0], ["Widget", "getSizePercent", { x: 0, y: 0 }],
 ["Layout", "getBackGroundColorOpacity", 0], ["Widget", "isEnabled", false]]
  .forEach(function (row) { t.eq(bare[row[0]][row[1]](), row[2], row[0] + "." + row[1] + " before init"); });

// In a scene they draw nothing and take no touches.
widgets.forEach(function (name) { scene.addChild(bare[name]); });
t.after(3, function () {
  __t.touch(10, 10);
  widgets.forEach(function (name) { bare[name].removeFromParent(); });
  // The init rows make them whole.
  t.eq(bare.Button.init("data/digits.png"), true, "Button init");
  bare.Button.setTitleText("ok");
  t.eq(bare.Button.getTitleText(), "ok", "a title after init");
  t.eq(bare.CheckBox.init("data/digits.png", "", "", "", ""), true, "CheckBox init");
  t.eq(bare.Text.init("hi", "Arial", 12.7), true, "Text init");
  t.eq([bare.Text.getString(), bare.Text.getFontSize()], ["hi", 12], "text and an int size");
  t.eq(bare.ImageView._init("data/digits.png"), true, "ImageView _init");
  t.eq(bare.VBox.initWithSize({ width: 10, height: 20 }), true, "VBox initWithSize");
  t.eq([bare.VBox.getLayoutType(), bare.VBox.getContentSize()], [1, { width: 10, height: 20 }], "a vertical box of that size");
  ["Widget", "Layout", "ScrollView", "ListView", "PageView", "TextField", "Slider", "LoadingBar", "RichText", "TextAtlas",
   "TextBMFont", "HBox", "RelativeBox"].forEach(function (name) { t.eq(bare[name]._init(), true, name + " _init"); });
  widgets.forEach(function (name) { t.eq(ui.initialised(bare[name]), true, name + " initialised"); });
  bare.ListView.pushBackCustomItem(ccui.Button.create());
  t.eq(bare.ListView.getItems().length, 1, "a list item after init");
  widgets.forEach(function (name) { scene.addChild(bare[name]); bare[name].release(); });
  t.after(2, function () {
    widgets.forEach(function (name) { bare[name].removeFromParent(); });

  });
});

// Script subclasses linked by ctor are bare the same way.
var Sub = function () { ccui.Button.prototype.ctor.call(this); };
Sub.prototype = Object.create(ccui.Button.prototype);
var sub = new Sub();
sub.setTitleText("x");
t.eq([sub.getTitleText(), ui.initialised(sub)], ["", false], "a ctor-linked button before init");
t.eq(sub.init("data/digits.png"), true, "its init");
sub.setTitleText("x");
t.eq(sub.getTitleText(), "x", "then it works");
