// Identity, classes, unlinking and the vectors.
var t = __t, p = __p;
var first = p.make(3, 0);
var a = p.get(first);
t.ok(a === p.get(first), "one native, one object");
t.eq(p.className(a), "Probe", "the native's class");
t.eq(p.idOf(a), first, "the object finds its native");
var child = p.make(1, 1);
t.eq(p.className(p.get(child)), "ProbeChild", "a registered subclass gets its own class");
var other = p.make(1, 2);
t.eq(p.className(p.get(other)), "Probe", "an unregistered subclass gets the static type's class");

a.mark = "kept";
a = null;
t.gc({ shrink: true });
t.eq(p.get(first).mark, "kept", "the object lives while its native does");

var old = p.get(first);
p.kill(first);
t.eq(p.idOf(old), -1, "a dead native's object finds nothing");
p.make(1, 0);

// A native reaching scripts again after unlinking gets a new object.
var n = p.make(1, 0);
var before = p.get(n);
before.mark = 1;

// Vectors: elements without a native or of another class are skipped.
var c1 = p.make(2, 1);
var arr = [p.get(c1), 5, {}, p.get(first + 1), p.get(c1 + 1)];
t.eq(p.vector(arr), [c1, c1 + 1], "two children kept, retained once more");
t.eq(p.vector({}), false, "not an array");
t.eq(p.vector(null), false, "null");
t.eq(p.vector(5), false, "a number");
var all = p.toArray(first + 1, 2);
t.ok(all[0] === p.get(first + 1) && all[1] === p.get(first + 2), "ccvector_to_jsval in order");
t.eq(p.toArray(0, 0), [], "an empty vector");

// Script-made objects linked by a "ctor".
var linked = {};
var id = p.link(linked);
t.eq(p.idOf(linked), id, "a linked plain object");
t.ok(p.get(id) === linked, "and its native gives it back");
