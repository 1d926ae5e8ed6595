// The extension scroll view, table view cell and table view: their place in the class chain,
// lengths, the forms each row takes and their failure texts, conversions and results.
require("lib/table_checks.js");
var t = __t, m = __n;
var extFile = "frameworks/js-bindings/bindings/auto/jsb_kite_extension_auto";
function name(cls, fn) { return "js_kite_extension_" + cls + "_" + fn; }
function count(cls, fn) { return name(cls, fn) + " : wrong number of arguments"; }
function counted(cls, fn, argc, min) { return count(cls, fn) + ": " + argc + ", was expecting " + min; }
function bad(cls, fn) { return name(cls, fn) + " : Error processing arguments"; }
// [what, fn, message, logged function or null]
function fails(rows) { rows.forEach(function (r) { tableChecks.fails([r[0], r[1], r[2], r[3], extFile]); }); }

// The chain, the own rows and their lengths.
t.ok(Object.getPrototypeOf(cc.ScrollView.prototype) === cc.Layer.prototype, "ScrollView under Layer");
t.ok(Object.getPrototypeOf(cc.TableViewCell.prototype) === cc.Node.prototype, "TableViewCell under Node");
t.ok(Object.getPrototypeOf(cc.TableView.prototype) === cc.ScrollView.prototype, "TableView under ScrollView");
function own(cls) {
  var out = {};
  Object.getOwnPropertyNames(cls.prototype).forEach(function (k) {
    if (typeof cls.prototype[k] === "function" && k !== "constructor") out[k] = cls.prototype[k].length;
  });
  return out;
}
t.eq(own(cc.ScrollView), {
  isClippingToBounds: 0, setContainer: 1, setContentOffsetInDuration: 2, setZoomScaleInDuration: 2,
  setBounceable: 1, getDirection: 0, getContainer: 0, updateTweenAction: 2, getZoomScale: 0, updateInset: 0,
  initWithViewSize: 1, pause: 1, unscheduleAll: 0, setDirection: 1, init: 0, setContentOffset: 1, isDragging: 0,
  isTouchEnabled: 0, isBounceable: 0, setTouchEnabled: 1, getContentOffset: 0, resume: 1, setClippingToBounds: 1,
  setViewSize: 1, getViewSize: 0, maxContainerOffset: 0, isTouchMoved: 0, isNodeVisible: 1, minContainerOffset: 0,
  setZoomScale: 1, ctor: 0, setDelegate: 1 }, "ScrollView rows");
t.eq(own(cc.TableViewCell), { reset: 0, getIdx: 0, setIdx: 1, ctor: 0 }, "TableViewCell rows");
t.eq(own(cc.TableView), {
  updateCellAtIndex: 1, setVerticalFillOrder: 1, scrollViewDidZoom: 1, _updateContentSize: 0,
  getVerticalFillOrder: 0, removeCellAtIndex: 1, initWithViewSize: 1, scrollViewDidScroll: 1, reloadData: 0,
  insertCellAtIndex: 1, cellAtIndex: 1, dequeueCell: 0, ctor: 0, setDelegate: 1, setDataSource: 1, _init: 1 },
  "TableView rows");
t.eq([typeof cc.ScrollView.create, cc.ScrollView.create.length, typeof cc.TableViewCell.create,
      cc.TableView.create.length], ["function", 0, "function", 3], "statics");
t.eq(Object.getOwnPropertyNames(cc.TableView).filter(function (k) { return typeof cc.TableView[k] === "function"; }),
     ["create"], "the table view's only static is the hand-written create");

// The scroll view's create: the count alone picks the form; a failed conversion in a form fails
// the whole call with the count text, an object without a native stops it.
var size = { width: 100, height: 80 };
var made = cc.ScrollView.create();
t.ok(made instanceof cc.ScrollView, "create()");
t.eq(made.getViewSize(), { width: 200, height: 200 }, "the default view");
made = cc.ScrollView.create(size);
t.ok(made.getContainer() instanceof cc.Node, "a container the native made");
t.eq([made.getViewSize(), made.isBounceable(), made.isClippingToBounds(), made.getDirection()],
     [size, true, true, 2], "a view of the size, bouncing, clipping, both ways");
