/*
 * Checks what the transitions do to the incoming and the outgoing scene at chosen moments of a
 * one-second run, from position, scale and camera to grids, fade layers and the progress node.
 * runTo hands a transition to the Director and steps to a given time; a later moment in the same
 * test is reached by stepping the difference of two stepAt values. The flips run as parameterised
 * tests over the table from flipCases, the others as plain tests, some looping over a local table.
 * Loops that run transitions step past the hand-over, because the next outgoing scene is whichever
 * one is running then.
 */
#include "TransitionFixture.h"

#include "2d/nodes/NodeGrid.h"
#include "2d/nodes/ProgressTimer.h"
#include "2d/nodes/RenderTexture.h"
#include "actions/ActionCamera.h"
#include "actions/DelayTime.h"
#include "actions/Eases.h"
#include "actions/ReverseTime.h"
#include "actions/TweenFunction.h"
#include "actions/grid/GridEffects.h"
#include "actions/grid/TiledGridEffects.h"
#include "renderer/GridBase.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kite::test {
namespace {

// Step k after the hand-over to the Director shows the recipe at time (k − 2) / 8 of 1 s.
constexpr int stepAt(float t) {
    // The 2 covers the frame that enters the transition and the one that shows time 0, so 0.25
    // gives 4, 0.5 gives 6 and 1 gives 10. Pass multiples of an eighth: they are exact in a float,
    // while other times are cut down to the eighth before, 0.3 giving 4 as well.
    return 2 + static_cast<int>(t * 8);
}

class TransitionRecipe : public TransitionTest {
protected:
    // Runs the transition and steps until the recipe is at time t.
    void runTo(TransitionScene* transition, float t) {
        // A fatal assertion ends just this helper, so a null transition is reported here and is
        // not passed to the Director.
        ASSERT_NE(transition, nullptr);
        director()->replaceScene(transition);
        stepper.steps(stepAt(t), kStep);
    }

    // Takes the curve from the library's own easing function, so the tests check that a recipe
    // uses this curve between the right end points, not the curve itself.
    static float easedOut(float t) { return easing::rateOut(t, 2); }
};

constexpr float W = TransitionTest::kWidth;
constexpr float H = TransitionTest::kHeight;

// One row of the half-time test. The incoming scene is expected to end at the origin and the
// outgoing one to start there, so one vector for each describes the whole path.
struct PositionCase {
    std::string name;
    std::function<TransitionScene*(float, Scene*)> make;
    Vec2 inStart; // where the incoming scene starts
    Vec2 outMove; // how far the outgoing scene moves over the whole transition
};

TEST_F(TransitionRecipe, MovesAndSlidesAtHalfTime) {
    // Slides travel half a unit less than the window. Both scenes move by the same amount, so they
    // stay W - 0.5 apart throughout: for SlideInL, out.x - in.x = wide * f + wide * (1 - f) =
    // wide.
    const float wide = W - 0.5f, high = H - 0.5f;
    const std::vector<PositionCase> cases = {
        {"MoveInL", TransitionMoveInL::create, Vec2(-W, 0), Vec2::ZERO},
        {"MoveInR", TransitionMoveInR::create, Vec2(W, 0), Vec2::ZERO},
        {"MoveInT", TransitionMoveInT::create, Vec2(0, H), Vec2::ZERO},
        {"MoveInB", TransitionMoveInB::create, Vec2(0, -H), Vec2::ZERO},
        {"SlideInL", TransitionSlideInL::create, Vec2(-wide, 0), Vec2(wide, 0)},
        {"SlideInR", TransitionSlideInR::create, Vec2(wide, 0), Vec2(-wide, 0)},
        {"SlideInT", TransitionSlideInT::create, Vec2(0, high), Vec2(0, -high)},
        {"SlideInB", TransitionSlideInB::create, Vec2(0, -high), Vec2(0, high)},
    };
    const float f = easedOut(0.5f);
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Scene* incoming = Scene::create();
        Scene* outgoing = director()->getRunningScene();
        // The hand-over makes the Director let go of the outgoing scene, yet its position is read
        // afterwards. The matching release ends the pass.
        outgoing->retain(); // past the transition
        TransitionScene* transition = c.make(1, incoming);
        director()->replaceScene(transition);
        // The first step enters the transition, which must already have put the incoming scene at
        // its start. The next 5 steps lead to step 6, which is half time.
        stepper.step(kStep);
        EXPECT_EQ(incoming->getPosition(), c.inStart);
        stepper.steps(stepAt(0.5f) - 1, kStep);
        const Vec2 in = incoming->getPosition(), out = outgoing->getPosition();
        EXPECT_NEAR(in.x, c.inStart.x * (1 - f), 1e-3);
        EXPECT_NEAR(in.y, c.inStart.y * (1 - f), 1e-3);
        EXPECT_NEAR(out.x, c.outMove.x * f, 1e-3);
        EXPECT_NEAR(out.y, c.outMove.y * f, 1e-3);
        // Goes from step 6 to step 14, past the end at step 10, so that the hand-over is done and
        // the next pass finds the incoming scene running.
        stepper.steps(8, kStep);
        ASSERT_EQ(director()->getRunningScene(), incoming);
        EXPECT_EQ(outgoing->getPosition(), Vec2::ZERO); // reset by finish
        outgoing->release();
    }
}

