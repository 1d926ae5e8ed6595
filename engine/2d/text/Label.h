#pragma once

#include "2d/sprites/SpriteBatchNode.h"
#include "2d/text/FontAtlas.h"
#include "2d/text/TTFConfig.h"
#include "core/LabelProtocol.h"
#include "math/Color.h"
#include "math/Geometry.h"
#include "math/Mat4.h"
#include "math/Vec2.h"
#include "platform/FontDefinition.h"
#include "renderer/BlendFunc.h"
#include "renderer/CustomCommand.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kite {

class EventListenerCustom;
class Renderer;
class Sprite;
class Texture2D;

// Where a label's letters come from.
enum class LabelKind : int32_t {
    TTF = 0,
    BMFONT = 1,
    CHARMAP = 2,
    SYSTEM_FONT = 3,
};

// How a label's letters are shaded.
enum class LabelEffect : int32_t {
    NORMAL = 0,
    OUTLINE = 1,
    GLOW = 3,
};

// One code unit of a laid-out text.
struct LetterPlacement {
    LetterDefinition def;
    Vec2 position;          // top-left of the letter's image in label space, points
    Size contentSize;       // points
    int32_t atlasIndex = 0; // quad index in the batch node of the letter's page
};

// A node that shows text. TrueType, bitmap-font and character-map labels are sprite batch nodes
// over page 0 of their font atlas (one child batch node per further page) and draw every letter
// as one quad with one custom command; system-font labels render the whole text into a texture
// shown by a child sprite. Setters only store and mark the label dirty: the content is rebuilt at
// the next visit or content-size query.
class Label : public SpriteBatchNode, public LabelProtocol {
public:
    // Left, top; no font (system font).
    static Label* create();
    // Never null.
    static Label* createWithSystemFont(const std::string& text, const std::string& font, float fontSize,
                                       const Size& dimensions = Size::ZERO,
                                       TextHAlignment hAlignment = TextHAlignment::LEFT,
                                       TextVAlignment vAlignment = TextVAlignment::TOP);
    // Null when the font file is not found (FileUtils::findFile, which logs it) or cannot be
    // loaded.
    static Label* createWithTTF(const std::string& text, const std::string& fontFilePath, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    static Label* createWithTTF(const TTFConfig& ttfConfig, const std::string& text,
                                TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0);
    // Null when the descriptor cannot be loaded.
    static Label* createWithBMFont(const std::string& bmfontFilePath, const std::string& text,
                                   TextHAlignment hAlignment = TextHAlignment::LEFT, int maxLineWidth = 0,
                                   const Vec2& imageOffset = Vec2::ZERO);
    // Null when the image or property list cannot be loaded.
    static Label* createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight,
                                    int startCharMap);
    static Label* createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    static Label* createWithCharMap(const std::string& plistFile);

    explicit Label(FontAtlas* atlas = nullptr, TextHAlignment hAlignment = TextHAlignment::LEFT,
                   TextVAlignment vAlignment = TextVAlignment::TOP, bool useDistanceField = false,
                   bool useA8Shader = false);
    ~Label() override;

    // "<Label | Tag = %d, Label = '%s'>".
    std::string getDescription() const override;

    // With distance fields the factors are multiplied by the font scale (and divided on the way
    // back); getScale is the node's.
    void setScaleX(float scaleX) override;
    float getScaleX() const override;
    void setScaleY(float scaleY) override;
    float getScaleY() const override;
    using SpriteBatchNode::setScale;
    void setScale(float scale) override;

    // Rebuilds a dirty label first.
    const Size& getContentSize() const override;
    Rect getBoundingBox() const override;

    // Does nothing: the label adds its children itself.
    using SpriteBatchNode::addChild;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    // A caller may remove the label's own children (text sprite, shadow, pages): the label forgets
    // them and builds its content again at the next visit.
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Does nothing.
    void sortAllChildren() override;

