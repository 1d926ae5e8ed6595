// WebSocket with permessage-deflate negotiated: empty messages after others (a lone surrogate
// converts to one) against the websockets echo, and a 16 MiB message in frames as large as
// uncompressed ones, under the fragment count ws 8 allows a message; uncompressed messages on a
// deflate connection, each heard once.
require("lib/net.js");
var t = __t;

function deflateUrl(path) { return "ws://127.0.0.1:" + __net.port("deflate") + path; }

// Bytes from a fixed xorshift sequence: they do not compress.
function noise(length) {
  var words = new Uint32Array(length / 4), x = 2463534242;
  for (var i = 0; i < words.length; ++i) {
    x ^= x << 13; x ^= x >>> 17; x ^= x << 5;
    words[i] = x >>> 0;
  }
  return new Uint8Array(words.buffer);
}

net.series([
  function (done) {
    __net.reset();
    var ws = new WebSocket(deflateUrl("/echo")), heard = [];
    ws.onopen = function () {
      ws.send("x");
      ws.send("");
      ws.send("\ud800");
      ws.send("y");
    };
    ws.onclose = function () { heard.push("close"); };
    ws.onmessage = function (e) {
      heard.push(typeof e.data === "string" ? "text:" + e.data : "binary:" + e.data.byteLength);
    };
    net.waitFor("four echoes", function () { return heard.length >= 4 || heard.indexOf("close") >= 0; }, function () {
      t.eq(heard, ["text:x", "text:", "text:", "text:y"], "empty messages after another, echoed");
      var opened = net.events(function (e) { return e.kind === "deflate-open"; });
      t.ok(opened.length === 1 && opened[0].extensions.indexOf("permessage-deflate") >= 0,
           "deflate was offered: " + JSON.stringify(opened));
      ws.close();
      done();
    });
  },
  function (done) {
    __net.reset();
    var size = 16 * 1024 * 1024, data = noise(size), sum = 0;
    for (var i = 0; i < size; ++i) sum = (sum + data[i]) >>> 0;
    var ws = new WebSocket(__net.url("plain", "/ws/deflate-count", "ws")), heard = [];
    ws.onopen = function () { ws.send(data.buffer); };
    ws.onclose = function () { heard.push("close"); };
    ws.onmessage = function (e) { heard.push(JSON.parse(e.data)); };
    net.waitFor("the count", function () { return heard.length > 0; }, function () {
      var answer = heard[0];
      t.eq([answer.length, answer.sum, answer.compressed], [size, sum, true], "compressed, whole: " + JSON.stringify(heard));
      // Uncompressed, the message goes in 256 frames of 64 KiB.
      t.ok(answer.frames <= 2 * 256 && answer.largest > 32 * 1024, "frames as large as plain ones: " + JSON.stringify(answer));
      ws.close();
      done();
    }, 60);
  },
  function (done) {
    __net.reset();
    var ws = new WebSocket(__net.url("plain", "/ws/deflate-mixed", "ws")), heard = [];
    ws.onclose = function () { heard.push("close"); };
    ws.onmessage = function (e) { heard.push(e.data); };
    net.waitFor("four messages", function () { return heard.length >= 4; }, function () {
      // Time for a message heard again to show.
      net.wait(300, function () {
        t.eq(heard.length, 4, "four messages heard");
        t.eq(heard.slice(0, 8), ["hello", "world", "zipped", "plain"], "each once, in order");
        ws.close();
        done();
      });
    });
  },
], 90);
