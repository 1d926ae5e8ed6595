// cc.SpriteBatchNode through its table: names, lengths, defaults, forms, failures; nodes made by
// new (no atlas) and labels through the batch rows; sprites the node does not hold.
require("lib/table_checks.js");
var t = __t, checks = tableChecks, sb = __sb;
// The batched sprites by tag, in atlas order.
function tags(node) { return sb.descendants(node).map(function (s) { return s.getTag(); }); }
function fn(name) { return "js_kite_SpriteBatchNode_" + name; }
function refused(row, reason) { return "SpriteBatchNode: " + row + " refused: " + reason; }
var notHeld = "the sprite is neither a child nor batched by this node";

// The table: order, lengths, statics, ctor.
var proto = cc.SpriteBatchNode.prototype;
var own = Object.keys(proto).filter(function (k) { return k !== "__nativeObj"; });
t.eq(own, ["appendChild", "reorderBatch", "getTexture", "setTexture", "removeChildAtIndex",
           "removeSpriteFromAtlas", "addSpriteWithoutQuad", "atlasIndexForChild", "increaseAtlasCapacity",
           "init", "lowestAtlasIndexInChild", "getBlendFunc", "initWithTexture", "setTextureAtlas",
           "insertQuadFromSprite", "initWithFile", "setBlendFunc", "rebuildIndexInOrder", "getTextureAtlas",
           "highestAtlasIndexInChild", "ctor", "getDescendants"], "rows in table order, then the hand-written one");
t.eq(own.map(function (k) { return proto[k].length; }),
     [1, 1, 0, 1, 2, 1, 3, 2, 0, 0, 1, 0, 2, 1, 2, 2, 1, 2, 0, 1, 0, 0], "lengths");
t.eq([cc.SpriteBatchNode.create.length, cc.SpriteBatchNode.createWithTexture.length], [1, 1], "static lengths");
t.ok(Object.getPrototypeOf(proto) === cc.Node.prototype, "under cc.Node");
t.ok(Object.getPrototypeOf(cc.Label.prototype) === proto, "cc.Label under it");
t.ok(cc.Label.prototype.ctor === proto.ctor, "cc.Label binds through the batch node's ctor");

// Creators: capacity 29 when left out.
var batch = cc.SpriteBatchNode.create("data/digits.png");
t.ok(batch instanceof cc.SpriteBatchNode, "create with a file");
t.eq(sb.atlas(batch), { capacity: 29, quads: 0 }, "default capacity 29");
t.eq(sb.atlas(cc.SpriteBatchNode.create("data/digits.png", 50)).capacity, 50, "capacity given");
t.eq(cc.SpriteBatchNode.create("data/missing.png"), null, "a missing image: null");
var texture = batch.getTexture();
t.ok(texture instanceof cc.Texture2D, "its texture");
var byTexture = cc.SpriteBatchNode.createWithTexture(texture);
t.eq(sb.atlas(byTexture).capacity, 29, "createWithTexture: default capacity 29");
t.eq(sb.atlas(cc.SpriteBatchNode.createWithTexture(texture, 7)).capacity, 7, "and a given one");
t.eq(sb.atlas(cc.SpriteBatchNode.createWithTexture(texture, 0)).capacity, 29, "0 becomes 29");
t.ok(byTexture.getTexture() === texture, "the same texture object");
t.eq(batch.getTextureAtlas(), null, "getTextureAtlas with an atlas: null");
t.eq(byTexture.getBlendFunc(), { src: 1, dst: 771 }, "premultiplied blending");
byTexture.setBlendFunc({ src: 770, dst: 771 });
t.eq(byTexture.getBlendFunc(), { src: 770, dst: 771 }, "setBlendFunc");

