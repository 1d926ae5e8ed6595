/*
 * Checks the bookkeeping between a SpriteBatchNode, the sprites below it and the TextureAtlas that
 * holds their quads. Sprites at any depth get a slot when they join; sorting then brings the slots
 * into drawing order, and updateTransform writes the sprites' current corners into them. Most
 * tests change the tree, sort where order matters, and read the result through atlasOrder, which
 * also checks that list positions, atlas indices and quad count agree. The rest cover slots chosen
 * by the caller, failed creation, blending, and sprites that outlive the node.
 */
#include "2d/sprites/SpriteBatchNode.h"

#include "2d/sprites/Sprite.h"
#include "base/FileUtils.h"
#include "platform/PngWriter.h"
#include "renderer/GLProgram.h"
#include "renderer/GLProgramState.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TextureCache.h"

#include "2d/SpriteDrawingFixture.h"
#include "support/GLCallRecorder.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite {
namespace {

class SpriteBatchNodeTest : public test::SpriteDrawingTest {
protected:
    void SetUp() override {
        test::SpriteDrawingTest::SetUp();
        if (HasFatalFailure()) return;
        sheet = quadrants();
        // Capacity 0 selects the default of 29, which the growth test relies on.
        batch = keep(SpriteBatchNode::createWithTexture(sheet, 0));
        ASSERT_NE(batch, nullptr);
    }

    // A sprite of one texel of the sheet: 0 red, 1 green, 2 blue, 3 white.
    Sprite* texel(int index) {
        return Sprite::createWithTexture(
            sheet, Rect(static_cast<float>(index % 2), static_cast<float>(index / 2), 1, 1));
    }

    // Checks the invariants: position in the descendants = atlas index, one quad per sprite,
    // and lists the sprites in atlas order.
    std::vector<Sprite*> atlasOrder() {
        // A reference to the node's own list, but the return copies it, so a caller's result stays
        // as it was through later sorts and removals. Sprites added without a quad would break the
        // quad count check, so the test that adds those compares the descendants directly.
        const auto& descendants = batch->getDescendants();
        for (size_t i = 0; i < descendants.size(); ++i) {
            EXPECT_EQ(descendants[i]->getAtlasIndex(), static_cast<ssize_t>(i));
            EXPECT_EQ(descendants[i]->getBatchNode(), batch);
        }
        EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), static_cast<ssize_t>(descendants.size()));
        return descendants;
    }

    Texture2D* sheet = nullptr;
    SpriteBatchNode* batch = nullptr;
};

// A child the node tree refuses takes no atlas slot either, through the batch or a batched sprite.
TEST_F(SpriteBatchNodeTest, RefusedChildrenTakeNoQuad) {
    Sprite* sprite = texel(0);
    batch->addChild(sprite, 0, 1);
    Sprite* child = texel(1);
    sprite->addChild(child, 0, 2);
    ASSERT_EQ(atlasOrder().size(), 2u);
    // The five calls from here on must each leave both the node tree and the atlas alone; a slot
    // taken for a refused child would show up as a third descendant.
    batch->addChild(sprite, 0, 1);               // already added
    batch->addChild(child, 0, std::string("c")); // has another parent
    sprite->addChild(child, 0, 3);               // already added
    sprite->addChild(sprite, 0, 4);              // itself
    batch->addChild(nullptr, 0, 5);
    EXPECT_EQ(atlasOrder().size(), 2u);
    EXPECT_EQ(batch->getChildrenCount(), 1);
}