// The incoming scene grows from 0.001 to 1 while the outgoing one shrinks from 1 to 0.01, both on
// the ease-out curve. Their anchors lie at two thirds and one third of the width.
TEST_F(TransitionRecipe, ShrinkGrowShrinksTowardsOneHundredthThenResets) {
    runTo(TransitionShrinkGrow::create(1, in), 0.5f);
    const float f = easedOut(0.5f);
    EXPECT_NEAR(in->getScale(), 0.001f + 0.999f * f, 1e-5);
    EXPECT_NEAR(out->getScale(), 1 - 0.99f * f, 1e-5);
    EXPECT_EQ(in->getAnchorPoint(), Vec2(2.0f / 3.0f, 0.5f));
    EXPECT_EQ(out->getAnchorPoint(), Vec2(1.0f / 3.0f, 0.5f));
    // That is 10 - 6 - 1 = 3 steps, to 0.875 of the time. It is the last frame before the end,
    // where the reset would hide which scale the shrinking was heading for.
    stepper.steps(stepAt(1) - stepAt(0.5f) - 1, kStep);
    EXPECT_NEAR(out->getScale(), 1 - 0.99f * easedOut(0.875f), 1e-5); // towards 0.01, not 0
    stepper.step(kStep);
    EXPECT_EQ(out->getScale(), 1.0f);
    EXPECT_FALSE(out->isVisible());
}

// The scenes take turns, the outgoing one in the first half and the incoming one in the second. A
// quarter and three quarters are therefore the midpoints of the two turns: a scale near 0.5005 and
// one full revolution, in opposite directions.
TEST_F(TransitionRecipe, RotoZoomSpinsOutThenIn) {
    runTo(TransitionRotoZoom::create(1, in), 0.25f);
    EXPECT_NEAR(out->getScale(), 1 - 0.999f * 0.5f, 1e-5);
    EXPECT_NEAR(out->getRotation(), 360, 1e-3);
    EXPECT_EQ(in->getScale(), 0.001f);
    stepper.steps(stepAt(0.75f) - stepAt(0.25f), kStep);
    EXPECT_NEAR(out->getScale(), 0.001f, 1e-6);
    EXPECT_NEAR(out->getRotation(), 720, 1e-3);
    // The growth is a factor running from 1 to 1000 on top of the starting 0.001. Halfway the
    // factor is 500.5, which gives 0.5005.
    EXPECT_NEAR(in->getScale(), 0.001f * (1 + (1000 - 1) * 0.5f), 1e-4);
    EXPECT_NEAR(in->getRotation(), -360, 1e-3);
}

