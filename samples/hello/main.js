// The sample kite runs: the host's version and OS, a library shipped as bytecode, a caught error.
log("running on " + __getVersion() + ", " + __getOS() + " (platform " + __getPlatform() + ")");

require("lib/greeting.js");
log(greeting("kite"));

try {
  require("lib/missing.js");
} catch (e) {
  log("caught: " + e.message);
}

// The engine's configuration, read through its script class.
var config = cc.Configuration.getInstance();
log("configuration: " + config.getValue("kite.version") + ", sample.missing " +
    config.getValue("sample.missing", "unknown"));

// A custom event dispatched to a script listener.
var dispatcher = new cc.EventDispatcher();
dispatcher.setEnabled(true);
dispatcher.addCustomListener("sample.ready", function (event) {
  log("heard a custom event of type " + event.getType() + (this === dispatcher ? " on its dispatcher" : ""));
});
dispatcher.dispatchEvent(new cc.EventCustom("sample.ready"));
