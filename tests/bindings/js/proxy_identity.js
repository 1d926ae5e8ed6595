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
