/*
 * Renders short strings with Device::getTextureDataForText and judges the result by its size, its
 * premultiplied flag and its pixels. The render helper turns a font definition into a Bitmap;
 * inkBox and inkBands then reduce that to a bounding box or a number of inked bands, so
 * expectations come from comparing one rendering with another and not from stored images. The font
 * tests also ask FontTable directly which file a name leads to. Two singletons carry state between
 * tests: the texture limit in Configuration and the names registered in FontTable. The tests that
 * change them undo the change.
 */
#include "platform/Device.h"

#include "base/Configuration.h"
#include "base/GLInfoProvider.h"
#include "platform/DeviceTextSupport.h"
#include "platform/FontTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace kite {
namespace {

using test::Bitmap;
using test::Box;
using test::definition;
using test::inkBox;
using test::render;

// Runs of rows holding ink, separated by rows without.
int inkBands(const Bitmap& b) {
    // A band is counted where an inked row follows an empty one, so rows 3-9 and 14-20 holding ink
    // give 2. A gap inside one line of text counts as well, such as the one under the dot of an
    // "i" when no taller letter fills those rows. Counts are therefore exact only for text without
    // such gaps.
    int bands = 0;
    bool previous = false;
    for (int y = 0; y < b.height; ++y) {
        bool ink = false;
        for (int x = 0; x < b.width && !ink; ++x) ink = b.pixel(x, y)[3] != 0;
        if (ink && !previous) ++bands;
        previous = ink;
    }
    return bands;
}

TEST(DeviceTextTest, UnconstrainedTextGivesItsMeasuredSizeAsPremultipliedRgba) {
    const Bitmap two = render("Hi", definition());
    ASSERT_FALSE(two.data.isNull());
    EXPECT_TRUE(two.premultiplied);
    // The rows are packed with no padding, which Bitmap::pixel relies on when it multiplies y by
    // the width.
    EXPECT_EQ(two.data.getSize(), int64_t(two.width) * two.height * 4);
    EXPECT_GE(two.height, 20);
    EXPECT_LT(two.height, 30);
    const Box ink = inkBox(two);
    ASSERT_FALSE(ink.empty());
    // The canvas hugs the text: ink reaches close to every side but the bottom (descender room).
    EXPECT_LE(ink.minX, 3);
    EXPECT_GE(ink.maxX, two.width - 4);
    EXPECT_LE(ink.minY, 6);

    // Three words and two spaces must be wider than three times one word, while the height stays
    // that of a single line.
    const Bitmap longer = render("Hi Hi Hi", definition());
    EXPECT_GT(longer.width, 3 * two.width);
    EXPECT_EQ(longer.height, two.height);

    const Bitmap bigger = render("Hi", definition("Helvetica", 40));
    EXPECT_GT(bigger.height, 3 * two.height / 2);
}

TEST(DeviceTextTest, AlignmentCodePlacesTheTextInsideTheBox) {
    // The lone rendering supplies the text's own size and ink position, so the expected corners
    // below follow the installed font. If it measured 20 x 24, CENTER would put its box at ((200 -
    // 20) / 2, (100 - 24) / 2) = (90, 38).
    const Bitmap alone = render("Hi", definition());
    ASSERT_FALSE(alone.data.isNull());
    const int w = alone.width, h = alone.height;
    const Box aloneInk = inkBox(alone);

    const struct {
        Device::TextAlign align;
        int left; // expected top-left of the text's box in a 200 x 100 canvas
        int top;
    } kCases[] = {
        {Device::TextAlign::TOP_LEFT, 0, 0},
        {Device::TextAlign::TOP, (200 - w) / 2, 0},
        {Device::TextAlign::TOP_RIGHT, 200 - w, 0},
        {Device::TextAlign::LEFT, 0, (100 - h) / 2},
        {Device::TextAlign::CENTER, (200 - w) / 2, (100 - h) / 2},
        {Device::TextAlign::RIGHT, 200 - w, (100 - h) / 2},
        {Device::TextAlign::BOTTOM_LEFT, 0, 100 - h},
        {Device::TextAlign::BOTTOM, (200 - w) / 2, 100 - h},
        {Device::TextAlign::BOTTOM_RIGHT, 200 - w, 100 - h},
    };
    FontDefinition boxed = definition();
    boxed._dimensions = Size(200, 100);
    for (const auto& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        const Bitmap b = render("Hi", boxed, c.align);
        // The canvas takes exactly the size asked for, whatever the text measures. The corners in
        // the table are worked out for 200 x 100 and mean nothing in another size.
        ASSERT_EQ(b.width, 200);
        ASSERT_EQ(b.height, 100);
        const Box ink = inkBox(b);
        ASSERT_FALSE(ink.empty());
        // The same ink as the lone text, moved to the box (a pixel of slack for centring).
        EXPECT_NEAR(ink.minX, c.left + aloneInk.minX, 1);
        EXPECT_NEAR(ink.minY, c.top + aloneInk.minY, 1);
        // Only the position has a pixel of slack. The ink's extent must match exactly, so text
        // that is clipped or scaled to the box fails here.
        EXPECT_EQ(ink.width(), aloneInk.width());
        EXPECT_EQ(ink.height(), aloneInk.height());
    }
}

TEST(DeviceTextTest, StrokeAddsAMarginAndWidensTheInkInTheStrokeColour) {
    // Fill and stroke are pure red and pure blue, so each can be recognised by its channel and
    // green has no source at all.
    FontDefinition plain = definition("Helvetica", 30);
    plain._fontFillColor = Color3B(255, 0, 0);
    const Bitmap fillOnly = render("Ho", plain);

    FontDefinition stroked = plain;
    stroked._stroke._strokeEnabled = true;
    stroked._stroke._strokeColor = Color3B(0, 0, 255);
    stroked._stroke._strokeSize = 1.5f;
    const Bitmap outlined = render("Ho", stroked);
    ASSERT_FALSE(fillOnly.data.isNull());
    ASSERT_FALSE(outlined.data.isNull());
    // The margin of 2 pixels is added on both sides, hence 4 in each direction.
    EXPECT_EQ(outlined.width, fillOnly.width + 4);
    EXPECT_EQ(outlined.height, fillOnly.height + 4);

    const Box before = inkBox(fillOnly), after = inkBox(outlined);
    EXPECT_GE(after.width(), before.width() + 1);
    EXPECT_GE(after.height(), before.height() + 1);
    // Inside the margin: the text starts ceil(1.5) = 2 pixels further in.
    EXPECT_NEAR(after.minX, before.minX + 2, 1);
    EXPECT_NEAR(after.minY, before.minY + 2, 1);

    // The outline shows round the fill: stroke-coloured pixels, and more ink than before.
    int blue = 0, red = 0, inked = 0, inkedBefore = 0;
    for (int y = 0; y < outlined.height; ++y)
        for (int x = 0; x < outlined.width; ++x) {
            const unsigned char* p = outlined.pixel(x, y);
            // Blended pixels on the border between fill and stroke hold both colours, so a pixel
            // counts as blue when blue outweighs red. The test for red asks for a strong value
            // instead.
            if (p[2] > p[0]) ++blue;
            if (p[0] > 200) ++red;
            if (p[3] != 0) ++inked;
            EXPECT_EQ(p[1], 0);
        }
    for (int y = 0; y < fillOnly.height; ++y)
        for (int x = 0; x < fillOnly.width; ++x) inkedBefore += fillOnly.pixel(x, y)[3] != 0;
    EXPECT_GT(blue, 40);
    EXPECT_GT(red, 40);
    EXPECT_GT(inked, inkedBefore + 40);

    // Stroke off: the stroke size changes nothing.
    FontDefinition off = plain;
    off._stroke._strokeSize = 3.0f;
    const Bitmap same = render("Ho", off);
    // The sizes have to agree before the bytes are compared, since memcmp reads as many bytes as
    // the first buffer holds from both. ASSERT ends the test here if they differ.
    ASSERT_EQ(same.data.getSize(), fillOnly.data.getSize());
    EXPECT_EQ(std::memcmp(same.data.getBytes(), fillOnly.data.getBytes(), size_t(same.data.getSize())), 0);
}

TEST(DeviceTextTest, WidthConstraintWrapsIntoMoreLines) {
    const char* text = "one two three four five six";
    const Bitmap line = render(text, definition());
    // The whole text on one line is a single band: its tall letters fill the rows under the dots
    // of the "i"s. The height of this line is the unit for the wrapped text below.
    ASSERT_EQ(inkBands(line), 1);

    FontDefinition narrow = definition();
    // A height of 0 leaves that direction free: the width is fixed at 70 and the canvas grows with
    // the number of lines.
    narrow._dimensions = Size(70, 0);
    const Bitmap wrapped = render(text, narrow);
    ASSERT_FALSE(wrapped.data.isNull());
    EXPECT_EQ(wrapped.width, 70);
    // A lower bound, because a line such as "six" standing alone may give two bands, one for the
    // dot and one for the letters.
    EXPECT_GE(inkBands(wrapped), 3);
    EXPECT_GE(wrapped.height, 3 * line.height);
    // Lines are stacked at the height of a single line with nothing added between them, so the
    // total divides evenly.
    EXPECT_EQ(wrapped.height % line.height, 0);

    // A word longer than the width breaks inside the word; explicit newlines break too.
    FontDefinition tiny = definition();
    tiny._dimensions = Size(25, 0);
    EXPECT_GE(inkBands(render("HHHHHHHH", tiny)), 3);
    EXPECT_EQ(inkBands(render("a\nb\nc", definition())), 3);
}

TEST(DeviceTextTest, PixelsAreTheFillColourPremultiplied) {
    FontDefinition d = definition("Helvetica", 24);
    d._fontFillColor = Color3B(40, 128, 255);
    const Bitmap b = render("Wow", d);
    ASSERT_FALSE(b.data.isNull());
    int opaque = 0, partial = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) {
            // Three kinds of pixel are told apart by alpha. Opaque ones hold the fill colour
            // itself, partly covered ones hold it scaled by alpha, and empty ones must be zero in
            // every channel.
            const unsigned char* p = b.pixel(x, y);
            if (p[3] == 255) {
                ++opaque;
                EXPECT_EQ(p[0], 40);
                EXPECT_EQ(p[1], 128);
                EXPECT_EQ(p[2], 255);
            } else if (p[3] > 0) {
                ++partial;
                // Blue is 255 in the fill, so after premultiplying it equals alpha. Green is 128,
                // so an alpha of 100 gives 100 * 128 / 255 = 50. The tolerance of 1 allows for
                // either way of rounding.
                EXPECT_NEAR(p[2], p[3], 1);
                EXPECT_NEAR(p[1], p[3] * 128 / 255, 1);
            } else {
                EXPECT_EQ(p[0] | p[1] | p[2], 0);
            }
        }
    // Without these counts a blank canvas, or one without smoothed edges, would pass the loop with
    // its branches never reached.
    EXPECT_GT(opaque, 10);
    EXPECT_GT(partial, 10);
}

