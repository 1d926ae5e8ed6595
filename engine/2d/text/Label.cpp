/*
 * Shows text as letters from a font atlas (TrueType, bitmap font or character map) or with a
 * system font. The factories build a label, choose its font, then set layout and text where they
 * are given, and drop the label if the font fails. Most setters only mark the content or the
 * system font as dirty; getContentSize does the pending work, so measuring brings the label up to
 * date. The label owns one counted use of its atlas, which must go back to FontAtlasCache whenever
 * the atlas is replaced or dropped. It is itself the first of its batch nodes, the one for atlas
 * page 0.
 */
#include "2d/text/Label.h"

#include "math/MathBase.h"

#include "2d/DirectorMetrics.h"
#include "2d/sprites/Sprite.h"
#include "2d/text/FontAtlasCache.h"
#include "base/EventCustom.h"
#include "base/EventListenerCustom.h"
#include "base/FileUtils.h"
#include "base/StringUtils.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "renderer/TextureAtlas.h"

#include <new>

namespace kite {

namespace {

// Deletes a label whose setup failed, else autoreleases it.
Label* finish(Label* label, bool ok) {
    if (!ok) {
        // The label has not been handed to anyone, so it is deleted directly and does not wait for
        // an autorelease.
        delete label;
        return nullptr;
    }
    label->autorelease();
    return label;
}

} // namespace

// Creation

Label* Label::create() {
    auto* label = new (std::nothrow) Label();
    if (!label) return nullptr;
    return finish(label, true);
}

// Takes no atlas. Name and size are compared with the defaults from resetFont, so asking for
// "Helvetica" at 12 leaves the system font unmarked.
Label* Label::createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                   const Size& dimensions, TextHAlignment hAlignment,
                                   TextVAlignment vAlignment) {
    auto* label = new (std::nothrow) Label(nullptr, hAlignment, vAlignment);
    if (!label) return nullptr;
    label->setSystemFontName(font);
    label->setSystemFontSize(fontSize);
    label->setDimensions(saturatedUnsigned(dimensions.width), saturatedUnsigned(dimensions.height));
    label->setString(text);
    return finish(label, true);
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new (std::nothrow) Label(nullptr, hAlignment, vAlignment);
    if (!label) return nullptr;
    // Found as every reader finds a file, with its line when it is not.
    if (FileUtils::getInstance()->findFile(fontFilePath).empty()) return finish(label, false);
    // The size is cut to whole points, 24.7 becoming 24; letters are rendered on demand, without
    // distance field or outline.
    TTFConfig config(fontFilePath, static_cast<int>(fontSize), GlyphSet::DYNAMIC, nullptr, false, 0);
    if (!label->setTTFConfig(config)) return finish(label, false);
    label->setDimensions(saturatedUnsigned(dimensions.width), saturatedUnsigned(dimensions.height));
    label->setString(text);
    return finish(label, true);
}

Label* Label::createWithTTF(const TTFConfig& ttfConfig, const std::string& text, TextHAlignment hAlignment,
                            int maxLineWidth) {
    auto* label = new (std::nothrow) Label(nullptr, hAlignment);
    if (!label) return nullptr;
    if (FileUtils::getInstance()->findFile(ttfConfig.fontFilePath).empty() || !label->setTTFConfig(ttfConfig))
        return finish(label, false);
    // Takes effect because a new label has no fixed width; setMaxLineWidth ignores the call
    // otherwise.
    label->setMaxLineWidth(static_cast<unsigned int>(maxLineWidth));
    label->setString(text);
    return finish(label, true);
}

Label* Label::createWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                               TextHAlignment hAlignment, int maxLineWidth, const Vec2& imageOffset) {
    auto* label = new (std::nothrow) Label(nullptr, hAlignment);
    if (!label) return nullptr;
    if (!label->setBMFontFilePath(bmfontFilePath, imageOffset)) return finish(label, false);
    label->setMaxLineWidth(static_cast<unsigned int>(maxLineWidth));
    label->setString(text);
    return finish(label, true);
}

