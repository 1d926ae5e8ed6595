/*
 * Checks that a layer's cells come out as the same array of gids however its data element is
 * written, and that encoded data of the wrong size or kind leaves a null array and a log line.
 * layerXML wraps the data in a layer element, the fixture's readMap puts that into a map and
 * parses it, and gidsOf copies the resulting array for comparison. The infos are autoreleased and
 * stay alive until TearDown clears the pool, so layer pointers taken from them hold for the whole
 * test.
 */
#include "2d/tilemaps/TMXXMLParser.h"

#include "TMXReaderFixture.h"
#include "support/LogCapture.h"

#include <string>
#include <vector>

namespace kite {
namespace {

using test::TMXReaderTest;

// The gids of every 3 × 2 layer below: a horizontally flipped tile 3 and a vertically flipped 5.
const std::vector<uint32_t> kGids = {1, 2, 3 | TileFlipHorizontal, 4, 0, 5 | TileFlipVertical};

// Flipped tiles are written as whole decimal gids: 2147483651 is 2^31 + 3 and 1073741829 is 2^30 +
// 5. The first is beyond a signed 32-bit int, so reading it as one would lose the flip bit.
const char* const kPlainData = R"(<data><tile gid="1"/><tile gid="2"/><tile gid="2147483651"/>)"
                               R"(<tile gid="4"/><tile gid="0"/><tile gid="1073741829"/></data>)";
// The spaces around the text are deliberate input: they must not count as data, which has to come
// to 6 cells × 4 bytes = 24 bytes.
const char* const kBase64Data = R"(<data encoding="base64"> AQAAAAIAAAADAACABAAAAAAAAAAFAABA </data>)";
const char* const kZlibData =
    R"(<data encoding="base64" compression="zlib">eJxjZGBgYAJiZgaGBhYGCGBlYHAAAAeMANA=</data>)";
const char* const kGzipData =
    R"(<data encoding="base64" compression="gzip">H4sIAAAAAAACA2NkYGBgAmJmBoYGFgYIYGVgcAAAs8KMIxgAAAA=</data>)";

// `size` is spliced between the quotes of the width attribute, so it has to close that quote and
// open the one of height itself: the default 3" height="2 gives width="3" height="2".
std::string layerXML(const std::string& name, const std::string& data, const char* size = "3\" height=\"2") {
    return R"(<layer name=")" + name + R"(" width=")" + size + "\">" + data + "</layer>";
}

bool anyLineContains(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// The expected attribs add up: a compressed layer has the base64 flag as well as that of its
// compression. They are kept on the map info, not on the layer, so each case reads a map of its
// own.
TEST_F(TMXReaderTest, EveryEncodingGivesTheSameGids) {
    const struct {
        const char* what;
        const char* data;
        int32_t attribs;
    } cases[] = {
        {"plain", kPlainData, LayerDataPlain},
        {"base64", kBase64Data, LayerDataPlain | LayerDataBase64},
        {"zlib", kZlibData, LayerDataPlain | LayerDataBase64 | LayerDataZlib},
        {"gzip", kGzipData, LayerDataPlain | LayerDataBase64 | LayerDataGzip},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TMXMapInfo* info = readMap(layerXML("l", c.data));
        ASSERT_NE(info, nullptr);
        const TMXLayerInfo* layer = info->getLayers().at(0);
        EXPECT_EQ(gidsOf(layer), kGids);
        EXPECT_TRUE(layer->ownsTiles);
        EXPECT_EQ(info->getLayerAttribs(), c.attribs);
        // Once the data element is closed, the parser must have stopped collecting text and
        // emptied its buffer, or the text would run into that of the next element.
        EXPECT_FALSE(info->isStoringCharacters());
        EXPECT_TRUE(info->getCurrentString().empty());
    }
}

// Two plain layers stand in a row because cells are placed by counting: without a restart, the
// second layer's first cell would get index 6, past the end of its 3 × 2 array.
TEST_F(TMXReaderTest, MixedEncodingsAreReadLayerByLayer) {
    // Each layer is decoded by its own "data" element: earlier compressed or base64 layers
    // neither make later ones inflate nor keep plain cells from being counted afresh.
    TMXMapInfo* info = readMap(layerXML("gzip", kGzipData) + layerXML("base64", kBase64Data) +
                               layerXML("plain", kPlainData) + layerXML("plain again", kPlainData) +
                               layerXML("zlib", kZlibData));
    ASSERT_NE(info, nullptr);
    ASSERT_EQ(info->getLayers().size(), 5u);
    for (const TMXLayerInfo* layer : info->getLayers()) {
        SCOPED_TRACE(layer->name);
        EXPECT_EQ(gidsOf(layer), kGids);
    }
}

// A 3 × 2 layer needs exactly 24 bytes after decoding and inflating; one gid short is 20 and one
// long is 28. The "not a zlib stream" case reuses the text of kBase64Data, so its length is right
// and only the inflating can fail.
TEST_F(TMXReaderTest, DataOfTheWrongSizeIsRefused) {
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"base64 one gid short", R"(<data encoding="base64">AQAAAAIAAAADAACABAAAAAAAAAA=</data>)"},
        {"base64 one gid long", R"(<data encoding="base64">AQAAAAIAAAADAACABAAAAAAAAAAFAABAAAAAAA==</data>)"},
        {"zlib inflating far beyond the layer",
         R"(<data encoding="base64" compression="zlib">)"
         "eJztw8ENgCAAALETdC9GY3RMHMJPm/SqxnvWvvs8tQIAAAB+dwC6QADQ</data>"},
        {"zlib two gids", R"(<data encoding="base64" compression="zlib">eJxjZGBgYAJiAAAYAAQ=</data>)"},
        {"not a zlib stream",
         R"(<data encoding="base64" compression="zlib">AQAAAAIAAAADAACABAAAAAAAAAAFAABA</data>)"},
        {"empty base64", R"(<data encoding="base64"></data>)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::LogCapture capture;
        TMXMapInfo* info = readMap(layerXML("bad", c.data) + layerXML("good", kBase64Data));
        const std::vector<std::string> lines = capture.logLines();
        ASSERT_NE(info, nullptr);
        // The refused layer stays in the list with a null array, so the good one is still at index
        // 1.
        ASSERT_EQ(info->getLayers().size(), 2u);
        EXPECT_EQ(info->getLayers().at(0)->tiles, nullptr);
        EXPECT_TRUE(anyLineContains(lines, "layer 'bad'")) << capture.stop();
        // The refused layer leaves nothing behind for the next one.
        EXPECT_EQ(gidsOf(info->getLayers().at(1)), kGids);
    }
}

// The last size asks for 100000 × 100000 = 10^10 cells, more than a 32-bit count can hold, so the
// product must not be trusted after wrapping round. Each size is tried with plain, base64 and zlib
// data.
TEST_F(TMXReaderTest, LayersWithoutAUsableSizeGetNoArray) {
    const char* const sizes[] = {"0\" height=\"2", "-3\" height=\"2", "100000\" height=\"100000"};
    for (const char* size : sizes) {
        SCOPED_TRACE(size);
        for (const char* data : {kPlainData, kBase64Data, kZlibData}) {
            test::LogCapture capture;
            TMXMapInfo* info = readMap(layerXML("odd", data, size));
            const std::vector<std::string> lines = capture.logLines();
            ASSERT_NE(info, nullptr);
            EXPECT_EQ(info->getLayers().at(0)->tiles, nullptr);
            EXPECT_TRUE(anyLineContains(lines, "layer 'odd'"));
        }
    }
}

// The 2 × 1 layer has room for two cells, so gid 3 is dropped, as are 9 and 8, which stand before
// and after the data element. In the base64 layer, such stray cells must not overwrite decoded
// ones.
TEST_F(TMXReaderTest, PlainCellsBeyondTheLayerOrOutsideItsDataAreDropped) {
    TMXMapInfo* info = readMap(layerXML("two",
                                        R"(<tile gid="9"/><data><tile gid="1"/><tile gid="2"/>)"
                                        R"(<tile gid="3"/></data><tile gid="8"/>)",
                                        "2\" height=\"1") +
                               layerXML("base64 with cells", std::string(R"(<tile gid="9"/>)") + kBase64Data +
                                                                 R"(<tile gid="8"/>)"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(gidsOf(info->getLayers().at(0)), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(gidsOf(info->getLayers().at(1)), kGids);
}

// The array made for the plain cells already exists when the zlib data arrives; the layer must
// still end up with one array of six gids.
TEST_F(TMXReaderTest, ASecondDataElementReplacesTheFirst) {
    TMXMapInfo* info = readMap(layerXML("twice", std::string(kPlainData) + kZlibData));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(gidsOf(info->getLayers().at(0)), kGids);
}

// "ground" has two csv elements but gives one line, while "roof" gives its own, so the notice is
// held back per layer and not per encoding.
TEST_F(TMXReaderTest, UnsupportedEncodingLeavesNoArrayAndIsToldOncePerLayer) {
    const std::string csv = R"(<data encoding="csv">1,2,3,4,5,6</data>)";
    test::LogCapture capture;
    TMXMapInfo* info = readMap(layerXML("ground", csv + csv) + layerXML("roof", csv) +
                               layerXML("trees", R"(<data encoding="xml"/>)"));
    const auto lines = capture.logLines();
    ASSERT_NE(info, nullptr);
    for (const TMXLayerInfo* layer : info->getLayers()) EXPECT_EQ(layer->tiles, nullptr) << layer->name;
    // The whole log is compared, so an extra line or another order fails too.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "TMX: layer 'ground': unsupported encoding 'csv'; the layer is skipped",
                         "TMX: layer 'roof': unsupported encoding 'csv'; the layer is skipped",
                         "TMX: layer 'trees': unsupported encoding 'xml'; the layer is skipped",
                     }));
}

} // namespace
} // namespace kite
