#pragma once

#include "2d/SpriteDrawingFixture.h"
#include "2d/text/Label.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "support/RawTexture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace kite::test {

inline const std::string kLabelSansFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline const std::string kLabelCJKFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

#define KITE_LABEL_REQUIRE_FONT(path)                                                                        \
    if (!std::filesystem::exists(path)) GTEST_SKIP() << "font not installed: " << (path)

// Labels drawn into the 64 x 64 frame. Character-map labels give exact metrics: every letter is
// a cell of kCellWidth x kCellHeight pixels, advance = cell width, line height = cell height.
class LabelTest : public SpriteDrawingTest {
protected:
    static constexpr int kCellWidth = 4;
    static constexpr int kCellHeight = 8;
    static constexpr int kColumns = 16;
    static constexpr int kRows = 6;

    void TearDown() override {
        director()->setContentScaleFactor(1.0f);
        SpriteDrawingTest::TearDown();
    }

    // Cells for the codes first .. first + 95, opaque white.
    Texture2D* cellTexture() {
        const int width = kColumns * kCellWidth;
        const int height = kRows * kCellHeight;
        Texture2D* made = test::whiteTexture(width, height, true);
        if (!made) return nullptr;
        made->setAliasTexParameters();
        owned.push_back(made);
        return made;
    }

    // A retained character-map label, anchor at its bottom left.
    Label* cellLabel(const std::string& text, int firstChar = ' ') {
        Label* label = keep(Label::createWithCharMap(cellTexture(), kCellWidth, kCellHeight, firstChar));
        EXPECT_NE(label, nullptr);
        if (!label) return nullptr;
        label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        label->setString(text);
        return label;
    }

    Label* ttfLabel(const std::string& text, int size, const std::string& font = kLabelSansFont) {
        Label* label = keep(Label::createWithTTF(text, font, static_cast<float>(size)));
        EXPECT_NE(label, nullptr);
        if (label) label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
        return label;
    }

    static std::u16string utf16(const std::string& utf8) {
        std::u16string out;
        for (char c : utf8) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
        return out;
    }

    // Pixels of the frame that match the test.
    template <typename Test>
    int countPixels(Test test) const {
        const std::vector<uint8_t> pixels = frame();
        int count = 0;
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            if (test(pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3])) ++count;
        return count;
    }
};

} // namespace kite::test
