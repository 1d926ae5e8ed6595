/*
 * Checks how BMFontConfiguration reads text descriptors, from complete ones to lines with absent
 * or unusable values, and how the cache in front of it behaves. Descriptors come from a data file,
 * from strings handed to the fixture's `parse`, or from scratch files when loading itself is
 * tested. `expectChar` compares a whole character definition, so that a field which should have
 * stayed at zero is checked along with the ones that were set. The cache is shared state, and its
 * size checks count on the fixture purging it after each test.
 */
#include "2d/text/BMFontConfiguration.h"

#include "BMFontFixture.h"

#include <string>

namespace kite {
namespace {

using test::BMFontTest;

// The assertion on null leaves this helper only, and the calling test goes on. Floats are compared
// exactly, which suits values such as 12.5 that have an exact binary form.
void expectChar(const BMFontConfiguration& config, uint32_t id, Rect rect, int xOffset, int yOffset,
                int xAdvance) {
    const BMFontCharDef* def = config.getCharDefinition(id);
    ASSERT_NE(def, nullptr) << id;
    EXPECT_EQ(def->charID, id);
    EXPECT_EQ(def->rect.origin.x, rect.origin.x) << id;
    EXPECT_EQ(def->rect.origin.y, rect.origin.y) << id;
    EXPECT_EQ(def->rect.size.width, rect.size.width) << id;
    EXPECT_EQ(def->rect.size.height, rect.size.height) << id;
    EXPECT_EQ(def->xOffset, xOffset) << id;
    EXPECT_EQ(def->yOffset, yOffset) << id;
    EXPECT_EQ(def->xAdvance, xAdvance) << id;
}

TEST_F(BMFontTest, TextDescriptorFileGivesCharactersPaddingPageAndKerning) {
    BMFontConfiguration* config = BMFontConfiguration::create(dataDir() + "/probe.fnt");
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getLineHeight(), 19);
    // "padding=" lists top, right, bottom, left.
    EXPECT_EQ(config->getPadding().top, 1);
    EXPECT_EQ(config->getPadding().right, 2);
    EXPECT_EQ(config->getPadding().bottom, 3);
    EXPECT_EQ(config->getPadding().left, 4);
    // The page file is resolved against the descriptor's folder, not the working directory.
    EXPECT_EQ(config->getAtlasName(), dataDir() + "/probe.png");

    ASSERT_EQ(config->getCharDefinitions().size(), 3u) << "\"chars count\" is not a character";
    // Definitions keep the order of the file, and the id 70000 shows that ids may exceed 16 bits.
    EXPECT_EQ(config->getCharDefinitions()[0].charID, 65u);
    EXPECT_EQ(config->getCharDefinitions()[2].charID, 70000u);
    EXPECT_EQ(config->getCharacterSet(), (std::set<uint32_t>{65, 66, 70000}));
    expectChar(*config, 65, Rect(2, 3, 9, 12), -1, 4, 10);
    // A fractional x survives: rectangles are held as floats, while offsets and advance are
    // integers.
    expectChar(*config, 66, Rect(12.5f, 3, 8, 12), 0, 4, 9);
    expectChar(*config, 70000, Rect(40, 0, 4, 4), 0, 0, 5);
    EXPECT_EQ(config->getCharDefinition(67), nullptr);

