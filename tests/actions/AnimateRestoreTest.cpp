/*
 * Runs Animate actions over the fixture's four frames to check which frame a sprite is left with
 * and what it draws on the way. The parameterised test steps an action through the ActionManager
 * until it ends or is removed, then reads the frame back; the other calls update by hand and reads
 * rendered pixels.
 */
#include "AnimateFixture.h"

namespace kite::test {
namespace {

struct RestoreCase {
    const char* name;
    bool restore;
    bool removedBeforeTheEnd;
    int expectedFrame; // index into frames, -1 for the sprite's own
};

// Both frames last 0.1 s, so one update of 1 s runs past the 0.2 s end and shows frame 1 before
// the stop. A removed action gets no further update, so frame 0 stays although the flag is set.
const RestoreCase kRestoreCases[] = {
    {"RestoredWhenTheActionEnds", true, false, -1},
    {"LastFrameStaysWithoutTheFlag", false, false, 1},
    {"RemovedActionIsNotStoppedSoNothingIsRestored", true, true, 0},
};

class AnimateRestore : public AnimateTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(AnimateRestore, StopPutsTheStartFrameBackOnlyWhenAsked) {
    const RestoreCase& c = GetParam();
    Animation* anim = animation({1, 1}, 0.1f);
    anim->setRestoreOriginalFrame(c.restore);
    ActionManager* manager = director()->getActionManager();
    Animate* animate = Animate::create(anim);
    manager->addAction(animate, sprite, false);

    manager->update(0.0f); // the first step shows frame 0
    EXPECT_EQ(displayed(), 0);
    if (c.removedBeforeTheEnd) manager->removeAction(animate);
    manager->update(1.0f);
    EXPECT_EQ(manager->getNumberOfRunningActionsInTarget(sprite), 0);
    EXPECT_EQ(displayed(), c.expectedFrame);
    if (c.expectedFrame < 0) {
        EXPECT_EQ(sprite->getTextureRect(), Rect(4, 0, 1, 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimateRestore, ::testing::ValuesIn(kRestoreCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimateTest, DrawnSpriteShowsTheFrameOfTheMoment) {
    Animate* animate = Animate::create(animation({1, 1, 1}, 0.1f));
    sprite->setAnchorPoint(Vec2::ZERO);
    // Stretches the one-pixel frame over the kSize square, so the pixel read at the middle belongs
    // to it.
    sprite->setScale(static_cast<float>(kSize));
    animate->startWithTarget(sprite);

    struct Moment {
        float t;
        Pixel expected;
    };
    // Three equal frames split at 1/3 and 2/3, so t = 0.5 falls in the second.
    const Moment moments[] = {{0.0f, {255, 0, 0, 255}}, {0.5f, {0, 255, 0, 255}}, {1.0f, {0, 0, 255, 255}}};
    for (const Moment& m : moments) {
        animate->update(m.t);
        glClear(GL_COLOR_BUFFER_BIT);
        sprite->visit(renderer(), Mat4::IDENTITY, Node::FLAGS_TRANSFORM_DIRTY);
        renderer()->render();
        EXPECT_EQ(pixel(kSize / 2, kSize / 2), m.expected) << "t = " << m.t;
    }
}

} // namespace
} // namespace kite::test
