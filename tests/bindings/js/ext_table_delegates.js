// Table views with script data sources and delegates: the data source's rules, cells asked,
// recycled and touched through injected touches, bridges replaced (also inside their own calls),
// kept for the table's life and traced, and the hand-written functions' texts.
require("lib/table_checks.js");
var t = __t, m = __n, ui = __ui, bridges = __bridges, ext = __ext;
var manualFile = "frameworks/js-bindings/bindings/manual/extension/jsb_kite_extension_manual";
function fails(rows) { rows.forEach(function (r) { tableChecks.fails([r[0], r[1], r[2], r[3], manualFile]); }); }
var scene = m.scene();
var win = cc.Director.getInstance().getWinSize();
function viewY(y) { return win.height ? win.height - y : y; }
function down(x, y) { ui.touch(0, 1, x, viewY(y)); }
function move(x, y) { ui.touch(1, 1, x, viewY(y)); }
function up(x, y) { ui.touch(2, 1, x, viewY(y)); }
function tap(x, y) { down(x, y); up(x, y); }
var size = { width: 200, height: 200 };
var events = [];
function take() { var e = events; events = []; return e; }

// A data source of n cells of 200 x 50 that reuses recycled cells.
function cells(n) {
  return {
    made: 0, reused: 0, asked: [],
    numberOfCellsInTableView: function () { return n; },
    tableCellSizeForIndex: function (table, i) { return { width: 200, height: 50 }; },
    tableCellAtIndex: function (table, i) {
      this.asked.push(i);
      var cell = table.dequeueCell();
      if (cell) ++this.reused; else { cell = new cc.TableViewCell(); ++this.made; }
      return cell;
    }
  };
}
function usedIndices(table, n) {
  var out = [];
  for (var i = 0; i < n; ++i) if (table.cellAtIndex(i)) out.push(i);
  return out;
}

// The data source's rules, as (source, expected content height, expected cells in use).
var cell0 = function () { return new cc.TableViewCell(); };
[["sizes for each index", { numberOfCellsInTableView: function () { return 3; }, tableCellAtIndex: cell0,
                            tableCellSizeForIndex: function (tv, i) { return { width: 200, height: 10 * (i + 1) }; } }, 60, 3],
 ["one size for the table", { numberOfCellsInTableView: function () { return 3; }, tableCellAtIndex: cell0,
                              cellSizeForTable: function () { return { width: 200, height: 40 }; } }, 120, 3],
 ["a throwing size falls back", { numberOfCellsInTableView: function () { return 2; }, tableCellAtIndex: cell0,
                                  tableCellSizeForIndex: function () { throw new Error("size"); },
                                  cellSizeForTable: function () { return { width: 200, height: 30 }; } }, 60, 2],
 ["no size: zero", { numberOfCellsInTableView: function () { return 3; }, tableCellAtIndex: cell0 }, 0, -1],
 ["a size that is no size", { numberOfCellsInTableView: function () { return 2; }, tableCellAtIndex: cell0,
                              cellSizeForTable: function () { return 7; } }, 0, -1],
 ["a numeric text count", { numberOfCellsInTableView: function () { return "2"; }, tableCellAtIndex: cell0,
                            cellSizeForTable: function () { return { width: 200, height: 50 }; } }, 100, 2],
 ["a count that is no number", { numberOfCellsInTableView: function () { return "many"; }, tableCellAtIndex: cell0 }, 0, 0],
 ["a negative count", { numberOfCellsInTableView: function () { return -4; }, tableCellAtIndex: cell0 }, 0, 0],
 ["a throwing count", { numberOfCellsInTableView: function () { throw new Error("count"); }, tableCellAtIndex: cell0 }, 0, 0],
 ["a count that is no function", { numberOfCellsInTableView: 3, tableCellAtIndex: cell0 }, 0, 0],
 ["no count", { tableCellAtIndex: cell0 }, 0, 0],
].forEach(function (row) {
  var table = cc.TableView.create(row[1], size);
  t.logs();
  var used = usedIndices(table, 5).length;
  t.eq([table.getContainer().getContentSize().height, row[3] < 0 ? -1 : used], [row[2], row[3]], row[0]);
});

