// cc.Sprite through its table: names, lengths, forms and their failures, what the caches lack,
// construction, and batch nodes that do not hold the sprite.
require("lib/table_checks.js");
var t = __t, checks = tableChecks, sb = __sb, sp = __sp, m = __n;
function fn(name) { return "js_kite_Sprite_" + name; }
function count(name) { return fn(name) + " : wrong number of arguments"; }
function counted(name, given, expected) { return count(name) + ": " + given + ", was expecting " + expected; }
function processing(name) { return fn(name) + " : Error processing arguments"; }
function rect(x, y, w, h) { return { x: x, y: y, width: w, height: h }; }
var refusal = "Sprite: setBatchNode refused: the batch node does not hold the sprite";

// The table: order, lengths, statics, parent.
var proto = cc.Sprite.prototype;
var own = Object.keys(proto).filter(function (k) { return k !== "__nativeObj"; });
t.eq(own, ["setSpriteFrame", "setTexture", "getTexture", "setFlippedY", "setFlippedX", "initWithSpriteFrameName",
           "initWithTexture", "getBatchNode", "getOffsetPosition", "removeAllChildrenWithCleanup", "updateTransform",
           "setTextureRect", "init", "isFrameDisplayed", "getAtlasIndex", "setBatchNode", "getBlendFunc",
           "setDisplayFrameWithAnimationName", "setTextureAtlas", "getSpriteFrame", "isDirty", "setAtlasIndex",
           "setDirty", "isTextureRectRotated", "getTextureRect", "initWithFile", "setBlendFunc", "getTextureAtlas",
           "initWithSpriteFrame", "isFlippedX", "isFlippedY", "setVertexRect", "ctor", "textureLoaded"],
     "33 rows in table order, then the hand-written one");
t.eq(own.map(function (k) { return proto[k].length; }),
     [1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 2, 1, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 0], "lengths");
t.eq(["create", "createWithTexture", "createWithSpriteFrameName", "createWithSpriteFrame"].map(function (k) {
  return [typeof cc.Sprite[k], cc.Sprite[k].length];
}), [["function", 0], ["function", 1], ["function", 1], ["function", 1]], "the 4 statics and their lengths");
t.ok(Object.getPrototypeOf(proto) === cc.Node.prototype, "under cc.Node");
t.eq(cc.Sprite.length, 0, "constructor length 0");

// Creators.
var file = "data/blocks.png";
var empty = cc.Sprite.create();
t.ok(empty instanceof cc.Sprite, "create(): a sprite");
t.eq([empty.getTextureRect(), empty.getContentSize()], [rect(0, 0, 0, 0), { width: 0, height: 0 }],
     "create(): initialised, empty");
t.ok(empty.getTexture() instanceof cc.Texture2D, "create(): the white texture");
t.logs();
t.eq(cc.Sprite.create("data/missing.png"), null, "create(missing file): null");
t.eq(cc.Sprite.create("data/missing.png", rect(0, 0, 1, 1)), null, "create(missing file, rect): null");
var whole = cc.Sprite.create(file);
t.eq(whole.getTextureRect(), rect(0, 0, 32, 16), "create(file): the whole texture");
var texture = whole.getTexture();
t.ok(texture === whole.getTexture(), "getTexture: the same script object for the same texture");
t.eq(cc.Sprite.create(file, rect(8, 0, 8, 12)).getTextureRect(), rect(8, 0, 8, 12), "create(file, rect)");
var two = cc.Sprite.createWithTexture(texture, rect(8, 0, 8, 12));
var three = cc.Sprite.createWithTexture(texture, rect(8, 0, 8, 12), false);
t.eq([two.getTextureRect(), two.isTextureRectRotated(), two.getContentSize(), two.getOffsetPosition()],
     [three.getTextureRect(), three.isTextureRectRotated(), three.getContentSize(), three.getOffsetPosition()],
     "createWithTexture(texture, rect) is (texture, rect, false)");
t.eq(two.isTextureRectRotated(), false, "not rotated");
t.eq(cc.Sprite.createWithTexture(texture, rect(0, 0, 8, 12), 1).isTextureRectRotated(), true,
     "createWithTexture rotated by the script truth");
