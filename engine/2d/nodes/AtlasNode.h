#pragma once

#include "2d/nodes/TextureProtocol.h"
#include "core/Node.h"
#include "renderer/BlendFunc.h"
#include "renderer/QuadCommand.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace kite {

class Renderer;
class Texture2D;
class TextureAtlas;

// Draws a run of equally sized items cut from one texture through a texture atlas, as one quad
// command a frame. Subclasses fill the quads in updateAtlasValues.
class AtlasNode : public Node, public TextureProtocol {
public:
    // Null when initWithTileFile fails.
    static AtlasNode* create(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);

    AtlasNode();
    ~AtlasNode() override;

    // The texture comes from the Director's texture cache.
    bool initWithTileFile(const std::string& tile, int tileWidth, int tileHeight, int itemsToRender);
    // False for a null texture, non-positive item sizes or an atlas that cannot be made.
    bool initWithTexture(Texture2D* texture, int tileWidth, int tileHeight, int itemsToRender);

    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override;
    void setColor(const Color3B& color) override;
    void setOpacityModifyRGB(bool value) override;
    bool isOpacityModifyRGB() const override;

    // Fills the quads; nothing here.
    virtual void updateAtlasValues();
    Texture2D* getTexture() const override;
    // Keeps the quads; the blend function follows the texture and opacity-modifies-RGB becomes
    // whether it is premultiplied.
    void setTexture(Texture2D* texture) override;
    void setBlendFunc(const BlendFunc& blendFunc) override;
    const BlendFunc& getBlendFunc() const override;

    TextureAtlas* getTextureAtlas() const { return _textureAtlas; }
    void setTextureAtlas(TextureAtlas* textureAtlas);
    ssize_t getQuadsToDraw() const { return _quadsToDraw; }
    void setQuadsToDraw(ssize_t quadsToDraw) { _quadsToDraw = quadsToDraw; }

    int getItemsPerRow() const { return _itemsPerRow; }
    int getItemsPerColumn() const { return _itemsPerColumn; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    // Item sizes and the texture measured in pixels instead of points.
    void setIgnoreContentScaleFactor(bool ignore) { _ignoreContentScaleFactor = ignore; }
    bool isIgnoreContentScaleFactor() const { return _ignoreContentScaleFactor; }
    const QuadCommand& getQuadCommand() const { return _quadCommand; }

protected:
    // (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA) for a texture that is not premultiplied.
    void updateBlendFunc();
    void calculateMaxItems();
    void setGLProgramStateByName(const std::string& name);

    int _itemsPerRow = 0;
    int _itemsPerColumn = 0;
    int _itemWidth = 0;
    int _itemHeight = 0;
    Color3B _colorUnmodified = Color3B(0, 0, 0);
    TextureAtlas* _textureAtlas = nullptr;
    bool _isOpacityModifyRGB = false;
    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    ssize_t _quadsToDraw = 0;
    int32_t _uniformColor = 0;
    bool _ignoreContentScaleFactor = false;
    QuadCommand _quadCommand;
};

} // namespace kite
