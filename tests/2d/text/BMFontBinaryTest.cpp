/*
 * Builds binary BMFont descriptors in memory and checks what BMFontConfiguration takes from them.
 * BinaryFnt appends blocks, each a type byte, a 32-bit size and the data, and its calls chain so
 * that a test reads like the layout of the file. One test writes the bytes to disk and loads them
 * through `create`; the others hand them to the fixture's `parse`, which keeps them in a buffer of
 * exactly their size. Wrong sizes and cut records are produced on purpose, to show that parsing
 * stops at the edge of a block and of the data.
 */
#include "2d/text/BMFontConfiguration.h"

#include "BMFontFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::BMFontTest;
using Bytes = std::vector<uint8_t>;

// Little-endian, the low byte first: 0x1234 is written as 34 12. Bits above the low 16 are
// dropped.
void put16(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
// The low half goes first, so 0x10041 is written as 41 00 01 00.
void put32(Bytes& out, uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

// A binary descriptor built block by block.
struct BinaryFnt {
    // The signature followed by format version 3; blocks start right after these four bytes.
    Bytes bytes{'B', 'M', 'F', 3};

    // A block whose header claims `size` bytes (the data's own size by default).
    BinaryFnt& block(uint8_t type, const Bytes& data, int64_t size = -1) {
        bytes.push_back(type);
        // The 64-bit parameter leaves room for -1 as "use the real size" next to 0xFFFFFFFF, the
        // largest size a header can claim. In 32 bits the two would be the same value.
        put32(bytes, static_cast<uint32_t>(size < 0 ? static_cast<int64_t>(data.size()) : size));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return *this;
    }
    BinaryFnt& info(uint8_t up, uint8_t right, uint8_t down, uint8_t left) {
        // Seven bytes come before the four paddings, which therefore sit at offsets 7 to 10. An
        // info block needs at least 11 bytes for them to be readable.
        Bytes data{16, 0, 0, 0, 100, 0, 1, up, right, down, left, 1, 1, 0};
        for (char c : std::string("Probe")) data.push_back(static_cast<uint8_t>(c));
        data.push_back(0);
        return block(1, data);
    }
    BinaryFnt& common(uint16_t lineHeight) {
        Bytes data;
        put16(data, lineHeight);
        put16(data, 12); // base
        put16(data, 64); // scale width
        put16(data, 64); // scale height
        put16(data, 1);  // pages
        // Fills the block up to 15 bytes, 10 from the five 16-bit values and 5 zeros.
        data.insert(data.end(), {0, 0, 0, 0, 0});
        return block(2, data);
    }
    // The names go in as given, with no zero added, so the caller decides whether a name is
    // terminated.
    BinaryFnt& pages(const std::string& names) { return block(3, Bytes(names.begin(), names.end())); }
    // A record takes 20 bytes: 4 for the id, 8 for the unsigned rectangle, 6 for the signed
    // offsets and advance, and 2 at the end. The parser finds the number of characters by dividing
    // the block size by this.
    static Bytes charRecord(uint32_t id, uint16_t x, uint16_t y, uint16_t w, uint16_t h, int16_t xOffset,
                            int16_t yOffset, int16_t xAdvance) {
        Bytes data;
        put32(data, id);
        for (uint16_t v : {x, y, w, h}) put16(data, v);
        for (int16_t v : {xOffset, yOffset, xAdvance}) put16(data, static_cast<uint16_t>(v));
        data.insert(data.end(), {0, 15});
        return data;
    }
    // A record takes 10 bytes: two 32-bit ids and a signed 16-bit amount.
    static Bytes kerningRecord(uint32_t first, uint32_t second, int16_t amount) {
        Bytes data;
        put32(data, first);
        put32(data, second);
        put16(data, static_cast<uint16_t>(amount));
        return data;
    }
};

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& part : parts) out.insert(out.end(), part.begin(), part.end());
    return out;
}

TEST_F(BMFontTest, BinaryDescriptorGivesEveryBlock) {
    // The page string is given an explicit length of 20, as its embedded zero would otherwise cut
    // it after the first name. Block type 9 is unknown to the parser and must be skipped by its
    // size, or the kerning block behind it would be lost.
    BinaryFnt fnt;
    fnt.info(1, 2, 3, 4)
        .common(23)
        .pages(std::string("page0.png\0page1.png\0", 20))
        .block(4, join({BinaryFnt::charRecord(65, 1, 2, 3, 4, -5, 6, 7),
                        BinaryFnt::charRecord(0x10041, 60000, 0, 9, 9, 0, -1, -2)}))
        .block(9, Bytes{1, 2, 3})
        .block(5, join({BinaryFnt::kerningRecord(65, 66, -3), BinaryFnt::kerningRecord(66, 65, 2),
                        BinaryFnt::kerningRecord(65, 0x10041, 5)}));
    const std::string file = write("probe.fnt", fnt.bytes);

    BMFontConfiguration* config = BMFontConfiguration::create(file);
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(config->getPadding().top, 1);
    EXPECT_EQ(config->getPadding().right, 2);
    EXPECT_EQ(config->getPadding().bottom, 3);
    EXPECT_EQ(config->getPadding().left, 4);
    EXPECT_EQ(config->getLineHeight(), 23);
    // The page name is taken relative to the folder of the descriptor.
    EXPECT_EQ(config->getAtlasName(), (folder / "page0.png").string()) << "only the first page is read";

    // Id 0x10041 does not fit into 16 bits, so finding it shows that character ids are kept in
    // full.
    EXPECT_EQ(config->getCharacterSet(), (std::set<uint32_t>{65, 0x10041}));
    const BMFontCharDef* a = config->getCharDefinition(65);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rect.origin.x, 1.0f);
    EXPECT_EQ(a->rect.origin.y, 2.0f);
    EXPECT_EQ(a->rect.size.width, 3.0f);
    EXPECT_EQ(a->rect.size.height, 4.0f);
    EXPECT_EQ(a->xOffset, -5);
    EXPECT_EQ(a->yOffset, 6);
    EXPECT_EQ(a->xAdvance, 7);
    // 60000 is above 32767 and would turn negative if read as signed, while the advance of -2 does
    // have to be read as signed.
    const BMFontCharDef* wide = config->getCharDefinition(0x10041);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->rect.origin.x, 60000.0f) << "coordinates are unsigned";
    EXPECT_EQ(wide->xAdvance, -2);

    EXPECT_EQ(config->getKerningCount(), 3u) << "a block of 30 bytes holds 3 pairs";
    EXPECT_EQ(config->getKerningAmount(65, 66), -3);
    EXPECT_EQ(config->getKerningAmount(66, 65), 2);
    // 0x10041 & 0xFFFF is 0x41, or 65, so the third record is found under the pair (65, 65).
    EXPECT_EQ(config->getKerningAmount(65, 0x41), 5) << "the second's low 16 bits form the key";
}

