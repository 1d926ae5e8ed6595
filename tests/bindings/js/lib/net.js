// Helpers of the network scripts: waiting across frames on wall-clock deadlines, and steps that
// run one after another.
var net = {
  // Calls then() once cond() holds, checking every frame; fails after `seconds`.
  waitFor: function (what, cond, then, seconds) {
    var deadline = Date.now() + (seconds || 10) * 1000;
    (function poll() {
      if (cond()) return then();
      if (Date.now() > deadline) return __t.fail("timed out waiting for " + what);
      __t.after(1, poll);
    })();
  },
  // Calls then() after `ms` milliseconds of frames.
  wait: function (ms, then) {
    var until = Date.now() + ms;
    net.waitFor("a pause", function () { return Date.now() >= until; }, then, ms / 1000 + 10);
  },
  // Runs step(done) functions in order, each after the previous one called done; frames go on
  // while a step waits (a step that never calls done fails after `seconds`).
  series: function (steps, seconds) {
    var i = 0;
    function run() {
      if (i >= steps.length) return;
      var finished = false, step = steps[i++];
      step(function () { finished = true; });
      net.waitFor("step " + i, function () { return finished; }, run, seconds || 20);
    }
    __t.after(1, run);
  },
  // Events of the server's record, filtered by a predicate.
  events: function (pred) {
    return __net.record().events.filter(pred);
  },
};
