/*
 * Renders the text of a system-font label into a texture and shows it with a sprite.
 * createTextSprite builds the sprite; visitTextSprite first refreshes outdated content, then
 * draws. The shadow is a second sprite on the same texture, made at the first visit that needs it.
 */
#include "2d/text/Label.h"

#include "2d/sprites/Sprite.h"
#include "renderer/Texture2D.h"

#include <new>

namespace kite {

// Any earlier text sprite must be gone before this call, since the pointer is simply overwritten.
void Label::createTextSprite() {
    _currentLabelKind = LabelKind::SYSTEM_FONT;

    auto* texture = new (std::nothrow) Texture2D();
    if (!texture) return;
    if (!texture->initWithString(_originalUTF8String.c_str(), _fontDefinition)) {
        // Nothing to show (an empty text or no usable font).
        texture->release();
        return;
    }

    _textSprite = Sprite::createWithTexture(texture);
    // Drops the reference from new, also when no sprite was made, so the texture does not leak.
    texture->release();
    if (!_textSprite) return;
    _textSprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    setContentSize(_textSprite->getContentSize());
    if (_blendFuncDirty) _textSprite->setBlendFunc(_blendFunc);
    Node::addChild(_textSprite, 0, Node::INVALID_TAG);
    _textSprite->updateDisplayedColor(_displayedColor);
    _textSprite->updateDisplayedOpacity(_displayedOpacity);
}

void Label::visitTextSprite(Renderer* renderer, uint32_t parentFlags) {
    const Color3B& fill = _fontDefinition._fontFillColor;
    // The fill colour has no alpha, so a text alpha other than 255 counts as a difference too.
    if (fill.r != _textColor.r || fill.g != _textColor.g || fill.b != _textColor.b || _textColor.a != 255)
        updateContent();
    // Checked after the update, which can leave no sprite, for example for an empty text.
    if (!_textSprite) return;

    if (_shadowEnabled && !_shadowNode) {
        _shadowNode = Sprite::createWithTexture(_textSprite->getTexture());
        if (_shadowNode) {
            if (_blendFuncDirty) _shadowNode->setBlendFunc(_blendFunc);
            _shadowNode->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
            _shadowNode->setColor(_shadowColor3B);
            // The shadow fades with the label: 0.5 at a displayed opacity of 200 gives 100.
            _shadowNode->setOpacity(
                static_cast<uint8_t>(_shadowOpacity * static_cast<float>(_displayedOpacity)));
            _shadowNode->setPosition(_shadowOffset.width, _shadowOffset.height);
            Node::addChild(_shadowNode, 0, Node::INVALID_TAG);
        }
    }
    if (_shadowNode) _shadowNode->visit(renderer, _modelViewTransform, parentFlags);
    _textSprite->visit(renderer, _modelViewTransform, parentFlags);
}

} // namespace kite
