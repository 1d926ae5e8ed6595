// The quad particle system through its table: create's forms (a string first, a dictionary only
// when the string conversion throws), the plist fixture and its texture, the quad rows, counts
// past 2^20, and setBatchNode taking only the batch node that holds the system.
require("lib/table_checks.js");
var t = __t, checks = tableChecks, ps = __ps;
var plainProto = Object.getPrototypeOf(cc.ParticleSystem.prototype);
function quad(name) { return "js_kite_ParticleSystemQuad_" + name; }

// Classes: new and the statics give quad natives; the plain statics plain ones.
var made = new cc.ParticleSystem();
t.eq([__n.describe(made).cls, made.getTotalParticles(), ps.state(made).allocated], ["kite::ParticleSystemQuad", 0, 0],
     "new: a quad native with no particle storage");
t.ok(made.initWithTotalParticles(12) && ps.state(made).ownQuads, "initWithTotalParticles gives it quads");
var byDefault = cc.ParticleSystem.create();
t.eq([Object.getPrototypeOf(byDefault) === cc.ParticleSystem.prototype, byDefault.getTotalParticles()], [true, 150],
     "create(): a quad system of 150");
t.ok(Object.getPrototypeOf(plainProto.constructor.create("data/particle_dot.plist")) === plainProto,
     "the plain create gives the plain class");

// create with one argument: its string form names the file.
var fromFile = cc.ParticleSystem.create("data/particle_dot.plist");
t.eq([fromFile.getTotalParticles(), fromFile.getLife(), fromFile.getPosition(), fromFile.getBlendFunc()],
     [60, 1, { x: 32, y: 32 }, { src: 770, dst: 771 }], "the fixture read");
t.ok(fromFile.getTexture() instanceof cc.Texture2D, "its texture, found beside the plist");
t.eq(fromFile.getTexture().getPixelsWide(), 8, "the fixture's 8 x 8 texture");
var named = cc.ParticleSystem.create({ toString: function () { return "data/particle_dot.plist"; } });
t.eq(named.getTotalParticles(), 60, "an object: the file its string form names");
t.ok(/particle_dot\.plist$/.test(ps.state(named).plist), "read from that file");
var plainObject = cc.ParticleSystem.create({ maxParticles: 9 });
t.eq([plainObject.getTotalParticles(), /\[object Object\]$/.test(ps.state(plainObject).plist)], [0, true],
     "a plain object names the file \"[object Object]\" (missing: empty), not a dictionary");
var fromDictionary = cc.ParticleSystem.create({ toString: function () { throw new Error("no text"); }, maxParticles: 9,
                                                particleLifespan: 3 });
t.eq([fromDictionary.getTotalParticles(), fromDictionary.getLife()], [9, 3], "a throwing string form: the dictionary");
t.eq(cc.ParticleSystem.createWithTotalParticles(7).getTotalParticles(), 7, "createWithTotalParticles");

// initWithDictionary joins the texture name with the directory.
var joined = new cc.ParticleSystem();
t.ok(joined.initWithDictionary({ maxParticles: 4, particleLifespan: 1, textureFileName: "particle_dot.png" }, "data/"),
     "initWithDictionary with a directory");
t.ok(joined.getTexture() === fromFile.getTexture(), "the texture found through the directory");
t.ok(!joined.initWithDictionary({ maxParticles: 4, textureFileName: "none.png", textureImageData: "!!" }),
     "an undecodable embedded image: false");

// The quad rows.
var frame = cc.SpriteFrame.createWithTexture(fromFile.getTexture(), { x: 0, y: 0, width: 4, height: 4 });
var framed = cc.ParticleSystem.createWithTotalParticles(5);
framed.setDisplayFrame(frame);
t.ok(framed.getTexture() === fromFile.getTexture(), "setDisplayFrame takes the frame's texture");
framed.setTextureWithRect(fromFile.getTexture(), { x: 0, y: 0, width: 4, height: 4 });
framed.listenRendererRecreated(new cc.EventCustom("recreated"));
t.ok(ps.state(framed).ownQuads, "buffers rebuilt");
checks.table([
  ["setTextureWithRect one", function () { framed.setTextureWithRect(frame.getTexture()); }, quad("setTextureWithRect") + " : wrong number of arguments: 1, was expecting 2", null],
  ["setTextureWithRect null", function () { framed.setTextureWithRect(null, { x: 0, y: 0, width: 1, height: 1 }); }, quad("setTextureWithRect") + " : Error processing arguments", quad("setTextureWithRect")],
  ["setDisplayFrame plain object", function () { framed.setDisplayFrame({}); }, "Invalid Native Object", quad("setDisplayFrame")],
  ["listenRendererRecreated a number", function () { framed.listenRendererRecreated(1); }, quad("listenRendererRecreated") + " : Error processing arguments", quad("listenRendererRecreated")],
]);

