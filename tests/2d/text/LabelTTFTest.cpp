/*
 * Checks that LabelTTF passes its settings on to the one inner Label it holds as a child, and that
 * its own size and drawing follow that label. Tests set a value on the wrapper and read it from
 * the inner label, or render and examine the frame. Labels are held by the fixture until TearDown.
 * Tests that depend on real glyphs skip when no system font is present, while those about
 * forwarded values run without one.
 */
#include "2d/text/LabelTTF.h"

#include "2d/text/Label.h"
#include "base/AutoreleasePool.h"

#include "SystemFont.h"
#include "support/DrawingTestFixture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kite {
namespace {

// System-font wrappers over the 64 x 64 frame of DrawingTest.
class LabelTTFTest : public test::DrawingTest {
protected:
    // Objects go in the reverse order of keep, then the pool drops what it still holds. Both
    // happen before the base tear-down, so labels are destroyed while the fixture they were drawn
    // with still exists.
    void TearDown() override {
        for (auto object = owned.rbegin(); object != owned.rend(); ++object) (*object)->release();
        owned.clear();
        PoolManager::getInstance()->getCurrentPool()->clear();
        test::DrawingTest::TearDown();
    }

    // The added reference keeps the label alive past a clearing of the autorelease pool; TearDown
    // gives it back.
    LabelTTF* keep(LabelTTF* label) {
        label->retain();
        owned.push_back(label);
        return label;
    }

    // Clearing to zero alpha is what lets lit tell drawn pixels from untouched ones. The visit
    // only queues draw commands, so the renderer must run afterwards, and the dirty flag makes the
    // visit recompute transforms.
    void render(Node* root) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit(renderer(), Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
    }

    // The columns with a lit pixel, and their colour channels summed.
    struct Lit {
        int count = 0;
        // The bounds start outside the frame on opposite sides, so the first lit pixel sets both,
        // and a blank frame leaves minX above maxX.
        int minX = test::DrawingTest::kSize;
        int maxX = -1;
        long red = 0;
        long green = 0;
    };
    // A pixel counts as lit through its alpha alone, whatever its colour, so black text would
    // count too. The sums then tell which colour was drawn.
    Lit lit() const {
        Lit result;
        const std::vector<uint8_t> frame = context.readPixels(0, 0, kSize, kSize);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Pixels lie row by row at four bytes each: x = 2, y = 1 in a row of 64 starts at
                // byte (64 + 2) * 4 = 264.
                const uint8_t* p = &frame[static_cast<size_t>((y * kSize + x) * 4)];
                if (p[3] == 0) continue;
                ++result.count;
                result.minX = std::min(result.minX, x);
                result.maxX = std::max(result.maxX, x);
                result.red += p[0];
                result.green += p[1];
            }
        }
        return result;
    }

    std::vector<Ref*> owned;
};

TEST_F(LabelTTFTest, ForwardsTheFontToItsInnerSystemFontLabel) {
    // The fractional size is deliberate: 40.7 x 20.2 is expected back as 40 x 20, cut down rather
    // than rounded.
    LabelTTF* label = keep(LabelTTF::create("Hi", "Helvetica", 24, Size(40.7f, 20.2f), TextHAlignment::RIGHT,
                                            TextVAlignment::BOTTOM));
    Label* inner = label->getInnerLabel();
    ASSERT_EQ(label->getChildrenCount(), 1);
    EXPECT_EQ(label->getChildren().at(0), inner);
    EXPECT_EQ(inner->getAnchorPoint(), Vec2::ANCHOR_BOTTOM_LEFT);
    EXPECT_EQ(label->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_TRUE(label->isCascadeOpacityEnabled());
    EXPECT_TRUE(label->isCascadeColorEnabled());

    EXPECT_EQ(label->getString(), "Hi");
    EXPECT_EQ(label->getFontSize(), 24);
    EXPECT_EQ(label->getFontName(), "Helvetica");
    EXPECT_EQ(label->getDimensions(), Size(40, 20));
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::RIGHT);
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::BOTTOM);
    EXPECT_EQ(label->getDescription(),
              "<LabelTTF | FontName = Helvetica, FontSize = 24.000000, Label = 'Hi'>");

    // Each alignment setter keeps the other one.
    label->setHorizontalAlignment(TextHAlignment::CENTER);
    EXPECT_EQ(label->getVerticalAlignment(), TextVAlignment::BOTTOM);
    label->setVerticalAlignment(TextVAlignment::TOP);
    EXPECT_EQ(label->getHorizontalAlignment(), TextHAlignment::CENTER);

    label->setFontName("Marker Felt");
    label->setFontSize(13.5f);
    EXPECT_EQ(inner->getSystemFontName(), "Marker Felt");
    EXPECT_EQ(inner->getSystemFontSize(), 13.5f);
}

TEST_F(LabelTTFTest, SizeFollowsTheInnerLabelAtTheNextVisit) {
    KITE_REQUIRE_SYSTEM_FONT();
    LabelTTF* label = keep(LabelTTF::create("Hi", "Helvetica", 20));
    render(label);
    // The qualified call bypasses LabelTTF's own getContentSize and reads the size stored in the
    // node, so that the query itself does not bring it up to date.
    const Size first = label->Node::getContentSize();
    EXPECT_GT(first.width, 0);
    EXPECT_EQ(first, label->getInnerLabel()->getContentSize());

    label->setString("Hi there");
    EXPECT_EQ(label->Node::getContentSize(), first); // not yet
    render(label);
    EXPECT_GT(label->Node::getContentSize().width, first.width);

    // A content-size query follows at once.
    label->setFontSize(30);
    // Here the wrapper's own getter is called, and it takes over the new size without a visit.
    EXPECT_EQ(label->getContentSize(), label->getInnerLabel()->getContentSize());
    EXPECT_EQ(label->getBoundingBox().size, label->getInnerLabel()->getBoundingBox().size);
}

