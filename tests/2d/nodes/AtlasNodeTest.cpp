/*
 * Checks a node that draws equally sized tiles of one texture: how many tiles fit, which blend and
 * colour it takes from the texture, and what it hands to the renderer. Most tests build nodes over
 * small white textures through the fixture's helpers, and the last one loads a real PNG through
 * the texture cache. Whether the texture is premultiplied decides the blend at initialisation and
 * whether opacity is folded into the stored colour.
 */
#include "2d/nodes/AtlasNode.h"

#include "base/FileUtils.h"
#include "platform/PngWriter.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

#include "support/DrawingTestFixture.h"
#include "support/RawTexture.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite {
namespace {

class AtlasNodeTest : public test::DrawingTest {
protected:
    // Gives back the one reference held on each object, before the base fixture is taken down.
    void TearDown() override {
        for (Ref* object : owned) object->release();
        owned.clear();
        test::DrawingTest::TearDown();
    }

    // A texture of width x height pixels, premultiplied or not.
    Texture2D* texture(int width, int height, bool premultiplied) {
        Texture2D* made = test::whiteTexture(width, height, premultiplied);
        // A failed texture comes back as null and is not recorded, since TearDown() calls
        // release() on each entry.
        if (made) owned.push_back(made);
        return made;
    }

    // The node is recorded before it is initialised, so it is released even if that fails. The
    // default of 4 items matches a 4 x 4 texture cut into 2 x 2 tiles.
    AtlasNode* node(Texture2D* tex, int itemWidth, int itemHeight, int items = 4) {
        auto* made = new AtlasNode();
        owned.push_back(made);
        EXPECT_TRUE(made->initWithTexture(tex, itemWidth, itemHeight, items));
        return made;
    }

