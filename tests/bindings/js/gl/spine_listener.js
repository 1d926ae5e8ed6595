// The skeleton listener: (node, track, type, event, loops) with the target as this, types 1 then 0
// inside setAnimation, keyed events and completions from frames, setAnimation and a new listener
// inside the listener, a failing listener, a plain target kept, and the wrapper going with its
// node or its replacement.
var t = __t, m = __n, ui = __ui;
var data = "data/spine/animated.json", atlas = "data/spine/pages.atlas";
var scene = m.scene();
var base = ui.listeners();
var node = sp.SkeletonAnimation.create(data, atlas);
scene.addChild(node);
var heard = [];
var target = { name: "target" };
function listen(n, track, type, event, loops) {
  heard.push([this === target, n === node, track, type, event, loops]);
}
node.setAnimationListener(target, listen);
t.eq(ui.listeners(), base + 1, "the binding keeps one wrapper");
node.setAnimation(0, "left", false);
t.eq(heard, [[true, true, 0, 0, null, 0]], "type 0 inside setAnimation");
heard = [];
node.setAnimation(0, "spin", true);
t.eq(heard, [[true, true, 0, 1, null, 0], [true, true, 0, 0, null, 0]], "type 1 for the replaced entry, then 0");
heard = [];

t.after(70, function () {
  var beat = { data: { name: "beat", intValue: 7, floatValue: 1.5, stringValue: "hi" }, intValue: 7, floatValue: 1.5, stringValue: "hi" };
  var again = { data: { name: "beat", intValue: 7, floatValue: 1.5, stringValue: "hi" }, intValue: 8, floatValue: 1.5, stringValue: "again" };
  t.eq(heard.slice(0, 3), [[true, true, 0, 3, beat, 0], [true, true, 0, 3, again, 0], [true, true, 0, 2, null, 1]],
       "keyed events in order, then the first loop's completion");
  heard = [];
  node.clearTrack(0);
  t.eq(heard, [[true, true, 0, 1, null, 0]], "clearTrack ends the entry");
  heard = [];

  // setAnimation inside the listener, and a new listener set by the listener itself, which runs to
  // its end; the old wrapper goes, the new one is kept.
  var order = [];
  var second = function (n, track, type) { order.push("second " + type); };
  node.setAnimationListener(target, function (n, track, type) {
    order.push("first " + type);
    var current = type === 0 ? n.getCurrent(1).animation.name : "";
    if (current === "left") n.setAnimation(1, "right", false);
    if (current === "right") {
      n.setAnimationListener(target, second);
      order.push("after replacing");
    }
  });
  t.eq(ui.listeners(), base + 1, "the replaced wrapper went");
  var entry = node.setAnimation(1, "left", false);
  t.eq(order, ["first 0", "first 1", "first 0", "after replacing"], "nested setAnimation and the listener's replacement");
  t.eq(entry, null, "the entry the listener replaced is gone");
  t.eq(node.getCurrent(1).animation.name, "right", "the listener's animation is current");
  t.eq(ui.listeners(), base + 1, "one wrapper kept");
  node.clearTrack(1);
  t.eq(order.slice(-1), ["second 1"], "the new listener hears the next event");

  // A failing listener does not stop later events.
  var count = 0;
  node.setAnimationListener(target, function () { count++; throw new Error("on purpose"); });
  t.logs();
  node.setAnimation(2, "left", false);
  node.setAnimation(2, "right", false);
  t.eq(count, 3, "each event heard despite the throws");
  t.logs();

  // A plain target referenced by nothing else is kept while the listener holds it.
  node.setAnimationListener({ mark: 42 }, function () { heard.push(this.mark); });
  t.gc({ shrink: true });
  heard = [];
  node.setAnimation(2, "left", false);
  t.eq(heard, [42, 42], "the target survived a collection");
  // The wrapper goes with its node.
  node.removeFromParent();
  node = null;
  t.after(3, function () {
    t.gc();
    t.eq(ui.listeners(), base, "the wrapper went with its node");
  });
});
