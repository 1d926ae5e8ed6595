// The timeline manager: runs, tweens, chains, easing, channels, and each kept pointer's other
// side dying first.
#include "TimelineFixture.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrame.h"
#include "actions/CallFunc.h"
#include "actions/Eases.h"
#include "actions/MoveActions.h"
#include "builder/KBUnits.h"
#include "renderer/Texture2D.h"
#include "support/CountedRef.h"
#include "support/LogCapture.h"
#include "support/RawTexture.h"

#include <typeinfo>

namespace kite::test {
namespace {

using builder::KBAnimationManager;
using builder::KBAnimationManagerDelegate;
using builder::KBCallFuncHandler;
using builder::KBCompletedHandler;
using builder::KBEaseInstant;
using builder::KBMenuHandler;
using builder::KBSelectorResolver;
using builder::KBSequence;
using builder::setResolutionScale;

// The easing code under which applyEasing gives the action back without wrapping it, as the table
// in EasingCodesPickTheirEases shows for code 1.
constexpr int kLinear = 1;

// Hears completions and callbacks, noting what the manager says at that moment.
struct Listener : public Ref, public KBAnimationManagerDelegate {
    // The manager pointer is not retained, which would make a cycle with a manager that holds this
    // listener as its delegate. A test that lets the manager die must clear it before running() is
    // used again.
    explicit Listener(KBAnimationManager* m = nullptr) : manager(m) {}
    void animationSequenceCompleted(const char* name) override {
        heard.push_back(std::string("delegate ") + name + " running " + running());
        // Gives up the last reference while the manager is still inside its own completion code.
        // The pointer is cleared at once, so the done call that follows reports "-" and doesn't
        // touch the manager.
        if (releaseManagerOnCompletion) {
            manager->release();
            manager = nullptr;
        }
    }
    void done() { heard.push_back("callback running " + running()); }
    // Gives "-" both for no manager and for a manager with nothing running, since a null name
    // can't go into a string.
    std::string running() const {
        const char* name = manager ? manager->getRunningSequenceName() : nullptr;
        return name ? name : "-";
    }
    KBAnimationManager* manager;
    std::vector<std::string> heard;
    bool releaseManagerOnCompletion = false;
};

// A delegate that is not a Ref.
struct PlainDelegate : public KBAnimationManagerDelegate {
    // Tests put this delegate on the stack. The manager can't keep it alive by a reference, so it
    // has to learn of its death in another way.
    void animationSequenceCompleted(const char* name) override { heard.push_back(name); }
    std::vector<std::string> heard;
};

// Resolves "hit" to a member that notes its sender.
template <class Base>
struct Resolver : public Base, public KBSelectorResolver {
    // Only the resolver for callback channels matters here; menu items and controls resolve to
    // nothing.
    KBMenuHandler onResolveMenuItemSelector(Ref*, const char*) override { return nullptr; }
    extension::Control::Handler onResolveControlSelector(Ref*, const char*) override { return nullptr; }
    KBCallFuncHandler onResolveCallFuncSelector(Ref*, const char* name) override {
        // The cast turns the member of this class into the handler type of its base class. It is
        // valid to call because the object it is called on is a Resolver.
        return std::string(name) == "hit" ? static_cast<KBCallFuncHandler>(&Resolver::hit) : nullptr;
    }
    // Keeps the sender, so tests can check both that a callback ran and which node was passed to
    // it.
    void hit(Node* sender) { senders.push_back(sender); }
    std::vector<Node*> senders;
};

struct ManagerOwner : public Resolver<Ref> {
    // The flag lives in the test and must outlive the owner, because the destructor writes to it.
    // It lets a test see the death without touching the object.
    explicit ManagerOwner(bool* died) : _died(died) {}
    ~ManagerOwner() override { *_died = true; }
    bool* _died;
};

struct ResolverNode : public Resolver<Node> {
    static ResolverNode* create() {
        // The pool holds the only reference after autorelease, so the node must be added to a
        // parent or retained before the pool is next emptied.
        auto* n = new ResolverNode();
        n->init();
        n->autorelease();
        return n;
    }
};

// Gives each test a manager whose root is a 200 x 100 node in the scene. The container size is
// deliberately different from the root's size, so a position shows which of the two it was
// converted against. Sequences and node tracks are added by the tests, which then start the
// sequence with run and move time on with advance.
class ManagerTest : public TimelineTest {
protected:
    void SetUp() override {
        // The base fixture comes first because the scene used below is its own. TearDown goes in
        // reverse and releases the manager while the base fixture is still up.
        TimelineTest::SetUp();
        root = Node::create();
        root->setContentSize(Size(200, 100));
        scene->addChild(root);
        manager = new KBAnimationManager();
        manager->setRootNode(root);
        manager->setRootContainerSize(Size(300, 200));
    }
    void TearDown() override {
        // A test that gives the manager away or releases it has to set the pointer to null, or it
        // would be released twice here.
        if (manager) manager->release();
        TimelineTest::TearDown();
    }

    // The root is the only lasting holder, so removing the child from its parent is enough to let
    // it die.
    Node* child() {
        Node* n = Node::create();
        root->addChild(n);
        return n;
    }
    void addSequence(KBSequence* s) {
        // Works on a copy of the list and sets it back whole, which keeps the sequences added
        // before.
        Vector<KBSequence*> all = manager->getSequences();
        all.pushBack(s);
        manager->setSequences(all);
    }
    // Runs by id, then takes the tick that starts the actions.
    void run(int id, float tween = 0.0f) {
        manager->runAnimationsForSequenceIdTweenDuration(id, tween);
        // The first tick starts the actions, so times passed to advance afterwards count from the
        // start of the sequence.
        stepper.step();
    }