// tableCellAtIndex: a value without a native cell is reported and gives no cell; so does a cell
// the table already shows, or one shown elsewhere.
var shownElsewhere = new cc.TableViewCell();
scene.addChild(shownElsewhere);
var oneCell = new cc.TableViewCell();
[["a plain object", function () { return {}; }, "Invalid Native Object"],
 ["a node", function () { return new cc.Node(); }, "Invalid Native Object"],
 ["nothing", function () {}, "Invalid Native Object"],
 ["a cell shown elsewhere", function () { return shownElsewhere; }, null],
].forEach(function (row) {
  t.logs();
  var table = cc.TableView.create({ numberOfCellsInTableView: function () { return 2; }, tableCellAtIndex: row[1],
                                    cellSizeForTable: function () { return { width: 200, height: 50 }; } }, size);
  var lines = t.logs();
  t.eq(usedIndices(table, 2), [], row[0] + ": no cell");
  if (row[2]) {
    t.ok(/Function: tableCellAtIndex$/.test(lines[0]) && lines[1] === row[2], row[0] + ": reported " + JSON.stringify(lines));
  } else {
    t.ok(lines.some(function (l) { return /already shown/.test(l); }), row[0] + ": logged " + JSON.stringify(lines));
  }
});
var twice = cc.TableView.create({ numberOfCellsInTableView: function () { return 2; }, tableCellAtIndex: function () { return oneCell; },
                                  cellSizeForTable: function () { return { width: 200, height: 50 }; } }, size);
t.logs();
t.eq(usedIndices(twice, 2).length, 1, "one cell is not shown at two indices");

// The hand-written functions' texts.
var tv = cc.TableView.create(cells(3), size);
var sv = cc.ScrollView.create(size);
var box = new cc.EditBox();
fails([
  ["scroll setDelegate()", function () { sv.setDelegate(); }, "wrong number of arguments: 0, was expecting 1", null],
  ["scroll setDelegate(2)", function () { sv.setDelegate({}, {}); }, "wrong number of arguments: 2, was expecting 1", null],
  ["scroll setDelegate(5)", function () { sv.setDelegate(5); }, "Error processing arguments", "js_kite_CCScrollView_setDelegate"],
  ["scroll setDelegate on a node", function () { sv.setDelegate.call(new cc.Node(), {}); }, "Invalid Native Object", "js_kite_CCScrollView_setDelegate"],
  ["table setDelegate()", function () { tv.setDelegate(); }, "wrong number of arguments: 0, was expecting 1", null],
  ["table setDelegate(null)", function () { tv.setDelegate(null); }, "Error processing arguments", "js_kite_CCTableView_setDelegate"],
  ["table setDelegate on a scroll view", function () { tv.setDelegate.call(sv, {}); }, "Invalid Native Object", "js_kite_CCTableView_setDelegate"],
  ["setDataSource()", function () { tv.setDataSource(); }, "wrong number of arguments", null],
  ["setDataSource(\"s\")", function () { tv.setDataSource("s"); }, "Error processing arguments", "js_kite_CCTableView_setDataSource"],
  ["_init(1)", function () { tv._init({}); }, "wrong number of arguments", null],
  ["_init(4)", function () { tv._init({}, size, new cc.Node(), 1); }, "wrong number of arguments", null],
  ["_init(5, size)", function () { tv._init(5, size); }, "Error processing arguments", "js_kite_CCTableView_init"],
  ["_init(source, 5)", function () { tv._init({}, 5); }, "Error processing arguments", "js_kite_CCTableView_init"],
  ["_init(source, 5, {})", function () { tv._init({}, 5, {}); }, "Invalid Native Object", "js_kite_CCTableView_init"],
  ["_init on a scroll view", function () { tv._init.call(sv, {}, size); }, "Invalid Native Object", "js_kite_CCTableView_init"],
  ["create(1)", function () { cc.TableView.create({}); }, "wrong number of arguments", null],
  ["create(source, 5)", function () { cc.TableView.create({}, 5); }, "Error processing arguments", "js_kite_CCTableView_create"],
  ["create(source, size, {})", function () { cc.TableView.create({}, size, {}); }, "Invalid Native Object", "js_kite_CCTableView_create"],
  ["create(source, size, null)", function () { cc.TableView.create({}, size, null); }, "Invalid Native Object", "js_kite_CCTableView_create"],
  ["create(undefined, size)", function () { cc.TableView.create(undefined, size); }, "Error processing arguments", "js_kite_CCTableView_create"],
  ["box setDelegate()", function () { box.setDelegate(); }, "wrong number of arguments: 0, was expecting 1", null],
  ["box setDelegate(true)", function () { box.setDelegate(true); }, "Error processing arguments", "js_kite_CCEditBox_setDelegate"],
]);
// A container the table cannot take (shown elsewhere): the view's refusal, then the failure.
t.logs();
t.throws(function () { cc.TableView.create({}, size, shownElsewhere); }, "Error processing arguments", "a refused container");
t.eq(t.logs().slice(-1), ["Error processing arguments"], "logged as a failure");
// create with a container, and _init on a table made by new.
var container = new cc.Node();
var withContainer = cc.TableView.create(cells(2), size, container);
t.ok(withContainer instanceof cc.TableView && withContainer.getContainer() === container, "create with a container");
var fresh = new cc.TableView();
var freshSource = cells(10);
fresh._init(freshSource, size);
t.eq([fresh.getViewSize(), freshSource.asked.length > 0], [size, true], "_init sizes and loads");

