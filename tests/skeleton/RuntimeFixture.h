/*
 * Base fixture for tests of the runtime without nodes or files. SetUp resets the shared hooks and
 * parses kAtlasText, and read() then turns JSON into skeleton data whose regions come from that
 * atlas.
 */
#pragma once

#include "skeleton/runtime/Atlas.h"
#include "skeleton/runtime/Glue.h"
#include "skeleton/runtime/Pose.h"
#include "skeleton/runtime/SkeletonJson.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace spine::test {

// One 64 x 64 page with a region "white" (16 x 16 at 0, 0) and a region "red" beside it.
inline constexpr const char* kAtlasText = "page.png\n"
                                          "size: 64,64\n"
                                          "format: RGBA8888\n"
                                          "filter: Linear,Linear\n"
                                          "repeat: none\n"
                                          "white\n"
                                          "  rotate: false\n"
                                          "  xy: 0, 0\n"
                                          "  size: 16, 16\n"
                                          "red\n"
                                          "  xy: 16, 0\n"
                                          "  size: 16, 16\n";

// The runtime alone: no glue hooks (nothing is read from files, no page textures).
class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the atlas is read, because hooks left by an earlier test would otherwise
        // take part in reading it.
        glueHooks() = spGlueHooks{};
        atlas = spAtlas::read(kAtlasText, std::char_traits<char>::length(kAtlasText), "");
        ASSERT_NE(atlas, nullptr);
    }

    // The reader is local, so its error is copied out before it goes. Each call overwrites
    // lastError.
    std::unique_ptr<spSkeletonData> read(const std::string& json, float scale = 1) {
        spSkeletonJson reader(atlas.get());
        reader.scale = scale;
        auto data = reader.readSkeletonData(json.data(), json.size());
        lastError = reader.error;
        return data;
    }

    // Attachments point at regions owned by this atlas, so it has to outlive the data that read()
    // returns.
    std::unique_ptr<spAtlas> atlas;
    std::string lastError;
};

} // namespace spine::test
