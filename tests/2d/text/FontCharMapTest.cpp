/*
 * Checks that a character map font cuts a texture into equal cells and gives them consecutive
 * character codes, row by row from the top left. A map comes from a texture, an image file or a
 * property list, and the fixture writes the needed files into a temporary folder that it removes
 * on teardown. Nothing is rendered: createFontAtlas turns the cells into letter definitions at
 * once. Sizes read from a property list are converted by the content scale, while sizes passed as
 * arguments are not.
 */
#include "2d/text/FontCharMap.h"

#include "2d/text/FontAtlas.h"
#include "platform/PngWriter.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include "FontTestSupport.h"
#include "support/RawTexture.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite {
namespace {

class FontCharMapTest : public test::FontTest {
protected:
    void SetUp() override {
        test::FontTest::SetUp();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's files.
        folder = std::filesystem::temp_directory_path() / ("kite-charmap-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        test::FontTest::TearDown();
    }

    static Texture2D* texture(int width, int height) { return test::whiteTexture(width, height, true); }

    // A white PNG of width x height pixels in the test folder; its full path.
    std::string png(const std::string& name, int width, int height) const {
        // Four bytes of 255 for each pixel, which is opaque white in RGBA.
        const std::vector<uint8_t> rgba(static_cast<size_t>(width * height * 4), 255);
        const std::string path = (folder / name).string();
        EXPECT_TRUE(platform::writePng(path, rgba.data(), width, height));
        return path;
    }

    // Writes a property list that describes a character map. textureFile goes in as given, and a
    // bare name is looked up in the folder of the list; firstChar is a character code, such as 48
    // for '0'.
    std::string plist(const std::string& name, const std::string& textureFile, int itemWidth, int itemHeight,
                      int firstChar) const {
        const std::string path = (folder / name).string();
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a caller can open the path.
        std::ofstream(path) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            << "<plist version=\"1.0\"><dict>"
                            << "<key>textureFilename</key><string>" << textureFile << "</string>"
                            << "<key>itemWidth</key><integer>" << itemWidth << "</integer>"
                            << "<key>itemHeight</key><integer>" << itemHeight << "</integer>"
                            << "<key>firstChar</key><integer>" << firstChar << "</integer>"
                            << "</dict></plist>\n";
        return path;
    }

    std::filesystem::path folder;
};

TEST_F(FontCharMapTest, EachWholeCellIsALetterRowByRow) {
    struct Case {
        int width, height, itemWidth, itemHeight, first;
        size_t letters;
    };
    // Columns and rows are whole divisions: 256 / 16 = 16 and 64 / 32 = 2 give 32 letters, 100 /
    // 30 = 3 and 70 / 30 = 2 give 6, and 10 / 16 = 0 gives an empty atlas, not a failure.
    const Case cases[] = {
        {256, 64, 16, 32, 32, 32},
        {100, 70, 30, 30, 65, 6}, // partial cells at the right and bottom are not letters
        {10, 10, 16, 16, 65, 0},  // no whole cell
    };
    for (const Case& c : cases) {
        Texture2D* map = texture(c.width, c.height);
        FontCharMap* font = FontCharMap::create(map, c.itemWidth, c.itemHeight, c.first);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(map->getReferenceCount(), 1u) << "the font does not retain its texture";
        FontAtlas* atlas = font->createFontAtlas();
        EXPECT_EQ(atlas->getLetterDefinitions().size(), c.letters) << c.width << "x" << c.height;
        EXPECT_EQ(atlas->getLineHeight(), static_cast<float>(c.itemHeight));
        EXPECT_EQ(atlas->getTexture(0), map);
        EXPECT_EQ(atlas->getTextures().size(), 1u);
        // As the font does not retain the texture, the test keeps its own reference until the
        // atlas has gone.
        atlas->release();
        map->release();
    }

    // 16 columns: code 48 starts the second row.
    Texture2D* map = texture(256, 64);
    FontAtlas* atlas = FontCharMap::create(map, 16, 32, 32)->createFontAtlas();
    LetterDefinition d;
    // '0' is code 48, so its cell index is 48 - 32 = 16: with 16 columns that is row 1, column 0,
    // and V is one cell height of 32.
    ASSERT_TRUE(atlas->getLetterDefinition(u'0', d));
    EXPECT_EQ(d.U, 0.0f);
    EXPECT_EQ(d.V, 32.0f);
    ASSERT_TRUE(atlas->getLetterDefinition(u'#', d)); // 35: row 0, column 3
    EXPECT_EQ(d.U, 48.0f);
    EXPECT_EQ(d.V, 0.0f);
    EXPECT_EQ(d.width, 16.0f);
    EXPECT_EQ(d.height, 32.0f);
    EXPECT_EQ(d.xAdvance, 16);
    EXPECT_EQ(d.offsetX, 0.0f);
    EXPECT_EQ(d.offsetY, 0.0f);
    EXPECT_EQ(d.page, 0);
    EXPECT_TRUE(d.valid);
    // The 32 cells cover codes 32 to 63.
    EXPECT_FALSE(atlas->getLetterDefinition(u'@', d)) << "64 is past the last cell";
    atlas->release();
    map->release();
}

TEST_F(FontCharMapTest, PropertyListCellsAreInPoints) {
    png("digits.png", 256, 64);
    const std::string list = plist("digits.plist", "digits.png", 33, 32, 48);
    // Set before the list is loaded, as the cell size is divided by the scale while the font is
    // made.
    director()->setContentScaleFactor(2.0f);
    FontCharMap* font = FontCharMap::create(list);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getItemWidth(), 16) << "33 pixels at scale 2, the fraction dropped";
    EXPECT_EQ(font->getItemHeight(), 16);
    EXPECT_EQ(font->getMapStartChar(), 48);
    // Finding the texture in the cache under its full path shows that the bare file name was
    // resolved against the folder of the list.
    EXPECT_EQ(font->getTexture(),
              director()->getTextureCache()->getTextureForKey((folder / "digits.png").string()));

