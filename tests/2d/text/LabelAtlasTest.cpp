/*
 * Tests labels that map the bytes of a text to equal cells of one texture. The fixture builds
 * textures and labels, holds a reference to them in one list and gives them back in TearDown. Most
 * tests read the quads of the texture atlas after a change of text or colour; others render the
 * label and sample pixels of the frame. The configuration test first writes an image and property
 * lists to a scratch folder, then loads labels from them under two content scale factors.
 */
#include "2d/text/LabelAtlas.h"

#include "base/AutoreleasePool.h"
#include "base/FileUtils.h"
#include "platform/PngWriter.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TexturedQuad.h"

#include "support/DrawingTestFixture.h"
#include "support/RawTexture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite {
namespace {

using test::kBluePixel;
using test::kClearPixel;
using test::kGreenPixel;
using test::kRedPixel;
using test::Pixel;

class LabelAtlasTest : public test::DrawingTest {
protected:
    // Releases in reverse order of creation, so a label goes before the texture it was built on.
    // The pool is cleared next, for objects that create() left there. The base teardown comes last
    // because director() is still used here.
    void TearDown() override {
        for (auto object = owned.rbegin(); object != owned.rend(); ++object) (*object)->release();
        owned.clear();
        PoolManager::getInstance()->getCurrentPool()->clear();
        director()->setContentScaleFactor(1.0f);
        if (!folder.empty()) std::filesystem::remove_all(folder);
        test::DrawingTest::TearDown();
    }

    // The retain pairs with the release in TearDown, so a label from create() outlives a clearing
    // of the pool. Objects made with new already carry a reference and go into the list without
    // one. Null passes through unlisted, for the caller to assert on.
    template <class T>
    T* keep(T* object) {
        if (object) {
            object->retain();
            owned.push_back(object);
        }
        return object;
    }

    // A texture of cells one colour each, in a row, every cell cellWidth x height pixels.
    Texture2D* cells(const std::vector<Pixel>& colours, int cellWidth, int height) {
        const int width = cellWidth * static_cast<int>(colours.size());
        std::vector<unsigned char> rgba;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // With cells 4 wide, x 0 to 3 take colour 0 and x 4 to 7 colour 1.
                const Pixel& c = colours[static_cast<size_t>(x / cellWidth)];
                rgba.insert(rgba.end(), c.begin(), c.end());
            }
        return texture(rgba, width, height);
    }

    // All bytes are 255, so the texture is opaque white; it serves the tests that look at geometry
    // and coordinates but not at pixels.
    Texture2D* plain(int width, int height) {
        return texture(std::vector<unsigned char>(static_cast<size_t>(width * height * 4), 255), width,
                       height);
    }

    // Takes over the reference of the new texture. Sampling without smoothing keeps neighbouring
    // cells from blending at their borders, which the exact pixel comparisons need.
    Texture2D* texture(const std::vector<unsigned char>& rgba, int width, int height) {
        Texture2D* made = test::rawTexture(rgba, width, height);
        if (!made) return nullptr;
        made->setAliasTexParameters();
        owned.push_back(made);
        return made;
    }

    // The label is listed before it is initialised, so it is released even when that fails. A
    // failure is recorded but does not stop the test.
    LabelAtlas* label(const std::string& text, Texture2D* tex, int width, int height, int first) {
        auto* made = new LabelAtlas();
        owned.push_back(made);
        EXPECT_TRUE(made->initWithString(text, tex, width, height, first));
        return made;
    }

