// cc.ParticleBatchNode through its table: names, lengths, defaults, failures; a node made by new
// (no atlas); insertChild, removeChildAtIndex and disableParticle outside their ranges; systems
// whose atlas index was set to anything; the batch node and its systems dying first.
require("lib/table_checks.js");
var t = __t, m = __n, sb = __sb, rb = __rb, checks = tableChecks;
function fn(name) { return "js_kite_ParticleBatchNode_" + name; }
function refused(row, reason) { return "ParticleBatchNode: " + row + " refused: " + reason; }
var noAtlas = "the node has no texture atlas (not initialised)";
var white = sb.texture(255, 255, 255);
function system(total) { return rb.system(white, total, [255, 255, 255], 8, 8); }
function indexes(batch) {
  return batch.getChildren().map(function (s) { return rb.slot(s).index; });
}

// The table: order, lengths, statics, ctor.
var proto = cc.ParticleBatchNode.prototype;
var own = Object.keys(proto).filter(function (k) { return k !== "__nativeObj"; });
t.eq(own, ["setTexture", "initWithTexture", "disableParticle", "getTexture", "setTextureAtlas", "initWithFile",
           "setBlendFunc", "removeAllChildrenWithCleanup", "getTextureAtlas", "getBlendFunc", "insertChild",
           "removeChildAtIndex", "ctor"], "rows in table order");
t.eq(own.map(function (k) { return proto[k].length; }), [1, 2, 1, 0, 1, 2, 1, 1, 0, 0, 2, 2, 0], "lengths");
t.eq([cc.ParticleBatchNode.create.length, cc.ParticleBatchNode.createWithTexture.length], [1, 1], "static lengths");
t.ok(Object.getPrototypeOf(proto) === cc.Node.prototype, "under cc.Node");

// Creators: capacity 500 when left out.
var batch = cc.ParticleBatchNode.create("data/digits.png");
t.ok(batch instanceof cc.ParticleBatchNode, "create with a file");
t.eq(rb.atlas(batch), { capacity: 500, quads: 0 }, "default capacity 500");
t.eq(rb.atlas(cc.ParticleBatchNode.create("data/digits.png", 20)).capacity, 20, "capacity given");
t.ok(batch.getTexture() instanceof cc.Texture2D, "its texture");
t.eq(rb.atlas(cc.ParticleBatchNode.createWithTexture(white)).capacity, 500, "createWithTexture: 500");
t.eq(rb.atlas(cc.ParticleBatchNode.createWithTexture(white, 3)).capacity, 3, "and a given one");
t.ok(cc.ParticleBatchNode.createWithTexture(white).getTexture() === white, "the same texture object");
t.eq(cc.ParticleBatchNode.createWithTexture(white, -1), null, "a negative capacity: null (the atlas refuses it)");
t.eq(batch.getTextureAtlas(), null, "getTextureAtlas with an atlas: null");
t.eq(batch.getBlendFunc(), { src: 1, dst: 771 }, "premultiplied blending");
batch.setBlendFunc({ src: 770, dst: 1 });
t.eq(batch.getBlendFunc(), { src: 770, dst: 1 }, "setBlendFunc");
var missing = cc.ParticleBatchNode.create("data/missing.png");
t.eq([missing.getTexture(), rb.atlas(missing).capacity], [null, 500], "a missing image still gives a node");
t.eq(missing.initWithFile("data/missing.png", 10), true, "initWithFile of a missing image: true");
t.eq(rb.atlas(missing).capacity, 10, "with its capacity");
t.eq(missing.initWithTexture(white, 7), true, "initWithTexture");
t.eq([rb.atlas(missing).capacity, missing.getTexture() === white], [7, true], "a new atlas over the texture");
// A texture without premultiplied alpha turns the default blending into straight alpha.
var straight = cc.ParticleBatchNode.createWithTexture(white);
straight.setTexture(batch.getTexture());
t.eq(straight.getBlendFunc(), batch.getTexture().hasPremultipliedAlpha() ? { src: 1, dst: 771 } : { src: 770, dst: 771 },
     "setTexture adapts the default blending");
t.ok(straight.getTexture() === batch.getTexture(), "setTexture");

