// The transition tables: lengths, parents, the inherited ctor, the interface class, the forms
// and their messages, the engine's defaults and results, and rows on natives of another class.
require("lib/table_checks.js");
var t = __t, m = __n, sc = __sc;
var has = Object.prototype.hasOwnProperty;
function scene() { return cc.Scene.create(); }

// [class, parent]; the order of registration.
var family = [
  [cc.TransitionScene, cc.Scene], [cc.TransitionSceneOriented, cc.TransitionScene],
  [cc.TransitionRotoZoom, cc.TransitionScene], [cc.TransitionJumpZoom, cc.TransitionScene],
  [cc.TransitionMoveInL, cc.TransitionScene], [cc.TransitionMoveInR, cc.TransitionMoveInL],
  [cc.TransitionMoveInT, cc.TransitionMoveInL], [cc.TransitionMoveInB, cc.TransitionMoveInL],
  [cc.TransitionSlideInL, cc.TransitionScene], [cc.TransitionSlideInR, cc.TransitionSlideInL],
  [cc.TransitionSlideInB, cc.TransitionSlideInL], [cc.TransitionSlideInT, cc.TransitionSlideInL],
  [cc.TransitionShrinkGrow, cc.TransitionScene], [cc.TransitionFlipX, cc.TransitionSceneOriented],
  [cc.TransitionFlipY, cc.TransitionSceneOriented], [cc.TransitionFlipAngular, cc.TransitionSceneOriented],
  [cc.TransitionZoomFlipX, cc.TransitionSceneOriented], [cc.TransitionZoomFlipY, cc.TransitionSceneOriented],
  [cc.TransitionZoomFlipAngular, cc.TransitionSceneOriented], [cc.TransitionFade, cc.TransitionScene],
  [cc.TransitionCrossFade, cc.TransitionScene], [cc.TransitionTurnOffTiles, cc.TransitionScene],
  [cc.TransitionSplitCols, cc.TransitionScene], [cc.TransitionSplitRows, cc.TransitionSplitCols],
  [cc.TransitionFadeTR, cc.TransitionScene], [cc.TransitionFadeBL, cc.TransitionFadeTR],
  [cc.TransitionFadeUp, cc.TransitionFadeTR], [cc.TransitionFadeDown, cc.TransitionFadeTR],
  [cc.TransitionPageTurn, cc.TransitionScene], [cc.TransitionProgress, cc.TransitionScene],
  [cc.TransitionProgressRadialCCW, cc.TransitionProgress], [cc.TransitionProgressRadialCW, cc.TransitionProgress],
  [cc.TransitionProgressHorizontal, cc.TransitionProgress], [cc.TransitionProgressVertical, cc.TransitionProgress],
  [cc.TransitionProgressInOut, cc.TransitionProgress], [cc.TransitionProgressOutIn, cc.TransitionProgress],
];
t.eq(family.length, 36, "the base and 35 transitions");
family.forEach(function (row) {
  t.ok(typeof row[0] === "function", "class " + (row[0] && row[0].name));
  t.eq(Object.getPrototypeOf(row[0].prototype), row[1].prototype, row[0].name + " under " + row[1].name);
  t.eq(row[0].create.length, /SceneOriented|PageTurn/.test(row[0].name) ? 3 : 2, row[0].name + ".create length");
  t.eq(has.call(row[0].prototype, "ctor"), row[0] === cc.TransitionScene, row[0].name + ": ctor only on the base");
  t.eq(row[0].prototype.ctor, cc.TransitionScene.prototype.ctor, row[0].name + " inherits the base ctor");
});

// The interface class: no parent, in no chain, refusing new.
var Ease = cc.TransitionEaseScene;
t.eq(Object.getPrototypeOf(Ease.prototype), Object.prototype, "TransitionEaseScene has no parent");
t.eq(Ease.prototype.easeActionWithAction.length, 1, "its easeActionWithAction length");
t.eq(Object.keys(Ease).filter(function (k) { return typeof Ease[k] === "function"; }), [], "no statics");
t.throws(function () { return new Ease(); }, "cc.TransitionEaseScene is not constructible", "new TransitionEaseScene");
family.forEach(function (row) {
  t.ok(!(Object.create(row[0].prototype) instanceof Ease), row[0].name + " is not under TransitionEaseScene");
});

