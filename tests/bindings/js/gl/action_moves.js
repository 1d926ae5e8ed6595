// A drawn square moved by a script sequence shows at its new place; the fade reaches its node.
var t = __t, m = __n;
var draw = m.drawNode();
m.addChild(m.scene(), draw);
draw.drawPoly([{ x: 8, y: 8 }, { x: 24, y: 8 }, { x: 24, y: 24 }, { x: 8, y: 24 }],
              { r: 255, g: 0, b: 0, a: 255 }, 0, { r: 0, g: 0, b: 0, a: 0 });
var moves = cc.Sequence.create(cc.MoveBy.create(0.1, { x: 40, y: 0 }),
                               cc.Spawn.create(cc.MoveBy.create(0.1, { x: 0, y: 20 }), cc.FadeTo.create(0.1, 100)));
m.run(draw, moves);
t.after(60, function () {
  t.eq(m.position(draw), { x: 40, y: 20 }, "moved by both steps");
  t.eq(m.describe(draw).opacity, 100, "faded");
  t.eq(m.pixel(16, 16)[0], 0, "the old place is empty");
  t.eq(m.pixel(56, 36), [255, 0, 0, 255], "the square at its new place");
});
