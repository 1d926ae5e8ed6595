// The edit box: its rows and texts (getString and setString named after the native text
// operations), conversions, the script constructor and the inherited ctor, and a delegate hearing
// injected text; its delegate and the control's targets do not evict each other.
require("lib/table_checks.js");
var t = __t, m = __n, ui = __ui;
var extFile = "frameworks/js-bindings/bindings/auto/jsb_kite_extension_auto";
function name(fn) { return "js_kite_extension_EditBox_" + fn; }
function fails(rows) { rows.forEach(function (r) { tableChecks.fails([r[0], r[1], r[2], r[3], extFile]); }); }
function counted(fn, argc, min) { return name(fn) + " : wrong number of arguments: " + argc + ", was expecting " + min; }
var scene = m.scene();
var win = cc.Director.getInstance().getWinSize();
function viewY(y) { return win.height ? win.height - y : y; }
function tap(x, y) { ui.touch(0, 1, x, viewY(y)); ui.touch(2, 1, x, viewY(y)); }
var img = "data/digits.png";
var size = { width: 200, height: 40 };
function background() { return cc.Scale9Sprite.create(img); }

// The chain and the rows.
t.ok(Object.getPrototypeOf(cc.EditBox.prototype) === cc.ControlButton.prototype, "EditBox under ControlButton");
var own = {};
Object.getOwnPropertyNames(cc.EditBox.prototype).forEach(function (k) {
  if (k !== "constructor" && typeof cc.EditBox.prototype[k] === "function") own[k] = cc.EditBox.prototype[k].length;
});
t.eq(own, { getString: 0, setFontSize: 1, setPlaceholderFontName: 1, getPlaceHolder: 0, setFontName: 1, setString: 1,
            setPlaceholderFontSize: 1, setInputMode: 1, setPlaceholderFontColor: 1, setFontColor: 1,
            setPlaceholderFont: 2, initWithSizeAndBackgroundSprite: 2, setPlaceHolder: 1, setReturnType: 1,
            setInputFlag: 1, getMaxLength: 0, setMaxLength: 1, setFont: 2, setDelegate: 1 }, "own rows, no ctor");
t.eq(cc.EditBox.create.length, 2, "create's length");

// create: 2 to 4 arguments; absent backgrounds are null.
var box = cc.EditBox.create(size, background());
t.ok(box instanceof cc.EditBox, "create with a background");
t.ok(cc.EditBox.create(size, background(), background(), background()) instanceof cc.EditBox, "create with three");
fails([
  ["create(size)", function () { cc.EditBox.create(size); }, name("create") + " : wrong number of arguments", null],
  ["create(5)", function () { cc.EditBox.create(size, background(), background(), background(), 1); }, name("create") + " : wrong number of arguments", null],
  ["create(size, null)", function () { cc.EditBox.create(size, null); }, name("create") + " : Error processing arguments", name("create")],
  ["create(5, {})", function () { cc.EditBox.create(5, {}); }, "Invalid Native Object", name("create")],
  ["create(size, node)", function () { cc.EditBox.create(size, new cc.Node()); }, "Invalid Native Object", name("create")],
  ["setString()", function () { box.setString(); }, counted("setText", 0, 1), null],
  ["getString(1)", function () { box.getString(1); }, counted("getText", 1, 0), null],
  ["setFontSize(undefined)", function () { box.setFontSize(undefined); }, name("setFontSize") + " : Error processing arguments", name("setFontSize")],
  ["setFont(NaN)", function () { box.setFont("Arial", NaN); }, name("setFont") + " : Error processing arguments", name("setFont")],
  ["setFontColor(1)", function () { box.setFontColor(1); }, name("setFontColor") + " : Error processing arguments", name("setFontColor")],
  ["initWithSizeAndBackgroundSprite(3)", function () { box.initWithSizeAndBackgroundSprite(size, background(), 1); },
   counted("initWithSizeAndBackgroundSprite", 3, 2), null],
  ["initWithSizeAndBackgroundSprite(5, {})", function () { box.initWithSizeAndBackgroundSprite(5, {}); },
   "Invalid Native Object", name("initWithSizeAndBackgroundSprite")],
]);