    Node* root = nullptr;
    KBAnimationManager* manager = nullptr;
};

TEST_F(ManagerTest, ARotationToNinetyIsHalfwayAtHalfTime) {
    Node* node = child();
    addSequence(sequence("spin", 0, 1.0f));
    manager->addNode(
        node, tracksFor(0, {track("rotation", {keyframe(0, Value(0), kLinear), keyframe(1, Value(90))})}));
    manager->runAnimationsForSequenceNamed("spin");
    EXPECT_STREQ(manager->getRunningSequenceName(), "spin");
    stepper.step();
    // Half of the one-second segment from 0 to 90 gives 45.
    advance(0.5f);
    EXPECT_NEAR(node->getRotation(), 45.0f, 0.01f);
    // Goes past the end, to 1.1 s in all, so the last keyframe must be reached exactly and not
    // only nearly.
    advance(0.6f);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.0f);
    EXPECT_EQ(manager->getRunningSequenceName(), nullptr);
    EXPECT_EQ(manager->getLastCompletedSequenceName(), "spin");
}

TEST_F(ManagerTest, TheChainedSequenceRunsBeforeTheDelegateHearsTheEnd) {
    auto* listener = new Listener(manager);
    manager->setDelegate(listener);
    manager->setCompletedAnimationCallback(listener, static_cast<KBCompletedHandler>(&Listener::done));
    EXPECT_EQ(listener->getReferenceCount(), 3u); // ours, as delegate, as target
    // The last argument is the id of the sequence to chain to: A goes on to B, and B with -1 to
    // none.
    addSequence(sequence("A", 0, 0.5f, 1));
    addSequence(sequence("B", 1, 0.5f, -1));
    run(0);
    advance(0.55f);
    // The completed name is A while the running one is already B, so the chain is started first.
    // The delegate is told before the callback.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"delegate A running B", "callback running B"}));
    EXPECT_EQ(manager->getLastCompletedSequenceName(), "A");
    advance(0.5f);
    EXPECT_EQ(listener->heard.size(), 4u);
    EXPECT_EQ(listener->heard[2], "delegate B running -");
    EXPECT_EQ(manager->getLastCompletedSequenceName(), "B");
    manager->release();
    manager = nullptr;
    // The manager's two references, as delegate and as callback target, are both given back when
    // it goes.
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    listener->release();
}

TEST_F(ManagerTest, DefaultChainIdZeroRestartsSequenceZero) {
    PlainDelegate delegate;
    manager->setDelegate(&delegate);
    KBSequence* s = sequence("loop", 0, 0.25f);
    // Zero is a real id and not a way of saying none, so a sequence with id 0 that chains to 0
    // loops.
    s->setChainedSequenceId(0);
    addSequence(s);
    run(0);
    advance(0.6f);
    // Runs of 0.25 s end at 0.25 and 0.5, so 0.6 s hold two completions and part of a third run.
    EXPECT_EQ(delegate.heard, (std::vector<std::string>{"loop", "loop"}));
    EXPECT_STREQ(manager->getRunningSequenceName(), "loop");
}

TEST_F(ManagerTest, ATweenDelaysChainsAndCompletionButNotTheChannels) {
    Node* node = child();
    PlainDelegate delegate;
    manager->setDelegate(&delegate);
    // The tween starts from the base position, type 0, so the node moves from (0, 0) to the first
    // keyframe at (10, 10).
    manager->setBaseValue(triple(0, 0, 0), node, "position");
    KBSequence* s = sequence("go", 0, 1.0f);
    bool ownerDied = false;
    auto* owner = new ManagerOwner(&ownerDied);
    manager->setOwner(owner);
    // The callback and the sound lie at 0.25 s, well inside the tween of 0.5 s. If the channels
    // waited for the tween they would come at 0.75 s.
    s->setCallbackChannel(track("", {keyframe(0.25f, list({Value("hit"), Value(2)}))}));
    s->setSoundChannel(track("", {keyframe(0.25f, list({Value("a.wav"), Value(1), Value(0), Value(1)}))}));
    addSequence(s);
    manager->addNode(
        node,
        tracksFor(0, {track("position", {keyframe(0, pair(10, 10), kLinear), keyframe(1, pair(110, 10))})}));
    const double start = stepper.now();
    // The timetable is a tween from 0 to 0.5 s and then the one-second sequence, so completion is
    // due at 1.5 s.
    run(0, 0.5f);
    advance(0.2f);
    EXPECT_TRUE(owner->senders.empty());
    advance(0.1f); // 0.3 s: between 0 and the first keyframe, linearly
    // 0.3 s of 0.5 s is 0.6 of the way from 0 to 10.
    EXPECT_NEAR(node->getPosition().x, 6.0f, 0.2f);
    EXPECT_NEAR(node->getPosition().y, 6.0f, 0.2f);
    EXPECT_EQ(owner->senders, std::vector<Node*>{root});
    ASSERT_EQ(audio.effects.size(), 1u);
    // Measured from the call that started the run, with a margin because time moves in ticks.
    EXPECT_NEAR(audio.effects[0].at - start, 0.25, 0.02);
    advance(0.2f); // 0.5 s: at the first keyframe, where the chain begins
    EXPECT_NEAR(node->getPosition().x, 10.0f, 0.2f);
    advance(0.5f); // 1.0 s: halfway through the segment
    // 0.5 s of the one second from 10 to 110 gives 10 + 50 = 60.
    EXPECT_NEAR(node->getPosition().x, 60.0f, 0.2f);
    advance(0.4f); // 1.4 s
    EXPECT_TRUE(delegate.heard.empty());
    // Takes the time from 1.4 s to 1.55 s, across the end at 1.5 s.
    advance(0.15f);
    EXPECT_EQ(delegate.heard, std::vector<std::string>{"go"});
    EXPECT_EQ(node->getPosition(), Vec2(110, 10));
    // The manager doesn't hold its owner and the callback has already run, so this release is the
    // last.
    owner->release();
    EXPECT_TRUE(ownerDied);
}

TEST_F(ManagerTest, PropertiesTheSequenceLeavesAloneReturnToTheirBase) {
    Node* node = child();
    manager->setBaseValue(Value(30.0f), node, "rotation");
    manager->setBaseValue(Value(100), node, "opacity");
    manager->setBaseValue(Value(true), node, "visible");
    // 259 doesn't fit a colour byte: it wraps to 259 - 256 = 3, the blue value expected below.
    manager->setBaseValue(Value(ValueMap{{"r", Value(1)}, {"g", Value(2)}, {"b", Value(259)}}), node,
                          "color");
    manager->setBaseValue(triple(5, 5, 1), node, "position");
    manager->setBaseValue(pair(0.5f, 2), node, "skew");
    addSequence(sequence("s", 0, 1.0f));
    // Scale is the one property with a track in this sequence. Its base is therefore not used, and
    // the properties without a track get their base values.
    manager->addNode(node, tracksFor(0, {track("scale", {keyframe(0, pair(2, 2))})}));
    // Moves the properties away from their bases, so the checks can't pass merely because nothing
    // changed.
    auto disturb = [&] {
        node->setRotation(0);
        node->setOpacity(255);
        node->setVisible(false);
        node->setColor(Color3B(0, 0, 0));
        node->setPosition(Vec2(0, 0));
    };
    disturb();
    run(0);
    // Without a tween the bases are set at once when the sequence starts, so no time has to pass.
    EXPECT_FLOAT_EQ(node->getRotation(), 30.0f);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getColor(), Color3B(1, 2, 3));
    // Type 1 counts y down from the top of the parent: 100 - 5 = 95.
    EXPECT_EQ(node->getPosition(), Vec2(5, 95)); // top-left in the parent's 200 x 100
    EXPECT_FLOAT_EQ(node->getSkewX(), 0.5f);
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    // A single keyframe runs no chain.
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);

    // With a tween they get there gradually; visibility switches at the end.
    disturb();
    run(0, 0.5f);
    advance(0.25f);
    // Halfway through the tween from the disturbed 0 to the base 30.
    EXPECT_NEAR(node->getRotation(), 15.0f, 0.5f);
    // There is no halfway value for a flag, so the old one stays until the tween is over.
    EXPECT_FALSE(node->isVisible());
    advance(0.3f);
    EXPECT_FLOAT_EQ(node->getRotation(), 30.0f);
    EXPECT_EQ(node->getOpacity(), 100);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(5, 95));
}