TEST_F(LabelTTFTest, FlipsSetTheInnerScaleOutright) {
    LabelTTF* label = keep(LabelTTF::create("Hi", "Helvetica", 20));
    Label* inner = label->getInnerLabel();
    // Scales other than 1 show that a flip replaces the inner scale: 3 becomes -1, not -3, and
    // unflipping gives 1, not the earlier 3.
    inner->setScaleX(3);
    inner->setScaleY(4);
    label->setFlippedX(true);
    label->setFlippedY(true);
    EXPECT_EQ(inner->getScaleX(), -1);
    EXPECT_EQ(inner->getScaleY(), -1);
    label->setFlippedX(false);
    label->setFlippedY(false);
    EXPECT_EQ(inner->getScaleX(), 1);
    EXPECT_EQ(inner->getScaleY(), 1);
}

TEST_F(LabelTTFTest, StrokeShadowAndFillReachTheInnerLabel) {
    LabelTTF* label = keep(LabelTTF::create("Hi", "Helvetica", 20));
    Label* inner = label->getInnerLabel();

    label->enableShadow(Size(3, -2), 0.5f, 2.9f);
    EXPECT_TRUE(inner->isShadowEnabled());
    EXPECT_EQ(inner->getShadowColor(), Color3B(0, 0, 0));
    // 0.5 * 255 = 127.5 is stored as the whole number 127.
    EXPECT_FLOAT_EQ(inner->getShadowOpacity(), 127 / 255.0f);
    EXPECT_EQ(inner->getShadowOffset(), Size(3, -2));

    label->enableStroke(Color3B(10, 20, 30), 2.9f);
    EXPECT_EQ(inner->getLabelEffect(), LabelEffect::OUTLINE);
    // The stroke width 2.9 loses its fraction and becomes an outline of 2. The colour, which has
    // no alpha of its own, is made opaque.
    EXPECT_EQ(inner->getOutlineSize(), 2);
    EXPECT_EQ(inner->getEffectColor(), Color4B(10, 20, 30, 255));

    label->setFontFillColor(Color3B(200, 100, 50));
    EXPECT_EQ(inner->getTextColor(), Color4B(200, 100, 50, 255));

    // One call ends both.
    label->disableStroke();
    EXPECT_EQ(inner->getLabelEffect(), LabelEffect::NORMAL);
    EXPECT_FALSE(inner->isShadowEnabled());
    EXPECT_EQ(label->getFontName(), "Helvetica");
    EXPECT_EQ(label->getFontSize(), 20);

    // disableStroke has already removed the first shadow, so a new one is needed to show that
    // disableShadow works by itself.
    label->enableShadow(Size(1, 1), 1, 0);
    label->disableShadow();
    EXPECT_FALSE(inner->isShadowEnabled());
}

TEST_F(LabelTTFTest, FontDefinitionIsUsedAsGiven) {
    FontDefinition definition;
    definition._fontName = "Helvetica";
    definition._fontSize = 18;
    definition._fontFillColor = Color3B(1, 2, 3);
    LabelTTF* label = keep(LabelTTF::createWithFontDefinition("Hi", definition));
    EXPECT_EQ(label->getString(), "Hi");
    EXPECT_EQ(label->getTextDefinition()._fontSize, 18);
    EXPECT_EQ(label->getTextDefinition()._fontFillColor, Color3B(1, 2, 3));

    // The label must not follow the caller's definition by itself; the changed copy is handed over
    // again to take effect.
    definition._fontSize = 22;
    label->setTextDefinition(definition);
    EXPECT_EQ(label->getTextDefinition()._fontSize, 22);
}

// A full block centred on the wrapper's position, white, then in its fill colour.
TEST_F(LabelTTFTest, DrawsItsTextAroundItsPosition) {
    KITE_REQUIRE_SYSTEM_FONT();
    // The three bytes are the UTF-8 form of U+2588, a solid block, whose lit area is easy to
    // locate.
    LabelTTF* label = keep(LabelTTF::create("\xe2\x96\x88", "Helvetica", 24));
    label->setPosition(Vec2(32, 32));
    render(label);
    const Lit white = lit();
    ASSERT_GT(white.count, 20);
    // The middle of the outermost lit columns must lie within 3 pixels of x = 32. The tolerance
    // leaves room for the glyph's side bearings and rounding.
    EXPECT_NEAR((white.minX + white.maxX) / 2.0, 32, 3);
    EXPECT_GT(white.green, 0);

    label->setFontFillColor(Color3B(255, 0, 0));
    render(label);
    const Lit red = lit();
    ASSERT_GT(red.count, 20);
    EXPECT_GT(red.red, 0);
    // White text had a green share, so a sum of exactly zero shows that no pixel kept the old
    // colour.
    EXPECT_EQ(red.green, 0);
}

} // namespace
} // namespace kite
