// The hall's configuration, read by the app at start-up. The server and login addresses stay
// empty: the runner's version service (or the one it starts itself) fills them in.
var sGameConfig = {
  serverUrl: "",
  loginUrl: "",
  resUrl: "",
  versionInfo: "1.0|0",
  versionFor: "hall",
  getConfigData: function () {
    cc.log("config: getConfigData");
    cc.GameJSB.sharedGJSB().doSomeString(1, this.serverUrl, this.versionInfo, this.resUrl, this.versionFor,
                                         this.loginUrl);
  }
};

// The calls the app may make before the hall's main.js runs; main.js adds the rest.
var CppCall = {
  received: [],
  note: function (name, args) {
    var texts = Array.prototype.slice.call(args);
    CppCall.received.push([name].concat(texts));
    cc.log("CppCall." + name + "(" + texts.join(", ") + ")");
  },
  getInitdataFromCpp: function () { CppCall.note("getInitdataFromCpp", arguments); },
  getAppBaseVersion: function () { CppCall.note("getAppBaseVersion", arguments); },
  getUUIDEnd: function () { CppCall.note("getUUIDEnd", arguments); }
};
