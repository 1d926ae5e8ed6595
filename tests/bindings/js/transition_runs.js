// Transitions run by the Director: one made by new and never initialised runs as a plain empty
// scene and never hands over; a second initWithDuration lets go of the first one's scenes and is
// refused once the transition runs.
var t = __t, sc = __sc;
var director = cc.Director.getInstance();
var classes = [
  cc.TransitionScene, cc.TransitionSceneOriented, cc.TransitionRotoZoom, cc.TransitionJumpZoom,
  cc.TransitionMoveInL, cc.TransitionMoveInR, cc.TransitionMoveInT, cc.TransitionMoveInB, cc.TransitionSlideInL,
  cc.TransitionSlideInR, cc.TransitionSlideInB, cc.TransitionSlideInT, cc.TransitionShrinkGrow, cc.TransitionFlipX,
  cc.TransitionFlipY, cc.TransitionFlipAngular, cc.TransitionZoomFlipX, cc.TransitionZoomFlipY,
  cc.TransitionZoomFlipAngular, cc.TransitionFade, cc.TransitionCrossFade, cc.TransitionTurnOffTiles,
  cc.TransitionSplitCols, cc.TransitionSplitRows, cc.TransitionFadeTR, cc.TransitionFadeBL, cc.TransitionFadeUp,
  cc.TransitionFadeDown, cc.TransitionPageTurn, cc.TransitionProgress, cc.TransitionProgressRadialCCW,
  cc.TransitionProgressRadialCW, cc.TransitionProgressHorizontal, cc.TransitionProgressVertical,
  cc.TransitionProgressInOut, cc.TransitionProgressOutIn,
];

// Never initialised: finish and hideOutShowIn do nothing.
classes.forEach(function (c) {
  var bare = new c();
  bare.finish();
  bare.hideOutShowIn();
  t.eq(sc.transition(bare).inScene, null, c.name + " stays without scenes");
});

// A second init lets go of the first one's scenes.
var first = cc.Scene.create(), second = cc.Scene.create();
first.retain();
second.retain();
[
  [cc.TransitionScene, []], [cc.TransitionFade, [{ r: 1, g: 2, b: 3 }]], [cc.TransitionFlipX, [0]],
  [cc.TransitionPageTurn, [true]], [cc.TransitionMoveInL, []],
].forEach(function (row) {
  var tr = new row[0]();
  var firstRefs = sc.refs(first), secondRefs = sc.refs(second);
  t.eq(tr.initWithDuration.apply(tr, [1, first].concat(row[1])), true, row[0].name + " first init");
  var out = sc.transition(tr).outScene;
  var outRefs = sc.refs(out);
  t.eq(sc.refs(first), firstRefs + 1, row[0].name + " keeps the first scene");
  t.eq(tr.initWithDuration.apply(tr, [2, second].concat(row[1])), true, row[0].name + " second init");
  t.eq(sc.refs(first), firstRefs, row[0].name + " let go of the first scene");
  t.eq(sc.refs(out), outRefs - 1, row[0].name + " let go of the first outgoing scene");
  t.eq(sc.refs(second), secondRefs + 1, row[0].name + " keeps the second scene");
  t.eq([sc.transition(tr).inScene, sc.transition(tr).duration], [second, 2], row[0].name + " the second init's");
  tr.initWithDuration.apply(tr, [2, first].concat(row[1]));
  tr.initWithDuration.apply(tr, [2, second].concat(row[1]));
});

// Each uninitialised transition in turn runs as the Director's scene: no hand-over.
var start = cc.Scene.create();
director.runWithScene(start);
var step = 0;
function next() {
  if (step === classes.length) return finishUninitialised();
  var bare = new classes[step++]();
  director.replaceScene(bare);
  t.after(3, function () {
    t.eq(director.getRunningScene(), bare, bare.constructor.name + " runs");
    t.eq(bare.isRunning(), true, bare.constructor.name + " entered as a plain scene");
    bare.finish();
    bare.hideOutShowIn();
    next();
  });
}
next();

// After them a plain scene takes over as usual; then a running transition refuses a new init.
function finishUninitialised() {
  var plain = cc.Scene.create();
  director.replaceScene(plain);
  t.after(2, function () {
    t.eq(director.getRunningScene(), plain, "a plain scene after the uninitialised transitions");
    var incoming = cc.Scene.create(), other = cc.Scene.create();
    other.retain(); // past this frame's pool
    var fade = cc.TransitionFade.create(0.5, incoming);
    fade.retain(); // past its hand-over
    director.replaceScene(fade);
    t.after(3, function () {
      t.eq(director.getRunningScene(), fade, "the fade runs");
      t.eq(fade.initWithDuration(1, other), false, "a running transition refuses a second init");
      t.eq(cc.TransitionScene.prototype.initWithDuration.call(fade, 1, other), false, "the base init too");
      t.eq(sc.transition(fade).inScene, incoming, "its scene stays");
      t.after(40, function () {
        t.eq(director.getRunningScene(), incoming, "and it hands over to it");
        t.eq(fade.initWithDuration(1, other), false, "a transition that ran stays spent");
        var turn = cc.TransitionPageTurn.create(0.5, other, true);
        director.replaceScene(turn);
        t.after(3, function () {
          t.eq(turn.initWithDuration(1, cc.Scene.create(), false), false, "the page turn refuses too");
          t.eq(sc.transition(turn).inOnTop, true, "and keeps turning backwards");
          fade.release();
          other.release();
          first.release();
          second.release();
        });
      });
    });
  });
}
