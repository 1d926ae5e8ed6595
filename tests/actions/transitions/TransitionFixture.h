/*
 * Sets up a window, a Director and two solid-coloured scenes for tests that run transitions frame
 * by frame, and lists the transition classes so that a parameterised test can take each in turn. A
 * test hands a transition to the Director, steps frames, then reads pixels, the trace both scenes
 * write to, or their destroyed flags. The fixture retains the scenes until tear-down, so they can
 * be examined after the Director has dropped them. The Director and the scenes must go before the
 * GL context does, which the tear-down sees to.
 */
#pragma once

#include "TracedScene.h"

#include "2d/layers/Layer.h"
#include "2d/sprites/Sprite.h"
#include "actions/MoveActions.h"
#include "actions/transitions/TransitionFade.h"
#include "actions/transitions/TransitionFlips.h"
#include "actions/transitions/TransitionMoves.h"
#include "actions/transitions/TransitionPageTurn.h"
#include "actions/transitions/TransitionProgress.h"
#include "actions/transitions/TransitionTiles.h"
#include "actions/transitions/TransitionZooms.h"
#include "base/Scheduler.h"
#include "renderer/Texture2D.h"
#include "support/DrawingTestFixture.h"
#include "support/RawTexture.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kite::test {

// One transition class: how to make it and whether it draws the incoming scene on top.
struct TransitionCase {
    std::string name;
    // Takes the duration in seconds and the incoming scene; gives null when the transition refuses
    // the scene.
    std::function<TransitionScene*(float, Scene*)> make;
    bool inSceneOnTop;
};

// GoogleTest prints a failing parameter through this; inline, as several test files include the
// header.
inline void PrintTo(const TransitionCase& c, std::ostream* os) {
    *os << c.name;
}

template <class T>
TransitionCase transitionCase(const std::string& name, bool inSceneOnTop) {
    // Fits classes whose create takes just a duration and a scene. The page turn also takes a
    // direction, so its two rows are written by hand below.
    return {name, [](float d, Scene* s) -> TransitionScene* { return T::create(d, s); }, inSceneOnTop};
}

// Every transition class.
inline std::vector<TransitionCase> allTransitions() {
    return {
        transitionCase<TransitionRotoZoom>("RotoZoom", true),
        transitionCase<TransitionJumpZoom>("JumpZoom", true),
        transitionCase<TransitionMoveInL>("MoveInL", true),
        transitionCase<TransitionMoveInR>("MoveInR", true),
        transitionCase<TransitionMoveInT>("MoveInT", true),
        transitionCase<TransitionMoveInB>("MoveInB", true),
        transitionCase<TransitionSlideInL>("SlideInL", false),
        transitionCase<TransitionSlideInR>("SlideInR", true),
        transitionCase<TransitionSlideInT>("SlideInT", false),
        transitionCase<TransitionSlideInB>("SlideInB", true),
        transitionCase<TransitionShrinkGrow>("ShrinkGrow", true),
        transitionCase<TransitionFlipX>("FlipX", true),
        transitionCase<TransitionFlipY>("FlipY", true),
        transitionCase<TransitionFlipAngular>("FlipAngular", true),
        transitionCase<TransitionZoomFlipX>("ZoomFlipX", true),
        transitionCase<TransitionZoomFlipY>("ZoomFlipY", true),
        transitionCase<TransitionZoomFlipAngular>("ZoomFlipAngular", true),
        transitionCase<TransitionFade>("Fade", true),
        transitionCase<TransitionCrossFade>("CrossFade", true),
        transitionCase<TransitionTurnOffTiles>("TurnOffTiles", false),
        transitionCase<TransitionSplitCols>("SplitCols", true),
        transitionCase<TransitionSplitRows>("SplitRows", true),
        transitionCase<TransitionFadeTR>("FadeTR", false),
        transitionCase<TransitionFadeBL>("FadeBL", false),
        transitionCase<TransitionFadeUp>("FadeUp", false),
        transitionCase<TransitionFadeDown>("FadeDown", false),
        {"PageTurn",
         [](float d, Scene* s) -> TransitionScene* { return TransitionPageTurn::create(d, s, false); },
         false},
        {"PageTurnBack",
         [](float d, Scene* s) -> TransitionScene* { return TransitionPageTurn::create(d, s, true); }, true},
        transitionCase<TransitionProgress>("Progress", false),
        transitionCase<TransitionProgressRadialCCW>("ProgressRadialCCW", false),
        transitionCase<TransitionProgressRadialCW>("ProgressRadialCW", false),
        transitionCase<TransitionProgressHorizontal>("ProgressHorizontal", false),
        transitionCase<TransitionProgressVertical>("ProgressVertical", false),
        transitionCase<TransitionProgressInOut>("ProgressInOut", false),
        transitionCase<TransitionProgressOutIn>("ProgressOutIn", false),
    };
}

