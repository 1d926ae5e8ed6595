// 100 sprites made on the C++ side in a batch node made by script: one draw call, each where it
// was put.
var t = __t, m = __n, sb = __sb;
var red = sb.texture(255, 0, 0);
var batch = cc.SpriteBatchNode.createWithTexture(red);
t.eq(sb.fill(batch, 10, 10, 6), 100, "100 sprites added");
t.eq(sb.atlas(batch).quads, 100, "a quad each");
t.ok(sb.atlas(batch).capacity >= 100, "the atlas grew past 29");
var scene = cc.Scene.create();
scene.addChild(batch);
cc.Director.getInstance().runWithScene(scene);
t.after(2, function () {
  sb.record();
  t.after(1, function () {
    t.eq(sb.draws(), 1, "one draw call for the 100 sprites");
    var missing = [];
    for (var j = 0; j < 10; ++j)
      for (var i = 0; i < 10; ++i) {
        var p = m.pixel(3 + 6 * i, 3 + 6 * j);
        if (!(p[0] > 250 && p[1] < 5 && p[2] < 5)) missing.push([i, j, p]);
      }
    t.eq(missing, [], "every sprite red at its place");
    t.eq(m.pixel(0, 0).slice(0, 3), [0, 0, 0], "the gap between sprites stays clear");
    t.eq(m.pixel(6, 9).slice(0, 3), [0, 0, 0], "and between columns");
    t.eq(m.pixel(62, 62).slice(0, 3), [0, 0, 0], "and past the last row");
    // Removed by script, a sprite leaves its place empty in the same single draw.
    batch.removeChildAtIndex(0, true);
    t.after(1, function () {
      t.eq(m.pixel(3, 3).slice(0, 3), [0, 0, 0], "the removed sprite is gone");
      t.eq(m.pixel(9, 3)[0], 255, "its neighbour stays");
      t.eq(sb.atlas(batch).quads, 99, "one quad fewer");
    });
  });
});
