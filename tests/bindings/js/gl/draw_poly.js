// drawPoly draws a filled polygon with its border: read back from the frame.
var t = __t, m = __n;
var draw = m.drawNode();
m.addChild(m.scene(), draw);
// A red square from (8, 8) to (40, 40) with a 2-point blue border; a green triangle beside it.
// Colour components are bytes, as scripts give them.
draw.drawPoly([{ x: 8, y: 8 }, { x: 40, y: 8 }, { x: 40, y: 40 }, { x: 8, y: 40 }],
              { r: 255, g: 0, b: 0, a: 255 }, 2, { r: 0, g: 0, b: 255, a: 255 });
draw.drawPoly([{ x: 46, y: 8 }, { x: 60, y: 8 }, { x: 53, y: 30 }], { r: 0, g: 255, b: 0, a: 255 }, 0,
              { r: 0, g: 0, b: 0, a: 0 });

// Failures draw nothing more.
t.logs();
[
  ["a point instead of an array", function () { draw.drawPoly({ x: 1, y: 1 }, {}, 1, {}); },
   "Vertex should be anArray object"],
  ["a colour that is not one", function () { draw.drawPoly([], 5, 1, {}); }, "Error parsing arguments"],
  ["a vertex that is not a point", function () {
     draw.drawPoly([{ x: 1, y: 1 }, 3], { r: 1, g: 1, b: 1, a: 1 }, 0, { r: 1, g: 1, b: 1, a: 1 });
   }, "Error processing arguments"],
].forEach(function (row) {
  t.throws(row[1], row[2], row[0]);
  var lines = t.logs();
  t.eq(lines[1], row[2], row[0] + ": logged");
  t.ok(/Function: js_kite_CCDrawNode_drawPolygon$/.test(lines[0]), row[0] + ": log line " + lines[0]);
});
t.throws(function () { draw.drawPoly([]); }, "wrong number of arguments: 1, was expecting 4", "count");
t.throws(function () { cc.DrawNode.prototype.drawPoly.call(new cc.Node(), [], {}, 1, {}); }, "Invalid Native Object",
         "on a node");

t.after(2, function () {
  // [x, y, rgba, what]
  [
    [24, 24, [255, 0, 0, 255], "the fill"],
    [8, 24, [0, 0, 255, 255], "the left border"],
    [24, 40, [0, 0, 255, 255], "the top border"],
    [24, 3, [0, 0, 0, 255], "below the border"],
    [53, 15, [0, 255, 0, 255], "the triangle"],
    [47, 28, [0, 0, 0, 255], "beside the triangle"],
  ].forEach(function (row) { t.eq(m.pixel(row[0], row[1]), row[2], row[3] + " at " + row[0] + "," + row[1]); });
});
