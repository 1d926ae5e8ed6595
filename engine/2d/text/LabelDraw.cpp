/*
 * Draws a label and turns it into sprites or quads when its content is out of date. On a visit the
 * label rebuilds dirty content first, then updates its transforms, then either visits the text
 * sprite or queues a command that draws the glyph quads. That command runs later, when the
 * renderer reaches it, and draws the shadow before the text. Colour and opacity changes are
 * written into the quads of the page atlases and passed on to the text sprite and its shadow.
 * Single letters can be handed out as sprites that share the quads of the text.
 */
#include "2d/text/Label.h"

#include "2d/sprites/Sprite.h"
#include "base/StringUtils.h"
#include "core/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/GLStateCache.h"
#include "renderer/Renderer.h"
#include "renderer/TextureAtlas.h"

namespace kite {

namespace {

uint8_t scaledChannel(uint8_t value, uint8_t parent) {
    // Scales a channel by the parent's and drops the fraction: 200 under a parent of 128 gives
    // 100, and a parent of 255 leaves the value as it is.
    return static_cast<uint8_t>(static_cast<double>(value) * static_cast<double>(parent) / 255.0);
}

} // namespace

// Content

void Label::updateContent() {
    // Starting again from the UTF-8 text discards the line breaks that an earlier wrapLines put
    // into the UTF-16 copy.
    StringUtils::UTF8ToUTF16(_originalUTF8String, _currentUTF16String);
    countLines();
    if (_fontAtlas) computeKernings();

    // The old text sprite goes in both cases, since the label may have changed from a system font
    // to an atlas. Node::removeChild bypasses Label::removeChild, so the pointers are cleared by
    // hand.
    if (_textSprite) {
        Node::removeChild(_textSprite, true);
        _textSprite = nullptr;
        if (_shadowNode) {
            Node::removeChild(_shadowNode, true);
            _shadowNode = nullptr;
        }
    }

    if (_fontAtlas) {
        rebuildLetters();
    } else {
        // In compatible mode the definition given to setFontDefinition is used as it stands.
        // Otherwise it is filled from the label's own fields on each rebuild, so values written
        // into it elsewhere are lost.
        if (!_compatibleMode) {
            _fontDefinition._fontName = _systemFont;
            _fontDefinition._fontSize = static_cast<int>(_systemFontSize);
            _fontDefinition._alignment = _hAlignment;
            _fontDefinition._vertAlignment = _vAlignment;
            _fontDefinition._dimensions =
                Size(static_cast<float>(_labelWidth), static_cast<float>(_labelHeight));
            _fontDefinition._fontFillColor = Color3B(_textColor.r, _textColor.g, _textColor.b);
            // The shadow is kept out of the text image because the label handles it separately.
            _fontDefinition._shadow._shadowEnabled = false;
            if (_currLabelEffect == LabelEffect::OUTLINE && _outlineSize > 0) {
                _fontDefinition._stroke._strokeEnabled = true;
                _fontDefinition._stroke._strokeSize = static_cast<float>(_outlineSize);
                _fontDefinition._stroke._strokeColor =
                    Color3B(_effectColor.r, _effectColor.g, _effectColor.b);
            } else {
                _fontDefinition._stroke._strokeEnabled = false;
            }
        }
        createTextSprite();
    }
    _contentDirty = false;
}

// Traversal

void Label::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    // Empty text ends the visit here, so dirty content stays dirty until there is text to build.
    if (!_visible || _originalUTF8String.empty()) return;
    // This comes before updateContent, which chooses between glyph quads and a text sprite by
    // looking at _fontAtlas.
    if (_systemFontDirty) dropFontAtlas();
    if (_contentDirty) updateContent();

    const uint32_t flags = processParentFlags(parentTransform, parentFlags);

    // The shadow transform is computed again only when the shadow settings or the node's transform
    // flags changed. The position is moved by the offset for a moment, so the shadow gets the
    // label's own rotation and scale.
    if (_shadowEnabled && _shadowBlurRadius <= 0 && (_shadowDirty || (flags & FLAGS_DIRTY_MASK))) {
        // The same letters drawn a second time, moved by the offset.
        _position.x += _shadowOffset.width;
        _position.y += _shadowOffset.height;
        _transformDirty = _inverseDirty = true;
        _shadowTransform = parentTransform * getNodeToParentTransform();
        _position.x -= _shadowOffset.width;
        _position.y -= _shadowOffset.height;
        // The matrix cached a moment ago contains the shadow offset, so it is marked dirty again;
        // otherwise the next reader would get the label at the shadow's place.
        _transformDirty = _inverseDirty = true;
        _shadowDirty = false;
    }

