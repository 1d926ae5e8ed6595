/*
 * Checks how a batch node lets several particle systems share one texture atlas. The tests add
 * systems made by the fixture's helper, change the child list, and read back child order, atlas
 * indices, quad counts and blending. A child's run is as long as its capacity and starts where the
 * run of the child before it ends. Tests that follow quads around write a marker x into a run and
 * look for it at its new place, so marking has to come after the addChild that assigns the run.
 */
#include "2d/particles/ParticleBatchNode.h"

#include "2d/particles/ParticleSystemQuad.h"
#include "2d/sprites/Sprite.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TexturedQuad.h"

#include "2d/SpriteDrawingFixture.h"

#include <vector>

namespace kite {
namespace {

// Batch node bookkeeping: atlas runs, child order, texture and blending.
class ParticleBatchNodeTest : public test::SpriteDrawingTest {
protected:
    void SetUp() override {
        test::SpriteDrawingTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // tested here before the fixture is used any further.
        if (HasFatalFailure()) return;
        sheet = texture(1, 1, {test::kWhitePixel});
        // Room for 10 quads is less than several tests add, so those also make the atlas grow.
        batch = keep(ParticleBatchNode::createWithTexture(sheet, 10));
        ASSERT_NE(batch, nullptr);
    }

    // The system gets the same texture the batch was created with, so adding it brings no second
    // texture into play.
    ParticleSystemQuad* system(int capacity) {
        ParticleSystemQuad* made = keep(ParticleSystemQuad::createWithTotalParticles(capacity));
        made->setTexture(sheet);
        return made;
    }

    // The atlas index of every child, in child order.
    std::vector<int> atlasIndices() const {
        std::vector<int> indices;
        // The cast holds because the batch takes in particle systems and nothing else, which
        // OnlyParticleSystemsBecomeChildren checks.
        for (Node* child : batch->getChildren())
            indices.push_back(static_cast<ParticleSystem*>(child)->getAtlasIndex());
        return indices;
    }

    // Marks every quad of the system's run with its own x.
    void mark(ParticleSystem* owner, float x) {
        // Fetched again on each call, since the array may be a different one after the atlas has
        // grown.
        TexturedQuad* quads = batch->getTextureAtlas()->getQuads();
        // Runs over the capacity and not the live particles, because the run reserves a quad for
        // each possible particle. No particle needs to be alive for the marks.
        for (int i = 0; i < owner->getTotalParticles(); ++i)
            quads[owner->getAtlasIndex() + i].tl.vertices.x = x;
    }

    float markAt(int quad) { return batch->getTextureAtlas()->getQuads()[quad].tl.vertices.x; }

    Texture2D* sheet = nullptr;
    ParticleBatchNode* batch = nullptr;
};

// The first system takes quads 0 to 99 and the second 100 to 149. Once the first is gone, the
// second starts at 0 and 50 quads remain in use.
TEST_F(ParticleBatchNodeTest, ChildrenGetConsecutiveRunsAndRemovalClosesTheGap) {
    ParticleSystemQuad* first = system(100);
    ParticleSystemQuad* second = system(50);
    batch->addChild(first);
    batch->addChild(second);
    EXPECT_EQ(atlasIndices(), (std::vector<int>{0, 100}));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 150);
    EXPECT_EQ(first->getBatchNode(), batch);
    EXPECT_EQ(first->getQuads(), nullptr) << "a batched system keeps no quads of its own";

    batch->removeChild(first, true);
    EXPECT_EQ(second->getAtlasIndex(), 0);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 50);
    EXPECT_EQ(first->getBatchNode(), nullptr);
    EXPECT_EQ(first->getParent(), nullptr);
    ASSERT_NE(first->getQuads(), nullptr) << "a system leaving the batch gets its quads back";
    EXPECT_EQ(first->getTexture(), sheet);
}