t.eq(cc.Sprite.createWithTexture(texture).getTextureRect(), rect(0, 0, 32, 16), "createWithTexture(texture)");

// Frames and animations the caches hold.
var frameRed = cc.SpriteFrame.createWithTexture(texture, rect(0, 0, 8, 12));
var frameGreen = cc.SpriteFrame.createWithTexture(texture, rect(8, 0, 8, 12));
sp.cacheFrame(frameRed, "red.png");
sp.cacheFrame(frameGreen, "null");
sp.cacheAnimation("walk", [frameRed, frameGreen]);
t.ok(cc.Sprite.createWithSpriteFrameName("red.png").isFrameDisplayed(frameRed), "createWithSpriteFrameName");
t.eq(cc.Sprite.createWithSpriteFrameName("missing.png"), null, "a frame name the cache lacks: null");
t.ok(cc.Sprite.createWithSpriteFrame(frameGreen).isFrameDisplayed(frameGreen), "createWithSpriteFrame");

checks.table([
  ["create three", function () { cc.Sprite.create(file, rect(0, 0, 1, 1), 1); }, count("create"), null],
  ["create bad rect", function () { cc.Sprite.create(file, "x"); }, count("create"), null],
  ["create symbol", function () { cc.Sprite.create(Symbol()); }, count("create"), null],
  ["createWithTexture none", function () { cc.Sprite.createWithTexture(); }, count("createWithTexture"), null],
  ["createWithTexture four", function () { cc.Sprite.createWithTexture(texture, rect(0, 0, 1, 1), false, 1); }, count("createWithTexture"), null],
  ["createWithTexture text", function () { cc.Sprite.createWithTexture(file); }, count("createWithTexture"), null],
  ["createWithTexture null", function () { cc.Sprite.createWithTexture(null); }, count("createWithTexture"), null],
  ["createWithTexture bad rect", function () { cc.Sprite.createWithTexture(texture, "x"); }, count("createWithTexture"), null],
  ["createWithTexture bad rect three", function () { cc.Sprite.createWithTexture(texture, 1, true); }, count("createWithTexture"), null],
  ["createWithTexture plain", function () { cc.Sprite.createWithTexture({}); }, "Invalid Native Object", fn("createWithTexture")],
  ["createWithTexture plain two", function () { cc.Sprite.createWithTexture({}, rect(0, 0, 1, 1)); }, "Invalid Native Object", fn("createWithTexture")],
  ["createWithSpriteFrameName none", function () { cc.Sprite.createWithSpriteFrameName(); }, count("createWithSpriteFrameName"), null],
  ["createWithSpriteFrame two", function () { cc.Sprite.createWithSpriteFrame(frameRed, 1); }, count("createWithSpriteFrame"), null],
  ["createWithSpriteFrame null", function () { cc.Sprite.createWithSpriteFrame(null); }, processing("createWithSpriteFrame"), fn("createWithSpriteFrame")],
  ["createWithSpriteFrame text", function () { cc.Sprite.createWithSpriteFrame("red.png"); }, processing("createWithSpriteFrame"), fn("createWithSpriteFrame")],
  ["createWithSpriteFrame plain", function () { cc.Sprite.createWithSpriteFrame({}); }, "Invalid Native Object", fn("createWithSpriteFrame")],
]);

