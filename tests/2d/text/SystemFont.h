#pragma once

#include <filesystem>
#include <string>

namespace kite::test {

// The font file that stands in for the system font names ("Helvetica" and the others).
inline const std::string kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

} // namespace kite::test

// Skips the test when the system font is not installed.
#define KITE_REQUIRE_SYSTEM_FONT()                                                                           \
    if (!std::filesystem::exists(::kite::test::kSystemFont))                                                 \
    GTEST_SKIP() << "font not installed: " << ::kite::test::kSystemFont
