// The hand-written listeners driven by injected touches and text: (sender, type) in order, the
// target as this, replacement, the count check, a callback replacing itself or dropping its
// widget, a plain target kept through collections, and focus events made by scripts.
var t = __t, m = __n, ui = __ui;
var scene = m.scene();
var win = cc.Director.getInstance().getWinSize();
var events = [];
function record(name) { return function (sender, type) { "use strict"; events.push([name, sender, type, this]); }; }
function take() { var e = events; events = []; return e; }
function sized(widget, x, y, w, h) {
  widget.ignoreContentAdaptWithSize(false);
  widget.setContentSize({ width: w, height: h });
  widget.setPosition(x, y);
  widget.setTouchEnabled(true);
  scene.addChild(widget);
  return widget;
}
// View coordinates are y-down (without a view they are the scene's).
function viewY(y) { return win.height ? win.height - y : y; }
function down(x, y) { ui.touch(0, 1, x, viewY(y)); }
function move(x, y) { ui.touch(1, 1, x, viewY(y)); }
function up(x, y) { ui.touch(2, 1, x, viewY(y)); }
function cancel(x, y) { ui.touch(3, 1, x, viewY(y)); }
function tap(x, y) { down(x, y); up(x, y); }

var button = sized(ccui.Button.create(), 100, 100, 80, 40);
var target = { name: "target" };
button.addTouchEventListener(record("first"), target);
var check = sized(ccui.CheckBox.create(), 300, 100, 40, 40);
check.addEventListener(record("check"), undefined);
// The scrolling views and the text field (the slider needs its images: the GL script drives it).
var view = ccui.ScrollView.create();
view.setAnchorPoint(0, 0);
view.setContentSize({ width: 100, height: 100 });
view.setDirection(1);
view.setInnerContainerSize({ width: 100, height: 300 });
view.setPosition(200, 300);
scene.addChild(view);
view.addEventListener(record("scroll"), view);
var list = ccui.ListView.create();
list.setAnchorPoint(0, 0);
list.setContentSize({ width: 100, height: 100 });
list.setDirection(1);
list.setPosition(400, 0);
var item0 = ccui.Button.create(), item1 = ccui.Button.create();
[item0, item1].forEach(function (i) { i.ignoreContentAdaptWithSize(false); i.setContentSize({ width: 100, height: 40 }); list.pushBackCustomItem(i); });
scene.addChild(list);
list.addEventListener(record("list"), list);
var pages = ccui.PageView.create();
pages.setAnchorPoint(0, 0);
pages.setContentSize({ width: 100, height: 100 });
pages.setPosition(600, 0);
[0, 1].forEach(function () { var p = ccui.Layout.create(); p.setContentSize({ width: 100, height: 100 }); pages.addPage(p); });
scene.addChild(pages);
pages.addEventListener(record("page"), pages);
var field = ccui.TextField.create("name", "Arial", 20);
field.setTouchAreaEnabled(true);
field.setTouchSize({ width: 100, height: 30 });
field.setPosition(850, 50);
scene.addChild(field);
field.addEventListener(record("field"), field);
var base = ui.listeners();