    std::vector<Ref*> owned;
};

TEST_F(AtlasNodeTest, ItemsFitTheTextureInPoints) {
    struct Case {
        int itemWidth;
        int itemHeight;
        float scale;
        bool ignoreScale;
        int perRow;
        int perColumn;
    };
    // The 256 x 128 pixel texture divided by the item size, rounded down: 256 / 100 gives 2 and
    // 128 / 100 gives 1. At scale 2 it measures 128 x 64 points, so 16 x 32 items fit 8 by 2,
    // unless the scale is ignored and pixels count again.
    const Case cases[] = {
        {16, 32, 1.0f, false, 16, 4},
        {100, 100, 1.0f, false, 2, 1},
        {16, 32, 2.0f, false, 8, 2},
        {16, 32, 2.0f, true, 16, 4},
    };
    Texture2D* tex = texture(256, 128, true);
    for (const Case& c : cases) {
        // The scale and the ignore flag must both be set before initWithTexture(), which works out
        // the item counts.
        director()->setContentScaleFactor(c.scale);
        auto* atlas = new AtlasNode();
        atlas->setIgnoreContentScaleFactor(c.ignoreScale);
        ASSERT_TRUE(atlas->initWithTexture(tex, c.itemWidth, c.itemHeight, 3));
        EXPECT_EQ(atlas->getItemsPerRow(), c.perRow) << c.itemWidth << " scale " << c.scale;
        EXPECT_EQ(atlas->getItemsPerColumn(), c.perColumn) << c.itemHeight << " scale " << c.scale;
        EXPECT_EQ(atlas->getQuadsToDraw(), 3);
        // Capacity is the number of items asked for, not the number of tiles in the texture.
        EXPECT_EQ(atlas->getTextureAtlas()->getCapacity(), 3);
        EXPECT_EQ(atlas->getTexture(), tex);
        atlas->release();
    }
    // The scale belongs to the shared Director, so it is put back for whatever runs next.
    director()->setContentScaleFactor(1.0f);
}

TEST_F(AtlasNodeTest, BlendAndColourFollowPremultiplication) {
    struct Case {
        bool premultiplied;
        BlendFunc blend;
    };
    for (const Case& c :
         {Case{false, BlendFunc::ALPHA_NON_PREMULTIPLIED}, Case{true, BlendFunc::ALPHA_PREMULTIPLIED}}) {
        AtlasNode* atlas = node(texture(4, 4, c.premultiplied), 2, 2);
        EXPECT_EQ(atlas->getBlendFunc(), c.blend) << c.premultiplied;
        EXPECT_EQ(atlas->isOpacityModifyRGB(), c.premultiplied);
        EXPECT_EQ(atlas->getGLProgramState()->getGLProgram(),
                  GLProgramCache::getInstance()->getGLProgram(
                      GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR_NO_MVP));
    }
}

TEST_F(AtlasNodeTest, OpacityFoldsIntoTheStoredColour) {
    AtlasNode* atlas = node(texture(4, 4, true), 2, 2);
    atlas->setOpacity(128);
    atlas->setColor(Color3B(200, 100, 50));
    // The qualified call reads the colour stored in the base class, after folding: 200 x 128 / 255
    // is about 100.4, stored as 100. The node's own getColor() must still return the colour that
    // was set.
    EXPECT_EQ(atlas->Node::getColor(), Color3B(100, 50, 25));
    EXPECT_EQ(atlas->getColor(), Color3B(200, 100, 50));

    // Changing only the opacity folds again from the original colour, not from the reduced one, so
    // nothing is lost.
    atlas->setOpacity(255);
    EXPECT_EQ(atlas->Node::getColor(), Color3B(200, 100, 50));

    atlas->setOpacity(128);
    atlas->setOpacityModifyRGB(false);
    EXPECT_EQ(atlas->Node::getColor(), Color3B(200, 100, 50)) << "passed on unchanged";
    EXPECT_EQ(atlas->getColor(), Color3B(200, 100, 50));
}

// The blend function stays as it was, while the opacity flag follows the new texture.
TEST_F(AtlasNodeTest, ANewTextureKeepsTheBlendButTakesItsPremultiplication) {
    AtlasNode* atlas = node(texture(4, 4, false), 2, 2);
    Texture2D* premultiplied = texture(4, 4, true);
    atlas->setTexture(premultiplied);
    EXPECT_EQ(atlas->getTexture(), premultiplied);
    EXPECT_EQ(atlas->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_TRUE(atlas->isOpacityModifyRGB());
}

TEST_F(AtlasNodeTest, DrawQueuesOneQuadCommand) {
    Texture2D* tex = texture(4, 4, true);
    AtlasNode* atlas = node(tex, 2, 2, 4);
    atlas->setGlobalZOrder(3);
    Mat4 transform;
    Mat4::createTranslation(5, 6, 0, &transform);

    // Even with nothing to draw, the command is filled in completely, so its fields can be checked
    // at a count of 0.
    atlas->setQuadsToDraw(0);
    atlas->draw(renderer(), transform, 0);
    // A reference to the node's own command, so after the second draw it shows the new count.
    const QuadCommand& command = atlas->getQuadCommand();
    EXPECT_EQ(command.getQuadCount(), 0);
    EXPECT_EQ(command.getTextureID(), tex->getName());
    EXPECT_EQ(command.getGlobalOrder(), 3.0f);
    EXPECT_EQ(command.getQuads(), atlas->getTextureAtlas()->getQuads());
    // Elements 12 and 13 hold the x and y translation of a column-major matrix.
    EXPECT_EQ(command.getModelView().m[12], 5.0f);
    EXPECT_EQ(command.getModelView().m[13], 6.0f);
    EXPECT_EQ(command.getBlendType(), BlendFunc::ALPHA_PREMULTIPLIED);

    // Never more quads than the atlas holds.
    atlas->setQuadsToDraw(10);
    atlas->draw(renderer(), transform, 0);
    // The smaller of the 10 requested and the 4 held.
    EXPECT_EQ(command.getQuadCount(), 4);
    // Drops the queued commands, which belong to the node, before the node is released.
    renderer()->clean();
}

TEST_F(AtlasNodeTest, TileFilesComeFromTheTextureCache) {
    // The process id keeps test programs running side by side out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("kite-atlas-node-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> rgba(8 * 4 * 4, 255);
    ASSERT_TRUE(platform::writePng((folder / "tiles.png").string(), rgba.data(), 8, 4));
    FileUtils::getInstance()->addSearchPath(folder.string() + "/", true);

    AtlasNode* atlas = AtlasNode::create("tiles.png", 4, 2, 2);
    ASSERT_NE(atlas, nullptr);
    // The same pointer under the file name shows that the node took its texture from the cache
    // instead of loading a private copy.
    EXPECT_EQ(atlas->getTexture(), director()->getTextureCache()->getTextureForKey("tiles.png"));
    EXPECT_EQ(atlas->getItemsPerRow(), 2);
    EXPECT_EQ(atlas->getItemsPerColumn(), 2);
    // The single reference is the autorelease pool's, so the test must not release the node
    // itself.
    EXPECT_EQ(atlas->getReferenceCount(), 1u);

    TextureAtlas* textureAtlas = TextureAtlas::createWithFile("tiles.png", 5);
    ASSERT_NE(textureAtlas, nullptr);
    EXPECT_EQ(textureAtlas->getTexture(), atlas->getTexture());
    EXPECT_EQ(textureAtlas->getCapacity(), 5);

    // A failed load gives null, not a half-built object, so callers have to check the result.
    EXPECT_EQ(AtlasNode::create("missing.png", 4, 2, 2), nullptr);
    EXPECT_EQ(TextureAtlas::createWithFile("missing.png", 5), nullptr);
    // With a width of 0 the items per row, 8 / 0, would have no value.
    EXPECT_EQ(AtlasNode::create("tiles.png", 0, 2, 2), nullptr) << "an item must have a size";
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kite
