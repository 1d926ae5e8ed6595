// Records of dead natives are reused: objects linked and unlinked while young, or after moving,
// leave nothing behind for the natives that take their records next.
var t = __t, p = __p, ev = __ev;
var N = 3000;
var base = p.count();

function makeMarked(n, tag) {
  var first = p.make(n, 0);
  for (var i = 0; i < n; ++i) p.get(first + i).mark = tag + i;
  return first;
}
function killAll(first, n) {
  var old = [];
  for (var i = 0; i < n; ++i) old.push(p.get(first + i));
  for (var i = 0; i < n; ++i) p.kill(first + i);
  return old;
}
function badMarks(first, n, tag) {
  var bad = 0;
  for (var i = 0; i < n; ++i) {
    var o = p.get(first + i);
    if (o.mark !== tag + i || p.idOf(o) !== first + i || p.slot(o, 0) !== undefined) ++bad;
  }
  return bad;
}
function stillLinked(objects) {
  var n = 0;
  for (var i = 0; i < objects.length; ++i) if (p.idOf(objects[i]) !== -1) ++n;
  return n;
}

// Each row: how the first natives' objects end before their records are reused.
var rows = [
  { what: "unlinked while young", before: function () {} },
  { what: "unlinked after a nursery collection", before: function () { t.gc({ minor: true }); } },
  { what: "unlinked after a full collection", before: function () { t.gc({ shrink: true }); } },
];
rows.forEach(function (row, r) {
  var first = makeMarked(N, "a" + r + ":");
  // Callbacks on some of them: a reused record must not hand them to its next native.
  for (var i = 0; i < N; i += 7) ev.setSlot(p.get(first + i), 0, function () {});
  row.before();
  var old = killAll(first, N);
  t.eq(p.count(), base, row.what + ": records left after the natives died");
  t.eq(stillLinked(old), 0, row.what + ": dead natives' objects that still find one");
  var second = makeMarked(N, "b" + r + ":");
  t.eq(badMarks(second, N, "b" + r + ":"), 0, row.what + ": new objects wrong at once");
  t.gc({ minor: true });
  t.eq(badMarks(second, N, "b" + r + ":"), 0, row.what + ": new objects wrong after a nursery collection");
  t.gc({ shrink: true });
  t.eq(badMarks(second, N, "b" + r + ":"), 0, row.what + ": new objects wrong after a full collection");
  t.eq(stillLinked(old), 0, row.what + ": old objects that found a new native");
  killAll(second, N);
  t.eq(p.count(), base, row.what + ": records left at the end");
});