    // The process id keeps test runs at the same time out of each other's folder. Setting the
    // field is what makes TearDown delete it.
    std::string scratch() {
        folder = std::filesystem::temp_directory_path() / ("kite-label-atlas-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        return folder.string() + "/";
    }

    std::filesystem::path folder;
    // One reference per entry, in order of creation.
    std::vector<Ref*> owned;
};

TEST_F(LabelAtlasTest, EachByteIsOneCellSideBySide) {
    // Ten cells of 16 x 24 from '0'.
    LabelAtlas* digits = label("907", plain(160, 24), 16, 24, '0');
    EXPECT_EQ(digits->getContentSize(), Size(48, 24));
    EXPECT_EQ(digits->getQuadsToDraw(), 3);
    EXPECT_EQ(digits->getTextureAtlas()->getTotalQuads(), 3);

    struct Case {
        int index;
        float left;
        float right;
    };
    // This pointer is read again after setString("/") below. That relies on the array staying in
    // place, so the new text must not need more than the three quads already there.
    const TexturedQuad* quads = digits->getTextureAtlas()->getQuads();
    // '9' - '0' is cell 9 of ten, hence u from 0.9 to 1.0; '0' and '7' give 0.0 and 0.7. The cell
    // is as high as the texture, so v runs from 0 to 1.
    for (const Case& c : {Case{0, 0.9f, 1.0f}, Case{1, 0.0f, 0.1f}, Case{2, 0.7f, 0.8f}}) {
        const TexturedQuad& q = quads[c.index];
        EXPECT_FLOAT_EQ(q.tl.texCoords.u, c.left) << c.index;
        EXPECT_FLOAT_EQ(q.br.texCoords.u, c.right) << c.index;
        EXPECT_FLOAT_EQ(q.tl.texCoords.v, 0.0f);
        EXPECT_FLOAT_EQ(q.bl.texCoords.v, 1.0f);
        EXPECT_EQ(q.bl.vertices, Vec3(16.0f * c.index, 0, 0));
        EXPECT_EQ(q.tr.vertices, Vec3(16.0f * c.index + 16, 24, 0));
        EXPECT_EQ(q.tl.colors, Color4B(255, 255, 255, 255));
    }

    // One below the first character wraps to cell 255: column 5, row 25 (outside the map).
    digits->setString("/");
    // '/' is 47, and 47 - 48 = -1 is 255 as a byte. With ten columns, u is 5 * 16 / 160 and v is
    // 25 * 24 / 24.
    EXPECT_FLOAT_EQ(quads[0].tl.texCoords.u, 0.5f);
    EXPECT_FLOAT_EQ(quads[0].tl.texCoords.v, 25.0f);
}

TEST_F(LabelAtlasTest, TheAtlasGrowsWithTheTextAndDrawsOnlyItsQuads) {
    LabelAtlas* text = label("12", plain(160, 24), 16, 24, '0');
    EXPECT_EQ(text->getTextureAtlas()->getCapacity(), 2);

    text->setString("123456");
    EXPECT_EQ(text->getTextureAtlas()->getCapacity(), 6);
    EXPECT_EQ(text->getQuadsToDraw(), 6);
    EXPECT_EQ(text->getString(), "123456");

    text->setString("9");
    EXPECT_EQ(text->getTextureAtlas()->getCapacity(), 6) << "never lowered";
    EXPECT_EQ(text->getQuadsToDraw(), 1);
    EXPECT_EQ(text->getContentSize(), Size(16, 24));

    // An empty text has no width but keeps the height of one cell.
    text->setString("");
    EXPECT_EQ(text->getQuadsToDraw(), 0);
    EXPECT_EQ(text->getContentSize(), Size(0, 24));

    // Past what one atlas can address nothing is written outside it.
    text->setString(std::string(20000, '1'));
    EXPECT_LE(text->getTextureAtlas()->getTotalQuads(), text->getTextureAtlas()->getCapacity());
}

TEST_F(LabelAtlasTest, ColourAndOpacityReachEveryQuad) {
    LabelAtlas* text = label("000", plain(160, 24), 16, 24, '0');
    // With this off the colour is expected unscaled, with the opacity in the alpha byte alone.
    text->setOpacityModifyRGB(false);
    text->setColor(Color3B(10, 20, 30));
    text->setOpacity(128);
    const TexturedQuad* quads = text->getTextureAtlas()->getQuads();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(quads[i].tl.colors, Color4B(10, 20, 30, 128)) << i;
        EXPECT_EQ(quads[i].br.colors, Color4B(10, 20, 30, 128)) << i;
    }
    text->setString("12");
    EXPECT_EQ(quads[0].bl.colors, Color4B(10, 20, 30, 128)) << "a new text keeps the colour";
}