// The page name ends at its block's end when no zero comes first: the bytes after the block
// are never part of it.
TEST_F(BMFontTest, BinaryPageNameStaysInsideItsBlock) {
    struct Case {
        const char* what;
        BinaryFnt fnt;
        const char* page;
    };
    // Not const, because the first case gets its following block appended below.
    Case cases[] = {
        {"followed by another block", BinaryFnt().pages("abc.png"), "abc.png"},
        {"at the end of the file", BinaryFnt().common(5).pages("last.png"), "last.png"},
        {"empty block", BinaryFnt().pages("").common(4), ""},
    };
    // The next bytes are now type 2 and size 15, then a zero. A name read up to the first zero
    // would pick up those two bytes after "abc.png".
    cases[0].fnt.common(9);
    for (const Case& c : cases) {
        BMFontConfiguration config;
        ASSERT_TRUE(parse(config, c.fnt.bytes)) << c.what;
        // The folder comes from the fixture's default path "/fonts/probe.fnt". An empty name
        // leaves just that folder.
        EXPECT_EQ(config.getAtlasName(), std::string("/fonts/") + c.page) << c.what;
        EXPECT_GT(config.getLineHeight(), 0) << c.what << ": the walk goes on past the page block";
    }
}

TEST_F(BMFontTest, MalformedBinaryBlocksAreReadOnlyWithinTheData) {
    struct Case {
        const char* what;
        Bytes bytes;
        int lineHeight;
        size_t characters;
        int paddingTop;
    };
    const Bytes oneChar = BinaryFnt::charRecord(70, 0, 0, 1, 1, 0, 0, 1);
    // Expected values follow from what fits. The block claiming 40 bytes has 20 + 7 = 27 left, so
    // neither its character nor the later line height 9 is read and 7 stays. A size near 4 GiB
    // would wrap if added to an offset in 32 bits. The paddings need 11 bytes, so 10 give none and
    // 11 give 7. Character data of 20 + 19 bytes holds one whole record, and 9 bytes of kerning
    // hold none.
    const Case cases[] = {
        {"header only", BinaryFnt().bytes, 0, 0, 0},
        {"three bytes", Bytes{'B', 'M', 'F'}, 0, 0, 0},
        {"a partial block header", join({BinaryFnt().common(7).bytes, Bytes{4, 20, 0}}), 7, 0, 0},
        {"a block running past the end ends the walk",
         BinaryFnt().common(7).block(4, oneChar, 40).block(2, Bytes{9, 0}).bytes, 7, 0, 0},
        {"a size near 4 GiB", BinaryFnt().block(2, Bytes{9, 0}, 0xFFFFFFFF).bytes, 0, 0, 0},
        {"a short common block", BinaryFnt().block(2, Bytes{9}).block(4, oneChar).bytes, 0, 1, 0},
        {"an info block cut before the padding", BinaryFnt().block(1, Bytes(10, 7)).common(3).bytes, 3, 0, 0},
        {"an info block with only the padding", BinaryFnt().block(1, Bytes(11, 7)).bytes, 0, 0, 7},
        {"a partial character record is not read", BinaryFnt().block(4, join({oneChar, Bytes(19, 1)})).bytes,
         0, 1, 0},
        {"a partial kerning record is not read", BinaryFnt().block(5, Bytes(9, 1)).block(4, oneChar).bytes, 0,
         1, 0},
    };
    for (const Case& c : cases) {
        BMFontConfiguration config;
        // Damage inside the blocks is no failure: parsing reports success and keeps what it read
        // before and between the bad parts.
        ASSERT_TRUE(parse(config, c.bytes)) << c.what;
        EXPECT_EQ(config.getLineHeight(), c.lineHeight) << c.what;
        EXPECT_EQ(config.getCharDefinitions().size(), c.characters) << c.what;
        EXPECT_EQ(config.getCharacterSet().size(), c.characters) << c.what;
        EXPECT_EQ(config.getPadding().top, c.paddingTop) << c.what;
        EXPECT_EQ(config.getKerningCount(), 0u) << c.what;
    }
}

} // namespace
} // namespace kite
