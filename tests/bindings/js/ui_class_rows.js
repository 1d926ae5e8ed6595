// The widget classes' rows: create forms and their count texts, default counts naming their
// minimum, kinds (ints, floats, bytes), overloads, virtual rows, lists, searches.
require("lib/table_checks.js");
var t = __t;
var uiFile = "frameworks/js-bindings/bindings/auto/jsb_kite_ui_auto";
var fails = function (rows) { rows.forEach(function (r) { tableChecks.fails([r[0], r[1], r[2], r[3], uiFile]); }); };
var img = "data/digits.png";
function count(cls, name) { return "js_kite_ui_" + cls + "_" + name + " : wrong number of arguments"; }
function counted(cls, name, argc, min) { return count(cls, name) + ": " + argc + ", was expecting " + min; }
function bad(cls, name) { return "js_kite_ui_" + cls + "_" + name + " : Error processing arguments"; }

// Accepted create counts per class: [class, accepted counts, arguments by count].
var S = "x";
[["Button", [0, 1, 2, 3, 4], [[], [img], [img, img], [img, img, img], [img, img, img, 0]]],
 ["CheckBox", [0, 5, 6], { 0: [], 5: [img, img, img, img, img], 6: [img, img, img, img, img, 0] }],
 ["ImageView", [0, 1, 2], [[], [img], [img, 0]]],
 ["Text", [0, 3], { 0: [], 3: ["a", "Arial", 12] }],
 ["TextAtlas", [0, 5], { 0: [], 5: ["12", img, 8, 8, "0"] }],
 ["TextBMFont", [0, 2], { 0: [], 2: ["a", "data/blocks.fnt"] }],
 ["LoadingBar", [0, 1, 2], [[], [img], [img, 30]]],
 ["TextField", [0, 3], { 0: [], 3: ["name", "Arial", 24] }],
 ["HBox", [0, 1], [[], [{ width: 10, height: 5 }]]],
 ["VBox", [0, 1], [[], [{ width: 10, height: 5 }]]],
 ["RelativeBox", [0, 1], [[], [{ width: 10, height: 5 }]]],
 ["Slider", [0], [[]]],
 ["ScrollView", [0], [[]]], ["ListView", [0], [[]]], ["PageView", [0], [[]]], ["RichText", [0], [[]]], ["Widget", [0], [[]]]]
  .forEach(function (row) {
    var cls = ccui[row[0]];
    for (var n = 0; n <= 7; ++n) {
      var args = [];
      for (var i = 0; i < n; ++i) args.push(S);
      if (row[1].indexOf(n) >= 0) {
        var made = cls.create.apply(null, row[2][n]);
        t.ok(made instanceof cls, row[0] + ".create with " + n);
      } else {
        tableChecks.fails([row[0] + ".create(" + n + ")", function () { cls.create.apply(null, args); }, count(row[0], "create"), null]);
      }
    }
    if (cls.createInstance) t.ok(cls.createInstance() instanceof cls, row[0] + ".createInstance: its class");
  });
// A failed conversion in an overloaded create gives the count text, unlogged.
fails([
  ["Text create NaN", function () { ccui.Text.create("a", "Arial", NaN); }, count("Text", "create"), null],
  ["TextField create NaN", function () { ccui.TextField.create("name", "Arial", NaN); }, count("TextField", "create"), null],
  ["VBox create(100)", function () { ccui.VBox.create(100); }, count("VBox", "create"), null],
  ["createInstance(1)", function () { ccui.Button.createInstance(1); }, count("Button", "createInstance"), null],
]);
var box = ccui.VBox.create({ width: 100, height: 50 });
t.eq([box.getLayoutType(), box.getContentSize()], [1, { width: 100, height: 50 }], "a vertical box of a size");
t.eq([ccui.HBox.create().getLayoutType(), ccui.RelativeBox.create().getLayoutType()], [2, 3], "box types");