// The z values 0, 0, -1, 0 give the order c, a, b, d. The indices are running sums of the
// capacities before each child: 0, then 5, then 5 + 10 = 15, then 15 + 20 = 35.
TEST_F(ParticleBatchNodeTest, ChildrenAreKeptInZOrderWithEqualZAfterExistingOnes) {
    ParticleSystemQuad* a = system(10);
    ParticleSystemQuad* b = system(20);
    ParticleSystemQuad* c = system(5);
    ParticleSystemQuad* d = system(1);
    batch->addChild(a, 0, 1);
    batch->addChild(b, 0, 2);
    batch->addChild(c, -1, 3);
    // This overload takes a name where the calls above pass a tag, and has to sort the child in
    // the same way.
    batch->addChild(d, 0, "d");

    ASSERT_EQ(batch->getChildrenCount(), 4);
    EXPECT_EQ(batch->getChildren().at(0), c);
    EXPECT_EQ(batch->getChildren().at(1), a);
    EXPECT_EQ(batch->getChildren().at(2), b);
    EXPECT_EQ(batch->getChildren().at(3), d);
    EXPECT_EQ(atlasIndices(), (std::vector<int>{0, 5, 15, 35}));
    EXPECT_EQ(a->getTag(), 1);
    EXPECT_EQ(d->getName(), "d");
    EXPECT_EQ(c->getLocalZOrder(), -1);
    EXPECT_EQ(c->getParent(), batch);
}

// The first 8 quads fit into the initial 10. The second system needs 8 + 7 = 15, and the capacity
// becomes just that, with no spare room.
TEST_F(ParticleBatchNodeTest, AtlasGrowsToExactlyTheNeededQuadCount) {
    batch->addChild(system(8));
    batch->addChild(system(7));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 15);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 15);
}

// The marked run sits at quads 0 to 3. Three quads inserted before it shift it to 3 to 6, and the
// marks must travel along. The total of 7 still fits the initial 10, so this is a move without
// growth.
TEST_F(ParticleBatchNodeTest, InsertingInFrontMovesTheLaterRunsUp) {
    ParticleSystemQuad* later = system(4);
    batch->addChild(later, 1);
    mark(later, 7);
    ParticleSystemQuad* front = system(3);
    batch->addChild(front, 0);
    EXPECT_EQ(later->getAtlasIndex(), 3);
    for (int quad = 3; quad < 7; ++quad) EXPECT_EQ(markAt(quad), 7) << quad;
}

// The marks start out as 1 1 2 2 2 3, one number per quad for a, b and c in that order.
TEST_F(ParticleBatchNodeTest, ReorderingMovesTheChildAndItsQuads) {
    ParticleSystemQuad* a = system(2);
    ParticleSystemQuad* b = system(3);
    ParticleSystemQuad* c = system(1);
    batch->addChild(a, 0);
    batch->addChild(b, 1);
    batch->addChild(c, 2);
    mark(a, 1);
    mark(b, 2);
    mark(c, 3);

    batch->reorderChild(a, 0);
    EXPECT_EQ(batch->getChildren().at(0), a) << "the same z keeps the child where it is";
    EXPECT_EQ(markAt(0), 1);

    // 5 is above the z of b and c, so a goes last: b starts at 0, c at 3 and a at 4, and the marks
    // read 2 2 2 3 1 1.
    batch->reorderChild(a, 5);
    EXPECT_EQ(batch->getChildren().at(2), a);
    EXPECT_EQ(atlasIndices(), (std::vector<int>{0, 3, 4}));
    const std::vector<float> expected = {2, 2, 2, 3, 1, 1};
    for (int quad = 0; quad < 6; ++quad) EXPECT_EQ(markAt(quad), expected[static_cast<size_t>(quad)]) << quad;
    EXPECT_EQ(a->getLocalZOrder(), 5);

    // Now a run moves to the front: the single quad of c takes index 0 and shifts b to 1, while a
    // stays at 4 because the quads before it still add up to 4.
    batch->reorderChild(c, -1);
    EXPECT_EQ(batch->getChildren().at(0), c);
    EXPECT_EQ(atlasIndices(), (std::vector<int>{0, 1, 4}));
    const std::vector<float> after = {3, 2, 2, 2, 1, 1};
    for (int quad = 0; quad < 6; ++quad) EXPECT_EQ(markAt(quad), after[static_cast<size_t>(quad)]) << quad;
}

// Emptying the batch in one call must release the children as removeChild does: no batch node
// left, and quads of their own again.
TEST_F(ParticleBatchNodeTest, RemovingAllChildrenEmptiesTheAtlas) {
    ParticleSystemQuad* a = system(4);
    ParticleSystemQuad* b = system(4);
    batch->addChild(a);
    batch->addChild(b);
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getChildrenCount(), 0);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0);
    for (ParticleSystemQuad* child : {a, b}) {
        EXPECT_EQ(child->getBatchNode(), nullptr);
        EXPECT_NE(child->getQuads(), nullptr);
    }
}

