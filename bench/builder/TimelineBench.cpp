// A timeline animating 200 properties (50 nodes: position, rotation, scale, opacity; eight
// keyframes each under mixed easings): the action manager's frames after the timeline manager
// started the sequence, beside the same frames after the same actions were run on the nodes
// directly. Starting is not timed; each round times one second of frames.
#include "actions/DelayTime.h"
#include "actions/Eases.h"
#include "actions/FadeActions.h"
#include "actions/MoveActions.h"
#include "actions/ScaleActions.h"
#include "actions/Sequence.h"
#include "base/AutoreleasePool.h"
#include "builder/KBAnimationManager.h"
#include "builder/KBTimelineActions.h"
#include "core/ActionManager.h"
#include "core/Node.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace timeline_bench {

using namespace kite;
using builder::KBKeyframe;
using builder::KBSequenceProperty;

constexpr int kNodes = 50;
constexpr int kKeyframes = 8;
constexpr float kGap = 0.25f; // seconds between keyframes
constexpr int kFramesPerRound = 60;
// valueOf and directSegment compare these names as strings and treat an unmatched one as opacity,
// so a new property needs a branch in both. The 4 in the item count of rounds.run must follow too.
const char* const kProperties[] = {"position", "rotation", "scale", "opacity"};
constexpr int kEasings[] = {1, 2, 3, 4, 9, 12}; // linear, ease in/out/in-out, bounce out, back out

// Both sides take their values from here, so they animate to the same targets. Node 2 at keyframe
// 3 gives f = 5: position (15, 10), rotation 50, scale (1.3, 0.85) and opacity 90. Opacity depends
// on k alone and peaks at 210, so it fits in a byte.
Value valueOf(const std::string& property, int node, int k) {
    const float f = float(node + k);
    if (property == "position") return Value(ValueVector{Value(f * 3), Value(f * 2)});
    if (property == "scale")
        return Value(ValueVector{Value(1 + 0.1f * float(k)), Value(1 - 0.05f * float(k))});
    if (property == "rotation") return Value(f * 10);
    return Value(int(k * 30 % 256));
}

// The 6 must equal the length of kEasings. Node 1 at keyframe 3 picks index 4, which is easing 9.
int easingOf(int node, int k) {
    return kEasings[(node + k) % 6];
}

// The segment from keyframe k - 1 to k, built as a program would without a timeline.
ActionInterval* directSegment(const std::string& property, int node, int k) {
    const Value value = valueOf(property, node, k);
    ActionInterval* action = nullptr;
    if (property == "position") {
        const ValueVector& v = value.asValueVector();
        action = MoveTo::create(kGap, Vec2(v[0].asFloat(), v[1].asFloat()));
    } else if (property == "scale") {
        const ValueVector& v = value.asValueVector();
        action = ScaleTo::create(kGap, v[0].asFloat(), v[1].asFloat());
    } else if (property == "rotation") {
        action = builder::KBRotateTo::create(kGap, value.asFloat());
    } else {
        action = FadeTo::create(kGap, value.asByte());
    }
    // The easing belongs to the keyframe that opens the segment, hence k - 1, while the target
    // value above comes from k. The rate 2 equals the easing option set on the timeline's
    // keyframes; if only one of them changes, the two sides run different curves.
    switch (easingOf(node, k - 1)) {
    case 2:
        return EaseIn::create(action, 2);
    case 3:
        return EaseOut::create(action, 2);
    case 4:
        return EaseInOut::create(action, 2);
    case 9:
        return EaseBounceOut::create(action);
    case 12:
        return EaseBackOut::create(action);
    default:
        return action;
    }
}

// One set of nodes serves both sides, with an action manager of its own that timedFrames steps
// directly. The pool is declared first, so it is built before the other members and destroyed
// after them.
struct Document {
    AutoreleasePool pool;
    ActionManager* actions = new ActionManager();
    Node* root = new Node();
    // Borrowed pointers: root's child list keeps the nodes alive after the constructor releases
    // its own references.
    std::vector<Node*> nodes;
    builder::KBAnimationManager* timeline = new builder::KBAnimationManager();