// Default counts name their minimum.
var b = ccui.Button.create(), cb = ccui.CheckBox.create(), iv = ccui.ImageView.create(), tx = ccui.Text.create();
var sl = ccui.Slider.create(), lb = ccui.LoadingBar.create(), lay = ccui.Layout.create();
fails([
  ["Button init()", function () { b.init(); }, counted("Button", "init", 0, 1), null],
  ["Button init(5)", function () { b.init(1, 2, 3, 4, 5); }, counted("Button", "init", 5, 1), null],
  ["loadTextures(1)", function () { b.loadTextures(img); }, counted("Button", "loadTextures", 1, 2), null],
  ["loadTextureNormal(3)", function () { b.loadTextureNormal(img, 0, 1); }, counted("Button", "loadTextureNormal", 3, 1), null],
  ["CheckBox init(4)", function () { cb.init(1, 2, 3, 4); }, counted("CheckBox", "init", 4, 5), null],
  ["CheckBox loadTextures(7)", function () { cb.loadTextures(1, 2, 3, 4, 5, 6, 7); }, counted("CheckBox", "loadTextures", 7, 5), null],
  ["loadTextureFrontCross()", function () { cb.loadTextureFrontCross(); }, counted("CheckBox", "loadTextureFrontCross", 0, 1), null],
  ["ImageView _init()", function () { iv._init(); }, counted("ImageView", "init", 0, 1), null],
  ["setBackGroundImage()", function () { lay.setBackGroundImage(); }, counted("Layout", "setBackGroundImage", 0, 1), null],
  ["loadSlidBallTextures(2)", function () { sl.loadSlidBallTextures(img, img); }, counted("Slider", "loadSlidBallTextures", 2, 3), null],
  ["enableShadow(4)", function () { tx.enableShadow({}, {}, 1, 2); }, counted("Text", "enableShadow", 4, 0), null],
  ["enableOutline()", function () { tx.enableOutline(); }, counted("Text", "enableOutline", 0, 1), null],
  ["Text init(2)", function () { tx.init("a", "b"); }, counted("Text", "init", 2, 3), null],
  ["scrollToTop(1)", function () { ccui.ScrollView.create().scrollToTop(1); }, counted("ScrollView", "scrollToTop", 1, 2), null],
  ["TextField setText()", function () { ccui.TextField.create().setText(); }, counted("TextField", "setText", 0, 1), null],
]);

// Kinds.
// The title label gets a fractional size as given; the button keeps it cut to an integer.
[[12.7, 12], [15.5, 15], [9.99, 9], [14, 14]].forEach(function (row) {
  b.setTitleFontSize(row[0]);
  t.eq(b.getTitleFontSize(), row[1], "title size " + row[0] + " kept");
  t.eq(__ui.titleSize(b), Math.fround(row[0]), "title size " + row[0] + " on the label");
});
b.setTitleFontSize("20");
t.eq(b.getTitleFontSize(), 20, "a numeric text");
b.setScale9Enabled("on");
t.eq(b.isScale9Enabled(), true, "truthy text");
b.setScale9Enabled(0);
t.eq(b.isScale9Enabled(), false, "zero");
b.setTitleText("hello");
t.eq(b.getTitleText(), "hello", "title");
tx.setFontSize(12.7);
t.eq(tx.getFontSize(), 12, "int font size");
var tf = ccui.TextField.create();
tf.setFontSize(20.7);
t.eq(tf.getFontSize(), 20, "text field font size");
tf.setText(123);
t.eq(tf.getStringValue(), "123", "a number as text");
tf.setPasswordStyleText("ab");
t.eq(tf.getPasswordStyleText(), "ab", "password style text");
tf.setTouchSize({ width: 30, height: 40 });
t.eq(tf.getTouchSize(), { width: 30, height: 40 }, "touch size");
tf.setAttachWithIME(true);
t.eq(tf.getAttachWithIME(), true, "the flag until the update takes it");
var field = ccui.TextField.create("name", "Arial", 24);
t.eq([field.getPlaceHolder(), field.getFontName(), field.getFontSize()], ["name", "Arial", 24], "the three-argument create");
var bar = ccui.LoadingBar.create(img, 30);
t.eq(bar.getPercent(), 30, "created at 30");
bar.setPercent(50.5);
t.eq(bar.getPercent(), 50.5, "a float percent");
bar.setPercent(150);
bar.setPercent(-1);
t.eq(bar.getPercent(), 50.5, "out of range ignored");
bar.setPercent(NaN);
sl.setPercent(50.9);
t.eq(sl.getPercent(), 50, "an int percent");
sl.setPercent(150);
t.eq(sl.getPercent(), 100, "clamped");
sl.setCapInsetProgressBarRebderer({ x: 1, y: 2, width: 3, height: 4 });
t.eq(sl.getCapInsetsProgressBarRebderer(), { x: 1, y: 2, width: 3, height: 4 }, "the progress insets' own names");
t.eq([sl.setCapInsetProgressBarRenderer, sl.getCapInsetsProgressBarRenderer], [undefined, undefined], "no other names");
fails([
  ["Slider setPercent(NaN)", function () { sl.setPercent(NaN); }, bad("Slider", "setPercent"), "js_kite_ui_Slider_setPercent"],
  ["setFontSize(abc)", function () { tf.setFontSize("abc"); }, bad("TextField", "setFontSize"), "js_kite_ui_TextField_setFontSize"],
  ["hitTest(5)", function () { tf.hitTest(5); }, bad("TextField", "hitTest"), "js_kite_ui_TextField_hitTest"],
  ["setDirection(NaN)", function () { bar.setDirection(NaN); }, bad("LoadingBar", "setDirection"), "js_kite_ui_LoadingBar_setDirection"],
]);
tx.enableShadow();
tx.enableShadow({ r: 1, g: 2, b: 3, a: 4 });
tx.enableOutline({ r: 1, g: 2, b: 3, a: 4 });
tx.enableGlow({ r: 1, g: 2, b: 3, a: 4 });
tx.disableEffect();
var atlas = ccui.TextAtlas.create("12", img, 8, 8, "0");
t.eq([atlas.getString(), atlas.getStringLength()], ["12", 2], "atlas text");
atlas.setProperty("3", img, 8, 8, "");
var bm = ccui.TextBMFont.create("ab", "data/blocks.fnt");
t.eq([bm.getString(), bm.getStringLength()], ["ab", 2], "bitmap font text");
t.eq(ccui.CheckBox.create(img, img, img, img, img).getSelectedState(), false, "a check box from five files");