// Texts convert from any value; integers truncate.
[[undefined, "undefined"], [42, "42"], [null, "null"], ["ab", "ab"]].forEach(function (r) {
  box.setString(r[0]);
  t.eq(box.getString(), r[1], "setString(" + r[1] + ")");
});
box.setPlaceHolder("name");
t.eq(box.getPlaceHolder(), "name", "the placeholder");
box.setMaxLength(8.7);
t.eq(box.getMaxLength(), 8, "the maximum length truncated");
box.setFontSize("12");
box.setFont("Arial", 14);
box.setFontName("Arial");
box.setFontColor({ r: 1, g: 2, b: 3 });
box.setPlaceholderFont("Arial", 10);
box.setPlaceholderFontName("Arial");
box.setPlaceholderFontSize(11);
box.setPlaceholderFontColor({ r: 4, g: 5, b: 6 });
box.setInputMode(2);
box.setInputFlag(1);
box.setReturnType(3);

// Made by new: bare until initialised; the inherited ctor binds a control button.
var bare = new cc.EditBox();
t.eq([bare.getString(), bare.getPlaceHolder(), bare.getMaxLength()], ["", "", 0], "a bare box");
bare.setString("kept");
t.eq(bare.initWithSizeAndBackgroundSprite(size, background()), true, "initialised");
t.eq(bare.getString(), "", "the text of the new back end");
var sub = Object.create(cc.EditBox.prototype);
sub.ctor();
t.eq(__ext.initialised(sub), false, "the inherited ctor bound a bare control button");
fails([
  ["an edit box row on a control button", function () { sub.getString(); }, name("getText") + " : Invalid Native Object", name("getText")],
]);

// A delegate hears injected text; a target on the same box does not evict it.
var edits = [];
var typed = cc.EditBox.create(size, background());
typed.setPosition(300, 200);
scene.addChild(typed);
typed.setDelegate({
  editBoxEditingDidBegin: function (b) { edits.push(["begin", b === typed]); },
  editBoxEditingDidEnd: function (b) { edits.push(["end", b === typed]); },
  editBoxTextChanged: function (b, text) { edits.push(["changed", b === typed, text]); },
  editBoxReturn: function (b) { edits.push(["return", b === typed]); }
});
var targetHits = 0;
typed.addTargetWithActionForControlEvents({}, function () { ++targetHits; }, 1 << 5);
typed.setUserObject(new cc.Node());
t.gc({ shrink: true });
t.after(2, function () {
  tap(300, 200);
  t.after(2, function () {
    ui.type("ab");
    ui.type();
    ui.type("c\n");
    t.after(2, function () {
      t.eq(edits, [["begin", true], ["changed", true, "ab"], ["changed", true, "a"], ["changed", true, "ac"],
                   ["end", true], ["return", true]], "begin, changes with the text, end, return");
      t.eq([typed.getString(), targetHits], ["ac", 1], "the text and the target's touch up inside");
      replacing();
    });
  });
});

// A delegate replacing itself while the text changes runs to its end; the next one drops its box.
function replacing() {
  var calls = [];
  var box2 = cc.EditBox.create(size, background());
  box2.setPosition(300, 100);
  scene.addChild(box2);
  box2.setDelegate({
    editBoxTextChanged: function (b, text) {
      b.setDelegate({
        editBoxTextChanged: function (b2, later) {
          calls.push("second " + later);
          if (later.length > 2) { b2.removeFromParent(); t.gc({ shrink: true }); calls.push("dropped"); }
        }
      });
      t.gc({ shrink: true });
      calls.push("first " + text + " " + this.tag);
    },
    tag: "alive"
  });
  box2 = null;
  tap(300, 100);
  t.after(2, function () {
    ui.type("x");
    ui.type("y");
    ui.type("z");
    t.after(2, function () {
      t.gc({ shrink: true });
      t.eq(calls, ["first x alive", "second xy", "second xyz", "dropped"], "the first ran to its end, the second took over");
    });
  });
}