// Stands in for the GL driver so that the texture limit can be chosen without a context. Any other
// integer asked for is answered with 0.
class FakeGLInfo : public GLInfoProvider {
public:
    explicit FakeGLInfo(int maxTextureSize) : _maxTextureSize(maxTextureSize) {}
    const char* getString(unsigned) override { return ""; }
    int getInteger(unsigned name) override { return name == MAX_TEXTURE_SIZE ? _maxTextureSize : 0; }

private:
    int _maxTextureSize;
};

class DeviceTextFailureTest : public ::testing::Test {
protected:
    // Dropping the instance after each test keeps a limit gathered from FakeGLInfo from making
    // later tests refuse larger canvases.
    void TearDown() override { Configuration::destroyInstance(); }

    // True when rendering failed and left the outputs alone.
    static bool failsUntouched(const char* text, const FontDefinition& d) {
        // -7 is a size no rendering can give, so a write to either output shows. The flag starts
        // as false, so only a change to true is noticed.
        int width = -7, height = -7;
        bool premultiplied = false;
        const Data data =
            Device::getTextureDataForText(text, d, Device::TextAlign::CENTER, width, height, premultiplied);
        return data.isNull() && width == -7 && height == -7 && !premultiplied;
    }
};

TEST_F(DeviceTextFailureTest, NoTextNoSizeOrNoCanvasGiveEmptyData) {
    EXPECT_TRUE(failsUntouched(nullptr, definition()));
    EXPECT_TRUE(failsUntouched("", definition()));
    EXPECT_TRUE(failsUntouched("Hi", definition("Helvetica", 0)));
    // An empty text in a box is an empty canvas of the box's size.
    FontDefinition boxed = definition();
    boxed._dimensions = Size(16, 8);
    const Bitmap blank = render("", boxed);
    EXPECT_EQ(blank.width, 16);
    EXPECT_EQ(blank.height, 8);
    EXPECT_TRUE(inkBox(blank).empty());
}

