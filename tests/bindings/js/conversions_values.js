var t = __t, v = __val;
function out(r) { return r.out; }
function pairs(r) { return r.out.map(function (p) { return p[1]; }); }

// One value.
t.eq(out(v.value(3)), ["DOUBLE", 3], "a whole number is a double");
t.eq(out(v.value(undefined)), ["INTEGER", 7777], "undefined leaves the output");
t.eq(out(v.value(null)), ["INTEGER", 7777], "null leaves the output");
t.eq(out(v.value("é")), ["STRING", "é"], "text");
t.eq(out(v.value(true)), ["BOOLEAN", true], "boolean");
t.eq(out(v.value({ k: [1] })), ["MAP", { k: ["VECTOR", [["DOUBLE", 1]]] }], "nested");
t.eq(v.value(Symbol("s")).ok, true, "always true");

// Vectors: appended after what was there.
t.eq(v.vector([1, "a", true, null, [2], { k: 1 }]),
     { ok: true, out: [["STRING", "pre"], ["DOUBLE", 1], ["STRING", "a"], ["BOOLEAN", true],
                       ["VECTOR", [["DOUBLE", 2]]], ["MAP", { k: ["DOUBLE", 1] }]], error: undefined }, "vector");
t.eq(v.vector({}).ok, false, "an object is not an array");
t.eq(v.vector(5).ok, false, "a number is not an array");
var throwing = [1, 2, 3];
Object.defineProperty(throwing, 1, { get: function () { throw new Error("getter"); } });
t.eq(v.vector(throwing), { ok: true, out: [["STRING", "pre"], ["DOUBLE", 1], ["DOUBLE", 3]], error: undefined },
     "a throwing element is dropped, nothing stays pending");
var badNested = [{ get x() { throw new Error("inner"); } }, 4];
t.eq(v.vector(badNested).error, undefined, "a throwing getter in a nested map leaves nothing pending");
t.eq(out(v.variadic(1, null, "x")), [["DOUBLE", 1], ["STRING", "x"]], "variadic");
t.eq(v.variadic(throwing).error, undefined, "variadic nested failure");

// Maps.
t.eq(v.map({ a: 1, b: undefined, 7: "x" }), { ok: true, out: { pre: ["INTEGER", 1], a: ["DOUBLE", 1] }, error: undefined },
     "map keeps string keys only");
t.eq(v.map(null), { ok: true, out: { pre: ["INTEGER", 1] }, error: undefined }, "null map");
t.eq(v.map(5).ok, false, "a number is not a map");
t.eq(out(v.map({ pre: 2 })), { pre: ["INTEGER", 1] }, "an existing key keeps its first value");
t.eq(out(v.map({ "01": 1, "-1": 2, "4294967295": 3 })),
     { pre: ["INTEGER", 1], "01": ["DOUBLE", 1], "-1": ["DOUBLE", 2], "4294967295": ["DOUBLE", 3] },
     "non-canonical indices are keys");
var getterMap = { a: 1, get b() { throw new Error("b"); }, c: 3 };
t.eq(v.map(getterMap), { ok: true, out: { pre: ["INTEGER", 1], a: ["DOUBLE", 1], c: ["DOUBLE", 3] }, error: undefined },
     "a throwing getter drops its entry and clears");
var revoked = Proxy.revocable({}, {});
revoked.revoke();
var r = v.map(revoked.proxy);
t.eq(r.ok, false, "a failing enumeration is false");
t.eq(out(v.map(Object.create({ inherited: 1 }))), { pre: ["INTEGER", 1] }, "own properties only");

// Int-key maps.
var written = v.out("intmap");
t.eq(written, { "3": "a", "-5": true }, "int-key map writer");
t.eq(pairs(v.intMap(written)), [[["INTEGER", -5], ["BOOLEAN", true]], [["INTEGER", 3], ["STRING", "a"]],
                              [["INTEGER", 99], ["INTEGER", 1]]], "int keys back, negative included");
t.eq(pairs(v.intMap({ x: 1, "1.5": 2, "007": 3, "99999999999": 4, "-0": 5 })), [[["INTEGER", 99], ["INTEGER", 1]]],
     "keys that are not int texts are skipped");

// Writers.
t.eq(v.out("int3"), 3, "INTEGER");
t.eq(v.out("float"), 0.5, "FLOAT");
t.eq(v.out("byte"), null, "BYTE");
t.eq(v.out("none"), null, "NONE");
t.ok(Number.isNaN(v.out("nan")), "NaN");
t.eq(v.out("bool"), false, "BOOLEAN");
t.eq(v.out("text"), "té", "STRING");
t.eq(v.out("vector"), [undefined, 1, undefined, 0.5], "vector writer");
t.eq(v.out("map"), { k: 2, "é": "x" }, "map writer skips the empty key");
var d = Object.getOwnPropertyDescriptor(v.out("map"), "k");
t.eq([d.enumerable, d.writable, d.configurable], [true, true, true], "map properties are ordinary");

// String and int vectors.
t.eq(v.strings(["a", "b"]), { ok: true, out: ["pre", "a", "b"], error: undefined }, "strings");
t.eq(v.strings(["a", 1]), { ok: false, out: ["pre", "a"], error: "not supported type in array" },
     "a number stops it and keeps what was added");
