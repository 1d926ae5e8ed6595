// The value controls driven by injected touches with script targets: a slider dragged, a switch
// tapped, a stepper held over frames; their rows' forms, numbers and texts.
require("lib/table_checks.js");
var t = __t, m = __n, ui = __ui, checks = tableChecks;
var scene = m.scene();
var win = cc.Director.getInstance().getWinSize();
function viewY(y) { return win.height ? win.height - y : y; }
function touch(phase, x, y) { ui.touch(phase, 1, x, viewY(y)); }
function s() { return cc.Sprite.create("data/digits.png"); } // 80 x 8
var heard = [];
function listen(control) {
  control.addTargetWithActionForControlEvents(null, function (c, e) { heard.push(e); }, 256);
  return control;
}
function take() { var h = heard; heard = []; return h; }

// In the 64 x 64 view: the slider 40 wide around (20, 50), the switch 40 wide around (20, 30),
// the stepper 40 wide around (32, 10) (its plus half on the right).
var slider = listen(cc.ControlSlider.create(s(), s(), s()));
slider.setMinimumValue(0);
slider.setMaximumValue(10);
slider.setScale(0.5);
slider.setPosition(20, 50);
scene.addChild(slider);
var toggle = listen(cc.ControlSwitch.create(s(), s(), s(), s()));
toggle.setScale(0.5);
toggle.setPosition(20, 30);
scene.addChild(toggle);
var stepper = listen(cc.ControlStepper.create(s(), s()));
stepper.setScale(0.25);
stepper.setPosition(32, 10);
scene.addChild(stepper);
take();

t.after(3, function () {
  // Drag the slider's thumb from its left end to three quarters.
  touch(0, 0, 50);
  touch(1, 10, 50);
  touch(1, 30, 50);
  touch(2, 30, 50);
  t.ok(Math.abs(slider.getValue() - 7.5) < 0.01, "the value follows the drag: " + slider.getValue());
  t.ok(take().length >= 2, "value-changed events to the script target");

  // Tap the switch: off, then on again.
  t.eq(toggle.isOn(), true, "a switch starts on");
  touch(0, 20, 30);
  touch(2, 20, 30);
  t.eq([toggle.isOn(), take()], [false, [256]], "a tap turns it off");
  toggle.setOn(true);
  t.eq([toggle.isOn(), take()], [true, [256]], "setOn(true) without animation");
  toggle.setOn(false, true);
  t.eq(toggle.isOn(), false, "setOn(false, true) animated");
  take();

  // Hold the stepper's plus half: one step at once, more as the frames go.
  touch(0, 44, 10);
  t.eq(stepper.getValue(), 0, "nothing before the repeat starts");
  t.after(60, function () {
    var held = stepper.getValue();
    t.ok(held >= 2, "the held stepper repeated: " + held);
    touch(2, 44, 10);
    t.eq(stepper.getValue(), held + 1, "the release steps once more");
    t.eq(take().length, held + 1, "an event per step");
    t.after(30, function () {
      t.eq(stepper.getValue(), held + 1, "no repeat after the release");
    });
  });
});

// Numbers: the slider's floats, the stepper's doubles.
var f = cc.ControlSlider.create(s(), s(), s());
f.setMaximumValue(1);
f.setValue(0.1);
t.eq(f.getValue(), Math.fround(0.1), "a slider value is a 32-bit float");
f.setValue("0.5");
t.eq(f.getValue(), 0.5, "from a text");
var d = cc.ControlStepper.create(s(), s());
d.setStepValue(0.1);
d.setValue(0.1);
t.eq(d.getValue(), 0.1, "a stepper value is a double");
d.setValueWithSendingEvent(2.5, false);
t.eq(d.getValue(), 2.5, "set without an event");
d.update(0.5);
t.eq(d.getValue(), 2.5, "an update without a held half changes nothing");

// Forms and their texts.
var node = cc.Node.create();
checks.table([
  ["slider create with two", function () { cc.ControlSlider.create(s(), s()); },
   "js_kite_extension_ControlSlider_create : wrong number of arguments", null],
  ["slider create with five", function () { cc.ControlSlider.create(s(), s(), s(), s(), s()); },
   "js_kite_extension_ControlSlider_create : wrong number of arguments", null],
  ["an object without a native", function () { cc.ControlSlider.create(s(), {}, s()); }, "Invalid Native Object",
   "js_kite_extension_ControlSlider_create"],
  ["a node is no sprite", function () { cc.ControlSlider.create(s(), node, s()); }, "Invalid Native Object",
   "js_kite_extension_ControlSlider_create"],
  ["initWithSprites with a number", function () { f.initWithSprites(s(), s(), s(), 4); },
   "js_kite_extension_ControlSlider_initWithSprites : wrong number of arguments", null],
  ["setValueWithSendingEvent with one", function () { d.setValueWithSendingEvent(1); },
   "js_kite_extension_ControlStepper_setValueWithSendingEvent : wrong number of arguments: 1, was expecting 2", null],
  ["stepper create with null", function () { cc.ControlStepper.create(s(), null); },
   "js_kite_extension_ControlStepper_create : Error processing arguments", "js_kite_extension_ControlStepper_create"],
  ["stepper create with three", function () { cc.ControlStepper.create(s(), s(), s()); },
   "js_kite_extension_ControlStepper_create : wrong number of arguments", null],
  ["update with none", function () { d.update(); },
   "js_kite_extension_ControlStepper_update : wrong number of arguments: 0, was expecting 1", null],
  ["setOn with none", function () { toggle.setOn(); }, "js_kite_extension_ControlSwitch_setOn : wrong number of arguments", null],
  ["switch create with null", function () { cc.ControlSwitch.create(s(), s(), null, s()); },
   "js_kite_extension_ControlSwitch_create : wrong number of arguments", null],
  ["switch create with five", function () { cc.ControlSwitch.create(s(), s(), s(), s(), s()); },
   "js_kite_extension_ControlSwitch_create : wrong number of arguments", null],
].map(function (row) { if (row[3] && !row[4]) row[4] = "frameworks/js-bindings/bindings/auto/jsb_kite_extension_auto"; return row; }));

// The slider's create: sprites first, then files (objects by their texts).
var byFiles = cc.ControlSlider.create("data/digits.png", "data/digits.png", "data/digits.png");
t.ok(byFiles instanceof cc.ControlSlider, "from three files");
t.eq(byFiles.getBackgroundSprite().getContentSize(), { width: 80, height: 8 }, "its sprites from the files");
var sel = s();
var four = cc.ControlSlider.create(s(), s(), s(), sel);
t.ok(four.getSelectedThumbSprite() === sel, "four sprites: the fourth is the selected thumb");
var mixed = cc.ControlSlider.create(s(), s(), "data/digits.png");
t.eq(mixed, null, "two sprites and a file take the file form: no such files");
t.logs();
var loc = f.locationFromTouch(new cc.Touch());
t.ok(loc !== f.locationFromTouch(new cc.Touch()), "a new point each call");
// Six-argument switches take any labels the switch shows.
var labelled = cc.ControlSwitch.create(s(), s(), s(), s(), cc.Label.createWithSystemFont("on", "Arial", 8),
                                       cc.Label.createWithSystemFont("off", "Arial", 8));
t.ok(labelled instanceof cc.ControlSwitch, "a switch with labels");