// The outgoing scene jumps from a quarter to half time, the incoming one from half to three
// quarters, each with its own jump: neither is moved by the other's, also when the incoming
// scene's actions are stepped first (its entry in the action manager is the older).
TEST_F(TransitionRecipe, JumpZoomJumpsEachSceneByItself) {
    // The delay far outlasts the one-second transition, so the incoming scene keeps the action
    // entry it had before the transition added its own.
    in->runAction(DelayTime::create(100));
    runTo(TransitionJumpZoom::create(1, in), 0.25f);
    EXPECT_EQ(out->getScale(), 0.5f);
    EXPECT_EQ(in->getPosition(), Vec2(W, 0));
    stepper.steps(stepAt(0.5f) - stepAt(0.25f), kStep);
    EXPECT_NEAR(out->getPosition().x, -W, 1e-3);
    EXPECT_NEAR(out->getPosition().y, 0, 1e-3);
    for (float t : {0.625f, 0.75f}) {
        stepper.step(kStep);
        SCOPED_TRACE(t);
        // The jump takes a quarter of the time, hence the factor 4: at 0.625 the scene is at W /
        // 2, at 0.75 it is at 0.
        EXPECT_NEAR(in->getPosition().x, W - W * (t - 0.5f) * 4, 1e-3);
        EXPECT_NEAR(out->getPosition().x, -W, 1e-3); // left where its jump ended
        EXPECT_EQ(in->getScale(), 0.5f);
    }
    // Now at 0.875, halfway through the last quarter, in which the scale goes from 0.5 back to 1:
    // 0.5 + 0.5 * 0.5 = 0.75.
    stepper.step(kStep);
    EXPECT_NEAR(in->getScale(), 0.75f, 1e-5);
}

// Describes one flip class for the parameterised tests. The std::function members return the
// common base, so classes without a shared create signature type fit in one table.
struct FlipCase {
    std::string name;
    std::function<TransitionSceneOriented*(float, Scene*, int)> make;
    std::function<TransitionSceneOriented*(float, Scene*)> makeDefault;
    int defaultOrientation;
    float inAngleX;
    bool zoom;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in failure messages
// instead of the bytes of the struct. It has to stay in the namespace of FlipCase.
void PrintTo(const FlipCase& c, std::ostream* os) {
    *os << c.name;
}

// Wraps the two create overloads of T in lambdas whose stated return type converts T* to the base
// pointer. The name also becomes the test's suffix, so it must be unique and made of letters,
// digits or underscores.
template <class T>
FlipCase flipCase(const std::string& name, int defaultOrientation, float inAngleX, bool zoom) {
    return {name,
            [](float d, Scene* s, int o) -> TransitionSceneOriented* { return T::create(d, s, o); },
            [](float d, Scene* s) -> TransitionSceneOriented* { return T::create(d, s); },
            defaultOrientation,
            inAngleX,
            zoom};
}

std::vector<FlipCase> flipCases() {
    return {flipCase<TransitionFlipX>("FlipX", 1, 0, false),
            flipCase<TransitionFlipY>("FlipY", 0, 90, false),
            flipCase<TransitionFlipAngular>("FlipAngular", 1, -45, false),
            flipCase<TransitionZoomFlipX>("ZoomFlipX", 1, 0, true),
            flipCase<TransitionZoomFlipY>("ZoomFlipY", 0, 90, true),
            flipCase<TransitionZoomFlipAngular>("ZoomFlipAngular", 1, -45, true)};
}

class FlipRecipe : public TransitionRecipe, public ::testing::WithParamInterface<FlipCase> {
protected:
    // The incoming scene's transform at three quarters of the time beside that of a node of its
    // size and anchor whose camera is halfway between angle z and z + Δz.
    void expectTurnAtThreeQuarters(TransitionSceneOriented* transition, float angleZ, float deltaZ) {
        // The incoming scene turns during the second half, so at 0.75 its camera is halfway: from
        // 270 by 90 it stands at 315, from 90 by -90 at 45.
        runTo(transition, 0.75f);
        Node* probe = Node::create();
        probe->setContentSize(in->getContentSize());
        probe->setAnchorPoint(in->getAnchorPoint());
        probe->ignoreAnchorPointForPosition(in->isIgnoreAnchorPointForPosition());
        // The scale is copied from the scene, so a zooming flip is compared for its camera alone;
        // the zoom values have a test of their own.
        probe->setScale(in->getScale());
        OrbitCamera* orbit = OrbitCamera::create(0.5f, 1, 0, angleZ, deltaZ, GetParam().inAngleX, 0);
        // The orbit is driven by hand, without the action manager. update takes a fraction of the
        // action, so 0.5 means half of the turn and not half a second.
        orbit->startWithTarget(probe);
        orbit->update(0.5f);
        const Mat4 expected = probe->getNodeToParentTransform();
        const Mat4 actual = in->getNodeToParentTransform();
        for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], 1e-4) << i;
    }
};

