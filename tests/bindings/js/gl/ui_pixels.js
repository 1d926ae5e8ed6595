// Widgets drawn in the 64 x 64 window, read back: a button pressed and released, a layout with a
// gradient and clipping, a loading bar at 50 %, rich text with text and an image, shadowed text.
var t = __t, m = __n, ui = __ui;
var scene = m.scene();
var img = "data/digits.png"; // 8 x 8 cells: white, red, green, blue, then white
function near(p, want, what) {
  t.ok(want.every(function (v, i) { return Math.abs(p[i] - v) <= 3; }), what + ": " + JSON.stringify(p) + " near " + JSON.stringify(want));
}
var frames = cc.SpriteFrameCache.getInstance();
frames.addSpriteFrame(cc.SpriteFrame.create(img, { x: 8, y: 0, width: 8, height: 8 }), "ui_red");
frames.addSpriteFrame(cc.SpriteFrame.create(img, { x: 16, y: 0, width: 8, height: 8 }), "ui_green");
function place(node, x, y) { node.setAnchorPoint({ x: 0, y: 0 }); node.setPosition(x, y); scene.addChild(node); return node; }

var button = place(ccui.Button.create("ui_red", "ui_green", "", 1), 0, 0);
button.setScale(2);
button.setTouchEnabled(true);
var events = [];
button.addTouchEventListener(function (sender, type) { events.push(type); }, null);

var layout = ccui.Layout.create();
layout.setContentSize({ width: 16, height: 16 });
layout.setBackGroundColorType(2);
layout.setBackGroundColor({ r: 255, g: 0, b: 0 }, { r: 0, g: 0, b: 255 });
var inner = cc.LayerColor.create({ r: 0, g: 255, b: 0, a: 255 }, 32, 8);
inner.setPosition(8, 4);
layout.addChild(inner);
layout.setClippingEnabled(true);
place(layout, 24, 0);

var bar = place(ccui.LoadingBar.create(img, 50), 0, 24);

t.after(2, function () {
  near(m.pixel(8, 8), [255, 0, 0, 255], "the button's normal image");
  ui.touch(0, 1, 8, 64 - 8);
  t.after(1, function () {
    near(m.pixel(8, 8), [0, 255, 0, 255], "pressed: the pressed image");
    ui.touch(2, 1, 8, 64 - 8);
    t.eq(events, [0, 2], "began and ended reached the listener");
    t.after(1, function () {
      near(m.pixel(8, 8), [255, 0, 0, 255], "released: the normal image again");
      var top = m.pixel(26, 14), bottom = m.pixel(26, 1);
      t.ok(top[0] > top[2] && bottom[2] > bottom[0], "the gradient runs red to blue: " + JSON.stringify([top, bottom]));
      near(m.pixel(36, 8), [0, 255, 0, 255], "the child inside the layout");
      near(m.pixel(48, 8), [0, 0, 0, 255], "the child clipped outside it (stencil)");
      layout.setClippingType(1);
      t.after(1, function () {
        near(m.pixel(48, 8), [0, 0, 0, 255], "clipped by scissor");
        layout.setClippingEnabled(false);
        t.after(1, function () {
          near(m.pixel(48, 8), [0, 255, 0, 255], "unclipped");
          near(m.pixel(12, 28), [255, 0, 0, 255], "the bar's first half drawn");
          near(m.pixel(52, 28), [0, 0, 0, 255], "its second half not");
          [button, layout, bar].forEach(function (n) { n.removeFromParent(); });
          richPhase();
        });
      });
    });
  });
});

function richPhase() {
  var rich = ccui.RichText.create();
  rich.pushBackElement(ccui.RichElementText.create(1, { r: 255, g: 255, b: 255 }, 255, "Hi", "Arial", 12));
  rich.pushBackElement(ccui.RichElementImage.create(2, { r: 255, g: 255, b: 255 }, 255, img));
  place(rich, 0, 8);
  var text = ccui.Text.create("W", "Arial", 24);
  text.enableShadow({ r: 255, g: 0, b: 0, a: 255 }, { width: 3, height: -3 }, 0);
  place(text, 20, 32);
  t.after(2, function () {
    var firstRed = -1, texty = 0;
    for (var x = 0; x < 64; ++x) {
      var p = m.pixel(x, 12);
      if (firstRed < 0 && p[0] > 200 && p[1] < 60 && p[2] < 60) firstRed = x;
      if (firstRed < 0 && p[0] > 100 && p[1] > 100 && p[2] > 100) ++texty;
    }
    t.ok(firstRed > 8, "the image's red cell after the text: " + firstRed);
    t.ok(texty > 0, "the text drawn before the image");
    var shadow = 0, glyph = 0;
    for (var y = 28; y < 64; ++y)
      for (var x2 = 16; x2 < 64; ++x2) {
        var q = m.pixel(x2, y);
        if (q[0] > 200 && q[1] < 60 && q[2] < 60) ++shadow;
        if (q[0] > 200 && q[1] > 200 && q[2] > 200) ++glyph;
      }
    t.ok(shadow > 10 && glyph > 10, "a red shadow beside the white glyph: " + shadow + ", " + glyph);
    rich.removeFromParent();
    text.removeFromParent();
    sliderPhase();
  });
}

// A slider of the 80-wide image at x 40: its thumb (at percent 0) spans 0 to 40.
function sliderPhase() {
  var slider = ccui.Slider.create();
  slider.loadBarTexture(img);
  slider.loadSlidBallTextures(img, img, img);
  slider.setPosition(40, 50);
  slider.setTouchEnabled(true);
  scene.addChild(slider);
  var heard = [];
  slider.addEventListener(function (sender, type) { "use strict"; heard.push([sender === slider, type, this === slider]); }, slider);
  t.after(1, function () {
    ui.touch(0, 2, 10, 64 - 50);
    ui.touch(1, 2, 20, 64 - 50);
    ui.touch(2, 2, 20, 64 - 50);
    t.eq(heard, [[true, 0, true], [true, 0, true]], "percent changed on the press and the move");
    t.eq(slider.getPercent(), 25, "the percent where the thumb went");
  });
}
