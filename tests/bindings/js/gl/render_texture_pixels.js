// A render texture drawn into by script and shown in the 64 x 64 view; its saves, read back with
// libpng, hold what the view shows (gl.readPixels) and the alpha each saveToFile form asks for.
require("lib/view_pixels.js");
var t = __t, m = __n, sb = __sb, rb = __rb;

// 32 x 32 at the bottom left of the view: blue, with a red 8 x 8 square at (4, 4) ... (12, 12).
var rt = cc.RenderTexture.create(32, 32);
rt.setPosition(16, 16);
m.scene().addChild(rt);
var square = rb.spriteOf(sb.texture(255, 0, 0));
square.setScale(2);
square.setPosition(8, 8);
square.retain();
rt.beginWithClear(0, 0, 1, 1);
square.visit();
rt.end();
t.eq(rt.saveToFile("shown.png"), true, "save queued");

// Half-transparent green through the two forms of two arguments. Not kept by anyone: it lives
// until its queued commands are drawn (the first frame draws nothing).
var half = cc.RenderTexture.create(4, 4);
half.clear(0, 1, 0, 0.5);
t.eq([half.saveToFile("format.png", false), half.saveToFile("no_alpha.png", undefined)], [true, true], "both queued");

t.after(2, function () {
  square.release();
  t.eq(m.pixel(8, 8), [255, 0, 0, 255], "the square drawn into the texture, shown");
  t.eq(m.pixel(20, 20), [0, 0, 255, 255], "the clear colour around it");
  t.eq(m.pixel(2, 30), [0, 0, 255, 255], "up to the texture's corner");
  t.eq(m.pixel(40, 40), [0, 0, 0, 255], "nothing outside it");

  var saved = rb.png("shown.png");
  t.ok(saved !== null, "shown.png written");
  t.eq([saved.width, saved.height], [32, 32], "of the texture's size");
  t.eq(viewPixels.differences(saved, viewPixels.read(32, 32)), [], "the saved file equals the view's pixels");
  t.eq(saved.pixels.slice(((31 - 8) * 32 + 8) * 4, ((31 - 8) * 32 + 8) * 4 + 4), [255, 0, 0, 255], "the square in the file");

  // (name, false): the false is format 0, alpha stays on; (name, undefined): alpha off.
  var withAlpha = rb.png("format.png"), without = rb.png("no_alpha.png");
  t.ok(withAlpha !== null && without !== null, "both written as PNG");
  t.eq(withAlpha.pixels[1], 255, "green");
  t.ok(withAlpha.pixels[3] >= 127 && withAlpha.pixels[3] <= 128, "its alpha kept: " + withAlpha.pixels[3]);
  t.eq(without.pixels[3], 255, "the other without alpha");
});
