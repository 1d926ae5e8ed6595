/*
 * Checks skeleton nodes end to end against a real GL context. A typical test loads a node through
 * the fixture, swaps attachments on its slots, renders one frame, and then reads back pixels,
 * recorded GL calls, renderer statistics or the quads left in a texture atlas. The file-reading
 * tests work below the node instead, on the atlas reader and the file callback, with small files
 * written to a temporary folder. Expected numbers follow from the geometry in the data files, so
 * changing those files means recomputing them here.
 */
#include "SkeletonNodeFixture.h"

#include "base/Log.h"
#include "core/Director.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"
#include "skeleton/SkeletonGlue.h"
#include "support/GLCallRecorder.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace spine::test {
namespace {

using kite::test::GLCallRecorder;
using kite::test::LogCapture;

TEST_F(SkeletonNodeTest, MadeFromFilesWithItsDefaults) {
    // Created directly, because load() switches premultiplied alpha off and would hide the default
    // checked below.
    Skeleton* node = keep(Skeleton::createWithFile(dataPath("animated.json"), dataPath("pages.atlas"), 1));
    ASSERT_NE(node, nullptr);
    EXPECT_FLOAT_EQ(node->getTimeScale(), 1);
    EXPECT_FALSE(node->getDebugSlots());
    EXPECT_FALSE(node->getDebugBones());
    EXPECT_TRUE(node->isPremultipliedAlpha());
    EXPECT_EQ(node->getBlendFunc(), kite::BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(node->getGLProgramState()->getGLProgram(),
              kite::GLProgramCache::getInstance()->getGLProgram(
                  kite::GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
    ASSERT_NE(node->getRootBone(), nullptr);
    // Compares addresses: the node hands out the skeleton's own bones and slots, not copies.
    EXPECT_EQ(node->getRootBone(), &node->getSkeleton()->bones[0]);
    EXPECT_EQ(node->findBone("mover")->data->length, 12);
    EXPECT_EQ(node->findSlot("shadow"), &node->getSkeleton()->slots[1]);
    EXPECT_EQ(node->findSlot("nothing"), nullptr);

    // One retained engine texture atlas of capacity 4 per page, sized like its texture.
    auto* attachment = static_cast<spRegionAttachment*>(node->getAttachment("body", "box"));
    ASSERT_NE(attachment, nullptr);
    kite::TextureAtlas* atlas = node->getTextureAtlas(attachment);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->getCapacity(), 4);
    EXPECT_EQ(atlas->getTexture()->getPixelsWide(), 4);
    EXPECT_EQ(node->getTextureAtlas(static_cast<spRegionAttachment*>(node->getAttachment("body", "alt")))
                  ->getTexture()
                  ->getPixelsWide(),
              4);
    EXPECT_TRUE(node->setAttachment("body", "alt"));
    // An unknown name is refused with false, unlike the empty name, which other tests use to clear
    // a slot.
    EXPECT_FALSE(node->setAttachment("body", "nope"));
    EXPECT_FALSE(node->setSkin("nope"));

    // A scale of 0 is 1 / the content scale factor.
    director()->setContentScaleFactor(2);
    // The factor has to be set before loading, since the scale is applied to the data as it is
    // read: 12 * 1/2 = 6 for the bone that measured 12 above.
    Skeleton* half = keep(Skeleton::createWithFile(dataPath("animated.json"), dataPath("pages.atlas"), 0));
    ASSERT_NE(half, nullptr);
    EXPECT_FLOAT_EQ(half->findBone("mover")->data->length, 6);
    director()->setContentScaleFactor(1);
}

TEST_F(SkeletonNodeTest, UnreadableFilesGiveNullAndNameTheFile) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "kite-skeleton-missing-page";
    std::filesystem::create_directories(folder);
    // Names a page image that is never written, so the atlas text can be read and the failure
    // comes from the image.
    std::ofstream(folder / "lost.atlas") << "lost.png\nsize: 4,4\nred\n  xy: 0, 0\n  size: 4, 4\n";
    // The parent "b" is not defined anywhere, so this is valid JSON but not a valid skeleton.
    std::ofstream(folder / "bad.json") << "{ \"bones\": [ { \"name\": \"a\", \"parent\": \"b\" } ] }";
    const std::string lostAtlas = (folder / "lost.atlas").string();
    struct Case {
        const char* name;
        std::string json;
        std::string atlas;
        std::string expected;
    };
    const Case cases[] = {
        {"missing atlas", dataPath("animated.json"), dataPath("none.atlas"),
         "skeleton: cannot read atlas " + dataPath("none.atlas")},
        {"missing page image", dataPath("animated.json"), lostAtlas,
         "skeleton: cannot load atlas page image " + (folder / "lost.png").string()},
        {"missing skeleton", dataPath("none.json"), dataPath("pages.atlas"),
         "skeleton: cannot read skeleton data " + dataPath("none.json")},
        {"malformed skeleton", (folder / "bad.json").string(), dataPath("pages.atlas"),
         "skeleton: cannot read skeleton data " + (folder / "bad.json").string()},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps a message logged by an earlier one from satisfying
        // this one.
        LogCapture capture;
        EXPECT_EQ(SkeletonAnimation::createWithFile(c.json, c.atlas, 1), nullptr) << c.name;
        bool named = false;
        // rfind with position 0 can match only at the start of the line, so this is a prefix test
        // and the message may go on after the file name.
        for (const std::string& line : capture.logLines()) named = named || line.rfind(c.expected, 0) == 0;
        EXPECT_TRUE(named) << c.name << ": " << capture.stop();
    }
    std::filesystem::remove_all(folder);
}

TEST_F(SkeletonNodeTest, ReadFileForKitAddsATerminatingZero) {
    // Starts at a nonzero value so that the 0 expected after the failed read must have been
    // written by the call.
    size_t length = 99;
    EXPECT_EQ(readFileForKit(dataPath("none.json"), &length), nullptr);
    EXPECT_EQ(length, 0u);
    char* bytes = readFileForKit(dataPath("pages.atlas"), &length);
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::string(bytes, 7), "red.png");
    EXPECT_EQ(bytes[length], '\0');
    // Holds only because the atlas is text with no zero byte inside; the length does not count the
    // added terminator.
    EXPECT_EQ(std::strlen(bytes), length);
    // The caller owns the buffer and releases it with free, not delete[].
    std::free(bytes);
}

// A page takes its texture's size whatever it declares: 0 and none are fine, a wrong size is
// corrected, and the region's texture coordinates follow the real page.
TEST_F(SkeletonNodeTest, PagesTakeTheSizeOfTheirTexture) {
    // No node is created in this test, so the glue that lets the atlas reader load engine textures
    // is installed by hand.
    installEngineGlue();
    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kite-skeleton-page-size-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    // The page name is looked up beside the atlas file, so the image has to be in the same folder.
    std::filesystem::copy_file(dataPath("red.png"), folder / "red.png",
                               std::filesystem::copy_options::overwrite_existing);
    for (const char* declared : {"size: 0,0\n", "", "size: 64,64\n"}) {
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before readFile opens it.
        std::ofstream(folder / "page.atlas", std::ios::trunc)
            << "red.png\n"
            << declared << "red\n  xy: 2, 0\n  size: 2, 4\n";
        auto atlas = spAtlas::readFile((folder / "page.atlas").string());
        ASSERT_NE(atlas, nullptr) << declared;
        EXPECT_EQ(atlas->pages[0]->width, 4) << declared;
        EXPECT_EQ(atlas->pages[0]->height, 4) << declared;
        const spAtlasRegion* region = atlas->findRegion("red");
        // The region starts at x 2 and is 2 wide on a page really 4 wide: u = 2/4 = 0.5 and u2 =
        // 4/4 = 1. Dividing by the declared 64 would give u = 0.03125.
        EXPECT_FLOAT_EQ(region->u, 0.5f) << declared;
        EXPECT_FLOAT_EQ(region->u2, 1.0f) << declared;
        EXPECT_FLOAT_EQ(region->v2, 1.0f) << declared;
    }
    std::filesystem::remove_all(folder);
}

// Slots of batches.json: s1..s5, each with "r" (red page), "w" (white page) and "g" (green page).
class SkeletonBatchTest : public SkeletonNodeTest,
                          public ::testing::WithParamInterface<std::pair<const char*, int>> {};

// The parameter is one letter per slot plus the expected number of draws. For "rwr", s1 to s3 get
// red, white and red, s4 and s5 are emptied, and the two page changes make three batches.
TEST_P(SkeletonBatchTest, BatchesBreakOnlyOnPageOrAdditiveChanges) {
    const auto [sequence, draws] = GetParam();
    Skeleton* node = load("batches.json");
    ASSERT_NE(node, nullptr);
    const std::string letters = sequence;
    // Runs over all five slots, not just the given letters, because the file's setup pose already
    // fills them and leftovers would add quads.
    for (size_t i = 0; i < 5; ++i) {
        const char letter = i < letters.size() ? letters[i] : '-';
        node->setAttachment("s" + std::to_string(i + 1), letter == '-' ? "" : std::string(1, letter));
    }
    // Recording starts after loading, so only the calls of this one frame are counted.
    GLCallRecorder gl;
    render(node);
    EXPECT_EQ(gl.count("glDrawElements"), draws) << sequence << "\n" << gl.format();
    // The frame's statistics count each batch once, six indices a quad.
    const auto quads = static_cast<ssize_t>(letters.size() - std::count(letters.begin(), letters.end(), '-'));
    EXPECT_EQ(renderer()->getDrawnBatches(), draws) << sequence;
    EXPECT_EQ(renderer()->getDrawnVertices(), quads * 6) << sequence;
}

TEST_F(SkeletonNodeTest, RendererOtherThanTheHostsHearsTheBatches) {
    Skeleton* node = load("batches.json");
    ASSERT_NE(node, nullptr);
    node->setAttachment("s3", "w");
    kite::Renderer own;
    own.initGLView();
    // Visiting by hand sends the draw commands to the local renderer instead of the Director's,
    // and the statistics are then read from that same renderer.
    node->visit(&own, kite::Mat4::IDENTITY, kite::Node::FLAGS_TRANSFORM_DIRTY);
    own.render();
    // r r w r r: three batches of five quads.
    EXPECT_EQ(own.getDrawnBatches(), 3);
    EXPECT_EQ(own.getDrawnVertices(), 5 * 6);
}

// Sequences may have at most five letters, one per slot; a longer one would count quads that are
// never placed. "-r-r-" shows that an empty slot does not break a batch, and "rwgwr" changes page
// at every step.
INSTANTIATE_TEST_SUITE_P(Sequences, SkeletonBatchTest,
                         ::testing::Values(std::make_pair("rr", 1), std::make_pair("rwr", 3),
                                           std::make_pair("rrww", 2), std::make_pair("-r-r-", 1),
                                           std::make_pair("", 0), std::make_pair("rwgwr", 5)));

TEST_F(SkeletonNodeTest, FifthQuadOfAPageDoublesItsAtlas) {
    Skeleton* node = load("batches.json");
    ASSERT_NE(node, nullptr);
    // Fetched before rendering and used after it, so the growth must happen inside this same atlas
    // object and not by replacing it.
    kite::TextureAtlas* atlas =
        node->getTextureAtlas(static_cast<spRegionAttachment*>(node->getAttachment("s1", "r")));
    GLCallRecorder gl;
    render(node);
    // Four quads drawn, the atlas emptied and doubled, the fifth drawn from index 0.
    EXPECT_EQ(gl.count("glDrawElements"), 2) << gl.format();
    EXPECT_EQ(atlas->getCapacity(), 8);
    EXPECT_EQ(atlas->getTotalQuads(), 0);
    // Emptying the atlas resets the count but leaves the quad data, so the last square can still
    // be read: centred on x 40 and 4 wide, its left edge is 40 - 2 = 38.
    EXPECT_FLOAT_EQ(atlas->getQuads()[0].bl.vertices.x, 38);
    // All five red squares are there.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(pixel(8 * i, 8), kite::test::kRedPixel) << i;
}

TEST_F(SkeletonNodeTest, OpacityEntersTheColourOnce) {
    Skeleton* node = load("animated.json");
    ASSERT_NE(node, nullptr);
    node->setPremultipliedAlpha(true);
    node->setOpacity(128);
    render(node);
    kite::TexturedQuad quad{};
    // This call receives no node, so the opacity can reach it only through the slot. White at
    // opacity 128 gives 255 * 128 / 255 = 128; applied twice it would be about 64.
    updateRegionAttachmentQuad(static_cast<const spRegionAttachment&>(*node->findSlot("body")->attachment),
                               *node->findSlot("body"), quad, true);
    EXPECT_EQ(quad.bl.colors.r, 128);
    EXPECT_EQ(quad.tr.colors.g, 128);
    EXPECT_EQ(quad.br.colors.b, 128);
    EXPECT_EQ(quad.tl.colors.a, 128);

    // Without premultiplication the colour stays and alpha carries the opacity.
    updateRegionAttachmentQuad(static_cast<const spRegionAttachment&>(*node->findSlot("body")->attachment),
                               *node->findSlot("body"), quad, false);
    EXPECT_EQ(quad.bl.colors.r, 255);
    EXPECT_EQ(quad.bl.colors.a, 128);
    // The slot's own alpha (0x80) multiplies in.
    updateRegionAttachmentQuad(static_cast<const spRegionAttachment&>(*node->findSlot("shadow")->attachment),
                               *node->findSlot("shadow"), quad, true);
    // 128 * 128 / 255 = 64.25, stored as 64; the white colour is premultiplied to the same value.
    EXPECT_EQ(quad.bl.colors.a, 64);
    EXPECT_EQ(quad.bl.colors.r, 64);
}

TEST_F(SkeletonNodeTest, BoundingBoxCoversTheRegionAttachments) {
    Skeleton* node = load("animated.json");
    ASSERT_NE(node, nullptr);
    node->setPosition(100, 200);
    // body: 8 x 8 round (8, 32); shadow: 4 x 4 round (56, 8).
    kite::Rect box = node->getBoundingBox();
    // The body spans x 4..12, y 28..36 and the shadow x 54..58, y 6..10. Their union is x 4..58, y
    // 6..36, or 54 x 30, moved by (100, 200).
    EXPECT_FLOAT_EQ(box.origin.x, 104);
    EXPECT_FLOAT_EQ(box.origin.y, 206);
    EXPECT_FLOAT_EQ(box.size.width, 54);
    EXPECT_FLOAT_EQ(box.size.height, 30);
    node->setScale(2, 0.5f);
    box = node->getBoundingBox();
    // Scaling applies to the extent before the position is added: 100 + 4 * 2 = 108, width 54 * 2
    // and height 30 * 0.5.
    EXPECT_FLOAT_EQ(box.origin.x, 108);
    EXPECT_FLOAT_EQ(box.size.width, 108);
    EXPECT_FLOAT_EQ(box.size.height, 15);

    // Entirely at negative coordinates.
    node->setScale(1);
    node->setPosition(0, 0);
    // The offset puts the right edge at 58 - 100 = -42 and the top at 36 - 100 = -64. A box grown
    // from 0 instead of from the first vertex would reach 0 and fail.
    node->getSkeleton()->x = -100;
    node->getSkeleton()->y = -100;
    box = node->getBoundingBox();
    EXPECT_LT(box.origin.x + box.size.width, 0);
    EXPECT_LT(box.origin.y + box.size.height, 0);

    // No region attachment at all: a zero box at the node's position.
    node->setPosition(7, 9);
    node->setAttachment("body", "");
    node->setAttachment("shadow", "");
    box = node->getBoundingBox();
    EXPECT_FLOAT_EQ(box.origin.x, 7);
    EXPECT_FLOAT_EQ(box.origin.y, 9);
    EXPECT_FLOAT_EQ(box.size.width, 0);
    EXPECT_FLOAT_EQ(box.size.height, 0);
}

TEST_F(SkeletonNodeTest, TexturesPurgedBeforeTheNodeDiesStayUsable) {
    Skeleton* node = load("layers.json");
    ASSERT_NE(node, nullptr);
    // Drops the cache's references while the node is alive; the node's atlases must hold their own
    // for the red page to be drawn.
    director()->getTextureCache()->removeAllTextures();
    render(node);
    EXPECT_EQ(pixel(10, 40), kite::test::kRedPixel);
}

} // namespace
} // namespace spine::test