// [function, length] of the further rows.
[
  [cc.TransitionScene.prototype.finish, 0], [cc.TransitionScene.prototype.initWithDuration, 2],
  [cc.TransitionScene.prototype.hideOutShowIn, 0], [cc.TransitionScene.prototype.ctor, 0],
  [cc.TransitionSceneOriented.prototype.initWithDuration, 3], [cc.TransitionMoveInL.prototype.action, 0],
  [cc.TransitionMoveInL.prototype.easeActionWithAction, 1], [cc.TransitionSlideInL.prototype.action, 0],
  [cc.TransitionSlideInL.prototype.easeActionWithAction, 1], [cc.TransitionSlideInR.prototype.action, 0],
  [cc.TransitionShrinkGrow.prototype.easeActionWithAction, 1], [cc.TransitionFade.prototype.initWithDuration, 2],
  [cc.TransitionTurnOffTiles.prototype.easeActionWithAction, 1], [cc.TransitionSplitCols.prototype.action, 0],
  [cc.TransitionFadeTR.prototype.actionWithSize, 1], [cc.TransitionPageTurn.prototype.actionWithSize, 1],
  [cc.TransitionPageTurn.prototype.initWithDuration, 3],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });
// Own rows where the table lists them, inherited elsewhere: [class, own names]
[
  [cc.TransitionMoveInR, ["create"]], [cc.TransitionSlideInR, ["action"]], [cc.TransitionSlideInB, ["action"]],
  [cc.TransitionSlideInT, ["action"]], [cc.TransitionSplitRows, []], [cc.TransitionFadeUp, []],
  [cc.TransitionFlipX, []], [cc.TransitionCrossFade, []],
].forEach(function (row) {
  var own = Object.getOwnPropertyNames(row[0].prototype).filter(function (k) { return k !== "constructor" && k !== "__nativeObj"; });
  t.eq(own, row[1].filter(function (k) { return k !== "create"; }), row[0].name + " own prototype rows");
});

// Every create gives its own class with the scene it was given.
family.forEach(function (row) {
  var incoming = scene();
  var extra = /SceneOriented/.test(row[0].name) ? [1] : /PageTurn/.test(row[0].name) ? [false] : [];
  var made = row[0].create.apply(null, [1.5, incoming].concat(extra));
  t.ok(made instanceof row[0], row[0].name + ".create gives its class");
  t.eq(m.describe(made).cls, "kite::" + row[0].name, row[0].name + " native");
  var seen = sc.transition(made);
  t.eq([seen.duration, seen.inScene], [1.5, incoming], row[0].name + " duration and scene");
  t.ok(seen.outScene instanceof cc.Scene, row[0].name + " has an outgoing scene");
  var bare = new row[0]();
  t.eq(m.describe(bare).cls, "kite::" + row[0].name, "new " + row[0].name);
  t.eq(sc.transition(bare).inScene, null, "new " + row[0].name + " is uninitialised");
});
t.ok(cc.TransitionRotoZoom.create(1, scene()) !== cc.TransitionRotoZoom.create(1, scene()), "two creates, two objects");

// The flips' two forms: [class, default orientation]
[
  [cc.TransitionFlipX, 1], [cc.TransitionFlipY, 0], [cc.TransitionFlipAngular, 1],
  [cc.TransitionZoomFlipX, 1], [cc.TransitionZoomFlipY, 0], [cc.TransitionZoomFlipAngular, 1],
].forEach(function (row) {
  t.eq(sc.transition(row[0].create(1, scene())).orientation, row[1], row[0].name + " default orientation");
  t.eq(sc.transition(row[0].create(1, scene(), 7)).orientation, 7, row[0].name + " orientation passed on");
  var bare = new row[0]();
  t.eq(bare.initWithDuration(1, scene(), 3), true, row[0].name + " inherits the oriented initWithDuration");
  t.eq(sc.transition(bare).orientation, 3, row[0].name + " oriented init sets the orientation");
});
t.eq(sc.transition(cc.TransitionSceneOriented.create(1, scene(), 5)).orientation, 5, "oriented create");

// The fade's two forms.
var black = { r: 0, g: 0, b: 0, a: 0 };
t.eq(sc.transition(cc.TransitionFade.create(1, scene())).fadeColor, black, "fade through black");
t.eq(sc.transition(cc.TransitionFade.create(1, scene(), { r: 255, g: 0, b: 0 })).fadeColor,
     { r: 255, g: 0, b: 0, a: 0 }, "fade through red");
