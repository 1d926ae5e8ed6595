/*
 * Checks how an emitter takes its settings from a dictionary or a property list file. Most tests
 * build a small map with dictionary(), pass it to read(), then compare the getters of the returned
 * system with the success flag left in _lastResult. Tests that supply embedded images through
 * read() empty the director's shared texture cache before each case, since a texture left under
 * the same name would hide what the case does. The later tests start from a file path instead, and
 * one of them follows the data through to drawn pixels.
 */
#include "2d/particles/ParticleSystem.h"
#include "2d/particles/ParticleSystemQuad.h"

#include "base/Value.h"
#include "renderer/Image.h"
#include "renderer/TextureCache.h"

#include "2d/SpriteDrawingFixture.h"
#include "ParticleSystemTestSupport.h"

#include <string>

namespace kite {
namespace {

using test::Bytes;

// Four bytes in the RGBA order that solidPng() repeats for each pixel; the last one makes the
// texel opaque.
const Bytes kRedTexel = {255, 0, 0, 255};

// Built on the drawing fixture because textures are looked up in the director's cache and one test
// needs render() and pixel().
class ParticleSystemReaderTest : public test::SpriteDrawingTest {
protected:
    // A gravity-mode list of capacity 4 and life 2, plus the given entries.
    static ValueMap dictionary(std::initializer_list<std::pair<const char*, Value>> entries = {}) {
        // The defaults go in first, so an entry passed by a test replaces them.
        // YCoordFlippedTurnsRadiusMotionOver relies on this to change the lifespan from 2 to 10.
        ValueMap map;
        map["maxParticles"] = Value(4);
        map["particleLifespan"] = Value(2.0);
        for (const auto& [key, value] : entries) map[key] = value;
        return map;
    }

    // Returns the system even when the read fails, so a test can also check what a refused
    // dictionary left behind. The success flag goes to _lastResult, which the next call
    // overwrites.
    ParticleSystem* read(const ValueMap& map, const std::string& dirname = "") {
        auto* system = keep(new ParticleSystem());
        // Drops the reference that came with new; the one taken by keep() then holds the system
        // until the fixture lets go.
        system->release();
        _lastResult = system->initWithDictionary(map, dirname);
        return system;
    }

    TextureCache* cache() const { return director()->getTextureCache(); }