var mine = new cc.Node();
t.ok(cc.ScrollView.create(size, mine).getContainer() === mine, "the container given");
fails([
  ["create(3)", function () { cc.ScrollView.create(size, mine, 1); }, count("ScrollView", "create"), null],
  ["create(size, 5)", function () { cc.ScrollView.create(size, 5); }, count("ScrollView", "create"), null],
  ["create(5)", function () { cc.ScrollView.create(5); }, count("ScrollView", "create"), null],
  ["create(size, {})", function () { cc.ScrollView.create(size, {}); }, "Invalid Native Object", name("ScrollView", "create")],
  ["cell create(1)", function () { cc.TableViewCell.create(1); }, count("TableViewCell", "create"), null],
]);

// Single forms, optional last arguments, the two setZoomScale forms.
var view = cc.ScrollView.create(size);
fails([
  ["setContainer(null)", function () { view.setContainer(null); }, bad("ScrollView", "setContainer"), name("ScrollView", "setContainer")],
  ["setContainer({})", function () { view.setContainer({}); }, "Invalid Native Object", name("ScrollView", "setContainer")],
  ["initWithViewSize()", function () { view.initWithViewSize(); }, counted("ScrollView", "initWithViewSize", 0, 1), null],
  ["initWithViewSize(3)", function () { view.initWithViewSize(size, mine, 1); }, counted("ScrollView", "initWithViewSize", 3, 1), null],
  ["initWithViewSize(5, {})", function () { view.initWithViewSize(5, {}); }, "Invalid Native Object", name("ScrollView", "initWithViewSize")],
  ["initWithViewSize(5)", function () { view.initWithViewSize(5); }, bad("ScrollView", "initWithViewSize"), name("ScrollView", "initWithViewSize")],
  ["setContentOffset()", function () { view.setContentOffset(); }, counted("ScrollView", "setContentOffset", 0, 1), null],
  ["setContentOffset(3)", function () { view.setContentOffset({ x: 0, y: 0 }, true, 1); }, counted("ScrollView", "setContentOffset", 3, 1), null],
  ["setZoomScale()", function () { view.setZoomScale(); }, count("ScrollView", "setZoomScale"), null],
  ["setZoomScale(3)", function () { view.setZoomScale(1, true, 1); }, count("ScrollView", "setZoomScale"), null],
  ["pause()", function () { view.pause(); }, counted("ScrollView", "pause", 0, 1), null],
  ["pause(null)", function () { view.pause(null); }, bad("ScrollView", "pause"), name("ScrollView", "pause")],
  ["setViewSize(1)", function () { view.setViewSize(1); }, bad("ScrollView", "setViewSize"), name("ScrollView", "setViewSize")],
  ["updateTweenAction(1)", function () { view.updateTweenAction(1); }, counted("ScrollView", "updateTweenAction", 1, 2), null],
  ["isNodeVisible({})", function () { view.isNodeVisible({}); }, "Invalid Native Object", name("ScrollView", "isNodeVisible")],
]);
// A table view reaches the scroll view's pause, whose texts name the scroll view.
var table = cc.TableView.create({}, size);
fails([
  ["table pause()", function () { table.pause(); }, counted("ScrollView", "pause", 0, 1), null],
]);

// The offset: a new object each time; the animated move arrives in its time.
var content = view.getContainer();
content.setContentSize({ width: 100, height: 400 });
view.setContentOffset({ x: 0, y: -50 });
var offset = view.getContentOffset();
t.eq(offset, { x: 0, y: -50 }, "moved at once");
offset.y = -10;
t.eq(view.getContentOffset(), { x: 0, y: -50 }, "a copy each time");
t.ok(view.getContentOffset() !== view.getContentOffset(), "new objects");
view.setContentOffset({ x: 0, y: -100 }, true);
t.eq(view.getContentOffset(), { x: 0, y: -50 }, "the animated move starts later");
t.eq([view.minContainerOffset(), view.maxContainerOffset()], [{ x: 0, y: -320 }, { x: 0, y: 0 }], "limits");
// Zoom at 1 without other limits; the animated form tweens.
view.setZoomScale(2);
t.eq(view.getZoomScale(), 1, "held at one");
view.setZoomScale(1, true);
t.eq(view.getZoomScale(), 1, "the animated form");
view.setZoomScaleInDuration(1, 0.1);
view.updateTweenAction(1, "whatever");
// Directions and flags pass through as integers and booleans.
view.setDirection(1);
view.setBounceable(0);
view.setClippingToBounds("");
view.setTouchEnabled(false);
t.eq([view.getDirection(), view.isBounceable(), view.isClippingToBounds(), view.isTouchEnabled(), view.isDragging(),
      view.isTouchMoved()], [1, false, false, false, false, false], "flags");