TEST_F(ManagerTest, VisibleAndDisplayFrameSwitchAtTheirSegmentEndWhateverTheEasing) {
    Texture2D* texture = whiteTexture(4, 4);
    ASSERT_NE(texture, nullptr);
    SpriteFrame* first = SpriteFrame::createWithTexture(texture, Rect(0, 0, 2, 2));
    SpriteFrame* second = SpriteFrame::createWithTexture(texture, Rect(2, 2, 2, 2));
    // The two frames refer to the texture, so the test can give up its own reference here.
    texture->release();
    Sprite* sprite = Sprite::create();
    root->addChild(sprite);
    // Covers no segment action at all (0), a rate ease (2), a bounce (9) and a code without an
    // ease (14). None of them may shift the moment of a switch.
    for (int easing : {0, 2, 9, 14}) {
        manager->addNode(
            sprite, tracksFor(0, {track("visible",
                                        {keyframe(0, Value(false), easing, 2.0f), keyframe(1, Value(true))}),
                                  track("displayFrame", {keyframe(0, Value(), easing, 2.0f, first),
                                                         keyframe(1, Value(), kLinear, 0, second)})}));
        manager->setSequences({sequence("s", 0, 1.0f)});
        // Code 14 logs a line for each segment; capturing keeps those expected lines out of the
        // test's output.
        LogCapture capture;
        run(0);
        capture.stop();
        // At 0.9 s of the one-second segment an eased switch could already have happened. Both
        // properties must still show the first keyframe.
        advance(0.9f);
        EXPECT_FALSE(sprite->isVisible()) << easing;
        EXPECT_TRUE(sprite->isFrameDisplayed(first)) << easing;
        advance(0.15f);
        EXPECT_TRUE(sprite->isVisible()) << easing;
        EXPECT_TRUE(sprite->isFrameDisplayed(second)) << easing;
    }
}

