// Clipping nodes, motion streaks and node grids: lengths, parents, forms, messages, the streak's
// point limit, grids that cannot draw, and the objects each keeps outliving the script's hold.
require("lib/table_checks.js");
var t = __t, m = __n, cg = __cg;
var white = { r: 255, g: 255, b: 255 };
var texture = cg.texture(4, 4, [255, 255, 255, 255], [255, 255, 255, 255]);

// [function, length]
[
  [cc.ClippingNode.prototype.isInverted, 0], [cc.ClippingNode.prototype.setInverted, 1],
  [cc.ClippingNode.prototype.setStencil, 1], [cc.ClippingNode.prototype.getAlphaThreshold, 0],
  [cc.ClippingNode.prototype.init, 0], [cc.ClippingNode.prototype.getStencil, 0],
  [cc.ClippingNode.prototype.setAlphaThreshold, 1], [cc.ClippingNode.create, 0],
  [cc.MotionStreak.prototype.reset, 0], [cc.MotionStreak.prototype.setTexture, 1], [cc.MotionStreak.prototype.getTexture, 0],
  [cc.MotionStreak.prototype.tintWithColor, 1], [cc.MotionStreak.prototype.setBlendFunc, 1],
  [cc.MotionStreak.prototype.setStartingPositionInitialized, 1], [cc.MotionStreak.prototype.getBlendFunc, 0],
  [cc.MotionStreak.prototype.isStartingPositionInitialized, 0], [cc.MotionStreak.prototype.isFastMode, 0],
  [cc.MotionStreak.prototype.initWithFade, 5], [cc.MotionStreak.prototype.setFastMode, 1],
  [cc.MotionStreak.prototype.ctor, 0], [cc.MotionStreak.create, 5],
  [cc.NodeGrid.prototype.setTarget, 1], [cc.NodeGrid.prototype.getGrid, 0], [cc.NodeGrid.create, 0],
].forEach(function (row, i) { t.eq(row[0] && row[0].length, row[1], "length of row " + i); });
function ownFunctions(c) {
  return Object.getOwnPropertyNames(c.prototype).filter(function (n) {
    return n !== "constructor" && typeof Object.getOwnPropertyDescriptor(c.prototype, n).value === "function";
  }).length;
}
// [class, own methods (NodeGrid's setGrid is hand-written), has its own ctor]
[[cc.ClippingNode, 7, false], [cc.MotionStreak, 12, true], [cc.NodeGrid, 3, false]].forEach(function (row) {
  t.eq(Object.getPrototypeOf(row[0].prototype), cc.Node.prototype, row[0].name + " under Node");
  t.eq(ownFunctions(row[0]), row[1], row[0].name + " methods");
  t.eq(row[0].prototype.hasOwnProperty("ctor"), row[2], row[0].name + " ctor of its own");
  t.eq(typeof row[0].create, "function", row[0].name + ".create");
});
[[cc.ClippingNode, "kite::ClippingNode"], [cc.MotionStreak, "kite::MotionStreak"], [cc.NodeGrid, "kite::NodeGrid"]]
  .forEach(function (row) { t.eq(m.describe(new row[0]()).cls, row[1], "new " + row[0].name); });

// ClippingNode.
var made = cc.ClippingNode.create();
t.ok(made instanceof cc.ClippingNode, "create()");
t.eq([made.getStencil(), made.getAlphaThreshold(), made.isInverted()], [null, 1, false], "without a stencil");
var stencil = new cc.Node();
var withStencil = cc.ClippingNode.create(stencil);
t.ok(withStencil.getStencil() === stencil, "create(stencil) keeps it");
var fresh = new cc.ClippingNode();
t.eq(fresh.init(), true, "init()");
t.eq(fresh.init(stencil), true, "init(stencil)");
t.ok(fresh.getStencil() === stencil, "and it is the stencil");
fresh.setAlphaThreshold("0.5");
t.eq(fresh.getAlphaThreshold(), 0.5, "a numeric text as threshold");
fresh.setAlphaThreshold("x");
t.ok(isNaN(fresh.getAlphaThreshold()), "a text that is no number stores NaN");
fresh.setInverted("yes");
t.eq(fresh.isInverted(), true, "setInverted takes the truth of a text");
fresh.setInverted(0);
t.eq(fresh.isInverted(), false, "and of 0");