// setSpriteFrame and setTexture: an object is the frame (texture), any other value its name.
var s = cc.Sprite.createWithSpriteFrame(frameRed);
s.setSpriteFrame(frameGreen);
t.ok(s.isFrameDisplayed(frameGreen), "setSpriteFrame(frame)");
s.setSpriteFrame("red.png");
t.ok(s.isFrameDisplayed(frameRed), "setSpriteFrame(name) through the cache");
s.setSpriteFrame(null);
t.ok(s.isFrameDisplayed(frameGreen), "setSpriteFrame(null) names the frame \"null\"");
s.setSpriteFrame("red.png");
// Names the caches lack, indices outside the animation: nothing changes, nothing is logged but
// the line of a file that is not found.
[["setSpriteFrame missing", function () { s.setSpriteFrame("missing.png"); }],
 ["setSpriteFrame undefined", function () { s.setSpriteFrame(undefined); }],
 ["setSpriteFrame number", function () { s.setSpriteFrame(7); }],
 ["animation missing", function () { s.setDisplayFrameWithAnimationName("run", 0); }],
 ["animation index 2", function () { s.setDisplayFrameWithAnimationName("walk", 2); }],
 ["animation index -1", function () { s.setDisplayFrameWithAnimationName("walk", -1); }],
 ["animation index 2^40", function () { s.setDisplayFrameWithAnimationName("walk", 1099511627776); }],
 ["setTexture missing file", function () { s.setTexture("data/missing.png"); }, ["file not found: data/missing.png"]],
 ["setTexture null", function () { s.setTexture(null); }, ["file not found: null"]],
].forEach(function (row) {
  t.logs();
  t.eq(row[1](), undefined, row[0] + ": undefined");
  t.ok(s.isFrameDisplayed(frameRed), row[0] + ": the frame unchanged");
  t.eq([s.getTextureRect(), s.getContentSize()], [rect(0, 0, 8, 12), { width: 8, height: 12 }], row[0] + ": the rectangle unchanged");
  t.ok(s.getTexture() === texture, row[0] + ": the texture unchanged");
  t.eq(t.logs(), row[2] || [], row[0] + ": logged");
});
s.setDisplayFrameWithAnimationName("walk", 1);
t.ok(s.isFrameDisplayed(frameGreen), "setDisplayFrameWithAnimationName: the frame at the index");
s.setDisplayFrameWithAnimationName("walk", "0");
t.ok(s.isFrameDisplayed(frameRed), "an index as text");
var plain = cc.Sprite.create();
plain.setTexture(texture);
t.ok(plain.getTexture() === texture, "setTexture(texture)");
var byFile = cc.Sprite.create();
byFile.setTexture(file);
t.eq([byFile.getTexture() === texture, byFile.getTextureRect()], [true, rect(0, 0, 32, 16)], "setTexture(file): shown whole");
t.ok(sp.file("null", 4), "a file named \"null\"");
var nulled = cc.Sprite.create();
nulled.setTexture(null);
t.eq(nulled.getTextureRect(), rect(0, 0, 4, 4), "setTexture(null) loads the file named \"null\"");

checks.table([
  ["setSpriteFrame none", function () { s.setSpriteFrame(); }, count("setSpriteFrame"), null],
  ["setSpriteFrame two", function () { s.setSpriteFrame("red.png", 1); }, count("setSpriteFrame"), null],
  ["setSpriteFrame symbol", function () { s.setSpriteFrame(Symbol()); }, count("setSpriteFrame"), null],
  ["setSpriteFrame string object", function () { s.setSpriteFrame(new String("red.png")); }, "Invalid Native Object", fn("setSpriteFrame")],
  ["setSpriteFrame plain", function () { s.setSpriteFrame({}); }, "Invalid Native Object", fn("setSpriteFrame")],
  ["setTexture none", function () { s.setTexture(); }, count("setTexture"), null],
  ["setTexture symbol", function () { s.setTexture(Symbol()); }, count("setTexture"), null],
  ["setTexture plain", function () { s.setTexture({}); }, "Invalid Native Object", fn("setTexture")],
  ["setDisplayFrameWithAnimationName one", function () { s.setDisplayFrameWithAnimationName("walk"); }, counted("setDisplayFrameWithAnimationName", 1, 2), null],
  ["setDisplayFrameWithAnimationName NaN index", function () { s.setDisplayFrameWithAnimationName("walk", "x"); }, processing("setDisplayFrameWithAnimationName"), fn("setDisplayFrameWithAnimationName")],
]);
// A conversion that throws keeps its own exception; the processing error is only logged.
[["createWithSpriteFrameName", function () { cc.Sprite.createWithSpriteFrameName(Symbol()); }],
 ["setDisplayFrameWithAnimationName", function () { s.setDisplayFrameWithAnimationName(Symbol(), 0); }],
].forEach(function (row) {
  t.logs();
  t.throws(row[1], "can't convert symbol to string", row[0] + " symbol");
  t.eq(t.logs()[1], processing(row[0]), row[0] + " symbol: the processing error logged");
});
t.ok(s.isFrameDisplayed(frameRed), "the failed calls changed nothing");