TEST_F(ManagerTest, EasingCodesPickTheirEases) {
    struct Case {
        int code;
        const std::type_info& type;
    } cases[] = {
        {0, typeid(KBEaseInstant)},  {1, typeid(MoveTo)},           {2, typeid(EaseIn)},
        {3, typeid(EaseOut)},        {4, typeid(EaseInOut)},        {5, typeid(EaseElasticIn)},
        {6, typeid(EaseElasticOut)}, {7, typeid(EaseElasticInOut)}, {8, typeid(EaseBounceIn)},
        {9, typeid(EaseBounceOut)},  {10, typeid(EaseBounceInOut)}, {11, typeid(EaseBackIn)},
        {12, typeid(EaseBackOut)},   {13, typeid(EaseBackInOut)},
    };
    for (const Case& c : cases) {
        // The one option, 0.7, means the rate for the rate eases and the period for the elastic
        // ones. The other eases take no notice of it.
        ActionInterval* eased = manager->applyEasing(MoveTo::create(1, Vec2(1, 1)), c.code, 0.7f);
        ASSERT_NE(eased, nullptr);
        // typeid of the object gives its exact class, so a neighbouring ease from the same base
        // class would not pass.
        EXPECT_EQ(typeid(*eased), c.type) << c.code;
        // The casts pick the eases by base class, so each code that has a rate or a period is
        // checked without listing it here.
        if (auto* rate = dynamic_cast<EaseRateAction*>(eased)) {
            EXPECT_FLOAT_EQ(rate->getRate(), 0.7f);
        }
        if (auto* elastic = dynamic_cast<EaseElastic*>(eased)) {
            EXPECT_FLOAT_EQ(elastic->getPeriod(), 0.7f);
        }
    }
    // A rate of zero is passed on as it is and not replaced by a default.
    auto* zero = dynamic_cast<EaseIn*>(manager->applyEasing(MoveTo::create(1, Vec2(1, 1)), 2, 0.0f));
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->getRate(), 0.0f);
    // One code above the known range and one below it. The same action comes back unwrapped, with
    // one line in the log.
    for (int code : {14, -1}) {
        LogCapture capture;
        ActionInterval* plain = MoveTo::create(1, Vec2(1, 1));
        EXPECT_EQ(manager->applyEasing(plain, code, 0), plain);
        EXPECT_EQ(capture.logLines(),
                  std::vector<std::string>{"KBReader: Unkown easing type " + std::to_string(code)});
    }
}

TEST_F(ManagerTest, AnUnknownEasingLeavesTheSegmentLinear) {
    Node* node = child();
    addSequence(sequence("spin", 0, 1.0f));
    // Only the first keyframe's easing matters, since it shapes the segment that starts there.
    // With code 14 the segment must still run, and be linear.
    manager->addNode(node,
                     tracksFor(0, {track("rotation", {keyframe(0, Value(0), 14), keyframe(1, Value(90))})}));
    LogCapture capture;
    run(0);
    EXPECT_EQ(capture.logLines(), std::vector<std::string>{"KBReader: Unkown easing type 14"});
    advance(0.5f);
    EXPECT_NEAR(node->getRotation(), 45.0f, 0.01f);
}

TEST_F(ManagerTest, UnsupportedPropertiesAreLoggedAndLeftAlone) {
    Node* node = child();
    addSequence(sequence("s", 0, 1.0f));
    // The property has a base value but no track, so it is reached only when the sequence puts
    // back what it leaves alone.
    manager->setBaseValue(Value(3), node, "wobble");
    // An empty set of tracks still makes the node known to the manager, which the base values need
    // in order to be applied.
    manager->addNode(node, tracksFor(0, {}));
    {
        LogCapture capture;
        run(0);
        EXPECT_EQ(capture.logLines(), std::vector<std::string>{"unsupported property name is wobble"});
    }
    LogCapture capture;
    // With a tween the base value is reached by an action and not set directly, so another step
    // fails and logs another line. In both cases nothing is left running on the node.
    run(0, 0.5f);
    EXPECT_EQ(capture.logLines(),
              std::vector<std::string>{"KBReader: Failed to create animation for property: wobble"});
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ManagerTest, ScriptCallbacksFireByTypeAndName) {
    // In this mode a callback keyframe isn't resolved through the root or the owner. It is looked
    // up by a key made of its type and name, such as "2:onClose".
    manager->setJSControlled(true);
    int closes = 0, opens = 0;
    auto* stale = CallFunc::create([&] { ADD_FAILURE() << "replaced callback ran"; });
    // Holds the action past its replacement, so its reference count can still be read.
    stale->retain();
    manager->setCallFunc(stale, "2:onClose");
    // Other holders, such as the pool, may be counted too, so the test compares with this number
    // and expects exactly one reference less.
    const uint32_t held = stale->getReferenceCount();
    manager->setCallFunc(CallFunc::create([&] { ++closes; }), "2:onClose");
    EXPECT_EQ(stale->getReferenceCount(), held - 1);
    stale->release();
    manager->setCallFunc(CallFunc::create([&] { ++opens; }), "1:onOpen");
    KBSequence* s = sequence("s", 0, 1.0f);
    // The second keyframe asks for "2:onOpen", which nobody set: only "1:onOpen" exists. It must
    // be passed over, so opens is still 0 until the third keyframe.
    s->setCallbackChannel(track("", {keyframe(0.1f, list({Value("onClose"), Value(2)})),
                                     keyframe(0.2f, list({Value("onOpen"), Value(2)})),
                                     keyframe(0.3f, list({Value("onOpen"), Value(1)})),
                                     keyframe(0.4f, list({Value("onClose"), Value(2)}))}));
    addSequence(s);
    run(0);
    advance(0.15f);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(opens, 0);
    // Brings the time to 0.45 s, past all four keyframes.
    advance(0.3f);
    EXPECT_EQ(closes, 2);
    EXPECT_EQ(opens, 1);
}