// A null pointer, a system that was never added and the index 3 in a list of one child are all
// ignored, and the real child keeps its place in the batch.
TEST_F(ParticleBatchNodeTest, RemovalOfWhatIsNotAChildChangesNothing) {
    ParticleSystemQuad* child = system(4);
    batch->addChild(child);
    ParticleSystemQuad* stranger = system(4);
    batch->removeChild(nullptr, true);
    batch->removeChild(stranger, true);
    batch->removeChildAtIndex(3, true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 4);
    EXPECT_EQ(child->getBatchNode(), batch);

    batch->removeChildAtIndex(0, true);
    EXPECT_EQ(batch->getChildrenCount(), 0);
}

// Both the tag and the name overload have to refuse the sprite, and a refused node must not be
// left with a parent.
TEST_F(ParticleBatchNodeTest, OnlyParticleSystemsBecomeChildren) {
    Sprite* sprite = keep(Sprite::createWithTexture(sheet));
    batch->addChild(sprite, 0, 1);
    batch->addChild(sprite, 0, "sprite");
    EXPECT_EQ(batch->getChildrenCount(), 0);
    EXPECT_EQ(sprite->getParent(), nullptr);
}

// With one child whose run starts at 0, atlas index 1 is its second quad. Its corners all move to
// x = 0 and y = 0, which leaves no area to draw, while z keeps its 7. The neighbouring quad shows
// that the write stays within one quad.
TEST_F(ParticleBatchNodeTest, DisablingAParticleCollapsesItsQuad) {
    batch->addChild(system(3));
    TexturedQuad* quads = batch->getTextureAtlas()->getQuads();
    for (QuadVertex* corner : {&quads[1].tl, &quads[1].bl, &quads[1].tr, &quads[1].br})
        corner->vertices = Vec3(5, 6, 7);
    quads[2].tl.vertices = Vec3(5, 6, 7);

    batch->disableParticle(1);
    for (QuadVertex* corner : {&quads[1].tl, &quads[1].bl, &quads[1].tr, &quads[1].br})
        EXPECT_EQ(corner->vertices, Vec3(0, 0, 7));
    EXPECT_EQ(quads[2].tl.vertices, Vec3(5, 6, 7));
}

TEST_F(ParticleBatchNodeTest, BlendingComesFromTheFirstChildAndTheTexture) {
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    ParticleSystemQuad* additive = system(1);
    // Set before addChild, because the batch takes over the blending at the moment its first child
    // is added.
    additive->setBlendAdditive(true);
    batch->addChild(additive);
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ADDITIVE);
    batch->addChild(system(1));
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ADDITIVE) << "later children leave it alone";

    // Only the default blending turns into straight alpha for a texture without premultiplication.
    Texture2D* straight = texture(1, 1, {test::kRedPixel}, false);
    batch->setTexture(straight);
    EXPECT_EQ(batch->getTexture(), straight);
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ADDITIVE);
    // The default has to be put back by hand: additive blending is kept by setTexture, so the
    // conversion would not show. Passing the same texture again still runs the choice of blending.
    batch->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    batch->setTexture(straight);
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
    batch->setBlendFunc(BlendFunc::ALPHA_PREMULTIPLIED);
    batch->setTexture(texture(1, 1, {test::kRedPixel}, true));
    EXPECT_EQ(batch->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
}

TEST_F(ParticleBatchNodeTest, ASystemOutlivingItsBatchNodeDrawsOnItsOwnAgain) {
    // Made with new and not handed to keep, so that the release below can destroy it in the middle
    // of the test.
    auto* own = new ParticleBatchNode();
    ASSERT_TRUE(own->initWithTexture(sheet, 4));
    ParticleSystemQuad* survivor = system(4);
    own->addChild(survivor);
    own->release();

    EXPECT_EQ(survivor->getBatchNode(), nullptr);
    EXPECT_NE(survivor->getQuads(), nullptr);
    // 0.1 s at 100 per second is due to emit more than the 4 particles there is room for, and a
    // life of 5 s keeps them alive through the update.
    survivor->setEmissionRate(100);
    survivor->setLife(5);
    survivor->update(0.1f); // writes its own quads, not the freed atlas
    EXPECT_GT(survivor->getParticleCount(), 0);
}

} // namespace
} // namespace kite
