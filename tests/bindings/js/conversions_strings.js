var t = __t, c = __conv;
t.eq(c.cstring("null"), null, "null text");
t.eq(c.cstring("empty"), "", "empty text");
t.eq(c.cstring("bad"), null, "ill-formed UTF-8");
var nul = c.cstring("nul");
t.eq(nul.length, 3, "a zero byte is kept");
t.eq(nul.charCodeAt(2), 98, "the character after it");
t.eq(c.cstring("h\u00e9llo \u4e16\u754c"), "h\u00e9llo \u4e16\u754c", "UTF-8 round trip");
t.eq(c.readString("\uD800"), [false, ""], "a lone surrogate reads as empty");
t.eq(c.readString("ab\u0000cd"), [true, "ab"], "up to the first zero unit");
t.eq(c.readString("\u00e9\uD83D\uDE00"), [true, "\u00e9\uD83D\uDE00"], "pairs and Latin-1");
t.eq(c.readString(5), [false, ""], "a number is not a string");
t.eq(c.stdString(undefined), "undefined", "std_string undefined");
t.eq(c.stdString(1.5), "1.5", "std_string 1.5");
// [given, read]: Latin-1 and two-byte strings, the first zero unit, ill-formed text.
[["plain/path.png", "plain/path.png"], ["h\u00e9ll\u00ff", "h\u00e9ll\u00ff"], ["\u00e9\u4e16", "\u00e9\u4e16"],
 ["ab\u0000cd", "ab"], ["\u00e9\u0000\u00e9", "\u00e9"], ["\uD800", ""], ["", ""]].forEach(function (row) {
  t.eq(c.stdString(row[0]), row[1], "std_string " + JSON.stringify(row[0]));
});
t.eq(c.charptr({ toString: function () { return "obj"; } }), "obj", "charptr");
t.throws(function () { c.charptr({ toString: function () { throw new Error("no text"); } }); }, "no text");
var lines = t.logs();
t.eq(lines.slice(-2)[1], "invalid string", "the charptr report");
t.ok(/^jsb: ERROR: File frameworks\/js-bindings\/bindings\/manual\/js_manual_conversions: Line: \d+, Function: jsval_to_charptr$/.test(lines.slice(-2)[0]), "report line");