var fade = new cc.TransitionFade();
t.eq(fade.initWithDuration(1, scene(), { r: 0, g: 9, b: 0 }), true, "fade init with a colour");
t.eq(sc.transition(fade).fadeColor, { r: 0, g: 9, b: 0, a: 0 }, "its colour");
var fade2 = new cc.TransitionFade();
t.eq(fade2.initWithDuration(1, scene()), true, "fade init without one");
t.eq(sc.transition(fade2).fadeColor, black, "black");
// The base init on a fade leaves the colour alone.
var fade3 = new cc.TransitionFade();
t.eq(cc.TransitionScene.prototype.initWithDuration.call(fade3, 1, scene()), true, "base init on a fade");
t.eq(sc.transition(fade3).fadeColor, black, "the colour is the constructor's");

// The page turn's flag.
t.eq(sc.transition(cc.TransitionPageTurn.create(1, scene(), "false")).inOnTop, true, "\"false\" turns backwards");
t.eq(sc.transition(cc.TransitionPageTurn.create(1, scene(), 0)).inOnTop, false, "0 turns forwards");
var turn = new cc.TransitionPageTurn();
t.eq(turn.initWithDuration(1, scene(), true), true, "page turn init");
t.eq(sc.transition(turn).inOnTop, true, "backwards");

// Virtual rows answer with the native's own operation; results take their own classes.
var moveR = cc.TransitionMoveInR.create(2, scene());
var moved = moveR.action();
t.ok(moved instanceof cc.MoveTo, "MoveInR action is a cc.MoveTo");
t.eq(moved.getDuration(), 2, "over the duration");
t.ok(cc.TransitionSlideInR.create(1, scene()).action() instanceof cc.MoveBy, "SlideInR action is a cc.MoveBy");
t.ok(cc.TransitionSlideInT.create(1, scene()).action() instanceof cc.MoveBy, "SlideInT action is a cc.MoveBy");
var eased = moveR.easeActionWithAction(cc.MoveTo.create(1, { x: 1, y: 1 }));
t.eq(m.describe(eased).cls, "kite::EaseOut", "MoveIn eases out");
t.eq(m.describe(eased).rate, 2, "at rate 2");
t.ok(eased instanceof cc.EaseOut, "the ease is a cc.EaseOut");
t.eq(m.describe(cc.TransitionSplitRows.create(1, scene()).action()).cls, "kite::SplitRows", "SplitRows action");
t.eq(m.describe(cc.TransitionSplitCols.create(1, scene()).action()).cls, "kite::SplitCols", "SplitCols action");
t.eq(m.describe(cc.TransitionFadeUp.create(1, scene()).actionWithSize({ width: 12, height: 16 })).cls,
     "kite::FadeOutUpTiles", "FadeUp through the FadeTR row");
t.eq(m.describe(cc.TransitionFadeBL.create(1, scene()).actionWithSize({ width: 4, height: 4 })).cls,
     "kite::FadeOutBLTiles", "FadeBL through the FadeTR row");
// [transition, its action] with the action's own script class.
[[cc.TransitionSplitRows.create(1, scene()).action(), cc.SplitRows, "SplitRows"],
 [cc.TransitionSplitCols.create(1, scene()).action(), cc.SplitCols, "SplitCols"],
 [cc.TransitionFadeUp.create(1, scene()).actionWithSize({ width: 12, height: 16 }), cc.FadeOutUpTiles, "FadeOutUpTiles"],
 [cc.TransitionFadeBL.create(1, scene()).actionWithSize({ width: 4, height: 4 }), cc.FadeOutBLTiles, "FadeOutBLTiles"],
].forEach(function (row) { t.ok(row[0] instanceof row[1], "a cc." + row[2]); });
var sizedTurn = cc.TransitionPageTurn.create(1, scene(), true).actionWithSize({ width: 4, height: 4 });
t.ok(sizedTurn instanceof cc.ReverseTime, "a backwards page turn reverses time");
// The interface row: applied explicitly, it reaches the interface of the native.
var viaInterface = Ease.prototype.easeActionWithAction.call(moveR, cc.MoveTo.create(1, { x: 1, y: 1 }));
t.eq(m.describe(viaInterface).cls, "kite::EaseOut", "the interface's row on a MoveInR");
var shrink = cc.TransitionShrinkGrow.create(1, scene());
t.eq(m.describe(Ease.prototype.easeActionWithAction.call(shrink, cc.MoveTo.create(1, { x: 1, y: 1 }))).cls,
     "kite::EaseOut", "and on a ShrinkGrow");
