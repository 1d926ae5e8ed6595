// Scroll views, table views, cells and edit boxes made by new (or ctor) before their init:
// every row of their classes, with arguments of every kind, and the node rows that reach their
// hooks do nothing and give defaults; in a scene they draw nothing. After the init they work.
var t = __t, m = __n;
var scene = m.scene();
function everything(object) {
  ["x", "y", "width", "height", "r", "g", "b"].forEach(function (k) {
    Object.defineProperty(object, k, { value: 1, enumerable: true });
  });
  Object.defineProperty(object, "valueOf", { value: function () { return 1; } });
  return object;
}
// Arguments of each kind: numbers, texts, structures and natives of several classes.
var kinds = [everything(new cc.Node()), everything(new cc.TableViewCell()), everything(cc.Scale9Sprite.create("data/digits.png")),
             everything(cc.ScrollView.create())];
function vectors(n) {
  if (n === 0) return [[]];
  if (n > 2) return kinds.map(function (k) { var v = []; for (var i = 0; i < n; ++i) v.push(k); return v; });
  var shorter = vectors(n - 1), out = [];
  kinds.forEach(function (k) { shorter.forEach(function (v) { out.push([k].concat(v)); }); });
  return out;
}
var initialisers = { ctor: true, init: true, _init: true, initWithViewSize: true, initWithSizeAndBackgroundSprite: true };
function rowsOf(cls, stop) {
  var names = [];
  for (var p = cls.prototype; p && p !== stop; p = Object.getPrototypeOf(p))
    Object.getOwnPropertyNames(p).forEach(function (k) {
      if (typeof p[k] === "function" && !initialisers[k] && names.indexOf(k) < 0) names.push(k);
    });
  return names;
}
var nodeRows = [["setContentSize", 1], ["getContentSize", 0], ["getBoundingBox", 0], ["addChild", 1], ["addChild", 2],
                ["removeChild", 1], ["removeAllChildren", 0], ["getChildren", 0], ["setAnchorPoint", 1], ["setPosition", 1],
                ["setScale", 1], ["setVisible", 1], ["pause", 0], ["resume", 0], ["cleanup", 0], ["onEnter", 0], ["onExit", 0]];
var classes = [["ScrollView", cc.Layer.prototype], ["TableView", cc.Layer.prototype], ["TableViewCell", cc.Node.prototype],
               ["EditBox", cc.ControlButton.prototype]];
var bare = {};
var calls = 0;
classes.forEach(function (row) {
  var v = new cc[row[0]]();
  bare[row[0]] = v;
  v.retain();
  rowsOf(cc[row[0]], row[1]).forEach(function (fn) {
    var f = v[fn];
    for (var n = Math.max(0, f.length - 1); n <= f.length + 1; ++n)
      vectors(n).forEach(function (args) { try { f.apply(v, args); } catch (e) {} ++calls; });
  });
  nodeRows.forEach(function (r) {
    vectors(r[1]).forEach(function (args) { try { v[r[0]].apply(v, args); } catch (e) {} ++calls; });
  });
  t.logs();
});
t.ok(calls > 500, "rows called: " + calls);

// What bare views give.
[["ScrollView", "getContainer", null], ["ScrollView", "getContentOffset", { x: 0, y: 0 }], ["ScrollView", "getZoomScale", 0],
 ["ScrollView", "isTouchEnabled", false], ["ScrollView", "getViewSize", { width: 0, height: 0 }],
 ["ScrollView", "minContainerOffset", { x: 0, y: 0 }], ["ScrollView", "getContentSize", { width: 0, height: 0 }],
 ["TableView", "cellAtIndex", null, 0], ["TableView", "dequeueCell", null], ["TableView", "getContainer", null],
 ["TableView", "getChildrenCount", 0], ["EditBox", "getString", ""]]
  .forEach(function (row) {
    t.eq(bare[row[0]][row[1]].apply(bare[row[0]], row.slice(3)), row[2], row[0] + "." + row[1] + " before init");
  });

classes.forEach(function (row) { scene.addChild(bare[row[0]]); });
t.after(3, function () {
  __t.touch(10, 10);
  classes.forEach(function (row) { bare[row[0]].removeFromParent(); });
  // The init rows make them whole.
  t.eq(bare.ScrollView.initWithViewSize({ width: 50, height: 60 }), true, "ScrollView initWithViewSize");
  t.ok(bare.ScrollView.getContainer() instanceof cc.Node, "a container");
  bare.ScrollView.addChild(new cc.Node());
  t.eq(bare.ScrollView.getContainer().getChildrenCount(), 1, "children go to the container");
  t.eq(bare.TableView.initWithViewSize({ width: 50, height: 60 }), true, "TableView initWithViewSize");
  t.eq(bare.TableView.getViewSize(), { width: 50, height: 60 }, "its view");
  t.eq(bare.EditBox.initWithSizeAndBackgroundSprite({ width: 50, height: 20 }, cc.Scale9Sprite.create("data/digits.png")),
       true, "EditBox init");
  bare.EditBox.setString("ok");
  t.eq(bare.EditBox.getString(), "ok", "a text after init");
  var view = new cc.ScrollView();
  t.eq(view.init(), true, "ScrollView init");
  t.eq(view.getViewSize(), { width: 200, height: 200 }, "the default view");
  classes.forEach(function (row) { scene.addChild(bare[row[0]]); bare[row[0]].release(); });
  t.after(2, function () { classes.forEach(function (row) { bare[row[0]].removeFromParent(); }); });
});

// Script subclasses linked by ctor are bare the same way.
var Sub = function () { cc.TableView.prototype.ctor.call(this); };
Sub.prototype = Object.create(cc.TableView.prototype);
var sub = new Sub();
sub.reloadData();
t.eq(sub.getContainer(), null, "a ctor-linked table before init");
sub._init({ numberOfCellsInTableView: function () { return 1; }, cellSizeForTable: function () { return { width: 10, height: 10 }; },
            tableCellAtIndex: function () { return new cc.TableViewCell(); } }, { width: 10, height: 10 });
t.ok(sub.cellAtIndex(0) instanceof cc.TableViewCell, "after _init it shows its cell");