// Counts past 2^20: null or false and one line, nothing allocated; the system unchanged.
function refusedCount(operation, count) {
  return "ParticleSystem: " + operation + " refused: " + count + " particles outside 0 ... 1048576";
}
[
  ["createWithTotalParticles", function () { return cc.ParticleSystem.createWithTotalParticles(1048577); }, null, "initWithTotalParticles"],
  ["initWithTotalParticles", function () { return made.initWithTotalParticles(1048577); }, false, "initWithTotalParticles"],
  ["create from a dictionary", function () { return cc.ParticleSystem.create({ toString: null, maxParticles: 1048577 }); }, null, "initWithTotalParticles"],
  ["setTotalParticles", function () { made.setTotalParticles(1048577); return [made.getTotalParticles(), ps.state(made).allocated]; }, [12, 12], "setTotalParticles"],
].forEach(function (row) {
  t.logs();
  t.eq(row[1](), row[2], row[0] + " 2^20 + 1");
  t.eq(t.logs(), [refusedCount(row[3], 1048577)], row[0] + ": one line");
});
made.setTotalParticles(40);
t.eq([made.getTotalParticles(), ps.state(made).allocated], [40, 40], "setTotalParticles within the limit grows the quads");

// setBatchNode: only the batch node that holds the system. Another is refused, and dies first.
var texture = fromFile.getTexture();
var holder = ps.batch(texture, 100);
holder.retain();
var held = cc.ParticleSystem.create("data/particle_dot.plist");
holder.addChild(held);
__n.scene().addChild(holder);
t.ok(held.getBatchNode() === holder && !ps.state(held).ownQuads, "addChild batches the system");
t.logs();
held.setBatchNode(holder);
t.eq(t.logs(), [], "its own batch node again: nothing");
// setAtlasIndex stores any value; no quad is written outside the batch node's atlas.
[-50, 95, 5000].forEach(function (index) {
  held.setAtlasIndex(index);
  t.eq(held.getAtlasIndex(), index, "setAtlasIndex " + index);
  held.setTextureWithRect(texture, { x: 0, y: 0, width: 8, height: 8 });
  held.updateWithNoTime();
});
held.setAtlasIndex(0);
var refusal = "ParticleSystem: setBatchNode refused: the batch node does not hold this system";
var loose = cc.ParticleSystem.create("data/particle_dot.plist");
__n.scene().addChild(loose);
[["an empty batch node", new cc.ParticleBatchNode()], ["a batch node with an atlas", ps.batch(texture, 100)]]
  .forEach(function (row) {
    t.logs();
    loose.setBatchNode(row[1]);
    t.eq([t.logs(), loose.getBatchNode(), ps.state(loose).ownQuads], [[refusal], null, true], row[0] + ": refused");
    held.setBatchNode(row[1]);
    t.eq([t.logs(), held.getBatchNode() === holder], [[refusal], true], row[0] + ": a held system keeps its batch node");
  });
var plainLoose = plainProto.constructor.createWithTotalParticles(5);
t.logs();
plainLoose.setBatchNode(holder);
t.eq([t.logs(), plainLoose.getBatchNode()], [[refusal], null], "a plain system outside it: refused");
// The refused batch nodes were autoreleased: both systems go on updating and drawing after them.
t.after(10, function () {
  t.ok(loose.getParticleCount() > 0 && held.getParticleCount() > 0, "both systems emit after the refused nodes died");
  t.eq(ps.state(held).atlasQuads, 60, "the held one writes into its batch node's atlas");
  loose.removeFromParent();
  holder.removeFromParent();
  holder.release();
});