var split = cc.TransitionSplitCols.create(1, scene());
t.eq(m.describe(Ease.prototype.easeActionWithAction.call(split, cc.MoveTo.create(1, { x: 1, y: 1 }))).cls,
     "kite::EaseInOut", "and on a SplitCols");
t.ok(Ease.prototype.easeActionWithAction.call(split, cc.MoveTo.create(1, { x: 1, y: 1 })) instanceof cc.EaseInOut,
     "a cc.EaseInOut");

// Engine results for null and running scenes come later, once a scene runs.
var director = cc.Director.getInstance();
var running = scene();
director.runWithScene(running);

// Messages: [what, fn, message, logged function or null]
var plain = Object.create(cc.TransitionFade.prototype);
plain.ctor();
tableChecks.table([
  ["flip orientation from a string", function () { cc.TransitionFlipX.create(1, scene(), "left"); },
   "js_kite_TransitionFlipX_create : wrong number of arguments", null],
  ["flip scene without a native", function () { cc.TransitionFlipX.create(1, {}); }, "Invalid Native Object",
   "js_kite_TransitionFlipX_create"],
  ["flip with four", function () { cc.TransitionFlipY.create(1, scene(), 1, 1); },
   "js_kite_TransitionFlipY_create : wrong number of arguments", null],
  ["fade colour from a number", function () { cc.TransitionFade.create(1, scene(), 5); },
   "js_kite_TransitionFade_create : wrong number of arguments", null],
  ["fade with a duration only", function () { cc.TransitionFade.create(1); },
   "js_kite_TransitionFade_create : wrong number of arguments", null],
  ["fade with four, no fallback", function () { cc.TransitionFade.create(1, scene(), { r: 1, g: 1, b: 1 }, 4); },
   "js_kite_TransitionFade_create : wrong number of arguments", null],
  ["fade with a null scene", function () { cc.TransitionFade.create(1, null); },
   "js_kite_TransitionFade_create : wrong number of arguments", null],
  ["fade init with a null scene", function () { new cc.TransitionFade().initWithDuration(1, null); },
   "js_kite_TransitionFade_initWithDuration : wrong number of arguments", null],
  ["base create with a duration only", function () { cc.TransitionScene.create(1); },
   "js_kite_TransitionScene_create : wrong number of arguments", null],
  ["page turn without its flag", function () { cc.TransitionPageTurn.create(1, scene()); },
   "js_kite_TransitionPageTurn_create : wrong number of arguments", null],
  ["oriented create with a string scene", function () { cc.TransitionSceneOriented.create(1, "s", 1); },
   "js_kite_TransitionSceneOriented_create : Error processing arguments", "js_kite_TransitionSceneOriented_create"],
  ["cross-fade with a null scene", function () { cc.TransitionCrossFade.create(1, null); },
   "js_kite_TransitionCrossFade_create : Error processing arguments", "js_kite_TransitionCrossFade_create"],
  ["finish with an argument", function () { moveR.finish(1); },
   "js_kite_TransitionScene_finish : wrong number of arguments: 1, was expecting 0", null],
  ["an inherited row speaks as its class", function () { moveR.action(1); },
   "js_kite_TransitionMoveInL_action : wrong number of arguments: 1, was expecting 0", null],
  ["slide action with an argument", function () { cc.TransitionSlideInR.create(1, scene()).action(1); },
   "js_kite_TransitionSlideInR_action : wrong number of arguments: 1, was expecting 0", null],
  ["interface row on a plain object", function () { Ease.prototype.easeActionWithAction.call({}, moved); },
   "js_kite_TransitionEaseScene_easeActionWithAction : Invalid Native Object",
   "js_kite_TransitionEaseScene_easeActionWithAction"],
  ["interface row on a transition without it", function () {
    Ease.prototype.easeActionWithAction.call(cc.TransitionRotoZoom.create(1, scene()), moved);
  }, "js_kite_TransitionEaseScene_easeActionWithAction : Invalid Native Object",
   "js_kite_TransitionEaseScene_easeActionWithAction"],
  ["ease of an object without a native", function () { moveR.easeActionWithAction(cc.Node.prototype); },
   "Invalid Native Object", "js_kite_TransitionMoveInL_easeActionWithAction"],
  ["ease of a scene", function () { moveR.easeActionWithAction(scene()); },
   "js_kite_TransitionMoveInL_easeActionWithAction : Error processing arguments",
   "js_kite_TransitionMoveInL_easeActionWithAction"],
  // A plain TransitionScene bound by the inherited ctor never reaches a subclass's engine rows.
  ["fade init on the inherited ctor's native", function () { plain.initWithDuration(1, scene()); },
   "js_kite_TransitionFade_initWithDuration : Invalid Native Object", "js_kite_TransitionFade_initWithDuration"],
  ["fade init with a colour on it", function () { plain.initWithDuration(1, scene(), { r: 1, g: 1, b: 1 }); },
   "js_kite_TransitionFade_initWithDuration : Invalid Native Object", "js_kite_TransitionFade_initWithDuration"],
  ["oriented init on it", function () {
    var o = Object.create(cc.TransitionFlipX.prototype); o.ctor(); o.initWithDuration(1, scene(), 1);
  }, "js_kite_TransitionSceneOriented_initWithDuration : Invalid Native Object",
   "js_kite_TransitionSceneOriented_initWithDuration"],
  ["page turn rows on it", function () {
    var o = Object.create(cc.TransitionPageTurn.prototype); o.ctor(); o.actionWithSize({ width: 2, height: 2 });
  }, "js_kite_TransitionPageTurn_actionWithSize : Invalid Native Object", "js_kite_TransitionPageTurn_actionWithSize"],
  ["move action on it", function () {
    var o = Object.create(cc.TransitionMoveInL.prototype); o.ctor(); o.action();
  }, "js_kite_TransitionMoveInL_action : Invalid Native Object", "js_kite_TransitionMoveInL_action"],
  ["tile rows on it", function () {
    var o = Object.create(cc.TransitionFadeTR.prototype); o.ctor(); o.actionWithSize({ width: 2, height: 2 });
  }, "js_kite_TransitionFadeTR_actionWithSize : Invalid Native Object", "js_kite_TransitionFadeTR_actionWithSize"],
]);
// The inherited ctor binds a plain TransitionScene, whose own rows work.
t.eq(m.describe(plain).cls, "kite::TransitionScene", "the base ctor's native");
t.eq(cc.TransitionScene.prototype.initWithDuration.call(plain, 1, scene()), true, "the base rows reach it");
plain.hideOutShowIn();

