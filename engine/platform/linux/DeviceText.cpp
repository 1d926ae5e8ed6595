// Device::getTextureDataForText: system-font text laid out and drawn with FreeType.
#include "platform/Device.h"

#include "base/Configuration.h"
#include "base/Log.h"
#include "platform/linux/TextFaces.h"

#include <ft2build.h>
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace kite {
namespace {

// The largest canvas side: the bitmap's size travels on as signed 16-bit values.
constexpr int kMaxCanvasSide = 32767;

// 26.6 fixed point to whole pixels (still 26.6).
FT_Pos pixelCeil(FT_Pos value) {
    // Adding 63 before clearing the low six bits lifts a partial pixel to the next whole one and
    // leaves whole pixels alone: 65 becomes 128, 64 stays 64.
    return (value + 63) & ~FT_Pos(63);
}
FT_Pos pixelRound(FT_Pos value) {
    // Half a pixel (32) goes up: 95 becomes 64, 96 becomes 128.
    return (value + 32) & ~FT_Pos(63);
}

// Decodes UTF-8; ill-formed bytes become U+FFFD.
std::vector<char32_t> decodeUtf8(const char* text) {
    std::vector<char32_t> out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != 0) {
        // C0, C1 and F5 to FF match no branch below, so length stays 0 and the byte is ill-formed
        // on its own.
        const unsigned char lead = *p;
        int length = 0;
        char32_t code = 0;
        if (lead < 0x80) {
            length = 1;
            code = lead;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            code = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            code = lead & 0x0F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            code = lead & 0x07;
        }
        // The loop stops at the first byte that is not a continuation byte. The terminating zero
        // is such a byte, so a sequence cut off by the end of the string is not read past it.
        int i = 1;
        for (; length > 0 && i < length && (p[i] & 0xC0) == 0x80; ++i) code = (code << 6) | (p[i] & 0x3F);
        // Overlong two-byte forms need no test here because leads C0 and C1 were already refused.
        const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
        if (length == 0 || i < length || overlong || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            out.push_back(0xFFFD);
            // Skips the lead and the continuation bytes that did match, so the byte that broke the
            // sequence is decoded afresh. E2 82 41 gives i = 2, one U+FFFD, and then the letter A.
            p += std::max(i, 1);
            continue;
        }
        out.push_back(code);
        p += length;
    }
    return out;
}

// A half-open range of code points. The newline that ends a paragraph lies outside it, while
// trailing spaces stay inside although the width leaves them out.
struct Line {
    size_t begin = 0; // index into the code points
    size_t end = 0;
    FT_Pos width = 0; // 26.6, without trailing spaces
};

// Splits text into lines and remembers the face and advance of each distinct character. It keeps
// references to the faces and the code points, so both must outlive it, and the pixel size must be
// set before the first measurement because cached advances are not measured again.
class TextLayout {
public:
    TextLayout(platform::TextFaces& faces, const std::vector<char32_t>& text) : _faces(faces), _text(text) {}

    // Breaks the text into lines no wider than maxWidth (26.6): at newlines, after spaces,
    // and inside a word that does not fit on a line of its own.
    std::vector<Line> breakLines(FT_Pos maxWidth) {
        std::vector<Line> lines;
        if (_text.empty()) return lines;
        size_t paragraph = 0;
        // Using <= lets a newline at the very end open one more, empty paragraph: "a\n" has size
        // 2, the second round starts at 2, and two lines result.
        while (paragraph <= _text.size()) {
            size_t end = paragraph;
            while (end < _text.size() && _text[end] != U'\n') ++end;
            breakParagraph(paragraph, end, maxWidth, lines);
            paragraph = end + 1;
        }
        return lines;
    }

    FT_Pos advance(size_t index) { return glyphOf(_text[index]).advance; }
    // The face that draws the character at the index.
    FT_Face face(size_t index) { return glyphOf(_text[index]).face; }

private:
    static bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r'; }

    // Trailing spaces are cut first so that they count neither for the widest line nor for right
    // or centre alignment.
    FT_Pos widthOf(size_t begin, size_t end) {
        while (end > begin && isSpace(_text[end - 1])) --end;
        FT_Pos width = 0;
        for (size_t i = begin; i < end; ++i) width += advance(i);
        return width;
    }

    // Greedy breaking: characters are added until one that is not a space overflows, then the line
    // ends after the last run of spaces. With advances of 10 and a limit of 50, "ab cdef"
    // overflows at e (50 + 10), gives [0, 3) with width 20, and carries on from c with width 20
    // before adding e.
    void breakParagraph(size_t begin, size_t end, FT_Pos maxWidth, std::vector<Line>& lines) {
        size_t lineBegin = begin;
        size_t lastBreak = begin; // the first index after the last run of spaces
        FT_Pos width = 0;
        for (size_t i = begin; i < end; ++i) {
            const FT_Pos step = advance(i);
            if (isSpace(_text[i])) {
                width += step;
                // Only the last space of a run sets a break, and only when something follows it.
                // Spaces never force a break themselves, so they may hang past the limit.
                if (i + 1 < end && !isSpace(_text[i + 1])) lastBreak = i + 1;
                continue;
            }
            // The test i > lineBegin keeps a character that alone exceeds the limit from pushing
            // an empty line before it.
            if (width + step > maxWidth && i > lineBegin) {
                // Without a break after spaces on this line, the word is split just before the
                // character that overflows.
                const size_t breakAt = lastBreak > lineBegin ? lastBreak : i;
                lines.push_back({lineBegin, breakAt, widthOf(lineBegin, breakAt)});
                lineBegin = breakAt;
                lastBreak = breakAt;
                width = 0;
                // The characters between the break and i move to the new line, so their advances
                // are summed again.
                for (size_t j = lineBegin; j < i; ++j) width += advance(j);
            }
            width += step;
        }
        // The rest is pushed even when it is empty, which is how a blank line comes to take up a
        // line's height.
        lines.push_back({lineBegin, end, widthOf(lineBegin, end)});
    }

    struct Glyph {
        FT_Face face = nullptr;
        FT_Pos advance = 0; // 26.6
    };

    // Looks up the character in the cache or measures it once. The returned reference stays valid
    // as more characters are added, since a std::map does not move its elements on insertion.
    const Glyph& glyphOf(char32_t code) {
        auto found = _glyphs.find(code);
        if (found != _glyphs.end()) return found->second;
        Glyph glyph{_faces.primary(), 0};
        if (code == U'\t') {
            // A tab is a fixed four spaces wide, not a jump to a tab stop. The recursive call ends
            // at once because a space takes the other branch.
            glyph.advance = 4 * glyphOf(U' ').advance;
        } else if (code >= 0x20) {
            // If the glyph fails to load, the zero advance set above is cached with the chosen
            // face.
            glyph.face = _faces.faceFor(code);
            if (FT_Load_Glyph(glyph.face, FT_Get_Char_Index(glyph.face, code),
                              FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0)
                glyph.advance = glyph.face->glyph->advance.x;
        }
        // Other control characters take no room.
        return _glyphs.emplace(code, glyph).first->second;
    }

    platform::TextFaces& _faces;
    const std::vector<char32_t>& _text;
    std::map<char32_t, Glyph> _glyphs;
};

// 8-bit coverage of the canvas in one byte of each 4-byte pixel, glyph images laid over
// one another.
class Coverage {
public:
    Coverage(unsigned char* pixels, int width, int height, int channel)
        : _pixels(pixels), _width(width), _height(height), _channel(channel) {}

    // Left and top are canvas pixels and may lie outside the canvas; rows and columns beyond its
    // edges are skipped, which clips text taller than its box. The source must hold one byte of
    // coverage per pixel.
    void add(const FT_Bitmap& bitmap, int left, int top) {
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            const int y = top + static_cast<int>(row);
            if (y < 0 || y >= _height) continue;
            // Rows are stepped by pitch rather than width, because a bitmap row may be padded.
            const unsigned char* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
            for (unsigned column = 0; column < bitmap.width; ++column) {
                const int x = left + static_cast<int>(column);
                if (x < 0 || x >= _width) continue;
                unsigned char& value = _pixels[(size_t(y) * _width + x) * 4 + _channel];
                // Adds the source's share of what is still uncovered, so overlapping glyphs merge
                // and the sum cannot pass 255: 128 over 128 adds (128 * 127 + 127) / 255 = 64 and
                // gives 192.
                value = static_cast<unsigned char>(value + (source[column] * (255 - value) + 127) / 255);
            }
        }
    }

private:
    unsigned char* _pixels;
    int _width;
    int _height;
    int _channel;
};

// Renders one glyph at the pen position (26.6, baseline) into the coverage, stroked when a
// stroker is given.
void drawGlyph(FT_Face face, char32_t code, FT_Pos penX, FT_Pos baseline, FT_Stroker stroker,
               Coverage& coverage) {
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0) return;
    // FT_Get_Glyph takes a copy out of the face's single glyph slot. The calls below replace that
    // copy, so it has to be released on each path from here.
    FT_Glyph glyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &glyph) != 0) return;
    // The final argument 1 makes FreeType destroy the old glyph on success. On failure the pointer
    // still holds the original, which is freed here.
    if (stroker != nullptr && glyph->format == FT_GLYPH_FORMAT_OUTLINE &&
        FT_Glyph_Stroke(&glyph, stroker, 1) != 0) {
        FT_Done_Glyph(glyph);
        return;
    }
    // The pen's fraction shifts the outline before rendering, and its whole pixels place the
    // bitmap: a penX of 100 splits into 36/64 and pixel 1. The baseline needs no such split, as
    // the caller keeps it on whole pixels.
    FT_Vector origin{penX & 63, 0};
    if (FT_Glyph_To_Bitmap(&glyph, FT_RENDER_MODE_NORMAL, &origin, 1) == 0) {
        auto* image = reinterpret_cast<FT_BitmapGlyph>(glyph);
        if (image->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)
            coverage.add(image->bitmap, static_cast<int>(penX >> 6) + image->left,
                         static_cast<int>(baseline >> 6) - image->top);
    }
    FT_Done_Glyph(glyph);
}

