var t = __t, c = __conv;
function report(fn, message, name) {
  t.logs();
  t.throws(fn, message, name);
  var lines = t.logs();
  t.eq(lines.length, 2, name + ": two log lines");
  t.ok(new RegExp("^jsb: ERROR: File frameworks/js-bindings/bindings/manual/js_manual_conversions: Line: \\d+, Function: " + name + "$").test(lines[0]), name + ": " + lines[0]);
  t.eq(lines[1], message, name + ": message line");
}
var o = c.opaque();
t.ok(o instanceof Uint32Array, "a Uint32Array");
t.eq(Array.from(o), [1, 16], "high word first");
t.eq(c.fromOpaque(o), [true, 1, 16], "the same pointer back");
report(function () { c.fromOpaque(new Uint32Array(3)); }, "Invalid Typed Array length", "jsval_to_opaque");
report(function () { c.fromOpaque(null); }, "Not a TypedArray object", "jsval_to_opaque");
report(function () { c.fromOpaque({}); }, "Not a TypedArray object", "jsval_to_opaque");

t.eq(c.typed(new Float32Array([0.5, 2]), 6), [0.5, 2], "Float32Array");
t.eq(c.typed(new Int32Array([-1, 7]), 4), [-1, 7], "Int32Array");
report(function () { c.typed(new Int32Array(3), 6); }, "TypedArray type different than expected type", "JSB_jsval_typedarray_to_dataptr");
t.eq(c.lastCount(), 3, "the count is set before the type test");
report(function () { c.typed(new Float64Array(2), 7); }, "Unsupported typedarray type", "JSB_jsval_typedarray_to_dataptr");
report(function () { c.typed(new BigInt64Array(2), 9); }, "Unsupported typedarray type", "JSB_jsval_typedarray_to_dataptr");
report(function () { c.typed(5, 6); }, "Object shall be a TypedArray or Sequence", "JSB_jsval_typedarray_to_dataptr");
report(function () { c.typed(null, 6); }, "Error converting value to object", "JSB_jsval_typedarray_to_dataptr");
t.eq(c.typed([0.5, 1.5], 6), [0.5, 1.5], "a sequence of floats");
t.eq(c.lastCount(), 2, "its count");
t.eq(c.typed([1.9, -2.9, "3"], 4), [1, -2, 3], "a sequence of integers");
t.eq(c.typed([], 7), [], "an empty sequence of any type");
report(function () { c.typed([1], 7); }, "Unsupported typedarray type", "JSB_jsval_typedarray_to_dataptr");
// A valueOf that collects and allocates runs before the data pointer is taken.
var big = new Float32Array(4);
t.eq(c.typed([{ valueOf: function () { __t.gc({ shrink: true }); return 4; } }, 5], 6), [4, 5], "valueOf with a collection");
t.eq(c.view(new Float32Array(4)), 16, "a view's byte count");
t.eq(c.view(new DataView(new ArrayBuffer(6))), 6, "a DataView");
report(function () { c.view([1, 2]); }, "Not an ArrayBufferView object", "JSB_get_arraybufferview_dataptr");
report(function () { c.view(undefined); }, "Error converting value to object", "JSB_get_arraybufferview_dataptr");

// Objects wrapping a handle: one per handle while it lives, a new one once it was collected.
var a = c.cclass(5);
t.ok(a === c.cclass(5), "the same object for one handle");
t.eq(c.cclassHandle(a), [true, 5, 1], "its handle, not owned");
a.mark = "old";
a = null;
t.gc({ shrink: true });
t.gc({ shrink: true });
var b = c.cclass(5);
t.eq(b.mark, undefined, "a new object after the old one was collected");
t.ok(b === c.cclass(5), "and it is kept");
report(function () { c.cclassHandle({}); }, "Error converting jsval to object", "jsval_to_c_class");
report(function () { c.cclassHandle(new Uint8Array(1)); }, "Error converting jsval to object", "jsval_to_c_class");
