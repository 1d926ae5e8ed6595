// The registration order of the studio, skeleton and scene-file reader modules (seen as the
// order of their namespaces' own properties); the core, ui and extension orders have their own
// files.
var t = __t;
var studio = ["ProcessBase", "Tween", "SceneReader", "ComAudio", "MovementData", "ArmatureDataManager", "ColliderBody",
              "InputDelegate", "ComController", "DecorativeDisplay", "ColliderFilter", "ColliderDetector", "BatchNode",
              "ActionObject", "AnimationData", "ComRender", "DisplayManager", "GUIReader", "ArmatureAnimation",
              "Armature", "ActionManager", "Bone", "ComAttribute", "Skin", "BaseData"];
t.eq(Object.getOwnPropertyNames(ccs).slice(0, studio.length), studio, "ccs registration order");
t.eq(Object.getOwnPropertyNames(sp).slice(0, 2), ["Skeleton", "SkeletonAnimation"], "sp registration order");
var names = Object.getOwnPropertyNames(cc);
var at = names.indexOf("BuilderAnimationManager");
t.ok(at > names.indexOf("ShatteredTiles3D"), "the reader's classes after the core classes");
t.eq(names.slice(at, at + 2), ["BuilderAnimationManager", "_Reader"], "the reader's registration order");
