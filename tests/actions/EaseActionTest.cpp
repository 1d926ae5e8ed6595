/*
 * Checks the easing actions, which wrap an inner interval action and pass it a curved time. A
 * table gives for each ease a factory, the class and parameter its reverse must have, and the
 * curve; one parameterised test takes every row through reverse, clone and a run on a node. The
 * probe intervals log the updates and stops they receive under their name in records, which is how
 * the tests see what reached the inner action. The remaining tests cover end values, zero
 * duration, Bezier values, eases without an inner action and repeated initialisation.
 */
#include "RunningSceneFixture.h"

#include "actions/Eases.h"
#include "actions/MoveActions.h"
#include "actions/RotateActions.h"
#include "actions/TweenFunction.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <typeinfo>

namespace kite::test {
namespace {

using MakeEase = std::function<ActionEase*(ActionInterval*)>;

// How an ease reverses: the class it turns into and the parameter it keeps or inverts.
struct ReverseCase {
    const char* name;
    MakeEase make;
    // A reference is enough, as type_info objects last until the program ends.
    const std::type_info& reversedClass;
    float reversedParameter; // rate or period; NaN where there is none
    std::function<float(float)> curve;
};

// Tries the two bases that carry a parameter. The NaN for the others never equals itself, so
// callers test it with std::isnan before comparing.
float parameterOf(const ActionEase* ease) {
    if (auto* rate = dynamic_cast<const EaseRateAction*>(ease)) return rate->getRate();
    if (auto* elastic = dynamic_cast<const EaseElastic*>(ease)) return elastic->getPeriod();
    return NAN;
}

// Serves the eases whose create needs nothing but the inner action, and hands the result back as
// the base pointer.
template <class Ease>
MakeEase plain() {
    return [](ActionInterval* a) -> ActionEase* { return Ease::create(a); };
}

// Builds a row from names alone: the class name becomes the case name, and curve is looked up in
// easing. The NaN says the reverse has no rate or period.
#define PLAIN(Ease, Reversed, curve)                                                                         \
    ReverseCase {                                                                                            \
#Ease, plain < Ease>(), typeid(Reversed), NAN, easing::curve                                         \
    }

// EaseIn and EaseOut keep their class and invert the rate, 2 to 0.5 and 4 to 0.25, while EaseInOut
// keeps rate 3. Elastic eases keep the period, 0.3 when none is given, and swap In with Out.
// Exponential, sine, bounce and back eases swap as well; the quadratic, quartic, quintic, circle
// and cubic ones reverse into their own class.
const ReverseCase kReverseCases[] = {
    {"EaseIn", [](ActionInterval* a) -> ActionEase* { return EaseIn::create(a, 2); }, typeid(EaseIn), 0.5f,
     [](float t) { return easing::rateIn(t, 2); }},
    {"EaseOut", [](ActionInterval* a) -> ActionEase* { return EaseOut::create(a, 4); }, typeid(EaseOut),
     0.25f, [](float t) { return easing::rateOut(t, 4); }},
    {"EaseInOut", [](ActionInterval* a) -> ActionEase* { return EaseInOut::create(a, 3); }, typeid(EaseInOut),
     3, [](float t) { return easing::rateInOut(t, 3); }},
    {"EaseElasticIn", [](ActionInterval* a) -> ActionEase* { return EaseElasticIn::create(a); },
     typeid(EaseElasticOut), 0.3f, [](float t) { return easing::elasticIn(t, 0.3f); }},
    {"EaseElasticOut", [](ActionInterval* a) -> ActionEase* { return EaseElasticOut::create(a, 0.5f); },
     typeid(EaseElasticIn), 0.5f, [](float t) { return easing::elasticOut(t, 0.5f); }},
    {"EaseElasticInOut", [](ActionInterval* a) -> ActionEase* { return EaseElasticInOut::create(a, 0.4f); },
     typeid(EaseElasticInOut), 0.4f, [](float t) { return easing::elasticInOut(t, 0.4f); }},
    PLAIN(EaseExponentialIn, EaseExponentialOut, exponentialIn),
    PLAIN(EaseExponentialOut, EaseExponentialIn, exponentialOut),
    PLAIN(EaseExponentialInOut, EaseExponentialInOut, exponentialInOut),
    PLAIN(EaseSineIn, EaseSineOut, sineIn),
    PLAIN(EaseSineOut, EaseSineIn, sineOut),
    PLAIN(EaseSineInOut, EaseSineInOut, sineInOut),
    PLAIN(EaseBounceIn, EaseBounceOut, bounceIn),
    PLAIN(EaseBounceOut, EaseBounceIn, bounceOut),
    PLAIN(EaseBounceInOut, EaseBounceInOut, bounceInOut),
    PLAIN(EaseBackIn, EaseBackOut, backIn),
    PLAIN(EaseBackOut, EaseBackIn, backOut),
    PLAIN(EaseBackInOut, EaseBackInOut, backInOut),
    PLAIN(EaseQuadraticActionIn, EaseQuadraticActionIn, quadraticIn),
    PLAIN(EaseQuadraticActionOut, EaseQuadraticActionOut, quadraticOut),
    PLAIN(EaseQuadraticActionInOut, EaseQuadraticActionInOut, quadraticInOut),
    PLAIN(EaseQuarticActionIn, EaseQuarticActionIn, quarticIn),
    PLAIN(EaseQuarticActionOut, EaseQuarticActionOut, quarticOut),
    PLAIN(EaseQuarticActionInOut, EaseQuarticActionInOut, quarticInOut),
    PLAIN(EaseQuinticActionIn, EaseQuinticActionIn, quinticIn),
    PLAIN(EaseQuinticActionOut, EaseQuinticActionOut, quinticOut),
    PLAIN(EaseQuinticActionInOut, EaseQuinticActionInOut, quinticInOut),
    PLAIN(EaseCircleActionIn, EaseCircleActionIn, circleIn),
    PLAIN(EaseCircleActionOut, EaseCircleActionOut, circleOut),
    PLAIN(EaseCircleActionInOut, EaseCircleActionInOut, circleInOut),
    PLAIN(EaseCubicActionIn, EaseCubicActionIn, cubicIn),
    PLAIN(EaseCubicActionOut, EaseCubicActionOut, cubicOut),
    PLAIN(EaseCubicActionInOut, EaseCubicActionInOut, cubicInOut),
};

#undef PLAIN

class Eases : public RunningScene, public ::testing::WithParamInterface<ReverseCase> {};

TEST_P(Eases, ReverseCloneAndCurve) {
    const ReverseCase& c = GetParam();
    ProbeInterval* inner = interval("inner", 2);
    // A MoveBy serves for reverse and clone; the probe is kept for the run further down.
    ActionEase* ease = c.make(MoveBy::create(2, Vec2(10, 0)));
    ASSERT_NE(ease, nullptr);
    EXPECT_EQ(ease->getDuration(), 2.0f);

    ActionEase* reversed = ease->reverse();
    ASSERT_NE(reversed, nullptr);
    EXPECT_EQ(typeid(*reversed), c.reversedClass);
    if (std::isnan(c.reversedParameter)) {
        EXPECT_TRUE(std::isnan(parameterOf(reversed)));
    } else {
        EXPECT_FLOAT_EQ(parameterOf(reversed), c.reversedParameter);
    }
    ActionEase* copy = ease->clone();
    EXPECT_EQ(typeid(*copy), typeid(*ease));
    // The clone must have an inner action of its own, not share the original's.
    EXPECT_NE(copy->getInnerAction(), ease->getInnerAction());
    if (!std::isnan(parameterOf(ease))) {
        EXPECT_EQ(parameterOf(copy), parameterOf(ease));
    }

    // The inner action sees the curve's value; a null inner action makes no ease.
    ActionEase* probed = c.make(inner);
    Node* node = addNode();
    node->runAction(probed);
    frame();
    frame(0.5f);
    ASSERT_EQ(records["inner"].updates.size(), 2u);
    // The first frame gives the opening update; 0.5 s of the probe's 2 s then makes t = 0.25.
    EXPECT_EQ(records["inner"].updates[1], c.curve(0.25f));
    EXPECT_EQ(c.make(nullptr), nullptr);
    // A missing inner reverse gives no ease.
    EXPECT_EQ(c.make(RotateTo::create(1, 90))->reverse(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AllEases, Eases, ::testing::ValuesIn(kReverseCases),
                         [](const auto& info) { return std::string(info.param.name); });

class EaseTest : public RunningScene {};

// The curve of EaseExponentialIn reaches only 0.999 at t = 1, so a move of 1000 ends at 999;
// EaseExponentialOut reaches the full 1.
TEST_F(EaseTest, ExponentialInEndsShortOfTheEnd) {
    Node* node = addNode();
    node->runAction(EaseExponentialIn::create(MoveBy::create(0.25f, Vec2(1000, 0))));
    Node* other = addNode();
    other->runAction(EaseExponentialOut::create(MoveBy::create(0.25f, Vec2(1000, 0))));
    frame();
    frame(0.25f);
    EXPECT_FLOAT_EQ(node->getPositionX(), 999);
    EXPECT_FLOAT_EQ(other->getPositionX(), 1000);
}

TEST_F(EaseTest, StopStopsTheInnerFirstAndZeroDurationIsEpsilon) {
    Node* node = addNode();
    EaseSineIn* ease = EaseSineIn::create(interval("inner", 0));
    // A duration of 0 becomes FLT_EPSILON, so the second frame is already past the end and the
    // inner action gets its one stop.
    EXPECT_EQ(ease->getDuration(), FLT_EPSILON);
    node->runAction(ease);
    frames(2);
    EXPECT_EQ(records["inner"].stops, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(EaseTest, BezierEaseStartsAtZeroAndReversesItsValues) {
    Node* node = addNode();
    EaseBezierAction* ease = EaseBezierAction::create(interval("inner"));
    node->runAction(ease);
    frame();
    frame(0.5f);
    EXPECT_EQ(records["inner"].updates.back(), 0.0f); // no values set yet
    EaseBezierAction* set = EaseBezierAction::create(MoveBy::create(1, Vec2(1, 0)));
    // Reversing turns the four values round, so the check below gets 1, 0.9, 0.2, 0.
    set->setBezierParamer(0, 0.2f, 0.9f, 1);
    EaseBezierAction* reversed = set->reverse();
    ProbeInterval* probe = interval("probe");
    EaseBezierAction* check = EaseBezierAction::create(probe);
    check->setBezierParamer(1, 0.9f, 0.2f, 0);
    check->startWithTarget(node);
    check->update(0.3f);
    // The reverse hands its inner action the same values as the check.
    reversed->startWithTarget(node);
    node->setPosition(0, 0);
    reversed->update(0.3f);
    // The reversed MoveBy goes by -1 in x, so the node stands at minus the eased value the probe
    // logged.
    EXPECT_FLOAT_EQ(node->getPositionX(), -records["probe"].updates.back());
    EXPECT_EQ(set->clone()->getInnerAction()->getDuration(), 1.0f);
}

// Eases made by their default constructors, before any initWithAction.
template <class Ease>
ActionEase* uninitialisedEase() {
    // autorelease hands the reference from new to the pool, so callers must not release the ease.
    auto* ease = new Ease();
    ease->autorelease();
    return ease;
}

TEST_F(EaseTest, WithoutAnInnerActionDoesNothing) {
    const std::function<ActionEase*()> makers[] = {
        uninitialisedEase<EaseIn>,
        uninitialisedEase<EaseElasticOut>,
        uninitialisedEase<EaseSineInOut>,
        uninitialisedEase<EaseBounceIn>,
        uninitialisedEase<EaseBackOut>,
        uninitialisedEase<EaseBezierAction>,
        uninitialisedEase<EaseCubicActionIn>,
        uninitialisedEase<EaseExponentialInOut>,
    };
    // Each ease is first driven by hand through start, step, update and stop; then a fresh one
    // runs on the node, where it must be gone after two frames without having moved it.
    for (const auto& make : makers) {
        ActionEase* ease = make();
        Node* node = addNode();
        EXPECT_EQ(ease->getInnerAction(), nullptr);
        EXPECT_EQ(ease->clone(), nullptr);
        EXPECT_EQ(ease->reverse(), nullptr);
        ease->startWithTarget(node);
        ease->step(0.1f);
        ease->update(0.5f);
        ease->stop();
        node->runAction(make());
        frames(2);
        EXPECT_EQ(node->getPosition(), Vec2::ZERO);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    }
}

TEST_F(EaseTest, ASecondInitReleasesTheFirstInnerAction) {
    MoveBy* first = MoveBy::create(1, Vec2(1, 0));
    MoveBy* second = MoveBy::create(2, Vec2(1, 0));
    // Keeps first alive for the count check after the ease lets go of it.
    first->retain();
    auto* ease = static_cast<EaseSineIn*>(uninitialisedEase<EaseSineIn>());
    ASSERT_TRUE(ease->initWithAction(first));
    const unsigned held = first->getReferenceCount();
    ASSERT_TRUE(ease->initWithAction(second));
    EXPECT_EQ(first->getReferenceCount(), held - 1);
    EXPECT_EQ(ease->getInnerAction(), second);
    EXPECT_EQ(ease->getDuration(), 2.0f);
    // The action it holds, once more.
    const unsigned secondHeld = second->getReferenceCount();
    // Passing the held action again must neither add nor lose a reference.
    ASSERT_TRUE(ease->initWithAction(second));
    EXPECT_EQ(second->getReferenceCount(), secondHeld);
    first->release();
}

} // namespace
} // namespace kite::test
