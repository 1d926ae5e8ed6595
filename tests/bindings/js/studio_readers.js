// The readers from script: a UI layout as ccui objects with its animation played to its
// callback, a scene file with its components, and the component rows.
var t = __t, m = __n;
var dir = cc.FileUtils.getInstance().getWritablePath() + "studio/";
var layout = '{"version": "1.2.0.0", "widgetTree": {"classname": "Panel", "options": {"width": 480, "height": 320},' +
  ' "children": [{"classname": "ImageView", "options": {"name": "mover", "actiontag": 11}}]},' +
  ' "animation": {"actionlist": [{"name": "go", "unittime": 0.1, "actionnodelist": [' +
  '  {"ActionTag": 11, "actionframelist": [{"frameid": 0, "positionx": 0, "positiony": 0},' +
  '                                        {"frameid": 3, "positionx": 30, "positiony": 10}]}]}]}}';
__files.write(dir + "ui/moving.json", layout);
var reader = ccs.GUIReader.getInstance();
var root = reader.widgetFromJsonFile(dir + "ui/moving.json");
t.logs();
t.ok(root instanceof ccui.Layout, "the root is a ccui layout");
t.eq(reader.getFilePath(), dir + "ui/", "file path up to the last slash");
var mover = ccui.Helper.seekWidgetByName(root, "mover");
t.ok(mover instanceof ccui.ImageView, "children are ccui objects");
m.scene().addChild(root);

var manager = ccs.ActionManager.getInstance();
t.eq(manager.getActionByName(dir + "ui/moving.json", "go"), null, "looked up by file name alone");
var go = manager.getActionByName("moving.json", "go");
t.ok(go !== null && go === manager.getActionByName("moving.json", "go"), "one object");
t.eq(go.isPlaying(), false, "not playing yet");
[[function () { go.play(1); }, "js_kite_studio_ActionObject_play : wrong number of arguments"],
 [function () { go.play({}); }, "Invalid Native Object"],
 [function () { go.initWithBinary(1, 2, 3); }, "js_kite_studio_ActionObject_initWithBinary : Error processing arguments"],
 [function () { go.initWithBinary({}, 2, 3); }, "Invalid Native Object"],
 [function () { manager.initWithBinary("a", 1, 2, 3); }, "js_kite_studio_ActionManagerEx_initWithBinary : Error processing arguments"],
 [function () { manager.playActionByName("moving.json", "go", {}); }, "Invalid Native Object"],
 [function () { manager.playActionByName("moving.json", "go", 5); }, "js_kite_studio_ActionManagerEx_playActionByName : wrong number of arguments"],
 [function () { go.addActionNode(5); }, "js_kite_studio_ActionObject_addActionNode : Error processing arguments"],
 [function () { go.addActionNode(ccs.BaseData.create()); }, "Invalid Native Object"]
].forEach(function (row, i) { t.throws(row[0], row[1], "action row " + i); });
t.logs();
go.setLoop(undefined);
t.eq(go.getLoop(), false, "loop from truthiness");
go.setCurrentTime(1.1);
t.eq(go.getCurrentTime(), Math.fround(1.1), "float time");

var done = [], first = 0;
go.play(cc.CallFunc.create(function () { ++first; }));
// A second play with a callback drops the first one.
go.play(cc.CallFunc.create(function () { done.push(go.isPlaying()); }));
t.eq(go.isPlaying(), true, "playing from play");
t.after(60, function () {
  t.eq(first, 0, "the replaced callback never ran");
  t.eq(done, [true], "the callback ran once, at the end");
  t.eq(go.isPlaying(), false, "not playing after the end");
  t.eq(mover.getPosition(), { x: 30, y: 10 }, "the widget moved to the last frame");
  go.play();
  go.stop();
  t.eq(go.isPlaying(), false, "not playing after stop");
  ccs.ActionManager.destroyInstance();
  t.throws(function () { go.getName(); }, "js_kite_studio_ActionObject_getName : Invalid Native Object");
  t.logs();
});

// A scene file: its components come back as the studio classes, with their values.
__files.write(dir + "attrs.json", '{"hp": 10, "title": "hero"}');
// Component files are named relative to the search paths.
cc.FileUtils.getInstance().addSearchPath(cc.FileUtils.getInstance().getWritablePath());
function fields(n) { var s = ""; for (var i = 2; i < n; ++i) s += ', "f' + i + '": 0'; return s; }
var child = '{"name": "object", "classname": "CCNode"' + fields(12) + ', "gameobjects": [], "components": [' +
  '{"id": 0, "classname": "CCComAttribute", "name": "attrs", "fileData": {"path": "studio/attrs.json", "plistFile": "", "resourceType": 0}},' +
  '{"id": 0, "classname": "CCComController", "name": "ctl"}]}';
