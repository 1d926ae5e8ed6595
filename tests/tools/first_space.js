// The first physics spaces of a process, in both styles and from the engine's own physics: the
// library's start-up lines must not reach standard output, only the script's own line does.
var space = new cp.Space();
var handle = cp.spaceNew();
cp.spaceFree(handle);
space.destroy();
space.init();
var scene = new cc.Scene();
scene.initWithPhysics();
log("spaces made");
