// Bunnymark: N sprites of one texture made by script, bouncing in a headless target. Each frame one
// script update moves them all (positions and velocities in typed arrays, setPosition(x, y) on
// each) and the frame is drawn; beside it the same sprites moved by the same rule from C++ and
// drawn alike (PairedRounds.h, thread CPU time). Printed: both frame times, the sprites that fit
// in one 30 fps frame on each side (N x 33.3 ms / frame time), and the updates alone.
#include "floors/ScriptLoops.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "2d/sprites/Sprite.h"
#include "base/AutoreleasePool.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "core/Node.h"
#include "math/Mat4.h"
#include "renderer/Renderer.h"
#include "renderer/Texture2D.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr int kBunnyWidth = 480;
constexpr int kBunnyHeight = 320;
constexpr int kBunnySide = 8;
constexpr float kBunnyGravity = 0.5f;
// Frames per timed step: about 100,000 sprite moves, at least 2 frames.
constexpr int kBunnySpriteFramesPerStep = 100000;
constexpr double kBunnyFrame30 = 1.0 / 30;

// The same rule on both sides: fall, bounce off the walls and the floor, stop at the ceiling.
const char* const kBunnyScript = R"JS(
var bunnies = null;
function bunnySetUp(root, texture, n, w, h) {
    var b = { list: [], x: new Float32Array(n), y: new Float32Array(n), vx: new Float32Array(n),
              vy: new Float32Array(n), n: n, w: w, h: h };
    for (var i = 0; i < n; ++i) {
        var s = cc.Sprite.createWithTexture(texture);
        root.addChild(s);
        b.list.push(s);
        b.x[i] = (i * 37) % w;
        b.y[i] = (i * 91) % h;
        b.vx[i] = 1 + (i % 7) * 0.5;
        b.vy[i] = ((i % 5) - 2) * 0.7;
    }
    bunnies = b;
}
function bunnyUpdate() {
    var b = bunnies, list = b.list, x = b.x, y = b.y, vx = b.vx, vy = b.vy, n = b.n, w = b.w, h = b.h;
    for (var i = 0; i < n; ++i) {
        var px = x[i] + vx[i], py = y[i] + vy[i];
        vy[i] -= 0.5;
        if (px > w) { vx[i] = -vx[i]; px = w; } else if (px < 0) { vx[i] = -vx[i]; px = 0; }
        if (py < 0) { vy[i] = -vy[i]; py = 0; } else if (py > h) { vy[i] = 0; py = h; }
        x[i] = px;
        y[i] = py;
        list[i].setPosition(px, py);
    }
}
)JS";

struct BunnyTarget {
    kite::bench::HeadlessTarget gl{kBunnyWidth, kBunnyHeight};
    kite::Texture2D* texture = nullptr;

    static BunnyTarget& get() {
        static BunnyTarget made;
        return made;
    }
    bool use() { return texture && gl.use(); }

private:
    BunnyTarget() {
        if (!gl.getView()) return;
        std::vector<uint8_t> pixels(kBunnySide * kBunnySide * 4, 255);
        texture = new kite::Texture2D();
        if (!texture->initWithData(pixels.data(), static_cast<ssize_t>(pixels.size()),
                                   kite::Texture2D::PixelFormat::RGBA8888, kBunnySide, kBunnySide,
                                   kite::Size(kBunnySide, kBunnySide))) {
            texture->release();
            texture = nullptr;
        }
    }
};

// The sprites, made by the script under one root; the C++ side's own positions and velocities.
struct Bunnies {
    kite::Node* root = new kite::Node();
    std::vector<kite::Sprite*> sprites; // held by the root
    std::vector<float> x, y, vx, vy;
    kite::Renderer renderer;
    int n;

    explicit Bunnies(int count) : n(count) {
        renderer.initGLView();
        ScriptingCore* core = kite::bench::startScriptHost();
        core->executeString(kBunnyScript);
        JSContext* cx = core->getGlobalContext();
        JS::RootedObject global(cx, core->getGlobalObject());
        JSAutoRealm realm(cx, global);
        kite::AutoreleasePool pool;
        js_proxy* rootProxy = js_get_or_create_proxy(cx, root);
        js_proxy* textureProxy = js_get_or_create_proxy(cx, BunnyTarget::get().texture);
        JS::RootedValueArray<5> args(cx);
        args[0].setObjectOrNull(rootProxy ? rootProxy->obj.get() : nullptr);
        args[1].setObjectOrNull(textureProxy ? textureProxy->obj.get() : nullptr);
        args[2].setInt32(n);
        args[3].setInt32(kBunnyWidth);
        args[4].setInt32(kBunnyHeight);
        JS::RootedValue result(cx);
        if (!JS_CallFunctionName(cx, global, "bunnySetUp", args, &result)) JS_ClearPendingException(cx);
        for (kite::Node* child : root->getChildren())
            if (auto* sprite = dynamic_cast<kite::Sprite*>(child)) sprites.push_back(sprite);
        for (int i = 0; i < n; ++i) {
            x.push_back(float((i * 37) % kBunnyWidth));
            y.push_back(float((i * 91) % kBunnyHeight));
            vx.push_back(1 + float(i % 7) * 0.5f);
            vy.push_back(float((i % 5) - 2) * 0.7f);
        }
    }
    ~Bunnies() {
        ScriptingCore::getInstance()->executeString("bunnies = null;");
        root->release();
    }
    bool ready() const { return int(sprites.size()) == n; }

