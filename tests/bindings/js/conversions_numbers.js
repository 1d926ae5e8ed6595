// Numeric readers return [ok, out], out preset to 7777.
var t = __t, c = __conv;
[[3.99, 3], [-3.99, -3], [1e20, 2147483647], [-1e20, -2147483648], ["12", 12], [null, 0], [true, 1]].forEach(function (row) {
  t.eq(c.int32(row[0]), [true, row[1]], "int32 " + row[0]);
});
t.eq(c.int32(undefined), [false, 7777], "int32 undefined");
t.eq(c.int32(NaN), [false, 7777], "int32 NaN");
t.eq(c.uint32(-5), [true, 0], "uint32 -5");
t.eq(c.uint32(1e12), [true, 4294967295], "uint32 saturates");
t.eq(c.ushort(-1), [true, 65535], "ushort -1");
t.eq(c.ushort(70000), [true, 4464], "ushort 70000");
t.eq(c.ushort(65536), [true, 0], "ushort 65536");
t.eq(c.uint(-1), [true, 4294967295], "uint -1");
t.eq(c.ulong(-1), [true, 4294967295], "ulong -1");
t.eq(c.ulong(NaN), [false, 0], "ulong NaN clears the output");
t.eq(c.uint(NaN), [false, 0], "uint NaN clears the output");
t.eq(c.long(-7), [true, -7], "long");
t.eq(c.long(5e9), [true, 2147483647], "long keeps 32 bits");
t.eq(c.long(NaN), [false, 0], "long NaN");
t.eq(c.uint32Out(4294967295), 4294967295, "uint32_to_jsval is never negative");
t.eq(c.ssize(4294967296), 0, "ssize keeps the low 32 bits");
t.eq(c.ssize(-3), -3, "ssize");
t.eq(c.longText(5e9), "5000000000", "long_to_jsval");
// valueOf runs, and its exception reaches the script.
t.eq(c.int32({ valueOf: function () { return 8.5; } }), [true, 8], "valueOf");
t.throws(function () { c.int32({ valueOf: function () { throw new Error("inner"); } }); }, "inner");
