// 10,000 natives keep their objects across shrinking collections.
var t = __t, p = __p;
var N = 10000;
var first = p.make(N, 0);
for (var i = 0; i < N; ++i) p.get(first + i).mark = i;
t.gc({ shrink: true });
t.gc({ shrink: true });
var bad = 0;
for (var i = 0; i < N; ++i) {
  var o = p.get(first + i);
  if (o.mark !== i || p.idOf(o) !== first + i) ++bad;
}
t.eq(bad, 0, "objects that changed");
// Objects reached while in the nursery keep their natives through nursery collections alone.
var second = p.make(N, 0);
for (var i = 0; i < N; ++i) p.get(second + i).mark = i;
var garbage = 0;
for (var i = 0; i < 300000; ++i) garbage += [i, i + 1].length;
// The loop may allocate too little to fill a large nursery (or nothing, once optimised).
t.gc({ minor: true });
var youngBad = 0;
for (var i = 0; i < N; ++i) {
  var y = p.get(second + i);
  if (y.mark !== i || p.idOf(y) !== second + i) ++youngBad;
}
t.eq(youngBad, 0, "young objects that changed");