    using SpriteBatchNode::draw;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    using SpriteBatchNode::visit;
    void visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) override;

    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;
    // Writes the displayed colour and opacity into every quad.
    void updateColor() override;

    void setBlendFunc(const BlendFunc& blendFunc) override;

    // Font selection: false (and the label reset to the system font) when the font cannot be had.
    virtual bool setTTFConfig(const TTFConfig& ttfConfig);
    virtual const TTFConfig& getTTFConfig() const;
    virtual bool setBMFontFilePath(const std::string& bmfontFilePath, const Vec2& imageOffset = Vec2::ZERO);
    const std::string& getBMFontFilePath() const { return _bmFontPath; }
    virtual bool setCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);
    virtual bool setCharMap(const std::string& plistFile);
    virtual void setSystemFontName(const std::string& systemFont);
    virtual const std::string& getSystemFontName() const;
    virtual void setSystemFontSize(float fontSize);
    virtual float getSystemFontSize() const;

    // UTF-8.
    void setString(const std::string& text) override;
    const std::string& getString() const override;

    // Takes effect at the next rebuild or draw.
    virtual void setTextColor(const Color4B& color);
    virtual void enableShadow(const Color4B& shadowColor = Color4B(0, 0, 0, 255),
                              const Size& offset = Size(2, -2), int blurRadius = 0);
    virtual void enableOutline(const Color4B& outlineColor, int outlineSize = -1);
    // TrueType labels only; switches to distance fields.
    virtual void enableGlow(const Color4B& glowColor);
    virtual void disableEffect();

    // Rebuilds now.
    virtual void updateContent();
    // The letter as a sprite of its own; null for system fonts, letters past the laid-out ones
    // and letters without a glyph. The same sprite on every call.
    virtual Sprite* getLetter(int letterIndex);
    // Compatible mode: the definition is used as given for system-font text.
    virtual void setFontDefinition(const FontDefinition& textDefinition);
    // Takes the caller's reference to the atlas (given back to the cache when done with it).
    virtual void setFontAtlas(FontAtlas* atlas, bool distanceFieldEnabled = false, bool useA8Shader = false);
    // Lays the text out again and rewrites the quads.
    virtual void rebuildLetters();
    // Picks the program for the effect and font.
    virtual void updateShaderProgram();

    // UTF-16 code units of the current text.
    int getStringLength() const;
    // As last computed.
    int getStringNumLines() const { return _lineCount; }

    // Points; the width is also the maximum line width.
    void setDimensions(unsigned int width, unsigned int height);
    const Size& getDimensions() const { return _labelDimensions; }
    void setWidth(unsigned int width) { setDimensions(width, _labelHeight); }
    unsigned int getWidth() const { return _labelWidth; }
    void setHeight(unsigned int height) { setDimensions(_labelWidth, height); }
    unsigned int getHeight() const { return _labelHeight; }
    // Only while the label width is 0.
    void setMaxLineWidth(unsigned int maxLineWidth);
    unsigned int getMaxLineWidth() const { return _maxLineWidth; }

    void setAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setAlignment(TextHAlignment hAlignment, TextVAlignment vAlignment);
    void setHorizontalAlignment(TextHAlignment hAlignment) { setAlignment(hAlignment, _vAlignment); }
    void setVerticalAlignment(TextVAlignment vAlignment) { setAlignment(_hAlignment, vAlignment); }
    TextHAlignment getTextAlignment() const { return _hAlignment; }
    TextHAlignment getHorizontalAlignment() const { return _hAlignment; }
    TextVAlignment getVerticalAlignment() const { return _vAlignment; }

    // Wrap anywhere, not only at white space.
    void setLineBreakWithoutSpace(bool breakWithoutSpace);
    // Pixels; 0 while a text sprite exists.
    void setLineHeight(float height);
    float getLineHeight() const;
    // Pixels added after every letter.
    void setAdditionalKerning(float space);
    float getAdditionalKerning() const { return _additionalKerning; }
    // TrueType: trims the empty margin above the first and below the last line.
    void setClipMarginEnabled(bool clipEnabled) { _clipEnabled = clipEnabled; }
    bool isClipMarginEnabled() const { return _clipEnabled; }

    const Color4B& getTextColor() const { return _textColor; }

    // Read-only views for the label classes built on top and for inspection.
    FontAtlas* getFontAtlas() const { return _fontAtlas; }
    LabelKind getLabelKind() const { return _currentLabelKind; }
    LabelEffect getLabelEffect() const { return _currLabelEffect; }
    const Color4B& getEffectColor() const { return _effectColor; }
    int getOutlineSize() const { return _outlineSize; }
    float getFontScale() const { return _fontScale; }
    bool isDistanceFieldEnabled() const { return _useDistanceField; }
    bool isA8ShaderEnabled() const { return _useA8Shader; }
    bool isShadowEnabled() const { return _shadowEnabled; }
    const Color3B& getShadowColor() const { return _shadowColor3B; }
    float getShadowOpacity() const { return _shadowOpacity; }
    const Size& getShadowOffset() const { return _shadowOffset; }
    const FontDefinition& getFontDefinition() const { return _fontDefinition; }
    Sprite* getTextSprite() const { return _textSprite; }
    Sprite* getShadowSprite() const { return _shadowNode; }
    const std::u16string& getUTF16String() const { return _currentUTF16String; }
    const std::vector<LetterPlacement>& getLetterPlacements() const { return _lettersInfo; }
    // Letters laid out by the last rebuild.
    int getLetterCount() const { return _limitShowCount; }
    const std::vector<SpriteBatchNode*>& getBatchNodes() const { return _batchNodes; }
    bool isContentDirty() const { return _contentDirty; }

