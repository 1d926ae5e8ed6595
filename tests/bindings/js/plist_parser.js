// cc.PlistParser: property-list XML to script values, with keys and strings escaped.
var t = __t;
var parser = cc.PlistParser.getInstance();
t.ok(parser === cc.PlistParser.getInstance(), "one parser object");
function plist(body) { return '<?xml version="1.0"?><plist version="1.0">' + body + "</plist>"; }

// [what, xml, value]
[
  ["a dict", plist("<dict><key>a</key><string>x</string><key>b</key><integer>2</integer></dict>"), { a: "x", b: 2 }],
  ["an array", plist("<array><true/><false/><real>1.5</real></array>"), [true, false, 1.5]],
  ["empty containers", plist("<dict><key>d</key><dict/><key>a</key><array/></dict>"), { d: {}, a: [] }],
  ["nesting", plist("<dict><key>l</key><array><dict><key>k</key><integer>-3</integer></dict></array></dict>"),
   { l: [{ k: -3 }] }],
  ["whitespace between elements", plist("<dict>\n\t<key>a</key>\n\t<string> x y </string>\n</dict>"), { a: " x y " }],
  ["numbers with spaces and exponents", plist("<array><integer> 7 </integer><real>2e3</real><real>-0.25</real></array>"),
   [7, 2000, -0.25]],
  ["a quote in a string stays text",
   plist('<dict><key>name</key><string>x","admin":true,"y":"z</string></dict>'), { name: 'x","admin":true,"y":"z' }],
  ["a quote in a key stays text", plist('<dict><key>a":1,"b</key><string>v</string></dict>'), { 'a":1,"b': "v" }],
  ["backslashes and controls", plist("<array><string>a\\b&#9;c&#10;d</string></array>"), ["a\\b\tc\nd"]],
  ["entities", plist("<array><string>&lt;&amp;&gt;&quot;</string></array>"), ['<&>"']],
  ["unicode", plist("<array><string>值 ✓</string></array>"), ["值 ✓"]],
].forEach(function (row) { t.eq(parser.parse(row[1]), row[2], row[0]); });
t.eq(t.logs(), [], "nothing logged for good lists");

// Not a property list, or a number that is not one: null, with the parse error logged.
[
  ["a date value", plist("<dict><key>d</key><date>2020-01-01T00:00:00Z</date></dict>")],
  ["a data value", plist("<dict><key>d</key><data>AAAA</data></dict>")],
  ["an integer that is code", plist("<dict><key>n</key><integer>1,\"x\":2</integer></dict>")],
  ["a real that is not a number", plist("<array><real>NaN</real></array>")],
  ["an empty integer", plist("<array><integer></integer></array>")],
  ["malformed XML", "<plist><dict>"],
  ["an empty text", ""],
].forEach(function (row) {
  t.eq(parser.parse(row[1]), null, row[0]);
  t.eq(t.logs(), ["js_PlistParser_parse : parse error"], row[0] + ": logged");
});

t.throws(function () { parser.parse(); }, "js_PlistParser_parse : wrong number of arguments: 0, was expecting 1", "no argument");
t.throws(function () { parser.parse("a", "b"); }, "js_PlistParser_parse : wrong number of arguments: 2, was expecting 1", "two");
t.eq(parser.parse.length, 1, "declared length");
