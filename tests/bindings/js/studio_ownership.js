// Pointers scripts hand to the armature classes: the holder reads nothing once the other side
// died first (weak holds), and what the armature takes it keeps (its animation).
var t = __t;
function kept(o) { o.retain(); return o; }
// Natives without retain of their own stay with a held node.
var holder = kept(new cc.Node());
function held(o) { holder.setUserObject(o); return o; }

var armature = kept(ccs.Armature.create());
var bone = kept(ccs.Bone.create("keeper"));
var tween = bone.getTween();
var detector = held(ccs.ColliderDetector.create());
var skin = kept(ccs.Skin.create());
var other = kept(ccs.Bone.create("other"));

// Each row links a holder to a fresh autoreleased native, which the frame's end destroys.
var rows = [
  ["Armature.setBatchNode", function () { armature.setBatchNode(ccs.BatchNode.create()); }, function () { return armature.getBatchNode(); }],
  ["Armature.setParentBone", function () { armature.setParentBone(ccs.Bone.create("p")); }, function () { return armature.getParentBone(); }],
  ["Tween.setAnimation", function () { tween.setAnimation(new ccs.ArmatureAnimation()); }, function () { return tween.getAnimation(); }],
  ["Bone.setArmature", function () { bone.setArmature(ccs.Armature.create()); }, function () { return bone.getArmature(); }],
  ["Bone.setParentBone", function () { bone.setParentBone(ccs.Bone.create("p")); }, function () { return bone.getParentBone(); }],
  ["ColliderDetector.setBone", function () { detector.setBone(ccs.Bone.create("p")); }, function () { return detector.getBone(); }],
  ["Skin.setBone", function () { skin.setBone(ccs.Bone.create("p")); }, function () { return skin.getBone(); }],
];
rows.forEach(function (row) {
  row[1]();
  t.ok(row[2]() !== null, row[0] + " holds while the other lives");
});
// Bones that have an armature pass it on to the bone's tween as well.
other.setArmature(armature);
t.ok(other.getTween().getAnimation() === armature.getAnimation(), "tween follows the armature");

t.after(2, function () {
  t.gc();
  rows.forEach(function (row) { t.eq(row[2](), null, row[0] + " after the other died"); });

  // An animation bound to an armature that died does nothing.
  var lone = kept(ccs.Armature.create());
  var animation = new ccs.ArmatureAnimation();
  t.eq(animation.init(lone), true, "init");
  animation.setSpeedScale(2);
  t.eq(animation.getSpeedScale(), 2, "bound animation works");
  // The armature keeps an animation a script gives it: it outlives the frame.
  armature.setAnimation(animation);
  lone.release();
  t.after(2, function () {
    t.gc();
    t.ok(armature.getAnimation() === animation, "armature keeps the script's animation");
    animation.play("walk");
    t.eq(animation.getSpeedScale(), 0, "rows do nothing once the bound armature died");
    armature.release();
    t.after(2, function () {
      t.throws(function () { animation.getSpeedScale(); },
               "js_kite_studio_ArmatureAnimation_getSpeedScale : Invalid Native Object", "released with its armature");
      t.logs();
      [bone, skin, other, holder].forEach(function (o) { o.release(); });
    });
  });
});

// Natives made by new before their init: rows that need the missing parts do nothing.
var bare = [[new ccs.Armature(), ["getBoneAtPoint", 1, 2], ["drawContour"], ["updateOffsetPoint"], ["getBone", "x"],
             ["removeBone", new ccs.Bone(), true], ["getAnimation"], ["boundingBox"]],
            [new ccs.Bone(), ["addDisplay", ccs.Skin.create(), 0], ["changeDisplayWithIndex", 0, true],
             ["getDisplayRenderNode"], ["updateZOrder"], ["getColliderDetector"], ["removeFromParent", true],
             ["setArmature", armature], ["getDisplayManager"], ["getTween"]],
            [new ccs.DisplayManager(), ["addDisplay", ccs.Skin.create(), 0], ["changeDisplayWithIndex", 0, true],
             ["containPoint", 1, 2], ["getBoundingBox"], ["setVisible", false], ["removeDisplay", 0]],
            [new ccs.Tween(), ["gotoAndPlay", 1], ["gotoAndPause", 1], ["update", 0.1]],
            [new ccs.ArmatureAnimation(), ["play", "walk"], ["playWithIndex", 0], ["playWithNames", ["a"]],
             ["gotoAndPlay", 1], ["update", 0.1], ["stop"], ["pause"], ["resume"], ["getAnimationData"],
             ["setAnimationData", ccs.AnimationData.create()]]];
bare.forEach(function (row) {
  var object = row[0];
  row.slice(1).forEach(function (call) {
    var fn = object[call[0]] || ccs.ProcessBase.prototype[call[0]];
    fn.apply(object, call.slice(1));
  });
});
t.eq(bare[0][0].getAnimation(), null, "bare armature");
t.eq(bare[3][0].getAnimation(), null, "bare tween has no animation");
t.throws(function () { bare[3][0].setAnimation(null); }, "js_kite_studio_Tween_setAnimation : Error processing arguments");
t.logs();
// After its init a bare bone works.
var late = new ccs.Bone();
t.eq(late.init("late"), true, "init");
t.ok(late.getDisplayManager() !== null, "display manager after init");
t.ok(late.getTween() !== null, "tween after init");