    Director* director = Director::getInstance();
    director->pushMatrix(MatrixStackType::MODELVIEW);
    director->loadMatrix(MatrixStackType::MODELVIEW, _modelViewTransform);
    if (_textSprite)
        visitTextSprite(renderer, flags);
    else
        draw(renderer, _modelViewTransform, flags);
    director->popMatrix(MatrixStackType::MODELVIEW);
}

void Label::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    // Visibility is tested again only after a transform change; in other frames the stored answer
    // is used.
    if (flags & FLAGS_TRANSFORM_DIRTY) _insideBounds = renderer->checkVisibility(transform, _contentSize);
    if (!_insideBounds) return;
    _customCommand.init(_globalZOrder);
    const bool transformUpdated = flags != 0;
    // The transform is captured by value because the function runs after this call has returned.
    // It also holds this, so the label must still exist when the renderer executes the command.
    _customCommand.func = [this, transform, transformUpdated] { drawLetters(transform, transformUpdated); };
    renderer->addCommand(&_customCommand);
}

void Label::drawLetters(const Mat4& transform, bool /*transformUpdated*/) {
    // With a single page, an empty atlas means there is nothing to draw. With several pages the
    // first may be empty while a later one has quads, so drawing goes on.
    if (_batchNodes.size() == 1 && (!_textureAtlas || _textureAtlas->getTotalQuads() == 0)) return;
    GLProgram* program = _glProgramState ? _glProgramState->getGLProgram() : nullptr;
    if (!program) return;

    program->use();
    GL::blendFunc(_blendFunc.src, _blendFunc.dst);

    if (_currentLabelKind == LabelKind::TTF)
        program->setUniformLocationWith4f(_uniformTextColor, _textColorF.r, _textColorF.g, _textColorF.b,
                                          _textColorF.a);
    if (_currLabelEffect == LabelEffect::OUTLINE || _currLabelEffect == LabelEffect::GLOW)
        program->setUniformLocationWith4f(_uniformEffectColor, _effectColorF.r, _effectColorF.g,
                                          _effectColorF.b, _effectColorF.a);

    // The shadow goes first so that the text is drawn over it.
    if (_shadowEnabled && _shadowBlurRadius <= 0) drawShadow();

    // Needed again after drawShadow, which left the shadow's transform in the same program.
    program->setUniformsForBuiltins(transform);
    // Letter sprites (tagged with their index) write their quads; those of later pages are
    // children of their page's batch node.
    for (SpriteBatchNode* batchNode : _batchNodes) {
        const auto& children = batchNode->getChildren();
        for (size_t i = 0; i < children.size(); ++i)
            if (children.at(i)->getTag() >= 0) children.at(i)->updateTransform();
    }
    for (SpriteBatchNode* batchNode : _batchNodes)
        if (batchNode->getTextureAtlas()) batchNode->getTextureAtlas()->drawQuads();
}

void Label::drawShadow() {
    GLProgram* program = _glProgramState->getGLProgram();
    const Color3B realColor = _realColor;
    const uint8_t displayedOpacity = _displayedOpacity;

    // The opacity is lowered before setColor because updateColor reads it when it rewrites the
    // vertex colours. A shadow alpha of 128 and a displayed opacity of 200 give 100.
    _displayedOpacity = static_cast<uint8_t>(_shadowOpacity * static_cast<float>(_displayedOpacity));
    setColor(_shadowColor3B);
    program->setUniformsForBuiltins(_shadowTransform);
    // Letter sprites write their quads in the shadow's state here; drawLetters updates them again
    // for the text.
    for (size_t i = 0; i < _children.size(); ++i) childAt(i)->updateTransform();
    for (SpriteBatchNode* batchNode : _batchNodes)
        if (batchNode->getTextureAtlas()) batchNode->getTextureAtlas()->drawQuads();

    // The opacity is restored before the colour, so the quads are rewritten with the text's own
    // values for the pass that follows.
    _displayedOpacity = displayedOpacity;
    setColor(realColor);
}

// Colour

void Label::updateColor() {
    if (!_textureAtlas) return;
    Color4B color(_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity);
    // With this flag the colour channels are multiplied by the opacity as well: red 200 at opacity
    // 128 becomes 100.
    if (_isOpacityModifyRGB) {
        const float factor = static_cast<float>(_displayedOpacity) / 255.0f;
        color.r = static_cast<uint8_t>(static_cast<float>(color.r) * factor);
        color.g = static_cast<uint8_t>(static_cast<float>(color.g) * factor);
        color.b = static_cast<uint8_t>(static_cast<float>(color.b) * factor);
    }
    for (SpriteBatchNode* batchNode : _batchNodes) {
        TextureAtlas* atlas = batchNode->getTextureAtlas();
        if (!atlas) continue;
        TexturedQuad* quads = atlas->getQuads();
        const ssize_t count = atlas->getTotalQuads();
        for (ssize_t index = 0; index < count; ++index) {
            quads[index].bl.colors = quads[index].br.colors = quads[index].tl.colors =
                quads[index].tr.colors = color;
            // The quads were changed in place, and this call tells the atlas about the change.
            atlas->updateQuad(&quads[index], index);
        }
    }
}