checks.table([
  ["create none", function () { cc.SpriteBatchNode.create(); }, fn("create") + " : wrong number of arguments", null],
  ["create three", function () { cc.SpriteBatchNode.create("a", 1, 2); }, fn("create") + " : wrong number of arguments", null],
  ["create NaN capacity", function () { cc.SpriteBatchNode.create("a", "x"); }, fn("create") + " : Error processing arguments", fn("create")],
  ["createWithTexture none", function () { cc.SpriteBatchNode.createWithTexture(); }, fn("createWithTexture") + " : wrong number of arguments", null],
  ["createWithTexture null", function () { cc.SpriteBatchNode.createWithTexture(null); }, fn("createWithTexture") + " : Error processing arguments", fn("createWithTexture")],
  ["createWithTexture plain", function () { cc.SpriteBatchNode.createWithTexture({}); }, "Invalid Native Object", fn("createWithTexture")],
  ["createWithTexture a node", function () { cc.SpriteBatchNode.createWithTexture(new cc.Node()); }, fn("createWithTexture") + " : Error processing arguments", fn("createWithTexture")],
  ["appendChild none", function () { batch.appendChild(); }, fn("appendChild") + " : wrong number of arguments: 0, was expecting 1", null],
  ["appendChild null", function () { batch.appendChild(null); }, fn("appendChild") + " : Error processing arguments", fn("appendChild")],
  ["appendChild plain", function () { batch.appendChild({}); }, "Invalid Native Object", fn("appendChild")],
  ["removeChildAtIndex one", function () { batch.removeChildAtIndex(0); }, fn("removeChildAtIndex") + " : wrong number of arguments: 1, was expecting 2", null],
  ["removeChildAtIndex NaN", function () { batch.removeChildAtIndex("x", true); }, fn("removeChildAtIndex") + " : Error processing arguments", fn("removeChildAtIndex")],
  ["insertQuadFromSprite NaN", function () { batch.insertQuadFromSprite(sb.sprite(), undefined); }, fn("insertQuadFromSprite") + " : Error processing arguments", fn("insertQuadFromSprite")],
  ["setTextureAtlas number", function () { batch.setTextureAtlas(1); }, fn("setTextureAtlas") + " : Error processing arguments", fn("setTextureAtlas")],
  ["setTextureAtlas a texture", function () { batch.setTextureAtlas(texture); }, fn("setTextureAtlas") + " : Error processing arguments", fn("setTextureAtlas")],
  ["initWithTexture one", function () { batch.initWithTexture(texture); }, fn("initWithTexture") + " : wrong number of arguments: 1, was expecting 2", null],
  ["init count", function () { batch.init(1); }, fn("init") + " : wrong number of arguments: 1, was expecting 0", null],
  ["getTexture on a node", function () { proto.getTexture.call(new cc.Node()); }, fn("getTexture") + " : Invalid Native Object", fn("getTexture")],
  ["on the prototype", function () { proto.reorderBatch.call(proto, true); }, fn("reorderBatch") + " : Invalid Native Object", fn("reorderBatch")],
]);

// Children: the rows on sprites the node holds.
var a = sb.sprite(), b = sb.sprite(), c = sb.sprite();
batch.addChild(a, 0, 1);
batch.addChild(b, 0, 2);
a.addChild(c, 0, 3);
t.eq(tags(batch), [1, 2, 3], "batched as added, before the first sort");
t.eq([batch.lowestAtlasIndexInChild(a), batch.highestAtlasIndexInChild(a), batch.atlasIndexForChild(b, 0)],
     [2, 2, 3], "atlas index queries");
t.eq(sb.atlas(batch).quads, 3, "a quad each");
batch.removeSpriteFromAtlas(a);
t.eq([tags(batch), sb.atlas(batch).quads, sb.slot(a).batch, sb.slot(c).batch], [[2], 1, null, null],
     "removeSpriteFromAtlas: a and its child leave the atlas");
t.ok(a.getParent() === batch && c.getParent() === a, "and stay children");
batch.appendChild(a);
t.eq([tags(batch), sb.atlas(batch).quads], [[2, 1, 3], 3], "appendChild takes it back with its child");
t.ok(sb.slot(a).batch === batch, "batched here again");
t.ok(batch.addSpriteWithoutQuad(sb.sprite(), 3, 9) === batch, "addSpriteWithoutQuad returns the same script object");
t.eq(tags(batch), [2, 1, 3, 9], "recorded without a quad");
t.eq(sb.atlas(batch).quads, 3, "no quad");
t.eq(batch.rebuildIndexInOrder(a, 0), 2, "rebuildIndexInOrder numbers a and its child");
batch.reorderBatch(undefined);
batch.reorderBatch("yes");
[-1, 4, 1e10].forEach(function (index) {
  t.logs();
  batch.removeChildAtIndex(index, true);
  t.eq([batch.getChildrenCount(), t.logs()], [3, []], "removeChildAtIndex " + index + ": nothing");
});
batch.removeChildAtIndex(2, true);
t.eq(batch.getChildrenCount(), 2, "removeChildAtIndex in range");
var before = sb.atlas(batch);
batch.increaseAtlasCapacity();
t.eq(sb.atlas(batch).capacity, Math.floor((before.capacity + 1) * 4 / 3), "increaseAtlasCapacity by a third");

