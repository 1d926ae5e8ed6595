// Particle systems drawn into the 64 x 64 view: the plist fixture (red 16 x 16 particles that stay
// at the centre), and Fireworks after 30 frames (its count, and ink around its source).
var t = __t, m = __n;
var black = [0, 0, 0, 255];
function inked(x0, y0, x1, y1) {
  var count = 0;
  for (var x = x0; x < x1; ++x) for (var y = y0; y < y1; ++y) {
    var p = m.pixel(x, y);
    if (p[0] + p[1] + p[2] > 60) ++count;
  }
  return count;
}

var dots = cc.ParticleSystem.create("data/particle_dot.plist");
m.scene().addChild(dots);
t.after(5, function () {
  t.ok(dots.getParticleCount() > 0, "the fixture emits");
  var centre = m.pixel(32, 32);
  t.ok(centre[0] > 200 && centre[1] < 40 && centre[2] < 40, "red at the centre: " + JSON.stringify(centre));
  t.eq([m.pixel(26, 32)[0] > 200, m.pixel(38, 38)[0] > 200], [true, true], "inside the 16 x 16 particle");
  t.eq([m.pixel(20, 32), m.pixel(32, 45), m.pixel(2, 2)], [black, black, black], "nothing outside it");
  dots.removeFromParent();
});

var fireworks;
t.after(7, function () {
  t.eq(inked(0, 0, 64, 64), 0, "the view is clear again");
  fireworks = cc.ParticleFireworks.create();
  fireworks.setPosition(32, 16);
  m.scene().addChild(fireworks);
});
t.after(37, function () {
  // 1500 over a life of 3.5 s: about 428 a second, some 214 in 30 frames of 1/60 s.
  var count = fireworks.getParticleCount();
  t.ok(count >= 190 && count <= 230, "Fireworks after 30 frames: " + count + " particles");
  var near = inked(24, 16, 40, 40);
  t.ok(near > 40, "ink above the source: " + near + " pixels");
  t.eq(inked(0, 0, 64, 8), 0, "none below it yet");
  fireworks.removeFromParent();
});
