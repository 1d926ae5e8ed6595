// 10^6 layer.getTileGIDAt(p) from script on a 64 x 64 layer, in paired rounds by thread CPU time
// (PairedRounds.h), against an empty native that converts the same point and returns a number:
// what the row adds to the conversion is the `this` look-up, the count test and the layer's read.
#include "floors/ScriptLoops.h"
#include "floors/TileLayerXml.h"
#include "harness/HeadlessTarget.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "2d/tilemaps/TMXLayer.h"
#include "2d/tilemaps/TMXXMLParser.h"
#include "base/AutoreleasePool.h"
#include "bindings/Conversions.h"
#include "bindings/Proxy.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int kGidCalls = 1000000;
constexpr int kLayerCells = 64;

const char* const kGidScript = R"JS(
var tileGidBench = { floor: { getTileGIDAt: __tileGidBench.point } };
function tileGids(o, n) { var g = 0, p = { x: 3, y: 5 }; for (var i = 0; i < n; ++i) g = o.getTileGIDAt(p); return g; }
)JS";

// The floor: the point converted as the row converts it, a number given back.
bool convertPointNative(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::Vec2 point;
    if (argc != 1 || !jsval_to_vector2(cx, args[0], &point)) return false;
    args.rval().set(uint32_to_jsval(cx, static_cast<uint32_t>(point.x)));
    return true;
}

// The layer, made once and kept, set as tileGidBench.layer; false when it could not be made.
bool gidBenchReady() {
    static const bool ready = [] {
        static kite::bench::HeadlessTarget gl{64, 64};
        if (!gl.use()) return false;
        ScriptingCore* core = kite::bench::startScriptHost();
        static const JSFunctionSpec natives[] = {JS_FN("point", convertPointNative, 1, 0), JS_FS_END};
        kite::bench::defineNatives("__tileGidBench", natives);
        core->executeString(kGidScript);
        kite::AutoreleasePool pool;
        kite::TMXMapInfo* info = kite::TMXMapInfo::createWithXML(
            kite::bench::squareTileLayerXml("gids", kLayerCells), kite::bench::tileLayerTilesetDirectory());
        if (!info || info->getLayers().empty() || info->getTilesets().empty()) return false;
        kite::TMXLayer* layer =
            kite::TMXLayer::create(info->getTilesets().at(0), info->getLayers().at(0), info);
        if (!layer) return false;
        layer->retain();
        layer->setupTiles();
        JSContext* cx = core->getGlobalContext();
        JS::RootedObject global(cx, core->getGlobalObject());
        JSAutoRealm realm(cx, global);
        js_proxy* proxy = js_get_or_create_proxy(cx, layer);
        JS::RootedValue bench(cx, kite::bench::scriptValue("tileGidBench"));
        if (!proxy || !bench.isObject()) return false;
        JS::RootedObject benchObject(cx, &bench.toObject());
        JS::RootedValue layerValue(cx, JS::ObjectValue(*proxy->obj));
        return JS_SetProperty(cx, benchObject, "layer", layerValue);
    }();
    return ready;
}

void BM_TileLayerGetTileGIDAtVsPointNative(benchmark::State& state) {
    if (!gidBenchReady()) return state.SkipWithError("the layer could not be made");
    if (kite::bench::scriptValue("tileGids(tileGidBench.layer, 1)").toNumber() != 1)
        return state.SkipWithError("the layer gave another gid");
    // The layer's gid at (3, 5) is 1; the floor answers the point's x.
    kite::bench::pairedScriptLoop(state, "tileGids", "tileGidBench.layer", "tileGidBench.floor", kGidCalls,
                                  kite::bench::returns(1), kite::bench::returns(3));
}
BENCHMARK(BM_TileLayerGetTileGIDAtVsPointNative)
    ->Iterations(6)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

const bool kTileGidTargets = kite::bench::addRatioTarget(
    {"BM_TileLayerGetTileGIDAtVsPointNative/iterations:6/manual_time", "", 2.0, 0, true});

} // namespace
