// Controls and nine-slice sprites made by new (or ctor) before their init: every row of their
// classes, with arguments of every kind, and the node rows that reach their hooks do nothing and
// give defaults; in a scene they draw nothing and take no touches. After an init they work.
var t = __t, m = __n, ui = __ui, ext = __ext;
var scene = m.scene();
function everything(object) {
  ["x", "y", "width", "height", "r", "g", "b", "a"].forEach(function (k) {
    Object.defineProperty(object, k, { value: 1, enumerable: true });
  });
  Object.defineProperty(object, "valueOf", { value: function () { return 1; } });
  Object.defineProperty(object, "toString", { value: function () { return "data/digits.png"; } });
  return object;
}
var sprite = cc.Sprite.create("data/digits.png");
// The pickers' frames, so that their creates can build them.
["huePickerBackground.png", "colourPicker.png", "colourPickerBackground.png", "colourPickerOverlay.png",
 "colourPickerShadow.png"].forEach(function (name) {
  cc.SpriteFrameCache.getInstance().addSpriteFrame(sprite.getSpriteFrame(), name);
});
// Arguments of each kind convert as numbers, texts, structures and one class of native each.
var kinds = [everything(sprite), everything(new cc.Touch()), everything(cc.Scale9Sprite.create("data/digits.png")),
             everything(sprite.getSpriteFrame()), everything(cc.SpriteBatchNode.create("data/digits.png")),
             everything(cc.ProgressTimer.create(cc.Sprite.create("data/digits.png"))),
             everything(cc.Label.createWithSystemFont("a", "Arial", 12)),
             everything(cc.ControlHuePicker.create(cc.Node.create(), { x: 0, y: 0 })), everything(cc.Control.create())];
function vectors(n) {
  if (n === 0) return [[]];
  // Beyond two arguments: each kind repeated, and the kinds in turn.
  if (n > 2) return kinds.map(function (k, i) {
    var v = [];
    for (var j = 0; j < n; ++j) v.push(j === 0 ? k : kinds[(i + j) % kinds.length]);
    return v;
  }).concat(kinds.map(function (k) { var v = []; for (var j = 0; j < n; ++j) v.push(k); return v; }));
  var shorter = vectors(n - 1), out = [];
  kinds.forEach(function (k) { shorter.forEach(function (v) { out.push([k].concat(v)); }); });
  return out;
}
// Rows that initialise (made whole below) and the hand-written ones (their own tests).
function skipped(name) {
  return name === "ctor" || name === "init" || /^init/.test(name) ||
         name === "addTargetWithActionForControlEvents" || name === "removeTargetWithActionForControlEvents";
}
function rowsOf(cls) {
  var names = [];
  for (var p = cls.prototype; p && p !== cc.Layer.prototype && p !== cc.Node.prototype; p = Object.getPrototypeOf(p))
    Object.keys(p).forEach(function (k) {
      if (typeof p[k] === "function" && !skipped(k) && names.indexOf(k) < 0) names.push(k);
    });
  return names;
}
var nodeRows = [["setContentSize", 1], ["addChild", 1], ["removeAllChildren", 0], ["getChildrenCount", 0],
                ["setAnchorPoint", 1], ["setPosition", 1], ["setColor", 1], ["setOpacity", 1], ["setVisible", 1],
                ["setScale", 1], ["update", 1], ["onEnter", 0], ["onExit", 0], ["visit", 0], ["cleanup", 0]];
var classes = ["Control", "ControlButton", "ControlHuePicker", "ControlSaturationBrightnessPicker", "ControlColourPicker",
               "ControlPotentiometer", "ControlSlider", "ControlStepper", "ControlSwitch", "Scale9Sprite"];
var bare = {};
var calls = 0;
classes.forEach(function (name) {
  var c = new cc[name]();
  bare[name] = c;
  c.retain();
  rowsOf(cc[name]).forEach(function (row) {
    var fn = c[row];
    for (var n = Math.max(0, fn.length - 1); n <= fn.length + 1; ++n)
      vectors(n).forEach(function (args) { try { fn.apply(c, args); } catch (e) {} ++calls; });
  });
  nodeRows.forEach(function (row) {
    vectors(row[1]).forEach(function (args) { try { c[row[0]].apply(c, args); } catch (e) {} ++calls; });
  });
  t.logs();
  t.eq(ext.initialised(c), false, name + " stays bare");
});
t.ok(calls > 5000, "rows called: " + calls);