// MotionStreak.
var streak = cc.MotionStreak.create(2, 1, 8, white, texture);
t.ok(streak instanceof cc.MotionStreak && streak.getTexture() === texture, "create with a texture");
t.eq([streak.isFastMode(), streak.isStartingPositionInitialized(), cg.streak(streak).maxPoints], [true, false, 122],
     "a new streak: fast, no start, fade x 60 + 2 points");
var fromFile = cc.MotionStreak.create(2, 1, 8, white, "data/blocks.png");
t.ok(fromFile.getTexture() instanceof cc.Texture2D, "create with a file name loads its texture");
t.ok(cc.MotionStreak.create(1, 1, 8, white, "data/blocks.png").getTexture() === fromFile.getTexture(),
     "from the texture cache");
t.logs();
var fromNull = cc.MotionStreak.create(2, 1, 8, white, null);
t.ok(fromNull instanceof cc.MotionStreak && fromNull.getTexture() === null, "null is the file name \"null\"");
t.logs();
var unmade = new cc.MotionStreak();
t.eq(cg.streak(unmade), { maxPoints: 0, points: 0 }, "new: no points");
unmade.tintWithColor(white);
unmade.reset();
t.eq(unmade.initWithFade(1, -1, 4, white, texture), true, "initWithFade with a texture");
t.eq(cg.streak(unmade).maxPoints, 62, "then has its points");
t.eq(unmade.initWithFade(0.5, -1, 4, white, "data/blocks.png"), true, "initWithFade with a file name");
t.ok(unmade.getTexture() === fromFile.getTexture(), "the file's texture");
streak.setFastMode("");
streak.setStartingPositionInitialized(1);
t.eq([streak.isFastMode(), streak.isStartingPositionInitialized()], [false, true], "the flags take script truth");
streak.setBlendFunc({ src: 1, dst: 771 });
t.eq(streak.getBlendFunc(), { src: 1, dst: 771 }, "blend function");
var subclassed = Object.create(cc.MotionStreak.prototype), ctorArgs = null;
subclassed._ctor = function () { ctorArgs = Array.prototype.slice.call(arguments); };
t.eq(subclassed.ctor(3, 4), undefined, "ctor gives undefined");
t.eq([m.describe(subclassed).cls, ctorArgs], ["kite::MotionStreak", [3, 4]], "ctor binds a streak and runs _ctor");

// Point limit: fade x 60 + 2 points at most 2^20; past it null or false with one log line and
// nothing allocated or changed; a negative or NaN fade is refused without one.
var most = 17476.234375; // x 60 rounds to 1048574: 2^20 points
t.logs();
var biggest = cc.MotionStreak.create(most, 1, 8, white, texture);
t.eq(cg.streak(biggest).maxPoints, 1048576, "2^20 points are allowed");
t.eq(t.logs(), [], "without a log line");
// [fade, the log line or null]
[
  [17476.25, "MotionStreak: a fade of 17476.2 needs more than 1048576 points"],
  [1e30, "MotionStreak: a fade of 1e+30 needs more than 1048576 points"],
  [Infinity, "MotionStreak: a fade of inf needs more than 1048576 points"],
  [-1, null], [NaN, null],
].forEach(function (row) {
  t.eq(cc.MotionStreak.create(row[0], 1, 8, white, texture), null, "create with fade " + row[0]);
  t.eq(t.logs(), row[1] ? [row[1]] : [], "create with fade " + row[0] + ": log");
  t.eq(unmade.initWithFade(row[0], 1, 8, white, texture), false, "initWithFade with fade " + row[0]);
  t.eq(t.logs(), row[1] ? [row[1]] : [], "initWithFade with fade " + row[0] + ": log");
  t.eq(cg.streak(unmade).maxPoints, 32, "the streak keeps its points");
});

// NodeGrid.
var nodeGrid = cc.NodeGrid.create();
t.ok(nodeGrid instanceof cc.NodeGrid && nodeGrid.getGrid() === null, "create(): no grid");
var grid = cc.Grid3D.create({ width: 4, height: 4 });
nodeGrid.setGrid(grid);
t.ok(nodeGrid.getGrid() === grid, "the hand-written setGrid, read back");