protected:
    // Back to the system font "Helvetica" 12, white, no effect.
    void resetFont();
    // A system-font change drops the atlas.
    void dropFontAtlas();
    // Removes the batch nodes of pages after the first.
    void dropExtraBatchNodes();
    // Drops the pointers to a child about to be removed.
    void forgetChild(const Node* child);
    void createTextSprite();
    void visitTextSprite(Renderer* renderer, uint32_t parentFlags);
    void drawLetters(const Mat4& transform, bool transformUpdated);
    void drawShadow();
    void onFontAtlasPurged(void* atlasUserData);

    // Layout (LabelLayout.cpp).
    void countLines();
    bool computeKernings();
    bool recordLetter(const Vec2& position, const LetterDefinition& def, int index);
    bool recordPlaceholder(int index);
    bool placeLetters();
    bool wrapLines();
    bool alignLines();
    void writeLetterQuads();
    void refreshLetterSprites();

    std::string _bmFontPath;
    bool _isOpacityModifyRGB = false;
    bool _contentDirty = false;
    bool _systemFontDirty = false;
    std::string _systemFont = "Helvetica";
    float _systemFontSize = 12;
    LabelKind _currentLabelKind = LabelKind::SYSTEM_FONT;
    std::vector<SpriteBatchNode*> _batchNodes; // not retained
    FontAtlas* _fontAtlas = nullptr;           // one reference held
    std::vector<LetterPlacement> _lettersInfo;
    TTFConfig _fontConfig;
    Sprite* _textSprite = nullptr; // a child
    FontDefinition _fontDefinition;
    bool _compatibleMode = false;
    Sprite* _reusedLetter = nullptr; // retained
    Rect _reusedRect;
    int _limitShowCount = 0;
    float _additionalKerning = 0;
    float _commonLineHeight = 0;
    bool _lineBreakWithoutSpaces = false;
    int* _horizontalKernings = nullptr;
    unsigned int _maxLineWidth = 0;
    Size _labelDimensions;
    unsigned int _labelWidth = 0;
    unsigned int _labelHeight = 0;
    TextHAlignment _hAlignment = TextHAlignment::LEFT;
    TextVAlignment _vAlignment = TextVAlignment::TOP;
    int _lineCount = -1;
    std::u16string _currentUTF16String;
    std::string _originalUTF8String;
    float _fontScale = 1;
    bool _useDistanceField = false;
    bool _useA8Shader = false;
    LabelEffect _currLabelEffect = LabelEffect::NORMAL;
    Color4B _effectColor = Color4B(0, 0, 0, 0);
    Color4F _effectColorF = Color4F(0, 0, 0, 1);
    int32_t _uniformEffectColor = 0;
    int32_t _uniformTextColor = -1;
    CustomCommand _customCommand;
    bool _shadowDirty = false;
    bool _shadowEnabled = false;
    Size _shadowOffset;
    int _shadowBlurRadius = 0;
    Mat4 _shadowTransform;
    Color3B _shadowColor3B = Color3B(0, 0, 0);
    float _shadowOpacity = 0;
    Sprite* _shadowNode = nullptr; // a child
    int _outlineSize = 0;
    Color4B _textColor = Color4B(255, 255, 255, 255);
    Color4F _textColorF = Color4F(1, 1, 1, 1);
    bool _clipEnabled = false;
    bool _blendFuncDirty = false;
    bool _insideBounds = true;
    EventListenerCustom* _purgeTextureListener = nullptr;
};

} // namespace kite
