// The plain particle system's table: row order and lengths, its statics, values read back as
// the engine stores them, failures; a plain native gets the plain class. No quads here (no GL).
require("lib/table_checks.js");
var t = __t, checks = tableChecks;
var plainProto = Object.getPrototypeOf(cc.ParticleSystem.prototype);
var Plain = plainProto.constructor;
function fn(name) { return "js_kite_ParticleSystem_" + name; }

var rows = ["getStartSizeVar", "getTexture", "isFull", "getBatchNode", "getStartColor", "getPositionType", "setPosVar",
  "getEndSpin", "setRotatePerSecondVar", "getStartSpinVar", "getRadialAccelVar", "init", "getEndSizeVar", "setRotation",
  "setTangentialAccel", "setScaleY", "setScaleX", "getRadialAccel", "setStartRadius", "setRotatePerSecond", "setEndSize",
  "getGravity", "getTangentialAccel", "setEndRadius", "getSpeed", "getAngle", "setEndColor", "setStartSpin", "setDuration",
  "initWithTotalParticles", "setTexture", "getPosVar", "updateWithNoTime", "isBlendAdditive", "getSpeedVar",
  "setPositionType", "stopSystem", "getSourcePosition", "setLifeVar", "setTotalParticles", "setEndColorVar",
  "updateQuadWithParticle", "getAtlasIndex", "getStartSize", "setStartSpinVar", "resetSystem", "setAtlasIndex",
  "setTangentialAccelVar", "setEndRadiusVar", "getEndRadius", "isOpacityModifyRGB", "isActive", "setRadialAccelVar",
  "setStartSize", "setSpeed", "getStartSpin", "getRotatePerSecond", "initParticle", "setEmitterMode", "getDuration",
  "setSourcePosition", "getEndSpinVar", "setBlendAdditive", "setLife", "setAngleVar", "setRotationIsDir", "setEndSizeVar",
  "setAngle", "setBatchNode", "getTangentialAccelVar", "getEmitterMode", "setEndSpinVar", "initWithFile", "getAngleVar",
  "setStartColor", "getRotatePerSecondVar", "getEndSize", "getLife", "setSpeedVar", "setAutoRemoveOnFinish", "setGravity",
  "postStep", "setEmissionRate", "getEndColorVar", "getRotationIsDir", "setScale", "getEmissionRate", "getEndColor",
  "getLifeVar", "setStartSizeVar", "setOpacityModifyRGB", "addParticle", "getStartRadius", "getParticleCount",
  "getStartRadiusVar", "getBlendFunc", "setStartColorVar", "setEndSpin", "setRadialAccel", "initWithDictionary",
  "isAutoRemoveOnFinish", "getTotalParticles", "setStartRadiusVar", "setBlendFunc", "getEndRadiusVar", "getStartColorVar",
  "ctor"];
var own = Object.keys(plainProto).filter(function (k) { return k !== "__nativeObj"; });
t.eq(own, rows, "106 rows and ctor in table order");
t.eq(rows.length, 107, "the count");
// Lengths: setters, init forms and the record rows take arguments; getters and actions none.
var oneArgument = /^(set|initWithTotalParticles$|initWithFile$|initWithDictionary$|initParticle$)/;
own.forEach(function (name) {
  var want = name === "updateQuadWithParticle" ? 2 : oneArgument.test(name) ? 1 : 0;
  if (plainProto[name].length !== want) t.fail(name + ": length " + plainProto[name].length + ", want " + want);
});
t.eq([Plain.create.length, Plain.createWithTotalParticles.length], [1, 1], "plain static lengths");
t.eq(Object.keys(cc.ParticleSystem.prototype).filter(function (k) { return k !== "__nativeObj"; }),
     ["setDisplayFrame", "setTextureWithRect", "listenRendererRecreated"], "the quad class's own rows");