// Joining the batch appends a parent before its children whatever their z. Sorting then moves
// children of negative z ahead of the parent, so that they are drawn beneath it, and clears the
// dirty flag.
TEST_F(SpriteBatchNodeTest, ChildrenOfNegativeZGoBeforeTheirParentOnceSorted) {
    Sprite* parent = texel(0);
    Sprite* below = texel(1);
    Sprite* above = texel(2);
    parent->addChild(below, -1);
    parent->addChild(above, 1);
    batch->addChild(parent);
    EXPECT_EQ(atlasOrder(), (std::vector<Sprite*>{parent, below, above})) << "appended as found";
    EXPECT_EQ(below->getBatchNode(), batch);
    EXPECT_EQ(below->getTextureAtlas(), batch->getTextureAtlas());

    batch->sortAllChildren();
    EXPECT_EQ(atlasOrder(), (std::vector<Sprite*>{below, parent, above}));
    EXPECT_FALSE(batch->isReorderChildDirty());

    // A child added to a batched sprite joins the atlas and marks the tree for reordering.
    Sprite* lowest = texel(3);
    // With z -2 it belongs before the sibling of z -1. Being appended leaves it in the wrong slot
    // until the next sort, hence the dirty flag.
    parent->addChild(lowest, -2);
    EXPECT_TRUE(batch->isReorderChildDirty());
    EXPECT_EQ(lowest->getBatchNode(), batch);
    batch->sortAllChildren();
    EXPECT_EQ(atlasOrder(), (std::vector<Sprite*>{lowest, below, parent, above}));

    // Reordering inside a batched sprite reaches the batch node too.
    parent->reorderChild(above, -3);
    EXPECT_TRUE(batch->isReorderChildDirty());
    batch->sortAllChildren();
    // The z values are now -3, -2 and -1, followed by the parent itself, which comes after its
    // negative children.
    EXPECT_EQ(atlasOrder(), (std::vector<Sprite*>{above, lowest, below, parent}));
}

TEST_F(SpriteBatchNodeTest, SiblingsKeepTheirOrderAcrossSorts) {
    std::vector<Sprite*> sprites;
    for (int i = 0; i < 40; ++i) {
        sprites.push_back(texel(i % 4));
        // Even sprites get z 0 and odd ones z 1, so 20 siblings tie on each z and only their order
        // of arrival can separate them.
        batch->addChild(sprites.back(), i % 2);
    }
    batch->sortAllChildren();
    std::vector<Sprite*> expected;
    // The sorted order is 0, 2, 4 up to 38, then 1, 3, 5 up to 39.
    for (int z : {0, 1})
        for (int i = z; i < 40; i += 2) expected.push_back(sprites[static_cast<size_t>(i)]);
    EXPECT_EQ(atlasOrder(), expected);

    // A later sort (the order of arrival is reset by the first) keeps equal siblings in place.
    batch->addChild(texel(0), 2);
    batch->sortAllChildren();
    std::vector<Sprite*> order = atlasOrder();
    // The new sprite has the highest z and so sits last; without it the order must equal the
    // earlier one.
    order.pop_back();
    EXPECT_EQ(order, expected);
}

TEST_F(SpriteBatchNodeTest, RemovingASpriteCompactsTheAtlasAndLetsItRenderItself) {
    Sprite* first = texel(0);
    Sprite* second = texel(1);
    Sprite* third = texel(2);
    Sprite* child = texel(3);
    // The child is attached before its parent joins the batch, so adding the parent brings in
    // both: four sprites for three calls.
    first->addChild(child);
    for (Sprite* sprite : {first, second, third}) batch->addChild(sprite);
    batch->sortAllChildren();
    // Moves the sprite and writes its corners in the batch's space. Otherwise the quad might
    // already hold its own-space corners, and the check after the removal would show nothing.
    first->setPosition(10, 10);
    batch->updateTransform();
    ASSERT_EQ(atlasOrder().size(), 4u);

    // Keeps the sprite alive past its removal, since its state is read afterwards.
    first->retain();
    batch->removeChild(first, true);
    // The removal frees two slots, the sprite's and its child's, and the remaining sprites move up
    // to slots 0 and 1.
    EXPECT_EQ(atlasOrder(), (std::vector<Sprite*>{second, third}));
    for (Sprite* gone : {first, child}) {
        EXPECT_EQ(gone->getBatchNode(), nullptr);
        EXPECT_EQ(gone->getAtlasIndex(), Sprite::INDEX_NOT_INITIALIZED);
        EXPECT_EQ(gone->getTextureAtlas(), nullptr);
    }
    EXPECT_EQ(first->getQuad().bl.vertices, Vec3(0, 0, 0)) << "back in its own space";
    EXPECT_EQ(first->getQuad().tr.vertices, Vec3(1, 1, 0));
    first->release();

    batch->removeChild(nullptr, true);
    // Only two children are left, so index 5 is out of range and, like the null child, must change
    // nothing.
    batch->removeChildAtIndex(5, true);
    EXPECT_EQ(atlasOrder().size(), 2u);
    batch->removeChildAtIndex(0, true);
    EXPECT_EQ(atlasOrder(), (std::vector<Sprite*>{third}));

    batch->removeAllChildrenWithCleanup(true);
    EXPECT_TRUE(atlasOrder().empty());
    EXPECT_EQ(third->getBatchNode(), nullptr);
}

