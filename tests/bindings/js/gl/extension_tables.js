// The rows of the nine-slice sprite, the control and the button, the pickers and the
// potentiometer: the forms each takes in its order, their numbers, and the texts of failures.
require("lib/table_checks.js");
var t = __t, checks = tableChecks;
var auto = "frameworks/js-bindings/bindings/auto/jsb_kite_extension_auto";
var S9 = "js_kite_extension_Scale9Sprite_", CB = "js_kite_extension_ControlButton_", C = "js_kite_extension_Control_";
var rect = { x: 4, y: 4, width: 4, height: 4 };
var nine = cc.Scale9Sprite.create();
var button = cc.ControlButton.create("title", "Arial", 12);
var hue = new cc.ControlHuePicker();
var picker = new cc.ControlColourPicker();
var knob = cc.ControlPotentiometer.create("data/digits.png", "data/digits.png", "data/digits.png");

checks.table([
  ["create with four", function () { cc.Scale9Sprite.create("a", rect, rect, 1); }, S9 + "create : wrong number of arguments", null],
  ["setInsetLeft with none", function () { nine.setInsetLeft(); }, S9 + "setInsetLeft : wrong number of arguments: 0, was expecting 1", null],
  ["setSpriteFrame with null", function () { nine.setSpriteFrame(null); }, S9 + "setSpriteFrame : Error processing arguments", S9 + "setSpriteFrame", auto],
  ["setSpriteFrame with a plain object", function () { nine.setSpriteFrame({}); }, "Invalid Native Object", S9 + "setSpriteFrame", auto],
  ["a name and a number", function () { nine.initWithSpriteFrameName("x", 5); }, S9 + "initWithSpriteFrameName : wrong number of arguments", null],
  ["a node is no frame", function () { nine.initWithSpriteFrame(cc.Node.create()); }, "Invalid Native Object", S9 + "initWithSpriteFrame", auto],
  ["getCurrentTitle with one", function () { button.getCurrentTitle(1); }, CB + "getCurrentTitle : wrong number of arguments", null],
  ["getTitleForState with none", function () { button.getTitleForState(); }, CB + "getTitleForState : wrong number of arguments: 0, was expecting 1", null],
  ["Control create with one", function () { cc.Control.create(1); }, C + "create : wrong number of arguments", null],
  ["button create with null", function () { cc.ControlButton.create(null); }, CB + "create : wrong number of arguments", null],
  ["button create, an object without a native", function () { cc.ControlButton.create({}, nine); }, "Invalid Native Object", CB + "create", auto],
  ["a state that is no number", function () { button.getTitleForState("x"); }, CB + "getTitleForState : Error processing arguments", CB + "getTitleForState", auto],
  ["events that are NaN", function () { button.sendActionsForControlEvents(NaN); }, C + "sendActionsForControlEvents : Error processing arguments", C + "sendActionsForControlEvents", auto],
  ["isTouchInside with null", function () { button.isTouchInside(null); }, C + "isTouchInside : Error processing arguments", C + "isTouchInside", auto],
  ["a node as background", function () { button.setBackgroundSprite(cc.Node.create()); }, "Invalid Native Object", CB + "setBackgroundSprite", auto],
  ["a button method on a layer", function () { cc.ControlButton.prototype.isPushed.call(cc.Layer.create()); }, CB + "isPushed : Invalid Native Object", CB + "isPushed", auto],
  ["on the prototype", function () { cc.Control.prototype.isEnabled(); }, C + "isEnabled : Invalid Native Object", C + "isEnabled", auto],
  ["hue create with one", function () { cc.ControlHuePicker.create(cc.Node.create()); }, "js_kite_extension_ControlHuePicker_create : wrong number of arguments", null],
  ["hue create with null", function () { cc.ControlHuePicker.create(null, { x: 0, y: 0 }); }, "js_kite_extension_ControlHuePicker_create : Error processing arguments", "js_kite_extension_ControlHuePicker_create", auto],
  ["colour picker create with one", function () { cc.ControlColourPicker.create(1); }, "js_kite_extension_ControlColourPicker_create : wrong number of arguments", null],
  ["hue reaction, NaN events", function () { picker.hueSliderValueChanged(hue, NaN); }, "js_kite_extension_ControlColourPicker_hueSliderValueChanged : Error processing arguments", "js_kite_extension_ControlColourPicker_hueSliderValueChanged", auto],
  ["the angle with three", function () { knob.angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint({ x: 0, y: 0 }, { x: 1, y: 0 }, { x: 0, y: 0 }); },
   "js_kite_extension_ControlPotentiometer_angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint : wrong number of arguments: 3, was expecting 4", null],
  ["potentiometer create with two", function () { cc.ControlPotentiometer.create("a", "b"); }, "js_kite_extension_ControlPotentiometer_create : wrong number of arguments", null],
]);

