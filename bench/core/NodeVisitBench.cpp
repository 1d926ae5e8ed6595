// The drawing traversal of a tree of 10,000 nodes, per node: with unchanged transforms (the
// common frame) within a budget of 100 ns per node, and with the root moved every frame.
#include "base/AutoreleasePool.h"
#include "core/Node.h"
#include "harness/Targets.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace node_visit_bench {

constexpr int kBranches = 99;
constexpr int kLeavesPerBranch = 100;
constexpr int kNodes = 1 + kBranches + kBranches * kLeavesPerBranch; // 10,000

// A root, 99 branches and 100 leaves under each, with assorted transforms and z orders.
kite::Node* makeTree() {
    kite::Node* root = kite::Node::create();
    root->retain();
    root->setContentSize({1024, 768});
    for (int b = 0; b < kBranches; ++b) {
        kite::Node* branch = kite::Node::create();
        branch->setPosition(float(b * 10), float(b * 5));
        branch->setRotation(float(b));
        branch->setAnchorPoint({0.5f, 0.5f});
        branch->setContentSize({64, 64});
        root->addChild(branch, b % 3 - 1);
        for (int l = 0; l < kLeavesPerBranch; ++l) {
            kite::Node* leaf = kite::Node::create();
            leaf->setPosition(float(l), float(-l));
            leaf->setScale(1.0f + float(l % 4) * 0.25f);
            branch->addChild(leaf, l % 5 - 2);
        }
    }
    root->visit(nullptr, kite::Mat4::IDENTITY, 0); // settles the construction flags and the order
    return root;
}

void BM_NodeVisitUnchanged(benchmark::State& state) {
    kite::AutoreleasePool pool;
    kite::Node* root = makeTree();
    for (auto _ : state) root->visit(nullptr, kite::Mat4::IDENTITY, 0);
    benchmark::DoNotOptimize(root->getModelViewTransform());
    state.counters["items"] = kNodes;
    root->release();
}
BENCHMARK(BM_NodeVisitUnchanged)->Unit(benchmark::kMicrosecond);

// Every node's model-view transform is recomputed.
void BM_NodeVisitRootMoved(benchmark::State& state) {
    kite::AutoreleasePool pool;
    kite::Node* root = makeTree();
    float x = 0;
    for (auto _ : state) {
        root->setPositionX(x += 1.0f);
        root->visit(nullptr, kite::Mat4::IDENTITY, 0);
    }
    benchmark::DoNotOptimize(root->getModelViewTransform());
    state.counters["items"] = kNodes;
    root->release();
}
BENCHMARK(BM_NodeVisitRootMoved)->Unit(benchmark::kMicrosecond);

const bool kNodeVisitTargets =
    // A budget of 100 ns per node, not a floor of work: beating it by far is no sign of skipped work.
    kite::bench::addRatioTarget({"BM_NodeVisitUnchanged", "", 1.0, 100});

} // namespace node_visit_bench