t.eq(v.strings({ length: 1, 0: "a" }).ok, false, "array-likes are not arrays");
t.eq(v.ints([1.9, -1.9, NaN]), { ok: true, out: [7777, 1, -1, 0], error: undefined }, "ints truncate");
t.eq(v.ints([1, "2"]), { ok: false, out: [7777, 1], error: "not supported type in array" }, "a string stops ints");
t.eq(v.out("strings"), ["a", "b\0c", "é"], "string vector writer");

// Points.
t.eq(v.points([{ x: 1, y: 2 }, { x: 3, y: 4 }]), { ok: true, out: [[1, 2], [3, 4]], error: undefined }, "points");
t.eq(v.points([{ x: 1, y: 2 }, 3]), { ok: false, out: null, error: undefined }, "a bad point writes nothing");
t.eq(v.points([]), { ok: true, out: [], error: undefined }, "an empty array is a valid empty array");
t.eq(v.points({}).ok, false, "not an array");

// Matrices: 16 in, affine out.
var sixteen = [];
for (var i = 0; i < 16; ++i) sixteen.push(i + 0.5);
t.eq(v.matrix(sixteen).out, sixteen, "matrix in");
var fifteen = sixteen.slice(1);
r = v.matrix(fifteen);
t.eq([r.ok, r.error, r.out[0]], [false, "array length error: 15, was expecting 16", 7777], "length 15");
var withText = sixteen.slice();
withText[3] = "x";
r = v.matrix(withText);
t.eq([r.ok, r.error, r.out.slice(0, 4)], [false, "not supported type in matrix", [0.5, 1.5, 2.5, 7777]],
     "elements before the bad one are written");
t.eq(v.out("identity"), { a: 1, b: 0, c: 0, d: 1, tx: 0, ty: 0 }, "identity out");
t.eq(v.out("translated"), { a: 1, b: 2, c: 5, d: 6, tx: 13, ty: 14 }, "the affine part only");

// Font definitions.
var defaults = { fontName: "Arial", fontSize: 32, textAlign: 0, verticalAlign: 0, fillStyle: { r: 255, g: 255, b: 255 },
                 boundingWidth: 7, boundingHeight: 8, shadowEnabled: false, shadowOffsetX: 0, shadowOffsetY: 0,
                 shadowBlur: 0, shadowOpacity: 0, strokeEnabled: false, strokeStyle: { r: 0, g: 0, b: 0 }, lineWidth: 0 };
function font(overrides) {
  var f = {};
  for (var k in defaults) f[k] = defaults[k];
  for (k in overrides) f[k] = overrides[k];
  return f;
}
t.eq(v.font({}), { ok: true, out: defaults, error: undefined }, "empty definition");
t.eq(v.font({ shadowEnabled: true }).out, font({ shadowEnabled: true, shadowOffsetX: 5, shadowOffsetY: 5, shadowBlur: 1, shadowOpacity: 1 }),
     "shadow defaults");
t.eq(v.font({ strokeEnabled: 1 }).out, font({ strokeEnabled: true, strokeStyle: { r: 0, g: 0, b: 255 }, lineWidth: 1 }),
     "stroke defaults");
t.eq(v.font({ fontName: 12 }).out.fontName, "Arial", "a number is no font name");
t.eq(v.font({ fontName: "" }).out.fontName, "Arial", "an empty font name");
t.eq(v.font({ boundingWidth: 100 }).out.boundingWidth, 7, "one bound leaves the dimensions");
t.eq(v.font({ boundingWidth: 100, boundingHeight: "20" }).out.boundingHeight, 20, "both bounds");
t.eq(v.font({ fillStyle: null }).ok, false, "a null fill");
t.eq(v.font({ fontSize: 10.9, textAlign: 2, verticalAlign: NaN, fillStyle: { r: 257, g: -1, b: "3" } }).out,
     font({ fontSize: 10, textAlign: 2, fillStyle: { r: 1, g: 255, b: 3 } }), "numbers and colours");
r = v.font({ fontSize: { valueOf: function () { throw new Error("valueOf"); } }, get textAlign() { throw new Error("g"); } });
t.eq([r.ok, r.error, r.out.fontSize, r.out.textAlign], [true, undefined, 0, 0],
     "throwing valueOf and getter count as 0 and leave nothing pending");
t.eq(v.font({ strokeEnabled: true, strokeStyle: undefined }).ok, false, "an undefined stroke colour");
t.eq(v.font(5).ok, true, "a number converts as an object");
t.logs();
r = v.font(null);
t.eq([r.ok, r.error], [false, "Not a valid JS object"], "null");
var lines = t.logs();
t.ok(/Function: jsval_to_FontDefinition$/.test(lines[0]), "the report names the conversion: " + lines[0]);
var written = v.out("font");
t.eq(Object.keys(written), Object.keys(defaults), "fifteen properties in order");
d = Object.getOwnPropertyDescriptor(written, "fillStyle");
t.eq([typeof d.value, d.enumerable, d.configurable], ["object", true, false], "enumerable and permanent");