TEST_F(SpriteBatchNodeTest, AtlasGrowsByAThirdWhenFull) {
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29) << "capacity 0 means the default";
    // Exactly fills the 29 slots without growing; the next sprite is the one that forces growth.
    for (int i = 0; i < 29; ++i) batch->addChild(texel(0));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
    batch->addChild(texel(0));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40);
    EXPECT_EQ(atlasOrder().size(), 30u);
    // Each step matches (capacity + 1) * 4 / 3 in whole numbers: 29 gives 40, 40 gives 54, 54
    // gives 73 and 73 gives 98.
    for (ssize_t expected : {54, 73, 98}) {
        batch->increaseAtlasCapacity();
        EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), expected);
    }
    EXPECT_EQ(atlasOrder().size(), 30u);
}

TEST_F(SpriteBatchNodeTest, ReorderingToTheCurrentZChangesNothing) {
    Sprite* sprite = texel(0);
    batch->addChild(sprite, 3);
    batch->sortAllChildren();
    // The order of arrival breaks ties between siblings of equal z. A new number here would move
    // the sprite behind its equals although nothing was asked to change.
    const int arrival = sprite->getOrderOfArrival();
    batch->reorderChild(sprite, 3);
    EXPECT_FALSE(batch->isReorderChildDirty());
    EXPECT_EQ(sprite->getOrderOfArrival(), arrival);
    batch->reorderChild(sprite, 4);
    EXPECT_TRUE(batch->isReorderChildDirty());
    EXPECT_EQ(sprite->getLocalZOrder(), 4);
}

TEST_F(SpriteBatchNodeTest, OneBatchCommandForTheWholeAtlasAndNoneWhenEmpty) {
    {
        // The inner scope ends this recorder before the second one starts, so the two renders are
        // counted apart.
        test::GLCallRecorder gl;
        render(batch);
        EXPECT_EQ(gl.count("glDrawElements"), 0) << gl.format();
    }
    for (int i = 0; i < 5; ++i) batch->addChild(texel(i % 4));
    batch->setGlobalZOrder(2);
    test::GLCallRecorder gl;
    render(batch);
    EXPECT_EQ(gl.count("glDrawElements"), 1) << gl.format();
    // The command keeps the values of the render just made, so the global z set before it must
    // appear here as the command's order.
    const BatchCommand& command = batch->getBatchCommand();
    EXPECT_EQ(command.getTextureAtlas(), batch->getTextureAtlas());
    EXPECT_EQ(command.getTextureID(), sheet->getName());
    EXPECT_EQ(command.getGlobalOrder(), 2.0f);
    EXPECT_EQ(command.getShader(),
              GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));
}

TEST_F(SpriteBatchNodeTest, InvisibleSpritesAndTheirChildrenWriteEmptyQuads) {
    Sprite* parent = texel(0);
    Sprite* child = texel(1);
    Sprite* grandchild = texel(2);
    child->addChild(grandchild);
    parent->addChild(child);
    batch->addChild(parent);
    batch->addChild(texel(3));
    // Moves the tree off the origin, as an empty quad is recognised by corners at (0, 0, 0).
    // Unmoved, the child's top right corner would fall on that very point while visible. The slots
    // are parent 0, child 1, grandchild 2 and sibling 3.
    parent->setPosition(20, 20);
    batch->updateTransform();
    const TexturedQuad* quads = batch->getTextureAtlas()->getQuads();
    ASSERT_NE(quads[2].tr.vertices, Vec3(0, 0, 0));

    parent->setVisible(false);
    batch->updateTransform();
    quads = batch->getTextureAtlas()->getQuads();
    for (ssize_t i = 0; i < 3; ++i)
        for (const QuadVertex* corner : {&quads[i].bl, &quads[i].br, &quads[i].tl, &quads[i].tr})
            EXPECT_EQ(corner->vertices, Vec3(0, 0, 0)) << "slot " << i;
    EXPECT_NE(quads[3].tr.vertices, Vec3(0, 0, 0)) << "a visible sibling keeps its quad";
    EXPECT_EQ(atlasOrder().size(), 4u) << "hidden sprites keep their slots";
    // Only the parent was hidden; the state reaches the grandchild through the levels between.
    EXPECT_TRUE(grandchild->isShouldBeHidden());

    parent->setVisible(true);
    batch->updateTransform();
    EXPECT_NE(batch->getTextureAtlas()->getQuads()[2].tr.vertices, Vec3(0, 0, 0));
}

