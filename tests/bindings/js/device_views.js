// Device, Application, GLViewProtocol and GLView, and the PlistParser's init: answers under two
// device profiles, the accelerometer switch, headless views from the factories, the protocol's
// rows through the view, keyboard notices, and a view dying before its script object.
require("lib/table_checks.js");
var t = __t, fails = tableChecks.table;
var unavailable = "Constructor for the requested class is not available, please refer to the API reference.";

["SAXParser", "GLViewProtocol", "Device", "Application", "GLView", "PlistParser"].forEach(function (name) {
  t.eq(typeof cc[name], name === "SAXParser" ? "undefined" : "function", "cc." + name);
});
t.eq(Object.getPrototypeOf(cc.GLView.prototype), cc.GLViewProtocol.prototype, "GLView under GLViewProtocol");
[cc.Device, cc.Application, cc.GLViewProtocol, cc.PlistParser].forEach(function (C) {
  t.eq(Object.getPrototypeOf(C.prototype), Object.prototype, "no parent prototype");
});
t.eq([cc.Device.setAccelerometerEnabled.length, cc.Device.setAccelerometerInterval.length, cc.Device.getDPI.length],
     [1, 1, 0], "Device lengths");
var protocolLengths = {
  setFrameSize: 2, getViewPortRect: 0, setIMEKeyboardState: 1, getViewName: 0, isOpenGLReady: 0, end: 0,
  getScaleY: 0, getScaleX: 0, getVisibleOrigin: 0, getFrameSize: 0, getDesignResolutionSize: 0,
  setDesignResolutionSize: 3, getResolutionPolicy: 0, setViewPortInPoints: 4, setViewName: 1, getVisibleRect: 0,
  getVisibleSize: 0,
};
Object.keys(protocolLengths).forEach(function (name) {
  t.eq(cc.GLViewProtocol.prototype[name].length, protocolLengths[name], "GLViewProtocol." + name + " length");
});
t.eq([cc.GLView.createWithRect.length, cc.GLView.create.length, cc.GLView.createWithFullScreen.length], [2, 1, 1],
     "GLView factory lengths");

// Construction: Device only while initializing, the others never.
this.initializing = false;
t.throws(function () { new cc.Device(); }, unavailable, "new Device");
this.initializing = true;
var bare = new cc.Device();
t.ok(bare instanceof cc.Device, "new Device while initializing gives a bare object");
this.initializing = false;
[cc.Application, cc.GLViewProtocol, cc.GLView, cc.PlistParser].forEach(function (C) {
  t.throws(function () { new C(); }, undefined, "new fails");
});
t.logs();

// Answers under device profiles: DPI, platform and language.
t.ok(__dv.app(), "an application object");
var app = cc.Application.getInstance();
t.ok(app instanceof cc.Application && app === cc.Application.getInstance(), "getInstance gives one Application");
var profiles = [
  [{ idiom: "phone", scale: "2", languages: "en" }, 326, 4, 0],
  [{ idiom: "pad", scale: "2", languages: "zh-Hans_CN" }, 264, 5, 1],
  [{ idiom: "phone", scale: "1", languages: "zh_CN.UTF-8" }, 163, 4, 1],
  [{ idiom: "pad", scale: "1", languages: "sv_SE, zh" }, 132, 5, 0],
  [{ idiom: "phone", scale: "3", languages: "fr" }, 489, 4, 2],
];
profiles.forEach(function (p) {
  Object.keys(p[0]).forEach(function (key) { t.ok(__dv.profile(key, p[0][key]), key + " = " + p[0][key]); });
  var what = JSON.stringify(p[0]);
  t.eq(cc.Device.getDPI(), p[1], what + ": DPI");
  t.eq(app.getTargetPlatform(), p[2], what + ": platform");
  t.eq(app.getCurrentLanguage(), p[3], what + ": language");
});

// The accelerometer switch and interval.
var switches = [[1, true], [0, false], ["x", true], [null, false], [{}, true], [undefined, false]];
switches.forEach(function (s) {
  cc.Device.setAccelerometerEnabled(s[0]);
  t.eq(__dv.accelerometer().enabled, s[1], "setAccelerometerEnabled(" + s[0] + ")");
});
cc.Device.setAccelerometerInterval(0.25);
t.eq(__dv.accelerometer().interval, 0.25, "setAccelerometerInterval");
cc.Device.setAccelerometerInterval("x");
t.ok(isNaN(__dv.accelerometer().interval), "a text that is no number passes as NaN");

