#include "2d/text/LabelBMFont.h"

#include "2d/sprites/Sprite.h"
#include "2d/text/BMFontConfiguration.h"
#include "2d/text/FontAtlasCache.h"
#include "2d/text/Label.h"
#include "base/AutoreleasePool.h"
#include "platform/PngWriter.h"

#include "support/DrawingTestFixture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite {
namespace {

using test::kClearPixel;
using test::kWhitePixel;
using test::Pixel;

// A bitmap font whose page is solid white: 'A' and 'B' are 8 x 10 boxes advancing 10, the space
// advances 5, lines are 12 high.
constexpr const char* kBoxFont =
    "info face=\"Box\" size=10 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
    "smooth=0 aa=1 padding=0,0,0,0 spacing=0,0\n"
    "common lineHeight=12 base=10 scaleW=32 scaleH=16 pages=1 packed=0\n"
    "page id=0 file=\"box.png\"\n"
    "chars count=3\n"
    "char id=65 x=0 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 "
    "chnl=15\n"
    "char id=66 x=8 y=0 width=8 height=10 xoffset=0 yoffset=0 xadvance=10 page=0 "
    "chnl=15\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=5 page=0 "
    "chnl=15\n";

// Bitmap-font wrappers drawn into the 64 x 64 frame of DrawingTest; the fonts are written to a
// scratch folder of the test.
class LabelBMFontTest : public test::DrawingTest {
protected:
    void SetUp() override {
        test::DrawingTest::SetUp();
        folder = std::filesystem::temp_directory_path() /
                 ("kite-labelbmfont-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
        fontFile = writeFont("box.fnt");
    }

    void TearDown() override {
        for (auto object = owned.rbegin(); object != owned.rend(); ++object) (*object)->release();
        owned.clear();
        PoolManager::getInstance()->getCurrentPool()->clear();
        EXPECT_EQ(FontAtlasCache::getCachedAtlasCount(), 0u);
        purgeBMFontConfigurationCache();
        std::filesystem::remove_all(folder);
        test::DrawingTest::TearDown();
    }

    // The box font under that name, with its white page beside it.
    std::string writeFont(const std::string& name) const {
        const std::vector<uint8_t> white(32 * 16 * 4, 255);
        EXPECT_TRUE(platform::writePng((folder / "box.png").string(), white.data(), 32, 16));
        const std::string path = (folder / name).string();
        std::ofstream(path) << kBoxFont;
        return path;
    }

    LabelBMFont* keep(LabelBMFont* label) {
        if (label) {
            label->retain();
            owned.push_back(label);
        }
        return label;
    }

    void render(Node* root) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit(renderer(), Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
    }

    std::filesystem::path folder;
    std::string fontFile;
    std::vector<Ref*> owned;
};

TEST_F(LabelBMFontTest, MissingDescriptorGivesNoLabel) {
    EXPECT_EQ(LabelBMFont::create("AB", (folder / "missing.fnt").string()), nullptr);
}

TEST_F(LabelBMFontTest, WrapsOneBitmapFontLabelAndFollowsItsSize) {
    LabelBMFont* label = keep(LabelBMFont::create("AB", fontFile));
    ASSERT_NE(label, nullptr);
    Label* inner = label->getInnerLabel();
    ASSERT_EQ(label->getChildrenCount(), 1);
    EXPECT_EQ(label->getChildren().at(0), inner);
    EXPECT_EQ(inner->getLabelKind(), LabelKind::BMFONT);
    EXPECT_EQ(inner->getAnchorPoint(), Vec2::ANCHOR_BOTTOM_LEFT);
    EXPECT_EQ(label->getAnchorPoint(), Vec2::ANCHOR_MIDDLE);
    EXPECT_TRUE(label->isCascadeOpacityEnabled());
    EXPECT_EQ(label->getFntFile(), fontFile);
    EXPECT_EQ(label->getString(), "AB");
    EXPECT_EQ(label->getDescription(), "<LabelBMFont | Tag = -1, Label = 'AB'>");

    // The wrapper's own size follows at once, without a content-size query.
    const Size two = label->Node::getContentSize();
    EXPECT_EQ(two, inner->getContentSize());
    EXPECT_GT(two.width, 0);

    label->setString("ABAB");
    EXPECT_GT(label->Node::getContentSize().width, two.width);
    EXPECT_EQ(label->Node::getContentSize(), inner->getContentSize());

    // A narrow width wraps at the space: two lines.
    label->setString("AB AB");
    label->setWidth(25.9f);
    EXPECT_EQ(inner->getMaxLineWidth(), 25u);
    EXPECT_EQ(inner->getStringNumLines(), 2);
    EXPECT_EQ(label->Node::getContentSize(), inner->getContentSize());
    EXPECT_GT(label->Node::getContentSize().height, two.height);
    // Widths from scripts: negative and NaN mean no limit, never a wrapped huge one.
    label->setWidth(-5.0f);
    EXPECT_EQ(inner->getMaxLineWidth(), 0u);
    label->setWidth(std::nanf(""));
    EXPECT_EQ(inner->getMaxLineWidth(), 0u);
    label->setWidth(25.9f);

    // Without a space the word overflows on one line, unless it may break anywhere.
    label->setString("ABAB");
    EXPECT_EQ(inner->getStringNumLines(), 1);
    label->setLineBreakWithoutSpace(true);
    EXPECT_EQ(inner->getStringNumLines(), 2);
    EXPECT_EQ(label->Node::getContentSize(), inner->getContentSize());
    EXPECT_GT(label->Node::getContentSize().height, two.height);
}

TEST_F(LabelBMFontTest, AlignmentKeepsTheVerticalOne) {
    LabelBMFont* label = keep(LabelBMFont::create("AB", fontFile, 0, TextHAlignment::CENTER));
    ASSERT_NE(label, nullptr);
    Label* inner = label->getInnerLabel();
    EXPECT_EQ(inner->getHorizontalAlignment(), TextHAlignment::CENTER);
    inner->setVerticalAlignment(TextVAlignment::BOTTOM);
    label->setAlignment(TextHAlignment::RIGHT);
    EXPECT_EQ(inner->getHorizontalAlignment(), TextHAlignment::RIGHT);
    EXPECT_EQ(inner->getVerticalAlignment(), TextVAlignment::BOTTOM);
}

TEST_F(LabelBMFontTest, ChildByTagIsTheLetterSprite) {
    LabelBMFont* label = keep(LabelBMFont::create("ABAB", fontFile));
    ASSERT_NE(label, nullptr);
    Sprite* fourth = label->getLetter(3);
    ASSERT_NE(fourth, nullptr);
    EXPECT_EQ(label->getChildByTag(3), fourth);
    EXPECT_EQ(label->getChildByTag(3), label->getInnerLabel()->getLetter(3));
    EXPECT_NE(label->getChildByTag(3), label->getChildByTag(2));
    EXPECT_EQ(label->getChildByTag(4), nullptr);
}

TEST_F(LabelBMFontTest, FntFileIsReloadedOnlyWhenItChanges) {
    LabelBMFont* label = keep(LabelBMFont::create("AB", fontFile));
    ASSERT_NE(label, nullptr);
    Label* inner = label->getInnerLabel();
    // The inner label loses its font behind the wrapper's back.
    EXPECT_FALSE(inner->setBMFontFilePath((folder / "missing.fnt").string()));
    ASSERT_EQ(inner->getLabelKind(), LabelKind::SYSTEM_FONT);

    label->setFntFile(fontFile);
    EXPECT_EQ(inner->getLabelKind(), LabelKind::SYSTEM_FONT);

    const std::string other = writeFont("other.fnt");
    label->setFntFile(other);
    EXPECT_EQ(label->getFntFile(), other);
    EXPECT_EQ(inner->getLabelKind(), LabelKind::BMFONT);

    // A descriptor that cannot be loaded leaves the inner label on the system font.
    label->setFntFile((folder / "missing.fnt").string());
    EXPECT_EQ(inner->getLabelKind(), LabelKind::SYSTEM_FONT);
    EXPECT_EQ(inner->getSystemFontName(), "Helvetica");
}

TEST_F(LabelBMFontTest, ColourBlendAndOpacityGoToTheInnerLabel) {
    LabelBMFont* label = keep(LabelBMFont::create("AB", fontFile));
    ASSERT_NE(label, nullptr);
    Label* inner = label->getInnerLabel();

    label->setColor(Color3B(255, 0, 0));
    EXPECT_EQ(inner->getColor(), Color3B(255, 0, 0));

    label->setBlendFunc(BlendFunc::ADDITIVE);
    EXPECT_EQ(inner->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_EQ(label->getBlendFunc(), BlendFunc::ADDITIVE);

    label->setOpacityModifyRGB(true);
    EXPECT_TRUE(inner->isOpacityModifyRGB());
    EXPECT_TRUE(label->isOpacityModifyRGB());
    label->setOpacityModifyRGB(false);
    EXPECT_FALSE(label->isOpacityModifyRGB());

    EXPECT_EQ(label->getBoundingBox().size, inner->getBoundingBox().size);
}

// "AB" at the frame's centre: the wrapper's anchor is its middle, the inner label sits at its
// origin, so the two white boxes straddle x = 32.
TEST_F(LabelBMFontTest, DrawsItsLettersAroundItsPosition) {
    LabelBMFont* label = keep(LabelBMFont::create("AB", fontFile));
    ASSERT_NE(label, nullptr);
    label->setPosition(Vec2(32, 32));
    const Size size = label->getContentSize();
    ASSERT_EQ(size, Size(20, 12)); // two advances, one line
    const float left = 32 - size.width / 2;
    const float bottom = 32 - size.height / 2;

    render(label);
    const int middleY = static_cast<int>(bottom + size.height - 5);
    EXPECT_EQ(pixel(static_cast<int>(left) + 4, middleY), kWhitePixel);  // inside A
    EXPECT_EQ(pixel(static_cast<int>(left) + 9, middleY), kClearPixel);  // between A and B
    EXPECT_EQ(pixel(static_cast<int>(left) + 14, middleY), kWhitePixel); // inside B
    EXPECT_EQ(pixel(static_cast<int>(left) - 2, middleY), kClearPixel);
    EXPECT_EQ(pixel(static_cast<int>(left) + 4, static_cast<int>(bottom) - 2), kClearPixel);

    label->setColor(Color3B(255, 0, 0));
    render(label);
    EXPECT_EQ(pixel(static_cast<int>(left) + 4, middleY), (Pixel{255, 0, 0, 255}));
}

} // namespace
} // namespace kite