t.eq([cc.ParticleSystem.create.length, cc.ParticleSystem.createWithTotalParticles.length], [0, 1], "quad static lengths");
["ctor", "setScale", "getGravity"].forEach(function (name) {
  t.ok(!cc.ParticleSystem.prototype.hasOwnProperty(name) && plainProto.hasOwnProperty(name), name + " on the plain prototype only");
});

// A plain native gets the plain class, by whichever way it reaches scripts.
var plain = Plain.createWithTotalParticles(5);
t.eq([Object.getPrototypeOf(plain) === plainProto, __n.describe(plain).cls], [true, "kite::ParticleSystem"], "plain native, plain class");
t.ok(plain instanceof cc.Node && !(plain instanceof cc.ParticleSystem), "a node, not a quad system");
var bound = {};
Object.setPrototypeOf(bound, cc.ParticleSystem.prototype);
bound.ctor();
t.eq(__n.describe(bound).cls, "kite::ParticleSystem", "ctor on a quad-class object binds a plain native");
t.eq(plain.getTotalParticles(), 5, "its count");

// Values as the engine stores them: floats narrowed to 32 bits and widened back.
var p = new Plain();
t.ok(p.init(), "init");
t.eq(p.getTotalParticles(), 150, "init: 150 particles");
[
  ["setLife", "getLife", 0.1, 0.10000000149011612],
  ["setStartSize", "getStartSize", "12", 12],
  ["setStartSize", "getStartSize", "abc", NaN],
  ["setDuration", "getDuration", -1, -1],
  ["setAngle", "getAngle", 1e40, Infinity],
  ["setEmissionRate", "getEmissionRate", 33.3, 33.29999923706055],
  ["setSpeed", "getSpeed", 50, 50],
  ["setRotatePerSecondVar", "getRotatePerSecondVar", 2.5, 2.5],
  ["setStartColor", "getStartColor", { r: 255, g: 128, b: 0, a: 255 }, { r: 255, g: 128, b: 0, a: 255 }],
  ["setEndColorVar", "getEndColorVar", { r: 1, g: 2, b: 3, a: 4 }, { r: 1, g: 2, b: 3, a: 4 }],
  ["setGravity", "getGravity", { x: 3, y: -90 }, { x: 3, y: -90 }],
  ["setSourcePosition", "getSourcePosition", { x: 0.1, y: 2 }, { x: 0.10000000149011612, y: 2 }],
  ["setPosVar", "getPosVar", { x: 4, y: 5 }, { x: 4, y: 5 }],
  ["setPositionType", "getPositionType", 2, 2],
  ["setPositionType", "getPositionType", 7, 7],
  ["setEmitterMode", "getEmitterMode", 5, 5],
  ["setAtlasIndex", "getAtlasIndex", -3, -3],
  ["setRotationIsDir", "getRotationIsDir", "yes", true],
  ["setAutoRemoveOnFinish", "isAutoRemoveOnFinish", 0, false],
  ["setOpacityModifyRGB", "isOpacityModifyRGB", {}, true],
  ["setBlendFunc", "getBlendFunc", { src: 770, dst: 1 }, { src: 770, dst: 1 }],
  ["setTotalParticles", "getTotalParticles", 20.9, 20],
].forEach(function (row) {
  p[row[0]](row[2]);
  t.eq(p[row[1]](), row[3], row[0] + "(" + JSON.stringify(row[2]) + ")");
});
t.ok(p.isBlendAdditive(), "770, 1 is additive");
p.setBlendAdditive(false);
t.eq([p.getBlendFunc(), p.isBlendAdditive()], [{ src: 1, dst: 771 }, false], "not additive without a texture: premultiplied");
// Each mode keeps its own values.
p.setEmitterMode(0);
p.setSpeed(50);
p.setEmitterMode(1);
p.setStartRadius(30);
t.eq([p.getSpeed(), p.getStartRadius()], [50, 30], "the gravity value survives radius mode");
p.setEmitterMode(0);
p.setStartRadius(31);
t.eq(p.getStartRadius(), 31, "radius values set in gravity mode");
t.eq([p.getTexture(), p.getBatchNode()], [null, null], "no texture, no batch node: null");
p.setScale(2);
p.setRotation(30);
p.setScaleX(3);
p.setScaleY(4);
t.eq([p.getScaleX(), p.getScaleY(), p.getRotation()], [3, 4, 30], "the node transform rows");

