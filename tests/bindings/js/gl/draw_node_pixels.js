// Each cc.DrawNode primitive drawn by script at a known place and colour, read back from the
// frame; gone after clear. A node made by new draws once init has run; one never initialised
// draws nothing.
var t = __t, m = __n;
var scene = m.scene();
var d = cc.DrawNode.create();
scene.addChild(d);
var made = new cc.DrawNode();
made.init();
scene.addChild(made);
var bare = new cc.DrawNode();
scene.addChild(bare);

var red = { r: 255, g: 0, b: 0, a: 255 }, green = { r: 0, g: 255, b: 0, a: 255 }, blue = { r: 0, g: 0, b: 255, a: 255 };
var yellow = { r: 255, g: 255, b: 0, a: 255 }, cyan = { r: 0, g: 255, b: 255, a: 255 };
var magenta = { r: 255, g: 0, b: 255, a: 255 }, white = { r: 255, g: 255, b: 255, a: 255 };
var black = [0, 0, 0, 255];
d.drawDot({ x: 10, y: 10 }, 4, red);
d.drawSegment({ x: 20, y: 6 }, { x: 40, y: 6 }, 2, green);
d.drawTriangle({ x: 4, y: 24 }, { x: 20, y: 24 }, { x: 4, y: 40 }, blue);
// The curve peaks at y = 34 over x = 34; its chord lies on y = 24.
d.drawQuadBezier({ x: 24, y: 24 }, { x: 34, y: 44 }, { x: 44, y: 24 }, 8, yellow);
// Peaks at y = 36 over x = 55.
d.drawCubicBezier({ x: 48, y: 24 }, { x: 48, y: 40 }, { x: 62, y: 40 }, { x: 62, y: 24 }, 8, cyan);
made.drawDot({ x: 50, y: 52 }, 4, magenta);
bare.drawDot({ x: 20, y: 52 }, 4, white);

function at(rows) {
  rows.forEach(function (row) { t.eq(m.pixel(row[0], row[1]), row[2], row[3] + " at " + row[0] + "," + row[1]); });
}
// [x, y, rgba, what]
var shapes = [
  [10, 10, [255, 0, 0, 255], "the dot"], [10, 16, black, "above the dot"], [13, 13, black, "the dot's square corner"],
  [30, 6, [0, 255, 0, 255], "the segment"], [30, 10, black, "above the segment"], [41, 6, [0, 255, 0, 255], "its round end"],
  [7, 27, [0, 0, 255, 255], "the triangle"], [18, 38, black, "beyond its long side"],
  [34, 28, [255, 255, 0, 255], "under the quadratic curve"], [34, 38, black, "over the quadratic curve"],
  [26, 30, black, "outside its side"],
  [55, 30, [0, 255, 255, 255], "under the cubic curve"], [55, 40, black, "over the cubic curve"],
  [50, 52, [255, 0, 255, 255], "the dot of a node made by new"],
];
t.after(2, function () {
  at(shapes);
  at([[20, 52, black, "a node never initialised draws nothing"]]);
  d.clear();
  made.clear();
});
t.after(4, function () {
  at(shapes.map(function (row) { return [row[0], row[1], black, row[3] + " after clear"]; }));
  d.drawDot({ x: 10, y: 10 }, 4, white);
});
t.after(6, function () {
  at([[10, 10, [255, 255, 255, 255], "drawn again after clear"], [30, 6, black, "the segment stays gone"]]);
});
