// One frame's worth of short-lived objects: created, autoreleased and freed by the pool clear,
// against plain new/delete of the same class.
#include "base/AutoreleasePool.h"
#include "harness/Targets.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kObjectsPerFrame = 100000;

class Sprite : public kite::Ref {
public:
    float x = 0, y = 0;
};

void BM_RefAutoreleasedFrame(benchmark::State& state) {
    kite::AutoreleasePool* pool = kite::PoolManager::getInstance()->getCurrentPool();
    for (auto _ : state) {
        for (int i = 0; i < kObjectsPerFrame; ++i) {
            auto* sprite = new Sprite();
            sprite->autorelease();
            benchmark::DoNotOptimize(sprite);
        }
        pool->clear();
    }
    state.counters["items"] = kObjectsPerFrame;
}
BENCHMARK(BM_RefAutoreleasedFrame)->Unit(benchmark::kMillisecond);

// The same objects kept in a frame list and deleted at the end of the frame.
void BM_PlainNewDeleteFrame(benchmark::State& state) {
    std::vector<Sprite*> frame;
    frame.reserve(kObjectsPerFrame);
    for (auto _ : state) {
        for (int i = 0; i < kObjectsPerFrame; ++i) {
            auto* sprite = new Sprite();
            benchmark::DoNotOptimize(sprite);
            frame.push_back(sprite);
        }
        for (Sprite* sprite : frame) delete sprite;
        frame.clear();
    }
    state.counters["items"] = kObjectsPerFrame;
}
BENCHMARK(BM_PlainNewDeleteFrame)->Unit(benchmark::kMillisecond);

const bool kRefPoolTarget =
    kite::bench::addRatioTarget({"BM_RefAutoreleasedFrame", "BM_PlainNewDeleteFrame", 2.0});

} // namespace
