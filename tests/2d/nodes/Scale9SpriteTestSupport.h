#pragma once

#include "2d/nodes/Scale9Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "renderer/Texture2D.h"

#include "2d/SpriteDrawingFixture.h"

#include <vector>

namespace kite::test {

// Nine-slice sprites over textures made from bytes, drawn in the 64 x 64 frame.
class Scale9SpriteTest : public SpriteDrawingTest {
protected:
    // A width x height texture whose texel (x, y) (y from the top) is colourAt(x, y).
    template <typename F>
    Texture2D* paintedTexture(int width, int height, F&& colourAt) {
        std::vector<unsigned char> bytes;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const Pixel texel = colourAt(x, y);
                bytes.insert(bytes.end(), texel.begin(), texel.end());
            }
        Texture2D* made = rawTexture(bytes, width, height);
        if (made == nullptr) return nullptr;
        made->setAliasTexParameters();
        owned.push_back(made);
        return made;
    }

    Texture2D* whiteTexture(int width, int height) {
        return paintedTexture(width, height, [](int, int) { return kWhitePixel; });
    }

    // Sliced over the whole texture.
    extension::Scale9Sprite* sliced(Texture2D* texture, const Rect& capInsets) {
        auto* sprite = keep(extension::Scale9Sprite::create());
        sprite->initWithBatchNode(SpriteBatchNode::createWithTexture(texture, 9), Rect::ZERO, capInsets);
        return sprite;
    }
};

} // namespace kite::test