// Failed creates and inits leave their bridges to the table: they go with it.
var liveBefore = bridges.live();
for (var i = 0; i < 20; ++i) {
  try { cc.TableView.create({}, 5); } catch (e) {}
  try { cc.TableView.create({}, size, {}); } catch (e) {}
  try { new cc.TableView()._init({}, 5); } catch (e) {}
}
t.logs();
t.eq(bridges.live() - liveBefore, 60, "held while the tables live");

t.after(2, function () {
  t.gc({ shrink: true });
  t.eq(bridges.live(), 0, "gone with the tables, the failed ones among them");
  touches();
});

// A table in the scene: a data source and a delegate, touched and scrolled.
function touches() {
  var source = cells(100);
  var table = cc.TableView.create(source, size);
  table.setVerticalFillOrder(0);
  table.setPosition(100, 100);
  scene.addChild(table);
  var delegate = {};
  ["tableCellTouched", "tableCellHighlight", "tableCellUnhighlight", "tableCellWillRecycle"].forEach(function (k) {
    delegate[k] = function (tv, cell) { events.push([k, tv === table, cell.getIdx()]); };
  });
  delegate.scrollViewDidScroll = function (view) { events.push(["scroll", view === table]); };
  table.setDelegate(delegate);
  source = null;
  delegate = null;
  t.gc({ shrink: true });
  var top = usedIndices(table, 100);
  t.ok(top.slice(0, 4).join() === "0,1,2,3" && top.length <= 5, "the top cells shown: " + JSON.stringify(top));
  // A tap on the top cell.
  tap(200, 280);
  t.eq(take(), [["tableCellHighlight", true, 0], ["tableCellUnhighlight", true, 0], ["tableCellTouched", true, 0]],
       "highlight, unhighlight, touched");
  // The user object is the script's: setting it leaves the bridges alone.
  table.setUserObject(new cc.Node());
  t.gc({ shrink: true });
  // A drag up shows later cells, recycling the first ones.
  down(200, 120); move(200, 130); move(200, 160); move(200, 200); move(200, 240); up(200, 240);
  t.after(20, function () {
    var e = take();
    var recycled = e.filter(function (r) { return r[0] === "tableCellWillRecycle"; }).map(function (r) { return r[2]; });
    t.ok(e.some(function (r) { return r[0] === "scroll" && r[1]; }), "scrolls heard");
    t.ok(recycled.length > 0 && recycled[0] === 0, "the first cell recycled first: " + JSON.stringify(recycled));
    var shown = usedIndices(table, 100);
    t.ok(shown[0] > 0 && shown.length <= 6, "later cells in use: " + JSON.stringify(shown));
    replacing(table);
  });
}