checks.table([
  ["create none", function () { cc.ParticleBatchNode.create(); }, fn("create") + " : wrong number of arguments", null],
  ["create three", function () { cc.ParticleBatchNode.create("a", 1, 2); }, fn("create") + " : wrong number of arguments", null],
  ["create NaN capacity", function () { cc.ParticleBatchNode.create("a", "x"); }, fn("create") + " : Error processing arguments", fn("create")],
  ["createWithTexture none", function () { cc.ParticleBatchNode.createWithTexture(); }, fn("createWithTexture") + " : wrong number of arguments", null],
  ["createWithTexture null", function () { cc.ParticleBatchNode.createWithTexture(null); }, fn("createWithTexture") + " : Error processing arguments", fn("createWithTexture")],
  ["createWithTexture plain", function () { cc.ParticleBatchNode.createWithTexture({}); }, "Invalid Native Object", fn("createWithTexture")],
  ["setTexture null", function () { batch.setTexture(null); }, fn("setTexture") + " : Error processing arguments", fn("setTexture")],
  ["setTexture none", function () { batch.setTexture(); }, fn("setTexture") + " : wrong number of arguments: 0, was expecting 1", null],
  ["setTextureAtlas a texture", function () { batch.setTextureAtlas(white); }, fn("setTextureAtlas") + " : Error processing arguments", fn("setTextureAtlas")],
  ["setTextureAtlas a number", function () { batch.setTextureAtlas(1); }, fn("setTextureAtlas") + " : Error processing arguments", fn("setTextureAtlas")],
  ["initWithTexture one", function () { batch.initWithTexture(white); }, fn("initWithTexture") + " : wrong number of arguments: 1, was expecting 2", null],
  ["initWithFile one", function () { batch.initWithFile("a"); }, fn("initWithFile") + " : wrong number of arguments: 1, was expecting 2", null],
  ["insertChild one", function () { batch.insertChild(system(1)); }, fn("insertChild") + " : wrong number of arguments: 1, was expecting 2", null],
  ["insertChild null", function () { batch.insertChild(null, 0); }, fn("insertChild") + " : Error processing arguments", fn("insertChild")],
  ["insertChild plain", function () { batch.insertChild({}, 0); }, "Invalid Native Object", fn("insertChild")],
  ["insertChild a node", function () { batch.insertChild(new cc.Node(), 0); }, fn("insertChild") + " : Error processing arguments", fn("insertChild")],
  ["removeChildAtIndex one", function () { batch.removeChildAtIndex(0); }, fn("removeChildAtIndex") + " : wrong number of arguments: 1, was expecting 2", null],
  ["removeChildAtIndex NaN", function () { batch.removeChildAtIndex("x", true); }, fn("removeChildAtIndex") + " : Error processing arguments", fn("removeChildAtIndex")],
  ["disableParticle NaN", function () { batch.disableParticle(undefined); }, fn("disableParticle") + " : Error processing arguments", fn("disableParticle")],
  ["setBlendFunc a number", function () { batch.setBlendFunc(1); }, fn("setBlendFunc") + " : Error processing arguments", fn("setBlendFunc")],
  ["getTextureAtlas one", function () { batch.getTextureAtlas(1); }, fn("getTextureAtlas") + " : wrong number of arguments: 1, was expecting 0", null],
  ["getTexture on a node", function () { proto.getTexture.call(new cc.Node()); }, fn("getTexture") + " : Invalid Native Object", fn("getTexture")],
  ["insertChild on the prototype", function () { proto.insertChild.call(proto, system(1), 0); }, fn("insertChild") + " : Invalid Native Object", fn("insertChild")],
]);

// Children: consecutive runs of their particle counts in child order.
var nodes = cc.ParticleBatchNode.createWithTexture(white, 4);
nodes.retain();
var a = system(2), b = system(3);
nodes.addChild(a);
nodes.addChild(b);
t.eq([rb.atlas(nodes), indexes(nodes)], [{ capacity: 5, quads: 5 }, [0, 2]], "two runs, the atlas grown");
t.ok(rb.slot(a).batch === nodes, "the system writes into the batch");
t.logs();
nodes.addChild(a);
t.eq(t.logs(), ["Node: addChild refused: the child is already added"], "a child added twice: refused");
var elsewhere = new cc.Node();
var adopted = system(1);
elsewhere.addChild(adopted);
nodes.addChild(adopted, 0, 5);
t.eq(t.logs(), ["Node: addChild refused: the child already has a parent"], "another node's child: refused");
t.eq([nodes.getChildrenCount(), rb.atlas(nodes).quads, adopted.getParent() === elsewhere], [2, 5, true], "and nothing changed");
nodes.addChild(new cc.Node());
t.eq(nodes.getChildrenCount(), 2, "only particle systems become children");