TEST_F(SpriteBatchNodeTest, CallersThatNumberSlotsThemselves) {
    // Descendants with atlas indices 0, 3 and 7; a sprite with z 5 goes between 3 and 7.
    Sprite* at0 = texel(0);
    Sprite* at3 = texel(1);
    Sprite* at7 = texel(2);
    Sprite* at5 = texel(3);
    // The second argument serves as both z and atlas index, and the sprite is placed among the
    // descendants by it. Index 5 therefore goes before the first larger one, 7, although it is
    // added last.
    EXPECT_EQ(batch->addSpriteWithoutQuad(at0, 0, 10), batch);
    batch->addSpriteWithoutQuad(at3, 3, 11);
    batch->addSpriteWithoutQuad(at7, 7, 12);
    batch->addSpriteWithoutQuad(at5, 5, 13);
    EXPECT_EQ(batch->getDescendants(), (std::vector<Sprite*>{at0, at3, at5, at7}));
    EXPECT_EQ(at5->getAtlasIndex(), 5);
    EXPECT_EQ(at5->getTag(), 13);
    EXPECT_FALSE(batch->isReorderChildDirty());
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0) << "no quads of their own";

    // An index past the quads is refused before the atlas grows; the quad arrives transformed.
    Sprite* far = texel(0);
    far->setPosition(10, 20);
    // With no quads in the atlas, 0 is the only index accepted.
    batch->insertQuadFromSprite(far, 30);
    EXPECT_EQ(far->getBatchNode(), nullptr);
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
    batch->insertQuadFromSprite(far, 0);
    EXPECT_EQ(far->getBatchNode(), batch);
    EXPECT_EQ(far->getAtlasIndex(), 0);
    // The sprite is 1 x 1 and centred on its position, so (10, 20) puts the bottom left corner at
    // (9.5, 19.5). No updateTransform was called; inserting wrote the transformed corners.
    EXPECT_EQ(batch->getTextureAtlas()->getQuads()[0].bl.vertices, Vec3(9.5f, 19.5f, 0));
}

