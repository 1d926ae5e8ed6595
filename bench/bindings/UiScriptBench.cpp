// The ui bindings in paired rounds by thread CPU time (PairedRounds.h).
// Taps: 10^4 injected taps (began and ended) on a script button of a running scene whose touch
// listener was added by script, against as many on a second script button whose C++ listener calls
// the same function through a JSFunctionWrapper with the same this and arguments.
// A list: a ListView of 1,000 titled buttons built by script against the same built from C++.
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "base/AutoreleasePool.h"
#include "bindings/ErrorReporting.h"
#include "bindings/JSFunctionWrapper.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Scene.h"
#include "kit/TouchInjector.h"
#include "ui/Button.h"
#include "ui/ListView.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr int kTaps = 10000;
constexpr int kListButtons = 1000;

const char* const kUiScript = R"JS(
var uiBench = { heard: 0, target: {} };
uiBench.listen = function (sender, type) { uiBench.heard++; };
uiBench.button = function (x) {
    var b = ccui.Button.create();
    b.ignoreContentAdaptWithSize(false);
    b.setContentSize({ width: 40, height: 40 });
    b.setAnchorPoint({ x: 0, y: 0 });
    b.setPosition({ x: x, y: 0 });
    b.setTouchEnabled(true);
    return b;
};
uiBench.make = function () {
    uiBench.scripted = uiBench.button(0);
    uiBench.scripted.addTouchEventListener(uiBench.listen, uiBench.target);
    uiBench.plain = uiBench.button(100);
};
function uiBenchList(n) {
    var list = ccui.ListView.create();
    for (var i = 0; i < n; ++i) {
        var b = ccui.Button.create();
        b.setTitleText("Item " + i);
        list.pushBackCustomItem(b);
    }
    return list;
}
)JS";

ScriptingCore* uiHost() {
    static ScriptingCore* core = kite::bench::startUiScriptHost();
    if (!kite::bench::scriptValue("typeof uiBench === 'object'").isTrue()) core->executeString(kUiScript);
    return core;
}

template <class T>
T* uiNativeOf(JS::HandleValue value) {
    js_proxy* proxy = value.isObject() ? jsb_get_js_proxy(&value.toObject()) : nullptr;
    return proxy ? dynamic_cast<T*>(proxy->ptr) : nullptr;
}

double uiHeard() {
    return kite::bench::scriptValue("uiBench.heard").toNumber();
}

// A running scene with the two buttons; touches in scene coordinates (no window size).
class UiTapScene {
public:
    UiTapScene() : _director(kite::Director::getInstance()), _winSize(_director->getWinSize()) {
        _director->getEventDispatcher()->setEnabled(true);
        _director->setWinSize(kite::Size::ZERO);
        _scene = kite::Scene::create();
        if (_director->getRunningScene()) {
            _director->replaceScene(_scene);
        } else {
            _director->runWithScene(_scene);
        }
        // A frame of no time is skipped: tick until the scene runs.
        for (int i = 0; i < 200 && !(_director->getRunningScene() == _scene && _scene->isRunning()); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            _director->mainLoop();
        }
    }
    bool running() const { return _director->getRunningScene() == _scene && _scene->isRunning(); }
    ~UiTapScene() {
        _director->end();
        _director->mainLoop();
        kite::PoolManager::getInstance()->getCurrentPool()->clear();
        _director->setWinSize(_winSize);
    }
    UiTapScene(const UiTapScene&) = delete;
    UiTapScene& operator=(const UiTapScene&) = delete;

    kite::Scene* scene() const { return _scene; }

private:
    kite::Director* _director;
    kite::Size _winSize;
    kite::Scene* _scene = nullptr;
};

