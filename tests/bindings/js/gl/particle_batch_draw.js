// Two particle systems made on the C++ side in a batch node made by script: both drawn, each where
// it was put, with one draw call; neither while the batch node is hidden.
var t = __t, m = __n, sb = __sb, rb = __rb;
var white = sb.texture(255, 255, 255);
var batch = cc.ParticleBatchNode.createWithTexture(white);
batch.addChild(rb.system(white, 1, [255, 0, 0], 16, 16));
batch.addChild(rb.system(white, 1, [0, 255, 0], 44, 40));
t.eq(rb.atlas(batch), { capacity: 500, quads: 2 }, "a run of one quad each");
m.scene().addChild(batch);
function isRed(p) { return p[0] > 250 && p[1] < 5 && p[2] < 5; }
function isGreen(p) { return p[0] < 5 && p[1] > 250 && p[2] < 5; }
t.after(3, function () {
  sb.record();
  t.after(1, function () {
    t.eq(sb.draws(), 1, "one draw call for both systems");
    t.ok(isRed(m.pixel(16, 16)) && isRed(m.pixel(13, 13)) && isRed(m.pixel(19, 19)), "the red square at (16, 16)");
    t.ok(isGreen(m.pixel(44, 40)), "the green one at (44, 40)");
    t.eq(m.pixel(30, 30).slice(0, 3), [0, 0, 0], "nothing between them");
    t.eq(m.pixel(16, 22).slice(0, 3), [0, 0, 0], "nothing past the red square");
    // Hidden, the batch node draws neither.
    batch.setVisible(false);
    sb.record();
    t.after(1, function () {
      t.eq(sb.draws(), 0, "no draw call while hidden");
      t.eq(m.pixel(16, 16).slice(0, 3), [0, 0, 0], "the red square gone");
      t.eq(m.pixel(44, 40).slice(0, 3), [0, 0, 0], "and the green one");
    });
  });
});