t.after(2, function () {
  tap(100, 100);
  var e = take();
  t.eq(e.map(function (r) { return [r[0], r[2]]; }), [["first", 0], ["first", 2]], "a tap: began, ended");
  t.ok(e[0][1] === button && e[0][3] === target, "sender's object and the target as this");
  down(100, 100); move(105, 100); cancel(105, 100);
  t.eq(take().map(function (r) { return r[2]; }), [0, 1, 3], "began, moved, canceled");

  // A second call replaces the first; a wrong count leaves it alone.
  button.addTouchEventListener(record("second"), undefined);
  t.eq(ui.listeners(), base, "the first wrapper went at once");
  t.throws(function () { button.addTouchEventListener(record("third")); }, "Invalid number of arguments");
  t.throws(function () { check.addEventListener(); }, "Invalid number of arguments");
  // The user object is the script's: replacing it leaves the listener alone.
  button.setUserObject(new cc.Node());
  button.setUserObject(new cc.Node());
  t.gc({ shrink: true });
  tap(100, 100);
  e = take();
  t.eq(e.map(function (r) { return [r[0], r[2], r[3]]; }), [["second", 0, null], ["second", 2, null]],
       "the second callback, an undefined target as a null this");

  // The check box and the slider: their own event codes.
  tap(300, 100);
  tap(300, 100);
  t.eq(take().map(function (r) { return [r[0], r[1] === check, r[2]]; }), [["check", true, 0], ["check", true, 1]],
       "selected, then unselected");
  // A drag in the scroll view: scrolling events from the view.
  down(250, 350); move(250, 370); move(250, 390); up(250, 390);
  e = take();
  t.ok(e.length > 0 && e.every(function (r) { return r[0] === "scroll" && r[1] === view && r[3] === view; }) &&
       e.some(function (r) { return r[2] === 4; }), "scrolling events: " + JSON.stringify(e.map(function (r) { return r[2]; })));
  // A tap on the list's first item: selection start and end.
  tap(450, 80);
  t.eq(take().map(function (r) { return [r[0], r[1] === list, r[2]]; }), [["list", true, 0], ["list", true, 1]], "selected item start, end");
  t.eq(list.getCurSelectedIndex(), 0, "the first item");
  // A drag past half a page turns it.
  down(690, 50); move(650, 50); move(600, 50); up(600, 50);
  // A tap on the field attaches the keyboard; typed text and a delete follow.
  tap(850, 50);

  t.after(10, function () {
    ui.type("ab");
    t.after(2, function () {
      ui.type();
      t.after(2, function () {
        var got = take();
        t.eq(got.filter(function (r) { return r[0] === "page"; }).map(function (r) { return [r[1] === pages, r[2]]; }), [[true, 0]],
             "one page turning");
        t.eq(pages.getCurPageIndex(), 1, "on the second page");
        t.eq(got.filter(function (r) { return r[0] === "field"; }).map(function (r) { return [r[1] === field, r[2]]; }),
             [[true, 0], [true, 2], [true, 3]], "attach, insert, delete");
        t.eq(field.getStringValue(), "a", "the text typed less one");
        selfReplacing();
      });
    });
  });
});

function selfReplacing() {
  var e;
  // A callback that replaces itself and one that drops its widget run to their end.
  var replaced = [];
  button.addTouchEventListener(function (sender, type) {
    button.addTouchEventListener(function (s, ty) { replaced.push(["new", ty]); }, null);
    t.gc({ shrink: true });
    replaced.push(["old", type, sender === button]);
  }, null);
  tap(100, 100);
  t.eq(replaced, [["old", 0, true], ["new", 2]], "the replaced callback finished, the new one took the end");
  var doomed = sized(ccui.Button.create(), 100, 300, 80, 40);
  doomed.addTouchEventListener(function (sender, type) {
    if (type !== 2) return;
    sender.removeFromParent();
    doomed = null;
    t.gc({ shrink: true });
    events.push(["after removal", sender.isEnabled()]);
  }, { plain: true });
  tap(100, 300);
  t.eq(take(), [["after removal", true]], "the widget lives to the callback's end");

  // A plain target survives collections while the widget lives.
  var kept = sized(ccui.Button.create(), 300, 300, 80, 40);
  kept.addTouchEventListener(function (sender, type) { "use strict"; if (type === 2) events.push(this.tag); }, { tag: "plain" });
  kept = null;
  t.gc({ shrink: true });
  t.after(1, function () {
    t.gc({ shrink: true });
    tap(300, 300);
    var got = take();
    t.eq(got.filter(function (r) { return typeof r === "string"; }), ["plain"], "the plain target was kept and traced");
    t.eq(got.filter(function (r) { return r[0] === "field"; }).map(function (r) { return r[2]; }), [1],
         "taps elsewhere detached the field");
  });
}

// Focus: an event made from script with two widgets reaches the engine's focus listeners.
var w1 = ccui.Widget.create(), w2 = ccui.Widget.create();
ui.focus();
var focusEvent = new cc.EventFocus(w1, w2);
t.ok(focusEvent instanceof cc.EventFocus, "an event of two widgets");
cc.Director.getInstance().getEventDispatcher().dispatchEvent(focusEvent);
var heard = ui.focus();
t.ok(heard.length === 2 && heard[0] === w1 && heard[1] === w2, "the focus listener heard the two widgets");
t.throws(function () { new cc.EventFocus(w1, cc.Node.create()); }, "js_kite_EventFocus_constructor : Error processing arguments");
w2.setFocused(true);
w2.dispatchFocusEvent(w2, w1);
heard = ui.focus();
t.ok(heard.length === 2 && heard[0] === w2 && heard[1] === w1, "a widget's own focus event");