// insertQuadFromSprite: a held sprite at an index from 0 to the quad count; the atlas does not
// grow for one outside.
var quads = sb.atlas(batch).quads, capacity = sb.atlas(batch).capacity;
[[-1, "-1"], [quads + 1, String(quads + 1)], [1e9, "1000000000"]].forEach(function (row) {
  t.logs();
  batch.insertQuadFromSprite(b, row[0]);
  t.eq(t.logs(), ["SpriteBatchNode: insertQuadFromSprite refused: index " + row[1] + " outside 0 ... " + quads],
       "insertQuadFromSprite " + row[1] + ": refused");
  t.eq(sb.atlas(batch), { capacity: capacity, quads: quads }, "insertQuadFromSprite " + row[1] + ": the atlas unchanged");
});
batch.insertQuadFromSprite(b, quads);
t.eq(sb.atlas(batch).quads, quads + 1, "insertQuadFromSprite at the quad count");
t.eq(sb.slot(b).index, quads, "the sprite's slot");

// Sprites this node does not hold: a line logged and nothing changed, whatever their owner.
var other = cc.SpriteBatchNode.createWithTexture(texture);
var theirs = sb.sprite();
other.addChild(theirs);
var loose = sb.sprite();
var parent = new cc.Node();
var adopted = sb.sprite();
parent.addChild(adopted);
var state = function () { return [sb.atlas(batch), sb.descendants(batch).length, sb.atlas(other), sb.slot(theirs), sb.slot(loose)]; };
var was = state();
[
  ["appendChild loose", function () { batch.appendChild(loose); }, refused("appendChild", notHeld)],
  ["appendChild theirs", function () { batch.appendChild(theirs); }, refused("appendChild", notHeld)],
  ["appendChild another parent's", function () { batch.appendChild(adopted); }, refused("appendChild", notHeld)],
  ["appendChild batched already", function () { batch.appendChild(a); }, refused("appendChild", "the sprite is already batched")],
  ["appendChild a batched grandchild", function () { batch.appendChild(c); }, refused("appendChild", "the sprite is already batched")],
  ["insertQuadFromSprite loose", function () { batch.insertQuadFromSprite(loose, 0); }, refused("insertQuadFromSprite", notHeld)],
  ["insertQuadFromSprite theirs", function () { batch.insertQuadFromSprite(theirs, 0); }, refused("insertQuadFromSprite", notHeld)],
  ["removeSpriteFromAtlas loose", function () { batch.removeSpriteFromAtlas(loose); }, refused("removeSpriteFromAtlas", notHeld)],
  ["removeSpriteFromAtlas theirs", function () { batch.removeSpriteFromAtlas(theirs); }, refused("removeSpriteFromAtlas", notHeld)],
  ["rebuildIndexInOrder theirs", function () { t.eq(batch.rebuildIndexInOrder(theirs, 5), 5, "gives the index back"); }, refused("rebuildIndexInOrder", notHeld)],
  ["addSpriteWithoutQuad another parent's", function () { t.ok(batch.addSpriteWithoutQuad(adopted, 0, 1) === batch, "still the node"); }, "Node: addSpriteWithoutQuad refused: the child already has a parent"],
  ["addSpriteWithoutQuad theirs", function () { batch.addSpriteWithoutQuad(theirs, 0, 1); }, "Node: addSpriteWithoutQuad refused: the child already has a parent"],
].forEach(function (row) {
  t.logs();
  row[1]();
  t.eq(t.logs(), [row[2]], row[0] + ": logged");
  t.eq(state(), was, row[0] + ": nothing changed");
});
t.ok(adopted.getParent() === parent, "the refused sprite keeps its parent");

// The other side dies first: the sprites above die with their owners and the batch goes on.
batch.retain();
loose = adopted = null;
parent.removeAllChildren();
t.after(1, function () {
  t.gc();
  batch.addChild(sb.sprite());
  batch.removeAllChildren();
  t.eq(sb.atlas(batch).quads, 0, "emptied after the refused sprites died");
  batch.release();
});

