// SocketIO against the test server's socket.io 0.9 side: events to handlers, packets as sent,
// one object per endpoint, heartbeats from the handshake, TLS kept, and nothing private logged.
require("lib/net.js");
var t = __t;

function packets() {
  return net.events(function (e) { return e.kind === "sio"; }).map(function (e) { return e.packet; });
}

var base = __net.url("plain", "");
var heard = [];
function hear(name) { return function (data) { heard.push([name, data, this === socket]); }; }
function heardNamed(name) { return heard.filter(function (h) { return h[0] === name; }); }
var socket;

net.series([
  function (done) {
    t.throws(function () { new SocketIO(); }, "SocketIO isn't meant to be instantiated, use SocketIO.connect() instead");
    t.eq(SocketIO.close(), null, "close does nothing");
    t.throws(function () { SocketIO.close(1); }, "JSB SocketIO.close: Wrong number of arguments");
    t.throws(function () { SocketIO.connect(); }, "JSB SocketIO.connect: Wrong number of arguments");
    socket = SocketIO.connect(base);
    t.ok(socket.on("error", hear("error")).on("connect", hear("connect")) === socket, "on chains");
    socket.on("message", hear("message"));
    socket.on("news", function () { t.fail("replaced handlers are not called"); });
    socket.on("news", hear("news"));
    socket.send("too early");
    t.eq(heard, [["error", "Client not yet connected", true]], "sending before the server confirmed");
    t.throws(function () { socket.send(); }, "Wrong number of arguments");
    t.throws(function () { socket.emit("x"); }, "JSB SocketIO.emit: Wrong number of arguments");
    t.throws(function () { socket.on("x"); }, "JSB SocketIO.on: Wrong number of arguments");
    t.throws(function () { socket.disconnect(1); }, "JSB SocketIO.disconnect: Wrong number of arguments");
    socket.tag = "lobby";
    t.eq(socket.tag, "lobby", "tag");
    net.waitFor("connect", function () { return heardNamed("connect").length; }, done);
  },
  function (done) {
    t.eq(heardNamed("connect"), [["connect", null, true]], "connect with null");
    t.ok(SocketIO.connect(base) === socket, "one object per endpoint");
    t.ok(SocketIO.connect(base + "/") === socket, "the default endpoint by another spelling");
    socket.send("hi");
    socket.emit("news", { a: 1 });
    socket.emit("news", '{"a":1}');
    socket.emit('quote"d', "[1]");
    socket.send("s3cr3t-payload");
    net.waitFor("the echoes", function () { return heardNamed("message").length === 2 && heardNamed("news").length === 2; },
                done);
  },
  function (done) {
    var sent = packets();
    t.ok(sent.indexOf("3:::hi") >= 0, "message packet");
    t.ok(sent.indexOf('5:::{"name":"news","args":[object Object]}') >= 0, "an object's args are its text");
    t.ok(sent.indexOf('5:::{"name":"news","args":{"a":1}}') >= 0, "JSON text args");
    t.ok(sent.indexOf('5:::{"name":"quote\\"d","args":[1]}') >= 0, "the event name is escaped");
    t.eq(heardNamed("message")[0], ["message", "hi", true], "message echo");
    t.eq(heardNamed("news")[1][1], '{"name":"news","args":{"a":1}}', "an event gets its whole JSON text");
    socket.disconnect();
    t.eq(heardNamed("disconnect").length, 0, "no disconnect handler yet");
    done();
  },
  function (done) {
    t.throws(function () { socket.send("gone"); }, "Invalid Native Object", "the client went with its disconnect");
    t.throws(function () { return socket.tag; }, "Invalid Native Object");
    t.ok(t.logs().some(function (l) { return /jsb_socketio: Line: \d+, Function: js_kite_SocketIO_send$/.test(l); }),
         "the failure's log line");
    // A new client: disconnect is heard, with null.
    var second = SocketIO.connect(base + "/chat");
    t.ok(second !== socket, "a new object after the end");
    var ends = [];
    second.on("connect", function () { second.disconnect(); });
    second.on("disconnect", function (data) { ends.push(data); });
    net.waitFor("the second client's end", function () { return ends.length; }, function () {
      t.eq(ends, [null], "disconnect with null");
      done();
    });
  },
  function (done) {
    // Heartbeats only for a whole positive number of seconds; the sid and payloads stay out of the log.
    var cases = [["s3cr3t-sid:1:60:websocket", true], ["s3cr3t-sid:abc:60:websocket", false],
                 ["s3cr3t-sid:-4:60:websocket", false]];
    var i = 0;
    (function next() {
      if (i === cases.length) {
        t.eq(t.logs().filter(function (l) { return l.indexOf("s3cr3t") >= 0; }), [], "no secret in a log line");
        return done();
      }
      var c = cases[i++];
      __net.reset();
      __net.set("sio_handshake", JSON.stringify(c[0]));
      var s = SocketIO.connect(base + "/hb" + i), up = false;
      s.on("connect", function () { up = true; });
      net.waitFor("heartbeat case " + c[0], function () { return up; }, function () {
        net.wait(1500, function () {
          t.eq(packets().indexOf("2::") >= 0, c[1], "heartbeat for " + c[0]);
          s.disconnect();
          next();
        });
      });
    })();
  },
  function (done) {
    // TLS stays: verified https connects; another name reaches "error" and nothing else.
    __net.set("sio_handshake", JSON.stringify("tlssid:25:60:websocket"));
    var good = SocketIO.connect(__net.url("good", "")), other = SocketIO.connect(__net.url("other", ""));
    var results = [];
    good.on("connect", function () { results.push("good connect"); good.disconnect(); });
    other.on("connect", function () { results.push("other connect"); });
    other.on("error", function (text) { results.push("other error"); });
    net.waitFor("both TLS servers", function () { return results.length === 2; }, function () {
      net.wait(200, function () {
        t.eq(results.sort(), ["good connect", "other error"], "TLS results");
        t.eq(net.events(function (e) { return e.kind === "http" && e.port === "other"; }), [],
             "no request reached the other-name server");
        done();
      });
    });
  },
]);
