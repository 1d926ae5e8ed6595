#pragma once

#include "2d/sprites/AnimationCache.h"
#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "base/AutoreleasePool.h"
#include "base/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include "support/DrawingTestFixture.h"

#include <string>

namespace kite::test {

// A current GL context and Director, with the hand-written sheets of tests/2d/data on the search
// path; the frame and animation caches are destroyed before the context goes.
class SpriteSheetTest : public DrawingTest {
protected:
    void SetUp() override {
        DrawingTest::SetUp();
        FileUtils::getInstance()->addSearchPath(dataDir() + "/", true);
    }

    void TearDown() override {
        AnimationCache::destroyInstance();
        SpriteFrameCache::destroyInstance();
        PoolManager::getInstance()->getCurrentPool()->clear();
        DrawingTest::TearDown();
    }

    static std::string dataDir() { return KITE_2D_TEST_DATA; }

    SpriteFrameCache* frames() const { return SpriteFrameCache::getInstance(); }
    SpriteFrame* frame(const std::string& name) const { return frames()->getSpriteFrameByName(name); }
    // The texture cache's texture of a data file, loading it when needed.
    Texture2D* textureOf(const std::string& file) const {
        return director()->getTextureCache()->addImage(file);
    }
    // Gives back the autoreleased references, so that the caches hold the only ones.
    static void drainPool() { PoolManager::getInstance()->getCurrentPool()->clear(); }
};

} // namespace kite::test