TEST_P(FlipRecipe, TwoArgumentCreateTurnsThePositiveWay) {
    TransitionSceneOriented* transition = GetParam().makeDefault(1, in);
    ASSERT_NE(transition, nullptr);
    EXPECT_EQ(transition->getOrientation(), GetParam().defaultOrientation);
    expectTurnAtThreeQuarters(transition, 270, 90);
}

TEST_P(FlipRecipe, AnyOtherOrientationTurnsTheNegativeWay) {
    // 5 is neither of the orientations 0 and 1 used as defaults, which shows that an unlisted
    // value falls into the negative branch.
    expectTurnAtThreeQuarters(GetParam().make(1, in, 5), 90, -90);
}

TEST_P(FlipRecipe, IncomingHiddenUntilHalfTimeThenTheOutgoingHidden) {
    runTo(GetParam().make(1, in, GetParam().defaultOrientation), 0.25f);
    EXPECT_FALSE(in->isVisible());
    EXPECT_TRUE(out->isVisible());
    EXPECT_EQ(in->getScale(), GetParam().zoom ? 0.5f : 1.0f);
    if (GetParam().zoom) {
        // The outgoing scene zooms from 1 to 0.5 in the first half, so at a quarter it is at 0.75.
        // At 0.625 the incoming one has done a quarter of its way from 0.5 to 1, which gives
        // 0.625.
        EXPECT_NEAR(out->getScale(), 0.75f, 1e-5);
    }
    stepper.steps(stepAt(0.625f) - stepAt(0.25f), kStep);
    EXPECT_TRUE(in->isVisible());
    EXPECT_FALSE(out->isVisible());
    if (GetParam().zoom) {
        EXPECT_EQ(out->getScale(), 0.5f);
        EXPECT_NEAR(in->getScale(), 0.625f, 1e-5);
    }
    stepper.steps(stepAt(1) - stepAt(0.625f), kStep);
    // finish takes the camera off both scenes
    for (Scene* scene : {static_cast<Scene*>(in), static_cast<Scene*>(out)}) {
        Node* reference = Node::create();
        reference->setContentSize(scene->getContentSize());
        reference->setAnchorPoint(scene->getAnchorPoint());
        reference->ignoreAnchorPointForPosition(scene->isIgnoreAnchorPointForPosition());
        const Mat4 plain = reference->getNodeToParentTransform();
        // Compared exactly, not within a tolerance: a scene with its camera removed has to give
        // the same matrix as a node that had none.
        for (int i = 0; i < 16; ++i) EXPECT_EQ(scene->getNodeToParentTransform().m[i], plain.m[i]) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Flips, FlipRecipe, ::testing::ValuesIn(flipCases()),
                         [](const ::testing::TestParamInfo<FlipCase>& info) { return info.param.name; });

TEST_F(TransitionRecipe, TilesAcrossTheWindow) {
    struct Case {
        Size window;
        int across;
    };
    // The expected counts equal 12 * width / height cut down to an integer: 1136 x 640 gives 21.3
    // and so 21, 640 x 1136 gives 6.76 and so 6. A zero height, or a quotient too large for an
    // int, has to give 0.
    for (const Case& c : {Case{Size(1136, 640), 21}, Case{Size(640, 1136), 6}, Case{Size(64, 48), 16},
                          Case{Size(0, 0), 0}, Case{Size(5, 0), 0}, Case{Size(1e30f, 1), 0}}) {
        EXPECT_EQ(transitionTilesAcross(c.window), c.across) << c.window.width << " x " << c.window.height;
    }
}

// Tiled transitions and the page turn use 16 x 12 in the landscape window. The page turn swaps
// this to 12 x 16 in portrait, and a square window counts as portrait.
TEST_F(TransitionRecipe, GridsOfTheTiledTransitionsAndThePageTurn) {
    struct Case {
        std::string name;
        std::function<TransitionScene*(Scene*)> make;
        Size window;
        Size grid;
    };
    auto page = [](Scene* s) -> TransitionScene* { return TransitionPageTurn::create(1, s, false); };
    auto tiles = [](Scene* s) -> TransitionScene* { return TransitionTurnOffTiles::create(1, s); };
    auto fade = [](Scene* s) -> TransitionScene* { return TransitionFadeUp::create(1, s); };
    const std::vector<Case> cases = {
        {"tiles", tiles, Size(W, H), Size(16, 12)},      {"fade", fade, Size(W, H), Size(16, 12)},
        {"page", page, Size(W, H), Size(16, 12)},        {"page portrait", page, Size(H, W), Size(12, 16)},
        {"page square", page, Size(H, H), Size(12, 16)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the transition is made and run, because the grid size depends on the window.
        director()->setWinSize(c.window);
        Scene* incoming = Scene::create();
        TransitionScene* transition = c.make(incoming);
        director()->replaceScene(transition);
        stepper.steps(2, kStep); // entered, then the first step installs the grid
        NodeGrid* grid = nullptr;
        // The page turn is asked for first because it is not reached through TransitionGridScene,
        // the type the other two cases are cast to.
        if (auto* pageTurn = dynamic_cast<TransitionPageTurn*>(transition))
            grid = pageTurn->getOutGridNode();
        else
            grid = static_cast<TransitionGridScene*>(transition)->getOutGridNode();
        ASSERT_NE(grid->getGrid(), nullptr);
        EXPECT_EQ(grid->getGrid()->getGridSize(), c.grid);
        EXPECT_EQ(grid->getTarget(), transition->getOutScene());
        stepper.steps(12, kStep);
        ASSERT_EQ(director()->getRunningScene(), incoming);
    }
}

// Nothing is run here: the factory methods are called directly and the dynamic type of the result
// is checked. Where a family has no easing, the very same action pointer must come back.
TEST_F(TransitionRecipe, EaseOfEachFamily) {
    ActionInterval* action = MoveBy::create(1, Vec2(1, 0));
    auto* move = static_cast<TransitionMoveInL*>(TransitionMoveInL::create(1, in));
    EXPECT_NE(dynamic_cast<EaseOut*>(move->easeActionWithAction(action)), nullptr);
    EXPECT_NE(move->action(), move->action()); // a new action each time
    auto* split = TransitionSplitRows::create(1, in);
    EXPECT_NE(
        dynamic_cast<EaseInOut*>(static_cast<TransitionEaseScene*>(split)->easeActionWithAction(action)),
        nullptr);
    EXPECT_EQ(
        static_cast<TransitionEaseScene*>(TransitionFadeDown::create(1, in))->easeActionWithAction(action),
        action);
    EXPECT_EQ(TransitionTurnOffTiles::create(1, in)->easeActionWithAction(action), action);
    EXPECT_NE(dynamic_cast<SplitRows*>(split->action()), nullptr);
    EXPECT_NE(dynamic_cast<SplitCols*>(TransitionSplitCols::create(1, in)->action()), nullptr);
    EXPECT_NE(dynamic_cast<ReverseTime*>(TransitionPageTurn::create(1, in, true)->actionWithSize(Size(4, 4))),
              nullptr);
    EXPECT_NE(dynamic_cast<PageTurn3D*>(TransitionPageTurn::create(1, in, false)->actionWithSize(Size(4, 4))),
              nullptr);
}

TEST_F(TransitionRecipe, FadeColours) {
    EXPECT_EQ(TransitionFade::create(1, in)->getFadeColor(), Color4B(0, 0, 0, 0));
    EXPECT_EQ(TransitionFade::create(1, in, Color3B(255, 255, 255))->getFadeColor(),
              Color4B(255, 255, 255, 0));
    EXPECT_EQ(TransitionFade::create(1, nullptr, Color3B(1, 2, 3)), nullptr);
}

// At a quarter of the time the Director's running scene is the transition itself, so the layer is
// looked up among its children. The second half of the test fades back from in to out.
TEST_F(TransitionRecipe, FadeLayersLieOverBothScenes) {
    runTo(TransitionFade::create(1, in), 0.25f);
    Node* layer = director()->getRunningScene()->getChildByTag(kTransitionFadeLayerTag);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 2);
    EXPECT_FALSE(in->isVisible()); // until the swap at half time
    // From step 4 to step 16, well past the end, so that the cross fade starts from in as the
    // running scene.
    stepper.steps(12, kStep);
    ASSERT_EQ(director()->getRunningScene(), in);

    runTo(TransitionCrossFade::create(1, out), 0.25f);
    layer = director()->getRunningScene()->getChildByTag(kTransitionFadeLayerTag);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 2);
    ASSERT_EQ(layer->getChildrenCount(), 2);
    auto spriteOf = [&](int i) {
        return static_cast<RenderTexture*>(layer->getChildren().at(i))->getSprite();
    };
    EXPECT_EQ(spriteOf(0)->getBlendFunc().src, static_cast<GLenum>(GL_ONE)); // the incoming picture
    EXPECT_EQ(spriteOf(0)->getBlendFunc().dst, static_cast<GLenum>(GL_ONE));
    // The second picture is blended by its alpha over the first and is the one that fades: at a
    // quarter of the time its opacity is already below 255 while the first stays full.
    EXPECT_EQ(spriteOf(1)->getBlendFunc().src, static_cast<GLenum>(GL_SRC_ALPHA));
    EXPECT_EQ(spriteOf(1)->getBlendFunc().dst, static_cast<GLenum>(GL_ONE_MINUS_SRC_ALPHA));
    EXPECT_EQ(spriteOf(0)->getOpacity(), 255);
    EXPECT_LT(spriteOf(1)->getOpacity(), 255);
}

TEST_F(TransitionRecipe, ProgressNodeIsAFlippedTimerOverBothScenes) {
    runTo(TransitionProgressHorizontal::create(1, in), 0.5f);
    auto* node =
        dynamic_cast<ProgressTimer*>(director()->getRunningScene()->getChildByTag(kTransitionProgressTag));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->getLocalZOrder(), 2);
    EXPECT_TRUE(node->getSprite()->isFlippedY());
    EXPECT_EQ(node->getType(), ProgressTimer::Type::BAR);
    // Half time gives exactly half the percentage, so the progress runs without easing.
    EXPECT_FLOAT_EQ(node->getPercentage(), 50);
    EXPECT_EQ(node->getPosition(), Vec2(W / 2, H / 2));
    EXPECT_FALSE(out->isVisible()); // only its picture shows
}

TEST_F(TransitionRecipe, FlipCreatorsRefuseNoScene) {
    for (const FlipCase& c : flipCases()) EXPECT_EQ(c.make(1, nullptr, 1), nullptr) << c.name;
}

} // namespace
} // namespace kite::test
