/*
 * Checks how a particle system turns its particles into quads: corners, colours, texture
 * coordinates, buffer uploads and the resulting pixels. Most tests make a system under a shared
 * root node, add particles by hand and call update(0), which writes the quads without letting time
 * pass. They then read the quads, the rendered pixels or the recorded GL calls. The order matters,
 * since particles or settings changed after an update do not show in the quads until the next one.
 */
#include "2d/particles/ParticleSystemQuad.h"

#include "2d/particles/ParticleBatchNode.h"
#include "renderer/TextureAtlas.h"

#include "2d/SpriteDrawingFixture.h"
#include "ParticleSystemTestSupport.h"
#include "support/GLCallRecorder.h"

namespace kite {
namespace {

using test::kClearPixel;
using test::kWhitePixel;
using test::Pixel;

class ParticleSystemQuadTest : public test::SpriteDrawingTest {
protected:
    // A steady system of `capacity` particles at (32, 32) under a root node.
    ParticleSystemQuad* system(int capacity, Texture2D* texture) {
        ParticleSystemQuad* made = keep(ParticleSystemQuad::createWithTotalParticles(capacity));
        test::steady(made);
        made->setPosition(32, 32);
        // A null texture skips the call, which leaves the system in the state it was created in;
        // the cases without a texture depend on that.
        if (texture) made->setTexture(texture);
        root()->addChild(made);
        return made;
    }
    // Made on first use and shared by the systems of one test. GoogleTest builds a new fixture
    // object per test, so each test begins with a null _root.
    Node* root() {
        if (!_root) _root = keep(Node::create());
        return _root;
    }

private:
    Node* _root = nullptr;
};

TEST_F(ParticleSystemQuadTest, DrawsEachLiveParticleAsATexturedSquare) {
    struct Case {
        const char* what;
        bool textured;
        int particles;
        bool drawn;
        Color4F color;
    };
    const Case cases[] = {
        {"a live particle", true, 1, true, Color4F(1, 1, 1, 1)},
        {"tinted by its colour", true, 1, true, Color4F(0, 1, 0, 1)},
        {"no live particles", true, 0, false, Color4F(1, 1, 1, 1)},
        {"no texture", false, 1, false, Color4F(1, 1, 1, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Texture2D* white =
            c.textured ? texture(2, 2, {kWhitePixel, kWhitePixel, kWhitePixel, kWhitePixel}) : nullptr;
        ParticleSystemQuad* particles = system(2, white);
        particles->setStartSize(8);
        particles->setStartColor(c.color);
        particles->setEndColor(c.color);
        // The texture is white, so the pixel shows the particle's colour unchanged. The cases use
        // channels of 0 and 1, which convert without rounding.
        const Pixel shown = {static_cast<uint8_t>(c.color.r * 255), static_cast<uint8_t>(c.color.g * 255),
                             static_cast<uint8_t>(c.color.b * 255), 255};
        for (int i = 0; i < c.particles; ++i) ASSERT_TRUE(particles->addParticle());
        // Writes the quads for the particles just added; a step of 0 does not age them.
        particles->update(0);
        render(root());
        EXPECT_EQ(pixel(32, 32), c.drawn ? shown : kClearPixel);
        // A square of size 8 around (32, 32) covers pixels 28 to 35 in both directions. The checks
        // take its first and last pixels and the ones just outside, 27 and 36, so an error of one
        // pixel fails.
        EXPECT_EQ(pixel(28, 28), c.drawn ? shown : kClearPixel);
        EXPECT_EQ(pixel(35, 35), c.drawn ? shown : kClearPixel);
        EXPECT_EQ(pixel(27, 32), kClearPixel);
        EXPECT_EQ(pixel(36, 32), kClearPixel);
        // Otherwise the system of this case would be drawn again under the next one, and the cases
        // that expect nothing would fail.
        root()->removeAllChildrenWithCleanup(true);
    }
}

TEST_F(ParticleSystemQuadTest, FillsColoursAndRotatedCorners) {
    ParticleSystemQuad* particles = system(1, quadrants());
    particles->setStartColor(Color4F(1, 0.5f, 0, 0.5f));
    // Start and end are equal for colour and spin, so the expected values do not depend on the
    // particle's age.
    particles->setEndColor(Color4F(1, 0.5f, 0, 0.5f));
    particles->setStartSpin(90);
    particles->setEndSpin(90);
    ASSERT_TRUE(particles->addParticle());

    struct Case {
        bool opacityModifyRGB;
        Color4B expected;
    };
    // Values are cut off, not rounded: 0.5 * 255 = 127.5 gives 127. With the flag set, colour is
    // multiplied by alpha first, so red becomes 127 and green 0.5 * 0.5 * 255 = 63.75 gives 63.
    // Alpha is 127 either way.
    for (const Case& c : {Case{true, Color4B(127, 63, 0, 127)}, Case{false, Color4B(255, 127, 0, 127)}}) {
        SCOPED_TRACE(c.opacityModifyRGB);
        particles->setOpacityModifyRGB(c.opacityModifyRGB);
        // The flag takes effect when the quads are written, so each case needs an update of its
        // own.
        particles->update(0);
        const TexturedQuad& quad = particles->getQuads()[0];
        EXPECT_EQ(quad.tl.colors, c.expected);
        EXPECT_EQ(quad.br.colors, c.expected);
    }

    // Turned 90 degrees clockwise on screen: the bottom-left corner is now at the top left.
    const TexturedQuad& quad = particles->getQuads()[0];
    // Without spin the corner is at (-2, -2). A clockwise quarter turn maps (x, y) to (y, -x),
    // which gives (-2, 2), and takes the top right from (2, 2) to (2, -2). The system's own
    // position of (32, 32) is not part of these values.
    EXPECT_NEAR(quad.bl.vertices.x, -2, 1e-4f);
    EXPECT_NEAR(quad.bl.vertices.y, 2, 1e-4f);
    EXPECT_NEAR(quad.tr.vertices.x, 2, 1e-4f);
    EXPECT_NEAR(quad.tr.vertices.y, -2, 1e-4f);
    EXPECT_FLOAT_EQ(quad.bl.vertices.z, 0);
    // The whole texture, v growing downward.
    EXPECT_FLOAT_EQ(quad.tl.texCoords.v, 0);
    EXPECT_FLOAT_EQ(quad.bl.texCoords.v, 1);
    EXPECT_FLOAT_EQ(quad.tr.texCoords.u, 1);
}

TEST_F(ParticleSystemQuadTest, TheSameTextureOnlyChangesTheTextureCoordinates) {
    Texture2D* texture = quadrants();
    ParticleSystemQuad* particles = system(3, texture);
    particles->setBlendFunc(BlendFunc::ADDITIVE);
    // A rectangle in points of the 2 x 2 texture: its right column.
    particles->setTextureWithRect(texture, Rect(1, 0, 1, 2));
    EXPECT_EQ(particles->getTexture(), texture);
    EXPECT_EQ(particles->getBlendFunc(), BlendFunc::ADDITIVE);
    // The rectangle starts at x = 1 of 2 and is 1 wide, so u runs from 0.5 to 1, and v spans the
    // full height. All three quads have to change although no particle is alive.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(particles->getQuads()[i].tl.texCoords.u, 0.5f);
        EXPECT_FLOAT_EQ(particles->getQuads()[i].br.texCoords.u, 1);
        EXPECT_FLOAT_EQ(particles->getQuads()[i].br.texCoords.v, 1);
    }
}

TEST_F(ParticleSystemQuadTest, TheTexturePicksTheBlending) {
    struct Case {
        const char* what;
        bool premultiplied;
        BlendFunc before;
        BlendFunc after;
        bool opacityModifyRGB;
    };
    const Case cases[] = {
        {"premultiplied", true, BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ALPHA_PREMULTIPLIED, true},
        {"straight", false, BlendFunc::ALPHA_PREMULTIPLIED, BlendFunc::ALPHA_NON_PREMULTIPLIED, false},
        {"additive is left alone", false, BlendFunc::ADDITIVE, BlendFunc::ADDITIVE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ParticleSystemQuad* particles = system(1, nullptr);
        // Has to come before setTexture, which looks at the current blending to decide whether to
        // replace it.
        particles->setBlendFunc(c.before);
        particles->setTexture(quadrants(c.premultiplied));
        EXPECT_EQ(particles->getBlendFunc(), c.after);
        EXPECT_EQ(particles->isOpacityModifyRGB(), c.opacityModifyRGB);
    }
    ParticleSystemQuad* particles = system(1, quadrants(false));
    particles->setBlendAdditive(true);
    EXPECT_TRUE(particles->isBlendAdditive());
    // Turning additive off does not bring back a stored value: the blending is chosen to suit the
    // texture, here one with straight alpha.
    particles->setBlendAdditive(false);
    EXPECT_EQ(particles->getBlendFunc(), BlendFunc::ALPHA_NON_PREMULTIPLIED);
}

TEST_F(ParticleSystemQuadTest, CapacityChangesKillTheLiveParticles) {
    ParticleSystemQuad* particles = system(4, quadrants());
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(particles->addParticle());
    particles->update(0);

    // Shrinking keeps the allocation.
    particles->setTotalParticles(2);
    EXPECT_EQ(particles->getTotalParticles(), 2);
    EXPECT_EQ(particles->getAllocatedCount(), 4);
    particles->update(0);
    EXPECT_EQ(particles->getParticleCount(), 0);

    // Growing past it clears every quad and keeps the texture coordinates of the texture.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(particles->addParticle());
    particles->update(0);
    particles->setTotalParticles(6);
    EXPECT_EQ(particles->getAllocatedCount(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(particles->getQuads()[i].tl.vertices.x, 0);
        EXPECT_FLOAT_EQ(particles->getQuads()[i].tr.texCoords.u, 1);
    }
    // A quad has 6 indices and 4 vertices. Entry 33 is the fourth index of quad 5, whose vertices
    // start at 20, and has to refer to vertex 23. This shows that the index list was extended
    // along with the quads.
    EXPECT_EQ(particles->getIndices()[6 * 5 + 3], 4 * 5 + 3);
    particles->update(0);
    EXPECT_EQ(particles->getParticleCount(), 0);
    // Filling the system up to its new capacity proves that the added slots can be used.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(particles->addParticle());
    particles->update(0);
    EXPECT_EQ(particles->getParticleIndex(), 6);
}

TEST_F(ParticleSystemQuadTest, UploadsOnlyTheQuadsFilledThisUpdate) {
    ParticleSystemQuad* particles = system(100, quadrants());
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(particles->addParticle());
    // Created after the setup, so that uploads made while the system was built are not counted.
    test::GLCallRecorder gl;
    particles->update(0);
    std::vector<test::GLCall> uploads = gl.callsNamed("glBufferSubData");
    ASSERT_EQ(uploads.size(), 1u) << gl.format();
    // The third argument of glBufferSubData is the size in bytes. A quad takes 96, four vertices
    // of 24 bytes, so three live particles upload 288 bytes and not the 9600 of the full capacity.
    EXPECT_EQ(uploads[0].args[2], 3 * 96);

    gl.clear();
    // A hidden system has nothing to draw, so its update must skip the upload.
    particles->setVisible(false);
    particles->update(0);
    EXPECT_EQ(gl.count("glBufferSubData"), 0);
}

TEST_F(ParticleSystemQuadTest, LeavingABatchRestoresOwnQuadsForTheWholeAllocation) {
    Texture2D* texture = quadrants();
    ParticleBatchNode* batch = keep(ParticleBatchNode::createWithTexture(texture, 10));
    ParticleSystemQuad* particles = system(8, texture);
    // The capacity drops to 3 while the allocation stays at 8, so the two differ when the system
    // leaves the batch later on.
    particles->setTotalParticles(3);
    // The helper put the system under the root, and a node has to leave its parent before it can
    // be added to another.
    particles->removeFromParentAndCleanup(false);

    batch->addChild(particles);
    EXPECT_EQ(particles->getQuads(), nullptr);
    // 0 is the name GL reserves for no buffer: while batched, the system has neither quads nor a
    // vertex buffer of its own.
    EXPECT_EQ(particles->getVertexBufferName(), 0u);
    batch->removeChild(particles, false);
    ASSERT_NE(particles->getQuads(), nullptr);
    EXPECT_NE(particles->getVertexBufferName(), 0u);

    // Back within the allocation, without a reallocation: all eight quads must be there.
    particles->setTotalParticles(8);
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(particles->addParticle());
    particles->update(0);
    EXPECT_EQ(particles->getParticleIndex(), 8);
    // Quad 7 lies beyond the capacity of 3 that was set when the quads were restored, so its
    // coordinates show that the restoring covered the allocation.
    EXPECT_FLOAT_EQ(particles->getQuads()[7].tr.texCoords.u, 1);
}

// The total is the capacity, not the number of live particles: none has been added here, yet the
// text says 7.
TEST_F(ParticleSystemQuadTest, DescribesItself) {
    ParticleSystemQuad* particles = system(7, nullptr);
    particles->setTag(3);
    EXPECT_EQ(particles->getDescription(), "<ParticleSystemQuad | Tag = 3, Total Particles = 7>");
}

} // namespace
} // namespace kite