// The character map versions set no text; the caller does that with setString.
Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startCharMap) {
    auto* label = new (std::nothrow) Label();
    if (!label) return nullptr;
    return finish(label, label->setCharMap(charMapFile, itemWidth, itemHeight, startCharMap));
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    auto* label = new (std::nothrow) Label();
    if (!label) return nullptr;
    return finish(label, label->setCharMap(texture, itemWidth, itemHeight, startCharMap));
}

Label* Label::createWithCharMap(const std::string& plistFile) {
    auto* label = new (std::nothrow) Label();
    if (!label) return nullptr;
    return finish(label, label->setCharMap(plistFile));
}

// Life cycle

Label::Label(FontAtlas* atlas, TextHAlignment hAlignment, TextVAlignment vAlignment, bool useDistanceField,
             bool useA8Shader)
    : _fontAtlas(atlas), _hAlignment(hAlignment), _vAlignment(vAlignment),
      _useDistanceField(useDistanceField), _useA8Shader(useA8Shader) {
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Also gives the font fields their starting values and enters this node in _batchNodes.
    resetFont();

    if (_eventDispatcher) {
        // The listener captures this label and is tied to it as a scene graph node. The event's
        // user data is the purged atlas, by which onFontAtlasPurged tells whether the label is
        // affected.
        _purgeTextureListener =
            EventListenerCustom::create(FontAtlas::CMD_PURGE_FONTATLAS, [this](EventCustom* event) {
                onFontAtlasPurged(event->getUserData());
            });
        _eventDispatcher->addEventListenerWithSceneGraphPriority(_purgeTextureListener, this);
    }
}

Label::~Label() {
    // Kerning arrays come from the font's getKernings, which allocates with new[].
    delete[] _horizontalKernings;
    _horizontalKernings = nullptr;
    if (_fontAtlas) FontAtlasCache::releaseAtlas(_fontAtlas);
    _fontAtlas = nullptr;
    if (_reusedLetter) _reusedLetter->release();
    _reusedLetter = nullptr;
}

// Returns the label to a plain system font: gives back the atlas, removes the letters and clears
// colours and effects. The font setters call it when a font cannot be loaded, so a failed change
// does not keep the former font.
void Label::resetFont() {
    _fontConfig = TTFConfig();
    _systemFontDirty = false;
    _systemFont = "Helvetica";
    _systemFontSize = 12;
    _batchNodes.clear();
    _batchNodes.push_back(this);
    if (_fontAtlas) {
        FontAtlasCache::releaseAtlas(_fontAtlas);
        _fontAtlas = nullptr;
    }
    _currentLabelKind = LabelKind::SYSTEM_FONT;
    _currLabelEffect = LabelEffect::NORMAL;
    _shadowBlurRadius = 0;

    // The node's own removal: without a font there may be no texture atlas to empty.
    for (Sprite* sprite : _descendants) sprite->setBatchNode(nullptr);
    _descendants.clear();
    Node::removeAllChildrenWithCleanup(true);
    if (_textureAtlas) _textureAtlas->removeAllQuads();
    // The removal of the children may have destroyed these nodes, so the pointers must not outlive
    // it.
    _textSprite = nullptr;
    _shadowNode = nullptr;

    if (_reusedLetter) {
        _reusedLetter->release();
        _reusedLetter = nullptr;
    }
    _textColor = Color4B(255, 255, 255, 255);
    _textColorF = Color4F(1, 1, 1, 1);
    setColor(Color3B::WHITE);
    _shadowEnabled = false;
    _clipEnabled = false;
    _blendFuncDirty = false;
}

// Leaves only the label itself in the list. The other batch nodes are its children, one for each
// further atlas page, so they are removed as well as forgotten.
void Label::dropExtraBatchNodes() {
    for (SpriteBatchNode* batchNode : _batchNodes)
        if (batchNode != this) Node::removeChild(batchNode, true);
    _batchNodes.clear();
    _batchNodes.push_back(this);
}