t.after(2, function () {
  t.eq(director.getRunningScene(), running, "the scene runs");
  // [what, result]
  [
    ["base create, running scene", cc.TransitionScene.create(1, running)],
    ["cross-fade create, running scene", cc.TransitionCrossFade.create(1, running)],
    ["oriented create, running scene", cc.TransitionSceneOriented.create(1, running, 1)],
    ["flip create, running scene", cc.TransitionFlipX.create(1, running)],
    ["fade create, running scene", cc.TransitionFade.create(1, running)],
    ["coloured fade create, running scene", cc.TransitionFade.create(1, running, { r: 1, g: 2, b: 3 })],
    ["page turn create, running scene", cc.TransitionPageTurn.create(1, running, true)],
    ["progress create, running scene", cc.TransitionProgressRadialCW.create(1, running)],
  ].forEach(function (row) { t.eq(row[1], null, row[0]); });
  [
    ["base init", new cc.TransitionScene().initWithDuration(1, running)],
    ["oriented init", new cc.TransitionSceneOriented().initWithDuration(1, running, 1)],
    ["fade init", new cc.TransitionFade().initWithDuration(1, running)],
    ["coloured fade init", new cc.TransitionFade().initWithDuration(1, running, { r: 1, g: 2, b: 3 })],
    ["page turn init", new cc.TransitionPageTurn().initWithDuration(1, running, false)],
  ].forEach(function (row) { t.eq(row[1], false, row[0] + " with the running scene"); });
  var made = cc.TransitionFade.create(1, scene());
  t.eq(sc.transition(made).outScene, running, "the running scene goes out");
});
