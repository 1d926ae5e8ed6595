// The sample hall: a lobby with a title and a menu of game entries; each entry opens its game,
// a scene of its own with a back button. Every call the app makes into CppCall is logged.
require("src/hall_games.js");

var CppCall = CppCall || {};
CppCall.received = CppCall.received || [];
CppCall.note = CppCall.note || function (name, args) {
  var texts = Array.prototype.slice.call(args);
  CppCall.received.push([name].concat(texts));
  cc.log("CppCall." + name + "(" + texts.join(", ") + ")");
};
[["getInitdataFromCpp", 6], ["payok", 2], ["getAppBaseVersion", 2], ["getPhoneInfoForBatterySignalEnd", 2],
 ["getUUIDEnd", 1], ["doDownGameResEnd", 3], ["setGameResDownSize", 3], ["doDownTestResEnd", 1],
 ["loadPicEnd", 3], ["choosePicEnd", 2], ["httpResultForjs", 2], ["upAvatarEnd", 1],
 ["enterForeBackground", 1], ["cleanLocalGameResVersion", 0]].forEach(function (entry) {
  var name = entry[0];
  CppCall[name] = function () { CppCall.note(name, arguments); };
});

var hall = {
  menuTag: 301,
  titleTag: 302,

  label: function (text, size) {
    var label = cc.LabelTTF.create(text, "Arial", size);
    label.setColor(cc.color(255, 255, 255));
    return label;
  },

  background: function (scene) {
    var size = cc.director.getWinSize();
    var panel = cc.Sprite.create("res/hall/hall_panel.png");
    if (panel) {
      panel.setPosition(size.width / 2, size.height / 2);
      panel.setScale(size.width / panel.getContentSize().width, size.height / panel.getContentSize().height);
      scene.addChild(panel, 0);
    }
  },

  // The lobby: the title on top, one menu entry per game below it.
  showLobby: function () {
    var size = cc.director.getWinSize();
    var scene = cc.Scene.create();
    hall.background(scene);
    var title = hall.label(hallGames.title, 40);
    title.setPosition(size.width / 2, size.height * 0.82);
    scene.addChild(title, 1, hall.titleTag);
    var items = hallGames.entries.map(function (game) {
      return cc.MenuItemLabel.create(hall.label(game.name, 30), function () { hall.openGame(game); });
    });
    var menu = cc.Menu._create.apply(cc.Menu, items);
    menu.alignItemsVerticallyWithPadding(18);
    menu.setPosition(size.width / 2, size.height * 0.42);
    scene.addChild(menu, 1, hall.menuTag);
    hall.lobbyMenu = menu;
    hall.run(scene);
    cc.log("hall: lobby shown (" + items.length + " games)");
  },

  // A game: its name and a back button that returns to the lobby.
  openGame: function (game) {
    var size = cc.director.getWinSize();
    var scene = cc.Scene.create();
    hall.background(scene);
    var name = hall.label(game.name, 44);
    name.setPosition(size.width / 2, size.height * 0.6);
    scene.addChild(name, 1);
    var back = cc.MenuItemLabel.create(hall.label(hallGames.back, 30), function () {
      cc.log("hall: back to lobby");
      hall.showLobby();
    });
    var menu = cc.Menu._create(back);
    menu.setPosition(size.width / 2, size.height * 0.25);
    scene.addChild(menu, 1, hall.menuTag);
    hall.run(scene);
    cc.log("hall: game opened " + game.id);
  },

  run: function (scene) {
    if (cc.director.getRunningScene()) cc.director.replaceScene(scene);
    else cc.director.runWithScene(scene);
  }
};

// The launch data first (the hall server the launcher chose), then the lobby.
cc.GameJSB.sharedGJSB().doSomeString(3, "", "", "", "", "");
hall.showLobby();
