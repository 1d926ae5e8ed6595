// The extension module: its 18 classes join the core's in "cc" in their order, with their
// parents, constructors, ctor and statics; the hand-written functions on their prototypes.
var t = __t;
var order = ["Control", "ControlHuePicker", "TableViewCell", "Scale9Sprite", "AssetsManager", "ControlColourPicker",
             "EventAssetsManager", "ControlButton", "ControlSlider", "ControlSaturationBrightnessPicker", "ScrollView",
             "Manifest", "ControlPotentiometer", "ControlStepper", "TableView", "EditBox", "EventListenerAssetsManager",
             "ControlSwitch"];
var names = Object.getOwnPropertyNames(cc);
var at = names.indexOf("Control");
t.eq(names.slice(at, at + 18), order, "registration order, right after the core classes");
t.ok(names.indexOf("ProtectedNode") < at, "after the core classes");

// [class, parent prototype (null: none), own ctor, statics with their lengths]
var rows = [
  ["Control", cc.Layer.prototype, false, [["create", 0]]],
  ["ControlHuePicker", cc.Control.prototype, false, [["create", 2]]],
  ["Scale9Sprite", cc.Node.prototype, true, [["create", 0], ["createWithSpriteFrameName", 1], ["createWithSpriteFrame", 1]]],
  ["AssetsManager", Object.prototype, false, [["create", 2]]],
  ["ControlColourPicker", cc.Control.prototype, true, [["create", 0]]],
  ["EventAssetsManager", cc.EventCustom.prototype, false, []],
  ["ControlButton", cc.Control.prototype, true, [["create", 0]]],
  ["ControlSlider", cc.Control.prototype, true, [["create", 3]]],
  ["ControlSaturationBrightnessPicker", cc.Control.prototype, false, [["create", 2]]],
  ["Manifest", Object.prototype, false, []],
  ["ControlPotentiometer", cc.Control.prototype, true, [["create", 3]]],
  ["ControlStepper", cc.Control.prototype, true, [["create", 2]]],
  ["EventListenerAssetsManager", cc.EventListenerCustom.prototype, false, [["create", 2]]],
  ["ControlSwitch", cc.Control.prototype, true, [["create", 4]]],
];
rows.forEach(function (row) {
  var cls = cc[row[0]], proto = cls.prototype;
  t.ok(Object.getPrototypeOf(proto) === row[1], row[0] + " parent");
  t.eq(proto.hasOwnProperty("ctor"), row[2], row[0] + " own ctor");
  if (row[2]) t.eq(proto.ctor.length, 0, row[0] + " ctor length");
  var statics = Object.keys(cls).filter(function (k) { return typeof cls[k] === "function"; });
  t.eq(statics, row[3].map(function (s) { return s[0]; }), row[0] + " statics");
  row[3].forEach(function (s) { t.eq(cls[s[0]].length, s[1], row[0] + "." + s[0] + " length"); });
  t.eq(cls.length, 0, row[0] + " constructor length");
  t.eq(proto.__nativeObj, true, row[0] + " __nativeObj");
});

// Own prototype functions (ctor and the hand-written ones included).
var own = function (cls) { return Object.keys(cls.prototype).filter(function (k) { return k !== "__nativeObj"; }); };
[["Control", 12 + 2], ["ControlButton", 43], ["ControlHuePicker", 11], ["ControlSaturationBrightnessPicker", 9],
 ["ControlColourPicker", 11], ["ControlPotentiometer", 19], ["ControlSlider", 24], ["ControlStepper", 22],
 ["ControlSwitch", 7], ["Scale9Sprite", 22], ["AssetsManager", 7 + 2], ["Manifest", 6 + 2], ["EventAssetsManager", 8],
 ["EventListenerAssetsManager", 1]]
  .forEach(function (row) { t.eq(own(cc[row[0]]).length, row[1], row[0] + " own functions"); });

