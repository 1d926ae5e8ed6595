// The eleven built-in effects as one family: their rows, default counts, statics, new and init,
// and how the fire effect answers initWithTotalParticles through the particle system's row.
require("lib/table_checks.js");
var t = __t, checks = tableChecks, ps = __ps;
var effects = [["ParticleFire", 250], ["ParticleFireworks", 1500], ["ParticleSun", 350], ["ParticleGalaxy", 200],
               ["ParticleFlower", 250], ["ParticleMeteor", 150], ["ParticleSpiral", 500], ["ParticleExplosion", 700],
               ["ParticleSmoke", 200], ["ParticleSnow", 700], ["ParticleRain", 1000]];
var plainProto = Object.getPrototypeOf(cc.ParticleSystem.prototype);

effects.forEach(function (row) {
  var name = row[0], count = row[1], Effect = cc[name], proto = Effect.prototype;
  function fn(method) { return "js_kite_" + name + "_" + method; }
  var own = name === "ParticleFire" ? ["init"] : ["init", "initWithTotalParticles"];
  t.eq(Object.keys(proto).filter(function (k) { return k !== "__nativeObj"; }), own, name + ": its own rows");
  t.eq(own.map(function (k) { return proto[k].length; }), own.length === 1 ? [0] : [0, 1], name + ": lengths");
  t.eq([Effect.create.length, Effect.createWithTotalParticles.length], [0, 1], name + ": static lengths");
  t.ok(Object.getPrototypeOf(proto) === cc.ParticleSystem.prototype && !proto.hasOwnProperty("ctor"),
       name + ": under the quad class, no ctor of its own");

  var a = Effect.create(), b = Effect.create();
  t.ok(a !== b && Object.getPrototypeOf(a) === proto, name + ": create gives a new object of its class");
  t.eq([a.getTotalParticles(), ps.state(a).allocated, __n.describe(a).cls], [count, count, "kite::" + name],
       name + ": the default count");
  t.ok(a instanceof cc.ParticleSystem && a instanceof cc.Node, name + ": a particle system and a node");
  t.ok(a.getTexture() instanceof cc.Texture2D, name + ": the built-in texture");
  t.eq(Effect.createWithTotalParticles(10.9).getTotalParticles(), 10, name + ": createWithTotalParticles truncates");

  var fresh = new Effect();
  t.eq([Object.getPrototypeOf(fresh) === proto, fresh.getTotalParticles(), fresh.getTexture()], [true, 0, null],
       name + ": new leaves it uninitialised");
  t.ok(fresh.initWithTotalParticles(40), name + ": initWithTotalParticles");
  t.eq([fresh.getTotalParticles(), fresh.getTexture() === a.getTexture(), fresh.getLife() === a.getLife()],
       [40, true, true], name + ": the preset for 40");
  t.ok(fresh.init() && fresh.getTotalParticles() === count, name + ": init again with the default count");

  t.logs();
  t.eq([Effect.createWithTotalParticles(1048577), fresh.initWithTotalParticles(1048577)], [null, false],
       name + ": past 2^20 refused");
  t.eq(t.logs().length, 2, name + ": a line each");

  var totalRow = own.length === 2 ? fn("initWithTotalParticles") : "js_kite_ParticleSystem_initWithTotalParticles";
  checks.table([
    [name + " create one", function () { Effect.create(1); }, fn("create") + " : wrong number of arguments", null],
    [name + " createWithTotalParticles none", function () { Effect.createWithTotalParticles(); }, fn("createWithTotalParticles") + " : wrong number of arguments", null],
    [name + " createWithTotalParticles letters", function () { Effect.createWithTotalParticles("many"); }, fn("createWithTotalParticles") + " : Error processing arguments", fn("createWithTotalParticles")],
    [name + " init one", function () { fresh.init(1); }, fn("init") + " : wrong number of arguments: 1, was expecting 0", null],
    [name + " initWithTotalParticles none", function () { fresh.initWithTotalParticles(); }, totalRow + " : wrong number of arguments: 0, was expecting 1", null],
    [name + " initWithTotalParticles NaN", function () { fresh.initWithTotalParticles(NaN); }, totalRow + " : Error processing arguments", totalRow],
    [name + " init on a plain system", function () { proto.init.call(plainProto.constructor.createWithTotalParticles(1)); }, fn("init") + " : Invalid Native Object", fn("init")],
  ]);
});

// The fire effect's initWithTotalParticles is the particle system's row, and still the fire preset.
t.ok(cc.ParticleFire.prototype.initWithTotalParticles === plainProto.initWithTotalParticles, "fire: the plain row");
var fire = new cc.ParticleFire();
t.ok(fire.initWithTotalParticles(40), "fire: initWithTotalParticles(40)");
var preset = cc.ParticleFire.create();
t.eq([fire.getTotalParticles(), fire.getSpeed(), fire.getStartSize(), fire.isBlendAdditive()],
     [40, preset.getSpeed(), preset.getStartSize(), true], "fire: the preset of 40 particles");

// new runs _ctor with its arguments; without one the effect stays uninitialised.
var Smoke = cc.ParticleSmoke;
var seen = null;
Smoke.prototype._ctor = function (n) { seen = n; this.initWithTotalParticles(n); };
var smoked = new Smoke(30);
delete Smoke.prototype._ctor;
t.eq([seen, smoked.getTotalParticles()], [30, 30], "_ctor initialises it");
t.eq(new Smoke().getTotalParticles(), 0, "no _ctor: uninitialised");