// A 64 × 48 point window on real GL (one pixel per point, a plain 2D projection) running a red
// outgoing scene; a blue incoming scene waits. Frames step by 1/8 s, exact in binary.
class TransitionTest : public ::testing::Test {
public:
    static constexpr int kWidth = 64;
    static constexpr int kHeight = 48;
    static constexpr float kStep = 0.125f;

protected:
    void SetUp() override {
        // A failed assertion ends only this method; TearDown still runs, which is why it checks
        // both scenes for null.
        ASSERT_TRUE(context.isReady());
        // Each test has a new context, so GL state remembered from the one before no longer holds.
        GL::invalidateStateCache();
        GLView* view = GLView::createWithPlatformView(context.view());
        ASSERT_NE(view, nullptr);
        view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::SHOW_ALL);
        director()->setOpenGLView(view);
        director()->setProjection(Projection::TWO_D);
        out = painted(TracedScene::create("out", &trace, &outDestroyed), Color4B(255, 0, 0, 255));
        in = painted(TracedScene::create("in", &trace, &inDestroyed), Color4B(0, 0, 255, 255));
        out->retain(); // past the frames' pool, released in TearDown
        in->retain();
        stepper.runWithScene(out);
        stepper.step(kStep); // the outgoing scene enters
        trace.clear();
    }

    void TearDown() override {
        // The Director goes first, so its scenes leave while the context, the trace and the flags
        // still exist. A test may have purged it already.
        purgeAnyDirector();
        if (in) in->release();
        if (out) out->release();
        DrawPrimitives::free();
        GLProgramCache::destroyInstance();
    }

    // The scene, filled with the colour.
    template <class S>
    static S* painted(S* scene, const Color4B& color) {
        // At order −1 the layer stays behind children added at the default order, such as the
        // moving sprite.
        scene->addChild(LayerColor::create(color, kWidth, kHeight), -1);
        return scene;
    }

    // A green 8 × 8 sprite at (x, y) (bottom left) on the scene, moving right by `speed` points
    // a second.
    static Sprite* addMovingSprite(Scene* scene, float x, float y, float speed) {
        Texture2D* texture = whiteTexture(8, 8);
        Sprite* sprite = Sprite::createWithTexture(texture);
        // Gives up this function's own reference; the sprite keeps the texture.
        texture->release();
        sprite->setColor(Color3B(0, 255, 0));
        sprite->setAnchorPoint(Vec2::ZERO);
        sprite->setPosition(x, y);
        scene->addChild(sprite);
        // A speed of 32 makes 3200 points in 100 s, which is 4 points a frame, and the move
        // outlasts the tests.
        sprite->runAction(MoveBy::create(100, Vec2(speed * 100, 0)));
        return sprite;
    }

    // Replaces the running scene with the transition; the number of steps until `in` runs, or -1.
    int stepsUntilRunning(Scene* scene, int most = 40) {
        // Only steps frames: the caller must have given the change to the Director beforehand. The
        // count starts at 1, and 40 frames cover 5 s.
        for (int i = 1; i <= most; ++i) {
            stepper.step(kStep);
            if (director()->getRunningScene() == scene) return i;
        }
        return -1;
    }

    // Whether finish has run and the hand-over waits on the scheduler.
    bool handOverScheduled(TransitionScene* transition) const {
        // finish schedules setNewScene, so this turns true when finish has run and false again
        // once the hand-over is done.
        return director()->getScheduler()->isScheduled(
            static_cast<SEL_SCHEDULE>(&TransitionScene::setNewScene), transition);
    }

    Director* director() const { return stepper.director(); }
    Pixel pixel(int x, int y) const { return context.readPixel(x, y); }

    // Members are destroyed in reverse order: the stepper goes before the trace and the context,
    // and this one last, after the context.
    RestoresCurrentEGLContext restore;
    GLTestContext context{kWidth, kHeight};
    Trace trace;
    bool outDestroyed = false;
    bool inDestroyed = false;
    FrameStepper stepper;
    // Null until SetUp makes them; from then on the fixture holds one reference to each.
    TracedScene* out = nullptr;
    TracedScene* in = nullptr;
};

} // namespace kite::test
