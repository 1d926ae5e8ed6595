#pragma once

#include "2d/SpriteDrawingFixture.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "armature/DataReaderHelper.h"
#include "base/AutoreleasePool.h"

#include <string>

namespace kite::studio::test {

using kite::test::kBluePixel;
using kite::test::kClearPixel;
using kite::test::kGreenPixel;
using kite::test::kRedPixel;
using kite::test::Pixel;

// A folder of its own for the files a test writes: a sprite sheet (sheet.plist, sheet.png) of
// three 8 x 8 frames, red.png, green.png and blue.png, and whatever data files the test adds.
// The data cache, the reader and the frame cache are destroyed after each test.
class ArmatureTest : public kite::test::SpriteDrawingTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file into the folder; returns its full path.
    std::string write(const std::string& name, const std::string& content) const;
    std::string path(const std::string& name) const { return folder + "/" + name; }
    void writeSheet() const;
    // Loads the sheet's frames into the sprite frame cache.
    void loadSheet() const;

    static ArmatureDataManager* cache() { return ArmatureDataManager::getInstance(); }
    static void drainPool() { kite::PoolManager::getInstance()->getCurrentPool()->clear(); }

    std::string folder;
};

// The two-bone fixture in the three formats: "duo", bones "body" (red) and "arm" (green, child
// of body, 20 above it); the movement "walk" moves both from x 16 to x 36 over frames 0 to 10,
// at y 24 and 44.
std::string duoXml();
std::string duoJson();
// The same as an armature binary file (records in the editor's order of children).
std::string duoBinary();

} // namespace kite::studio::test