// Shows the text as last converted, which lags behind setString until the content is updated.
std::string Label::getDescription() const {
    std::string utf8;
    StringUtils::UTF16ToUTF8(_currentUTF16String, utf8);
    return StringUtils::format("<Label | Tag = %d, Label = '%s'>", _tag, utf8.c_str());
}

// Font selection

void Label::setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled, bool useA8Shader) {
    // The caller passes on one counted use of the atlas. When the label already holds that atlas,
    // the extra use is returned so that exactly one remains.
    if (atlas == _fontAtlas) {
        if (atlas) FontAtlasCache::releaseAtlas(atlas);
        return;
    }
    if (_fontAtlas) {
        FontAtlasCache::releaseAtlas(_fontAtlas);
        // Pages of the old atlas must not show the new atlas's letters.
        dropExtraBatchNodes();
    }
    _fontAtlas = atlas;
    if (!_fontAtlas) return;

    // The label draws page 0 itself; an existing texture atlas is pointed at the new page,
    // otherwise the batch node is set up now.
    Texture2D* page = _fontAtlas->getTexture(0);
    if (_textureAtlas)
        _textureAtlas->setTexture(page);
    else
        SpriteBatchNode::initWithTexture(page, 30);

    // One sprite serves for all letters in turn. It is made with the first atlas and retained
    // until resetFont or the destructor releases it.
    if (!_reusedLetter) {
        _reusedLetter = Sprite::create();
        _reusedLetter->setOpacityModifyRGB(_isOpacityModifyRGB);
        _reusedLetter->retain();
        _reusedLetter->setAnchorPoint(Vec2::ANCHOR_TOP_LEFT);
    }
    _reusedLetter->setBatchNode(this);

    // Replaces a height set earlier with setLineHeight; call that after choosing the font.
    _commonLineHeight = _fontAtlas->getLineHeight();
    _contentDirty = true;

    _useDistanceField = distanceFieldEnabled;
    _useA8Shader = useA8Shader;
    // For TrueType fonts setTTFConfig picks effect and program itself once the outline is known.
    if (_currentLabelKind != LabelKind::TTF) {
        _currLabelEffect = LabelEffect::NORMAL;
        updateShaderProgram();
    }
}

// Switches to a TrueType atlas and chooses between plain, distance field and outline drawing. If
// no atlas can be had, the label falls back to the system font and false is returned.
bool Label::setTTFConfig(const TTFConfig& ttfConfig) {
    FontAtlas* atlas = FontAtlasCache::getAtlasTTF(ttfConfig);
    if (!atlas) {
        resetFont();
        return false;
    }
    // Otherwise the next getContentSize would call dropFontAtlas and throw the new atlas away.
    _systemFontDirty = false;
    // Set before setFontAtlas, which checks the kind.
    _currentLabelKind = LabelKind::TTF;
    setFontAtlas(atlas, ttfConfig.distanceFieldEnabled, true);
    _fontConfig = ttfConfig;

    if (_fontConfig.outlineSize <= 0) {
        _currLabelEffect = LabelEffect::NORMAL;
        updateShaderProgram();
        if (ttfConfig.distanceFieldEnabled) {
            // Distance field letters are scaled from a base size of 50: size 100 at content scale
            // 1 gives 2, and size 25 at content scale 2 gives 1.
            _fontScale = static_cast<float>(_fontConfig.fontSize) / 50.0f * contentScaleFactor();
            // The node's version, because the label's own setScale would multiply by _fontScale a
            // second time.
            Node::setScale(_fontScale);
        }
    } else {
        // An outline takes precedence over a distance field, and the stored configuration says so
        // too. Outlined pages carry two channels, so the single-channel program is switched off,
        // and setScale no longer applies _fontScale.
        _fontConfig.distanceFieldEnabled = false;
        _useDistanceField = false;
        _useA8Shader = false;
        _currLabelEffect = LabelEffect::OUTLINE;
        updateShaderProgram();
    }
    return true;
}

