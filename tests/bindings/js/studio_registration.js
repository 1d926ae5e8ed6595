// The studio classes in "ccs": names, parents, constructors, singletons, statics' count texts.
var t = __t;
var classes = ["ProcessBase", "Tween", "SceneReader", "ComAudio", "MovementData", "ArmatureDataManager", "ColliderBody",
               "InputDelegate", "ComController", "DecorativeDisplay", "ColliderFilter", "ColliderDetector", "BatchNode",
               "ActionObject", "AnimationData", "ComRender", "DisplayManager", "GUIReader", "ArmatureAnimation", "Armature",
               "ActionManager", "Bone", "ComAttribute", "Skin", "BaseData"];
classes.forEach(function (name) { t.eq(typeof ccs[name], "function", name + " registered"); });
t.eq(ccs.ActionManagerEx, undefined, "no ActionManagerEx");

[[ccs.Tween, ccs.ProcessBase], [ccs.ArmatureAnimation, ccs.ProcessBase], [ccs.Armature, cc.Node], [ccs.Bone, cc.Node],
 [ccs.BatchNode, cc.Node], [ccs.Skin, cc.Sprite], [ccs.ComAudio, cc.Component], [ccs.ComController, cc.Component],
 [ccs.ComRender, cc.Component], [ccs.ComAttribute, cc.Component]].forEach(function (row) {
  t.eq(Object.getPrototypeOf(row[0].prototype) === row[1].prototype, true, "parent of " + row[0].name);
});
[ccs.ProcessBase, ccs.SceneReader, ccs.BaseData, ccs.InputDelegate, ccs.ActionManager].forEach(function (cls) {
  t.eq(Object.getPrototypeOf(cls.prototype) === Object.prototype, true, cls.name + " has no parent");
});

// Only the armature and the controller subclass with ctor.
classes.forEach(function (name) {
  t.eq(ccs[name].prototype.hasOwnProperty("ctor"), name === "Armature" || name === "ComController", name + " ctor");
});

// The refusing constructors raise a catchable TypeError.
["SceneReader", "ComAudio", "ArmatureDataManager", "ColliderBody", "InputDelegate", "DecorativeDisplay", "ColliderFilter",
 "ColliderDetector", "BatchNode", "ComRender", "GUIReader", "ActionManager", "ComAttribute"].forEach(function (name) {
  var e = t.throws(function () { return new ccs[name](); }, "ccs." + name + " is not constructible");
  t.ok(e instanceof TypeError, name + " TypeError");
});

// Own constructors make linked objects and call _ctor with their arguments.
["ProcessBase", "Tween", "MovementData", "ComController", "ActionObject", "AnimationData", "DisplayManager",
 "ArmatureAnimation", "Armature", "Bone", "Skin", "BaseData"].forEach(function (name) {
  var o = new ccs[name]();
  t.eq(o.__nativeObj, true, name + " linked");
  t.ok(o instanceof ccs[name], name + " instance");
});
var seen = null;
ccs.BaseData.prototype._ctor = function (a, b) { seen = [a, b]; };
new ccs.BaseData(1, "two");
t.eq(seen, [1, "two"], "_ctor arguments");
delete ccs.BaseData.prototype._ctor;

// create makes a new object each time; statics report counts without numbers.
t.ok(ccs.BaseData.create() !== ccs.BaseData.create(), "two records");
[[function () { ccs.BaseData.create(1); }, "js_kite_studio_BaseData_create : wrong number of arguments"],
 [function () { ccs.SceneReader.sceneReaderVersion(1); }, "js_kite_studio_SceneReader_sceneReaderVersion : wrong number of arguments"],
 [function () { ccs.ComAudio.create(1); }, "js_kite_studio_ComAudio_create : wrong number of arguments"],
 [function () { ccs.Tween.create(); }, "js_kite_studio_Tween_create : wrong number of arguments"],
 [function () { ccs.ArmatureAnimation.create(); }, "js_kite_studio_ArmatureAnimation_create : wrong number of arguments"],
 [function () { ccs.ArmatureAnimation.create(null); }, "js_kite_studio_ArmatureAnimation_create : Error processing arguments"],
 [function () { ccs.ArmatureAnimation.create({}); }, "Invalid Native Object"],
 [function () { ccs.DisplayManager.create(5); }, "js_kite_studio_DisplayManager_create : Error processing arguments"],
 [function () { ccs.BatchNode.create(1); }, "js_kite_studio_BatchNode_create : wrong number of arguments"],
 [function () { ccs.ColliderDetector.create(5); }, "js_kite_studio_ColliderDetector_create : wrong number of arguments"],
 [function () { ccs.Skin.create(1, 2); }, "js_kite_studio_Skin_create : wrong number of arguments"],
 [function () { ccs.Skin.createWithSpriteFrameName(); }, "js_kite_studio_Skin_createWithSpriteFrameName : wrong number of arguments"],
 [function () { ccs.Bone.create(1, 2); }, "js_kite_studio_Bone_create : wrong number of arguments"],
 [function () { ccs.ComRender.create(1); }, "js_kite_studio_ComRender_create : wrong number of arguments"],
 [function () { ccs.Armature.create("a", "b", "c"); }, "js_kite_studio_Armature_create : wrong number of arguments"],
 [function () { ccs.Armature.create("a", null); }, "js_kite_studio_Armature_create : wrong number of arguments"],
 [function () { ccs.Armature.create("a", {}); }, "Invalid Native Object"]].forEach(function (row, i) {
  t.throws(row[0], row[1], "static row " + i);
});
t.eq(ccs.SceneReader.sceneReaderVersion(), "1.0.0.0", "reader version");
t.eq(ccs.Skin.createWithSpriteFrameName("no-such-frame"), null, "missing frame");
t.eq(ccs.Bone.create().getName(), "", "bone without name");
t.eq(ccs.Bone.create("hand").getName(), "hand", "named bone");
t.eq(ccs.Armature.create().getName(), "new_armature", "empty armature");
var batch = ccs.BatchNode.create();
batch.setPosition(3, 4);
t.eq(batch.getPosition(), { x: 3, y: 4 }, "batch node answers cc.Node");

