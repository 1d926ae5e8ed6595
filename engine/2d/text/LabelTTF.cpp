/*
 * Draws system-font text through one inner Label, made by the constructor as a child of this node.
 * Setters pass their values straight to that child, and those that can change its size also raise
 * _contentDirty. The next visit then copies the child's content size into this node, so several
 * changes between two frames cost one copy there. Text, font and alignment are kept in the child
 * alone, and getters read them back from it.
 */
#include "2d/text/LabelTTF.h"

#include "math/MathBase.h"

#include "base/StringUtils.h"

namespace kite {

// Here init() can fail, and the label is then deleted directly because it has not been
// autoreleased yet.
LabelTTF* LabelTTF::create() {
    auto* label = new LabelTTF();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

LabelTTF* LabelTTF::create(const std::string& string, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* label = new LabelTTF();
    // The result can be ignored: initWithString has no failing path. The caller must retain the
    // autoreleased label or give it a parent.
    label->initWithString(string, fontName, fontSize, dimensions, hAlignment, vAlignment);
    label->autorelease();
    return label;
}

LabelTTF* LabelTTF::createWithFontDefinition(const std::string& string,
                                             const FontDefinition& textDefinition) {
    auto* label = new LabelTTF();
    label->initWithStringAndTextDefinition(string, textDefinition);
    label->autorelease();
    return label;
}

LabelTTF::LabelTTF() {
    _renderLabel = Label::create();
    // The child's bottom left corner sits at this node's origin, so the two content boxes coincide
    // once the sizes match. The node itself is placed by its middle.
    _renderLabel->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    Node::addChild(_renderLabel);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    // Without these two flags, colour and opacity set on this node would not reach the child that
    // draws the text.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

LabelTTF::~LabelTTF() = default;

bool LabelTTF::initWithString(const std::string& string, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    _renderLabel->setString(string);
    _renderLabel->setSystemFontSize(fontSize);
    _renderLabel->setDimensions(saturatedUnsigned(dimensions.width), saturatedUnsigned(dimensions.height));
    _renderLabel->setAlignment(hAlignment, vAlignment);
    _renderLabel->setSystemFontName(fontName);
    _contentDirty = true;
    return true;
}

bool LabelTTF::initWithStringAndTextDefinition(const std::string& string,
                                               const FontDefinition& textDefinition) {
    _renderLabel->setFontDefinition(textDefinition);
    _renderLabel->setString(string);
    _contentDirty = true;
    return true;
}

void LabelTTF::setTextDefinition(const FontDefinition& theDefinition) {
    _renderLabel->setFontDefinition(theDefinition);
    _contentDirty = true;
}

const FontDefinition& LabelTTF::getTextDefinition() const {
    return _renderLabel->getFontDefinition();
}

void LabelTTF::enableShadow(const Size& shadowOffset, float shadowOpacity, float shadowBlur,
                            bool mustUpdateTexture) {
    (void)mustUpdateTexture;
    // Opacity belongs in the range 0 to 1: 0.5 gives 127.5, cut to 127. A value of 1.5 would give
    // 382, which the byte keeps as 126. A blur of 2.9 becomes 2.
    _renderLabel->enableShadow(Color4B(0, 0, 0, static_cast<uint8_t>(static_cast<int>(shadowOpacity * 255))),
                               shadowOffset, static_cast<int>(shadowBlur));
    _contentDirty = true;
}

void LabelTTF::disableShadow(bool mustUpdateTexture) {
    (void)mustUpdateTexture;
    _renderLabel->disableEffect();
    _contentDirty = true;
}

void LabelTTF::enableStroke(const Color3B& strokeColor, float strokeSize, bool mustUpdateTexture) {
    (void)mustUpdateTexture;
    // Color3B has no alpha, so the outline is opaque. The size loses its fraction: 2.9 becomes 2
    // and 0.9 becomes 0.
    _renderLabel->enableOutline(Color4B(strokeColor.r, strokeColor.g, strokeColor.b, 255),
                                static_cast<int>(strokeSize));
    _contentDirty = true;
}

void LabelTTF::disableStroke(bool mustUpdateTexture) {
    (void)mustUpdateTexture;
    _renderLabel->disableEffect();
    _contentDirty = true;
}

void LabelTTF::setFontFillColor(const Color3B& tintColor, bool mustUpdateTexture) {
    (void)mustUpdateTexture;
    // Colour does not change the size of the text, so _contentDirty stays as it is.
    _renderLabel->setTextColor(Color4B(tintColor.r, tintColor.g, tintColor.b, 255));
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    // setAlignment takes both axes, so the vertical one is read back and passed on unchanged.
    _renderLabel->setAlignment(alignment, _renderLabel->getVerticalAlignment());
    _contentDirty = true;
}

TextHAlignment LabelTTF::getHorizontalAlignment() const {
    return _renderLabel->getHorizontalAlignment();
}

void LabelTTF::setVerticalAlignment(TextVAlignment verticalAlignment) {
    _renderLabel->setAlignment(_renderLabel->getHorizontalAlignment(), verticalAlignment);
    _contentDirty = true;
}

TextVAlignment LabelTTF::getVerticalAlignment() const {
    return _renderLabel->getVerticalAlignment();
}

void LabelTTF::setDimensions(const Size& dim) {
    _renderLabel->setDimensions(saturatedUnsigned(dim.width), saturatedUnsigned(dim.height));
    _contentDirty = true;
}

const Size& LabelTTF::getDimensions() const {
    return _renderLabel->getDimensions();
}

void LabelTTF::setFontSize(float fontSize) {
    _renderLabel->setSystemFontSize(fontSize);
    _contentDirty = true;
}

float LabelTTF::getFontSize() const {
    return _renderLabel->getSystemFontSize();
}

void LabelTTF::setFontName(const std::string& fontName) {
    _renderLabel->setSystemFontName(fontName);
    _contentDirty = true;
}

const std::string& LabelTTF::getFontName() const {
    return _renderLabel->getSystemFontName();
}

std::string LabelTTF::getDescription() const {
    return StringUtils::format("<LabelTTF | FontName = %s, FontSize = %f, Label = '%s'>",
                               _renderLabel->getSystemFontName().c_str(), _renderLabel->getSystemFontSize(),
                               _renderLabel->getString().c_str());
}

const Size& LabelTTF::getContentSize() const {
    // Copies on each call, whatever _contentDirty says, so a caller gets the current size even
    // before the first visit. The cast is needed because this const getter writes to the node. An
    // unqualified getContentSize() below would call this override again without end.
    const_cast<LabelTTF*>(this)->Node::setContentSize(_renderLabel->getContentSize());
    return Node::getContentSize();
}

void LabelTTF::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    if (_contentDirty) {
        // This must come before Node::visit, so that the traversal works with the size of the
        // current text.
        Node::setContentSize(_renderLabel->getContentSize());
        _contentDirty = false;
    }
    Node::visit(renderer, parentTransform, parentFlags);
}

Rect LabelTTF::getBoundingBox() const {
    return _renderLabel->getBoundingBox();
}

void LabelTTF::setString(const std::string& text) {
    _renderLabel->setString(text);
    _contentDirty = true;
}

const std::string& LabelTTF::getString() const {
    return _renderLabel->getString();
}

void LabelTTF::setBlendFunc(const BlendFunc& blendFunc) {
    _renderLabel->setBlendFunc(blendFunc);
}

const BlendFunc& LabelTTF::getBlendFunc() const {
    return _renderLabel->getBlendFunc();
}

void LabelTTF::setFlippedX(bool flippedX) {
    _renderLabel->setScaleX(flippedX ? -1.0f : 1.0f);
}

void LabelTTF::setFlippedY(bool flippedY) {
    _renderLabel->setScaleY(flippedY ? -1.0f : 1.0f);
}

} // namespace kite
