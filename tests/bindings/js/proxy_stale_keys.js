// Linked plain objects move; fresh objects at their old addresses must find nothing.
var t = __t, p = __p;
var linked = [];
for (var i = 0; i < 1000; ++i) {
  var o = { n: i };
  linked.push([o, p.link(o)]);
}
t.gc({ shrink: true });
var strangers = 0;
for (var i = 0; i < 100000; ++i) if (p.idOf({ n: i }) !== -1) ++strangers;
t.eq(strangers, 0, "fresh objects that found a native");
var lost = 0;
for (var i = 0; i < linked.length; ++i) if (p.idOf(linked[i][0]) !== linked[i][1]) ++lost;
t.eq(lost, 0, "linked objects that lost their native");
// And again after only minor collections.
var moreStrangers = 0;
for (var i = 0; i < 100000; ++i) if (p.idOf([i]) !== -1) ++moreStrangers;
t.eq(moreStrangers, 0, "after nursery collections");
// Objects linked while in the nursery move at the next nursery collection.
var young = [];
for (var i = 0; i < 1000; ++i) {
  var y = [i];
  young.push([y, p.link(y)]);
}
var garbage = 0;
for (var i = 0; i < 300000; ++i) garbage += [i, i + 1].length;
// The loop may allocate too little to fill a large nursery (or nothing, once optimised).
t.gc({ minor: true });
var youngLost = 0, youngStrangers = 0;
for (var i = 0; i < young.length; ++i) if (p.idOf(young[i][0]) !== young[i][1]) ++youngLost;
for (var i = 0; i < 100000; ++i) if (p.idOf([i]) !== -1) ++youngStrangers;
t.eq(youngLost, 0, "young linked objects that lost their native");
t.eq(youngStrangers, 0, "fresh objects after the young ones moved");