TEST_F(SpriteBatchNodeTest, SlotsForInsertedSprites) {
    // parent (z 0) with children a (z -1) and b (z 1); sibling (z 2) after it.
    Sprite* parent = texel(0);
    Sprite* a = texel(1);
    Sprite* b = texel(2);
    Sprite* sibling = texel(3);
    parent->addChild(a, -1);
    parent->addChild(b, 1);
    batch->addChild(parent, 0);
    batch->addChild(sibling, 2);
    batch->sortAllChildren();
    ASSERT_EQ(atlasOrder(), (std::vector<Sprite*>{a, parent, b, sibling}));

    // Numbers the subtree in drawing order from the given index and returns the next free one:
    // slots 0 to 3 are used, so 4. The tree was already sorted, so the order stays the same.
    EXPECT_EQ(batch->rebuildIndexInOrder(batch, 0), 4);
    EXPECT_EQ(atlasOrder(), (std::vector<Sprite*>{a, parent, b, sibling}));
    // The range covers the whole subtree: a at 0, the parent at 1 and b at 2.
    EXPECT_EQ(batch->highestAtlasIndexInChild(parent), 2);
    EXPECT_EQ(batch->lowestAtlasIndexInChild(parent), 0);
    EXPECT_EQ(batch->highestAtlasIndexInChild(sibling), 3);

    struct Case {
        const char* name;
        Sprite* sprite;
        int z;
        ssize_t slot;
    };
    // The slots follow from a 0, parent 1, b 2, sibling 3. After a previous sibling's subtree
    // comes its highest index plus one: 2 + 1 = 3 for the sibling, 0 + 1 = 1 for b at z -1. A
    // first child of negative z takes the parent's slot, 1; at z 0 or more it goes right after the
    // parent, 2. At z 1, b lies across the parent from a, so it also counts from the parent: 1 + 1
    // = 2. The z passed in decides, not the sprite's own.
    const Case cases[] = {
        {"first child of the batch node", parent, 0, 0},
        {"after the previous sibling's subtree", sibling, 2, 3},
        {"first child of a sprite, negative z", a, -1, 1},
        {"first child of a sprite, z 0 or more", a, 0, 2},
        {"same side of the parent as the previous sibling", b, -1, 1},
        {"other side of the parent than the previous sibling", b, 1, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(batch->atlasIndexForChild(c.sprite, c.z), c.slot) << c.name;
}

TEST_F(SpriteBatchNodeTest, MissingImageGivesNoBatchNode) {
    EXPECT_EQ(SpriteBatchNode::create("missing.png"), nullptr);
    EXPECT_EQ(SpriteBatchNode::create("missing.png", 10), nullptr);
    EXPECT_EQ(SpriteBatchNode::createWithTexture(nullptr), nullptr);

    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    const auto folder = std::filesystem::temp_directory_path() / ("kite-batch-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::vector<uint8_t> rgba(4 * 4 * 4, 255);
    ASSERT_TRUE(platform::writePng((folder / "batch-sheet.png").string(), rgba.data(), 4, 4));
    // The image is requested by its bare name, so its folder must be searched before create is
    // called. That bare name is also the key in the texture cache.
    FileUtils::getInstance()->addSearchPath(folder.string() + "/", true);
    SpriteBatchNode* loaded = SpriteBatchNode::create("batch-sheet.png");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getTexture(), director()->getTextureCache()->getTextureForKey("batch-sheet.png"));
    EXPECT_EQ(loaded->getTextureAtlas()->getCapacity(), 29);
    EXPECT_EQ(loaded->getDescription(), "<SpriteBatchNode | tag = -1>");
    std::filesystem::remove_all(folder);

    // Without arguments: an empty texture.
    auto* empty = new SpriteBatchNode();
    EXPECT_TRUE(empty->init());
    EXPECT_NE(empty->getTexture(), nullptr);
    EXPECT_EQ(empty->getTextureAtlas()->getCapacity(), 29);
    empty->release();
}

TEST_F(SpriteBatchNodeTest, BlendingFollowsTheTexture) {
    // The two textures differ in whether their colours are already multiplied by alpha, and
    // creation picks the blend function to match.
    Texture2D* premultiplied = quadrants(true);
    SpriteBatchNode* straight = batch;
    SpriteBatchNode* pre = keep(SpriteBatchNode::createWithTexture(premultiplied));
    EXPECT_EQ(straight->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    EXPECT_EQ(pre->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);

    pre->setTexture(sheet);
    EXPECT_EQ(pre->getTexture(), sheet);
    EXPECT_EQ(pre->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    // The switch works in one direction here: a texture with straight alpha resets the blend
    // function, while a premultiplied one leaves the current setting in place.
    straight->setTexture(premultiplied);
    EXPECT_EQ(straight->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED) << "kept";
}

TEST_F(SpriteBatchNodeTest, SpritesThatOutliveTheirBatchNodeRenderThemselves) {
    // Held by this one reference, so the release below destroys the node at a known moment while
    // keep preserves the sprite.
    auto* transient = new SpriteBatchNode();
    ASSERT_TRUE(transient->initWithTexture(sheet, 4));
    Sprite* survivor = keep(texel(1));
    transient->addChild(survivor);
    transient->release();
    EXPECT_EQ(survivor->getBatchNode(), nullptr);
    EXPECT_EQ(survivor->getTextureAtlas(), nullptr);
    EXPECT_EQ(survivor->getParent(), nullptr);

    survivor->setPosition(32, 32);
    // A square of 16 points around (32, 32), drawn with no batch node involved; its centre shows
    // the green texel.
    survivor->setScale(16);
    render(survivor);
    EXPECT_EQ(pixel(32, 32), test::kGreenPixel);
}

} // namespace
} // namespace kite
