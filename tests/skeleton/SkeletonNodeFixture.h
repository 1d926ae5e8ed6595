#pragma once

#include "2d/SpriteDrawingFixture.h"
#include "skeleton/Skeleton.h"
#include "skeleton/SkeletonAnimation.h"

#include <string>

namespace spine::test {

inline std::string dataPath(const std::string& name) {
    return std::string(KITE_SKELETON_TEST_DATA) + "/" + name;
}

// Skeleton nodes over the hand-written files of data/ (pages red, green and white, 4 x 4 texels,
// nearest filtering), drawn into the 64 x 64 frame of the sprite-drawing fixture.
class SkeletonNodeTest : public kite::test::SpriteDrawingTest {
protected:
    template <typename Node = Skeleton>
    Node* load(const std::string& json, const std::string& atlas = "pages.atlas") {
        Node* node = keep(Node::createWithFile(dataPath(json), dataPath(atlas), 1));
        EXPECT_NE(node, nullptr) << json;
        if (node) node->setPremultipliedAlpha(false);
        return node;
    }

    static bool near(const kite::test::Pixel& pixel, const kite::test::Pixel& expected, int tolerance = 2) {
        for (int i = 0; i < 4; ++i)
            if (std::abs(pixel[i] - expected[i]) > tolerance) return false;
        return true;
    }
};

} // namespace spine::test
