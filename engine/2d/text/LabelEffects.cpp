/*
 * Switches a label's outline, glow and shadow on and off and picks the shader program that fits.
 * An effect is stored as the current effect plus its colour, and updateShaderProgram turns that
 * into a program and the uniform locations that drawing writes to. For TTF labels an outline or
 * glow may also need a changed font configuration, which goes through setTTFConfig. The shadow is
 * independent of the current effect, but disableEffect ends both.
 */
#include "2d/text/Label.h"

#include "2d/sprites/Sprite.h"
#include "core/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"

namespace kite {

namespace {

Color4F toFloat(const Color4B& color) {
    // Maps 0 to 255 onto 0 to 1, the range in which the colours are sent to the shader.
    return Color4F(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f);
}

} // namespace

void Label::updateShaderProgram() {
    const char* name = nullptr;
    switch (_currLabelEffect) {
    case LabelEffect::NORMAL:
        if (_useDistanceField)
            name = GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_NORMAL;
        else if (_useA8Shader)
            name = GLProgram::SHADER_NAME_LABEL_NORMAL;
        else
            name = GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR;
        break;
    case LabelEffect::OUTLINE:
        name = GLProgram::SHADER_NAME_LABEL_OUTLINE;
        break;
    case LabelEffect::GLOW:
        // Glow needs distance fields; without them the program stays.
        if (_useDistanceField) name = GLProgram::SHADER_NAME_LABEL_DISTANCEFIELD_GLOW;
        break;
    }

    if (name) {
        // If no state is found for the name, the label keeps its present program, and the
        // locations below are read from that one.
        GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(name);
        if (state) setGLProgramState(state);
    }

    GLProgram* program = _glProgramState ? _glProgramState->getGLProgram() : nullptr;
    if (!program) return;
    if (_currLabelEffect == LabelEffect::OUTLINE || (_currLabelEffect == LabelEffect::GLOW && name))
        _uniformEffectColor = program->getUniformLocationForName("u_effectColor");
    // Locations belong to one program, so they are looked up again whenever the program may have
    // changed.
    _uniformTextColor = program->getUniformLocationForName("u_textColor");
}

void Label::setTextColor(const Color4B& color) {
    _textColor = color;
    // For TTF labels drawLetters sends this copy as a uniform, so a new text colour needs no
    // change to the quads.
    _textColorF = toFloat(color);
}

void Label::enableShadow(const Color4B& shadowColor, const Size& offset, int /*blurRadius*/) {
    _shadowEnabled = true;
    // Makes the next visit compute the shadow transform even if the label has not moved.
    _shadowDirty = true;
    _shadowColor3B = Color3B(shadowColor.r, shadowColor.g, shadowColor.b);
    _shadowOpacity = shadowColor.a / 255.0f;

    const float scale = Director::getInstance() ? Director::getInstance()->getContentScaleFactor() : 1.0f;
    // The offset is multiplied by the content scale: (2, -2) at scale 2 becomes (4, -4).
    _shadowOffset = Size(offset.width * scale, offset.height * scale);
    // Blurred shadows are not drawn.
    _shadowBlurRadius = 0;

    // A text sprite has its shadow as a separate node, which is updated in place instead of being
    // rebuilt.
    if (_textSprite && _shadowNode) {
        _shadowNode->setColor(_shadowColor3B);
        _shadowNode->setOpacity(static_cast<uint8_t>(_shadowOpacity * _displayedOpacity));
        _shadowNode->setPosition(_shadowOffset.width, _shadowOffset.height);
    }
}

void Label::enableOutline(const Color4B& outlineColor, int outlineSize) {
    _effectColor = outlineColor;
    _effectColorF = toFloat(outlineColor);
    // A size of zero or less changes the stored effect colour and nothing else; removing an
    // outline is the job of disableEffect.
    if (outlineSize <= 0) return;

    _outlineSize = outlineSize;
    // The configuration is applied again only if the size differs, so a mere colour change does
    // not touch the font.
    if (_currentLabelKind == LabelKind::TTF && _fontConfig.outlineSize != outlineSize) {
        TTFConfig config = _fontConfig;
        config.outlineSize = outlineSize;
        setTTFConfig(config);
        updateShaderProgram();
    }
    _currLabelEffect = LabelEffect::OUTLINE;
    // System-font text has its outline drawn into the image, so the content must be built again.
    _contentDirty = true;
}

void Label::enableGlow(const Color4B& glowColor) {
    if (_currentLabelKind != LabelKind::TTF) return;
    if (!_fontConfig.distanceFieldEnabled) {
        TTFConfig config = _fontConfig;
        // Turning on distance fields clears the outline size in the same configuration.
        config.outlineSize = 0;
        config.distanceFieldEnabled = true;
        setTTFConfig(config);
        _contentDirty = true;
    }
    _currLabelEffect = LabelEffect::GLOW;
    _effectColor = glowColor;
    _effectColorF = toFloat(glowColor);
    // Comes after the effect is set, because the program is chosen by _currLabelEffect.
    updateShaderProgram();
}

void Label::disableEffect() {
    if (_currLabelEffect == LabelEffect::OUTLINE && _currentLabelKind == LabelKind::TTF) {
        // The outline size is part of the font configuration, so it has to be taken out there as
        // well.
        TTFConfig config = _fontConfig;
        config.outlineSize = 0;
        setTTFConfig(config);
    }
    _currLabelEffect = LabelEffect::NORMAL;
    updateShaderProgram();
    _contentDirty = true;
    _shadowEnabled = false;
    if (_shadowNode) {
        Node::removeChild(_shadowNode, true);
        _shadowNode = nullptr;
    }
}

void Label::setFontDefinition(const FontDefinition& textDefinition) {
    _fontDefinition = textDefinition;
    if (_fontDefinition._shadow._shadowEnabled) {
        _fontDefinition._shadow._shadowEnabled = false;
        // An opacity of 0.5 becomes alpha 127. The flag was cleared first, which leaves the shadow
        // to the label and out of the text image.
        enableShadow(Color4B(0, 0, 0, static_cast<uint8_t>(_fontDefinition._shadow._shadowOpacity * 255)),
                     _fontDefinition._shadow._shadowOffset,
                     static_cast<int>(_fontDefinition._shadow._shadowBlur));
    }
    // From now on updateContent leaves the definition alone and does not fill it from the label's
    // fields.
    _compatibleMode = true;
}

} // namespace kite