void Label::updateDisplayedColor(const Color3B& parentColor) {
    _displayedColor.r = scaledChannel(_realColor.r, parentColor.r);
    _displayedColor.g = scaledChannel(_realColor.g, parentColor.g);
    _displayedColor.b = scaledChannel(_realColor.b, parentColor.b);
    // updateColor reads _displayedColor, so it must follow the three assignments.
    updateColor();
    if (_textSprite) {
        // The label's displayed colour serves as the parent colour of the sprite, which multiplies
        // it with its own.
        _textSprite->updateDisplayedColor(_displayedColor);
        if (_shadowNode) _shadowNode->updateDisplayedColor(_displayedColor);
    }
}

void Label::updateDisplayedOpacity(uint8_t parentOpacity) {
    _displayedOpacity = scaledChannel(_realOpacity, parentOpacity);
    updateColor();
    if (_textSprite) {
        _textSprite->updateDisplayedOpacity(_displayedOpacity);
        if (_shadowNode) _shadowNode->updateDisplayedOpacity(_displayedOpacity);
    }
}

void Label::setOpacityModifyRGB(bool value) {
    _isOpacityModifyRGB = value;
    for (size_t i = 0; i < _children.size(); ++i) childAt(i)->setOpacityModifyRGB(value);
    if (_reusedLetter) _reusedLetter->setOpacityModifyRGB(true);
}

bool Label::isOpacityModifyRGB() const {
    return _isOpacityModifyRGB;
}

void Label::setBlendFunc(const BlendFunc& blendFunc) {
    // Glyph quads need no more than this, because drawLetters reads the stored function at each
    // draw; the text sprite and its shadow have to be told.
    _blendFunc = blendFunc;
    _blendFuncDirty = true;
    if (_textSprite) {
        _textSprite->setBlendFunc(blendFunc);
        if (_shadowNode) _shadowNode->setBlendFunc(blendFunc);
    }
}

// Letters as sprites

Sprite* Label::getLetter(int letterIndex) {
    if (_systemFontDirty || _currentLabelKind == LabelKind::SYSTEM_FONT) return nullptr;
    // Placements are valid only after a rebuild, so pending changes are applied before the index
    // is checked against _limitShowCount.
    if (_contentDirty) updateContent();
    if (_textSprite || letterIndex < 0 || letterIndex >= _limitShowCount) return nullptr;

    const LetterPlacement& letter = _lettersInfo[static_cast<size_t>(letterIndex)];
    // Line breaks and characters without a glyph occupy an index but have no sprite.
    if (!letter.def.valid) return nullptr;

    // A letter sprite is tagged with its index, so asking twice for the same letter returns the
    // same sprite.
    if (auto* existing = dynamic_cast<Sprite*>(getChildByTag(letterIndex))) return existing;
    // Letters of later pages live in their page's batch node.
    for (SpriteBatchNode* batchNode : _batchNodes) {
        if (batchNode == this) continue;
        if (auto* existing = dynamic_cast<Sprite*>(batchNode->getChildByTag(letterIndex))) return existing;
    }

    const size_t page = static_cast<size_t>(letter.def.page);
    if (page >= _batchNodes.size()) return nullptr;
    const Rect rect(letter.def.U, letter.def.V, letter.def.width, letter.def.height);
    Sprite* sprite = Sprite::createWithTexture(_fontAtlas->getTexture(letter.def.page), rect);
    if (!sprite) return nullptr;
    SpriteBatchNode* batchNode = _batchNodes[page];
    sprite->setBatchNode(batchNode);
    // The placement holds the glyph's top-left corner and the sprite is set by its centre: a glyph
    // of 8 x 12 at (10, 40) gets (14, 34).
    sprite->setPosition(letter.position.x + letter.def.width / 2, letter.position.y - letter.def.height / 2);
    sprite->setOpacity(_realOpacity);
    // The sprite takes over the quad the letter already has at atlasIndex, so no second quad is
    // added for it.
    batchNode->addSpriteWithoutQuad(sprite, letter.atlasIndex, letterIndex);
    return sprite;
}

} // namespace kite
