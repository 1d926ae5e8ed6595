// Script functions held by engine callbacks: what each kind passes, what the engine gets back,
// a throw reported once per call, and callbacks that replace themselves while they run.
var t = __t, hp = __hp;
hp.start();
var d = cc.Director.getInstance().getEventDispatcher();

// The reports of "Error: holder ..." throws while fn runs.
function reportsOf(fn) {
  hp.reports();
  fn();
  return hp.reports().filter(function (line) { return /callback_holders\.js:\d+:Error: holder/.test(line); }).length;
}

// [what, set-up giving a function to hold, trigger, expected arguments seen]
var seen = null;
function recorder() { return function () { seen = Array.prototype.slice.call(arguments).map(describe); }; }
function describe(v) {
  if (v === null) return "null";
  if (v instanceof cc.EventCustom) return "EventCustom";
  if (v instanceof cc.EventAcceleration) return "EventAcceleration";
  if (v instanceof cc.MenuItem) return "MenuItem";
  if (v instanceof cc.Node) return "Node " + v.getName();
  if (typeof v === "object") return JSON.stringify(v);
  return typeof v;
}
var item = new cc.MenuItem();
var tree = new cc.Node();
var leaf = new cc.Node();
leaf.setName("leaf");
tree.addChild(leaf);
function listen(l, priority) { d.addEventListenerWithFixedPriority(l, priority); return function () { d.removeListener(l); }; }
function nothing() {}
// [what, hold(f) giving its undoing, trigger, arguments seen]
var rows = [
  ["addCustomListener", function (f) { var l = d.addCustomListener("holders", f); return function () { d.removeListener(l); }; },
   function () { d.dispatchEvent(new cc.EventCustom("holders")); }, ["EventCustom"]],
  ["EventListenerCustom.create", function (f) { return listen(cc.EventListenerCustom.create("holders2", f), 1); },
   function () { d.dispatchEvent(new cc.EventCustom("holders2")); }, ["EventCustom"]],
  ["EventListenerAcceleration.create", function (f) { return listen(cc.EventListenerAcceleration.create(f), 2); },
   function () { d.dispatchEvent(new cc.EventAcceleration({ x: 1, y: 2, z: 3, timestamp: 4 })); },
   ['{"x":1,"y":2,"z":3,"timestamp":4}', "EventAcceleration"]],
  ["EventListenerAcceleration init", function (f) { var l = new cc.EventListenerAcceleration(); l.init(f); return listen(l, 3); },
   function () { d.dispatchEvent(new cc.EventAcceleration({ x: 5, y: 6, z: 7, timestamp: 8 })); },
   ['{"x":5,"y":6,"z":7,"timestamp":8}', "EventAcceleration"]],
  ["MenuItem initWithCallback", function (f) { item.initWithCallback(f); return nothing; }, function () { item.activate(); }, ["MenuItem"]],
  ["enumerateChildren", function (f) { held = f; return nothing; }, function () { tree.enumerateChildren("leaf", held); }, ["Node leaf"]],
];
var held = null;
rows.forEach(function (row) {
  seen = null;
  var undo = row[1](recorder());
  row[2]();
  t.eq(seen, row[3], row[0] + ": arguments");
  undo();
  // A throwing function: reported once per call, and the engine goes on.
  undo = row[1](function () { throw new Error("holder " + row[0]); });
  t.eq(reportsOf(row[2]), 1, row[0] + ": one report for one throwing call");
  t.eq(reportsOf(row[2]), 1, row[0] + ": and one for the next call");
  undo();
});

// enumerateChildren: [what the function returns, children visited]
var many = new cc.Node();
for (var i = 0; i < 3; i++) { var k = new cc.Node(); k.setName("k"); many.addChild(k); }
[
  ["true", function () { return true; }, 1], ["a text", function () { return "0"; }, 1],
  ["an object", function () { return {}; }, 1], ["1", function () { return 1; }, 1],
  ["false", function () { return false; }, 3], ["0", function () { return 0; }, 3],
  ["empty text", function () { return ""; }, 3], ["undefined", function () { return undefined; }, 3],
  ["null", function () { return null; }, 3], ["NaN", function () { return NaN; }, 3], ["nothing", nothing, 3],
].forEach(function (row) {
  var visits = 0;
  many.enumerateChildren("k", function () { visits++; return row[1](); });
  t.eq(visits, row[2], "enumerateChildren returning " + row[0]);
});
var thrown = 0;
t.eq([reportsOf(function () { many.enumerateChildren("k", function () { thrown++; throw new Error("holder enumerate"); }); }), thrown], [3, 3],
     "a throw counts as false: the enumeration goes on, each throw reported once");

// Callbacks that replace themselves while they run: the running one's wrapper (two references)
// lives until its call returns, then goes.
var scene = __n.scene();
var order = [];
// Replaces the callback through set(next), then says whether its own wrapper still lives.
function replacing(name, set, next) {
  return function () {
    var before = hp.references();
    set(next);
    t.gc({ shrink: true });
    order.push([name, this === subjects[name], arguments.length, hp.references() - before]);
  };
}
var subjects = { exit: new cc.Node(), enter: new cc.Node(), click: new cc.MenuItem() };
Object.keys(subjects).forEach(function (k) { subjects[k].retain(); });
subjects.exit.setOnExitCallback(replacing("exit", function (f) { subjects.exit.setOnExitCallback(f); },
                                          function () { order.push("exit again"); }));
subjects.enter.setOnEnterCallback(replacing("enter", function (f) { subjects.enter.setOnEnterCallback(f); },
                                            function () { order.push("enter again"); }));
subjects.click.initWithCallback(replacing("click", function (f) { subjects.click.initWithCallback(f); },
                                          function () { order.push("click again"); }));
t.after(2, function () { try {
  var start = hp.references();
  scene.addChild(subjects.exit);
  scene.addChild(subjects.enter);
  subjects.exit.removeFromParent();
  subjects.click.activate();
  t.eq(order, [["enter", true, 0, 1], ["exit", true, 0, 1], ["click", true, 1, 1]],
       "each replaced callback's wrapper lived through its own call (a new one beside it)");
  t.eq(hp.references(), start, "and went when its call returned");
  order = [];
  scene.addChild(subjects.exit);
  subjects.exit.removeFromParent();
  subjects.enter.removeFromParent();
  scene.addChild(subjects.enter);
  subjects.enter.removeFromParent();
  subjects.click.activate();
  t.eq(order, ["exit again", "enter again", "click again"], "the new callbacks run next time");
  Object.keys(subjects).forEach(function (k) { subjects[k].release(); });
  // The transition notices take nothing and give this the node.
  var noticed = [], node = new cc.Node();
  node.setonEnterTransitionDidFinishCallback(function () { noticed.push(["did finish", this === node, arguments.length]); });
  node.setonExitTransitionDidStartCallback(function () { noticed.push(["did start", this === node, arguments.length]); });
  scene.addChild(node);
  node.removeFromParent();
  t.eq(noticed, [["did finish", true, 0], ["did start", true, 0]], "transition notices");
  hp.stop();
} catch (e) { t.fail("self-replacing " + e + e.stack); } });
