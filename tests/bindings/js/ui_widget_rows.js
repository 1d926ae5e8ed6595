// Widget, layout parameter and layout rows: forms, kinds, failures and their log lines.
require("lib/table_checks.js");
var t = __t;
var uiFile = "frameworks/js-bindings/bindings/auto/jsb_kite_ui_auto";
var fails = function (rows) { rows.forEach(function (r) { tableChecks.fails([r[0], r[1], r[2], r[3], uiFile]); }); };
var w = ccui.Widget.create(), other = ccui.Widget.create();
var W = "js_kite_ui_Widget_";

// Kinds and forms.
w.setSizePercent({ x: 0.5, y: 0.25 });
t.eq(w.getSizePercent(), { x: 0.5, y: 0.25 }, "percent as a point");
w.setSizeType(1.9);
t.eq(w.getSizeType(), 1, "int rows truncate");
w.setFlippedX("");
t.eq(w.isFlippedX(), false, "an empty string is false");
w.setFlippedX("yes");
t.eq(w.isFlippedX(), true, "a text is true");
w.updateSizeAndPosition();
w.updateSizeAndPosition({ width: 100, height: 50 });
t.eq(w.getLayoutParameter(), null, "no layout parameter");
var c1 = w.clone(), c2 = w.clone();
t.ok(c1 !== c2 && c1 instanceof ccui.Widget, "two clones, two objects");
t.ok(w.getVirtualRenderer() === w.getVirtualRenderer(), "one object per native");
t.ok(ccui.Button.create().clone() instanceof ccui.Button, "a cloned button is a ccui.Button");
t.ok(ccui.Layout.createInstance() instanceof ccui.Layout, "createInstance: the dynamic class");
t.ok(ccui.ListView.createInstance() instanceof ccui.ListView, "a list's createInstance");
t.eq(w._init(), true, "_init gives init's result");
t.eq(w.getCurrentFocusedWidget(), null, "nothing focused");
w.setActionTag(3);
t.eq(w.getActionTag(), 3, "action tag");

fails([
  ["create(1)", function () { ccui.Widget.create(1); }, W + "create : wrong number of arguments", null],
  ["dpad()", function () { ccui.Widget.enableDpadNavigation(); }, W + "enableDpadNavigation : wrong number of arguments", null],
  ["setFlippedX()", function () { w.setFlippedX(); }, W + "setFlippedX : wrong number of arguments: 0, was expecting 1", null],
  ["prototype", function () { ccui.Widget.prototype.setFlippedX(true); }, W + "setFlippedX : Invalid Native Object", W + "setFlippedX"],
  ["setLayoutParameter(null)", function () { w.setLayoutParameter(null); }, W + "setLayoutParameter : Error processing arguments",
   W + "setLayoutParameter"],
  ["setLayoutParameter({})", function () { w.setLayoutParameter({}); }, "Invalid Native Object", W + "setLayoutParameter"],
  ["setLayoutParameter(widget)", function () { w.setLayoutParameter(other); }, "Invalid Native Object", W + "setLayoutParameter"],
  ["setSizePercent(0.5)", function () { w.setSizePercent(0.5); }, W + "setSizePercent : Error processing arguments", W + "setSizePercent"],
  ["setSizeType(NaN)", function () { w.setSizeType(NaN); }, W + "setSizeType : Error processing arguments", W + "setSizeType"],
  ["setSizeType(abc)", function () { w.setSizeType("abc"); }, W + "setSizeType : Error processing arguments", W + "setSizeType"],
  ["updateSizeAndPosition(3)", function () { w.updateSizeAndPosition(3); }, W + "updateSizeAndPosition : wrong number of arguments", null],
  ["intercept(0, w, null)", function () { w.interceptTouchEvent(0, other, null); }, W + "interceptTouchEvent : Error processing arguments",
   W + "interceptTouchEvent"],
  ["intercept(NaN, {}, null)", function () { w.interceptTouchEvent(NaN, {}, null); }, "Invalid Native Object", W + "interceptTouchEvent"],
  ["onFocusChange(null, w)", function () { w.onFocusChange(null, other); }, W + "onFocusChange : Error processing arguments",
   W + "onFocusChange"],
  ["another class's this", function () { ccui.Button.prototype.setTitleText.call(ccui.Slider.create(), "x"); },
   "js_kite_ui_Button_setTitleText : Invalid Native Object", "js_kite_ui_Button_setTitleText"],
  ["_init(1)", function () { w._init(1); }, W + "init : wrong number of arguments: 1, was expecting 0", null],
  ["getCurrentFocusedWidget on the prototype", function () { ccui.Widget.prototype.getCurrentFocusedWidget(); },
   W + "getCurrentFocusedWidget : Invalid Native Object", W + "getCurrentFocusedWidget"],
]);

