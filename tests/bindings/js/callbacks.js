// CallFunc and menu-item callbacks: this, arguments and extra data; the callback kept through a
// compacting collection; clones; setCallback keeping an earlier this.
var t = __t, m = __m;
var node = new cc.Node(), owner = { name: "owner" };
var calls = [];
function record() { calls.push([this === owner, this === global, arguments.length, arguments[0] === node, arguments[1]]); }
var global = (function () { return this; })();
function fire(action, clone) { calls = []; m.fire(action, node, clone); return calls; }

[
  [[record], [[false, true, 1, true, undefined]], "a function alone: global this, the node"],
  [[record, owner], [[true, false, 1, true, undefined]], "with this"],
  [[record, owner, 7], [[true, false, 2, true, 7]], "with data"],
  [[undefined], [], "an undefined function calls nothing"],
].forEach(function (row) {
  var action = cc.CallFunc.create.apply(null, row[0]);
  t.ok(action instanceof cc.CallFunc, row[2] + ": a CallFunc");
  t.eq(fire(action), row[1], row[2]);
});
t.throws(function () { cc.CallFunc.create(); }, "Invalid number of arguments");
t.throws(function () { cc.CallFunc.create(record, owner, 1, 2); }, "Invalid number of arguments");

var kept = cc.CallFunc.create(function () { calls.push("fresh closure"); });
t.gc({ shrink: true });
t.eq(fire(kept, true), ["fresh closure"], "a clone calls the same function after a compacting collection");

var inited = new cc.CallFunc();
inited.initWithFunction(record, owner, "x");
t.eq(fire(inited), [[true, false, 2, true, "x"]], "initWithFunction");
t.throws(function () { inited.initWithFunction(); }, "Invalid number of arguments");

// Menu items.
var item = new cc.MenuItem(), clicks = [];
function click(sender) { clicks.push([this === owner, this === sender, sender === item]); }
item.setCallback(click, owner);
m.activate(item);
item.setCallback(click);
m.activate(item);
t.eq(clicks, [[true, false, true], [true, false, true]], "the callback with its this; a later call without this keeps it");
var other = new cc.MenuItem();
other.setCallback(click);
clicks = [];
t.gc({ shrink: true });
m.activate(other);
t.eq(clicks, [[false, true, false]], "without this, the item is this");
[
  [function () { item.setCallback(); }, "wrong number of arguments: 0, was expecting 1 or 2"],
  [function () { item.setCallback(click, owner, 3); }, "wrong number of arguments: 3, was expecting 1 or 2"],
  [function () { item.setCallback(undefined); }, "The callback function is undefined."],
  [function () { cc.MenuItem.prototype.setCallback.call({}, click); }, "Invalid Native Object"],
].forEach(function (row, i) { t.throws(row[0], row[1], "failure " + i); });