const TTFConfig& Label::getTTFConfig() const {
    return _fontConfig;
}

bool Label::setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset) {
    FontAtlas* atlas = FontAtlasCache::getAtlasFNT(bmfontFilePath, imageOffset);
    if (!atlas) {
        resetFont();
        return false;
    }
    _bmFontPath = bmfontFilePath;
    // Set before the atlas: while the kind is still TTF, setFontAtlas would leave the former
    // effect and program in place.
    _currentLabelKind = LabelKind::BMFONT;
    setFontAtlas(atlas, false, false);
    return true;
}

namespace {

// The kind is set before the atlas so that setFontAtlas picks the plain program.
bool useCharMapAtlas(Label& label, FontAtlas* atlas, LabelKind& kind) {
    // The kind is untouched on failure; each caller then resets the font.
    if (!atlas) return false;
    kind = LabelKind::CHARMAP;
    label.setFontAtlas(atlas, false, false);
    return true;
}

} // namespace

// The three versions differ only in how the atlas is looked up: by image file, by texture or by
// property list.
bool Label::setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    if (useCharMapAtlas(*this,
                        FontAtlasCache::getAtlasCharMap(charMapFile, itemWidth, itemHeight, startCharMap),
                        _currentLabelKind))
        return true;
    resetFont();
    return false;
}

bool Label::setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    if (useCharMapAtlas(*this, FontAtlasCache::getAtlasCharMap(texture, itemWidth, itemHeight, startCharMap),
                        _currentLabelKind))
        return true;
    resetFont();
    return false;
}

bool Label::setCharMap(const std::string& plistFile) {
    if (useCharMapAtlas(*this, FontAtlasCache::getAtlasCharMap(plistFile), _currentLabelKind)) return true;
    resetFont();
    return false;
}

// Only marks the change. The next getContentSize drops any atlas and rebuilds the content.
void Label::setSystemFontName(const std::string& systemFont) {
    if (systemFont == _systemFont) return;
    _systemFont = systemFont;
    _systemFontDirty = true;
}

const std::string& Label::getSystemFontName() const {
    return _systemFont;
}

void Label::setSystemFontSize(float fontSize) {
    if (fontSize == _systemFontSize) return;
    _systemFontSize = fontSize;
    _systemFontDirty = true;
}

float Label::getSystemFontSize() const {
    return _systemFontSize;
}

// Carries out a pending system font change. The batch nodes go before the atlas whose pages they
// draw, and marking the content dirty makes getContentSize rebuild it straight afterwards.
void Label::dropFontAtlas() {
    if (_fontAtlas) {
        dropExtraBatchNodes();
        FontAtlasCache::releaseAtlas(_fontAtlas);
        _fontAtlas = nullptr;
    }
    _contentDirty = true;
    _systemFontDirty = false;
}

void Label::onFontAtlasPurged(void* atlasUserData) {
    // The event reaches every label, so the atlas is compared by address; other atlases and other
    // kinds of font are ignored.
    if (!_fontAtlas || atlasUserData != _fontAtlas || _currentLabelKind != LabelKind::TTF) return;
    // Letters are detached from their batch node before they are removed, so that none keeps
    // pointing at it.
    for (Sprite* sprite : _descendants) sprite->setBatchNode(nullptr);
    _descendants.clear();
    Node::removeAllChildrenWithCleanup(true);
    // The further batch nodes were children and have just been removed; page 0 starts again with
    // the label itself.
    _batchNodes.clear();
    _batchNodes.push_back(this);
    rebuildLetters();
}

// Text and layout settings

void Label::setString(const std::string& text) {
    // Setting the same text again costs nothing; a new text waits for the next content update.
    if (text == _originalUTF8String) return;
    _originalUTF8String = text;
    _contentDirty = true;
}