var D = "js_kite_Device_", V = "js_kite_GLViewProtocol_", G = "js_kite_GLView_";
fails([
  ["getDPI(1)", function () { cc.Device.getDPI(1); }, D + "getDPI : wrong number of arguments", null],
  ["setAccelerometerEnabled()", function () { cc.Device.setAccelerometerEnabled(); },
   D + "setAccelerometerEnabled : wrong number of arguments", null],
  ["getInstance(1)", function () { cc.Application.getInstance(1); },
   "js_kite_Application_getInstance : wrong number of arguments", null],
  ["getTargetPlatform(1)", function () { app.getTargetPlatform(1); },
   "js_kite_Application_getTargetPlatform : wrong number of arguments: 1, was expecting 0", null],
  ["getCurrentLanguage on {}", function () { cc.Application.prototype.getCurrentLanguage.call({}); },
   "js_kite_Application_getCurrentLanguage : Invalid Native Object", "js_kite_Application_getCurrentLanguage"],
]);

// The parser's init.
var parser = cc.PlistParser.getInstance();
t.eq(cc.PlistParser.prototype.init.length, 1, "init length");
t.eq([parser.init("UTF-8"), parser.init(""), parser.init(5)], [true, true, true], "init gives true");
fails([
  ["init()", function () { parser.init(); }, "js_kite_SAXParser_init : wrong number of arguments: 0, was expecting 1", null],
  ["init on {}", function () { cc.PlistParser.prototype.init.call({}, "UTF-8"); },
   "js_kite_SAXParser_init : Invalid Native Object", "js_kite_SAXParser_init"],
]);
t.eq(parser.parse("<plist><dict><key>a</key><integer>1</integer></dict></plist>"), { a: 1 }, "parse still works");

// GL views from the factories: the rectangle times the profile's scale.
__dv.profile("scale", "2");
__dv.profile("screen", "1136x640");
var rect = { x: 0, y: 0, width: 320, height: 480 };
var made = [
  [cc.GLView.createWithRect("a", rect), { width: 640, height: 960 }],
  [cc.GLView.createWithRect("a", rect, 3), { width: 640, height: 960 }],
  [cc.GLView.create("b"), { width: 1136, height: 640 }],
  [cc.GLView.createWithFullScreen(7), { width: 1136, height: 640 }],
];
made.forEach(function (m, i) {
  t.ok(m[0] instanceof cc.GLView, "factory " + i + " gives a GLView");
  t.eq(m[0].getFrameSize(), m[1], "factory " + i + " frame size");
  t.eq(m[0].isOpenGLReady(), true, "factory " + i + " is ready");
});
t.ok(made[0][0] !== made[1][0], "each factory call makes its own view");
t.ok(cc.Director.getInstance().getOpenGLView() !== made[0][0], "not attached to the director");
__dv.profile("scale", "1");
t.eq(cc.GLView.createWithRect("c", rect).getFrameSize(), { width: 320, height: 480 }, "at scale 1");
fails([
  ["createWithRect(name)", function () { cc.GLView.createWithRect("a"); }, G + "createWithRect : wrong number of arguments", null],
  ["createWithRect x4", function () { cc.GLView.createWithRect("a", rect, 1, 2); },
   G + "createWithRect : wrong number of arguments", null],
  ["createWithRect(name, 5)", function () { cc.GLView.createWithRect("a", 5); },
   G + "createWithRect : Error processing arguments", G + "createWithRect"],
  ["create()", function () { cc.GLView.create(); }, G + "create : wrong number of arguments", null],
  ["createWithFullScreen()", function () { cc.GLView.createWithFullScreen(); },
   G + "createWithFullScreen : wrong number of arguments", null],
]);
// A name whose conversion throws: the failure is logged and the conversion's exception stays.
t.throws(function () { cc.GLView.create(Symbol("s")); }, "can't convert symbol to string", "create(symbol)");
var symbolLines = t.logs();
t.ok(/Function: js_kite_GLView_create$/.test(symbolLines[0] || ""), "create(symbol) logged: " + symbolLines[0]);

// The protocol's rows on a view (reached through the GLView behind the record).
var view = made[0][0];
t.eq(view.getResolutionPolicy(), 5, "an unset policy");
view.setDesignResolutionSize(960, 640, 2);
t.eq([view.getResolutionPolicy(), view.getDesignResolutionSize()], [2, { width: 960, height: 640 }], "design set");
t.eq([view.getScaleX(), view.getScaleY()], [2 / 3, 2 / 3].map(Math.fround), "show-all scale");
view.setDesignResolutionSize(0, 100, 1);
t.eq(view.getDesignResolutionSize(), { width: 960, height: 640 }, "a zero width keeps the design size");
view.setFrameSize(100, 200);
t.eq([view.getFrameSize(), view.getDesignResolutionSize()], [{ width: 100, height: 200 }, { width: 100, height: 200 }],
     "setFrameSize sets both");