var scene = '{"name": "root", "classname": "CCNode"' + fields(11) + ', "gameobjects": [' + child + '], "f12": 0,' +
  ' "Triggers": [{"id": 1, "events": [{"id": 7}]}], "f14": 0, "components": []}';
// The scene's triggers are handed to the scripts, which fire them on their own events.
var configs = [];
this.__onParseConfig = function (type, text) { configs.push([type, JSON.parse(text)]); };
__files.write(dir + "scene.json", scene);
var sceneReader = ccs.SceneReader.getInstance();
var node = sceneReader.createNodeWithSceneFile(dir + "scene.json");
t.logs();
t.ok(node !== null, "scene built");
t.eq(configs, [[1, [{ id: 1, events: [{ id: 7 }] }]]], "triggers handed to the script");
var fired = [];
var listener = cc.EventListenerCustom.create("7", function (event) { fired.push(event.getEventName()); });
var dispatcher = cc.Director.getInstance().getEventDispatcher();
dispatcher.addEventListenerWithFixedPriority(listener, 1);
dispatcher.dispatchEvent(new cc.EventCustom("7"));
dispatcher.removeListener(listener);
t.eq(fired, ["7"], "a trigger's event id fires from script");
var object = node.getChildren()[0];
var attrs = object.getComponent("attrs");
t.ok(attrs instanceof ccs.ComAttribute, "attribute component");
t.eq([attrs.getInt("hp"), attrs.getString("title"), attrs.getInt("none"), attrs.getInt("none", 5), attrs.getBool("none")],
     [10, "hero", 0, 5, false], "values from the parsed file");
attrs.setString("hp", "12");
t.eq(attrs.getInt("hp"), 12, "the value map first");
attrs.setFloat("f", 3.9);
t.eq(attrs.getInt("f"), 3, "float to int");
t.throws(function () { attrs.setInt("x", NaN); }, "js_kite_studio_ComAttribute_setInt : Error processing arguments");
t.throws(function () { attrs.getInt("a", 1, 2); }, "js_kite_studio_ComAttribute_getInt : wrong number of arguments: 3, was expecting 1");
t.eq(attrs.parse("studio/missing.json"), false, "a missing file");
t.eq(attrs.getString("title"), "", "the old document is gone");
t.eq(attrs.getInt("hp"), 12, "stored values stay");
t.logs();
var ctl = object.getComponent("CCComController");
t.ok(ctl instanceof ccs.ComController, "controller component");
// The input rows reach the controller's native by its second base.
ccs.InputDelegate.prototype.setTouchPriority.call(ctl, 7);
t.eq(ccs.InputDelegate.prototype.getTouchPriority.call(ctl), 7, "input delegate through the controller");
t.throws(function () { ccs.InputDelegate.prototype.getTouchPriority.call(attrs); },
         "js_kite_studio_InputDelegate_getTouchPriority : Invalid Native Object");
t.logs();
t.eq(sceneReader.getAttachComponentType(), 0, "attach type");
t.eq(sceneReader.getNodeByTag(12345), null, "no such tag");

// Render and audio components made by script.
var sprite = cc.Sprite.create();
var render = ccs.ComRender.create(sprite, "look");
t.eq(render.getName(), "look", "render name");
t.ok(render.getNode() === sprite, "render node");
t.throws(function () { render.setNode(null); }, "js_kite_studio_ComRender_setNode : Error processing arguments");
t.logs();
var audio = ccs.ComAudio.create();
audio.setFile("a.wav");
audio.setLoop(true);
t.eq([audio.getFile(), audio.isLoop()], ["a.wav", true], "audio file and loop");
audio.preloadEffect("b.wav");
t.eq([audio.getFile(), audio.isLoop()], ["b.wav", false], "preload records the file");
t.throws(function () { audio.pauseEffect(NaN); }, "js_kite_studio_ComAudio_pauseEffect : Error processing arguments");
t.throws(function () { audio.stopBackgroundMusic(1, 2); }, "js_kite_studio_ComAudio_stopBackgroundMusic : wrong number of arguments");
t.logs();
var made = new ccs.ComController();
t.eq(made.getName(), "CCComController", "controller name");

// The audio component plays through the shared engine: its file looping, then paused by id.
var au = __au;
t.ok(au.tone(dir + "tone.wav", 2), "tone written");
var sound = ccs.ComAudio.create();
sound.setFile(dir + "tone.wav");
sound.setLoop(true);
var id = sound.playEffect();
t.ok(id > 0, "an effect id");
t.eq([au.state(id), au.looping(id)], ["playing", true], "the component's file, looping");
sound.pauseEffect(id);
t.eq(au.state(id), "paused", "paused by id");
sound.resumeEffect(id);
t.eq(au.state(id), "playing", "resumed");
sound.stopAllEffects();
var once = sound.playEffect(dir + "tone.wav");
t.eq(au.looping(once), false, "a path alone plays once");
t.eq(sound.getFile(), dir + "tone.wav", "playing a path leaves the file");
sound.end();
t.logs();