TEST_F(ManagerTest, OwnerAndRootCallbacksResolveBySelector) {
    bool ownerDied = false;
    auto* owner = new ManagerOwner(&ownerDied);
    ResolverNode* resolvingRoot = ResolverNode::create();
    scene->addChild(resolvingRoot);
    manager->setRootNode(resolvingRoot);
    manager->setOwner(owner);
    KBSequence* s = sequence("s", 0, 1.0f);
    // Type 1 goes to the root and type 2 to the owner. The last three must be skipped without
    // stopping the others: a name that resolves to nothing, an empty name, and a type that is
    // neither.
    s->setCallbackChannel(track(
        "", {keyframe(0.1f, list({Value("hit"), Value(1)})), keyframe(0.2f, list({Value("hit"), Value(2)})),
             keyframe(0.3f, list({Value("miss"), Value(2)})), keyframe(0.3f, list({Value(""), Value(2)})),
             keyframe(0.3f, list({Value("hit"), Value(3)}))}));
    addSequence(s);
    run(0);
    advance(0.5f);
    EXPECT_EQ(resolvingRoot->senders, std::vector<Node*>{resolvingRoot});
    // The sender is the manager's root node also when the owner is the one called.
    EXPECT_EQ(owner->senders, std::vector<Node*>{resolvingRoot});
    // A root that resolves nothing is skipped.
    manager->setRootNode(root);
    // The plain root is no resolver, so the type 1 keyframe does nothing this time, while the type
    // 2 one brings the owner to two calls.
    run(0);
    advance(0.5f);
    EXPECT_EQ(owner->senders.size(), 2u);
    owner->release();
    EXPECT_TRUE(ownerDied);
}

TEST_F(ManagerTest, SoundKeyframesPlayAtTheirTimes) {
    KBSequence* s = sequence("s", 0, 1.0f);
    s->setSoundChannel(track("", {keyframe(0.25f, list({Value("a.wav"), Value(1), Value(0), Value(1)})),
                                  keyframe(0.5f, list({Value("b.wav"), Value(1), Value(0), Value(1)}))}));
    addSequence(s);
    // Taken before the run, so the times of the recorded effects can be compared with the keyframe
    // times.
    const double start = stepper.now();
    run(0);
    advance(0.75f);
    // Two effects after 0.75 s show that each keyframe plays once.
    ASSERT_EQ(audio.effects.size(), 2u);
    EXPECT_EQ(audio.effects[0].file, "a.wav");
    EXPECT_EQ(audio.effects[1].file, "b.wav");
    EXPECT_NEAR(audio.effects[0].at - start, 0.25, 0.02);
    EXPECT_NEAR(audio.effects[1].at - start, 0.5, 0.02);
}