// insertChild: a child, at an index from 0 to the quad count; anything else changes nothing.
var stranger = system(4);
var before = [rb.atlas(nodes), indexes(nodes), rb.slot(stranger)];
[
  [function () { nodes.insertChild(stranger, 0); }, refused("insertChild", "the system is not a child of this node")],
  [function () { nodes.insertChild(adopted, 0); }, refused("insertChild", "the system is not a child of this node")],
  [function () { nodes.insertChild(a, -1); }, refused("insertChild", "index -1 is outside 0 ... 5")],
  [function () { nodes.insertChild(a, 6); }, refused("insertChild", "index 6 is outside 0 ... 5")],
  [function () { nodes.insertChild(b, 1e9); }, refused("insertChild", "index 1000000000 is outside 0 ... 5")],
].forEach(function (row, i) {
  t.logs();
  row[0]();
  t.eq(t.logs(), [row[1]], "insertChild case " + i + ": logged");
  t.eq([rb.atlas(nodes), indexes(nodes), rb.slot(stranger)], before, "insertChild case " + i + ": nothing changed");
});
nodes.insertChild(b, 5);
t.eq([rb.atlas(nodes), indexes(nodes)], [{ capacity: 8, quads: 8 }, [0, 2]], "insertChild at the quad count opens a run");

// removeChildAtIndex outside 0 ... children - 1 and disableParticle outside the atlas: nothing.
[-1, 2, 1e10].forEach(function (index) {
  t.logs();
  nodes.removeChildAtIndex(index, true);
  t.eq([nodes.getChildrenCount(), rb.atlas(nodes).quads, t.logs()], [2, 8, []], "removeChildAtIndex " + index + ": nothing");
});
rb.update(a, 0.01);
t.ok(rb.slot(a).particles > 0, "a emits into the batch");
var quad = rb.quad(nodes, 0);
t.ok(quad[2] > quad[0], "its first quad drawn: " + quad);
[-1, 8, 1e9].forEach(function (index) {
  nodes.disableParticle(index);
  t.eq(rb.quad(nodes, 0), quad, "disableParticle " + index + ": nothing");
});
nodes.disableParticle(0);
t.eq(rb.quad(nodes, 0), [0, 0, 0, 0], "disableParticle 0 collapses the quad");

// A system's atlas index set to anything is stored; the batch keeps the runs from its child list
// and no quad is written outside the atlas.
[1e9, -5, 7, -2147483648].forEach(function (index) {
  rb.setAtlasIndex(b, index);
  t.eq(rb.slot(b).index, index, "setAtlasIndex " + index + " stored");
  rb.update(b, 0.01);
  rb.update(b, 0.01);
});
// A system added after one with a stray index still gets the run after it.
rb.setAtlasIndex(b, 1e9);
var third = system(1);
nodes.addChild(third, 5);
t.eq([rb.atlas(nodes).quads, indexes(nodes)], [9, [0, 2, 5]], "addChild after a stray index: the run after the others");
nodes.removeChild(third, true);
t.eq([rb.atlas(nodes).quads, indexes(nodes)], [8, [0, 2]], "and out again");
rb.setAtlasIndex(a, -3);
nodes.reorderChild(a, 1);
t.eq([nodes.getChildren()[0] === b, indexes(nodes)], [true, [0, 3]], "reorderChild with a stray index: runs from the child list");
rb.setAtlasIndex(b, 1e9);
nodes.removeChild(b, true);
// Of the 8 quads, b's run (0 ... 2) goes; a's and the 3 that insertChild opened stay.
t.eq([rb.atlas(nodes).quads, indexes(nodes)], [5, [0]], "removeChild with a stray index takes out the child's run");
nodes.removeAllChildrenWithCleanup(0);
t.eq([rb.atlas(nodes).quads, nodes.getChildrenCount(), rb.slot(a).batch], [0, 0, null], "removeAllChildrenWithCleanup");

// removeAllChildrenWithCleanup takes the truth of its argument: a non-empty text cleans up.
[["yes", 0], [0, 1]].forEach(function (row) {
  var moving = system(1);
  moving.retain();
  nodes.addChild(moving);
  moving.runAction(cc.RotateBy.create(10, 360));
  nodes.removeAllChildrenWithCleanup(row[0]);
  t.eq(moving.getNumberOfRunningActions(), row[1], "cleanup " + JSON.stringify(row[0]));
  moving.release();
});