// A plain system emits no more than it allocated, whatever total it records.
var few = Plain.createWithTotalParticles(3);
few.setLife(100);
few.setTotalParticles(50);
var added = [];
for (var i = 0; i < 5; ++i) added.push(few.addParticle());
t.eq(added, [true, true, true, false, false], "addParticle past the allocation: false");
t.eq([few.getParticleCount(), few.getTotalParticles(), few.isFull()], [3, 50, false], "three live, 50 recorded");
few.setEmissionRate(1000);
few.setDuration(-1);
__n.scene().addChild(few);
t.after(5, function () {
  t.eq(few.getParticleCount(), 3, "frames emit no more either");
  few.removeFromParent();
});
few.resetSystem();
few.stopSystem();
t.eq([few.isActive(), few.getDuration()], [false, -1], "stopSystem");
few.resetSystem();
t.ok(few.isActive(), "resetSystem");

// Dictionaries: one or two arguments; null reads as an empty one.
var d = new Plain();
t.ok(d.initWithDictionary(null), "null: an empty dictionary");
t.eq(d.getTotalParticles(), 0, "with no particles");
t.ok(d.initWithDictionary({ maxParticles: 12, emitterType: 1, maxRadius: 40, particleLifespan: 2 }, "data/"), "with a directory");
t.eq([d.getTotalParticles(), d.getEmitterMode(), d.getStartRadius(), d.getEmissionRate()], [12, 1, 40, 6], "radius mode read");
t.ok(!d.initWithDictionary({ maxParticles: 4, emitterType: 2 }), "an emitter type other than 0 and 1: false");

// Counts outside 0 ... 2^20 are refused with one line, before anything is allocated.
function refusedCount(operation, count) {
  return "ParticleSystem: " + operation + " refused: " + count + " particles outside 0 ... 1048576";
}
[
  ["createWithTotalParticles 2^20 + 1", function () { return Plain.createWithTotalParticles(1048577); }, null, "initWithTotalParticles", 1048577],
  ["createWithTotalParticles int max", function () { return Plain.createWithTotalParticles(2147483647); }, null, "initWithTotalParticles", 2147483647],
  ["createWithTotalParticles -1", function () { return Plain.createWithTotalParticles(-1); }, null, "initWithTotalParticles", -1],
  ["initWithTotalParticles 2^20 + 1", function () { return new Plain().initWithTotalParticles(1048577); }, false, "initWithTotalParticles", 1048577],
  ["initWithDictionary 2^21", function () { return new Plain().initWithDictionary({ maxParticles: 2097152 }); }, false, "initWithTotalParticles", 2097152],
  ["setTotalParticles 2^20 + 1", function () { few.setTotalParticles(1048577); return few.getTotalParticles(); }, 50, "setTotalParticles", 1048577],
  ["setTotalParticles -2", function () { few.setTotalParticles(-2); return few.getTotalParticles(); }, 50, "setTotalParticles", -2],
].forEach(function (row) {
  t.logs();
  t.eq(row[1](), row[2], row[0]);
  t.eq(t.logs(), [refusedCount(row[3], row[4])], row[0] + ": one line");
});

