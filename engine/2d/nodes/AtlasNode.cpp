/*
 * Sets up a texture atlas from a tile image and hands its quads to the renderer, with colour and
 * blending chosen to suit the texture's alpha. initWithTexture does the setup and works out how
 * many tiles fit, and draw submits the quads. The node owns one reference to _textureAtlas. While
 * _isOpacityModifyRGB is set, setColor passes Node a colour already scaled by opacity, and
 * _colorUnmodified keeps the colour as the caller gave it.
 */
#include "2d/nodes/AtlasNode.h"

#include "core/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

#include <algorithm>

namespace kite {

AtlasNode* AtlasNode::create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender) {
    auto* node = new AtlasNode();
    if (node->initWithTileFile(tile, tileWidth, tileHeight, itemsToRender)) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

AtlasNode::AtlasNode() = default;

AtlasNode::~AtlasNode() {
    if (_textureAtlas) _textureAtlas->release();
    _textureAtlas = nullptr;
}

bool AtlasNode::initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender) {
    TextureCache* cache = Director::getInstance()->getTextureCache();
    // A missing cache ends as a null texture, which initWithTexture turns down.
    Texture2D* texture = cache ? cache->addImage(tile) : nullptr;
    return initWithTexture(texture, tileWidth, tileHeight, itemsToRender);
}

bool AtlasNode::initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender) {
    // The item counts divide by the item sizes.
    if (!texture || tileWidth <= 0 || tileHeight <= 0) return false;

    _itemWidth = tileWidth;
    _itemHeight = tileHeight;
    _colorUnmodified = Color3B::WHITE;
    _isOpacityModifyRGB = true;
    // Set before updateBlendFunc, which replaces it only when the texture is not premultiplied.
    _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;

    auto* atlas = new TextureAtlas();
    if (!atlas->initWithTexture(texture, itemsToRender)) {
        atlas->release();
        return false;
    }
    setTextureAtlas(atlas);
    // setTextureAtlas took its own reference, so the one from new is dropped here.
    atlas->release();

    updateBlendFunc();
    _isOpacityModifyRGB = texture->hasPremultipliedAlpha();
    calculateMaxItems();
    _quadsToDraw = itemsToRender;
    setGLProgramStateByName(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP);
    return true;
}

void AtlasNode::setGLProgramStateByName(const std::string& name) {
    GLProgramState* state = GLProgramState::getOrCreateWithGLProgramName(name);
    setGLProgramState(state);
}

void AtlasNode::calculateMaxItems() {
    Texture2D* texture = _textureAtlas->getTexture();
    const Size size =
        _ignoreContentScaleFactor ? texture->getContentSizeInPixels() : texture->getContentSize();
    // The cast drops partial tiles: a texture 100 wide with items 32 wide gives 3 per row, and one
    // narrower than an item gives 0.
    _itemsPerColumn = static_cast<int>(size.height / static_cast<float>(_itemHeight));
    _itemsPerRow = static_cast<int>(size.width / static_cast<float>(_itemWidth));
}

void AtlasNode::updateBlendFunc() {
    Texture2D* texture = _textureAtlas ? _textureAtlas->getTexture() : nullptr;
    if (texture && !texture->hasPremultipliedAlpha()) _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void AtlasNode::updateAtlasValues() {}

void AtlasNode::draw(Renderer* renderer, const Mat4& transform, uint32_t /*flags*/) {
    if (!_textureAtlas) return;
    Texture2D* texture = _textureAtlas->getTexture();
    // The renderer reads the quads as they are: never more than the atlas holds.
    const ssize_t quads = std::clamp<ssize_t>(_quadsToDraw, 0, _textureAtlas->getCapacity());
    // _quadCommand is a member because the renderer is given its address, not a copy.
    _quadCommand.init(_globalZOrder, texture ? texture->getName() : 0, _glProgramState, _blendFunc,
                      _textureAtlas->getQuads(), quads, transform);
    renderer->addCommand(&_quadCommand);
}

const Color3B& AtlasNode::getColor() const {
    if (_isOpacityModifyRGB) return _colorUnmodified;
    return Node::getColor();
}

void AtlasNode::setColor(const Color3B& color) {
    Color3B stored = color;
    _colorUnmodified = color;
    if (_isOpacityModifyRGB) {
        const unsigned opacity = getDisplayedOpacity();
        // The integer division truncates: 200 at opacity 128 is 25600 / 255, stored as 100.
        stored.r = static_cast<uint8_t>(stored.r * opacity / 255);
        stored.g = static_cast<uint8_t>(stored.g * opacity / 255);
        stored.b = static_cast<uint8_t>(stored.b * opacity / 255);
    }
    Node::setColor(stored);
}

void AtlasNode::setOpacity(uint8_t opacity) {
    Node::setOpacity(opacity);
    // Starts again from the unscaled colour. Scaling the stored 100 instead, on the way back to
    // opacity 255, would never return to 200.
    if (_isOpacityModifyRGB) setColor(_colorUnmodified);
}

void AtlasNode::setOpacityModifyRGB(bool value) {
    // Read before the flag changes, because getColor picks its source by that flag.
    const Color3B color = getColor();
    _isOpacityModifyRGB = value;
    setColor(color);
}

bool AtlasNode::isOpacityModifyRGB() const {
    return _isOpacityModifyRGB;
}

Texture2D* AtlasNode::getTexture() const {
    return _textureAtlas ? _textureAtlas->getTexture() : nullptr;
}

void AtlasNode::setTexture(Texture2D* texture) {
    if (!_textureAtlas) return;
    _textureAtlas->setTexture(texture);
    updateBlendFunc();
    // A null texture has no alpha mode to read, so the flag stays.
    if (texture) setOpacityModifyRGB(texture->hasPremultipliedAlpha());
}

void AtlasNode::setBlendFunc(const BlendFunc& blendFunc) {
    _blendFunc = blendFunc;
}

const BlendFunc& AtlasNode::getBlendFunc() const {
    return _blendFunc;
}

void AtlasNode::setTextureAtlas(TextureAtlas* textureAtlas) {
    // Retained first, so that passing the atlas already held cannot free it between the two calls.
    if (textureAtlas) textureAtlas->retain();
    if (_textureAtlas) _textureAtlas->release();
    _textureAtlas = textureAtlas;
}

} // namespace kite