void BM_UiButtonScriptTapsVsWrapperListener(benchmark::State& state) {
    ScriptingCore* core = uiHost();
    JSContext* cx = core->getGlobalContext();
    UiTapScene tapScene;
    if (!tapScene.running()) return state.SkipWithError("the scene did not start");
    core->executeString("uiBench.make();");
    JS::RootedValue scriptedValue(cx, kite::bench::scriptValue("uiBench.scripted"));
    JS::RootedValue plainValue(cx, kite::bench::scriptValue("uiBench.plain"));
    JS::RootedValue function(cx, kite::bench::scriptValue("uiBench.listen"));
    JS::RootedValue target(cx, kite::bench::scriptValue("uiBench.target"));
    auto* scripted = uiNativeOf<kite::ui::Button>(scriptedValue);
    auto* plain = uiNativeOf<kite::ui::Button>(plainValue);
    if (!scripted || !plain || !function.isObject() || !target.isObject())
        return state.SkipWithError("the benchmark script did not run");
    auto wrapper = std::make_shared<JSFunctionWrapper>(cx, &target.toObject(), function);
    plain->addTouchEventListener([wrapper, cx](kite::Ref* sender, kite::ui::TouchEventType type) {
        js_proxy* proxy = jsb_get_native_proxy(sender);
        JS::RootedValueArray<2> args(cx);
        args[0].set(proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
        args[1].setInt32(static_cast<int>(type));
        JS::RootedValue result(cx);
        if (!wrapper->invoke(args, &result)) kite::script::reportPendingException(cx);
    });
    tapScene.scene()->addChild(scripted);
    tapScene.scene()->addChild(plain);
    kite::test::TouchInjector touches;
    // Only the tapped side's button listens: the dispatcher asks the top-most listener first, and
    // a touch for the lower button would pay a missed hit test on the other.
    const auto taps = [&touches](float x, kite::ui::Button* tapped, kite::ui::Button* other) {
        other->setTouchEnabled(false);
        tapped->setTouchEnabled(true);
        return kite::bench::threadCpuSecondsInPool([&] {
            for (int i = 0; i < kTaps; ++i) {
                touches.injectTouchBegan(1, x, 20);
                touches.injectTouchEnded(1, x, 20);
            }
        });
    };
    const double heardBefore = uiHeard();
    kite::bench::PairedRounds rounds([&] { return taps(20, scripted, plain); },
                                     [&] { return taps(120, plain, scripted); });
    rounds.run(state, kTaps);
    // Each tap is heard twice (began, ended) on each side, each side run twice a round.
    if (uiHeard() - heardBefore != 8.0 * kTaps * static_cast<double>(state.iterations()))
        state.SkipWithError("the listeners missed taps");
}
BENCHMARK(BM_UiButtonScriptTapsVsWrapperListener)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The list's items, or -1 when there is no list.
long uiListItems(kite::ui::ListView* list) {
    return list ? static_cast<long>(list->getItems().size()) : -1;
}

void BM_UiListViewScriptBuildVsCpp(benchmark::State& state) {
    ScriptingCore* core = uiHost();
    JSContext* cx = core->getGlobalContext();
    bool built = true;
    const auto scriptList = [&] {
        JS::RootedObject global(cx, core->getGlobalObject());
        JSAutoRealm realm(cx, global);
        JS::RootedValueArray<1> args(cx);
        args[0].setInt32(kListButtons);
        JS::RootedValue result(cx);
        kite::AutoreleasePool pool;
        const double start = kite::bench::threadCpuSeconds();
        if (!JS_CallFunctionName(cx, global, "uiBenchList", args, &result)) JS_ClearPendingException(cx);
        const double seconds = kite::bench::threadCpuSeconds() - start;
        if (uiListItems(uiNativeOf<kite::ui::ListView>(result)) != kListButtons) built = false;
        return seconds;
    };
    const auto cppList = [&] {
        kite::ui::ListView* list = nullptr;
        const double seconds = kite::bench::threadCpuSecondsInPool([&] {
            list = kite::ui::ListView::create();
            for (int i = 0; i < kListButtons; ++i) {
                kite::ui::Button* button = kite::ui::Button::create();
                button->setTitleText("Item " + std::to_string(i));
                list->pushBackCustomItem(button);
            }
            list->retain();
        });
        if (uiListItems(list) != kListButtons) built = false;
        list->release();
        return seconds;
    };
    kite::bench::PairedRounds rounds(scriptList, cppList);
    rounds.run(state, kListButtons);
    if (!built) state.SkipWithError("a list was not built");
}
BENCHMARK(BM_UiListViewScriptBuildVsCpp)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kUiTargets =
    kite::bench::addRatioTarget(
        {"BM_UiButtonScriptTapsVsWrapperListener/iterations:10/manual_time", "", 1.3, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_UiListViewScriptBuildVsCpp/iterations:20/manual_time", "", 1.5, 0, true});

} // namespace
