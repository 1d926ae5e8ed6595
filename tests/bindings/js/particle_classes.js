// The plain and quad particle systems share the script name "ParticleSystem"; the quad class wins.
require("lib/table_checks.js");
var t = __t;
var quad = new cc.ParticleSystem();
var quadProto = Object.getPrototypeOf(quad);
var plainProto = Object.getPrototypeOf(quadProto);
t.eq(quadProto, cc.ParticleSystem.prototype, "new gives the quad class");
t.eq(Object.getPrototypeOf(plainProto), cc.Node.prototype, "the plain class is under Node");
t.ok(!quadProto.hasOwnProperty("ctor"), "the quad class has no ctor of its own");
t.ok(plainProto.hasOwnProperty("ctor"), "the plain class has ctor");
var plain = new plainProto.constructor();
t.eq(Object.getPrototypeOf(plain), plainProto, "the plain constructor gives the plain class");
t.ok(new cc.ParticleBatchNode() instanceof cc.Node, "the batch node is a node");