// The nine-slice sprite's two-argument forms run in opposite orders.
var byInsets = cc.Scale9Sprite.create(rect, "data/nine.png");
t.eq([byInsets.getCapInsets(), byInsets.getOriginalSize()], [rect, { width: 12, height: 12 }], "create (insets, file)");
var byRect = cc.Scale9Sprite.create("data/nine.png", { x: 0, y: 0, width: 6, height: 6 });
t.eq(byRect.getOriginalSize(), { width: 6, height: 6 }, "create (file, rect)");
var twoRects = cc.Scale9Sprite.create(rect, rect);
t.ok(twoRects instanceof cc.Scale9Sprite && twoRects.getOriginalSize().width === 0,
     "two rects: (insets, file), the second's text naming no file: an empty sprite");
t.ok(cc.Scale9Sprite.create() instanceof cc.Scale9Sprite, "create () of the class");
var inited = new cc.Scale9Sprite();
t.eq(inited.initWithFile(rect, "data/nine.png"), true, "initWithFile (insets, file) after (file, rect) failed");
t.eq(inited.getCapInsets(), rect, "with those insets");
var both = new cc.Scale9Sprite();
t.eq(both.initWithFile("data/nine.png", { x: 0, y: 0, width: 6, height: 6 }), true, "initWithFile (file, rect)");
t.eq(both.getOriginalSize(), { width: 6, height: 6 }, "of that rect");
nine.setInsetLeft("3");
t.eq(nine.getInsetLeft(), 3, "a number from a text");
nine.setInsetLeft(undefined);
t.ok(isNaN(nine.getInsetLeft()), "undefined passes as NaN");
var insets = byInsets.getCapInsets();
insets.width = 1;
t.eq(byInsets.getCapInsets(), rect, "getCapInsets gives a new object");
t.ok(byInsets.resizableSpriteWithCapInsets({ x: 1, y: 1, width: 2, height: 2 }) instanceof cc.Scale9Sprite, "a resized copy");
var batch = cc.SpriteBatchNode.create("data/nine.png");
t.eq(new cc.Scale9Sprite().initWithBatchNode(batch, { x: 0, y: 0, width: 12, height: 12 }, false, rect), true, "four: the rotated form");
t.eq(new cc.Scale9Sprite().initWithBatchNode(batch, { x: 0, y: 0, width: 12, height: 12 }, rect), true, "three: the plain form");

// The button.
button.setMargins(1.9, 2.7);
t.eq([button.getHorizontalOrigin(), button.getVerticalMargin()], [1, 2], "margins are ints");
button.setTitleTTFSizeForState(20, 1);
t.eq(button.getTitleTTFSizeForState(1), 20, "the size first, then the state");
button.setTitleForState("x", "4");
t.eq(button.getTitleForState(4), "x", "a state from a text");
t.ok(button.getTitleLabel() instanceof cc.Label, "the title label of its own class");
t.eq(button.getCurrentTitle(), "title", "the current title");
t.ok(cc.ControlButton.create() instanceof cc.ControlButton, "create ()");
t.ok(cc.ControlButton.create(nine) instanceof cc.ControlButton, "create (background)");
t.ok(cc.ControlButton.create(cc.Label.createWithSystemFont("a", "Arial", 8), nine) instanceof cc.ControlButton, "create (label, background)");
button.setAdjustBackgroundImage(false);
t.eq(button.doesAdjustBackgroundImage(), false, "the adjust flag");
t.eq(button.isPushed(), false, "not pushed");

// The potentiometer's computations, still on a potentiometer.
t.eq(knob.distanceBetweenPointAndPoint({ x: 0, y: 0 }, { x: 3, y: 4 }), 5, "the distance");
var a = [{ x: 0, y: 0 }, { x: 1, y: 0 }], b = [{ x: 0, y: 0 }, { x: 0, y: 1 }];
t.eq(knob.angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(a[0], a[1], b[0], b[1]), 90, "A after B");
t.eq(knob.angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(b[0], b[1], a[0], a[1]), -90, "B after A");
t.eq(cc.ControlPotentiometer.create(1, 2, 3), null, "numbers as file names");
knob.setMaximumValue(10);
knob.setValue(20);
t.eq(knob.getValue(), 10, "clamped to the range");
knob.setPreviousLocation({ x: 2, y: 3 });
t.eq(knob.getPreviousLocation(), { x: 2, y: 3 }, "the previous location");
t.ok(knob.getProgressTimer() instanceof cc.ProgressTimer, "its progress timer");
t.eq(cc.ControlColourPicker.prototype.getcolourPicker.call(picker), null, "a bare picker has no square");
t.logs();
