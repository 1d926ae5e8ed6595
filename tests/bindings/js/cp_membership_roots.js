// Members added in either style keep their script objects while they are in the space; the
// removes of either style let them go.
var t = __t;

var space = new cp.Space();
var h = space.getHandle();

// Members whose only script objects are the owning ones made here, added per style.
function populate(add) {
  var made = {};
  (function () {
    var a = new cp.Body(1, 1), b = new cp.Body(2, 1);
    made.a = a.getHandle();
    made.b = b.getHandle();
    add("Body", a);
    add("Body", b);
    var shape = new cp.CircleShape(b, 1, { x: 0, y: 0 });
    made.shape = shape.getHandle();
    add("Shape", shape);
    var joint = new cp.PinJoint(a, b, { x: 0, y: 0 }, { x: 0, y: 10 });
    made.joint = joint.getHandle();
    add("Constraint", joint);
    // A shape whose body is in no space takes the body in with it.
    var brought = new cp.Body(3, 1);
    made.brought = brought.getHandle();
    var carrier = new cp.CircleShape(brought, 1, { x: 20, y: 0 });
    made.carrier = carrier.getHandle();
    add("Shape", carrier);
  })();
  return made;
}
var styles = {
  functions: populate(function (kind, object) { cp["spaceAdd" + kind](h, object.getHandle()); }),
  methods: populate(function (kind, object) { space["add" + kind](object); }),
};

function alive(made, what) {
  t.eq(cp.bodyGetMass(made.a), 1, what + ": body");
  t.eq(cp.bodyGetMass(made.b), 2, what + ": second body");
  t.eq(cp.bodyGetMass(made.brought), 3, what + ": the body a shape brought");
  t.eq(cp.bodyIsRogue(made.brought), 1, what + ": it stays rogue");
  t.eq(cp.circleShapeGetRadius(made.shape), 1, what + ": shape");
  t.eq(cp.spaceContainsShape(h, made.carrier), 1, what + ": the bringing shape");
  t.eq(cp.pinJointGetDist(made.joint), 10, what + ": constraint");
}

t.gc();
t.after(1, function () {
  t.gc();
  Object.keys(styles).forEach(function (style) { alive(styles[style], style + ", collected twice"); });
  for (var i = 0; i < 5; ++i) space.step(1 / 60);
  // Removed in the other style than added: the roots go all the same.
  var f = styles.functions, m = styles.methods;
  space.removeConstraint(new cp.Base(f.joint));
  space.removeShape(new cp.Base(f.shape));
  space.removeShape(new cp.Base(f.carrier));
  space.removeBody(new cp.Base(f.a));
  space.removeBody(new cp.Base(f.b));
  cp.spaceRemoveConstraint(h, m.joint);
  cp.spaceRemoveShape(h, m.shape);
  cp.spaceRemoveShape(h, m.carrier);
  cp.spaceRemoveBody(h, m.a);
  cp.spaceRemoveBody(h, m.b);
  t.gc();
});
t.after(3, function () {
  t.gc();
  Object.keys(styles).forEach(function (style) {
    var made = styles[style];
    ["a", "b", "brought"].forEach(function (k) {
      t.throws(function () { cp.bodyGetMass(made[k]); }, "Invalid handle", style + ": body " + k + " freed once removed");
    });
    t.throws(function () { cp.circleShapeGetRadius(made.shape); }, "Invalid handle", style + ": shape freed");
    t.throws(function () { cp.pinJointGetDist(made.joint); }, "Invalid handle", style + ": constraint freed");
  });
});