view.setDirection(1.9);
t.eq(view.getDirection(), 1, "an integer, truncated");
// Visibility of a node in the container.
var inside = new cc.Node();
inside.setContentSize({ width: 10, height: 10 });
inside.setPosition(0, 60);
content.addChild(inside);
t.eq(view.isNodeVisible(inside), true, "in the window");
inside.setPosition(0, 300);
t.eq(view.isNodeVisible(inside), false, "outside it");
// pause and resume act on the container and its children, whatever the sender.
view.pause(new cc.Sprite());
view.resume(inside);
view.pause(inside);
view.unscheduleAll();
view.updateInset();
// setContainer puts the new container in place of the old one.
var second = new cc.Layer();
view.setContainer(second);
t.ok(view.getContainer() === second && second.getParent() === view, "a new container");
view.setContainer(second);
t.ok(view.getContainer() === second && second.getParent() === view, "the same container again");
// A container that cannot be the view's child is refused.
view.setContainer(view);
var shown = new cc.Node();
m.scene().addChild(shown);
view.setContainer(shown);
t.ok(view.getContainer() === second, "the view itself and a node shown elsewhere are refused");
t.logs();

// Cells: the index, its conversions and reset.
var cell = new cc.TableViewCell();
t.eq(cell.getIdx(), -1, "a new cell holds no index");
cell.setIdx(3);
t.eq(cell.getIdx(), 3, "set");
cell.setIdx("4");
t.eq(cell.getIdx(), 4, "a numeric text");
cell.reset();
t.eq(cell.getIdx(), -1, "reset");
t.eq(cc.TableViewCell.create().getIdx(), -1, "create");
fails([
  ["setIdx(undefined)", function () { cell.setIdx(undefined); }, bad("TableViewCell", "setIdx"), name("TableViewCell", "setIdx")],
  ["setIdx()", function () { cell.setIdx(); }, counted("TableViewCell", "setIdx", 0, 1), null],
]);

// The table's rows on a table without cells: nulls, and the fill order passed through.
var empty = cc.TableView.create({ numberOfCellsInTableView: function () { return 0; } }, size);
t.eq([empty.cellAtIndex(0), empty.dequeueCell(), empty.getVerticalFillOrder()], [null, null, 1], "nothing used or queued");
empty.setVerticalFillOrder(0);
t.eq(empty.getVerticalFillOrder(), 0, "top down");
empty.updateCellAtIndex(0);
empty.insertCellAtIndex(0);
empty.removeCellAtIndex(-1);
empty._updateContentSize();
empty.scrollViewDidZoom(empty);
fails([
  ["scrollViewDidScroll(node)", function () { empty.scrollViewDidScroll(new cc.Node()); }, "Invalid Native Object", name("TableView", "scrollViewDidScroll")],
  ["cellAtIndex()", function () { empty.cellAtIndex(); }, counted("TableView", "cellAtIndex", 0, 1), null],
  ["initWithViewSize()", function () { empty.initWithViewSize(); }, counted("TableView", "initWithViewSize", 0, 1), null],
]);
// The table's own scrollViewDidScroll, run from a script, fills the view with cells.
var asked = [];
var source = {
  numberOfCellsInTableView: function () { return 4; },
  tableCellSizeForIndex: function () { return { width: 100, height: 30 }; },
  tableCellAtIndex: function (tv, i) { asked.push(i); return tv.dequeueCell() || new cc.TableViewCell(); }
};
var filled = new cc.TableView();
filled._init(source, size);
t.eq(asked, [1, 2, 3], "the visible cells, loaded once by _init");
filled.setContentOffset({ x: 0, y: 0 });
asked = [];
filled.scrollViewDidScroll(filled);
t.eq(asked, [], "nothing new to show");
t.ok(filled.cellAtIndex(0) instanceof cc.TableViewCell && filled.cellAtIndex(0).getIdx() === 0, "a cell in use");
t.eq([filled.cellAtIndex(3), filled.dequeueCell()], [null, null], "the last cell recycled into the first");
