// XMLHttpRequest against the test server: replies taken apart, requests as sent, the one-reply
// rule, header checks, TLS, and natives that went with their frame.
require("lib/net.js");
var t = __t;

// Sends, then calls then(xhr, states) from the callback (the native goes once it returned;
// states: readyState at each call so far).
function fetch(method, url, setup, body, then) {
  var xhr = new XMLHttpRequest();
  var states = [];
  xhr.open(method, url);
  if (setup) setup(xhr);
  xhr.onreadystatechange = function () {
    states.push(xhr.readyState);
    if (states.length === 1) then(xhr, states);
  };
  if (body === undefined) xhr.send(); else xhr.send(body);
}

var early = new XMLHttpRequest();

net.series([
  function (done) {
    t.throws(function () { early.open("GET", "/x"); }, "Invalid object call for function open",
             "an object of an earlier frame lost its native with the frame's pool");
    t.throws(function () { return early.readyState; }, "Invalid getter call for property readyState");
    t.throws(function () { early.responseType = "json"; }, "Invalid setter call for property responseType");
    var fresh = new XMLHttpRequest();
    t.eq(fresh.readyState, 0, "new");
    t.eq(fresh.withCredentials, true, "withCredentials");
    t.eq(fresh.responseXML, null, "responseXML");
    t.throws(function () { fresh.open("GET"); }, "invalid call: open");
    t.throws(function () { fresh.responseType = 4; }, "Invalid response type");
    fresh.responseType = "json";
    t.eq(fresh.responseType, "", "responseType reads empty");
    fresh.responseType = "arraybuffer";
    t.eq(fresh.response, null, "an arraybuffer before the reply");
    // Lines that would split the request, and names that are not tokens.
    [["X-A", "v\r\nInjected: 1"], ["X-A", "v\nw"], ["X-A", "v\0w"], ["Bad Name", "v"], ["", "v"],
     ["X:Y", "v"], ["X\r\nY", "v"]].forEach(function (c) {
      t.throws(function () { fresh.setRequestHeader(c[0], c[1]); }, "Invalid header", JSON.stringify(c));
    });
    t.throws(function () { fresh.setRequestHeader("X-A"); }, "invalid call: setRequestHeader");
    done();
  },
  function (done) {
    fetch("GET", __net.url("plain", "/echo/a"), function (x) {
      x.setRequestHeader("X-Twice", "a");
      x.setRequestHeader("X-Twice", "b");
      x.setRequestHeader("x-twice", "c");
    }, undefined, function (x, states) {
      t.eq(states, [4], "one call, at state 4");
      t.eq(x.status, 200, "status");
      t.eq(x.statusText, "200 OK\r", "status text keeps its carriage return");
      t.eq(x.getResponseHeader("Content-Type"), " application/json\r", "header value as sent");
      t.eq(x.getResponseHeader("content-type"), null, "names compared exactly");
      t.ok(x.getAllResponseHeaders().indexOf("Content-Type:  application/json\r\n") >= 0, "all headers");
      var echo = JSON.parse(x.responseText);
      t.eq(echo.method, "GET", "method");
      t.eq(echo.headers["X-Twice"], "a,b", "one line for a repeated name");
      t.eq(echo.headers["x-twice"], "c", "another capitalisation is another name");
      done();
    });
  },
  function (done) {
    // Bodies only for post and put; null becomes "null".
    var cases = [["POST", null, "null"], ["post", "text", "text"], ["PUT", "p", "p"], ["GET", null, ""]];
    var left = cases.length;
    cases.forEach(function (c) {
      fetch(c[0], __net.url("plain", "/echo/body"), null, c[1], function (x) {
        var echo = JSON.parse(x.responseText);
        t.eq(echo.body, c[2], c[0] + " body");
        if (--left === 0) done();
      });
    });
  },
  function (done) {
    // Another capitalisation is an unknown method: no traffic, status -1, the callback.
    __net.reset();
    fetch("Get", __net.url("plain", "/echo/never"), null, undefined, function (x, states) {
      t.eq([states, x.status], [[4], -1], "unknown method");
      t.eq(net.events(function (e) { return e.kind === "http"; }).length, 0, "nothing sent");
      done();
    });
  },
  function (done) {
    fetch("GET", __net.url("plain", "/echo/data.json"), null, undefined, function (x) {
      t.eq(x.response.path, "/echo/data.json", "a .json URL parses the response");
      fetch("GET", __net.url("plain", "/bytes/10"), function (y) { y.responseType = "arraybuffer"; }, undefined,
            function (y) {
        t.ok(y.response instanceof ArrayBuffer, "arraybuffer");
        t.eq(y.response.byteLength, 10, "arraybuffer length");
        t.eq(y.responseText, "xxxxxxxxxx", "text of the same body");
        done();
      });
    });
  },
  function (done) {
    fetch("GET", __net.url("plain", "/status/404"), null, undefined, function (x) {
      t.eq([x.status, x.statusText, x.responseText], [404, "404 Not", "status 404"], "an error status");
      fetch("GET", "http://127.0.0.1:1/refused", null, undefined, function (y, states) {
        t.eq([states, y.status, y.responseText], [[4], -1, ""], "a failed transfer");
        done();
      });
    });
  },
  function (done) {
    // abort: state 0 at once, the reply changes nothing and calls nothing.
    var x = new XMLHttpRequest(), calls = 0;
    x.open("GET", __net.url("plain", "/delay/200"));
    x.onreadystatechange = function () { ++calls; };
    x.send();
    x.abort();
    t.eq(x.readyState, 0, "aborted");
    // A second send on one object: only the reply to the last one counts.
    var y = new XMLHttpRequest(), texts = [];
    y.onreadystatechange = function () { texts.push(y.responseText); };
    y.open("GET", __net.url("plain", "/delay/300"));
    y.send();
    y.open("GET", __net.url("plain", "/echo/second"));
    y.send();
    net.wait(900, function () {
      t.eq(calls, 0, "the aborted reply was ignored");
      t.throws(function () { return x.readyState; }, "Invalid getter call for property readyState",
               "the native went once its reply was handled");
      t.eq(texts.length, 1, "one callback for two sends");
      t.eq(JSON.parse(texts[0]).path, "/echo/second", "the later send's reply");
      done();
    });
  },
  function (done) {
    // TLS: the test CA's certificate for 127.0.0.1 passes; another name and a self-signed one do
    // not, and https never redirects to http.
    var cases = [["good", 200], ["other", -1], ["self", -1]];
    var left = cases.length;
    cases.forEach(function (c) {
      fetch("GET", __net.url(c[0], "/echo/tls"), null, undefined, function (x) {
        t.eq(x.status, c[1], "https on " + c[0]);
        if (--left === 0) {
          var back = __net.url("good", "/redirect-to?url=" + encodeURIComponent(__net.url("plain", "/echo/down")));
          fetch("GET", back, null, undefined, function (y) {
            t.eq(y.status, -1, "https to http refused");
            done();
          });
        }
      });
    });
  },
  function (done) {
    // A callback survives its object's script references: the native roots the object.
    (function () {
      var x = new XMLHttpRequest();
      x.open("GET", __net.url("plain", "/delay/100"));
      x.onreadystatechange = function () { globalThis.unreferenced = this === null || this === globalThis ? x.status : -2; };
      x.send();
    })();
    t.gc({ shrink: true });
    net.waitFor("the unreferenced request", function () { return globalThis.unreferenced !== undefined; }, function () {
      t.eq(globalThis.unreferenced, 200, "called with no this");
      done();
    });
  },
]);
