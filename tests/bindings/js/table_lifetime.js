// Links across frames and shrinking collections, for bound-class and ctor-linked objects.
var t = __t;
var root = new ktest.Node();
ktest.Sampler.runNode(root);
var kids = [], subs = [];
for (var i = 0; i < 40; ++i) {
  var kid = new ktest.Node();
  kid.tag = "kid" + i;
  root.addChild(kid);
  var sub = Object.create(ktest.Node.prototype);
  sub.ctor();
  sub.tag = "sub" + i;
  root.addChild(sub);
  if (i % 2) { kids.push(kid); subs.push(sub); }
}
kid = sub = null;
var loose = new ktest.Node();
function check(what) {
  t.eq(root.getChildrenCount(), 80, what + ": children kept");
  kids.concat(subs).forEach(function (o) {
    t.ok(o.getParent() === root, what + ": " + o.tag + " finds its native and parent");
  });
}
t.gc({ shrink: true });
check("after a shrinking collection");
t.after(2, function () {
  check("two frames later");
  t.throws(function () { loose.getChildrenCount(); }, "js_kite_test_Node_getChildrenCount : Invalid Native Object",
           "an unowned node died at the frame's end");
  t.gc({ shrink: true });
  t.gc();
  check("after more collections");
});