checks.table([
  ["setTotalParticles letters", function () { p.setTotalParticles("abc"); }, fn("setTotalParticles") + " : Error processing arguments", fn("setTotalParticles")],
  ["setScale two factors", function () { p.setScale(1, 2); }, fn("setScale") + " : wrong number of arguments: 2, was expecting 1", null],
  ["initParticle none", function () { p.initParticle(); }, fn("initParticle") + " : wrong number of arguments: 0, was expecting 1", null],
  ["initParticle one", function () { p.initParticle({}); }, fn("initParticle") + " : Error processing arguments", fn("initParticle")],
  ["updateQuadWithParticle one", function () { p.updateQuadWithParticle({}); }, fn("updateQuadWithParticle") + " : wrong number of arguments: 1, was expecting 2", null],
  ["updateQuadWithParticle two", function () { p.updateQuadWithParticle({}, { x: 0, y: 0 }); }, fn("updateQuadWithParticle") + " : Error processing arguments", fn("updateQuadWithParticle")],
  ["initWithDictionary none", function () { p.initWithDictionary(); }, fn("initWithDictionary") + " : wrong number of arguments", null],
  ["initWithDictionary three", function () { p.initWithDictionary({}, "", 1); }, fn("initWithDictionary") + " : wrong number of arguments", null],
  ["initWithDictionary a number", function () { p.initWithDictionary(3); }, fn("initWithDictionary") + " : wrong number of arguments", null],
  ["setBatchNode null", function () { p.setBatchNode(null); }, fn("setBatchNode") + " : Error processing arguments", fn("setBatchNode")],
  ["setBatchNode plain object", function () { p.setBatchNode({}); }, "Invalid Native Object", fn("setBatchNode")],
  ["setBatchNode a node", function () { p.setBatchNode(new cc.Node()); }, fn("setBatchNode") + " : Error processing arguments", fn("setBatchNode")],
  ["setTexture null", function () { p.setTexture(null); }, fn("setTexture") + " : Error processing arguments", fn("setTexture")],
  ["setGravity none", function () { p.setGravity(); }, fn("setGravity") + " : wrong number of arguments: 0, was expecting 1", null],
  ["setGravity a number", function () { p.setGravity(3); }, fn("setGravity") + " : Error processing arguments", fn("setGravity")],
  ["getLife one", function () { p.getLife(1); }, fn("getLife") + " : wrong number of arguments: 1, was expecting 0", null],
  ["setGravity on the prototype", function () { plainProto.setGravity.call(plainProto, { x: 0, y: 0 }); }, fn("setGravity") + " : Invalid Native Object", fn("setGravity")],
  ["getSpeed on a node", function () { plainProto.getSpeed.call(new cc.Node()); }, fn("getSpeed") + " : Invalid Native Object", fn("getSpeed")],
  ["plain create none", function () { Plain.create(); }, fn("create") + " : wrong number of arguments", null],
  ["plain createWithTotalParticles two", function () { Plain.createWithTotalParticles(1, 2); }, fn("createWithTotalParticles") + " : wrong number of arguments", null],
  ["plain createWithTotalParticles letters", function () { Plain.createWithTotalParticles("x"); }, fn("createWithTotalParticles") + " : Error processing arguments", fn("createWithTotalParticles")],
  ["quad create two", function () { cc.ParticleSystem.create("a", "b"); }, "js_kite_ParticleSystemQuad_create : wrong number of arguments", null],
  ["quad create a symbol", function () { cc.ParticleSystem.create(Symbol("s")); }, "js_kite_ParticleSystemQuad_create : wrong number of arguments", null],
  ["quad createWithTotalParticles none", function () { cc.ParticleSystem.createWithTotalParticles(); }, "js_kite_ParticleSystemQuad_createWithTotalParticles : wrong number of arguments", null],
]);

// Quad rows on a native that the plain class's ctor bound.
checks.table(["setDisplayFrame", "setTextureWithRect", "listenRendererRecreated"].map(function (name) {
  var q = "js_kite_ParticleSystemQuad_" + name;
  return [name + " on a plain native", function () { bound[name]({}, {}); }, q + " : Invalid Native Object", q];
}));