// Grids past the limit: null or false and one log line.
t.logs();
t.eq(cc.Grid3D.create({ width: 256, height: 255 }), null, "a Grid3D of 257 x 256 points");
t.eq(t.logs(), ["GridBase: a grid of 256 x 255 does not fit: at least 1 x 1 and at most 65536 vertices"], "logged once");
t.eq(cc.TiledGrid3D.create({ width: 129, height: 128 }, texture, false), null, "a TiledGrid3D past the limit");
t.eq(t.logs().length, 1, "logged once");
t.eq(grid.initWithSize({ width: 300, height: 300 }), false, "initWithSize past the limit");
t.eq(t.logs(), ["GridBase: a grid of 300 x 300 does not fit: at least 1 x 1 and at most 65536 vertices"], "logged once");
t.eq(grid.getGridSize(), { width: 4, height: 4 }, "the grid keeps its size");

// Messages: [what, fn, message, logged function or null]
var node = new cc.Node();
tableChecks.table([
  ["ClippingNode.create(5)", function () { cc.ClippingNode.create(5); },
   "js_kite_ClippingNode_create : wrong number of arguments", null],
  ["ClippingNode.create(null)", function () { cc.ClippingNode.create(null); },
   "js_kite_ClippingNode_create : wrong number of arguments", null],
  ["ClippingNode.create with two", function () { cc.ClippingNode.create(node, node); },
   "js_kite_ClippingNode_create : wrong number of arguments", null],
  ["ClippingNode.create({})", function () { cc.ClippingNode.create({}); }, "Invalid Native Object",
   "js_kite_ClippingNode_create"],
  ["init(null)", function () { fresh.init(null); }, "js_kite_ClippingNode_init : wrong number of arguments", null],
  ["init with two", function () { fresh.init(node, node); }, "js_kite_ClippingNode_init : wrong number of arguments", null],
  ["init({})", function () { fresh.init({}); }, "Invalid Native Object", "js_kite_ClippingNode_init"],
  ["setStencil(null)", function () { fresh.setStencil(null); }, "js_kite_ClippingNode_setStencil : Error processing arguments",
   "js_kite_ClippingNode_setStencil"],
  ["setStencil({})", function () { fresh.setStencil({}); }, "Invalid Native Object", "js_kite_ClippingNode_setStencil"],
  ["setStencil()", function () { fresh.setStencil(); },
   "js_kite_ClippingNode_setStencil : wrong number of arguments: 0, was expecting 1", null],
  ["isInverted(1)", function () { fresh.isInverted(1); },
   "js_kite_ClippingNode_isInverted : wrong number of arguments: 1, was expecting 0", null],
  ["isInverted on a plain node", function () { cc.ClippingNode.prototype.isInverted.call(node); },
   "js_kite_ClippingNode_isInverted : Invalid Native Object", "js_kite_ClippingNode_isInverted"],
  ["MotionStreak.create with four", function () { cc.MotionStreak.create(1, 1, 8, white); },
   "js_kite_MotionStreak_create : wrong number of arguments", null],
  ["MotionStreak.create with a plain object", function () { cc.MotionStreak.create(1, 1, 8, white, {}); },
   "Invalid Native Object", "js_kite_MotionStreak_create"],
  ["initWithFade with a string object", function () { unmade.initWithFade(1, 1, 8, white, new String("data/blocks.png")); },
   "Invalid Native Object", "js_kite_MotionStreak_initWithFade"],
  ["initWithFade with four", function () { unmade.initWithFade(1, 1, 8, white); },
   "js_kite_MotionStreak_initWithFade : wrong number of arguments", null],
  ["initWithFade with a colour that is no colour", function () { unmade.initWithFade(1, 1, 8, 5, "data/blocks.png"); },
   "js_kite_MotionStreak_initWithFade : wrong number of arguments", null],
  ["setTexture(null)", function () { streak.setTexture(null); },
   "js_kite_MotionStreak_setTexture : Error processing arguments", "js_kite_MotionStreak_setTexture"],
  ["tintWithColor()", function () { streak.tintWithColor(); },
   "js_kite_MotionStreak_tintWithColor : wrong number of arguments: 0, was expecting 1", null],
  ["reset on a bare object", function () { cc.MotionStreak.prototype.reset.call({}); },
   "js_kite_MotionStreak_reset : Invalid Native Object", "js_kite_MotionStreak_reset"],
  ["getGrid(1)", function () { nodeGrid.getGrid(1); }, "js_kite_NodeGrid_getGrid : wrong number of arguments", null],
  ["NodeGrid.create(1)", function () { cc.NodeGrid.create(1); }, "js_kite_NodeGrid_create : wrong number of arguments", null],
  ["setTarget(null)", function () { nodeGrid.setTarget(null); }, "js_kite_NodeGrid_setTarget : Error processing arguments",
   "js_kite_NodeGrid_setTarget"],
  ["setTarget()", function () { nodeGrid.setTarget(); },
   "js_kite_NodeGrid_setTarget : wrong number of arguments: 0, was expecting 1", null],
]);
t.ok(fresh.getStencil() === stencil, "the failed calls left the stencil");