// Initialisers with several forms.
var init = new cc.Sprite();
t.eq(init.initWithTexture(texture), true, "initWithTexture(texture)");
t.eq(init.getTextureRect(), rect(0, 0, 32, 16), "the whole texture");
t.eq(init.initWithTexture(texture, rect(0, 0, 8, 4)), true, "initWithTexture(texture, rect)");
t.eq([init.getTextureRect(), init.isTextureRectRotated()], [rect(0, 0, 8, 4), false], "its rectangle");
t.eq(init.initWithTexture(texture, rect(0, 0, 8, 4), true), true, "initWithTexture(texture, rect, rotated)");
t.eq(init.isTextureRectRotated(), true, "rotated");
t.eq(init.initWithFile(file), true, "initWithFile(file)");
t.eq(init.getTextureRect(), rect(0, 0, 32, 16), "the whole file");
t.eq(init.initWithFile(file, rect(8, 0, 8, 12)), true, "initWithFile(file, rect)");
t.eq(init.getTextureRect(), rect(8, 0, 8, 12), "its rectangle");
t.eq(init.initWithFile("data/missing.png"), false, "initWithFile(missing file): false");
t.eq(init.getTextureRect(), rect(8, 0, 8, 12), "and nothing changed");
t.eq(init.initWithSpriteFrameName("missing.png"), false, "initWithSpriteFrameName of a name the cache lacks: false");
t.eq(init.initWithSpriteFrameName("red.png"), true, "initWithSpriteFrameName");
t.ok(init.isFrameDisplayed(frameRed), "shows the frame");
t.eq(init.initWithSpriteFrame(frameGreen), true, "initWithSpriteFrame");
t.ok(init.isFrameDisplayed(frameGreen), "shows that frame");
t.eq(init.init(), true, "init");
t.eq(init.getTextureRect(), rect(0, 0, 0, 0), "init: empty again");
init.setTextureRect(rect(1, 2, 3, 4));
t.eq([init.getTextureRect(), init.getContentSize(), init.isTextureRectRotated()],
     [rect(1, 2, 3, 4), { width: 3, height: 4 }, false], "setTextureRect(rect)");
init.setTextureRect(rect(1, 2, 3, 4), "yes", { width: 5, height: 6 });
t.eq([init.getTextureRect(), init.getContentSize(), init.isTextureRectRotated()],
     [rect(1, 2, 3, 4), { width: 5, height: 6 }, true], "setTextureRect(rect, rotated, untrimmed size)");
t.eq(init.getOffsetPosition(), { x: 1, y: 1 }, "getOffsetPosition: centred in the untrimmed size");
init.setVertexRect(rect(0, 0, 2, 2));
t.eq(init.getTextureRect(), rect(0, 0, 2, 2), "setVertexRect stores the rectangle");