    void nativeUpdate() {
        const float w = kBunnyWidth, h = kBunnyHeight;
        for (size_t i = 0; i < size_t(n); ++i) {
            float px = x[i] + vx[i], py = y[i] + vy[i];
            vy[i] -= kBunnyGravity;
            if (px > w) {
                vx[i] = -vx[i];
                px = w;
            } else if (px < 0) {
                vx[i] = -vx[i];
                px = 0;
            }
            if (py < 0) {
                vy[i] = -vy[i];
                py = 0;
            } else if (py > h) {
                vy[i] = 0;
                py = h;
            }
            x[i] = px;
            y[i] = py;
            sprites[i]->setPosition(px, py);
        }
    }

    double draw() {
        const double start = kite::bench::threadCpuSeconds();
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit(&renderer, kite::Mat4::IDENTITY, 0);
        renderer.render();
        glFinish();
        return kite::bench::threadCpuSeconds() - start;
    }
};

double bunnyScriptUpdate() {
    ScriptingCore* core = ScriptingCore::getInstance();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    JS::RootedValue result(cx);
    const double start = kite::bench::threadCpuSeconds();
    if (!JS_CallFunctionName(cx, global, "bunnyUpdate", JS::HandleValueArray::empty(), &result))
        JS_ClearPendingException(cx);
    return kite::bench::threadCpuSeconds() - start;
}

void BM_BunnymarkScriptVsNative(benchmark::State& state) {
    const int n = int(state.range(0));
    if (!BunnyTarget::get().use()) return state.SkipWithError("no headless GL context");
    Bunnies set(n);
    if (!set.ready()) return state.SkipWithError("the bunny script made no sprites");
    const int frames = std::max(2, kBunnySpriteFramesPerStep / n);
    std::vector<double> updates, nativeUpdates, steps, nativeSteps;
    auto candidate = [&] {
        double seconds = 0, update = 0;
        for (int f = 0; f < frames; ++f) {
            const double u = bunnyScriptUpdate();
            update += u;
            seconds += u + set.draw();
        }
        updates.push_back(update / frames);
        steps.push_back(seconds);
        return seconds;
    };
    auto floor = [&] {
        double seconds = 0, update = 0;
        for (int f = 0; f < frames; ++f) {
            const double start = kite::bench::threadCpuSeconds();
            set.nativeUpdate();
            const double u = kite::bench::threadCpuSeconds() - start;
            update += u;
            seconds += u + set.draw();
        }
        nativeUpdates.push_back(update / frames);
        nativeSteps.push_back(seconds);
        return seconds;
    };
    // Untimed rounds: the script compiled by the optimising tiers, the renderer's buffers grown.
    for (int i = 0; i < 3; ++i) {
        candidate();
        floor();
    }
    updates.clear();
    nativeUpdates.clear();
    steps.clear();
    nativeSteps.clear();
    kite::bench::PairedRounds rounds(candidate, floor);
    rounds.run(state, double(n) * frames);
    // Per frame: the frame times of both sides, what fits in a 30 fps frame, the updates alone.
    const double scriptFrame = state.counters["ns_per_item"] * 1e-9 * n;
    const double nativeFrame = state.counters["floor_ns_per_item"] * 1e-9 * n;
    state.counters["script_frame_ms"] = scriptFrame * 1e3;
    state.counters["native_frame_ms"] = nativeFrame * 1e3;
    state.counters["script_sprites_30fps"] = n * kBunnyFrame30 / scriptFrame;
    state.counters["native_sprites_30fps"] = n * kBunnyFrame30 / nativeFrame;
    state.counters["script_update_ms"] = kite::bench::median(updates) * 1e3;
    state.counters["native_update_ms"] = kite::bench::median(nativeUpdates) * 1e3;
    // The spread: the lowest and highest ratio of a round (candidate, floor, floor, candidate).
    std::vector<double> ratios;
    for (size_t i = 0; i + 1 < steps.size() && i + 1 < nativeSteps.size(); i += 2)
        ratios.push_back((steps[i] + steps[i + 1]) / (nativeSteps[i] + nativeSteps[i + 1]));
    if (!ratios.empty()) {
        state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
        state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    }
}
BENCHMARK(BM_BunnymarkScriptVsNative)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The script within 1.1 of C++ where thousands of sprites move; 1,000 sprites leave the call
// overhead a larger share.
const bool kBunnyTargets =
    kite::bench::addRatioTarget(
        {"BM_BunnymarkScriptVsNative/1000/iterations:10/manual_time", "", 1.3, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_BunnymarkScriptVsNative/10000/iterations:10/manual_time", "", 1.1, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_BunnymarkScriptVsNative/50000/iterations:10/manual_time", "", 1.1, 0, true});

} // namespace