    bool _lastResult = false;
};

TEST_F(ParticleSystemReaderTest, ReadsTheEmitterKeys) {
    ParticleSystem* system = read(dictionary({
        {"angle", Value(45.0)},
        {"angleVariance", Value(5.0)},
        {"duration", Value(-1.0)},
        {"blendFuncSource", Value(770)},
        {"blendFuncDestination", Value(1)},
        {"startColorRed", Value(0.5)},
        {"finishColorVarianceAlpha", Value(0.25)},
        {"startParticleSize", Value(8.0)},
        {"finishParticleSize", Value(-1.0)},
        {"sourcePositionx", Value(12.0)},
        {"sourcePositiony", Value(-3.0)},
        {"sourcePositionVariancex", Value(2.0)},
        {"rotationEnd", Value(30.0)},
        {"gravityy", Value(-9.0)},
        {"speed", Value(60.0)},
        {"tangentialAccelVariance", Value(4.0)},
        {"rotationIsDir", Value(true)},
    }));
    ASSERT_TRUE(_lastResult);
    EXPECT_EQ(system->getTotalParticles(), 4);
    EXPECT_FLOAT_EQ(system->getAngle(), 45);
    EXPECT_FLOAT_EQ(system->getAngleVar(), 5);
    EXPECT_FLOAT_EQ(system->getDuration(), -1);
    EXPECT_EQ(system->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_FLOAT_EQ(system->getStartColor().r, 0.5f);
    EXPECT_FLOAT_EQ(system->getEndColorVar().a, 0.25f);
    EXPECT_FLOAT_EQ(system->getStartSize(), 8);
    // The special value -1 is stored as read. It is not replaced by the start size of 8 at this
    // point.
    EXPECT_FLOAT_EQ(system->getEndSize(), -1);
    // The source position moves the node; the source position field stays.
    EXPECT_EQ(system->getPosition(), Vec2(12, -3));
    EXPECT_EQ(system->getSourcePosition(), Vec2::ZERO);
    EXPECT_EQ(system->getPosVar(), Vec2(2, 0));
    EXPECT_FLOAT_EQ(system->getEndSpin(), 30);
    EXPECT_EQ(system->getGravity(), Vec2(0, -9));
    EXPECT_FLOAT_EQ(system->getSpeed(), 60);
    EXPECT_FLOAT_EQ(system->getTangentialAccelVar(), 4);
    EXPECT_TRUE(system->getRotationIsDir());
    EXPECT_FLOAT_EQ(system->getLife(), 2);
    EXPECT_FLOAT_EQ(system->getEmissionRate(), 2); // capacity / life
    EXPECT_EQ(system->getYCoordFlipped(), 1);
    // No texture key was given, which is not an error: the read succeeds and the texture stays
    // null.
    EXPECT_EQ(system->getTexture(), nullptr);
}

// With an empty configName the values keep their fractions. With any text in it, as "cfg" here,
// maxRadius, minRadius and rotatePerSecond lose them: 10.7 becomes 10 and 2.5 becomes 2.
TEST_F(ParticleSystemReaderTest, AConfigNameReadsSomeKeysAsIntegers) {
    struct Case {
        const char* configName;
        float radius;
        float rotate;
        GLenum source;
    };
    // Both cases expect 770 as the source factor, but the second one feeds in 770.9 to show that
    // the fraction is cut off and not rounded up to 771.
    const Case cases[] = {{"", 10.7f, 2.5f, 770}, {"cfg", 10, 2, 770}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configName);
        ParticleSystem* system = read(dictionary({
            {"configName", Value(c.configName)},
            {"emitterType", Value(1)},
            {"maxRadius", Value(10.7)},
            {"minRadius", Value(10.7)},
            {"rotatePerSecond", Value(2.5)},
            {"maxRadiusVariance", Value(1.5)},
            {"blendFuncSource", Value(c.configName[0] ? Value(770.9) : Value(770))},
        }));
        ASSERT_TRUE(_lastResult);
        EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::RADIUS);
        EXPECT_FLOAT_EQ(system->getStartRadius(), c.radius);
        EXPECT_FLOAT_EQ(system->getEndRadius(), c.radius);
        EXPECT_FLOAT_EQ(system->getRotatePerSecond(), c.rotate);
        // The variance keeps 1.5 in the "cfg" case too, so the integer reading does not extend to
        // every radius key.
        EXPECT_FLOAT_EQ(system->getStartRadiusVar(), 1.5f); // always a float
        EXPECT_FLOAT_EQ(system->getEndRadiusVar(), 0);      // absent
        EXPECT_EQ(system->getBlendFunc().src, c.source);
    }
}

TEST_F(ParticleSystemReaderTest, YCoordFlippedTurnsRadiusMotionOver) {
    ParticleSystem* system = read(dictionary({
        {"emitterType", Value(1)},
        {"maxRadius", Value(10.0)},
        {"minRadius", Value(-1.0)},
        {"rotatePerSecond", Value(90.0)},
        {"particleLifespan", Value(10.0)},
        {"yCoordFlipped", Value(-1)},
    }));
    ASSERT_TRUE(_lastResult);
    EXPECT_EQ(system->getYCoordFlipped(), -1);
    // The particle is added by hand because the step would not emit one: the rate is 4 / 10 = 0.4
    // a second, so the interval of 2.5 seconds is longer than the step.
    ASSERT_TRUE(system->addParticle());
    system->update(1);
    // One second at 90 degrees a second puts the particle at -sin(90) x 10 = -10, and the flip
    // factor of -1 turns that into +10. RadiusModeCirclesTheSource checks the unflipped -10.
    EXPECT_NEAR(system->getParticles()[0].position.y, 10, 1e-4f);
}

// Tries one value above and one below the accepted types. The plain initializer reports false, and
// the quad emitter's create() turns the same refusal into a null pointer.
TEST_F(ParticleSystemReaderTest, RefusesAnUnknownEmitterType) {
    read(dictionary({{"emitterType", Value(2)}}));
    EXPECT_FALSE(_lastResult);
    EXPECT_EQ(ParticleSystemQuad::create(dictionary({{"emitterType", Value(-1)}})), nullptr);
}

// A directory passed with the list replaces the one in the texture name, so "images/fire.png" read
// from "effects/" is looked up as "effects/fire.png". Without a directory the name is used as it
// stands, and an empty name stays empty instead of becoming the bare directory.
TEST_F(ParticleSystemReaderTest, TextureNamesResolveAgainstTheListsDirectory) {
    struct Case {
        const char* name;
        const char* dirname;
        const char* key;
    };
    const Case cases[] = {
        {"images/fire.png", "effects/", "effects/fire.png"},
        {"images/fire.png", "images/", "images/fire.png"},
        {"fire.png", "effects/", "effects/fire.png"},
        {"images/fire.png", "", "images/fire.png"},
        {"", "effects/", ""},
    };
    const std::string data = test::embeddedImage(test::solidPng(2, 2, kRedTexel));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " from " << c.dirname);
        // Several cases resolve to the same key, so a texture cached by an earlier case could
        // otherwise satisfy the lookup.
        cache()->removeAllTextures();
        ParticleSystem* system = read(
            dictionary({{"textureFileName", Value(c.name)}, {"textureImageData", Value(data)}}), c.dirname);
        ASSERT_TRUE(_lastResult);
        ASSERT_NE(system->getTexture(), nullptr);
        // No such file: the embedded image was cached under the resolved name.
        EXPECT_EQ(cache()->getTextureForKey(c.key), system->getTexture());
    }
}