    // The image is 128 x 32 points: 8 columns of 2 rows.
    FontAtlas* atlas = font->createFontAtlas();
    EXPECT_EQ(atlas->getLetterDefinitions().size(), 16u);
    LetterDefinition d;
    // '8' is code 56, the ninth cell from 48: with 8 columns it starts the second row, 16 points
    // down.
    ASSERT_TRUE(atlas->getLetterDefinition(u'8', d));
    EXPECT_EQ(d.U, 0.0f);
    EXPECT_EQ(d.V, 16.0f);
    // The advance is the 16 points of the cell times 2. The pixel lost when 33 was halved does not
    // come back.
    EXPECT_EQ(d.xAdvance, 32) << "advance in pixels";
    atlas->release();

    EXPECT_EQ(FontCharMap::create(static_cast<Texture2D*>(nullptr), 8, 8, 32), nullptr);
    EXPECT_EQ(FontCharMap::create(plist("broken.plist", "missing.png", 8, 8, 32)), nullptr);
    EXPECT_EQ(FontCharMap::create((folder / "missing.png").string(), 8, 8, 32), nullptr);
    // The scale is still 2 here, so a width of 33 shows that this way of making a font does not
    // convert its arguments.
    FontCharMap* fromFile = FontCharMap::create((folder / "digits.png").string(), 33, 32, 48);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(fromFile->getItemWidth(), 33) << "given sizes are taken as they are";
}

TEST_F(FontCharMapTest, KerningIsZeroForEveryLetter) {
    Texture2D* map = texture(16, 16);
    FontCharMap* font = FontCharMap::create(map, 8, 8, 32);
    // Starts at -1 so that the 0 below is seen to be written. An empty text gives a null array and
    // a count of 0.
    int count = -1;
    EXPECT_EQ(font->getKernings(u"", count), nullptr);
    EXPECT_EQ(count, 0);
    int* kernings = font->kerningForText(u"abc", count);
    ASSERT_NE(kernings, nullptr);
    EXPECT_EQ(std::vector<int>(kernings, kernings + count), (std::vector<int>{0, 0, 0}));
    // The array has one entry per letter, comes from new[] and belongs to the caller.
    delete[] kernings;
    map->release();
}

} // namespace
} // namespace kite