// A delegate that replaces itself inside its call runs to its end; the new one hears the rest.
function replacing(table) {
  var second = { tableCellTouched: function (tv, cell) { events.push(["second touched", cell.getIdx()]); } };
  var first = {
    tableCellHighlight: function (tv, cell) { events.push(["first highlight", cell.getIdx()]); },
    tableCellUnhighlight: function (tv, cell) {
      tv.setDelegate(second);
      first = null;
      t.gc({ shrink: true });
      events.push(["first unhighlight", cell.getIdx(), this.tag]);
    },
    tableCellTouched: function () { events.push(["first touched"]); },
    tag: "still here"
  };
  table.setDelegate(first);
  var live = bridges.live();
  var idx = usedIndices(table, 100)[1];
  tap(200, 100 + table.cellAtIndex(idx).getPositionY() + table.getContentOffset().y + 25);
  t.eq(take(), [["first highlight", idx], ["first unhighlight", idx, "still here"], ["second touched", idx]],
       "the first runs to its end, the second hears the touch");
  t.after(2, function () {
    t.eq(bridges.live(), live, "the first bridge went after its call");
    dropping(table);
  });
}

// A delegate and a data source that drop their table inside their calls.
function dropping(table) {
  table.setDelegate({ tableCellTouched: function (tv) { tv.removeFromParent(); t.gc({ shrink: true }); events.push("dropped"); } });
  var idx = usedIndices(table, 100)[1];
  tap(200, 100 + table.cellAtIndex(idx).getPositionY() + table.getContentOffset().y + 25);
  t.eq(take(), ["dropped"], "the table left the scene in its own touch");
  table = null;
  var kept = ext.kept();
  t.after(2, function () {
    t.gc({ shrink: true });
    t.ok(ext.kept() <= kept - 2, "the table's bridges went with it");
    var other = cc.TableView.create({
      numberOfCellsInTableView: function (tv) {
        if (tv.getParent()) { tv.removeFromParent(); tv.setDataSource({}); t.gc({ shrink: true }); }
        return 3;
      },
      cellSizeForTable: function () { return { width: 200, height: 50 }; },
      tableCellAtIndex: function () { return new cc.TableViewCell(); }
    }, size);
    scene.addChild(other);
    other.reloadData();
    t.after(2, function () { t.gc({ shrink: true }); scrollDelegate(); });
  });
}

// The scroll view's delegate: scrolls and zooms, a second call replacing the first.
function scrollDelegate() {
  var view = cc.ScrollView.create(size);
  view.getContainer().setContentSize({ width: 200, height: 600 });
  var heard = [];
  view.setDelegate({ scrollViewDidScroll: function (v) { heard.push(["first", v === view]); } });
  var kept = ext.kept();
  view.setContentOffset({ x: 0, y: -10 });
  view.setDelegate({ scrollViewDidScroll: function (v) { heard.push(["second", v === view]); },
                     scrollViewDidZoom: function (v) { heard.push(["zoom", v === view]); } });
  t.eq(ext.kept(), kept, "the binding keeps the second alone");
  view.setContentOffset({ x: 0, y: -20 });
  view.setZoomScale(2);
  t.eq(heard, [["first", true], ["second", true], ["zoom", true], ["second", true]], "scroll, then the second's scroll and zoom");
  // A delegate object without the function: nothing happens.
  view.setDelegate({});
  view.setContentOffset({ x: 0, y: -30 });
  t.eq(heard.length, 4, "a missing function calls nothing");
}