view.setViewName("main");
t.eq(view.getViewName(), "main", "view name");
view.setDesignResolutionSize(100, 200, 0);
view.setViewPortInPoints(1, 2, 3, 4);
var port = view.getViewPortRect();
t.eq([port.x, port.y, port.width, port.height].map(function (v) { return typeof v; }), ["number", "number", "number", "number"],
     "getViewPortRect gives a rectangle");
t.eq(view.getVisibleSize(), { width: 100, height: 200 }, "visible size");
t.eq(view.getVisibleOrigin(), { x: 0, y: 0 }, "visible origin");
t.eq(view.getVisibleRect(), { x: 0, y: 0, width: 100, height: 200 }, "visible rect");
fails([
  ["policy x", function () { view.setDesignResolutionSize(960, 640, "x"); },
   V + "setDesignResolutionSize : Error processing arguments", V + "setDesignResolutionSize"],
  ["viewport x3", function () { view.setViewPortInPoints(1, 2, 3); },
   V + "setViewPortInPoints : wrong number of arguments: 3, was expecting 4", null],
  ["getFrameSize on {}", function () { cc.GLViewProtocol.prototype.getFrameSize.call({}); },
   V + "getFrameSize : Invalid Native Object", V + "getFrameSize"],
  ["getFrameSize on the director", function () { cc.GLViewProtocol.prototype.getFrameSize.call(cc.Director.getInstance()); },
   V + "getFrameSize : Invalid Native Object", V + "getFrameSize"],
]);
t.eq(view.getResolutionPolicy(), 0, "a failed call changes nothing");

// The director's own view answers through the protocol's rows too.
var directorView = cc.Director.getInstance().getOpenGLView();
if (directorView) t.eq(typeof cc.GLViewProtocol.prototype.getFrameSize.call(directorView).width, "number", "director's view");

// end tears the view down.
t.eq(made[1][0].end(), undefined, "end gives undefined");
t.eq(made[1][0].isOpenGLReady(), false, "not ready after end");
t.eq(made[1][0].end(), undefined, "end twice");
t.logs();

// A view that nobody keeps dies with the frame's pool: its object then has no native.
var orphan = cc.GLView.create("orphan");
t.after(2, function () {
  fails([
    ["a dead view", function () { orphan.getFrameSize(); }, V + "getFrameSize : Invalid Native Object", V + "getFrameSize"],
  ]);
  t.logs();
});

// Samples from the injectable source reach a script listener while the accelerometer is on.
var samples = [];
var listener = cc.EventListenerAcceleration.create(function (acc) { samples.push([acc.x, acc.y, acc.z]); });
cc.Director.getInstance().getEventDispatcher().addEventListenerWithFixedPriority(listener, 1);
__dv.profile("orientation", "portrait");
__dv.sample(0.25, -0.5, 1);
cc.Device.setAccelerometerInterval(0);
cc.Device.setAccelerometerEnabled(true);
t.after(3, function () {
  try { checkSamples(); } catch (e) { t.fail("samples: " + e + " " + e.stack); }
});
function checkSamples() {
  t.ok(samples.length > 0, "samples arrived: " + samples.length);
  t.eq(samples[0], [0.25, -0.5, 1], "the injected sample");
  cc.Device.setAccelerometerEnabled(false);
  var count = samples.length;
  t.after(3, function () {
    try {
      t.eq(samples.length, count, "none after switching off");
      cc.Director.getInstance().getEventDispatcher().removeListener(listener);
    } catch (e) { t.fail("after off: " + e); }
  });
}

// setIMEKeyboardState sends the keyboard's notices once per change of state.
__dv.profile("orientation", "landscape-right");
__dv.profile("scale", "2");
__dv.notices();
var keyboardView = cc.GLView.create("keyboard");
var keyboardRows = [
  [true, ["willShow 324 250", "didShow 324 250"]],
  [true, []],
  [false, ["willHide 324 250", "didHide 324 250"]],
  [false, []],
  ["yes", ["willShow 324 250", "didShow 324 250"]],
  [0, ["willHide 324 250", "didHide 324 250"]],
];
keyboardRows.forEach(function (r, i) {
  t.eq(keyboardView.setIMEKeyboardState(r[0]), undefined, "setIMEKeyboardState gives undefined");
  t.eq(__dv.notices(), r[1], "keyboard row " + i + " (" + r[0] + ")");
});
__dv.profile("orientation", "portrait");
keyboardView.setIMEKeyboardState(true);
keyboardView.setIMEKeyboardState(false);
t.eq(__dv.notices(), ["willShow 432 250", "didShow 432 250", "willHide 432 250", "didHide 432 250"], "portrait keyboard");
keyboardView.end();
keyboardView.setIMEKeyboardState(true);
t.eq(__dv.notices(), [], "an ended view sends nothing");
