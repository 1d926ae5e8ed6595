#pragma once

#include <string>

namespace kite {
class Node;
} // namespace kite

namespace kite::cli {

// Where the demo's sprites stand, in points from the window's lower left (the screenshot test
// reads their pixels at the default 1136 x 640 window); both rows fit the narrowest window, 853
// points wide at 4:3. Each sprite shows a 16 x 16 frame of the demo sheet scaled by kSpriteScale
// about its centre.
namespace layout {
constexpr float kSpriteScale = 4.0f;
// Self-rendering sprites: a walking one, "tile", "tile-rotated", "tile" flipped in X, "gem".
constexpr float kSelfRowY = 544.0f;
constexpr float kSelfRowX = 128.0f;
constexpr float kSelfRowStep = 160.0f;
// One batch node: "walk-0" to "walk-3", "tile", "tile-rotated", "gem", a walking one.
constexpr float kBatchRowY = 152.0f;
constexpr float kBatchRowX = 128.0f;
constexpr float kBatchRowStep = 96.0f;
} // namespace layout

// Writes the demo sheet into sheetFolder, loads its frames and the "walk" animation into the
// caches and adds the two rows of sprites to parent. False, with the reason in *error, when the
// sheet cannot be written or read; parent is then left as it was.
bool addDemoSprites(Node* parent, const std::string& sheetFolder, std::string* error);

} // namespace kite::cli