// What bare controls give.
[["Control", "isEnabled", false], ["Control", "getState", 0], ["ControlButton", "getCurrentTitle", ""],
 ["ControlButton", "getTitleLabel", null], ["ControlButton", "getPreferredSize", { width: 0, height: 0 }],
 ["ControlButton", "getTitleForState", "", 1], ["ControlSlider", "getValue", 0], ["ControlSlider", "getThumbSprite", null],
 ["ControlStepper", "getValue", 0], ["ControlStepper", "getMinusLabel", null], ["ControlSwitch", "isOn", false],
 ["ControlPotentiometer", "getProgressTimer", null], ["ControlColourPicker", "getHuePicker", null],
 ["ControlColourPicker", "getcolourPicker", null], ["ControlHuePicker", "getHue", 0],
 ["ControlSaturationBrightnessPicker", "getShadow", null], ["Scale9Sprite", "getCapInsets", { x: 0, y: 0, width: 0, height: 0 }]]
  .forEach(function (row) {
    var c = bare[row[0]];
    t.eq(row.length > 3 ? c[row[1]](row[3]) : c[row[1]](), row[2], row[0] + "." + row[1] + " before init");
  });

// In a scene they draw nothing and take no touches.
classes.forEach(function (name) { bare[name].setPosition(0, 0); scene.addChild(bare[name]); });
t.after(3, function () {
  ui.touch(0, 1, 5, 5);
  ui.touch(1, 1, 8, 8);
  ui.touch(2, 1, 8, 8);
  classes.forEach(function (name) { bare[name].removeFromParent(); });
  // The init rows make them whole.
  var s = function () { return cc.Sprite.create("data/digits.png"); };
  t.eq(bare.ControlButton.initWithTitleAndFontNameAndFontSize("ok", "Arial", 12), true, "button init");
  t.eq(bare.ControlButton.getCurrentTitle(), "ok", "a title after init");
  t.eq(bare.ControlSlider.initWithSprites(s(), s(), s()), true, "slider init");
  bare.ControlSlider.setMaximumValue(10);
  bare.ControlSlider.setValue(4);
  t.eq(bare.ControlSlider.getValue(), 4, "a value after init");
  t.eq(bare.ControlStepper.initWithMinusSpriteAndPlusSprite(s(), s()), true, "stepper init");
  t.eq(bare.ControlSwitch.initWithMaskSprite(s(), s(), s(), s()), true, "switch init");
  t.eq(bare.ControlSwitch.isOn(), true, "a switch is on after init");
  t.eq(bare.ControlPotentiometer.initWithTrackSprite_ProgressTimer_ThumbSprite(s(), cc.ProgressTimer.create(s()), s()),
       true, "potentiometer init");
  t.eq(bare.Scale9Sprite.initWithFile("data/digits.png"), true, "nine-slice init");
  t.eq(bare.Scale9Sprite.getOriginalSize().width > 0, true, "a size after init");
  ["ControlButton", "ControlSlider", "ControlStepper", "ControlSwitch", "ControlPotentiometer", "Scale9Sprite"]
    .forEach(function (name) { t.eq(ext.initialised(bare[name]), true, name + " initialised"); });
  classes.forEach(function (name) { scene.addChild(bare[name]); bare[name].release(); });
  t.after(2, function () { classes.forEach(function (name) { bare[name].removeFromParent(); }); });
});

// Script subclasses linked by ctor are bare the same way.
var Sub = function () { cc.ControlButton.prototype.ctor.call(this); };
Sub.prototype = Object.create(cc.ControlButton.prototype);
var sub = new Sub();
sub.setTitleForState("x", 1);
t.eq([sub.getTitleForState(1), ext.initialised(sub)], ["", false], "a ctor-linked button before init");
t.eq(sub.initWithTitleAndFontNameAndFontSize("y", "Arial", 10), true, "its init");
sub.setTitleForState("x", 1);
t.eq(sub.getTitleForState(1), "x", "then it works");

// The colour picker's reactions without its sub-pickers do nothing.
var picker = new cc.ControlColourPicker();
picker.retain();
var hue = cc.ControlHuePicker.create(cc.Node.create(), { x: 0, y: 0 });
picker.hueSliderValueChanged(hue, 256);
t.eq(picker.getHuePicker(), null, "no sub-pickers made");
picker.release();
