// Protected children drawn with the ordinary ones: the order by z (children below zero, then
// protected ones below zero, the node, protected ones from zero, then children from zero), and
// a removed protected child gone at the next frame.
var t = __t, m = __n;
var director = cc.Director.getInstance();
function near(p, want, what) {
  var ok = p.length === 4 && want.slice(0, 3).every(function (v, i) { return Math.abs(p[i] - v) <= 3; });
  t.ok(ok, what + ": " + JSON.stringify(p) + " near " + JSON.stringify(want));
}
function box(r, g, b, x, y) {
  var l = cc.LayerColor.create({ r: r, g: g, b: b, a: 255 }, 16, 16);
  l.setPosition(x, y);
  return l;
}
var scene = cc.Scene.create();
var node = cc.ProtectedNode.create();
t.ok(node instanceof cc.ProtectedNode && node instanceof cc.Node, "create gives a protected node");
// [what, protected?, colour, position, z, tag]
var parts = [
  ["protected red under an ordinary green, both at 0", true, [255, 0, 0], [8, 8], 0, 1],
  ["", false, [0, 255, 0], [8, 8], 0, 2],
  ["protected yellow over an ordinary blue, both below 0", true, [255, 255, 0], [40, 8], -1, 3],
  ["", false, [0, 0, 255], [40, 8], -1, 4],
  ["a protected magenta under the yellow", true, [255, 0, 255], [40, 8], -2, 6],
  ["a protected red alone", true, [255, 0, 0], [8, 40], 5, 5],
];
parts.forEach(function (p) {
  var l = box(p[2][0], p[2][1], p[2][2], p[3][0], p[3][1]);
  if (p[1]) node.addProtectedChild(l, p[4], p[5]); else node.addChild(l, p[4], p[5]);
});
t.eq([node.getChildrenCount(), node.getProtectedChildByTag(5) instanceof cc.LayerColor, node.getChildByTag(5)],
     [2, true, null], "protected children are not ordinary children");
scene.addChild(node);
scene.retain();
director.runWithScene(scene);
var background = null;
t.after(3, function () { try {
  background = m.pixel(60, 60);
  near(m.pixel(16, 16), [0, 255, 0], "the ordinary child at 0 over the protected one");
  near(m.pixel(48, 16), [255, 255, 0], "the protected child below 0 over the ordinary one");
  near(m.pixel(16, 48), [255, 0, 0], "a protected child alone");
  node.removeProtectedChildByTag(5);
  node.reorderProtectedChild(node.getProtectedChildByTag(3), -5);
} catch (e) { t.fail("A " + e + e.stack); } });
t.after(5, function () { try {
  near(m.pixel(16, 48), background, "a removed protected child is gone");
  near(m.pixel(48, 16), [255, 0, 255], "the yellow reordered below the magenta");
  scene.release();
} catch (e) { t.fail("B " + e + e.stack); } });