// The other side dies first: a batch node dying lets its kept system draw on its own again; a
// system dying first leaves the batch able to go on.
var kept = system(2);
kept.retain();
nodes.addChild(kept);
nodes.addChild(system(1));
m.scene().addChild(nodes);
nodes.release();
t.after(2, function () {
  t.gc();
  nodes.removeChildAtIndex(1, true);
  nodes.addChild(system(3));
  t.eq(rb.atlas(nodes).quads, 5, "a dead system's run is gone, a new one added");
  nodes.removeFromParent();
});
t.after(4, function () {
  t.gc();
  t.eq([rb.slot(kept).batch, kept.getParent()], [null, null], "the batch node died: the system is free");
  rb.update(kept, 0.01);
  rb.update(kept, 0.01);
  t.ok(rb.slot(kept).particles > 0, "and emits into its own quads");
  kept.release();
});

// An atlas handed over from C++ is the node's own: kept while the node lives (the one it
// replaces is released), and the node draws from it.
var handed = cc.ParticleBatchNode.createWithTexture(white, 2);
handed.retain();
handed.addChild(system(2));
t.eq(rb.replaceAtlas(handed, 6), true, "a new atlas handed over");
t.eq(rb.atlas(handed), { capacity: 6, quads: 0 }, "the node holds it");
t.after(1, function () {
  handed.addChild(system(3));
  t.eq(rb.atlas(handed), { capacity: 6, quads: 3 }, "and adds into it after the frame");
  m.scene().addChild(handed);
});
t.after(3, function () {
  t.ok(rb.quad(handed, 0)[2] > rb.quad(handed, 0)[0], "drawn from it");
  handed.removeFromParent();
  handed.release();
});

// Made by new: no atlas; rows, addChild and drawing do nothing until initWithTexture.
var bare = new cc.ParticleBatchNode();
bare.retain();
t.eq([bare.getTextureAtlas(), rb.atlas(bare), bare.getTexture()], [null, null, null], "no atlas, no texture");
var orphan = system(2);
orphan.retain();
[
  [function () { bare.addChild(orphan); }, [refused("addChild", noAtlas)]],
  [function () { bare.addChild(orphan, 2, 3); }, [refused("addChild", noAtlas)]],
  [function () { bare.insertChild(orphan, 0); }, [refused("insertChild", noAtlas)]],
  [function () { bare.removeChildAtIndex(0, true); }, []],
  [function () { bare.disableParticle(0); }, []],
  [function () { bare.setTexture(white); }, []],
  [function () { bare.removeAllChildrenWithCleanup(true); }, []],
  [function () { bare.removeChild(orphan, true); }, []],
  [function () { bare.reorderChild(orphan, 3); }, []],
].forEach(function (row, i) {
  t.logs();
  row[0]();
  t.eq([t.logs(), bare.getChildrenCount(), bare.getTexture(), rb.slot(orphan).batch], [row[1], 0, null, null], "bare case " + i);
});
bare.setBlendFunc({ src: 1, dst: 1 });
t.eq(bare.getBlendFunc(), { src: 1, dst: 1 }, "blending is kept");
t.after(6, function () {
  m.scene().addChild(bare);
});
t.after(8, function () {
  sb.record();
  t.after(1, function () {
    t.eq(sb.draws(), 0, "drawn: nothing");
    t.eq(bare.initWithTexture(white, 2), true, "initWithTexture gives it an atlas");
    bare.addChild(orphan);
    t.eq([rb.atlas(bare), bare.getChildrenCount()], [{ capacity: 2, quads: 2 }, 1], "then it takes children");
    bare.removeFromParent();
    bare.release();
    orphan.release();
  });
});

// ctor binds a native to a script subclass's object and passes its arguments to _ctor.
var called = [];
var Sub = function () { this.ctor(1, "two"); };
Sub.prototype = Object.create(proto);
Sub.prototype._ctor = function () { called.push([].slice.call(arguments)); };
var sub = new Sub();
t.eq([m.describe(sub).cls, rb.atlas(sub), called], ["kite::ParticleBatchNode", null, [[1, "two"]]], "ctor: a bare node, _ctor called");
t.eq(sub.initWithFile("data/digits.png", 3), true, "initWithFile on it");
t.eq(rb.atlas(sub).capacity, 3, "its capacity");