// The data passes through Base64 decoding, decompression and image decoding, and the failing cases
// each break a different one of these steps. Empty text counts as no image at all, so that read
// succeeds without a texture.
TEST_F(ParticleSystemReaderTest, EmbeddedImagesThatDoNotDecodeFailTheRead) {
    const Bytes png = test::solidPng(2, 2, kRedTexel);
    struct Case {
        const char* what;
        std::string data;
        bool ok;
        bool textured;
    };
    const Case cases[] = {
        {"gzip", test::embeddedImage(png, true), true, true},
        {"zlib", test::embeddedImage(png, false), true, true},
        {"empty text: no texture", "", true, false},
        {"not Base64", "A===", false, false},
        {"not compressed", test::base64(png), false, false},
        {"not an image", test::embeddedImage(Bytes(64, 'x')), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cache()->removeAllTextures();
        ParticleSystem* system = read(dictionary({{"textureImageData", Value(c.data)}}));
        EXPECT_EQ(_lastResult, c.ok);
        // Checked for the failing cases as well: a refused image must not leave a texture on the
        // system.
        EXPECT_EQ(system->getTexture() != nullptr, c.textured);
    }
}

TEST_F(ParticleSystemReaderTest, EmbeddedImagesInflateToABoundedSize) {
    // The same PNG with trailing padding that brings the inflated file to the bound or past it.
    const Bytes png = test::solidPng(2, 2, kRedTexel);
    // The bound is inclusive: a file of exactly MAX_EMBEDDED_IMAGE_BYTES is accepted and one byte
    // more is refused.
    for (size_t extra : {size_t{0}, size_t{1}}) {
        SCOPED_TRACE(testing::Message() << "bytes over the bound: " << extra);
        Bytes padded = png;
        // The zeros come after the end of the PNG data, so the image itself stays the same and the
        // size alone decides the result.
        padded.resize(ParticleSystem::MAX_EMBEDDED_IMAGE_BYTES + extra, 0);
        auto* image = new Image();
        EXPECT_EQ(ParticleSystem::decodeEmbeddedImage(test::embeddedImage(padded), image), extra == 0);
        image->release();
    }
}

TEST_F(ParticleSystemReaderTest, ALoadedFileDrawsItsEmbeddedImage) {
    const std::string path = std::string(KITE_2D_TEST_DATA) + "/particles/embedded.plist";
    ParticleSystemQuad* system = keep(ParticleSystemQuad::create(path));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getPlistFile(), path);
    ASSERT_NE(system->getTexture(), nullptr);
    // The cached name joins the directory of the list file with the texture name, by the same rule
    // as in the dictionary tests.
    EXPECT_EQ(cache()->getTextureForKey(std::string(KITE_2D_TEST_DATA) + "/particles/dot.png"),
              system->getTexture());

    Node* root = keep(Node::create());
    root->addChild(system);
    ASSERT_TRUE(system->addParticle()); // the whole capacity
    // A step of zero neither moves nor ages the particle, but it still writes the quad that
    // render() draws.
    system->update(0);
    ASSERT_EQ(system->getParticleCount(), 1);
    render(root);
    // A 16-point square of the red texture centred on the source position (32, 32).
    EXPECT_EQ(pixel(32, 32), test::kRedPixel);
    // The square reaches from 32 - 8 = 24 to 32 + 8 = 40 on both axes, so 25 and 38 fall inside
    // while 23 and 41 fall just outside.
    EXPECT_EQ(pixel(25, 25), test::kRedPixel);
    EXPECT_EQ(pixel(38, 38), test::kRedPixel);
    EXPECT_EQ(pixel(23, 32), test::kClearPixel);
    EXPECT_EQ(pixel(32, 41), test::kClearPixel);
}

// Unlike a refused dictionary, an unreadable path still gives an object. Its capacity is 0, so
// updating it emits nothing.
TEST_F(ParticleSystemReaderTest, AMissingFileGivesAnEmptySystem) {
    ParticleSystemQuad* system = keep(ParticleSystemQuad::create("/no/such/particles.plist"));
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getTotalParticles(), 0);
    system->update(1);
    EXPECT_EQ(system->getParticleCount(), 0);
}

} // namespace
} // namespace kite
