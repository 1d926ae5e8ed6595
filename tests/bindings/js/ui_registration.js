// The ui module: the 26 classes of "ccui" in their order, their parents, constructors, ctor,
// statics, method lengths, and the hand-written functions on their prototypes.
var t = __t;
var order = ["Widget", "Layout", "RelativeBox", "CheckBox", "TextAtlas", "TextBMFont", "LoadingBar", "TextField",
             "VBox", "RichElement", "RichElementCustomNode", "Slider", "ScrollView", "ListView", "Button",
             "LayoutParameter", "LinearLayoutParameter", "ImageView", "HBox", "RichElementText", "PageView", "Helper",
             "Text", "RichText", "RichElementImage", "RelativeLayoutParameter"];
// (The test modules add their own class after these.)
t.eq(Object.getOwnPropertyNames(ccui).slice(0, 26), order, "registration order");

// [class, parent prototype (null: none), has ctor, statics]
var statics2 = ["create", "createInstance"];
var rows = [
  ["Widget", cc.ProtectedNode.prototype, true, ["enableDpadNavigation", "create"]],
  ["Layout", ccui.Widget.prototype, true, statics2],
  ["RelativeBox", ccui.Layout.prototype, true, ["create"]],
  ["CheckBox", ccui.Widget.prototype, true, statics2],
  ["TextAtlas", ccui.Widget.prototype, true, statics2],
  ["TextBMFont", ccui.Widget.prototype, true, statics2],
  ["LoadingBar", ccui.Widget.prototype, true, statics2],
  ["TextField", ccui.Widget.prototype, true, statics2],
  ["VBox", ccui.Layout.prototype, true, ["create"]],
  ["RichElement", Object.prototype, true, []],
  ["RichElementCustomNode", ccui.RichElement.prototype, true, ["create"]],
  ["Slider", ccui.Widget.prototype, true, statics2],
  ["ScrollView", ccui.Layout.prototype, true, statics2],
  ["ListView", ccui.ScrollView.prototype, true, statics2],
  ["Button", ccui.Widget.prototype, true, statics2],
  ["LayoutParameter", Object.prototype, false, ["create"]],
  ["LinearLayoutParameter", ccui.LayoutParameter.prototype, false, ["create"]],
  ["ImageView", ccui.Widget.prototype, true, statics2],
  ["HBox", ccui.Layout.prototype, true, ["create"]],
  ["RichElementText", ccui.RichElement.prototype, true, ["create"]],
  ["PageView", ccui.Layout.prototype, true, statics2],
  ["Helper", Object.prototype, false, ["seekWidgetByTag", "seekActionWidgetByActionTag", "seekWidgetByName"]],
  ["Text", ccui.Widget.prototype, true, statics2],
  ["RichText", ccui.Widget.prototype, true, ["create"]],
  ["RichElementImage", ccui.RichElement.prototype, true, ["create"]],
  ["RelativeLayoutParameter", ccui.LayoutParameter.prototype, false, ["create"]],
];
rows.forEach(function (row) {
  var cls = ccui[row[0]], proto = cls.prototype;
  t.ok(Object.getPrototypeOf(proto) === row[1], row[0] + " parent");
  t.eq(proto.hasOwnProperty("ctor"), row[2], row[0] + " ctor");
  if (row[2]) t.eq(proto.ctor.length, 0, row[0] + " ctor length");
  t.eq(Object.keys(cls).filter(function (k) { return typeof cls[k] === "function"; }), row[3], row[0] + " statics");
  t.eq(cls.length, 0, row[0] + " constructor length");
  t.eq(proto.__nativeObj, true, row[0] + " __nativeObj");
});

// Method counts of the prototypes' own functions, ctor and the hand-written ones included.
var own = function (cls) { return Object.keys(cls.prototype).filter(function (k) { return k !== "__nativeObj"; }); };
[["Widget", 55 + 1], ["Layout", 33], ["LayoutParameter", 4 + 2], ["LinearLayoutParameter", 2], ["RelativeLayoutParameter", 6],
 ["Button", 24], ["CheckBox", 10 + 1], ["ImageView", 8], ["Text", 22], ["TextAtlas", 6], ["TextBMFont", 5],
 ["LoadingBar", 10], ["Slider", 16 + 1], ["ScrollView", 32 + 1], ["ListView", 19 + 1], ["PageView", 11 + 1],
 ["TextField", 35 + 1], ["RichText", 8], ["RichElement", 2], ["RichElementText", 2], ["HBox", 2], ["Helper", 0]]
  .forEach(function (row) { t.eq(own(ccui[row[0]]).length, row[1], row[0] + " own functions"); });

// Declared lengths of a few rows of each form.
[[ccui.Widget.prototype.setSizePercent, 1], [ccui.Widget.prototype.updateSizeAndPosition, 0],
 [ccui.Widget.prototype.interceptTouchEvent, 3], [ccui.Widget.prototype._init, 0],
 [ccui.Widget.prototype.addTouchEventListener, 2], [ccui.Layout.prototype.setBackGroundColor, 1],
 [ccui.Layout.prototype.setBackGroundImage, 1], [ccui.Button.prototype.init, 1], [ccui.Button.prototype.loadTextures, 2],
 [ccui.Button.create, 0], [ccui.CheckBox.prototype.init, 5], [ccui.Slider.prototype.loadSlidBallTextures, 3],
 [ccui.Text.prototype.enableShadow, 0], [ccui.Text.prototype.enableOutline, 1], [ccui.TextField.create, 0],
 [ccui.RichElementText.create, 6], [ccui.RichElementImage.create, 4], [ccui.RichText.prototype.removeElement, 1],
 [ccui.HBox.prototype.initWithSize, 1], [ccui.Helper.seekWidgetByName, 2], [ccui.ScrollView.prototype.scrollToTop, 2],
 [ccui.LayoutParameter.prototype.setMargin, 1], [ccui.LayoutParameter.prototype.getMargin, 0],
 [ccui.PageView.prototype.addWidgetToPage, 3]]
  .forEach(function (row, i) { t.eq(row[0].length, row[1], "length of row " + i); });

// The searches live only on the constructor; Helper cannot be made (a catchable TypeError).
t.eq(ccui.Helper.prototype.seekWidgetByTag, undefined, "no search on the prototype");
var e = t.throws(function () { new ccui.Helper(); }, "ccui.Helper is not constructible");
t.ok(e instanceof TypeError, "a TypeError");
t.eq(ccui.ListView.prototype.hasOwnProperty("addEventListener") &&
     ccui.ScrollView.prototype.addEventListener !== ccui.ListView.prototype.addEventListener, true,
     "a list's own listener function over the scroll view's");

// Constructed objects: the class of their own constructor, not initialised, arguments to _ctor.
var seen = [];
var Sub = function () {};
order.forEach(function (name) {
  if (name === "Helper") return;
  var cls = ccui[name];
  var made = new cls();
  t.ok(made instanceof cls && Object.getPrototypeOf(made) === cls.prototype, name + " made by new");
});
ccui.Widget.prototype._ctor = function () { seen.push([].slice.call(arguments)); };
var w = new ccui.Widget(7, "x");
delete ccui.Widget.prototype._ctor;
t.eq(seen, [[7, "x"]], "the constructor's arguments reach _ctor");
t.eq(__ui.initialised(w), false, "not initialised by new");
t.eq(w._init(), true, "_init initialises");
t.eq(__ui.initialised(w), true, "initialised after _init");
t.eq(__ui.initialised(ccui.Widget.create()), true, "create initialises");