// Scroll, list and page views.
var list = ccui.ListView.create();
list.setDirection(2);
t.eq(list.getDirection(), 2, "a list's direction (its own override)");
var items = [ccui.Button.create(), ccui.Button.create(), ccui.Button.create()];
items.forEach(function (i) { list.pushBackCustomItem(i); });
var a1 = list.getItems(), a2 = list.getItems();
t.ok(a1 !== a2 && a1.length === 3 && a1[1] === items[1], "a new array in list order");
a1.push(5);
t.eq(list.getItems().length, 3, "the array is a copy");
t.eq([list.getItem(-1), list.getItem(3), list.getIndex(ccui.Button.create()), list.getIndex(items[2])], [null, null, -1, 2], "indexes");
list.insertCustomItem(ccui.Button.create(), 99);
list.removeItem(99);
t.eq(list.getItems().length, 3, "out of range ignored");
fails([
  ["pushBack({})", function () { list.pushBackCustomItem({}); }, "Invalid Native Object", "js_kite_ui_ListView_pushBackCustomItem"],
  ["pushBack(5)", function () { list.pushBackCustomItem(5); }, bad("ListView", "pushBackCustomItem"), "js_kite_ui_ListView_pushBackCustomItem"],
  ["pushBack(sprite)", function () { list.pushBackCustomItem(cc.Sprite.create()); }, "Invalid Native Object",
   "js_kite_ui_ListView_pushBackCustomItem"],
  ["insert(null, 0)", function () { list.insertCustomItem(null, 0); }, bad("ListView", "insertCustomItem"), "js_kite_ui_ListView_insertCustomItem"],
  ["insert(null, NaN)", function () { list.insertCustomItem(null, NaN); }, bad("ListView", "insertCustomItem"), "js_kite_ui_ListView_insertCustomItem"],
  ["setInnerContainerSize(100)", function () { list.setInnerContainerSize(100); }, bad("ScrollView", "setInnerContainerSize"),
   "js_kite_ui_ScrollView_setInnerContainerSize"],
]);
var view = ccui.ScrollView.create();
view.scrollToPercentVertical("50", 0.5, 1);
view.jumpToPercentVertical(undefined);
view.setInnerContainerSize({ width: 10 });
t.ok(view.getInnerContainer() instanceof ccui.Layout, "the inner container");
var pages = ccui.PageView.create(), page = ccui.Layout.create();
pages.addPage(ccui.Layout.create());
pages.addPage(ccui.Layout.create());
pages.insertPage(page, 2.9);
t.ok(pages.getPages()[2] === page && pages.getPage(9) === null, "inserted at 2; no page 9");
fails([["insertPage(NaN)", function () { pages.insertPage(ccui.Layout.create(), NaN); }, bad("PageView", "insertPage"),
        "js_kite_ui_PageView_insertPage"]]);

