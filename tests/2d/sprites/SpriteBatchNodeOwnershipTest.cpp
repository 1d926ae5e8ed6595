// Sprite batch nodes at their ownership edges: no atlas yet, sprites refused, sprites or the
// node dying first, atlases replaced.
#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "2d/text/Label.h"
#include "renderer/TextureAtlas.h"

#include "2d/SpriteDrawingFixture.h"
#include "support/GLCallRecorder.h"

#include <vector>

namespace kite {
namespace {

class SpriteBatchNodeOwnershipTest : public test::SpriteDrawingTest {
protected:
    void SetUp() override {
        test::SpriteDrawingTest::SetUp();
        if (HasFatalFailure()) return;
        sheet = quadrants();
        batch = keep(SpriteBatchNode::createWithTexture(sheet, 4));
        ASSERT_NE(batch, nullptr);
    }

    Sprite* whole() { return Sprite::createWithTexture(sheet); }

    // A sprite with one reference, which the caller hands over.
    Sprite* owned() {
        auto* sprite = new Sprite();
        EXPECT_TRUE(sprite->initWithTexture(sheet));
        return sprite;
    }

    Texture2D* sheet = nullptr;
    SpriteBatchNode* batch = nullptr;
};

// A node made by the default constructor (and a system-font label, a batch node without one)
// has no atlas: adding sprites, the atlas operations and drawing do nothing.
TEST_F(SpriteBatchNodeOwnershipTest, WithoutAnAtlasNothingIsBatchedOrDrawn) {
    auto* bare = new SpriteBatchNode();
    bare->autorelease();
    auto* label = Label::create();
    ASSERT_NE(label, nullptr);
    for (SpriteBatchNode* node : {keep(bare), static_cast<SpriteBatchNode*>(keep(label))}) {
        SCOPED_TRACE(node->getDescription());
        ASSERT_EQ(node->getTextureAtlas(), nullptr);
        Sprite* sprite = whole();
        node->addChild(sprite, 0, 1);
        node->appendChild(sprite);
        node->insertQuadFromSprite(sprite, 0);
        node->increaseAtlasCapacity();
        node->setTexture(sheet);
        node->reorderBatch(true);
        node->sortAllChildren();
        EXPECT_TRUE(node->getDescendants().empty());
        EXPECT_EQ(sprite->getBatchNode(), nullptr);
        EXPECT_EQ(node->getTexture(), nullptr);
        {
            test::GLCallRecorder gl;
            render(node);
            EXPECT_EQ(gl.count("glDrawElements"), 0) << gl.format();
        }
        node->removeSpriteFromAtlas(sprite);
        node->removeChildAtIndex(0, true);
        node->removeAllChildrenWithCleanup(true);
        EXPECT_EQ(node->getChildrenCount(), 0);
    }
    EXPECT_TRUE(bare->init());
    EXPECT_EQ(bare->getTextureAtlas()->getCapacity(), 29);
}

// A sprite that addChild refuses is not recorded: it dies with its own parent and the node
// never touches it again.
TEST_F(SpriteBatchNodeOwnershipTest, ASpriteRefusedWithoutQuadIsNotRecorded) {
    auto* parent = new Node();
    Sprite* sprite = owned();
    parent->addChild(sprite);
    sprite->release();
    EXPECT_EQ(batch->addSpriteWithoutQuad(sprite, 0, 5), batch);
    EXPECT_TRUE(batch->getDescendants().empty());
    EXPECT_EQ(batch->getChildrenCount(), 0);
    EXPECT_EQ(sprite->getParent(), parent);
    parent->release(); // the sprite dies with it
    batch->addChild(whole());
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_TRUE(batch->getDescendants().empty());
}

// insertQuadFromSprite takes an index from 0 to the quad count; another leaves the atlas as it
// was (it neither grows nor takes the quad) and the sprite unbatched.
TEST_F(SpriteBatchNodeOwnershipTest, InsertingAQuadOutsideTheQuadsChangesNothing) {
    batch->addChild(whole());
    batch->addChild(whole());
    TextureAtlas* atlas = batch->getTextureAtlas();
    const ssize_t capacity = atlas->getCapacity();
    for (ssize_t index : {ssize_t(-1), ssize_t(3), ssize_t(1000), TextureAtlas::MAX_CAPACITY * 4}) {
        SCOPED_TRACE(index);
        Sprite* sprite = whole();
        batch->insertQuadFromSprite(sprite, index);
        EXPECT_EQ(atlas->getCapacity(), capacity);
        EXPECT_EQ(atlas->getTotalQuads(), 2);
        EXPECT_EQ(sprite->getBatchNode(), nullptr);
    }
    Sprite* last = whole();
    batch->insertQuadFromSprite(last, 2);
    EXPECT_EQ(atlas->getTotalQuads(), 3);
    EXPECT_EQ(last->getAtlasIndex(), 2);
}

// The node dies first: sprites that scripts or callers still hold let go of it and its atlas,
// also a child that took a slot by index alone.
TEST_F(SpriteBatchNodeOwnershipTest, SpritesOutlivingTheNodeLetGoOfIt) {
    auto* transient = new SpriteBatchNode();
    ASSERT_TRUE(transient->initWithTexture(sheet, 4));
    Sprite* child = keep(whole());
    Sprite* slotted = keep(whole());
    transient->addChild(child);
    transient->addChild(slotted);
    transient->removeSpriteFromAtlas(slotted);
    transient->insertQuadFromSprite(slotted, 0);
    ASSERT_EQ(slotted->getBatchNode(), transient);
    transient->release();
    for (Sprite* sprite : {child, slotted}) {
        EXPECT_EQ(sprite->getBatchNode(), nullptr);
        EXPECT_EQ(sprite->getTextureAtlas(), nullptr);
        sprite->setColor(Color3B(1, 2, 3));
        sprite->updateTransform();
    }
}

// A second init and setTextureAtlas replace the atlas: the old one is released, the batched
// sprites write into the new one, and an atlas handed over is retained.
TEST_F(SpriteBatchNodeOwnershipTest, ReplacedAtlasesTakeTheBatchedSprites) {
    Sprite* a = whole();
    Sprite* b = whole();
    batch->addChild(a);
    batch->addChild(b);
    ASSERT_TRUE(batch->initWithTexture(sheet, 1));
    TextureAtlas* fresh = batch->getTextureAtlas();
    EXPECT_EQ(fresh->getTotalQuads(), 2);
    EXPECT_GE(fresh->getCapacity(), 2);
    for (Sprite* sprite : {a, b}) EXPECT_EQ(sprite->getTextureAtlas(), fresh);
    b->setColor(Color3B(10, 20, 30));
    EXPECT_EQ(fresh->getQuads()[1].tl.colors, Color4B(10, 20, 30, 255));

    auto* handed = new TextureAtlas();
    ASSERT_TRUE(handed->initWithTexture(sheet, 4));
    batch->setTextureAtlas(handed);
    handed->release();
    EXPECT_EQ(handed->getReferenceCount(), 1u) << "retained by the node";
    EXPECT_EQ(a->getTextureAtlas(), handed);
    a->setColor(Color3B(1, 1, 1));
    batch->setTextureAtlas(handed);
    EXPECT_EQ(handed->getReferenceCount(), 1u) << "the same atlas again";
}

// A label's own children removed through the batch node's operations: it forgets them and shows
// its text again at the next visit.
TEST_F(SpriteBatchNodeOwnershipTest, ALabelForgetsTheChildrenRemovedFromIt) {
    Label* label = keep(Label::createWithSystemFont("ab", "DejaVu Sans", 12));
    label->enableShadow();
    const std::vector<void (*)(Label*)> removals = {
        [](Label* l) { l->removeChildAtIndex(0, true); },
        [](Label* l) { l->removeChildAtIndex(1, true); },
        [](Label* l) { l->removeChild(l->getTextSprite(), true); },
        [](Label* l) { l->removeChild(l->getShadowSprite(), true); },
        [](Label* l) { l->removeAllChildrenWithCleanup(true); },
    };
    for (size_t i = 0; i < removals.size(); ++i) {
        SCOPED_TRACE(i);
        render(label);
        ASSERT_NE(label->getTextSprite(), nullptr);
        ASSERT_NE(label->getShadowSprite(), nullptr);
        removals[i](label);
        render(label);
        EXPECT_NE(label->getTextSprite(), nullptr);
        EXPECT_EQ(label->getTextSprite()->getParent(), label);
    }
}

} // namespace
} // namespace kite