// Declared lengths of rows of each form.
[[cc.Scale9Sprite.prototype.initWithFile, 1], [cc.Scale9Sprite.prototype.initWithBatchNode, 3],
 [cc.Scale9Sprite.prototype.updateWithBatchNode, 4], [cc.Scale9Sprite.prototype.initWithSpriteFrameName, 1],
 [cc.ControlButton.prototype.getCurrentTitle, 0], [cc.ControlButton.prototype.setTitleTTFSizeForState, 2],
 [cc.ControlSlider.prototype.initWithSprites, 3], [cc.ControlSwitch.prototype.setOn, 1],
 [cc.ControlSwitch.prototype.initWithMaskSprite, 4], [cc.ControlStepper.prototype.setValueWithSendingEvent, 2],
 [cc.ControlPotentiometer.prototype.angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint, 4],
 [cc.ControlColourPicker.prototype.hueSliderValueChanged, 2], [cc.EventListenerAssetsManager.prototype.init, 2],
 [cc.Control.prototype.addTargetWithActionForControlEvents, 3],
 [cc.Control.prototype.removeTargetWithActionForControlEvents, 3], [cc.AssetsManager.prototype.retain, 0],
 [cc.Manifest.prototype.release, 0], [jsb.loadRemoteImg, 2]]
  .forEach(function (row, i) { t.eq(row[0].length, row[1], "length of row " + i); });
// Attributes of the hand-written functions: on prototypes enumerable, writable and permanent; the
// two static ones read-only and permanent.
function attributes(object, name) {
  var d = Object.getOwnPropertyDescriptor(object, name);
  return d ? [d.enumerable, d.writable, d.configurable] : "missing";
}
[[cc.AssetsManager.prototype, "retain"], [cc.AssetsManager.prototype, "release"], [cc.Manifest.prototype, "retain"],
 [cc.Manifest.prototype, "release"], [cc.ScrollView.prototype, "setDelegate"], [cc.TableView.prototype, "setDelegate"],
 [cc.TableView.prototype, "setDataSource"], [cc.TableView.prototype, "_init"], [cc.EditBox.prototype, "setDelegate"],
 [cc.Control.prototype, "addTargetWithActionForControlEvents"],
 [cc.Control.prototype, "removeTargetWithActionForControlEvents"]]
  .forEach(function (row) { t.eq(attributes(row[0], row[1]), [true, true, false], row[1] + " attributes"); });
[[cc.TableView, "create", "cc.TableView.create"], [jsb, "loadRemoteImg", "jsb.loadRemoteImg"]].forEach(function (row) {
  t.eq(attributes(row[0], row[1]), [false, false, false], row[2] + " attributes");
  var before = row[0][row[1]];
  row[0][row[1]] = function () {};
  t.ok(row[0][row[1]] === before, row[2] + " is not replaced");
  t.eq(delete row[0][row[1]], false, row[2] + " is not deleted");
});
t.eq(cc.ControlColourPicker.prototype.getcolourPicker.length, 0, "getcolourPicker spelt so");
t.eq(cc.ControlColourPicker.prototype.getColourPicker, undefined, "no capital C");

// Made by new: of their own class, bare, arguments to _ctor; Manifest refuses (a TypeError).
["Control", "ControlHuePicker", "Scale9Sprite", "ControlColourPicker", "ControlButton", "ControlSlider",
 "ControlSaturationBrightnessPicker", "ControlPotentiometer", "ControlStepper", "EventListenerAssetsManager",
 "ControlSwitch"].forEach(function (name) {
  var made = new cc[name]();
  t.ok(Object.getPrototypeOf(made) === cc[name].prototype, name + " made by new");
  t.eq(__ext.initialised(made), false, name + " bare");
});
var e = t.throws(function () { new cc.Manifest(); }, "cc.Manifest is not constructible");
t.ok(e instanceof TypeError, "a catchable TypeError");
var seen = [];
cc.ControlButton.prototype._ctor = function () { seen.push([].slice.call(arguments)); };
var b = new cc.ControlButton(7, "x");
delete cc.ControlButton.prototype._ctor;
t.eq(seen, [[7, "x"]], "the constructor's arguments reach _ctor");
t.eq(b.initWithTitleAndFontNameAndFontSize("ok", "Arial", 12), true, "an init row builds it");
t.eq(__ext.initialised(b), true, "initialised after its init");
t.eq(__ext.initialised(cc.ControlButton.create()), true, "create initialises");

// Control and the two pickers have no ctor of their own: the Layer's binds a Layer, which their
// rows refuse (a native of another class never reaches them).
var Sub = function () {};
Sub.prototype = Object.create(cc.Control.prototype);
var s = new Sub();
t.ok(s.ctor === cc.Layer.prototype.ctor, "Control reaches Layer's ctor");
s.ctor();
t.throws(function () { s.isEnabled(); }, "js_kite_extension_Control_isEnabled : Invalid Native Object");
t.logs();
