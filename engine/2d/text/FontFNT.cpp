/*
 * Turns a parsed bitmap-font configuration into a font atlas whose letters all lie on one page
 * image. Creation loads the configuration and the image first, so a font object exists only when
 * both were available; createFontAtlas then fetches the image from the texture cache again and
 * copies the letter table. The font keeps its configuration retained from constructor to
 * destructor, which lets the shared configuration cache be purged while fonts are in use.
 */
#include "2d/text/FontFNT.h"

#include "2d/text/BMFontConfiguration.h"
#include "2d/text/FontAtlas.h"
#include "core/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace kite {

namespace {

// The variable exists for its initialiser, which registers the purge with the Director during
// static initialisation.
[[maybe_unused]] const bool s_fntCacheHandlerAdded =
    Director::addCacheHandler({[](Director*) { FontFNT::purgeCachedData(); }, &FontFNT::purgeCachedData});

} // namespace

FontFNT* FontFNT::create(const std::string& fntFilePath, const Vec2& imageOffset) {
    BMFontConfiguration* configuration = loadBMFontConfiguration(fntFilePath);
    if (!configuration) return nullptr;
    // Loads the page image now so that a missing one fails here and not when the atlas is built.
    if (!Director::getInstance()->getTextureCache()->addImage(configuration->getAtlasName())) return nullptr;
    auto* font = new FontFNT(configuration, imageOffset);
    font->autorelease();
    return font;
}

void FontFNT::purgeCachedData() {
    purgeBMFontConfigurationCache();
}

FontFNT::FontFNT(BMFontConfiguration* configuration, const Vec2& imageOffset)
    : _configuration(configuration) {
    _configuration->retain();
    const float scale = Director::getInstance()->getContentScaleFactor();
    _imageOffset = Vec2(imageOffset.x / scale, imageOffset.y / scale);
}

FontFNT::~FontFNT() {
    _configuration->release();
}

FontAtlas* FontFNT::createFontAtlas() {
    if (_configuration->getCharDefinitions().empty() || _configuration->getCharacterSet().empty() ||
        _configuration->getLineHeight() == 0) {
        return nullptr;
    }
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(_configuration->getAtlasName());
    if (!texture) return nullptr;

    auto* atlas = new FontAtlas(*this);
    atlas->setLineHeight(static_cast<float>(_configuration->getLineHeight()));
    const float scale = Director::getInstance()->getContentScaleFactor();
    for (const BMFontCharDef& character : _configuration->getCharDefinitions()) {
        LetterDefinition definition;
        definition.letter = static_cast<uint16_t>(character.charID);
        definition.offsetX = character.xOffset;
        definition.offsetY = character.yOffset;
        // Texture rectangles are in pixels and are divided by the content scale: x = 64 at scale 2
        // becomes 32, plus the image offset, which the constructor has already converted. Offsets,
        // advance and line height are taken over unscaled.
        definition.U = character.rect.origin.x / scale + _imageOffset.x;
        definition.V = character.rect.origin.y / scale + _imageOffset.y;
        definition.width = character.rect.size.width / scale;
        definition.height = character.rect.size.height / scale;
        definition.page = 0;
        definition.valid = true;
        definition.xAdvance = character.xAdvance;
        definition.clipBottom = 0;
        atlas->addLetterDefinition(definition);
    }
    atlas->addTexture(texture, 0);
    return atlas;
}

int* FontFNT::getKernings(const std::u16string& text, int& outNumLetters) const {
    outNumLetters = static_cast<int>(text.size());
    if (outNumLetters == 0) return nullptr;
    // Zero-filled, so a font without kerning and the last letter need no further step. The caller
    // owns the array and frees it with delete[].
    auto* kernings = new int[text.size()]();
    if (_configuration->hasKerning()) {
        for (size_t i = 0; i + 1 < text.size(); ++i)
            kernings[i] = _configuration->getKerningAmount(text[i], text[i + 1]);
    }
    return kernings;
}

} // namespace kite
