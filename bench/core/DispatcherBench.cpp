// Touch dispatch to 1,000 scene-graph listeners on 1,000 nodes of a running scene, per listener:
// with a stable scene, and with a z-order change (so a re-sort) before every dispatch. A
// fixed-priority run of the same size shows the cost of the walk alone.
#include "base/AutoreleasePool.h"
#include "base/EventListenerTouch.h"
#include "base/EventTouch.h"
#include "base/Touch.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Node.h"
#include "core/Scene.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

namespace dispatcher_bench {

constexpr int kGroups = 10;
constexpr int kNodesPerGroup = 100;
constexpr int kListeners = kGroups * kNodesPerGroup;

// A running scene of kGroups groups with kNodesPerGroup leaves each; every leaf has a one-by-one
// touch listener that hears began and claims nothing, so each dispatch reaches all of them.
class TouchScene {
public:
    explicit TouchScene(bool sceneGraph) {
        kite::Director* director = kite::Director::getInstance();
        _dispatcher = director->getEventDispatcher();
        _dispatcher->setEnabled(true);
        _scene = kite::Scene::create();
        for (int g = 0; g < kGroups; ++g) {
            kite::Node* group = kite::Node::create();
            _scene->addChild(group, (g * 7) % kGroups - kGroups / 2);
            for (int i = 0; i < kNodesPerGroup; ++i) {
                kite::Node* leaf = kite::Node::create();
                group->addChild(leaf, (i * 37) % 11 - 5);
                _leaves.push_back(leaf);
            }
        }
        for (size_t i = 0; i < _leaves.size(); ++i) {
            auto* listener = kite::EventListenerTouchOneByOne::create();
            listener->onTouchBegan = [this](kite::Touch*, kite::Event*) {
                ++heard;
                return false;
            };
            if (sceneGraph) {
                _dispatcher->addEventListenerWithSceneGraphPriority(listener, _leaves[i]);
            } else {
                _dispatcher->addEventListenerWithFixedPriority(listener, static_cast<int>(i % 50) + 1);
            }
        }
        director->runWithScene(_scene);
        // A frame whose time step is zero is skipped: tick until the scene runs.
        for (int i = 0; i < 100 && director->getRunningScene() != _scene; ++i) {
            director->mainLoop();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        _touch.setTouchInfo(0, 10.0f, 10.0f);
        _event.setTouches({&_touch});
        _event.setEventCode(kite::EventTouch::EventCode::BEGAN);
    }

    ~TouchScene() {
        kite::Director* director = kite::Director::getInstance();
        director->end();
        director->mainLoop();
        kite::PoolManager::getInstance()->getCurrentPool()->clear();
    }

    TouchScene(const TouchScene&) = delete;
    TouchScene& operator=(const TouchScene&) = delete;

    bool running() const { return kite::Director::getInstance()->getRunningScene() == _scene; }
    void dispatch() { _dispatcher->dispatchEvent(&_event); }
    kite::Node* leaf(size_t i) const { return _leaves[i % _leaves.size()]; }

    long heard = 0;

private:
    kite::EventDispatcher* _dispatcher = nullptr;
    kite::Scene* _scene = nullptr;
    std::vector<kite::Node*> _leaves;
    kite::Touch _touch;
    kite::EventTouch _event;
};

void setCounters(benchmark::State& state) {
    state.counters["items"] = kListeners;
    state.counters["per_listener"] = benchmark::Counter(
        kListeners, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Every dispatch must have reached every listener.
void checkAllHeard(benchmark::State& state, const TouchScene& scene) {
    if (scene.heard != long(state.iterations()) * kListeners)
        return state.SkipWithError("a dispatch missed listeners");
    setCounters(state);
}

void BM_SceneGraphTouchDispatch(benchmark::State& state) {
    TouchScene scene(true);
    if (!scene.running()) return state.SkipWithError("the scene did not start");
    for (auto _ : state) scene.dispatch();
    checkAllHeard(state, scene);
}
BENCHMARK(BM_SceneGraphTouchDispatch)->Unit(benchmark::kMicrosecond);

// One node changes its local z order before each dispatch: the listeners are re-ranked.
void BM_SceneGraphTouchDispatchAfterZOrderChange(benchmark::State& state) {
    TouchScene scene(true);
    if (!scene.running()) return state.SkipWithError("the scene did not start");
    size_t next = 0;
    int z = 0;
    for (auto _ : state) {
        scene.leaf(next++ * 131)->setLocalZOrder(++z % 13 - 6);
        scene.dispatch();
    }
    checkAllHeard(state, scene);
}
BENCHMARK(BM_SceneGraphTouchDispatchAfterZOrderChange)->Unit(benchmark::kMicrosecond);

void BM_FixedPriorityTouchDispatch(benchmark::State& state) {
    TouchScene scene(false);
    if (!scene.running()) return state.SkipWithError("the scene did not start");
    for (auto _ : state) scene.dispatch();
    checkAllHeard(state, scene);
}
BENCHMARK(BM_FixedPriorityTouchDispatch)->Unit(benchmark::kMicrosecond);

} // namespace dispatcher_bench
