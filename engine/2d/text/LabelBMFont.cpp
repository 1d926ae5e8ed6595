/*
 * A bitmap-font label node that keeps its text, font and layout in one inner Label and forwards to
 * it. The constructor makes the inner label, so the other methods can use it without a null check.
 * Text, alignment, width and line-break changes go to the inner label first and then copy its size
 * into this node. The size is copied again whenever it is asked for, so a change made directly
 * through the inner label is seen too.
 */
#include "2d/text/LabelBMFont.h"

#include "math/MathBase.h"

#include "2d/sprites/Sprite.h"
#include "base/StringUtils.h"

namespace kite {

LabelBMFont* LabelBMFont::create() {
    auto* label = new LabelBMFont();
    if (label->init()) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

LabelBMFont* LabelBMFont::create(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    auto* label = new LabelBMFont();
    if (label->initWithString(str, fntFile, width, alignment, imageOffset)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

LabelBMFont::LabelBMFont() {
    _label = Label::create();
    // With its bottom-left corner as anchor, the inner label's box starts at this node's origin,
    // so both boxes coincide once the size is copied.
    _label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    Node::addChild(_label);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
}

LabelBMFont::~LabelBMFont() = default;

bool LabelBMFont::initWithString(const std::string& str, const std::string& fntFile, float width,
                                 TextHAlignment alignment, const Vec2& imageOffset) {
    // A failed load returns before the path, width, alignment or text is stored.
    if (!_label->setBMFontFilePath(fntFile, imageOffset)) return false;
    _fntFile = fntFile;
    _label->setMaxLineWidth(saturatedUnsigned(width));
    _label->setAlignment(alignment, _label->getVerticalAlignment());
    _label->setString(str);
    refreshContentSize();
    return true;
}

std::string LabelBMFont::getDescription() const {
    return StringUtils::format("<LabelBMFont | Tag = %d, Label = '%s'>", _tag, _label->getString().c_str());
}

void LabelBMFont::refreshContentSize() const {
    // The getter is const but has to store the copied size, hence the const_cast. The call names
    // Node's version so that the size goes straight into this node.
    const_cast<LabelBMFont*>(this)->Node::setContentSize(_label->getContentSize());
}

const Size& LabelBMFont::getContentSize() const {
    refreshContentSize();
    return Node::getContentSize();
}

Node* LabelBMFont::getChildByTag(int tag) const {
    // The tag is taken as a letter index, so the inner label itself cannot be found by tag here.
    return _label->getLetter(tag);
}

Rect LabelBMFont::getBoundingBox() const {
    return _label->getBoundingBox();
}

void LabelBMFont::setColor(const Color3B& color) {
    _label->setColor(color);
}

void LabelBMFont::setOpacityModifyRGB(bool isOpacityModifyRGB) {
    _label->setOpacityModifyRGB(isOpacityModifyRGB);
    for (Node* child : _children) child->setOpacityModifyRGB(isOpacityModifyRGB);
}

bool LabelBMFont::isOpacityModifyRGB() const {
    return _label->isOpacityModifyRGB();
}

void LabelBMFont::setString(const std::string& newString) {
    _label->setString(newString);
    refreshContentSize();
}

const std::string& LabelBMFont::getString() const {
    return _label->getString();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    _label->setAlignment(alignment, _label->getVerticalAlignment());
    refreshContentSize();
}

void LabelBMFont::setWidth(float width) {
    // A maximum of 0 turns wrapping off, because the inner label wraps only above 0.
    _label->setMaxLineWidth(saturatedUnsigned(width));
    refreshContentSize();
}

void LabelBMFont::setLineBreakWithoutSpace(bool breakWithoutSpace) {
    _label->setLineBreakWithoutSpace(breakWithoutSpace);
    refreshContentSize();
}

void LabelBMFont::setBlendFunc(const BlendFunc& blendFunc) {
    _label->setBlendFunc(blendFunc);
}

const BlendFunc& LabelBMFont::getBlendFunc() const {
    return _label->getBlendFunc();
}

Sprite* LabelBMFont::getLetter(int index) {
    return _label->getLetter(index);
}

void LabelBMFont::setFntFile(const std::string& fntFile, const Vec2& imageOffset) {
    if (fntFile == _fntFile) return;
    _fntFile = fntFile;
    // The node's size follows at the next getContentSize call, which copies it again.
    _label->setBMFontFilePath(fntFile, imageOffset);
}

} // namespace kite