const std::string& Label::getString() const {
    return _originalUTF8String;
}

int Label::getStringLength() const {
    // The text is converted at the next rebuild; count what was set.
    std::u16string utf16;
    // Counts UTF-16 units, so a character outside the basic plane counts as 2. Text that cannot be
    // converted gives the length of the last converted text.
    if (_contentDirty && StringUtils::UTF8ToUTF16(_originalUTF8String, utf16))
        return static_cast<int>(utf16.size());
    return static_cast<int>(_currentUTF16String.size());
}

void Label::setDimensions(unsigned int width, unsigned int height) {
    if (width == _labelWidth && height == _labelHeight) return;
    _labelWidth = width;
    _labelHeight = height;
    _labelDimensions = Size(static_cast<float>(width), static_cast<float>(height));
    // A fixed width is also the line limit: after setDimensions(200, 0) lines break at 200, and a
    // later setMaxLineWidth(100) is ignored. Width 0 lifts the limit.
    _maxLineWidth = width;
    _contentDirty = true;
}

void Label::setMaxLineWidth(unsigned int maxLineWidth) {
    if (_labelWidth != 0 || _maxLineWidth == maxLineWidth) return;
    _maxLineWidth = maxLineWidth;
    _contentDirty = true;
}

void Label::setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment) {
    if (hAlignment == _hAlignment && vAlignment == _vAlignment) return;
    _hAlignment = hAlignment;
    _vAlignment = vAlignment;
    _contentDirty = true;
}

void Label::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    if (breakWithoutSpace == _lineBreakWithoutSpaces) return;
    _lineBreakWithoutSpaces = breakWithoutSpace;
    _contentDirty = true;
}

void Label::setLineHeight(float height) {
    if (height == _commonLineHeight) return;
    _commonLineHeight = height;
    _contentDirty = true;
}

// A label drawn as a single text sprite has no common line height and reports 0.
float Label::getLineHeight() const {
    return _textSprite ? 0.0f : _commonLineHeight;
}

void Label::setAdditionalKerning(float space) {
    if (space == _additionalKerning) return;
    _additionalKerning = space;
    _contentDirty = true;
}

// Scale

void Label::setScale(float scale) {
    // Callers work in scales relative to the font size: with _fontScale 0.5, setScale(2) stores 1
    // and getScaleX returns 2 again.
    Node::setScale(_useDistanceField ? scale * _fontScale : scale);
}

void Label::setScaleX(float scaleX) {
    Node::setScaleX(_useDistanceField ? scaleX * _fontScale : scaleX);
}

void Label::setScaleY(float scaleY) {
    Node::setScaleY(_useDistanceField ? scaleY * _fontScale : scaleY);
}

float Label::getScaleX() const {
    // Takes out the factor that setScaleX put in, so that callers get back what they set.
    return _useDistanceField ? _scaleX / _fontScale : _scaleX;
}

float Label::getScaleY() const {
    return _useDistanceField ? _scaleY / _fontScale : _scaleY;
}

// Size

const Size& Label::getContentSize() const {
    // The pending work is done inside a const getter, so the constness is cast away.
    auto* self = const_cast<Label*>(this);
    // This has to come first, because dropFontAtlas marks the content dirty for the test that
    // follows.
    if (_systemFontDirty) self->dropFontAtlas();
    if (_contentDirty) self->updateContent();
    return Node::getContentSize();
}

Rect Label::getBoundingBox() const {
    // Called for its effect: it brings the size up to date before the node's box is computed from
    // it.
    getContentSize();
    return Node::getBoundingBox();
}

// Children

void Label::addChild(Node* /*child*/, int /*localZOrder*/, int /*tag*/) {}
// Like the version above it does nothing, so a child passed in is not added. The label fills its
// child list itself and clears it as a whole in resetFont.
void Label::addChild(Node* /*child*/, int /*localZOrder*/, const std::string& /*name*/) {}

void Label::sortAllChildren() {}

} // namespace kite
