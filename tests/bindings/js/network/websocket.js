// WebSocket against the test server: events in order and once, text and binary both ways,
// sub-protocols, failure reports, close from script, the message cap, and TLS.
require("lib/net.js");
var t = __t;
var FILE = "jsb: ERROR: File frameworks/js-bindings/bindings/manual/network/jsb_websocket: Line: ";

function wsUrl(name, path) { return __net.url(name, path, name === "plain" ? "ws" : "wss"); }

// Opens a socket that records its events as text; then(ws, events) once onclose ran or when
// until(events) holds; opened(ws, event) runs in onopen.
function watch(url, protocols, until, then, opened) {
  var ws = protocols === undefined ? new WebSocket(url) : new WebSocket(url, protocols);
  var events = [];
  ws.onopen = function (e) { events.push(e.type); if (opened) opened(ws, e); };
  ws.onerror = function (e) { events.push(e.type); };
  ws.onclose = function (e) { events.push(e.type); };
  ws.onmessage = function (e) {
    events.push(typeof e.data === "string" ? "text:" + e.data : "binary:" + new Uint8Array(e.data).join(","));
  };
  net.waitFor(url, function () { return events.indexOf("close") >= 0 || (until && until(events)); },
              function () { then(ws, events); });
  return ws;
}

net.series([
  function (done) {
    t.eq([WebSocket.CONNECTING, WebSocket.OPEN, WebSocket.CLOSING, WebSocket.CLOSED], [0, 1, 2, 3], "constants");
    t.throws(function () { new WebSocket(); }, "wrong number of arguments: 0, was expecting 1");
    t.throws(function () { new WebSocket("ws://a", [], 3); }, "wrong number of arguments: 3, was expecting 1");
    t.throws(function () { new WebSocket(wsUrl("plain", "/ws/echo"), {}); }, "Object must be an array");
    // A native is only taken from an object of its own class.
    var xhr = new XMLHttpRequest();
    t.throws(function () { WebSocket.prototype.close.call(xhr); }, "Invalid Native Object", "an XHR as this");
    t.throws(function () { WebSocket.prototype.send.call({}, "x"); }, "Invalid Native Object", "a plain this");
    t.throws(function () { SocketIO.prototype.send.call(xhr, "x"); }, "Invalid Native Object", "an XHR as a socket");
    t.throws(function () { XMLHttpRequest.prototype.abort.call(Object.create(XMLHttpRequest.prototype)); },
             "Invalid object call for function abort", "an object of the prototype");
    done();
  },
  function (done) {
    // Text, a zero byte cut, ArrayBuffer and view sends; close from script runs onclose at once.
    var url = wsUrl("plain", "/ws/echo");
    var ws = watch(url, undefined, function (ev) { return ev.length === 4; }, function (ws, ev) {
      t.eq(ev, ["open", "text:hello", "binary:1,2,3", "binary:7,8"], "echoes");
      var closed = false;
      ws.onclose = function () { closed = true; };
      t.eq(ws.close(), undefined, "close");
      t.ok(closed, "onclose ran inside close");
      t.throws(function () { ws.close(); }, "Invalid Native Object", "the client went with onclose");
      t.throws(function () { return ws.readyState; }, "Invalid Native Object");
      t.throws(function () { ws.send("late"); }, "Invalid Native Object");
      var lines = t.logs();
      t.ok(lines.some(function (l) { return l.indexOf(FILE) === 0 && /Function: js_kite_extension_WebSocket_close$/.test(l); }),
           "close's log line");
      t.ok(lines.some(function (l) { return /Function: js_kite_extension_WebSocket_get_readyState$/.test(l); }),
           "readyState's log line");
      net.waitFor("the close frame", function () {
        return net.events(function (e) { return e.kind === "close" && e.code === 1000; }).length > 0;
      }, done);
    }, function (ws, e) {
      t.eq(e.type, "open", "open event");
      t.eq(ws.readyState, WebSocket.OPEN, "open");
      ws.send("hello");
      var buffer = new ArrayBuffer(3);
      new Uint8Array(buffer).set([1, 2, 3]);
      ws.send(buffer);
      ws.send(new Uint8Array([7, 8]));
      // What cannot go out is refused and nothing is sent.
      [[new ArrayBuffer(0)], [5], [null], [{}]].forEach(function (args) {
        t.throws(function () { ws.send.apply(ws, args); }, "data type to be sent is unsupported.", String(args[0]));
      });
      t.throws(function () { ws.send(); }, "wrong number of arguments: 0, was expecting 1");
      t.throws(function () { ws.close(1); }, "wrong number of arguments: 1, was expecting 0");
    });
    t.eq(ws.readyState, WebSocket.CONNECTING, "connecting");
    t.eq(ws.URL, url, "URL as given");
    t.eq(ws.protocol, "", "protocol");
  },
  function (done) {
    // A text message stops at its first zero byte.
    watch(wsUrl("plain", "/ws/zero"), undefined, function (ev) { return ev.length >= 2; }, function (ws, ev) {
      t.eq(ev.slice(0, 2), ["open", "text:a"], "cut at the zero byte");
      ws.close();
      done();
    });
  },
  function (done) {
    // Sub-protocols offered: a string, an array, and values that give the default. One socket at
    // a time.
    __net.reset();
    var cases = [["chat", "chat"], [["a", "b"], "a, b"], [7, "default-protocol"], [null, "default-protocol"],
                 [[], "default-protocol"]];
    var i = 0;
    (function next() {
      if (i === cases.length) {
        cases.forEach(function (c, i) {
          var path = "/ws/echo?p=" + i;
          var http = net.events(function (e) { return e.kind === "http" && e.path === path; })[0];
          var offered = http.headers.filter(function (h) { return h[0].toLowerCase() === "sec-websocket-protocol"; });
          t.eq(offered.length ? offered[0][1] : "", c[1], "protocols " + JSON.stringify(c[0]));
        });
        return done();
      }
      var c = cases[i];
      watch(wsUrl("plain", "/ws/echo?p=" + i++), c[0], function (ev) { return ev[0] === "open"; }, function (ws) {
        ws.close();
        next();
      });
    })();
  },
  function (done) {
    // Failures: error, then close, once each; never open. One at a time.
    var cases = [wsUrl("plain", "/ws/echo").replace(/:\d+/, ":1"), wsUrl("other", "/ws/echo"), wsUrl("self", "/ws/echo")];
    var i = 0;
    (function next() {
      if (i === cases.length) return done();
      var url = cases[i++];
      watch(url, undefined, null, function (ws, ev) {
        net.wait(100, function () {
          t.eq(ev, ["error", "close"], url);
          next();
        });
      });
    })();
  },
  function (done) {
    // Verified wss works.
    watch(wsUrl("good", "/ws/echo"), undefined, function (ev) { return ev.length === 2; }, function (ws, ev) {
      t.eq(ev, ["open", "text:over tls"], "wss echo");
      ws.close();
      done();
    }, function (ws) { ws.send("over tls"); });
  },
  function (done) {
    // A message over the cap is dropped: close with 1009, then onclose.
    __net.setMessageCap(1000);
    __net.reset();
    watch(wsUrl("plain", "/ws/big/5000"), undefined, null, function (ws, ev) {
      t.eq(ev, ["open", "close"], "no message, then onclose");
      net.waitFor("the 1009 close", function () {
        return net.events(function (e) { return e.kind === "close" && e.code === 1009; }).length === 1;
      }, done);
    });
  },
  function (done) {
    // The server closing ends the object; a socket no script refers to still runs to onclose.
    var heard = [];
    (function () {
      var ws = new WebSocket(wsUrl("plain", "/ws/close/1000"));
      ws.onclose = function (e) { heard.push(e.type); };
    })();
    t.gc({ shrink: true });
    net.waitFor("the server's close", function () { return heard.length > 0; }, function () {
      t.eq(heard, ["close"], "closed by the server");
      done();
    });
  },
]);
