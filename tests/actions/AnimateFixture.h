#pragma once

#include "2d/sprites/Animation.h"
#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrame.h"
#include "actions/Animate.h"
#include "core/ActionManager.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"

#include "support/DrawingTestFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace kite::test {

// A sprite that records every frame set on it through the frame pointer.
class RecordingSprite : public Sprite {
public:
    static RecordingSprite* create(Texture2D* texture, const Rect& rect) {
        auto* sprite = new RecordingSprite();
        sprite->initWithTexture(texture, rect);
        sprite->autorelease();
        return sprite;
    }

    using Sprite::setSpriteFrame;
    void setSpriteFrame(SpriteFrame* frame) override {
        shown.push_back(frame);
        Sprite::setSpriteFrame(frame);
    }

    std::vector<SpriteFrame*> shown;
};

// Four one-pixel frames of a 4 x 1 texture (red, green, blue, white) and a sprite showing a
// fifth, black pixel; animations built over them.
class AnimateTest : public DrawingTest {
protected:
    static constexpr int kFrames = 4;

    void SetUp() override {
        DrawingTest::SetUp();
        const uint8_t rgba[] = {255, 0,   0,   255, 0,   255, 0, 255, 0, 0,
                                255, 255, 255, 255, 255, 255, 0, 0,   0, 255};
        auto* image = new Image();
        ASSERT_TRUE(image->initWithRawData(rgba, sizeof rgba, 5, 1, 8, false));
        texture = new Texture2D();
        ASSERT_TRUE(texture->initWithImage(image, Texture2D::PixelFormat::RGBA8888));
        texture->setAliasTexParameters(); // no bleeding between the one-pixel frames
        image->release();
        for (int i = 0; i < kFrames; ++i) {
            frames.push_back(SpriteFrame::createWithTexture(texture, Rect(static_cast<float>(i), 0, 1, 1)));
            frames.back()->retain();
        }
        sprite = RecordingSprite::create(texture, Rect(4, 0, 1, 1));
        sprite->retain();
    }

    void TearDown() override {
        director()->getActionManager()->removeAllActions();
        sprite->release();
        for (SpriteFrame* frame : frames) frame->release();
        texture->release();
        DrawingTest::TearDown();
    }

    // Frame i of the animation shows frames[i] for units[i] delay units; infos[i], when
    // given, is its user information.
    Animation* animation(const std::vector<float>& units, float delayPerUnit, unsigned loops = 1,
                         const std::vector<ValueMap>& infos = {}) {
        Vector<AnimationFrame*> list;
        for (size_t i = 0; i < units.size(); ++i)
            list.pushBack(AnimationFrame::create(frames[i % kFrames], units[i],
                                                 i < infos.size() ? infos[i] : ValueMap()));
        return Animation::create(list, delayPerUnit, loops);
    }

    // The indices (into frames) of the frames set on the sprite since the last call.
    std::vector<int> takeShown() {
        std::vector<int> indices;
        for (SpriteFrame* frame : sprite->shown) {
            const auto it = std::find(frames.begin(), frames.end(), frame);
            indices.push_back(it == frames.end() ? -1 : static_cast<int>(it - frames.begin()));
        }
        sprite->shown.clear();
        return indices;
    }

    // The frame (index into frames) the sprite shows now, or -1 for another one.
    int displayed() const {
        for (int i = 0; i < kFrames; ++i)
            if (sprite->isFrameDisplayed(frames[static_cast<size_t>(i)])) return i;
        return -1;
    }

    Texture2D* texture = nullptr;
    std::vector<SpriteFrame*> frames;
    RecordingSprite* sprite = nullptr;
};

} // namespace kite::test
