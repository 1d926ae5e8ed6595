// One conversion of script values makes at most 2^20 native values: a structure that shares its
// parts (not a cycle) is walked once per path, so past the bound the rest is dropped, with one log
// line, however deep the sharing goes.
var t = __t, v = __val;
var kMax = 1048576;

// n levels of objects (or arrays) holding the level below twice: 2^(n+1) - 1 values in all.
function shared(n, asArray) {
  var o = 1;
  for (var i = 0; i < n; i++) o = asArray ? [o, o] : { a: o, b: o };
  return o;
}
function elements(n) {
  var a = [];
  for (var i = 0; i < n; i++) a.push(i);
  return a;
}
function countLines() {
  return t.logs().filter(function (l) { return /more than 1048576 values, the rest is dropped/.test(l); }).length;
}
// Past the bound at its last element, then a structure that would take years.
var wide = elements(kMax + 10);
var deep = shared(40, true);

t.logs();
// [what, reader, arguments, values made, log lines]
[
  ["2^20 elements", "vector", [elements(kMax)], kMax, 0],
  ["2^20 + 1 elements", "vector", [elements(kMax + 1)], kMax, 1],
  ["a value", "value", [[wide, deep]], kMax, 1],
  ["a vector", "vector", [[wide, deep]], kMax, 1],
  ["a map", "map", [{ a: wide, b: deep }], kMax, 1],
  ["an int-key map", "intMap", [{ 1: wide, 2: deep }], kMax, 1],
  ["variadic arguments", "variadic", [wide, deep], kMax, 1],
].forEach(function (row) {
  t.eq(v.made.apply(null, [row[1]].concat(row[2])), row[3], row[0] + ": values made");
  t.eq(countLines(), row[4], row[0] + ": log lines");
});

// Through an entry point, objects sharing their parts 30 levels deep (2^31 paths) by themselves.
var config = cc.Configuration.getInstance();
config.setValue("k", shared(30));
t.eq(countLines(), 1, "setValue: one log line");
config.setValue("k", null);
t.logs();