// The size leaves as 16-bit values: a larger canvas must not come back as a buffer whose
// stated size does not match its bytes.
TEST_F(DeviceTextFailureTest, CanvasBeyond32767OrTheMaximumTextureSizeGivesEmptyData) {
    // The stroke's margin counts towards the limit. With a stroke of 1, a width of 32765 becomes
    // 32765 + 2 = 32767 and still fits, while 32766 becomes 32768 and fails. 1e30 lies far outside
    // the range of int, where converting a float is undefined.
    const struct {
        Size dimensions;
        float stroke;
        bool fails;
    } kCases[] = {
        {Size(32767, 4), 0.0f, false}, {Size(32768, 4), 0.0f, true}, {Size(4, 40000), 0.0f, true},
        {Size(32765, 4), 1.0f, false}, {Size(32766, 4), 1.0f, true}, {Size(1e30f, 1e30f), 0.0f, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.dimensions.width);
        FontDefinition d = definition("Helvetica", 2);
        d._dimensions = c.dimensions;
        d._stroke._strokeEnabled = c.stroke > 0.0f;
        d._stroke._strokeSize = c.stroke;
        if (c.fails) {
            EXPECT_TRUE(failsUntouched("x", d));
        } else {
            const Bitmap b = render("x", d);
            EXPECT_EQ(b.width, int(c.dimensions.width + 2 * c.stroke));
            EXPECT_EQ(b.data.getSize(), int64_t(b.width) * b.height * 4);
        }
    }

    // The order matters: the provider must be set when gatherGPUInfo asks for the limit, and it is
    // taken away again because gl is a local that dies with this test. The gathered 128 stays in
    // force for the renderings below.
    FakeGLInfo gl(128);
    Configuration::getInstance()->setGLInfoProvider(&gl);
    Configuration::getInstance()->gatherGPUInfo();
    Configuration::getInstance()->setGLInfoProvider(nullptr);
    FontDefinition d = definition();
    // The limit itself is allowed, so 128 succeeds and 129 is refused, even though the height of
    // 16 is well within it.
    d._dimensions = Size(128, 128);
    EXPECT_EQ(render("x", d).width, 128);
    d._dimensions = Size(129, 16);
    EXPECT_TRUE(failsUntouched("x", d));
}