// Rich text.
var red = ccui.RichElementText.create(1, { r: 255, g: 0, b: 0 }, 255, "hello", "Arial", 20);
t.ok(red instanceof ccui.RichElementText && red.setPosition === undefined, "an element, no node rows");
var rich = ccui.RichText.create();
rich.pushBackElement(red);
rich.pushBackElement(new ccui.RichElement());
var plain = new ccui.RichElement();
t.eq(plain.init(1, { r: 1, g: 2, b: 3 }, 300), true, "a plain element's init");
rich.pushBackElement(plain);
rich.formatText();
rich.removeElement(red);
rich.removeElement(0);
t.logs();
rich.insertElement(red, 9);
rich.removeElement(9);
t.eq(t.logs(), ["RichText: insertElement refused: index 9 outside the 1 elements",
                "RichText: removeElement refused: index 9 outside the 1 elements"], "outside the list: logged, nothing done");
fails([
  ["five arguments", function () { ccui.RichElementText.create(1, {}, 255, "a", "b"); }, count("RichElementText", "create"), null],
  ["opacity NaN", function () { ccui.RichElementText.create(1, {}, NaN, "a", "b", 1); }, bad("RichElementText", "create"),
   "js_kite_ui_RichElementText_create"],
  ["colour number", function () { ccui.RichElementImage.create(1, 5, 255, img); }, bad("RichElementImage", "create"),
   "js_kite_ui_RichElementImage_create"],
  ["node {}", function () { ccui.RichElementCustomNode.create(1, {}, 255, {}); }, "Invalid Native Object",
   "js_kite_ui_RichElementCustomNode_create"],
  ["remove(x)", function () { rich.removeElement("x"); }, count("RichText", "removeElement"), null],
  ["remove({})", function () { rich.removeElement({}); }, "Invalid Native Object", "js_kite_ui_RichText_removeElement"],
]);

// Helper searches: the root, then depth first; not below plain nodes.
var root = ccui.Layout.create(), childA = ccui.Widget.create(), childB = ccui.Widget.create(), deep = ccui.Widget.create();
var plainNode = new cc.Node(), hidden = ccui.Widget.create();
root.setTag(1); childA.setTag(2); childB.setTag(2); deep.setTag(3); hidden.setTag(4);
childA.setName("a"); deep.setActionTag(7);
root.addChild(childA); root.addChild(childB); childA.addChild(deep); root.addChild(plainNode); plainNode.addChild(hidden);
t.ok(ccui.Helper.seekWidgetByTag(root, 1) === root, "the root itself");
t.ok(ccui.Helper.seekWidgetByTag(root, 2) === childA, "the first of two");
t.ok(ccui.Helper.seekActionWidgetByActionTag(root, 7) === deep, "by action tag");
t.ok(ccui.Helper.seekWidgetByName(root, "a") === childA, "by name");
t.eq(ccui.Helper.seekWidgetByTag(root, 4), null, "not below a plain node");
fails([
  ["seek(5, 1)", function () { ccui.Helper.seekWidgetByTag(5, 1); }, bad("Helper", "seekWidgetByTag"), "js_kite_ui_Helper_seekWidgetByTag"],
  ["seek({}, 1)", function () { ccui.Helper.seekWidgetByTag({}, 1); }, "Invalid Native Object", "js_kite_ui_Helper_seekWidgetByTag"],
  ["seek(root)", function () { ccui.Helper.seekWidgetByName(root); }, count("Helper", "seekWidgetByName"), null],
]);
