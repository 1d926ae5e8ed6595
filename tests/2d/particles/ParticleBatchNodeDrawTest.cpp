/*
 * Draws particle systems through one batch node and checks pixels, draw order and the number of GL
 * draw calls. The systems share the batch node's texture and are children of it; a system's update
 * emits or ages its particle, and rendering the batch node then draws what is alive. The tests
 * call update by hand, so particles exist only after an explicit step.
 */
#include "2d/particles/ParticleBatchNode.h"

#include "2d/particles/ParticleSystemQuad.h"
#include "renderer/TextureAtlas.h"

#include "2d/SpriteDrawingFixture.h"
#include "support/GLCallRecorder.h"
#include "support/SteadyEmitter.h"

namespace kite {
namespace {

using test::kClearPixel;
using test::kGreenPixel;
using test::kRedPixel;

// Systems of one particle each, drawn by a batch node into the 64 x 64 frame.
class ParticleBatchNodeDrawTest : public test::SpriteDrawingTest {
protected:
    void SetUp() override {
        test::SpriteDrawingTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so it must be checked
        // here before the textures are made.
        if (HasFatalFailure()) return;
        white = texture(1, 1, {test::kWhitePixel});
        batch = keep(ParticleBatchNode::createWithTexture(white, 4));
        ASSERT_NE(batch, nullptr);
    }

    // A system whose single particle is an 8 x 8 square of `color` at the system's position.
    ParticleSystemQuad* emitter(const Color4F& color, const Vec2& position) {
        ParticleSystemQuad* system = keep(ParticleSystemQuad::createWithTotalParticles(1));
        // The same texture as the batch node's, which lets one draw call cover all the systems.
        system->setTexture(white);
        test::makeSteadyEmitter(system, color, position);
        return system;
    }

    int drawCalls() {
        // The recorder exists only for this render, so the count leaves out calls made earlier.
        test::GLCallRecorder gl;
        render(batch);
        return gl.count("glDrawElements");
    }

    Texture2D* white = nullptr;
    ParticleBatchNode* batch = nullptr;
};

TEST_F(ParticleBatchNodeDrawTest, DrawsEverySystemWithOneDrawCall) {
    ParticleSystemQuad* red = emitter(Color4F::RED, Vec2(16, 16));
    ParticleSystemQuad* green = emitter(Color4F::GREEN, Vec2(44, 40));
    batch->addChild(red);
    batch->addChild(green);
    red->update(0.01f);
    green->update(0.01f);
    ASSERT_EQ(red->getParticleCount(), 1);

    EXPECT_EQ(drawCalls(), 1);
    // The 8 x 8 square round (16, 16) covers 12..19 both ways: (13, 13) is inside and (16, 22)
    // above it. (30, 30) lies between the two squares.
    EXPECT_EQ(pixel(16, 16), kRedPixel);
    EXPECT_EQ(pixel(13, 13), kRedPixel);
    EXPECT_EQ(pixel(44, 40), kGreenPixel);
    EXPECT_EQ(pixel(30, 30), kClearPixel);
    EXPECT_EQ(pixel(16, 22), kClearPixel);

    // The batch node's own transform moves every particle.
    batch->setPosition(10, 0);
    render(batch);
    // Moved by 10, the red square covers x 22..29, with no update of the systems in between.
    EXPECT_EQ(pixel(26, 16), kRedPixel);
    EXPECT_EQ(pixel(14, 16), kClearPixel);
}

TEST_F(ParticleBatchNodeDrawTest, ReorderedSystemsDrawInTheirNewOrder) {
    ParticleSystemQuad* red = emitter(Color4F::RED, Vec2(32, 32));
    ParticleSystemQuad* green = emitter(Color4F::GREEN, Vec2(32, 32));
    batch->addChild(red, 0);
    batch->addChild(green, 1);
    red->update(0.01f);
    green->update(0.01f);
    render(batch);
    EXPECT_EQ(pixel(32, 32), kGreenPixel);

    // Both squares cover the same pixels, so the last one drawn shows. Red goes from below green's
    // z of 1 to above it, again without an update.
    batch->reorderChild(red, 2);
    render(batch);
    EXPECT_EQ(pixel(32, 32), kRedPixel);
}

TEST_F(ParticleBatchNodeDrawTest, DeadParticlesAreNotDrawn) {
    ParticleSystemQuad* red = emitter(Color4F::RED, Vec2(16, 16));
    red->setLife(0.5f);
    batch->addChild(red);
    red->update(0.01f);
    // Stopping emission keeps a replacement from being born; the living particle remains and is
    // still drawn.
    red->stopSystem();
    render(batch);
    ASSERT_EQ(pixel(16, 16), kRedPixel);

    // One second exceeds the life of 0.5, so the particle dies in this step.
    red->update(1);
    EXPECT_EQ(red->getParticleCount(), 0);
    render(batch);
    EXPECT_EQ(pixel(16, 16), kClearPixel);
}

TEST_F(ParticleBatchNodeDrawTest, AnEmptyAtlasQueuesNothing) {
    EXPECT_EQ(drawCalls(), 0);
    // This system is never updated, and its removal leaves the batch node with nothing to draw, as
    // before it was added.
    batch->addChild(emitter(Color4F::RED, Vec2(16, 16)));
    batch->removeChildAtIndex(0, true);
    EXPECT_EQ(drawCalls(), 0);
}

TEST_F(ParticleBatchNodeDrawTest, AnInvisibleBatchNodeDrawsNothingWhileItsChildrenUpdate) {
    ParticleSystemQuad* red = emitter(Color4F::RED, Vec2(16, 16));
    batch->addChild(red);
    batch->setVisible(false);
    red->update(0.01f);
    EXPECT_EQ(red->getParticleCount(), 1);
    // The particle is alive, so the missing draw call comes from visibility and not from an empty
    // atlas.
    EXPECT_EQ(drawCalls(), 0);
    EXPECT_EQ(pixel(16, 16), kClearPixel);
}

} // namespace
} // namespace kite
