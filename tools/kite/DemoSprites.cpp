/*
 * Writes the demo sheet, loads it through the animation cache and shows its frames in two rows.
 * The first row holds sprites that are direct children of the parent, the second the children of
 * one batch node, so both ways of drawing appear together. One Animation from the cache drives the
 * walking sprite in each row.
 */
#include "DemoSprites.h"

#include "DemoSheet.h"

#include "2d/sprites/Animation.h"
#include "2d/sprites/AnimationCache.h"
#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "actions/Animate.h"
#include "actions/RepeatForever.h"
#include "core/Node.h"
#include "renderer/Texture2D.h"

#include <iterator>
#include <string>

namespace kite::cli {

namespace {

// A sprite of the frame, placed and scaled as the layout says; null when the frame is missing.
Sprite* makeSprite(const std::string& frameName, float x, float y) {
    Sprite* sprite = Sprite::createWithSpriteFrameName(frameName);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    sprite->setScale(layout::kSpriteScale);
    return sprite;
}

void walk(Sprite* sprite, Animation* animation) {
    // Each sprite gets its own Animate over the shared animation. Four frames of 0.15 seconds make
    // a round of 0.6 seconds.
    sprite->runAction(RepeatForever::create(Animate::create(animation)));
}

} // namespace

// Every return of false comes before the first addChild, so a failure leaves the parent unchanged.
bool addDemoSprites(Node* parent, const std::string& sheetFolder, std::string* error) {
    const std::string animations = writeDemoSheet(sheetFolder, error);
    if (animations.empty()) return false;
    // The animation list names the sheet, so this loads its frames too.
    AnimationCache::getInstance()->addAnimationsWithFile(animations);
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    Animation* walking = AnimationCache::getInstance()->getAnimation(sheet::kWalkAnimation);
    SpriteFrame* tile = frames->getSpriteFrameByName("tile");
    // The tile's texture is checked as well, because the filtering call and the batch node below
    // both use it.
    if (!walking || walking->getFrames().empty() || !tile || !tile->getTexture()) {
        *error = "the sheet " + animations + " gave no walk animation or frames";
        return false;
    }
    // Crisp texels when scaled up.
    tile->getTexture()->setAliasTexParameters();

    // Each row from left to right.
    const struct {
        const char* frame;
        bool flippedX;
        bool walks;
    } selfRow[] = {{"walk-0", false, true},
                   {"tile", false, false},
                   {"tile-rotated", false, false},
                   {"tile", true, false},
                   {"gem", false, false}};
    const char* const batchRow[] = {"walk-0", "walk-1",       "walk-2", "walk-3",
                                    "tile",   "tile-rotated", "gem",    "walk-0"};
    // The walker is picked by index because "walk-0" appears twice: the one at 0 stays still and
    // the one at 7 walks.
    const size_t batchWalker = 7;

    for (size_t i = 0; i < std::size(selfRow); ++i) {
        Sprite* sprite = makeSprite(selfRow[i].frame, layout::kSelfRowX + layout::kSelfRowStep * float(i),
                                    layout::kSelfRowY);
        // The position comes from the index, so a skipped sprite leaves a gap and the others keep
        // their places.
        if (!sprite) continue;
        sprite->setFlippedX(selfRow[i].flippedX);
        parent->addChild(sprite);
        if (selfRow[i].walks) walk(sprite, walking);
    }
    // A batch draws its children with one texture, which works here because every frame comes from
    // the same sheet image.
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(tile->getTexture());
    // Still a success, as the first row is already in place.
    if (!batch) return true;
    parent->addChild(batch);
    for (size_t i = 0; i < std::size(batchRow); ++i) {
        Sprite* sprite = makeSprite(batchRow[i], layout::kBatchRowX + layout::kBatchRowStep * float(i),
                                    layout::kBatchRowY);
        if (!sprite) continue;
        batch->addChild(sprite);
        if (i == batchWalker) walk(sprite, walking);
    }
    return true;
}

} // namespace kite::cli
