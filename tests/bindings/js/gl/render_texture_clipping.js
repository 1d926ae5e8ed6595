// Clipping inside a render texture with a depth and stencil buffer (RGBA8888 with
// GL_DEPTH24_STENCIL8, 0x88F0): a clipping node, a clipping layout and a list view are drawn in
// the 64 x 64 view, then visited into such a render texture and saved; each file holds the frame
// the view showed, clipped the same way.
require("lib/view_pixels.js");
var t = __t, m = __n, rb = __rb;
var scene = m.scene();
var RGBA8888 = 2, DEPTH24_STENCIL8 = 0x88f0;

function rect(x0, y0, x1, y1, fill) {
  var draw = cc.DrawNode.create();
  draw.drawPoly([{ x: x0, y: y0 }, { x: x1, y: y0 }, { x: x1, y: y1 }, { x: x0, y: y1 }], fill, 0,
                { r: 0, g: 0, b: 0, a: 0 });
  return draw;
}
function colourLayout(width, height, colour) {
  var layout = ccui.Layout.create();
  layout.setContentSize({ width: width, height: height });
  layout.setBackGroundColorType(1);
  layout.setBackGroundColor(colour);
  return layout;
}

// The whole view red, shown only inside a square stencil 16..48.
function clippingNode() {
  var clip = cc.ClippingNode.create(rect(16, 16, 48, 48, { r: 0, g: 255, b: 0, a: 255 }));
  clip.addChild(rect(0, 0, 64, 64, { r: 255, g: 0, b: 0, a: 255 }));
  return clip;
}
// A blue layout 32 x 32 at (16, 16) whose green child reaches past its right and top edges.
function clippingLayout() {
  var layout = colourLayout(32, 32, { r: 0, g: 0, b: 255 });
  layout.setClippingType(0);
  layout.setClippingEnabled(true);
  var child = cc.LayerColor.create({ r: 0, g: 255, b: 0, a: 255 }, 40, 40);
  child.setPosition(8, 8);
  layout.addChild(child);
  layout.setPosition(16, 16);
  return layout;
}
// A vertical list 32 x 32 at (16, 16) of two items 32 x 24, red then yellow: the second shows
// only its top 8 points.
function listView() {
  var list = ccui.ListView.create();
  list.setDirection(1);
  list.setContentSize({ width: 32, height: 32 });
  list.setClippingType(0);
  list.setClippingEnabled(true);
  [{ r: 255, g: 0, b: 0 }, { r: 255, g: 255, b: 0 }].forEach(function (colour) {
    list.pushBackCustomItem(colourLayout(32, 24, colour));
  });
  list.setPosition(16, 16);
  return list;
}

var BLACK = [0, 0, 0, 255];
var subjects = [
  ["clipping node", clippingNode, [[32, 32, [255, 0, 0, 255]], [8, 8, BLACK], [56, 32, BLACK], [32, 56, BLACK]]],
  ["clipping layout", clippingLayout, [[20, 20, [0, 0, 255, 255]], [40, 40, [0, 255, 0, 255]], [52, 40, BLACK], [40, 52, BLACK]]],
  ["list view", listView, [[32, 40, [255, 0, 0, 255]], [32, 20, [255, 255, 0, 255]], [32, 12, BLACK], [32, 52, BLACK]]],
];

function next(index) {
  if (index === subjects.length) return;
  var what = subjects[index][0], node = subjects[index][1](), marks = subjects[index][2];
  scene.addChild(node);
  t.after(2, function () {
    var view = viewPixels.read(64, 64);
    t.eq(marks.map(function (p) { return viewPixels.at(view, 64, p[0], p[1]); }), marks.map(function (p) { return p[2]; }),
         what + ": clipped on screen");
    var rt = cc.RenderTexture.create(64, 64, RGBA8888, DEPTH24_STENCIL8);
    t.ok(rt !== null, what + ": a render texture with depth and stencil");
    rt.retain();
    var name = "clipping_" + index + ".png";
    rt.beginWithClear(0, 0, 0, 1);
    node.visit();
    rt.end();
    rt.saveToFile(name);
    t.after(2, function () {
      rt.release();
      var saved = rb.png(name);
      t.ok(saved !== null, what + ": " + name + " written");
      t.eq(viewPixels.differences(saved, view), [], what + ": the saved file equals the view");
      node.removeFromParent();
      next(index + 1);
    });
  });
}
next(0);
