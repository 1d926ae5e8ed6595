#pragma once

#include <string>

namespace kite {
class Label;
}

namespace kite::ui::labelfont {

// Font kinds of the text widgets.
inline constexpr int kSystemFont = 0;
inline constexpr int kFontFile = 1;

// An existing font file becomes the label's TrueType font at the size; any other name is taken
// as a system font name. Returns the kind.
int applyName(Label* label, const std::string& name, int size);

// Into the TrueType configuration (cut to an int) or the system font size, by kind.
void applySize(Label* label, int kind, float size);

} // namespace kite::ui::labelfont
