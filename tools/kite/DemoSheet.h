#pragma once

#include "math/Color.h"

#include <string>

namespace kite::cli {

// The demo's sprite sheet: a 64 x 32 pixel image and its frame list (format 2), plus an
// animation list (version 2) that names the sheet, all made in code.
//
// Frames, 16 x 16 pixels each unless said otherwise:
// - "walk-0" to "walk-3": solid colours (kWalkColours), the frames of the animation "walk";
// - "tile": four quadrants (kTileTopLeft and the others), so that mirroring and rotation show;
// - "tile-rotated": the same image, stored turned by 90 degrees in the texture;
// - "gem": a solid 12 x 12 gem trimmed out of a 16 x 16 image: it is drawn in the untrimmed
//   image's upper right, 4 pixels from its left and bottom edges.
namespace sheet {
constexpr int kFrameSide = 16;
constexpr int kGemSide = 12;
constexpr int kGemInset = kFrameSide - kGemSide;
constexpr int kWalkFrames = 4;
constexpr Color3B kWalkColours[kWalkFrames] = {{255, 128, 0}, {230, 40, 200}, {0, 200, 220}, {150, 230, 40}};
constexpr Color3B kTileTopLeft{220, 30, 30};
constexpr Color3B kTileTopRight{30, 200, 60};
constexpr Color3B kTileBottomLeft{40, 70, 230};
constexpr Color3B kTileBottomRight{250, 250, 250};
constexpr Color3B kGem{250, 220, 40};
// Seconds each walk frame is shown.
constexpr float kWalkFrameDelay = 0.15f;

inline const char* const kSheetFile = "demo-sheet.plist";
inline const char* const kImageFile = "demo-sheet.png";
inline const char* const kAnimationsFile = "demo-animations.plist";
inline const char* const kWalkAnimation = "walk";
} // namespace sheet

// Writes the sheet's image, frame list and animation list into folder (a writable folder,
// created when missing). Returns the full path of the animation list, or "" with the reason
// in *error.
std::string writeDemoSheet(const std::string& folder, std::string* error);

} // namespace kite::cli