checks.table([
  ["initWithTexture none", function () { init.initWithTexture(); }, count("initWithTexture"), null],
  ["initWithTexture four", function () { init.initWithTexture(texture, rect(0, 0, 1, 1), true, 1); }, count("initWithTexture"), null],
  ["initWithTexture null", function () { init.initWithTexture(null); }, count("initWithTexture"), null],
  ["initWithTexture text rect", function () { init.initWithTexture(texture, "x"); }, count("initWithTexture"), null],
  ["initWithTexture text rect three", function () { init.initWithTexture(texture, "x", true); }, count("initWithTexture"), null],
  ["initWithTexture plain", function () { init.initWithTexture({}, rect(0, 0, 1, 1)); }, "Invalid Native Object", fn("initWithTexture")],
  ["initWithFile none", function () { init.initWithFile(); }, count("initWithFile"), null],
  ["initWithFile three", function () { init.initWithFile(file, rect(0, 0, 1, 1), 1); }, count("initWithFile"), null],
  ["initWithFile bad rect", function () { init.initWithFile(file, 5); }, count("initWithFile"), null],
  ["setTextureRect none", function () { init.setTextureRect(); }, count("setTextureRect"), null],
  ["setTextureRect two", function () { init.setTextureRect(rect(0, 0, 1, 1), true); }, count("setTextureRect"), null],
  ["setTextureRect bad rect", function () { init.setTextureRect("x"); }, count("setTextureRect"), null],
  ["setTextureRect bad size", function () { init.setTextureRect(rect(0, 0, 1, 1), true, 3); }, count("setTextureRect"), null],
  ["initWithSpriteFrame null", function () { init.initWithSpriteFrame(null); }, processing("initWithSpriteFrame"), fn("initWithSpriteFrame")],
  ["isFrameDisplayed null", function () { init.isFrameDisplayed(null); }, processing("isFrameDisplayed"), fn("isFrameDisplayed")],
  ["isFrameDisplayed plain", function () { init.isFrameDisplayed({}); }, "Invalid Native Object", fn("isFrameDisplayed")],
  ["setFlippedX none", function () { init.setFlippedX(); }, counted("setFlippedX", 0, 1), null],
  ["setFlippedY two", function () { init.setFlippedY(true, 1); }, counted("setFlippedY", 2, 1), null],
  ["getTexture one", function () { init.getTexture(1); }, counted("getTexture", 1, 0), null],
  ["setVertexRect bad", function () { init.setVertexRect(1); }, processing("setVertexRect"), fn("setVertexRect")],
  ["setBlendFunc bad", function () { init.setBlendFunc(1); }, processing("setBlendFunc"), fn("setBlendFunc")],
  ["setAtlasIndex NaN", function () { init.setAtlasIndex("x"); }, processing("setAtlasIndex"), fn("setAtlasIndex")],
  ["setTextureAtlas texture", function () { init.setTextureAtlas(texture); }, processing("setTextureAtlas"), fn("setTextureAtlas")],
  ["setTextureAtlas null", function () { init.setTextureAtlas(null); }, processing("setTextureAtlas"), fn("setTextureAtlas")],
  // No native behind `this`: reported before the count.
  ["on the prototype", function () { proto.setFlippedX.call(proto); }, fn("setFlippedX") + " : Invalid Native Object", fn("setFlippedX")],
  ["on the prototype, several forms", function () { proto.setSpriteFrame.call(proto, 1, 2, 3); }, fn("setSpriteFrame") + " : Invalid Native Object", fn("setSpriteFrame")],
  ["on a node", function () { proto.getTextureRect.call(new cc.Node()); }, fn("getTextureRect") + " : Invalid Native Object", fn("getTextureRect")],
]);

// Booleans by the script truth; fields and slots read back.
var flags = cc.Sprite.create();
[["", false], ["0", true], [0, false], [{}, true], [null, false]].forEach(function (row) {
  flags.setFlippedX(row[0]);
  flags.setFlippedY(row[0]);
  t.eq([flags.isFlippedX(), flags.isFlippedY()], [row[1], row[1]], "flipped by " + JSON.stringify(row[0]));
});
flags.setDirty(1);
t.eq(flags.isDirty(), true, "setDirty");
flags.setDirty(0);
t.eq(flags.isDirty(), false, "setDirty false");
t.eq(flags.getAtlasIndex(), -1, "no atlas slot");
flags.setAtlasIndex(5);
t.eq(flags.getAtlasIndex(), 5, "setAtlasIndex stores");
flags.setAtlasIndex(-1);
flags.setBlendFunc({ src: 770, dst: 771 });
t.eq(flags.getBlendFunc(), { src: 770, dst: 771 }, "setBlendFunc");
t.eq(flags.getBatchNode(), null, "getBatchNode: null while self-rendering");
t.eq(flags.getTextureAtlas(), null, "getTextureAtlas: null");
flags.addChild(cc.Sprite.create());
flags.removeAllChildrenWithCleanup(true);
t.eq(flags.getChildrenCount(), 0, "removeAllChildrenWithCleanup");
t.eq(flags.updateTransform(), undefined, "updateTransform while self-rendering");
var f1 = s.getSpriteFrame(), f2 = s.getSpriteFrame();
t.ok(f1 instanceof cc.SpriteFrame && f1 !== f2, "getSpriteFrame: a new frame each call");
t.ok(s.isFrameDisplayed(f1), "of what the sprite shows");