    Document() {
        root->setActionManager(actions);
        root->onEnter();
        root->setContentSize(Size(480, 320));
        timeline->setRootNode(root);
        auto* sequence = new builder::KBSequence();
        sequence->setName("all");
        // 0.25 * 7 = 1.75 seconds, the time of the last keyframe. A round plays about one second,
        // so no chain runs out while it is timed.
        sequence->setDuration(kGap * float(kKeyframes - 1));
        sequence->setChainedSequenceId(-1);
        timeline->getSequences().pushBack(sequence);
        // The list holds its own reference, so the one from new is given up here, as it is for
        // nodes, tracks and keyframes below.
        sequence->release();
        for (int n = 0; n < kNodes; ++n) {
            auto* node = new Node();
            node->setActionManager(actions);
            root->addChild(node);
            nodes.push_back(node);
            node->release();
            builder::KBNodeSequenceTable table;
            for (const char* property : kProperties) {
                auto* track = new KBSequenceProperty();
                track->setName(property);
                for (int k = 0; k < kKeyframes; ++k) {
                    auto* keyframe = new KBKeyframe();
                    keyframe->setTime(kGap * float(k));
                    keyframe->setValue(valueOf(property, n, k));
                    keyframe->setEasingType(easingOf(n, k));
                    keyframe->setEasingOption(2);
                    track->getKeyframes().pushBack(keyframe);
                    keyframe->release();
                }
                // The key 0 is the sequence id that startTimeline asks for.
                table[0].insert(property, track);
                track->release();
            }
            timeline->addNode(node, table);
            timeline->setBaseValue(Value(ValueVector{Value(0), Value(0), Value(0)}), node, "position");
            timeline->setBaseValue(Value(ValueVector{Value(1), Value(1), Value(0)}), node, "scale");
        }
        pool.clear();
    }
    // Actions are removed while their nodes still exist, and the manager is released last because
    // root and its children were given a pointer to it.
    ~Document() {
        timeline->release();
        actions->removeAllActions();
        root->onExit();
        root->release();
        actions->release();
    }

    void startTimeline() {
        timeline->runAnimationsForSequenceIdTweenDuration(0, 0);
        pool.clear();
    }

    // The same first values and keyframe chains, run on the nodes without the timeline.
    void startDirect() {
        // The previous round ends partway through its 1.75 seconds, so leftover actions must go or
        // they would move the nodes along with the new chains.
        root->stopAllActions();
        for (int n = 0; n < kNodes; ++n) {
            Node* node = nodes[size_t(n)];
            node->stopAllActions();
            // The chains begin at keyframe 1, so keyframe 0 has to be set by hand as the starting
            // point.
            node->setPosition(valueOf("position", n, 0).asValueVector()[0].asFloat(),
                              valueOf("position", n, 0).asValueVector()[1].asFloat());
            node->setRotation(valueOf("rotation", n, 0).asFloat());
            node->setScaleX(valueOf("scale", n, 0).asValueVector()[0].asFloat());
            node->setScaleY(valueOf("scale", n, 0).asValueVector()[1].asFloat());
            node->setOpacity(valueOf("opacity", n, 0).asByte());
            for (const char* property : kProperties) {
                // Each node runs four chains at once, one per property, with seven segments each.
                Vector<FiniteTimeAction*> chain;
                for (int k = 1; k < kKeyframes; ++k) chain.pushBack(directSegment(property, n, k));
                node->runAction(Sequence::create(chain));
            }
        }
        pool.clear();
    }

    double timedFrames() {
        actions->update(kite::bench::kFrameSeconds); // the first tick after a start
        const double start = bench::threadCpuSeconds();
        for (int i = 0; i < kFramesPerRound; ++i) actions->update(kite::bench::kFrameSeconds);
        const double seconds = bench::threadCpuSeconds() - start;
        // Clearing after the second clock reading keeps this cost out of the result.
        pool.clear();
        return seconds;
    }
};

void BM_TimelineFramesVsDirectActions(benchmark::State& state) {
    Document document;
    bench::PairedRounds rounds(
        [&] {
            document.startTimeline();
            return document.timedFrames();
        },
        [&] {
            document.startDirect();
            return document.timedFrames();
        });
    // 50 * 4 * 60 = 12,000 items, so the result is per property per frame.
    rounds.run(state, double(kNodes * 4 * kFramesPerRound));
}
BENCHMARK(BM_TimelineFramesVsDirectActions)->Iterations(40)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The name must match the registered benchmark, including its iteration count, so changing
// Iterations(40) means changing this string.
const bool kTimelineTargets =
    bench::addRatioTarget({"BM_TimelineFramesVsDirectActions/iterations:40/manual_time", "", 1.1, 0, true});

} // namespace timeline_bench
