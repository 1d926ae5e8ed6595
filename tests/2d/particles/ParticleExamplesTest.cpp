/*
 * Checks the ready-made particle effects against a table of expected settings, together with the
 * built-in texture they draw with. A parameterised test runs once per table row, creates the
 * effect and compares its getters with that row. The remaining tests cover what a table cannot:
 * how the emission rate follows the capacity, how blending follows the texture, the alpha values
 * of the built-in image, and the behaviour of effects that are updated or rendered. Several
 * positions in the table derive from the window size, so they hold for the fixture's window and no
 * other.
 */
#include "2d/particles/ParticleExamples.h"

#include "2d/particles/ParticleBuiltinTexture.h"
#include "renderer/Image.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

#include "2d/SpriteDrawingFixture.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::kClearPixel;

// The window is DrawingTest's 64 x 64 points.
constexpr float W = 64;
constexpr float H = 64;

// The rows fill these fields by position, so a field added or moved here must be added or moved at
// the same place in each row. Neighbouring floats would otherwise swap without a compile error.
struct EffectCase {
    const char* name;
    // Called in the test body, since the table is built during static initialisation, before a
    // fixture exists.
    std::function<ParticleSystemQuad*()> create;
    int capacity;
    // Explosion has 0.1 s here; the other rows hold -1.
    float duration;
    Vec2 gravity;
    float speed, speedVar;
    float radialAccel, radialAccelVar;
    float tangentialAccel, tangentialAccelVar;
    float angle, angleVar;
    Vec2 position, posVar;
    float life, lifeVar;
    float startSize, startSizeVar;
    // Mostly capacity divided by life, such as 200 / 4 = 50 for Galaxy. Explosion divides by its
    // duration, 700 / 0.1 = 7000, and Snow and Rain have the fixed rates 10 and 20.
    float emissionRate;
    Color4F startColor, startColorVar, endColor, endColorVar;
    bool additive;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// EffectCase. Without it a failure would show the parameter as raw bytes.
void PrintTo(const EffectCase& effect, std::ostream* out) {
    *out << effect.name;
}

// This and kBlack have to stay above kEffects: objects in one source file are initialised in the
// order of their definitions, and the table copies both.
const Color4F kNone(0, 0, 0, 0);
// Under additive blending black adds nothing, so a particle that ends in this colour fades out
// although its alpha remains 1.
const Color4F kBlack(0, 0, 0, 1);

// Fire, Smoke, Snow and Rain are placed off the window's centre. Snow and Rain point down at -90
// degrees and vary by W / 2 to both sides of the middle, which spreads them over the full width;
// Snow starts 10 points above the top edge.
const EffectCase kEffects[] = {
    {"Fire",
     [] { return ParticleFire::create(); },
     250,
     -1,
     Vec2(0, 0),
     60,
     20,
     0,
     0,
     0,
     0,
     90,
     10,
     Vec2(W / 2, 60),
     Vec2(40, 20),
     3,
     0.25f,
     54,
     10,
     250 / 3.0f,
     Color4F(0.76f, 0.25f, 0.12f, 1),
     kNone,
     kBlack,
     kNone,
     true},
    {"Fireworks",
     [] { return ParticleFireworks::create(); },
     1500,
     -1,
     Vec2(0, -90),
     180,
     50,
     0,
     0,
     0,
     0,
     90,
     20,
     Vec2(W / 2, H / 2),
     Vec2(0, 0),
     3.5f,
     1,
     8,
     2,
     1500 / 3.5f,
     Color4F(0.5f, 0.5f, 0.5f, 1),
     Color4F(0.5f, 0.5f, 0.5f, 0.1f),
     Color4F(0.1f, 0.1f, 0.1f, 0.2f),
     Color4F(0.1f, 0.1f, 0.1f, 0.2f),
     false},
    {"Sun",
     [] { return ParticleSun::create(); },
     350,
     -1,
     Vec2(0, 0),
     20,
     5,
     0,
     0,
     0,
     0,
     90,
     360,
     Vec2(W / 2, H / 2),
     Vec2(0, 0),
     1,
     0.5f,
     30,
     10,
     350,
     Color4F(0.76f, 0.25f, 0.12f, 1),
     kNone,
     kBlack,
     kNone,
     true},
    {"Galaxy",
     [] { return ParticleGalaxy::create(); },
     200,
     -1,
     Vec2(0, 0),
     60,
     10,
     -80,
     0,
     80,
     0,
     90,
     360,
     Vec2(W / 2, H / 2),
     Vec2(0, 0),
     4,
     1,
     37,
     10,
     50,
     Color4F(0.12f, 0.25f, 0.76f, 1),
     kNone,
     kBlack,
     kNone,
     true},
    {"Flower",
     [] { return ParticleFlower::create(); },
     250,
     -1,
     Vec2(0, 0),
     80,
     10,
     -60,
     0,
     15,
     0,
     90,
     360,
     Vec2(W / 2, H / 2),
     Vec2(0, 0),
     4,
     1,
     30,
     10,
     62.5f,
     Color4F(0.5f, 0.5f, 0.5f, 1),
     Color4F(0.5f, 0.5f, 0.5f, 0.5f),
     kBlack,
     kNone,
     true},
    {"Meteor",
     [] { return ParticleMeteor::create(); },
     150,
     -1,
     Vec2(-200, 200),
     15,
     5,
     0,
     0,
     0,
     0,
     90,
     360,
     Vec2(W / 2, H / 2),
     Vec2(0, 0),
     2,
     1,
     60,
     10,
     75,
     Color4F(0.2f, 0.4f, 0.7f, 1),
     Color4F(0, 0, 0.2f, 0.1f),
     kBlack,
     kNone,
     true},
    {"Spiral",
     [] { return ParticleSpiral::create(); },
     500,
     -1,
     Vec2(0, 0),
     150,
     0,
     -380,
     0,
     45,
     0,
     90,
     0,
     Vec2(W / 2, H / 2),
     Vec2(0, 0),
     12,
     0,
     20,
     0,
     500 / 12.0f,
     Color4F(0.5f, 0.5f, 0.5f, 1),
     Color4F(0.5f, 0.5f, 0.5f, 0),
     Color4F(0.5f, 0.5f, 0.5f, 1),
     Color4F(0.5f, 0.5f, 0.5f, 0),
     false},
    {"Explosion",
     [] { return ParticleExplosion::create(); },
     700,
     0.1f,
     Vec2(0, 0),
     70,
     40,
     0,
     0,
     0,
     0,
     90,
     360,
     Vec2(W / 2, H / 2),
     Vec2(0, 0),
     5,
     2,
     15,
     10,
     7000,
     Color4F(0.7f, 0.1f, 0.2f, 1),
     Color4F(0.5f, 0.5f, 0.5f, 0),
     Color4F(0.5f, 0.5f, 0.5f, 0),
     Color4F(0.5f, 0.5f, 0.5f, 0),
     false},
    {"Smoke",
     [] { return ParticleSmoke::create(); },
     200,
     -1,
     Vec2(0, 0),
     25,
     10,
     0,
     0,
     0,
     0,
     90,
     5,
     Vec2(W / 2, 0),
     Vec2(20, 0),
     4,
     1,
     60,
     10,
     50,
     Color4F(0.8f, 0.8f, 0.8f, 1),
     Color4F(0.02f, 0.02f, 0.02f, 0),
     kBlack,
     kNone,
     false},
    {"Snow",
     [] { return ParticleSnow::create(); },
     700,
     -1,
     Vec2(0, -1),
     5,
     1,
     0,
     1,
     0,
     1,
     -90,
     5,
     Vec2(W / 2, H + 10),
     Vec2(W / 2, 0),
     45,
     15,
     10,
     5,
     10,
     Color4F(1, 1, 1, 1),
     kNone,
     Color4F(1, 1, 1, 0),
     kNone,
     false},
    {"Rain",
     [] { return ParticleRain::create(); },
     1000,
     -1,
     Vec2(10, -10),
     130,
     30,
     0,
     1,
     0,
     1,
     -90,
     5,
     Vec2(W / 2, H),
     Vec2(W / 2, 0),
     4.5f,
     0,
     4,
     2,
     20,
     Color4F(0.7f, 0.8f, 1, 1),
     kNone,
     Color4F(0.7f, 0.8f, 1, 0.5f),
     kNone,
     false},
};

// The text names the colour in a failure message, as the line reported is the same for all four
// colours of an effect.
void expectEqualColor(const Color4F& actual, const Color4F& expected, const char* what) {
    EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
    EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
    EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
    EXPECT_FLOAT_EQ(actual.a, expected.a) << what;
}

class ParticleExamplesTest : public test::SpriteDrawingTest {};

// WithParamInterface adds GetParam to a fixture that already derives from ::testing::Test.
// TestWithParam would bring in a second Test base.
class ParticleEffectTest : public ParticleExamplesTest, public ::testing::WithParamInterface<EffectCase> {};

// Settings that are alike for all effects have no column in the table and are compared with
// constants: gravity mode, source position, end size, spin and position type.
TEST_P(ParticleEffectTest, HasTheEffectsParameters) {
    const EffectCase& e = GetParam();
    ParticleSystemQuad* system = keep(e.create());
    ASSERT_NE(system, nullptr);

    EXPECT_EQ(system->getTotalParticles(), e.capacity);
    EXPECT_FLOAT_EQ(system->getDuration(), e.duration);
    EXPECT_EQ(system->getEmitterMode(), ParticleSystem::Mode::GRAVITY);
    EXPECT_EQ(system->getGravity(), e.gravity);
    EXPECT_FLOAT_EQ(system->getSpeed(), e.speed);
    EXPECT_FLOAT_EQ(system->getSpeedVar(), e.speedVar);
    EXPECT_FLOAT_EQ(system->getRadialAccel(), e.radialAccel);
    EXPECT_FLOAT_EQ(system->getRadialAccelVar(), e.radialAccelVar);
    EXPECT_FLOAT_EQ(system->getTangentialAccel(), e.tangentialAccel);
    EXPECT_FLOAT_EQ(system->getTangentialAccelVar(), e.tangentialAccelVar);
    EXPECT_FLOAT_EQ(system->getAngle(), e.angle);
    EXPECT_FLOAT_EQ(system->getAngleVar(), e.angleVar);
    EXPECT_EQ(system->getPosition(), e.position);
    EXPECT_EQ(system->getSourcePosition(), Vec2(0, 0));
    EXPECT_EQ(system->getPosVar(), e.posVar);
    EXPECT_FLOAT_EQ(system->getLife(), e.life);
    EXPECT_FLOAT_EQ(system->getLifeVar(), e.lifeVar);
    EXPECT_FLOAT_EQ(system->getStartSize(), e.startSize);
    EXPECT_FLOAT_EQ(system->getStartSizeVar(), e.startSizeVar);
    EXPECT_FLOAT_EQ(system->getEndSize(), ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    EXPECT_FLOAT_EQ(system->getEndSizeVar(), 0);
    // The rate is the result of a division, so the tolerance is relative and a little wider than
    // EXPECT_FLOAT_EQ: 0.007 for a rate of 7000, 0.00001 for a rate of 10.
    EXPECT_NEAR(system->getEmissionRate(), e.emissionRate, e.emissionRate * 1e-6f);
    expectEqualColor(system->getStartColor(), e.startColor, "start colour");
    expectEqualColor(system->getStartColorVar(), e.startColorVar, "start colour variance");
    expectEqualColor(system->getEndColor(), e.endColor, "end colour");
    expectEqualColor(system->getEndColorVar(), e.endColorVar, "end colour variance");
    EXPECT_FLOAT_EQ(system->getStartSpin(), 0);
    EXPECT_FLOAT_EQ(system->getEndSpin(), 0);
    EXPECT_EQ(system->getPositionType(), ParticleSystem::PositionType::FREE);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->isBlendAdditive(), e.additive);

    // Every effect draws with the one built-in texture of the cache.
    Texture2D* builtin = director()->getTextureCache()->getTextureForKey(BUILTIN_PARTICLE_TEXTURE_KEY);
    // Without this, a missing cache entry and an effect without a texture would compare equal as
    // two null pointers.
    ASSERT_NE(builtin, nullptr);
    EXPECT_EQ(system->getTexture(), builtin);
}

INSTANTIATE_TEST_SUITE_P(Effects, ParticleEffectTest, ::testing::ValuesIn(kEffects),
                         [](const ::testing::TestParamInfo<EffectCase>& info) {
                             // The name becomes the last part of the test's name, so it must be
                             // unique in the table and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

TEST_F(ParticleExamplesTest, CapacityFromTheCallerSetsTheRateExceptForSnowAndRain) {
    // Fire lives 3 s on average, so 120 particles give a rate of 120 / 3 = 40. Snow and Rain below
    // keep 10 and 20 whatever the capacity.
    ParticleFire* fire = keep(ParticleFire::createWithTotalParticles(120));
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->getTotalParticles(), 120);
    EXPECT_FLOAT_EQ(fire->getEmissionRate(), 40);

    ParticleSnow* snow = keep(ParticleSnow::createWithTotalParticles(50));
    ParticleRain* rain = keep(ParticleRain::createWithTotalParticles(5000));
    EXPECT_EQ(snow->getTotalParticles(), 50);
    EXPECT_FLOAT_EQ(snow->getEmissionRate(), 10);
    EXPECT_EQ(rain->getTotalParticles(), 5000);
    EXPECT_FLOAT_EQ(rain->getEmissionRate(), 20);

    // One second of fire emits the rate's worth of particles, about 83 at the default capacity.
    ParticleFire* standard = keep(ParticleFire::create());
    // 250 / 3 is 83.3 per second, and the shortest life is 3 - 0.25 = 2.75 s, so no particle dies
    // within this second. The margin of 1 covers rounding over the 60 steps.
    for (int frame = 0; frame < 60; ++frame) standard->update(1.0f / 60);
    EXPECT_NEAR(standard->getParticleCount(), 83, 1);
}

TEST_F(ParticleExamplesTest, BlendingFollowsTheTextureExceptForAdditiveEffects) {
    Texture2D* builtin = getBuiltinParticleTexture();
    ASSERT_NE(builtin, nullptr);
    // Read from the texture, because whether its colours are premultiplied is settled when the
    // image is loaded, not by the effects.
    const BlendFunc plain = builtin->hasPremultipliedAlpha() ? BlendFunc::ALPHA_PREMULTIPLIED
                                                             : BlendFunc::ALPHA_NON_PREMULTIPLIED;

    EXPECT_EQ(keep(ParticleSun::create())->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_EQ(keep(ParticleFire::create())->getBlendFunc(), BlendFunc::ADDITIVE);
    EXPECT_EQ(keep(ParticleSmoke::create())->getBlendFunc(), plain);
    // An effect with ordinary blending takes this flag from its texture, in contrast to the sun
    // below.
    EXPECT_EQ(keep(ParticleSnow::create())->isOpacityModifyRGB(), builtin->hasPremultipliedAlpha());
    // The sun's additive blending came before its texture, which left it alone.
    EXPECT_FALSE(keep(ParticleSun::create())->isOpacityModifyRGB());
}

// Alpha falls in a straight line from 255 at pixel (15, 15) to 0 at a distance of 15. Pixel (22,
// 15) is 7 away, which leaves 8 / 15 of 255 = 136; (15, 10) is 5 away, which leaves 10 / 15 = 170.
TEST_F(ParticleExamplesTest, TheBuiltinTextureIsAWhiteDiscFadingOutward) {
    Image* image = new Image();
    ASSERT_TRUE(
        image->initWithImageData(builtinParticlePngData(), static_cast<ssize_t>(builtinParticlePngSize())));
    ASSERT_EQ(image->getWidth(), 32);
    ASSERT_EQ(image->getHeight(), 32);
    // Four bytes per pixel, which the offsets computed below rely on.
    ASSERT_EQ(image->getDataLen(), 32 * 32 * 4);
    // Rows follow one another, 32 pixels each, and alpha is the fourth byte of a pixel: (15, 10)
    // is read at (10 * 32 + 15) * 4 + 3 = 1343. The cast to int makes failures print a number
    // instead of a character.
    const auto alpha = [&](int x, int y) { return int(image->getData()[(y * 32 + x) * 4 + 3]); };
    EXPECT_EQ(alpha(15, 15), 255);
    EXPECT_NEAR(alpha(22, 15), 255 * 8 / 15, 2);
    EXPECT_NEAR(alpha(15, 10), 255 * 10 / 15, 2);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(30, 15), 0);
    EXPECT_EQ(alpha(15, 31), 0);
    image->release();

    Texture2D* texture = getBuiltinParticleTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->getPixelsWide(), 32);
    EXPECT_EQ(getBuiltinParticleTexture(), texture) << "made once, then taken from the cache";
}

// A failed decode must leave nothing behind under the key. This needs a cache that does not hold
// the texture yet, so no effect may be created earlier in this test.
TEST_F(ParticleExamplesTest, AnUndecodableBuiltinImageGivesNoTexture) {
    const uint8_t garbage[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(getBuiltinParticleTexture(garbage, sizeof(garbage)), nullptr);
    EXPECT_EQ(director()->getTextureCache()->getTextureForKey(BUILTIN_PARTICLE_TEXTURE_KEY), nullptr);
}

TEST_F(ParticleExamplesTest, ExplosionEmitsItsCapacityWithinItsDurationAndRemovesItself) {
    Node* parent = keep(Node::create());
    ParticleExplosion* explosion = keep(ParticleExplosion::createWithTotalParticles(50));
    ASSERT_NE(explosion, nullptr);
    // The capacity is spread over the duration and not over the life: 50 / 0.1 = 500.
    EXPECT_FLOAT_EQ(explosion->getEmissionRate(), 500);
    explosion->setAutoRemoveOnFinish(true);
    parent->addChild(explosion);

    // These two steps add up to the duration of 0.1 s. The third goes past it, and after that the
    // system has to be inactive.
    explosion->update(0.05f);
    explosion->update(0.05f);
    EXPECT_EQ(explosion->getParticleCount(), 49) << "0.1 s at 500 per second, strictly past each interval";
    explosion->update(0.01f);
    EXPECT_FALSE(explosion->isActive());
    EXPECT_LE(explosion->getParticleCount(), 50);

    // Lives end by 7 s; the last death takes the system out of its parent.
    for (int second = 0; second < 8 && explosion->getParent(); ++second) explosion->update(1);
    EXPECT_EQ(explosion->getParticleCount(), 0);
    EXPECT_EQ(explosion->getParent(), nullptr);
}

TEST_F(ParticleExamplesTest, SunGlowsAtTheCentreOfTheWindow) {
    ParticleSun* sun = keep(ParticleSun::create());
    // A few particles, so that the additive blend does not saturate every channel.
    sun->update(0.01f);
    // 0.01 s at 350 per second is 3.5 particles, of which the three whole ones are emitted.
    ASSERT_EQ(sun->getParticleCount(), 3);
    render(sun);

    const test::Pixel centre = pixel(32, 32);
    // The start colour is 0.76, 0.25, 0.12. Three layers can saturate red, but green reaches at
    // most 0.75 and blue 0.36, so the channels stay in order.
    EXPECT_GT(centre[0], centre[1]) << "the sun's colour is mostly red";
    EXPECT_GT(centre[1], centre[2]);
    EXPECT_GT(centre[0], 100);
    // A particle is at most 30 + 10 = 40 points wide and has hardly moved, so it reaches about 20
    // points from the centre, while the corners are some 45 away.
    for (auto [x, y] : {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}})
        EXPECT_EQ(pixel(x, y), kClearPixel) << x << ", " << y;
}

} // namespace
} // namespace kite
