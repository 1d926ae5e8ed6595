// Script containers become native values at most 64 levels deep and without cycles: a deeper
// container, or one inside itself, is dropped with one log line, through each way a script hands
// them in.
var t = __t, v = __val;
var config = cc.Configuration.getInstance();
var fu = cc.FileUtils.getInstance();
var file = fu.getWritablePath() + "depth.plist";

// Levels of containers, following the first element or property that is one.
function levels(value) {
  var n = 0;
  while (value !== null && typeof value === "object") {
    ++n;
    var next = null;
    for (var k in value) {
      if (value[k] !== null && typeof value[k] === "object") {
        next = value[k];
        break;
      }
    }
    value = next;
  }
  return n;
}
function nested(n) {
  var a = [1];
  for (var i = 1; i < n; ++i) a = [a];
  return a;
}
function nestedMaps(n) {
  var o = { n: 1 };
  for (var i = 1; i < n; ++i) o = { o: o };
  return o;
}
var cyclicArray = [1];
cyclicArray.push(cyclicArray);
var cyclicObject = { n: 1 };
cyclicObject.self = cyclicObject;
var mutual = { a: {} };
mutual.a.back = [mutual];
// Two ways back to itself on every level: 2^64 paths, unless the cycle is seen.
var twice = { n: 1 };
twice.a = twice;
twice.b = twice;
function cutLines() {
  return t.logs().filter(function (l) {
    return /nested deeper than 64 levels is dropped|a container that contains itself is dropped/.test(l);
  }).length;
}

// [what, value, levels of the value, levels left of a cycle (0: none)]
var values = [
  ["63 levels", nested(63), 63, 0],
  ["64 levels", nested(64), 64, 0],
  ["65 levels", nested(65), 65, 0],
  ["50,000 levels of arrays", nested(50000), 50000, 0],
  ["50,000 levels of objects", nestedMaps(50000), 50000, 0],
  ["a cyclic array", cyclicArray, Infinity, 1],
  ["a cyclic object", cyclicObject, Infinity, 1],
  ["objects and arrays in a cycle", mutual, Infinity, 3],
  ["an object twice inside itself", twice, Infinity, 1],
];
// [entry point, levels it wraps around the value, the value back in script]
var entries = [
  ["setValue", 0, function (x) {
    config.setValue("depth.test", x);
    return config.getValue("depth.test");
  }],
  ["a getValue default", 0, function (x) { return config.getValue("depth.missing", x); }],
  ["writeToFile", 1, function (x) {
    t.eq(fu.writeToFile({ k: x }, file), true, "written");
    return fu.getValueMapFromFile(file).k;
  }],
];
t.logs();
entries.forEach(function (entry) {
  values.forEach(function (row) {
    var what = entry[0] + " of " + row[0];
    var kept = row[3] || Math.min(row[2], 64 - entry[1]);
    var back = entry[2](row[1]);
    t.eq(levels(back), kept, what + ": levels kept");
    t.eq(cutLines(), row[3] || row[2] + entry[1] > 64 ? 1 : 0, what + ": log lines");
  });
});
t.eq(levels(config.getValue("depth.test")), 1, "the cut value stays stored");
config.setValue("depth.test", null);

// The readers themselves, each on a cycle: true, cut at the cycle, one line. Out is [TYPE, payload].
function taggedLevels(tagged) {
  var n = 0;
  while (tagged && (tagged[0] === "VECTOR" || tagged[0] === "MAP")) {
    ++n;
    var payload = tagged[1], next = null;
    for (var k in payload) {
      if (payload[k][0] === "VECTOR" || payload[k][0] === "MAP") {
        next = payload[k];
        break;
      }
    }
    tagged = next;
  }
  return n;
}
var intKeyed = {};
intKeyed[1] = cyclicObject;
[
  ["value", function () { return ["x", v.value(cyclicArray).out]; }, 1],
  ["vector", function () { return ["VECTOR", v.vector(cyclicArray).out]; }, 1],
  ["map", function () { return ["MAP", v.map(cyclicObject).out]; }, 1],
  // The arguments are a level of their own.
  ["variadic", function () { return ["VECTOR", v.variadic(cyclicArray).out]; }, 2],
].forEach(function (row) {
  var out = row[1]();
  var tagged = out[0] === "x" ? out[1] : out;
  t.eq(taggedLevels(tagged), row[2], row[0] + ": the levels before the cycle");
  t.eq(cutLines(), 1, row[0] + ": one log line");
});
var r = v.intMap(intKeyed);
t.eq(r.ok, true, "an int-key map on a cycle");
t.eq(cutLines(), 1, "int-key map: one log line");
