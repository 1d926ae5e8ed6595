// jsb.loadRemoteImg against the test server: a PNG over TLS (one texture and script object per
// url), a 404, an undecodable body, a size above the profile's limit, plain http (refused by the
// profile), and the checks made before anything is requested.
require("lib/net.js");
var t = __t;
var data = cc.FileUtils.getInstance().fullPathForFilename("data/digits.png").replace(/\/[^\/]*$/, "");
__net.set("pack_root", JSON.stringify(data));
function url(name) { return __net.url("good", "/pack/" + name); }
function requests() { return net.events(function (e) { return e.kind === "http"; }).length; }

// Calls then(results) once the callback ran; `sync` tells whether it ran before the call returned.
function load(address, then) {
  var results = null, returned = false;
  jsb.loadRemoteImg(address, function (ok, texture) {
    results = { ok: ok, texture: texture, args: arguments.length, sync: !returned };
  });
  returned = true;
  net.waitFor(address, function () { return results !== null; }, function () { then(results); });
}

var first = null;
net.series([
  function (done) {
    t.throws(function () { jsb.loadRemoteImg(url("digits.png")); }, "js_load_remote_image : wrong number of arguments");
    t.logs();
    var before = requests();
    t.throws(function () { jsb.loadRemoteImg(url("digits.png"), 5); }, "Error processing arguments", "a callback that is no function");
    t.throws(function () { jsb.loadRemoteImg({ toString: function () { throw new Error("no text"); } }, null); }, "no text",
             "a url that does not convert");
    var lines = t.logs();
    t.ok(/Function: js_load_remote_image$/.test(lines[0] || ""), "the log line: " + lines[0]);
    net.wait(200, function () {
      t.eq(requests(), before, "nothing was requested");
      done();
    });
  },
  function (done) {
    load(url("digits.png"), function (r) {
      t.eq([r.ok, r.args, r.sync], [true, 2, false], "a PNG over TLS");
      t.ok(r.texture instanceof cc.Texture2D, "a texture object");
      t.eq([r.texture.getPixelsWide(), r.texture.getPixelsHigh()], [80, 8], "of the image's size");
      first = r.texture;
      done();
    });
  },
  function (done) {
    load(url("digits.png"), function (r) {
      t.ok(r.ok && r.texture === first, "the same url gives the same texture and object");
      done();
    });
  },
  function (done) {
    load(url("missing.png"), function (r) {
      t.eq([r.ok, r.args, r.sync], [false, 1, true], "a 404: false, before the call returned");
      done();
    });
  },
  function (done) {
    load(url("blocks.fnt"), function (r) {
      t.eq([r.ok, r.args, r.sync], [false, 1, false], "an undecodable body");
      done();
    });
  },
  function (done) {
    __ext.imageCap(100);
    load(url("digits.png?big"), function (r) {
      __ext.imageCap(16 * 1024 * 1024);
      t.eq([r.ok, r.sync], [false, true], "a size above the limit is refused before any transfer");
      done();
    });
  },
  function (done) {
    load(__net.url("plain", "/pack/digits.png"), function (r) {
      t.eq([r.ok, r.sync], [false, true], "plain http is refused by the profile");
      // A null callback: the image still loads, nothing is called.
      jsb.loadRemoteImg(url("digits.png"), null);
      net.wait(300, done);
    });
  },
]);
