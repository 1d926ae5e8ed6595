/*
 * Keeps one render target and one small grey texture for the whole process, and makes a new sprite
 * over that texture on each call.
 */
#include "floors/TableCells.h"

#include "2d/sprites/Sprite.h"
#include "renderer/Texture2D.h"

#include <cstdint>
#include <vector>

namespace kite::bench {

namespace {

Texture2D* tableCellTexture() {
    static Texture2D* texture = [] {
        auto* made = new Texture2D();
        // Alpha is 200 as well, like the colour channels.
        std::vector<uint8_t> pixels(8 * 8 * 4, 200);
        made->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                           Texture2D::PixelFormat::RGBA8888, 8, 8, Size(8, 8));
        return made;
    }();
    return texture;
}

} // namespace

HeadlessTarget& tableTarget() {
    static HeadlessTarget made(kTableTargetWidth, kTableTargetHeight);
    return made;
}

Sprite* tableCellSprite() {
    Sprite* sprite = Sprite::createWithTexture(tableCellTexture());
    sprite->setAnchorPoint(Vec2::ZERO);
    // The factors are 1136 / 8 = 142 and (50 - 2) / 8 = 6, giving 1136 x 48.
    sprite->setScale(kTableTargetWidth / 8.0f, (kTableCellHeight - 2) / 8.0f);
    return sprite;
}

} // namespace kite::bench