    EXPECT_EQ(config->getKerningCount(), 2u) << "\"kernings count\" is not a pair";
    EXPECT_EQ(config->getKerningAmount(65, 66), -2);
    EXPECT_EQ(config->getKerningAmount(66, 65), 1);
    // A pair that is not listed gives 0, so callers can add the amount without asking whether it
    // exists.
    EXPECT_EQ(config->getKerningAmount(65, 65), 0);
}

// The same descriptor with either line end, and without a line end at the very end.
class BMFontLineEndTest : public BMFontTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(BMFontLineEndTest, ParsesAlike) {
    const std::string end = GetParam();
    // Four line ends join five lines, leaving the kerning line without one. With "\r\n" the
    // carriage return directly follows values such as the padding list or xadvance=7 and must not
    // spoil them.
    const std::string text = "info face=\"x\" padding=5,6,7,8 spacing=0,0" + end +
                             "common lineHeight=21 base=17" + end + "page id=0 file=\"sub/page.png\"" + end +
                             "char id=33 x=1 y=2 width=3 height=4 xoffset=5 yoffset=6 xadvance=7" + end +
                             "kerning first=33 second=34 amount=3";
    BMFontConfiguration config;
    ASSERT_TRUE(parse(config, text));
    EXPECT_EQ(config.getLineHeight(), 21);
    EXPECT_EQ(config.getPadding().top, 5);
    // The fourth number has to land in `left`, so all four were split at the commas.
    EXPECT_EQ(config.getPadding().left, 8);
    EXPECT_EQ(config.getAtlasName(), "/fonts/sub/page.png");
    expectChar(config, 33, Rect(1, 2, 3, 4), 5, 6, 7);
    EXPECT_EQ(config.getKerningAmount(33, 34), 3) << "the last line, without a line end, counts";
}

// Each value makes a separate run of the test, so a failure tells which line end caused it.
INSTANTIATE_TEST_SUITE_P(LineEnds, BMFontLineEndTest, ::testing::Values("\n", "\r\n"));

TEST_F(BMFontTest, MissingOrUnfitValuesLeaveTheirFieldsAlone) {
    // Nearly every line has its own flaw: a key without "=", a padding list of two, an id with
    // nothing else, values that are no finite number or too large, a negative id, a missing key,
    // an open quote and an unknown line. The lines share one descriptor, which also shows that a
    // bad line does not stop the ones after it.
    const std::string text = "common lineHeight base=3\n"
                             "info face=\"x\" padding=9,8\n"
                             "char id=40\n"
                             "char id=41 x=abc width=nan height=inf xoffset=40000 yoffset=-3 xadvance=+12\n"
                             "char id=-1 x=1\n"
                             "kerning first=1 amount=4\n"
                             "page id=0 file=\"unterminated.png\n"
                             "something else entirely\n";
    BMFontConfiguration config;
    // Unusable values do not make parsing fail; their fields keep the defaults checked below.
    ASSERT_TRUE(parse(config, text));
    EXPECT_EQ(config.getLineHeight(), 0);
    EXPECT_EQ(config.getPadding().top, 9);
    EXPECT_EQ(config.getPadding().right, 8);
    EXPECT_EQ(config.getPadding().bottom, 0) << "only the values read are set";
    EXPECT_EQ(config.getAtlasName(), "") << "a page name needs both quotes";
    // An id alone is enough for a definition, with all its measurements at zero.
    expectChar(config, 40, Rect(0, 0, 0, 0), 0, 0, 0);
    // Out of range for 16 bits, not a number or not finite: refused.
    expectChar(config, 41, Rect(0, 0, 0, 0), 0, -3, 12);
    // A negative id does not fit: the definition keeps id 0.
    expectChar(config, 0, Rect(1, 0, 0, 0), 0, 0, 0);
    // The amount is stored under the pair (1, 0), so the line counts although half of its key is
    // absent.
    EXPECT_EQ(config.getKerningAmount(1, 0), 4) << "a missing second reads as 0";
}

// The ids 1, 2, 1 give two definitions, not three: the third line overwrites the first entry,
// whose advance goes from 3 to 5, and the order stays 1, 2. Access by position and by id must
// agree, which would not hold if a second entry were appended.
TEST_F(BMFontTest, ARepeatedIdTakesTheLaterValuesInItsFirstPlace) {
    BMFontConfiguration config;
    ASSERT_TRUE(parse(config, "char id=1 xadvance=3\nchar id=2 xadvance=4\nchar id=1 xadvance=5\n"));
    ASSERT_EQ(config.getCharDefinitions().size(), 2u);
    EXPECT_EQ(config.getCharDefinitions()[0].charID, 1u);
    EXPECT_EQ(config.getCharDefinitions()[0].xAdvance, 5);
    EXPECT_EQ(config.getCharDefinition(1)->xAdvance, 5);
}

// A missing file, an empty one and one of two bytes all give null. Three bytes are the shortest
// content accepted here, even when they describe nothing.
TEST_F(BMFontTest, UnreadableOrTinyDescriptorsFail) {
    EXPECT_EQ(BMFontConfiguration::create((folder / "missing.fnt").string()), nullptr);
    EXPECT_EQ(BMFontConfiguration::create(write("empty.fnt", std::string())), nullptr);
    EXPECT_EQ(BMFontConfiguration::create(write("short.fnt", std::string("ch"))), nullptr);
    BMFontConfiguration* noCharacters = BMFontConfiguration::create(write("none.fnt", std::string("abc")));
    ASSERT_NE(noCharacters, nullptr) << "a descriptor without characters still parses";
    EXPECT_TRUE(noCharacters->getCharacterSet().empty());
}

TEST_F(BMFontTest, TheCacheParsesEachDescriptorOnceUntilPurged) {
    const std::string file = write("cached.fnt", std::string("common lineHeight=10\n"));
    BMFontConfiguration* first = loadBMFontConfiguration(file);
    ASSERT_NE(first, nullptr);
    // An extra reference keeps the object alive through the purge. It can then still be read, and
    // the configuration loaded later cannot end up at the same address, which would defeat the
    // comparison of pointers.
    first->retain();

    // Same path, new content: a line height of 20 would betray a second parse, 10 means the cached
    // object was served.
    write("cached.fnt", std::string("common lineHeight=20\n"));
    EXPECT_EQ(loadBMFontConfiguration(file), first);
    EXPECT_EQ(first->getLineHeight(), 10) << "served from the cache, not parsed again";
    EXPECT_EQ(getBMFontConfigurationCacheSize(), 1u);

    EXPECT_EQ(loadBMFontConfiguration((folder / "missing.fnt").string()), nullptr);
    EXPECT_EQ(getBMFontConfigurationCacheSize(), 1u) << "a failure is not cached";

    // Drops the cache's entries, after which the same path is read from disk again and gives the
    // 20 written above.
    purgeBMFontConfigurationCache();
    EXPECT_EQ(getBMFontConfigurationCacheSize(), 0u);
    EXPECT_EQ(first->getLineHeight(), 10) << "a holder keeps its configuration";
    BMFontConfiguration* again = loadBMFontConfiguration(file);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, first);
    EXPECT_EQ(again->getLineHeight(), 20);
    // Balances the `retain` above.
    first->release();
}

} // namespace
} // namespace kite