TEST_F(ManagerTest, ANameOrIdWithoutSequenceTouchesNothing) {
    Node* node = child();
    addSequence(sequence("s", 0, 1.0f));
    manager->setBaseValue(Value(30.0f), node, "rotation");
    manager->addNode(node, tracksFor(0, {}));
    // Starting a sequence would stop what runs on the nodes. These two moves show that the look-up
    // fails before anything is stopped.
    node->runAction(MoveBy::create(1, Vec2(10, 0)));
    root->runAction(MoveBy::create(1, Vec2(10, 0)));
    LogCapture capture;
    manager->runAnimationsForSequenceNamed("nope");
    // A null name is allowed and is logged as an empty one.
    manager->runAnimationsForSequenceNamedTweenDuration(nullptr, 1);
    manager->runAnimationsForSequenceIdTweenDuration(9, 0);
    EXPECT_EQ(capture.logLines(),
              (std::vector<std::string>{"KBReader: No sequence named nope", "KBReader: No sequence named ",
                                        "KBReader: No sequence with id 9"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    EXPECT_EQ(root->getNumberOfRunningActions(), 1);
    // The base value of 30 must not have been applied either.
    EXPECT_FLOAT_EQ(node->getRotation(), 0.0f);
    EXPECT_EQ(manager->getRunningSequenceName(), nullptr);
    // For an unknown name the id is -1 and the duration 0, so a caller has to check the id to tell
    // it from a sequence of no length.
    EXPECT_EQ(manager->getSequenceId("nope"), -1);
    EXPECT_EQ(manager->getSequenceDuration("nope"), 0.0f);
    EXPECT_EQ(manager->getSequenceDuration("s"), 1.0f);
}

TEST_F(ManagerTest, WithoutBaseValuesPositionsAndScalesCountTypeZero) {
    Node* node = child();
    // Set to 2 so that a conversion made by mistake would show: without base values the keyframes
    // have to come through unchanged.
    setResolutionScale(2.0f);
    addSequence(sequence("s", 0, 1.0f));
    manager->addNode(node,
                     tracksFor(0, {track("position", {keyframe(0, pair(10, 20)), keyframe(1, pair(30, 40))}),
                                   track("scale", {keyframe(0, pair(1.5f, 1)), keyframe(1, pair(3, 3))})}));
    run(0);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
    // A little over the sequence's second, so the last keyframe is reached in spite of the tick
    // size.
    advance(1.05f);
    EXPECT_EQ(node->getPosition(), Vec2(30, 40));
    EXPECT_FLOAT_EQ(node->getScaleY(), 3.0f);

    // With base values of types 2 and 1 the same keyframes convert.
    manager->setBaseValue(triple(0, 0, 2), node, "position");
    manager->setBaseValue(triple(1, 1, 1), node, "scale");
    run(0);
    // Type 2 counts from the top right corner of the 200 x 100 parent: 200 - 10 = 190 and 100 - 20
    // = 80. The second keyframe gives 170 and 60 in the same way.
    EXPECT_EQ(node->getPosition(), Vec2(190, 80));
    // Scale type 1 multiplies by the resolution scale: 1.5 * 2 = 3, and 3 * 2 = 6 at the end.
    EXPECT_FLOAT_EQ(node->getScaleX(), 3.0f);
    advance(1.05f);
    EXPECT_EQ(node->getPosition(), Vec2(170, 60));
    EXPECT_FLOAT_EQ(node->getScaleY(), 6.0f);
    // The scale is shared by everything that converts units, so it is put back for the tests that
    // follow.
    setResolutionScale(1.0f);
}

TEST_F(ManagerTest, ANodeWithoutParentUsesTheRootContainerSize) {
    Node* loose = Node::create();
    // Without a parent only the pool holds the node, so the test keeps a reference until it has
    // finished reading it.
    loose->retain();
    manager->setBaseValue(triple(10, 20, 1), loose, "position");
    manager->addNode(loose, tracksFor(0, {}));
    addSequence(sequence("s", 0, 1.0f));
    run(0);
    // The height is that of the container set in SetUp: 200 - 20 = 180. The root's 100 would have
    // given 80.
    EXPECT_EQ(loose->getPosition(), Vec2(10, 180));
    EXPECT_EQ(manager->getContainerSize(nullptr), Size(300, 200));
    loose->release();
}

TEST_F(ManagerTest, DisplayFrameOnANodeThatIsNoSpriteIsSkipped) {
    Texture2D* texture = whiteTexture(4, 4);
    ASSERT_NE(texture, nullptr);
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 2, 2));
    texture->release();
    Node* node = child();
    addSequence(sequence("s", 0, 1.0f));
    // Two keyframes, so the frame is asked for both at the start and at the end of a segment. The
    // type of the node has to be checked on each of these paths, which is why the line is expected
    // twice.
    manager->addNode(node, tracksFor(0, {track("displayFrame", {keyframe(0, Value(), 0, 0, frame),
                                                                keyframe(1, Value(), 0, 0, frame)})}));
    LogCapture capture;
    run(0);
    const std::string line = "KBReader: displayFrame needs a sprite; the node is skipped";
    EXPECT_EQ(capture.logLines(), (std::vector<std::string>{line, line}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ManagerTest, MovedAnimationsPlayOnTheirNewNode) {
    Node* from = child();
    Node* to = child();
    Texture2D* texture = whiteTexture(4, 4);
    ASSERT_NE(texture, nullptr);
    SpriteFrame* frame = SpriteFrame::createWithTexture(texture, Rect(0, 0, 2, 2));
    texture->release();
    // Fills the three things kept for a node: an object, a base value and a track. All of them
    // have to change to the new node together.
    manager->setObject(frame, from, "displayFrame");
    manager->setBaseValue(Value(20.0f), from, "rotation");
    manager->addNode(from, tracksFor(0, {track("opacity", {keyframe(0, Value(7))})}));
    manager->moveAnimationsFromNode(from, to);
    EXPECT_EQ(manager->getObject(from, "displayFrame"), nullptr);
    EXPECT_EQ(manager->getObject(to, "displayFrame"), frame);
    addSequence(sequence("s", 0, 1.0f));
    {
        LogCapture capture; // "to" is no sprite: its frame is skipped
        // The run proves the move by its effect: the track sets the opacity of the new node and
        // the base value its rotation, while the old node keeps its defaults of 255 and 0.
        run(0);
    }
    EXPECT_EQ(to->getOpacity(), 7);
    EXPECT_FLOAT_EQ(to->getRotation(), 20.0f);
    EXPECT_EQ(from->getOpacity(), 255);
    EXPECT_FLOAT_EQ(from->getRotation(), 0.0f);
}

TEST_F(ManagerTest, DocumentBookkeepingHoldsItsNodes) {
    Node* outlet = child();
    Node* callback = child();
    manager->addDocumentOutletNode(outlet);
    manager->addDocumentOutletName("button");
    manager->addDocumentCallbackNode(callback);
    manager->addDocumentCallbackName("onPress");
    manager->addDocumentCallbackControlEvents(extension::Control::EventType::TOUCH_UP_INSIDE);
    manager->setDocumentControllerName("Controller");
    // Takes the nodes out of the tree, and the step lets the pool go, so from here on only the
    // manager keeps them alive.
    root->removeAllChildren();
    stepper.step();
    const Vector<Node*> outlets = manager->getDocumentOutletNodes();
    ASSERT_EQ(outlets.size(), 1u);
    EXPECT_EQ(outlets.at(0)->getReferenceCount(), 2u); // the manager's and this copy's
    EXPECT_EQ(manager->getDocumentOutletNames(), ValueVector{Value("button")});
    EXPECT_EQ(manager->getDocumentCallbackNames(), ValueVector{Value("onPress")});
    // The events are stored as a plain integer Value, and for this event that is 32.
    EXPECT_EQ(manager->getDocumentCallbackControlEvents(), ValueVector{Value(32)});
    EXPECT_EQ(manager->getDocumentCallbackNodes().at(0), callback);
    EXPECT_EQ(manager->getDocumentControllerName(), "Controller");
}

// The root node and the owner are not held: either may die first.
TEST_F(ManagerTest, TheRootNodeDyingBeforeTheManager) {
    // The child dies with the root, so this test loses the node with the tracks along with the
    // node that carries the sequence's own actions.
    Node* node = child();
    addSequence(sequence("s", 0, 1.0f));
    manager->addNode(node,
                     tracksFor(0, {track("rotation", {keyframe(0, Value(0)), keyframe(1, Value(90))})}));
    run(0);
    advance(0.2f);
    root->removeFromParent(); // the root and its animated child die
    stepper.step();
    // The manager holds no reference to its root, so it has to forget the pointer when the root
    // dies. A look at the old address would read freed memory.
    EXPECT_EQ(manager->getRootNode(), nullptr);
    // Running again reaches neither; releasing touches neither.
    run(0);
    manager->release();
    manager = nullptr;
}

// A script-controlled root may be among its own outlets and callbacks, whether listed before or
// after it became the manager's root; it still goes with its manager once nothing else holds it.
TEST_F(ManagerTest, ARootListedInItsOwnBookkeepingStillDies) {
    for (bool listedFirst : {true, false}) {
        SCOPED_TRACE(listedFirst ? "listed before it is the root" : "listed as the root");
        auto* own = new KBAnimationManager();
        Node* document = Node::create();
        // Shows whether the node is still alive without adding a reference that would keep it so.
        WeakRef<Node> documentAlive(document);
        Node* outlet = Node::create();
        document->addChild(outlet);
        document->setUserObject(own);
        // After this the document's user object is the only holder of the manager. A manager that
        // retained the document through its lists would close a circle, and neither could ever go.
        own->release();
        if (!listedFirst) own->setRootNode(document);
        // Whether the document is the root at this point is what the two turns vary. If it is
        // listed first, the reference taken for the list has to be given up when it becomes the
        // root.
        own->addDocumentOutletNode(document);
        own->addDocumentCallbackNode(document);
        own->addDocumentOutletNode(outlet);
        if (listedFirst) own->setRootNode(document);
        // The root is still a full entry in its place in the list, although it isn't kept alive by
        // it.
        EXPECT_EQ(own->getDocumentOutletNodes().size(), 2u);
        EXPECT_EQ(own->getDocumentOutletNodes().at(0), document);
        EXPECT_EQ(own->getDocumentCallbackNodes().at(0), document);
        scene->addChild(document);
        stepper.step(); // the autorelease pool lets go
        ASSERT_TRUE(documentAlive);
        // The scene held the last reference, so the document must die here, at once and with its
        // manager.
        document->removeFromParent();
        EXPECT_FALSE(documentAlive) << "the root and its manager were kept by each other";
    }
}

// As the reader leaves it: the root holds its manager as user object.
TEST_F(ManagerTest, TheRootOwningItsManagerDyingDuringTheSequence) {
    Node* node = child();
    // Gets no manager, since the manager dies in the middle of this test and the listener must not
    // be left pointing to it.
    auto* listener = new Listener(nullptr);
    root->setUserObject(manager);
    manager->setDelegate(listener);
    // From here the root's user object is the only holder. The raw pointer kept below is good just
    // as long as the root lives.
    manager->release();
    KBAnimationManager* owned = manager;
    manager = nullptr;
    owned->setSequences({sequence("s", 0, 1.0f)});
    owned->addNode(node, tracksFor(0, {track("rotation", {keyframe(0, Value(0)), keyframe(1, Value(90))})}));
    // The root is animated as well, so actions run on the very node whose death takes the manager
    // with it.
    owned->addNode(root, tracksFor(0, {track("opacity", {keyframe(0, Value(0)), keyframe(1, Value(200))})}));
    owned->runAnimationsForSequenceIdTweenDuration(0, 0);
    stepper.step();
    advance(0.5f);
    root->removeFromParent(); // the root, its child and the manager go together
    // One reference is the test's own. The one for the delegate went with the manager.
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    // Passes the time at which the sequence would have ended; no completion may come from a
    // manager that is gone.
    advance(0.6f);
    EXPECT_TRUE(listener->heard.empty());
    listener->release();
}

TEST_F(ManagerTest, StoredObjectsAreHeldUntilTheManagerGoes) {
    // Collects the numbers of the objects in the order in which they die.
    std::vector<int> deaths;
    Node* node = child();
    auto* first = new CountedRef(&deaths, 1);
    auto* second = new CountedRef(&deaths, 2);
    manager->setObject(first, node, "displayFrame");
    manager->setObject(second, node, "other");
    // After both releases the manager alone holds the objects, so a death shows exactly when it
    // lets go.
    first->release();
    second->release();
    // Storing null removes the entry and releases its object, so number 2 dies while number 1
    // stays.
    manager->setObject(nullptr, node, "other");
    EXPECT_EQ(deaths, std::vector<int>{2});
    EXPECT_EQ(manager->getObject(node, "displayFrame"), first);
    manager->release();
    manager = nullptr;
    EXPECT_EQ(deaths, (std::vector<int>{2, 1}));
}

TEST_F(ManagerTest, AnAnimatedNodeDyingDuringTheSequence) {
    Node* node = child();
    // Has the same track as the node that dies, to show that the loss of one doesn't disturb the
    // rest.
    Node* other = child();
    PlainDelegate delegate;
    manager->setDelegate(&delegate);
    addSequence(sequence("s", 0, 1.0f));
    manager->setBaseValue(Value(5.0f), node, "rotation");
    manager->addNode(node,
                     tracksFor(0, {track("rotation", {keyframe(0, Value(0)), keyframe(1, Value(90))})}));
    manager->addNode(other,
                     tracksFor(0, {track("rotation", {keyframe(0, Value(0)), keyframe(1, Value(90))})}));
    run(0);
    advance(0.5f);
    // The root was its last holder, so the node dies at half time with its action unfinished.
    node->removeFromParent();
    stepper.step();
    advance(0.6f);
    // The end of the sequence is still announced: it doesn't depend on the actions of an animated
    // node.
    EXPECT_EQ(delegate.heard, std::vector<std::string>{"s"});
    EXPECT_FLOAT_EQ(other->getRotation(), 90.0f);
    // A new node may take the dead one's address: it starts with nothing of the old one's.
    Node* fresh = child();
    EXPECT_TRUE(manager->getBaseValue(fresh, "rotation").isNull());
    // The second run has to pass over the dead node's tracks and start the surviving node again at
    // 0.
    run(0);
    EXPECT_FLOAT_EQ(other->getRotation(), 0.0f);
}

TEST_F(ManagerTest, TheOwnerDyingBeforeTheManagerOrDuringTheSequence) {
    bool died = false;
    auto* owner = new ManagerOwner(&died);
    manager->setOwner(owner);
    KBSequence* s = sequence("s", 0, 1.0f);
    s->setCallbackChannel(track("", {keyframe(0.5f, list({Value("hit"), Value(2)}))}));
    addSequence(s);
    // During: the callback that was bound holds it until it has run.
    run(0);
    advance(0.1f);
    // The test's own reference goes at 0.1 s. The action bound for the keyframe at 0.5 s keeps the
    // owner until then, although the manager itself doesn't hold it.
    owner->release();
    EXPECT_FALSE(died);
    // Reaches 0.6 s, after the callback has run and dropped the last reference.
    advance(0.5f);
    EXPECT_TRUE(died);
    EXPECT_EQ(manager->getOwner(), nullptr);
    // Before: nothing is bound.
    run(0);
    // Runs the sequence to its end with no owner to call. The keyframe must be skipped and leave
    // no action behind.
    advance(1.05f);
    EXPECT_EQ(root->getNumberOfRunningActions(), 0);
}

TEST_F(ManagerTest, ADelegateDyingBeforeTheManagerOrDuringTheSequence) {
    addSequence(sequence("s", 0, 0.5f));
    {
        PlainDelegate delegate;
        manager->setDelegate(&delegate);
        run(0);
        advance(0.2f);
    }
    // The delegate left its block at 0.2 s, while the sequence was running. The manager must have
    // been told, or it would call a dead stack object at the end.
    EXPECT_EQ(manager->getDelegate(), nullptr);
    advance(0.4f);
    // Completion is still recorded when there is no delegate to hear it.
    EXPECT_EQ(manager->getLastCompletedSequenceName(), "s");
    {
        PlainDelegate delegate;
        // Here the delegate goes while nothing is running, so the next run starts without one.
        manager->setDelegate(&delegate);
    }
    run(0);
    advance(0.6f);
    // A copied delegate is its own: the copy's death says nothing of the original.
    PlainDelegate original;
    // The manager knows the original by its address, and the copy must not carry that link along.
    // If it did, the copy's destructor would clear the delegate and the original would hear
    // nothing.
    manager->setDelegate(&original);
    { PlainDelegate copy(original); }
    run(0);
    advance(0.6f);
    EXPECT_EQ(original.heard, std::vector<std::string>{"s"});
}

TEST_F(ManagerTest, TheManagerDyingDuringTheSequence) {
    Node* node = child();
    auto* listener = new Listener(manager);
    manager->setDelegate(listener);
    addSequence(sequence("s", 0, 1.0f));
    manager->addNode(node,
                     tracksFor(0, {track("rotation", {keyframe(0, Value(0)), keyframe(1, Value(90))})}));
    run(0);
    advance(0.5f);
    manager->release();
    manager = nullptr;
    // The listener's pointer isn't counted, so the test has to clear it together with its own.
    listener->manager = nullptr;
    advance(0.6f);
    // The sequence's own actions sit on the root and end with the manager, so no completion is
    // heard and none are left running there.
    EXPECT_TRUE(listener->heard.empty());
    EXPECT_EQ(root->getNumberOfRunningActions(), 0);
    EXPECT_FLOAT_EQ(node->getRotation(), 90.0f); // the node's own actions ran on
    listener->release();
}

TEST_F(ManagerTest, TheLastReferenceGoingInsideTheDelegate) {
    auto* listener = new Listener(manager);
    // Lets the listener drop the manager from inside the delegate call, the first of the two
    // completion calls.
    listener->releaseManagerOnCompletion = true;
    manager->setDelegate(listener);
    manager->setCompletedAnimationCallback(listener, static_cast<KBCompletedHandler>(&Listener::done));
    addSequence(sequence("s", 0, 0.25f));
    run(0);
    // The pointer is dropped without a release: the reference taken in SetUp passes to the
    // listener, and TearDown finds nothing to release.
    manager = nullptr; // the listener holds the last reference now
    advance(0.3f);
    // The callback comes after the delegate, so the manager's completion code must still be able
    // to reach the callback and its target after the delegate gave up the last reference.
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"delegate s running -", "callback running -"}));
    // The references for the delegate and for the callback target have both been returned, which
    // shows that the manager really went.
    EXPECT_EQ(listener->getReferenceCount(), 1u);
    listener->release();
}

} // namespace
} // namespace kite::test