TEST_F(LabelAtlasTest, DrawsTheCellOfEachCharacter) {
    // Cells 'a' red, 'b' green, 'c' blue, 4 x 4 pixels each.
    LabelAtlas* text = label("cab", cells({kRedPixel, kGreenPixel, kBluePixel}, 4, 4), 4, 4, 'a');
    text->setPosition(Vec2(10, 20));
    text->visit(renderer(), Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
    renderer()->render();

    struct Case {
        int x;
        Pixel colour;
    };
    // The label starts at x 10, so blue covers 10 to 13, red 14 to 17 and green 18 to 21; 9 and 23
    // lie just outside. Vertically it covers 20 to 23, which is why row 22 is sampled.
    for (const Case& c : {Case{11, kBluePixel}, Case{13, kBluePixel}, Case{15, kRedPixel},
                          Case{19, kGreenPixel}, Case{23, kClearPixel}, Case{9, kClearPixel}}) {
        EXPECT_EQ(pixel(c.x, 22), c.colour) << "x " << c.x;
    }
    EXPECT_EQ(pixel(15, 25), kClearPixel) << "above the label";
    EXPECT_EQ(pixel(15, 19), kClearPixel) << "below the label";
}

TEST_F(LabelAtlasTest, ConfigurationFilesGiveTheMapInPixels) {
    const std::string dir = scratch();
    // Two cells of 32 x 48 pixels: red then green.
    std::vector<uint8_t> rgba;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            const Pixel& c = x < 32 ? kRedPixel : kGreenPixel;
            rgba.insert(rgba.end(), c.begin(), c.end());
        }
    ASSERT_TRUE(platform::writePng(dir + "map.png", rgba.data(), 64, 48));
    // The temporary stream is closed at the end of its statement, so the file is complete before
    // its path is returned. The image is named relative to the folder that also holds the list.
    const auto plist =
        [&](const std::string& name, const std::string& entries) {
            std::ofstream(dir + name)
                << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                << entries << "</dict>\n</plist>\n";
            return dir + name;
        };
    const std::string withFirst = plist("first.plist", "<key>textureFilename</key><string>map.png</string>\n"
                                                       "<key>itemWidth</key><integer>32</integer>\n"
                                                       "<key>itemHeight</key><integer>48</integer>\n"
                                                       "<key>firstChar</key><integer>65</integer>\n");
    const std::string withoutFirst =
        plist("zero.plist", "<key>textureFilename</key><string>map.png</string>\n"
                            "<key>itemWidth</key><integer>32</integer>\n"
                            "<key>itemHeight</key><integer>48</integer>\n");
    const std::string missingImage =
        plist("none.plist", "<key>textureFilename</key><string>nothing.png</string>\n"
                            "<key>itemWidth</key><integer>32</integer>\n"
                            "<key>itemHeight</key><integer>48</integer>\n");

    // Must be set before the label is created. At factor 2 the 32 x 48 pixels of an item become 16
    // x 24 in the label, while texture steps still count pixels.
    director()->setContentScaleFactor(2.0f);
    LabelAtlas* scaled = keep(LabelAtlas::create("BA", withFirst));
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->getItemWidth(), 16);
    EXPECT_EQ(scaled->getItemHeight(), 24);
    EXPECT_EQ(scaled->getStartCharMap(), 65);
    EXPECT_EQ(scaled->getContentSize(), Size(32, 24));
    const TexturedQuad* quads = scaled->getTextureAtlas()->getQuads();
    // 'B' is cell 1 and starts at the middle of the image; 'A' is cell 0 and ends there.
    EXPECT_FLOAT_EQ(quads[0].tl.texCoords.u, 0.5f) << "steps of 32 / 64";
    EXPECT_FLOAT_EQ(quads[1].tr.texCoords.u, 0.5f);

    director()->setContentScaleFactor(1.0f);
    // Code 1 minus a first code of 0 is cell 1, the green one, so its left edge is 32 / 64.
    LabelAtlas* unscaled = keep(LabelAtlas::create(std::string(1, '\x01'), withoutFirst));
    ASSERT_NE(unscaled, nullptr);
    EXPECT_EQ(unscaled->getStartCharMap(), 0) << "no \"firstChar\": code 0 is the first cell";
    EXPECT_FLOAT_EQ(unscaled->getTextureAtlas()->getQuads()[0].tl.texCoords.u, 0.5f);

    unscaled->setPosition(Vec2(5, 5));
    unscaled->visit(renderer(), Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
    renderer()->render();
    EXPECT_EQ(pixel(20, 30), kGreenPixel);

    // A missing image gives null from both forms of create(), not a label without a texture.
    EXPECT_EQ(LabelAtlas::create("A", missingImage), nullptr);
    EXPECT_EQ(LabelAtlas::create("A", dir + "absent.png", 4, 4, 'A'), nullptr);
}

TEST_F(LabelAtlasTest, DescriptionShowsTagAndText) {
    LabelAtlas* text = label("42", plain(160, 24), 16, 24, '0');
    text->setTag(7);
    EXPECT_EQ(text->getDescription(), "<LabelAtlas | Tag = 7, Label = '42'>");

    // Not passed to keep(): the pool holds this label until TearDown clears it.
    LabelAtlas* empty = LabelAtlas::create();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTexture(), nullptr);
    empty->setString("abc");
    EXPECT_EQ(empty->getString(), "abc") << "an empty label keeps its text and draws nothing";
}

} // namespace
} // namespace kite
