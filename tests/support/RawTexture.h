#pragma once

#include <vector>

namespace kite {
class Texture2D;
}

namespace kite::test {

// A new RGBA8888 texture (reference count 1) of width x height texels given row by row from
// v = 0, or null with a test failure when the bytes do not make one. Needs a current GL context.
Texture2D* rawTexture(const std::vector<unsigned char>& rgba, int width, int height, bool premultiplied = false);
// The same, every texel opaque white.
Texture2D* whiteTexture(int width, int height, bool premultiplied = false);

} // namespace kite::test
