// Scripts from the bundle (this folder): require and executeScript, and their argument forms.
var t = __t;
require("lib/counter.js");
require("lib/counter.js");
t.eq(counted, 2, "require runs the file every time");
executeScript("lib/counter.js", 5);
t.eq(counted, 3, "a second argument that is not a string: the current global");
__jsc__.executeScript("lib/counter.js", 1, 2);
t.eq(counted, 4, "more than two arguments");
require({ toString: function () { return "lib/counter.js"; } });
t.eq(counted, 5, "a path through ToString");
var e = t.throws(function () { require("lib/throws.js"); });
t.eq(e && e.name, "SyntaxError", "a compile error reaches the caller");
t.throws(function () { require("lib/none.js"); }, "can't open lib/none.js: No such file or directory");
t.throws(function () { require({ toString: function () { throw new Error("no path"); } }); }, "no path");
