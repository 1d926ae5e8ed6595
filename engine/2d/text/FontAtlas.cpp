/*
 * Packs glyph images into 512 x 512 texture pages, left to right and top to bottom, and records
 * where each letter landed. For TrueType fonts prepareLetters renders missing letters into one CPU
 * buffer that mirrors the current page, and uploadRows sends the changed rows to its texture;
 * startNewPage has to send them before it wipes the buffer for the next page. Other fonts get no
 * buffer or first page here and fill the table through addLetterDefinition and addTexture.
 */
#include "2d/text/FontAtlas.h"

#include "2d/text/Font.h"
#include "2d/text/FontFreeType.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "renderer/Texture2D.h"

#include <algorithm>
#include <cstring>

namespace kite {

const char* const FontAtlas::CMD_PURGE_FONTATLAS = "__cc_FontAtlasPurgeTextures";

namespace {

Texture2D::PixelFormat pageFormat(const FontFreeType& font) {
    return font.getOutlineSize() > 0 ? Texture2D::PixelFormat::AI88 : Texture2D::PixelFormat::A8;
}

} // namespace

FontAtlas::FontAtlas(Font& font) : _font(&font) {
    _font->retain();
    _fontFreeType = dynamic_cast<FontFreeType*>(_font);
    if (!_fontFreeType) return;

    _lineHeight = static_cast<float>(_fontFreeType->getMaxHeight());
    _ascender = _fontFreeType->getAscender();
    if (_fontFreeType->isDistanceFieldEnabled()) _letterMargin = 2.0f * FontFreeType::DistanceMapSpread;
    _pageBufferSize = kPageWidth * kPageHeight * bytesPerPixel();
    _pageBuffer = new unsigned char[static_cast<size_t>(_pageBufferSize)]();

    auto* texture = new Texture2D();
    texture->initWithData(_pageBuffer, _pageBufferSize, pageFormat(*_fontFreeType), kPageWidth, kPageHeight,
                          Size(kPageWidth, kPageHeight));
    addTexture(texture, 0);
    // addTexture took its own reference, so the one from new is given back.
    texture->release();
}

FontAtlas::~FontAtlas() {
    _font->release();
    for (auto& page : _pages) page.second->release();
    delete[] _pageBuffer;
}

int FontAtlas::bytesPerPixel() const {
    return _fontFreeType && _fontFreeType->getOutlineSize() > 0 ? 2 : 1;
}

void FontAtlas::addLetterDefinition(const LetterDefinition& definition) {
    _letters[static_cast<char16_t>(definition.letter)] = definition;
}

bool FontAtlas::getLetterDefinition(char16_t letter, LetterDefinition& outDefinition) const {
    auto found = _letters.find(letter);
    if (found == _letters.end()) {
        outDefinition.valid = false;
        return false;
    }
    outDefinition = found->second;
    return true;
}

void FontAtlas::addTexture(Texture2D* texture, int slot) {
    texture->retain();
    _pages[slot] = texture;
}

Texture2D* FontAtlas::getTexture(int slot) const {
    auto found = _pages.find(slot);
    return found == _pages.end() ? nullptr : found->second;
}

void FontAtlas::uploadRows(int fromY, int height) {
    fromY = std::clamp(fromY, 0, kPageHeight);
    height = std::min(height, kPageHeight - fromY);
    Texture2D* page = getTexture(_currentPage);
    if (!page || height <= 0) return;
    const size_t rowBytes = static_cast<size_t>(kPageWidth) * bytesPerPixel();
    page->updateWithData(_pageBuffer + rowBytes * fromY, 0, fromY, kPageWidth, height);
}

void FontAtlas::startNewPage(float& startY) {
    uploadRows(static_cast<int>(startY), kPageHeight - static_cast<int>(startY));
    _currentX = 0;
    _currentY = 0;
    // The caller's start row moves too, so its final upload covers the new page from the top.
    startY = 0;
    std::memset(_pageBuffer, 0, static_cast<size_t>(_pageBufferSize));
    _currentPage += 1;
    auto* texture = new Texture2D();
    if (_antialias) texture->setAntiAliasTexParameters();
    texture->initWithData(_pageBuffer, _pageBufferSize, pageFormat(*_fontFreeType), kPageWidth, kPageHeight,
                          Size(kPageWidth, kPageHeight));
    addTexture(texture, _currentPage);
    texture->release();
}

bool FontAtlas::prepareLetters(const std::u16string& text) {
    if (!_fontFreeType) return false;

    const float offsetAdjust = _letterMargin / 2;
    const int bottom = static_cast<int>(_lineHeight - static_cast<float>(_ascender));
    const float scale = Director::getInstance()->getContentScaleFactor();
    // The distance field grows the copied image by the spread on each side.
    const int64_t fieldGrowth =
        _fontFreeType->isDistanceFieldEnabled() ? 2 * FontFreeType::DistanceMapSpread : 0;
    float startY = _currentY;
    int touchedBottom = 0; // lowest page row written below startY, exclusive
    bool added = false;

    for (char16_t unit : text) {
        if (_letters.count(unit)) continue;
        int64_t imageWidth = 0;
        int64_t imageHeight = 0;
        Rect rect;
        int xAdvance = 0;
        unsigned char* image = _fontFreeType->renderGlyph(unit, imageWidth, imageHeight, rect, xAdvance);

        LetterDefinition definition;
        definition.letter = unit;
        definition.xAdvance = xAdvance;
        if (image) {
            definition.valid = true;
            definition.width = rect.size.width + _letterMargin;
            definition.height = rect.size.height + _letterMargin;
            definition.offsetX = rect.origin.x + offsetAdjust;
            definition.offsetY = static_cast<float>(_ascender) + rect.origin.y - offsetAdjust;
            // Without a margin, a line height of 40 and an ascender of 30 give bottom 10; an image
            // 20 high that starts 18 above the baseline leaves 10 - (20 - 18) = 8 pixels, matching
            // offsetY 12 plus height 20 in a line of 40.
            definition.clipBottom = static_cast<int>(static_cast<float>(bottom) -
                                                     (definition.height + rect.origin.y + offsetAdjust));

            // At x 500 a 20-pixel image would end at 520, so it wraps to the next row. With a line
            // height of 32, leaving row 448 gives 480 + 32 = 512, which already counts as full and
            // opens a page.
            if (_currentX + definition.width > kPageWidth) {
                _currentY += _lineHeight;
                _currentX = 0;
                if (_currentY + _lineHeight >= kPageHeight) startNewPage(startY);
            }
            // A glyph taller than the rows left below the current row goes to a fresh page; one
            // larger than a whole page is cut off by the copy.
            const int64_t imageRows = imageHeight + fieldGrowth;
            // At row 0 a fresh page would offer no more rows, so the glyph stays.
            if (_currentY > 0 && _currentY + static_cast<float>(imageRows) > kPageHeight) {
                startNewPage(startY);
                touchedBottom = 0;
            }
            const int x = static_cast<int>(_currentX);
            const int y = static_cast<int>(_currentY);
            _fontFreeType->copyGlyphToPage(_pageBuffer, x, y, image, imageWidth, imageHeight);
            touchedBottom =
                std::max(touchedBottom, static_cast<int>(std::min<int64_t>(y + imageRows, kPageHeight)));

            definition.page = _currentPage;
            // Positions are stored in points: pixel 100 at scale 2 becomes 50. The pen moves in
            // pixels, by the image width plus a gap of one, so it has to move before the width is
            // divided.
            definition.U = _currentX / scale;
            definition.V = _currentY / scale;
            _currentX += definition.width + 1;
            definition.width /= scale;
            definition.height /= scale;
        } else {
            // A space has no image but does have an advance and stays valid. With neither, the
            // letter is stored as invalid, which keeps later calls from rendering it again.
            definition.valid = xAdvance != 0;
            _currentX += 1;
        }
        _letters[unit] = definition;
        added = true;
    }

    if (added) {
        // The upload starts at the row that was current on entry, as new glyphs may have joined
        // older ones there. From row 0 to a current row of 64 with line height 32 that is 96 rows,
        // or 110 when a tall glyph reached down to 110.
        const int fromY = static_cast<int>(startY);
        const int rowsHeight = static_cast<int>(_currentY - startY + _lineHeight);
        uploadRows(fromY, std::max(rowsHeight, touchedBottom - fromY));
    }
    return true;
}

void FontAtlas::purgeExtraPages() {
    if (!_fontFreeType || _pages.size() <= 1) return;
    Texture2D* first = nullptr;
    for (auto& page : _pages) {
        if (page.first == 0)
            first = page.second;
        else
            page.second->release();
    }
    _pages.clear();
    if (first) _pages[0] = first;
    // The buffer held the last page rather than page 0, so the letters of page 0 go as well and
    // packing restarts on a blank buffer.
    _letters.clear();
    std::memset(_pageBuffer, 0, static_cast<size_t>(_pageBufferSize));
    _currentPage = 0;
    _currentX = 0;
    _currentY = 0;
    // Sent last, so listeners that prepare their letters again meet the reset atlas.
    if (EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher())
        dispatcher->dispatchCustomEvent(CMD_PURGE_FONTATLAS, this);
}

} // namespace kite
