// The view's pixels read back, and held against a saved PNG (__rb.png).
var viewPixels = (function () {
  // The RGBA bytes of width x height pixels from the view's bottom left, bottom row first.
  function read(width, height) {
    var view = new Uint8Array(width * height * 4);
    gl.readPixels(0, 0, width, height, 0x1908, 0x1401, view);
    return view;
  }
  // The RGBA of pixel (x, y) in bytes read of the given width.
  function at(view, width, x, y) { return Array.prototype.slice.call(view, (y * width + x) * 4, (y * width + x) * 4 + 4); }
  // The first five [x, y, channel, from the file, from the view] where the file (top row first)
  // and bytes read of its size (bottom row first) differ.
  function differences(saved, view) {
    var width = saved.width, height = saved.height, differ = [];
    for (var y = 0; y < height; ++y)
      for (var x = 0; x < width; ++x)
        for (var c = 0; c < 4; ++c) {
          var fromFile = saved.pixels[((height - 1 - y) * width + x) * 4 + c], fromView = view[(y * width + x) * 4 + c];
          if (fromFile !== fromView && differ.length < 5) differ.push([x, y, c, fromFile, fromView]);
        }
    return differ;
  }
  return { read: read, at: at, differences: differences };
})();