// Layout parameters.
var LP = "js_kite_ui_LayoutParameter_";
t.eq([new ccui.LinearLayoutParameter().getLayoutType(), new ccui.LinearLayoutParameter().getGravity()], [1, 0], "linear kind");
t.eq(new ccui.RelativeLayoutParameter().getRelativeName(), "", "empty relative name");
t.eq(new ccui.LayoutParameter().getLayoutType(), 0, "plain kind");
var p = ccui.LayoutParameter.create(), pc = p.clone();
t.ok(pc !== p && Object.getPrototypeOf(pc) === ccui.LayoutParameter.prototype, "a clone of the plain kind");
var rel = ccui.RelativeLayoutParameter.create();
rel.setAlign(4);
rel.setRelativeToWidgetName(5);
t.eq([rel.clone().getAlign(), rel.getRelativeToWidgetName(), rel.createCloneInstance() instanceof ccui.RelativeLayoutParameter],
     [4, "5", true], "relative clone, text name");
w.setLayoutParameter(rel);
t.ok(w.getLayoutParameter() === rel, "the parameter set");
fails([
  ["copyProperties(5)", function () { p.copyProperties(5); }, LP + "copyProperties : Error processing arguments", LP + "copyProperties"],
  ["copyProperties({})", function () { p.copyProperties({}); }, "Invalid Native Object", LP + "copyProperties"],
]);

// Margins: read in order, missing and non-numbers 0; a new object in key order.
var order = [];
var probe = {};
["left", "top", "right", "bottom"].forEach(function (k, i) {
  Object.defineProperty(probe, k, { get: function () { order.push(k); return i + 1; } });
});
p.setMargin(probe);
t.eq(order, ["left", "top", "right", "bottom"], "margin read order");
p.setMargin({ left: 1, top: 2.5 });
t.eq(p.getMargin(), { left: 1, top: 2.5, right: 0, bottom: 0 }, "missing sides are 0");
p.setMargin({ left: "7", top: true, right: {}, bottom: 4 });
var m = p.getMargin();
t.eq([Object.keys(m), m], [["left", "top", "right", "bottom"], { left: 0, top: 0, right: 0, bottom: 4 }],
     "non-numbers count as 0; keys in order");
t.ok(p.getMargin() !== m, "a new object each call");
var mf = "frameworks/js-bindings/bindings/manual/ui/jsb_kite_ui_manual";
[["setMargin(5)", function () { p.setMargin(5); }, "js_kite_LayoutParameter_setMargin : Error processing arguments",
  "js_kite_LayoutParameter_setMargin", mf],
 ["setMargin()", function () { p.setMargin(); }, "Invalid number of arguments", null],
 ["getMargin(1)", function () { p.getMargin(1); }, "Invalid number of arguments", null],
 ["setMargin on a widget", function () { ccui.LayoutParameter.prototype.setMargin.call(w, {}); }, "Invalid Native Object",
  "js_kite_LayoutParameter_setMargin", mf],
].forEach(tableChecks.fails);

// Layout.
var L = "js_kite_ui_Layout_";
var layout = ccui.Layout.create();
layout.setBackGroundColorOpacity(300);
t.eq(layout.getBackGroundColorOpacity(), 44, "opacity keeps the low byte");
layout.setBackGroundColor({ r: 255, g: 0, b: 0 }, { r: 0, g: 0, b: 255 });
t.eq([layout.getBackGroundStartColor(), layout.getBackGroundEndColor()], [{ r: 255, g: 0, b: 0 }, { r: 0, g: 0, b: 255 }], "gradient");
layout.setBackGroundColor({ r: 1, g: 2, b: 3 });
t.eq(layout.getBackGroundColor(), { r: 1, g: 2, b: 3 }, "solid colour");
layout.setBackGroundImage("missing.png");
layout.setBackGroundImage("missing.png", 1);
layout.setLayoutType(2);
t.eq(layout.getLayoutType(), 2, "layout type");
fails([
  ["setBackGroundImage()", function () { layout.setBackGroundImage(); }, L + "setBackGroundImage : wrong number of arguments: 0, was expecting 1", null],
  ["setBackGroundImage(a, b, c)", function () { layout.setBackGroundImage("a", 1, 2); },
   L + "setBackGroundImage : wrong number of arguments: 3, was expecting 1", null],
  ["setBackGroundImage(a, NaN)", function () { layout.setBackGroundImage("a", NaN); }, L + "setBackGroundImage : Error processing arguments",
   L + "setBackGroundImage"],
  ["setBackGroundColor(5)", function () { layout.setBackGroundColor(5); }, L + "setBackGroundColor : wrong number of arguments", null],
  ["setBackGroundColor(1, 2, 3)", function () { layout.setBackGroundColor(1, 2, 3); }, L + "setBackGroundColor : wrong number of arguments", null],
  ["create(1)", function () { ccui.Layout.create(1); }, L + "create : wrong number of arguments", null],
  ["createInstance(1)", function () { ccui.Layout.createInstance(1); }, L + "createInstance : wrong number of arguments", null],
]);