// A batch node that dies first: its sprites, held by script, no longer write into its atlas.
var outlived = cc.SpriteBatchNode.createWithTexture(texture);
outlived.retain();
var child = sb.sprite(), slotOnly = sb.sprite();
child.retain();
slotOnly.retain();
outlived.addChild(child);
outlived.addChild(slotOnly);
outlived.removeSpriteFromAtlas(slotOnly);
outlived.insertQuadFromSprite(slotOnly, 0); // a child with a slot but not among the descendants
t.ok(sb.slot(slotOnly).batch === outlived, "a slot by index");
// Initialised again: the batched sprites move to the new atlas with their quads.
t.eq(outlived.initWithTexture(texture, 1), true, "initWithTexture again");
t.eq(sb.atlas(outlived).quads, 1, "the batched sprite's quad moved");
child.setColor({ r: 1, g: 2, b: 3 });
t.eq(outlived.init(), true, "init again");
child.setOpacity(7);
t.after(1, function () {
  outlived.release();
  t.eq([sb.slot(child).batch, sb.slot(slotOnly).batch], [null, null], "the dead batch node let its sprites go");
  child.setColor({ r: 4, g: 5, b: 6 });
  slotOnly.setColor({ r: 4, g: 5, b: 6 });
  child.release();
  slotOnly.release();
});

// A node made by new has no atlas: it draws nothing and its atlas rows do nothing.
var bare = new cc.SpriteBatchNode();
t.ok(bare instanceof cc.SpriteBatchNode, "new");
t.eq([bare.getTextureAtlas(), sb.atlas(bare), bare.getTexture()], [null, null, null], "no atlas, no texture");
var held = sb.sprite();
bare.addChild(held);
t.eq([bare.getChildrenCount(), sb.descendants(bare).length], [1, 0], "a sprite added as a child, not batched");
bare.appendChild(held);
bare.insertQuadFromSprite(held, 0);
bare.removeSpriteFromAtlas(held);
bare.increaseAtlasCapacity();
bare.setTexture(texture);
bare.reorderBatch(true);
t.eq(sb.descendants(bare).length, 0, "the atlas rows did nothing");
bare.removeChildAtIndex(0, true);
bare.addChild(sb.sprite());
var scene = cc.Scene.create();
scene.addChild(bare);
cc.Director.getInstance().runWithScene(scene);
t.after(2, function () {
  bare.removeAllChildren();
  t.eq(bare.getChildrenCount(), 0, "drawn (nothing) and emptied");
  t.eq(bare.init(), true, "init gives it an atlas");
  t.eq(sb.atlas(bare), { capacity: 29, quads: 0 }, "of the default capacity");
});

// ctor binds a native to a script subclass's object.
var Sub = function () { this.ctor(); };
Sub.prototype = Object.create(proto);
var sub = new Sub();
t.eq([sb.atlas(sub), sub.getChildrenCount()], [null, 0], "ctor: a bare node");
t.eq(sub.initWithFile("data/digits.png", 3), true, "initWithFile on it");
t.eq(sb.atlas(sub).capacity, 3, "its capacity");
var called = [];
var WithCtor = function () { this.ctor(1, "two"); };
WithCtor.prototype = Object.create(proto);
WithCtor.prototype._ctor = function () { called.push([].slice.call(arguments)); };
new WithCtor();
t.eq(called, [[1, "two"]], "ctor passes its arguments to _ctor");

// A label through the batch rows: made by new it has no atlas (system font).
var label = new cc.Label();
t.eq([sb.atlas(label), label.getTexture(), label.getTextureAtlas()], [null, null, null], "a label without atlas");
var stranger = sb.sprite();
t.logs();
label.appendChild(stranger);
label.insertQuadFromSprite(stranger, 0);
label.removeSpriteFromAtlas(stranger);
label.rebuildIndexInOrder(stranger, 0);
t.eq(t.logs().length, 4, "a sprite the label does not hold: refused");
label.increaseAtlasCapacity();
label.setTexture(texture);
label.removeChildAtIndex(0, true);
label.addSpriteWithoutQuad(stranger, 0, 0);
label.reorderBatch(true);
scene.addChild(label);

// A system-font label showing text draws it through a child sprite; removed through the batch
// rows (or Node's), the label forgets it and shows its text again.
var shown = sb.label("Hi");
scene.addChild(shown);
t.after(1, function () {
  shown.getContentSize();
  t.eq(shown.getChildrenCount(), 1, "the label's text sprite");
  shown.removeChildAtIndex(0, true);
  shown.removeChildAtIndex(5, true);
  shown.appendChild(sb.sprite());
  shown.increaseAtlasCapacity();
  t.eq(shown.getChildrenCount(), 0, "removed");
  t.after(2, function () {
    t.eq(shown.getChildrenCount(), 1, "the label drew its text again");
    shown.removeAllChildren();
    t.after(1, function () {
      t.eq(shown.getChildrenCount(), 1, "and again after removeAllChildren");
      shown.removeFromParent();
    });
  });
});
