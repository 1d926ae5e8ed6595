// The soak pack: every frame it makes and drops sprites, labels, actions, one-shot and repeating
// schedules and event listeners; every second it sends an XMLHttpRequest and a WebSocket message
// to the local server of soak_server.js, and opens a new WebSocket every 30 s.
require("soak_server.js");

var soak = {
  frames: 0,
  calls: 0,
  replies: 0,
  echoes: 0,
  dispatcher: cc.director.getEventDispatcher(),
  scene: cc.Scene.create(),
  layer: null,
  ws: null,

  // A few nodes with actions, schedules and a listener each; the layer's last batch goes first.
  churn: function () {
    var layer = cc.Layer.create();
    for (var i = 0; i < 4; ++i) {
      var sprite = cc.Sprite.create("res/init/init_logo.png");
      var label = cc.LabelTTF.create("soak " + soak.frames + "." + i, "Arial", 14);
      [sprite, label].forEach(function (node) {
        node.setPosition(20 + 40 * i, 20 + (soak.frames % 200));
        layer.addChild(node);
        node.runAction(cc.Sequence.create(cc.MoveBy.create(0.5, cc.p(10, 0)), cc.FadeOut.create(0.5),
                                          cc.CallFunc.create(function () { soak.calls++; })));
        node.scheduleOnce(function () { soak.calls++; });
        node.schedule(function () { soak.calls++; }, 0, 2);
        node.schedule(function () { soak.calls++; }, 0.05);
        soak.dispatcher.addEventListenerWithSceneGraphPriority(
          cc.EventListenerCustom.create("soak-node", function () { soak.calls++; }), node);
      });
    }
    if (soak.layer) soak.layer.removeFromParent();
    soak.layer = layer;
    soak.scene.addChild(layer);
  },

  // Schedules and listeners of the scene itself, new functions every frame.
  scheduleAndListen: function () {
    for (var i = 0; i < 10; ++i) soak.scene.scheduleOnce(function () { soak.calls++; }, 0);
    soak.scene.schedule(function () { soak.calls++; }, 0, 3);
    var listener = soak.dispatcher.addCustomListener("soak", function () { soak.calls++; });
    soak.dispatcher.dispatchEvent(new cc.EventCustom("soak"));
    soak.dispatcher.dispatchEvent(new cc.EventCustom("soak-node"));
    soak.dispatcher.removeListener(listener);
  },

  request: function () {
    var xhr = new XMLHttpRequest();
    xhr.open("POST", soakServer.http + "/echo");
    xhr.onreadystatechange = function () { if (xhr.readyState === 4 && xhr.status === 200) soak.replies++; };
    xhr.send("soak " + soak.frames);
  },

  message: function () {
    if (!soak.ws || soak.frames % 1800 === 0) {
      if (soak.ws) soak.ws.close();
      var ws = new WebSocket(soakServer.ws);
      ws.onmessage = function () { soak.echoes++; };
      ws.onclose = function () { if (soak.ws === ws) soak.ws = null; };
      soak.ws = ws;
    }
    if (soak.ws.readyState === WebSocket.OPEN) soak.ws.send("soak " + soak.frames);
  },

  frame: function () {
    soak.frames++;
    soak.churn();
    soak.scheduleAndListen();
    if (soak.frames % 60 === 0) {
      soak.request();
      soak.message();
    }
    if (soak.frames % 600 === 0)
      cc.log("soak: frames=" + soak.frames + " calls=" + soak.calls + " replies=" + soak.replies +
             " echoes=" + soak.echoes);
  }
};

soak.scene.schedule(soak.frame);
if (cc.director.getRunningScene()) cc.director.replaceScene(soak.scene);
else cc.director.runWithScene(soak.scene);