// Construction: the engine constructor only, then _ctor with the arguments.
var bare = new cc.Sprite(1, 2);
t.eq([bare.getTexture(), bare.getTextureRect()], [null, rect(0, 0, 0, 0)], "new: not initialised");
var seen = [];
proto._ctor = function (a, b) { seen.push(a, b); };
var withCtor = new cc.Sprite(3, 4);
t.eq(seen, [3, 4], "new passes its arguments to _ctor");
t.eq(m.describe(withCtor).cls, "kite::Sprite", "with a native of its own");
delete proto._ctor;
var sub = Object.create(proto), subArgs = null;
sub._ctor = function () { subArgs = Array.prototype.slice.call(arguments); };
t.eq(proto.ctor.call(sub, 5, 6), undefined, "ctor gives undefined");
t.eq([subArgs, m.describe(sub).cls], [[5, 6], "kite::Sprite"], "ctor binds a native and runs _ctor");
t.eq(sub.init(), true, "and the subclass's object works");

// setBatchNode: only the batch node that holds the sprite.
var batch = cc.SpriteBatchNode.createWithTexture(texture);
var held = cc.Sprite.createWithTexture(texture);
batch.addChild(held);
var loose = cc.Sprite.createWithTexture(texture);
loose.retain();
var other = cc.SpriteBatchNode.createWithTexture(texture);
t.ok(held.getBatchNode() === batch, "a child of a batch node is batched by it");
t.eq(held.getTextureAtlas(), null, "getTextureAtlas inside a batch node: null");
t.logs();
held.setBatchNode(batch);
t.eq([t.logs(), sb.slot(held).batch === batch], [[], true], "its own batch node: taken");
[["a loose sprite", loose, null], ["a sprite another node holds", held, batch]].forEach(function (row) {
  t.logs();
  row[1].setBatchNode(other);
  t.eq(t.logs(), [refusal], row[0] + ": another batch node is refused with a line");
  t.ok(sb.slot(row[1]).batch === row[2], row[0] + ": its batch node unchanged");
});
t.eq(sb.descendants(other), [], "the other node batches nothing");
// Any atlas index is stored; no quad is written outside the batch node's atlas.
[-5, 1e9, 40].forEach(function (index) {
  held.setAtlasIndex(index);
  held.setDirty(true);
  held.updateTransform();
  t.eq([held.getAtlasIndex(), sb.atlas(batch).quads], [index, 1], "atlas index " + index + ": stored, no quad added");
});
held.setAtlasIndex(0);
checks.table([
  ["setBatchNode null", function () { loose.setBatchNode(null); }, processing("setBatchNode"), fn("setBatchNode")],
  ["setBatchNode a node", function () { loose.setBatchNode(new cc.Node()); }, processing("setBatchNode"), fn("setBatchNode")],
  ["setBatchNode plain", function () { loose.setBatchNode({}); }, "Invalid Native Object", fn("setBatchNode")],
]);

// The refused batch node dies first (nothing keeps it past this frame), and so does the one that
// held a sprite kept by script; the sprites live on, drawn on their own.
other = null;
held.retain();
batch = null;
var dropped = cc.Sprite.create();
var scene = cc.Scene.create();
cc.Director.getInstance().runWithScene(scene);
t.after(2, function () {
  t.gc();
  // A sprite nothing retained is gone at the frame's end; its script object has no native.
  checks.fails(["a sprite freed at the frame's end", function () { dropped.getTexture(); },
                fn("getTexture") + " : Invalid Native Object", fn("getTexture")]);
  [loose, held].forEach(function (sprite) {
    sprite.addChild(sb.sprite());
    sprite.setTexture(texture);
    sprite.setTextureRect(rect(0, 0, 4, 4));
    scene.addChild(sprite);
  });
  t.eq([held.getBatchNode(), sb.slot(held).index, held.getParent() === scene], [null, -1, true],
       "the dead batch node let its sprite go");
  t.after(2, function () {
    t.eq([loose.getChildrenCount(), loose.getBatchNode()], [1, null], "the sprite draws on its own");
    t.eq([held.getChildrenCount(), held.getBatchNode()], [1, null], "and so does the one it held");
    scene.removeChild(loose);
    scene.removeChild(held);
    loose.release();
    held.release();
  });
});