// Lifetimes: each kept object outlives the frame that made it; the holder dies after.
var holders = {
  clip: cc.ClippingNode.create(cc.DrawNode.create()),
  streak: cc.MotionStreak.create(2, 1, 8, white, cg.texture(4, 4, [0, 255, 0, 255], [0, 255, 0, 255])),
  grid: cc.NodeGrid.create(),
  replaced: cc.ClippingNode.create(new cc.Node()),
};
holders.grid.setTarget(cc.DrawNode.create());
holders.grid.setGrid(cc.TiledGrid3D.create({ width: 2, height: 2 }));
holders.replaced.setStencil(new cc.Node());
holders.replaced.setStencil(holders.replaced.getStencil());
Object.keys(holders).forEach(function (k) { holders[k].retain(); m.scene().addChild(holders[k]); });
// An uninitialised grid, switched on, on a node grid being drawn: nothing to draw into.
var bare = new cc.Grid3D();
bare.setActive(true);
var bareHolder = new cc.NodeGrid();
bareHolder.addChild(cc.DrawNode.create());
bareHolder.setGrid(bare);
m.scene().addChild(bareHolder);
bare.beforeDraw();
bare.afterDraw(node);
bare.blit();
t.after(3, function () {
  t.gc();
  t.ok(holders.clip.getStencil() instanceof cc.DrawNode, "the stencil outlives its frame");
  t.ok(holders.streak.getTexture() instanceof cc.Texture2D, "the streak's texture too");
  t.ok(holders.grid.getGrid() instanceof cc.TiledGrid3D, "the node grid's grid too");
  t.ok(holders.replaced.getStencil() instanceof cc.Node, "a stencil set again over itself lives");
  t.ok(bare.isActive() && bareHolder.getGrid() === bare, "the uninitialised grid drew nothing");
  Object.keys(holders).forEach(function (k) { holders[k].removeFromParent(); holders[k].release(); });
  bareHolder.removeFromParent();
});
t.after(5, function () {
  t.throws(function () { holders.clip.getStencil(); }, "js_kite_ClippingNode_getStencil : Invalid Native Object",
           "the clipping node died");
  t.logs();
});

// Stencils and targets that lead back to their holder (itself, an ancestor, a clipping node
// whose stencil it is) are not walked again: the scene enters, draws and exits once.
var cycles = {
  selfStencil: cc.ClippingNode.create(),
  ancestor: new cc.Node(),
  pair: cc.ClippingNode.create(),
  selfTarget: cc.NodeGrid.create(),
  ancestorTarget: new cc.Node(),
};
cycles.selfStencil.setStencil(cycles.selfStencil);
var innerClip = cc.ClippingNode.create(rect());
cycles.ancestor.addChild(innerClip);
innerClip.setStencil(cycles.ancestor);
var partner = cc.ClippingNode.create(cycles.pair);
cycles.pair.setStencil(partner);
cycles.selfTarget.setTarget(cycles.selfTarget);
var innerGrid = cc.NodeGrid.create();
cycles.ancestorTarget.addChild(innerGrid);
innerGrid.setTarget(cycles.ancestorTarget);
function rect() { return cc.DrawNode.create(); }
Object.keys(cycles).forEach(function (k) { m.scene().addChild(cycles[k]); });
t.after(8, function () {
  t.ok(cycles.selfStencil.isRunning() && innerClip.isRunning() && partner.isRunning(), "entered once, running");
  Object.keys(cycles).forEach(function (k) { cycles[k].removeFromParent(); });
  t.ok(!innerClip.isRunning() && !partner.isRunning(), "exited");
  // Cut the cycles so that the nodes can go.
  cycles.selfStencil.setStencil(new cc.Node());
  innerClip.setStencil(new cc.Node());
  partner.setStencil(new cc.Node());
  cycles.selfTarget.setTarget(new cc.Node());
  innerGrid.setTarget(new cc.Node());
});