// A canvas side from a float size, or -1 when it is beyond any canvas.
int canvasSide(float value) {
    // The comparison is negated so that NaN is refused as well; converting NaN or an out-of-range
    // float to int would be undefined.
    if (!(value < static_cast<float>(INT_MAX / 4))) return -1;
    return static_cast<int>(value);
}

} // namespace

// Measures the text, sizes the canvas, draws coverage and then colours it. The three output
// parameters are written only on success; each early return gives empty Data and leaves them as
// they were.
Data Device::getTextureDataForText(const char* text, const FontDefinition& textDefinition, TextAlign align,
                                   int& width, int& height, bool& hasPremultipliedAlpha) {
    if (text == nullptr) return Data();
    if (textDefinition._fontSize <= 0) return Data();
    platform::TextFaces faces(textDefinition._fontName);
    FT_Face face = faces.primary();
    if (face == nullptr) {
        kite::log("no font for text: neither \"%s\" nor the system font opens",
                  textDefinition._fontName.c_str());
        return Data();
    }
    if (!faces.setPixelSize(static_cast<FT_UInt>(textDefinition._fontSize))) return Data();

    // Measure within the constraint (0: unconstrained).
    const float boundWidth = textDefinition._dimensions.width;
    const float boundHeight = textDefinition._dimensions.height;
    const std::vector<char32_t> codes = decodeUtf8(text);
    TextLayout layout(faces, codes);
    // A missing or huge width becomes a limit that ordinary text does not reach, leaving newlines
    // as the only breaks. A width of 100.5 becomes 6432.
    const FT_Pos maxWidth = boundWidth > 0.0f && boundWidth < static_cast<float>(INT_MAX / 64)
                                ? static_cast<FT_Pos>(std::floor(boundWidth * 64.0f))
                                : static_cast<FT_Pos>(INT_MAX) * 64;
    std::vector<Line> lines = layout.breakLines(maxWidth);
    // Whole-pixel line height and ascender keep each baseline on a pixel row.
    const FT_Pos lineHeight = pixelCeil(face->size->metrics.height);
    const FT_Pos ascender = pixelRound(face->size->metrics.ascender);
    FT_Pos widest = 0;
    for (const Line& line : lines) widest = std::max(widest, line.width);
    float measuredWidth = std::ceil(static_cast<float>(widest) / 64.0f);
    float measuredHeight =
        std::ceil(static_cast<float>(lineHeight * static_cast<FT_Pos>(lines.size())) / 64.0f);
    // Lines past the box's height are still laid out and drawn; what falls off the canvas is
    // dropped by Coverage::add.
    if (boundHeight > 0.0f) measuredHeight = std::min(measuredHeight, boundHeight);

    // Vertical start within a taller box: top, centre, or (anything else) bottom.
    const int verticalCode = static_cast<int>(align) >> 4;
    const int horizontalCode = static_cast<int>(align) & 0x0F;
    int startY = 0;
    if (boundHeight > measuredHeight) {
        const float spare = boundHeight - measuredHeight;
        // A box of 100 with text 40 high leaves 60 spare, so the text starts at 0, 30 or 60.
        startY = canvasSide(verticalCode == 1 ? 0.0f : verticalCode == 3 ? spare / 2.0f : spare);
    }

    // Canvas: the box when it is larger than the text, plus the stroke's margin on each side.
    int contentWidth = canvasSide(boundWidth > measuredWidth ? boundWidth : measuredWidth);
    int contentHeight = canvasSide(boundHeight > measuredHeight ? boundHeight : measuredHeight);
    const bool stroked = textDefinition._stroke._strokeEnabled && textDefinition._stroke._strokeSize > 0.0f;
    const int margin = stroked ? canvasSide(std::ceil(textDefinition._stroke._strokeSize)) : 0;
    const int maxTexture = Configuration::getInstance()->getMaxTextureSize();
    const int maxSide = maxTexture > 0 ? std::min(maxTexture, kMaxCanvasSide) : kMaxCanvasSide;
    // Each part is checked alone before the sums below, so that adding twice the margin cannot
    // overflow an int.
    if (contentWidth < 0 || contentHeight < 0 || margin < 0 || startY < 0 || contentWidth > maxSide ||
        contentHeight > maxSide || margin > maxSide) {
        kite::log("text canvas too large (the largest side is %d pixels)", maxSide);
        return Data();
    }
    const int canvasWidth = contentWidth + 2 * margin;
    const int canvasHeight = contentHeight + 2 * margin;
    if (canvasWidth > maxSide || canvasHeight > maxSide) {
        kite::log("text canvas %dx%d too large (the largest side is %d pixels)", canvasWidth, canvasHeight,
                  maxSide);
        return Data();
    }
    // Empty text without a box or stroke ends here; in a box it goes on and yields a fully
    // transparent canvas.
    if (canvasWidth == 0 || canvasHeight == 0) return Data();

    // Draw the coverage of the fill into byte 3 and of the stroke into byte 0 of each pixel,
    // then turn each pixel into the stroke under the fill, premultiplied.
    const size_t pixels = size_t(canvasWidth) * canvasHeight;
    // The zeroed memory matters, as Coverage::add builds on the value already in each byte. No
    // return lies between here and the hand-over to data.
    auto* bytes = static_cast<unsigned char*>(std::calloc(pixels, 4));
    if (bytes == nullptr) return Data();
    Coverage fill(bytes, canvasWidth, canvasHeight, 3);
    Coverage stroke(bytes, canvasWidth, canvasHeight, 0);
    FT_Stroker stroker = nullptr;
    // If the stroker cannot be made, it stays null and only the fill is drawn, inside the same
    // margin.
    if (stroked && FT_Stroker_New(platform::TextFaces::library(), &stroker) == 0) {
        // The radius is half the stroke's size in 26.6, hence 32 and not 64: size 3 gives 96, or
        // 1.5 pixels to each side of the outline, within the margin of 3.
        const auto radius = static_cast<FT_Fixed>(textDefinition._stroke._strokeSize * 32.0f);
        FT_Stroker_Set(stroker, radius, FT_STROKER_LINECAP_ROUND, FT_STROKER_LINEJOIN_ROUND, 0);
    }
    const FT_Pos boxLeft = static_cast<FT_Pos>(margin) * 64;
    const FT_Pos boxWidth = static_cast<FT_Pos>(contentWidth) * 64;
    // The first baseline lies one ascender below the top of the text, not at the top itself.
    FT_Pos baseline = (static_cast<FT_Pos>(margin) + startY) * 64 + ascender;
    for (const Line& line : lines) {
        FT_Pos penX = boxLeft;
        // Code 2 aligns right, 3 centres, and others stay left. A line of 4000 in a box of 6400
        // starts 1200 units in when centred.
        if (horizontalCode == 2)
            penX += boxWidth - line.width;
        else if (horizontalCode == 3)
            penX += (boxWidth - line.width) / 2;
        penX = std::max(penX, boxLeft);
        for (size_t i = line.begin; i < line.end; ++i) {
            // Control characters are not drawn, but the pen still moves by their advance, which is
            // how a tab leaves its gap.
            if (codes[i] >= 0x20) {
                FT_Face glyphFace = layout.face(i);
                if (stroker != nullptr) drawGlyph(glyphFace, codes[i], penX, baseline, stroker, stroke);
                drawGlyph(glyphFace, codes[i], penX, baseline, nullptr, fill);
            }
            penX += layout.advance(i);
        }
        baseline += lineHeight;
    }
    if (stroker != nullptr) FT_Stroker_Done(stroker);

    const Color3B& fillColor = textDefinition._fontFillColor;
    const Color3B& strokeColor = textDefinition._stroke._strokeColor;
    for (size_t i = 0; i < pixels; ++i) {
        unsigned char* pixel = bytes + i * 4;
        // Both coverages are read before any write, because bytes 0 and 3 are about to be
        // overwritten with red and alpha.
        const unsigned fillAlpha = pixel[3];
        const unsigned strokeAlpha = pixel[0];
        const unsigned under = 255 - fillAlpha;
        // The stroke colour is scaled by its own coverage, then by what the fill leaves open. With
        // fill coverage 128 over full stroke, a fill channel of 255 and a stroke channel of 0 give
        // 128, and the alpha is 128 + 127 = 255.
        auto mix = [&](unsigned fillChannel, unsigned strokeChannel) {
            const unsigned strokePart = (strokeChannel * strokeAlpha + 127) / 255;
            return static_cast<unsigned char>((fillChannel * fillAlpha + strokePart * under + 127) / 255);
        };
        pixel[0] = mix(fillColor.r, strokeColor.r);
        pixel[1] = mix(fillColor.g, strokeColor.g);
        pixel[2] = mix(fillColor.b, strokeColor.b);
        pixel[3] = static_cast<unsigned char>(fillAlpha + (strokeAlpha * under + 127) / 255);
    }

    Data data;
    data.fastSet(bytes, static_cast<int64_t>(pixels) * 4);
    width = canvasWidth;
    height = canvasHeight;
    hasPremultipliedAlpha = true;
    return data;
}

} // namespace kite
