// Checks of table bindings' failures: the message thrown and the log lines before it.
var tableChecks = (function (t) {
  var coreFile = "frameworks/js-bindings/bindings/auto/jsb_kite_auto";
  var manualFile = "frameworks/js-bindings/bindings/manual/js_core_manual";
  function escape(text) { return text.replace(/[.*+?^${}()|[\]\\]/g, "\\$&"); }
  // row: [what, fn, message, logged function or null, file]
  function fails(row) {
    var what = row[0], fn = row[1], message = row[2], loggedAs = row[3], file = row[4] || coreFile;
    t.logs();
    t.throws(fn, message, what);
    var lines = t.logs();
    if (loggedAs === null) {
      t.eq(lines, [], what + ": nothing logged");
      return;
    }
    t.eq(lines.length, 2, what + ": two log lines " + JSON.stringify(lines));
    var head = new RegExp("^jsb: ERROR: File " + escape(file) + ": Line: \\d+, Function: " + escape(loggedAs) + "$");
    t.ok(head.test(lines[0] || ""), what + ": log line " + lines[0]);
    t.eq(lines[1], message, what + ": message line");
  }
  return { fails: fails, table: function (rows) { rows.forEach(fails); }, coreFile: coreFile, manualFile: manualFile };
})(__t);
