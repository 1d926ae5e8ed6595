#pragma once

#include "2d/tilemaps/TMXXMLParser.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace kite::test {

// Reads TMX documents given as text or from tests/2d/data/tmx; no GL needed.
class TMXReaderTest : public ::testing::Test {
protected:
    void TearDown() override {
        Director::getInstance()->setContentScaleFactor(1.0f);
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    static std::string dataDir() { return std::string(KITE_2D_TEST_DATA) + "/tmx"; }

    // A 10 × 10 orthogonal map of 32-pixel tiles around the body.
    static std::string mapXML(const std::string& body) {
        return R"(<map version="1.0" orientation="orthogonal" width="10" height="10" tilewidth="32" )"
               R"(tileheight="32">)" +
               body + "</map>";
    }

    // Autoreleased description of mapXML(body), resources taken from the data folder.
    static TMXMapInfo* readMap(const std::string& body) {
        return TMXMapInfo::createWithXML(mapXML(body), dataDir());
    }

    // The layer's gids, empty when it holds no array.
    static std::vector<uint32_t> gidsOf(const TMXLayerInfo* layer) {
        if (!layer->tiles) return {};
        return std::vector<uint32_t>(layer->tiles, layer->tiles + layer->getCellCount());
    }
};

} // namespace kite::test
