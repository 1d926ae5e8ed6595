// Touch delegates: claiming, forwarding, replacement on re-registration, unregistration, and
// the delegate of an object whose native dies; the touch list accessors of touch events.
var t = __t, m = __m;
var got = [];
var plain = {
  onTouchBegan: function (touch) { got.push(["began", touch instanceof cc.Touch]); return this.claim; },
  onTouchMoved: function () { got.push(["moved"]); },
  onTouchEnded: function () { got.push(["ended"]); },
  onTouchesBegan: function (touches) { got.push(["all began", touches.length]); },
  onTouchesEnded: function (touches) { got.push(["all ended", touches.length]); },
  claim: 1,
};
function send() { got = []; m.touch(0, 1, 5, 5); m.touch(1, 1, 6, 6); m.touch(2, 1, 6, 6); return got; }

cc.registerTargetedDelegate(1, true, plain);
t.eq(m.delegateCount(), 1, "registered");
t.eq(send(), [["began", true]], "a number does not claim the touch");
plain.claim = true;
t.eq(send(), [["began", true], ["moved"], ["ended"]], "true claims it; moved and ended follow");

// Registering again replaces the delegate: one listener, not two.
cc.registerTargetedDelegate(2, false, plain);
t.eq(m.delegateCount(), 1, "still one delegate");
t.eq(send(), [["began", true], ["moved"], ["ended"]], "the old listener is gone");
cc.registerStandardDelegate(plain);
t.eq(send(), [["all began", 1], ["all ended", 1]], "the standard delegate replaced the targeted one");
cc.unregisterTouchDelegate(plain);
t.eq([m.delegateCount(), send()], [0, []], "unregistered");
cc.unregisterTouchDelegate({});
t.eq(m.delegateCount(), 0, "an object never registered");

// A delegate that unregisters itself inside its own callback.
var quitter = {
  onTouchBegan: function () { got.push(["quit"]); cc.unregisterTouchDelegate(this); return true; },
  onTouchMoved: function () { got.push(["moved after quitting"]); },
};
cc.registerTargetedDelegate(1, true, quitter);
t.eq([send(), m.delegateCount()], [[["quit"]], 0], "gone at once, nothing more reaches it");

// A script-only target lives while registered, through a compacting collection.
var hits = 0;
cc.registerStandardDelegate({ onTouchesBegan: function () { hits++; } }, 3);
t.gc({ shrink: true });
send();
t.eq(hits, 1, "kept alive by its delegate");

// An object with a native: its delegate goes when the native dies (at the frame's end).
var node = new cc.Node(), nodeHits = 0;
node.onTouchesBegan = function () { nodeHits++; };
cc.registerStandardDelegate(node);
t.eq(m.delegateCount(), 2, "two delegates");
node = null;
t.after(2, function () {
  t.eq(m.delegateCount(), 1, "the dead native's delegate went");
  send();
  t.eq(nodeHits, 0, "and its listener with it");
});

[
  [function () { cc.registerTargetedDelegate(1, true); }, "wrong number of arguments: 2, was expecting 3"],
  [function () { cc.registerStandardDelegate(); }, "wrong number of arguments: 0, was expecting 2"],
  [function () { cc.registerStandardDelegate({}, 1, 2); }, "wrong number of arguments: 3, was expecting 2"],
  [function () { cc.unregisterTouchDelegate(); }, "wrong number of arguments: 0, was expecting 1"],
].forEach(function (row, i) { t.throws(row[0], row[1], "failure " + i); });

// getTouches and setTouches.
var event = new cc.EventTouch();
t.eq(event.getTouches(), [], "no touches");
var a = new cc.Touch(), b = new cc.Touch();
event.setTouches([a, {}, 7, new cc.Node(), b]);
var touches = event.getTouches();
t.eq([touches.length, touches[0] === a, touches[1] === b], [2, true, true], "only the touches, in order");
event.setTouches([{}]);
t.eq(event.getTouches(), [], "plain objects empty the list");
t.throws(function () { event.getTouches(1); },
         "js_kite_EventTouch_getTouches : wrong number of arguments: 1, was expecting 0");
t.throws(function () { event.setTouches(); },
         "js_kite_EventTouch_setTouches : wrong number of arguments: 0, was expecting 1");