TEST(DeviceTextFontTest, UnknownFontsFallBackToTheSystemFont) {
    const Bitmap system = render("Quiz", definition("Helvetica"));
    for (const char* name : {"NoSuchFontAnywhere", "fonts/Missing.ttf", ""}) {
        SCOPED_TRACE(name);
        const Bitmap fallback = render("Quiz", definition(name));
        // Equal dimensions make the buffers equally long, which the byte comparison below depends
        // on. Identical bytes then show that the same font was drawn, not merely one of similar
        // width.
        ASSERT_EQ(fallback.width, system.width);
        ASSERT_EQ(fallback.height, system.height);
        EXPECT_EQ(
            std::memcmp(fallback.data.getBytes(), system.data.getBytes(), size_t(system.data.getSize())), 0);
    }
    // A family that is installed is used: a monospaced font sets "iiii" wider.
    EXPECT_GT(render("iiii", definition("Courier")).width, render("iiii", definition("Helvetica")).width + 8);
}

TEST(DeviceTextFontTest, FolderAndExtensionAreDroppedFromTheFontName) {
    platform::FontTable& table = platform::FontTable::getInstance();
    const std::string mono = platform::FontTable::findInstalledFamily("DejaVu Sans Mono");
    // An empty result would make the lookup checks below meaningless, because an empty string is
    // also the table's answer for a name it does not find.
    ASSERT_FALSE(mono.empty());
    table.registerFont("Title", mono);
    EXPECT_EQ(table.lookup("fonts/Title.ttf"), mono);
    // Matching the width of the monospaced text shows that drawing resolves the name through the
    // table, as the direct lookup does.
    EXPECT_EQ(render("iiii", definition("fonts/Title.ttf")).width,
              render("iiii", definition("Courier")).width);
    // The table is shared by the whole process, so the name must not outlive this test. Once it is
    // gone the lookup finds nothing, which also shows that "Title" came from the registration
    // alone.
    table.clearRegisteredFonts();
    EXPECT_EQ(table.lookup("fonts/Title.ttf"), "");
}

TEST(FontTableTest, NamesResolveToInstalledFiles) {
    EXPECT_EQ(platform::FontTable::baseNameOf("fonts/Title.ttf"), "Title");
    EXPECT_EQ(platform::FontTable::baseNameOf("Marker Felt"), "Marker Felt");
    // The dot in the folder "b.c" must not be taken for the start of the extension.
    EXPECT_EQ(platform::FontTable::baseNameOf("a/b.c/Arial.otf"), "Arial");

    const platform::FontTable& table = platform::FontTable::getInstance();
    // Without a slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // kept. Comparing names without folders lets the fonts be installed anywhere, but the DejaVu
    // files must be present.
    const auto fileName = [](const std::string& path) { return path.substr(path.find_last_of('/') + 1); };
    EXPECT_EQ(fileName(table.systemFontFile()), "DejaVuSans.ttf");
    EXPECT_EQ(fileName(table.lookup("Helvetica")), "DejaVuSans.ttf");
    EXPECT_EQ(fileName(table.lookup("helvetica-bold")), "DejaVuSans-Bold.ttf");
    EXPECT_EQ(fileName(table.lookup("Times New Roman")), "DejaVuSerif.ttf");
    EXPECT_EQ(fileName(table.lookup("DejaVu Sans Mono")), "DejaVuSansMono.ttf");
    // fontconfig's nearest match does not count as the font.
    EXPECT_EQ(table.lookup("NoSuchFontAnywhere"), "");
    // A font file shipped with the app is found by its path.
    const std::string shipped = table.lookup("Courier");
    EXPECT_EQ(table.lookup(shipped), shipped);
}

} // namespace
} // namespace kite
