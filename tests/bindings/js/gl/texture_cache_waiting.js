// cc.TextureCache: unbinding while the loader has not yet decoded the image changes nothing (the
// function is still called, once, with the texture); the loader is held before its decodes.
var t = __t, probe = __cache;
var cache = cc.Director.getInstance().getTextureCache();
var files = ["data/cache_async_0.png", "data/cache_async_1.png", "data/cache_async_2.png"];

// Runs then() once cond() holds, checking once a frame for up to 300 frames.
function until(what, cond, then, left) {
  if (left === undefined) left = 300;
  if (cond()) return then();
  if (left === 0) return t.fail(what + ": never happened");
  t.after(1, function () { until(what, cond, then, left - 1); });
}

// [what, unbind(held file, file queued behind it)]
var cases = [
  ["unbindImageAsync of the file being decoded", function (held) { cache.unbindImageAsync(held); }],
  ["unbindImageAsync of a file queued behind it", function (held, queued) { cache.unbindImageAsync(queued); }],
  ["unbindAllImageAsync", function () { cache.unbindAllImageAsync(); }],
];

function run(index) {
  if (index === cases.length) return;
  var what = cases[index][0];
  files.forEach(function (file) { cache.removeTextureForKey(file); });
  var heard = [];
  probe.holdLoader();
  cache.addImageAsync(files[0], function (texture) { heard.push([0, texture]); });
  cache.addImageAsync(files[1], function (texture) { heard.push([1, texture]); });
  t.eq(probe.waitHeld(), "cache_async_0.png", what + ": the loader waits before its first decode");
  t.eq(probe.waitDecoded(cache, 0), 0, what + ": nothing decoded yet");
  cases[index][1](files[0], files[1]);
  probe.releaseLoader();
  until(what, function () { return probe.pending(cache) === 0; }, function () {
    t.eq(heard, [[0, cache.getTextureForKey(files[0])], [1, cache.getTextureForKey(files[1])]],
         what + ": both still called, in order");
    t.ok(heard.length === 2 && heard[0][1] instanceof cc.Texture2D && heard[1][1] instanceof cc.Texture2D,
         what + ": with their textures");
    // No call comes later.
    t.after(3, function () {
      t.eq(heard.length, 2, what + ": called once each");
      run(index + 1);
    });
  });
}
run(0);