// Singletons: one object per getInstance until destroyInstance unbinds it.
[["GUIReader", "getFilePath"], ["SceneReader", "getAttachComponentType"], ["ArmatureDataManager", "isAutoLoadSpriteFile"],
 ["ActionManager", "releaseActions", "ActionManagerEx"]].forEach(function (row) {
  var cls = ccs[row[0]], first = cls.getInstance();
  t.ok(first !== null && first === cls.getInstance(), row[0] + " one object");
  first[row[1]]();
  cls.destroyInstance();
  t.throws(function () { first[row[1]](); }, "js_kite_studio_" + (row[2] || row[0]) + "_" + row[1] + " : Invalid Native Object",
           row[0] + " unbound");
  t.logs();
  var second = cls.getInstance();
  t.ok(second !== first && second !== null, row[0] + " new object");
  second[row[1]]();
});
t.eq(ccs.GUIReader.getInstance().getVersionInteger("1.2.3.4"), 1234, "version integer");
t.eq(ccs.SceneReader.getInstance().createNodeWithSceneFile("scene.txt"), null, "unknown scene extension");
t.logs();
t.throws(function () { ccs.SceneReader.getInstance().createNodeWithSceneFile(); },
         "js_kite_studio_SceneReader_createNodeWithSceneFile : wrong number of arguments: 0, was expecting 1");
t.eq(ccs.SceneReader.getInstance().getNodeByTag(1), null, "no scene yet");
// Another class's object never passes for the reader.
t.throws(function () { ccs.SceneReader.prototype.getNodeByTag.call(ccs.GUIReader.getInstance(), 1); },
         "js_kite_studio_SceneReader_getNodeByTag : Invalid Native Object");
t.logs();

// Natives without a script class come back null; the maps of them hold undefined.
var cache = ccs.ArmatureDataManager.getInstance();
t.eq(cache.getArmatureData("x"), null, "armature data");
t.eq(cache.getTextureData("x"), null, "texture data");
t.eq(ccs.MovementData.create().getMovementBoneData("x"), null, "movement bone data");
[[function () { cache.addArmatureData("id"); }, "js_kite_studio_ArmatureDataManager_addArmatureData : wrong number of arguments: 1, was expecting 2"],
 [function () { cache.addArmatureData("id", 5); }, "js_kite_studio_ArmatureDataManager_addArmatureData : Error processing arguments"],
 [function () { cache.addArmatureData("id", {}); }, "Invalid Native Object"],
 [function () { cache.addArmatureData("id", ccs.BaseData.create()); }, "Invalid Native Object"],
 [function () { cache.addArmatureFileInfo("a", "b"); }, "js_kite_studio_ArmatureDataManager_addArmatureFileInfo : wrong number of arguments"],
 [function () { ccs.MovementData.create().addMovementBoneData(ccs.MovementData.create()); }, "Invalid Native Object"]
].forEach(function (row, i) { t.throws(row[0], row[1], "data row " + i); });
t.logs();
var anim = ccs.AnimationData.create(), m = ccs.MovementData.create();
t.eq(anim.getMovementCount(), 0, "no movements");
anim.addMovement(m);
t.ok(anim.getMovement("") === m, "movement found by its name");
anim.addMovement(ccs.MovementData.create());
t.eq(anim.getMovementCount(), 1, "same name replaces");
cache.addAnimationData("anim", anim);
t.ok(cache.getAnimationDatas().anim === anim, "animation data map");
cache.init();
t.eq(cache.getAnimationDatas(), {}, "init empties the maps");
var d = ccs.BaseData.create();
t.eq(d.getColor(), { r: 255, g: 255, b: 255, a: 255 }, "new colour");
d.setColor({ r: 1, g: 2, b: 300, a: 4 });
t.eq(d.getColor(), { r: 1, g: 2, b: 44, a: 4 }, "colour bytes");
t.throws(function () { d.setColor(5); }, "js_kite_studio_BaseData_setColor : Error processing arguments");
t.logs();
