// A restart with live spaces, members and handlers: the old world's objects are freed with it.
var t = __t;
if (typeof cpRestartMark === "undefined") {
  var space = new cp.Space();
  space.setGravity({ x: 0, y: -100 });
  var ball = space.addBody(new cp.Body(1, 1));
  space.addShape(new cp.CircleShape(ball, 5, { x: 0, y: 0 }));
  space.addCollisionHandler(1, 2, function () { return true; }, null, null, null);
  var loose = cp.spaceNew();
  cp.spaceAddBody(loose, cp.bodyNew(1, 1));
  space.step(1 / 60);
  __restartVM();
  t.after(2, function () {});
}
