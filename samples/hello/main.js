// The sample kite runs: the host's version and OS, a library shipped as bytecode, a caught error.
log("running on " + __getVersion() + ", " + __getOS() + " (platform " + __getPlatform() + ")");

require("lib/greeting.js");
log(greeting("kite"));

try {
  require("lib/missing.js");
} catch (e) {
  log("caught: " + e.message);
}
