// The "cp" bindings: 1,000 circles falling on a static floor for 600 steps with script begin and
// pre-solve handlers (and without), against the same world built and stepped from C++ on bare
// Chipmunk 7 with C handlers; and cp.vadd and body.getPos() against a native of the same
// arguments that reads nothing and returns a new point made by the bindings' own conversion, so
// that the figure is what the binding adds around the point it must make. Paired rounds by
// thread CPU time (PairedRounds.h). Beside those, without a target: the same two calls against
// an empty native (the figure before the point's floor), and against hand-written natives that
// do the call's work the plain way (the points' fields read by name, the result's fields defined
// one by one); and the made point alone against the empty native, so that what the result costs
// shows apart from what the binding does around it.
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "bindings/Conversions.h"
#include "bindings/HandleTable.h"
#include "bindings/chipmunk/RegisterChipmunk.h"

#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <vector>

namespace chipmunk_bindings_bench {

constexpr int kCircles = 1000;
constexpr int kSteps = 600;
constexpr int kCalls = 1000000;

const char* const kScript = R"JS(
var cpBench = { contacts: 0, world: null };
function circles(withHandlers) {
  var space = new cp.Space();
  var bodies = [], shapes = [];
  space.setGravity({ x: 0, y: -100 });
  space.setIterations(10);
  var floor = space.addShape(new cp.SegmentShape(space.getStaticBody(), { x: -2000, y: 0 }, { x: 2000, y: 0 }, 1));
  shapes.push(floor);
  floor.setCollisionType(2);
  floor.setFriction(1);
  for (var i = 0; i < 1000; ++i) {
    var body = space.addBody(new cp.Body(1, cp.momentForCircle(1, 0, 2, { x: 0, y: 0 })));
    body.setPos({ x: (i % 100) * 5 - 250, y: 3 + Math.floor(i / 100) * 5 });
    var shape = space.addShape(new cp.CircleShape(body, 2, { x: 0, y: 0 }));
    shape.setCollisionType(1);
    shape.setFriction(1);
    bodies.push(body);
    shapes.push(shape);
  }
  if (withHandlers)
    space.addCollisionHandler(1, 2, function () { return true; },
                              function () { ++cpBench.contacts; return true; }, null, null);
  for (var s = 0; s < 600; ++s) space.step(1 / 60);
  space.removeCollisionHandler(1, 2);
  cpBench.world = { space: space, bodies: bodies, shapes: shapes };
  return space;
}
function run(handlers, n) { var i = 0; for (; i < n; ++i) circles(handlers); return i; }
// The last world freed, as the bare side frees its own after each run (untimed on both sides), so
// that neither side builds its world in memory the other has reused warm. True when it was freed.
function freeCircles() {
  var w = cpBench.world, i;
  cpBench.world = null;
  if (!w) return false;
  for (i = 0; i < w.shapes.length; ++i) { w.space.removeShape(w.shapes[i]); cp.shapeFree(w.shapes[i].getHandle()); }
  for (i = 0; i < w.bodies.length; ++i) { w.space.removeBody(w.bodies[i]); cp.bodyFree(w.bodies[i].getHandle()); }
  cp.spaceFree(w.space.getHandle());
  return true;
}
function vadds(cpObject, n) {
  var a = { x: 1, y: 2 }, b = { x: 3, y: 4 }, p, i = 0;
  for (; i < n; ++i) p = cpObject.vadd(a, b);
  return p === undefined ? -i : p.x === 4 && p.y === 6 ? i : NaN;
}
function positions(body, n) {
  var p, i = 0;
  for (; i < n; ++i) p = body.getPos();
  return p === undefined ? -i : p.x === 5 && p.y === 7 ? i : NaN;
}
var floors = { vadd: __cpBench.empty2, getPos: __cpBench.empty0 };
var handFloors = { vadd: __cpBench.handVadd, getPos: __cpBench.handGetPos };
var madeFloors = { vadd: __cpBench.madeSum, getPos: __cpBench.madePos };
var benchBody = null;
)JS";

int g_contacts = 0;

cpBool countBegin(cpArbiter*, cpSpace*, cpDataPointer) {
    return cpTrue;
}
cpBool countPreSolve(cpArbiter*, cpSpace*, cpDataPointer) {
    ++g_contacts;
    return cpTrue;
}

// The same world on bare Chipmunk 7.
double bareCircles(bool withHandlers) {
    const double start = kite::bench::threadCpuSeconds();
    cpSpace* space = cpSpaceNew();
    cpSpaceSetGravity(space, cpv(0, -100));
    cpSpaceSetIterations(space, 10);
    cpShape* floor = cpSegmentShapeNew(cpSpaceGetStaticBody(space), cpv(-2000, 0), cpv(2000, 0), 1);
    cpShapeSetCollisionType(floor, 2);
    cpShapeSetFriction(floor, 1);
    cpSpaceAddShape(space, floor);
    for (int i = 0; i < kCircles; ++i) {
        cpBody* body = cpSpaceAddBody(space, cpBodyNew(1, cpMomentForCircle(1, 0, 2, cpvzero)));
        cpBodySetPosition(body, cpv((i % 100) * 5 - 250, 3 + (i / 100) * 5));
        cpShape* shape = cpSpaceAddShape(space, cpCircleShapeNew(body, 2, cpvzero));
        cpShapeSetCollisionType(shape, 1);
        cpShapeSetFriction(shape, 1);
    }
    if (withHandlers) {
        cpCollisionHandler* handler = cpSpaceAddCollisionHandler(space, 1, 2);
        handler->beginFunc = countBegin;
        handler->preSolveFunc = countPreSolve;
    }
    for (int s = 0; s < kSteps; ++s) cpSpaceStep(space, 1.0 / 60);
    const double seconds = kite::bench::threadCpuSeconds() - start;
    std::vector<cpShape*> shapes;
    std::vector<cpBody*> bodies;
    cpSpaceEachShape(
        space, [](cpShape* s, void* list) { static_cast<std::vector<cpShape*>*>(list)->push_back(s); },
        &shapes);
    cpSpaceEachBody(
        space, [](cpBody* b, void* list) { static_cast<std::vector<cpBody*>*>(list)->push_back(b); },
        &bodies);
    for (cpShape* s : shapes) {
        cpSpaceRemoveShape(space, s);
        cpShapeFree(s);
    }
    for (cpBody* b : bodies) {
        cpSpaceRemoveBody(space, b);
        cpBodyFree(b);
    }
    cpSpaceFree(space);
    return seconds;
}

cpBody* g_benchBody = nullptr;

bool readPoint(JSContext* cx, JS::HandleValue value, double* x, double* y) {
    if (!value.isObject()) return false;
    JS::RootedObject object(cx, &value.toObject());
    JS::RootedValue field(cx);
    return JS_GetProperty(cx, object, "x", &field) && JS::ToNumber(cx, field, x) &&
           JS_GetProperty(cx, object, "y", &field) && JS::ToNumber(cx, field, y);
}

bool handVadd(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double ax = 0, ay = 0, bx = 0, by = 0;
    if (!readPoint(cx, args.get(0), &ax, &ay) || !readPoint(cx, args.get(1), &bx, &by)) {
        JS_ReportErrorASCII(cx, "not a point");
        return false;
    }
    return kite::bench::handMadePoint(cx, ax + bx, ay + by, args.rval());
}

bool handGetPos(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const cpVect position = cpBodyGetPosition(g_benchBody);
    return kite::bench::handMadePoint(cx, position.x, position.y, args.rval());
}

// The point a call gives, made by the bindings' own conversion, with nothing read or called.
template <int X, int Y>
bool madePoint(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().set(CGPoint_to_jsval(cx, cpv(X, Y)));
    return true;
}

ScriptingCore* host() {
    static ScriptingCore* core = [] {
        ScriptingCore* instance = kite::bench::startScriptHost();
        static const JSFunctionSpec natives[] = {JS_FN("empty0", kite::bench::emptyNative, 0, 0),
                                                 JS_FN("empty2", kite::bench::emptyNative, 2, 0),
                                                 JS_FN("handVadd", handVadd, 2, 0),
                                                 JS_FN("handGetPos", handGetPos, 0, 0),
                                                 JS_FN("madeSum", (madePoint<4, 6>), 2, 0),
                                                 JS_FN("madePos", (madePoint<5, 7>), 0, 0),
                                                 JS_FS_END};
        kite::bench::defineNatives("__cpBench", natives);
        JSContext* cx = instance->getGlobalContext();
        JS::RootedObject global(cx, instance->getGlobalObject());
        JSAutoRealm realm(cx, global);
        register_all_chipmunk(cx, global);
        instance->executeString(kScript);
        instance->executeString("benchBody = new cp.Body(1, 1); benchBody.setPos({ x: 5, y: 7 });");
        JS::RootedValue body(cx, kite::bench::scriptValue("benchBody"));
        jsb_c_proxy_s* record = body.isObject() ? jsb_get_c_proxy_for_jsobject(&body.toObject()) : nullptr;
        g_benchBody = record ? static_cast<cpBody*>(record->handle) : nullptr;
        return instance;
    }();
    return core;
}

void circlesAgainstBare(benchmark::State& state, bool withHandlers) {
    host();
    JSContext* cx = host()->getGlobalContext();
    JS::RootedValue flag(cx, JS::BooleanValue(withHandlers));
    kite::bench::PairedRounds rounds(
        [&] {
            const double seconds = kite::bench::timedScriptCall(state, "run", flag, 1);
            const bool freed = kite::bench::scriptValue("freeCircles()").isTrue();
            return freed ? seconds : -1;
        },
        [&] { return bareCircles(withHandlers); });
    g_contacts = 0;
    rounds.run(state, kCircles);
    if (withHandlers) {
        // The binding's cost of one handled contact: script minus bare over the contacts.
        const double contacts = double(g_contacts) / double(state.iterations() * 2);
        state.counters["contacts_per_run"] = contacts;
        const double extraNs =
            (state.counters["ns_per_item"] - state.counters["floor_ns_per_item"]) * kCircles;
        state.counters["cost_per_contact_ns"] = contacts > 0 ? extraNs / contacts : 0;
    }
}

void BM_CpCirclesWithHandlersVsBareChipmunk(benchmark::State& state) {
    circlesAgainstBare(state, true);
}
BENCHMARK(BM_CpCirclesWithHandlersVsBareChipmunk)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_CpCirclesVsBareChipmunk(benchmark::State& state) {
    circlesAgainstBare(state, false);
}
// Nine rounds: the binding's own share is about 3 % of a round, and the median of three rounds
// moved with the load by more than the margin the target leaves.
BENCHMARK(BM_CpCirclesVsBareChipmunk)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);

// Registered first, so that the loops' call sites meet the printed figures' natives only later.
void BM_CpVaddVsMadePointNative(benchmark::State& state) {
    host();
    kite::bench::pairedScriptLoop(state, "vadds", "cp", "madeFloors", kCalls);
}
BENCHMARK(BM_CpVaddVsMadePointNative)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CpBodyGetPosVsMadePointNative(benchmark::State& state) {
    host();
    if (!g_benchBody) return state.SkipWithError("the benchmark body was not made");
    kite::bench::pairedScriptLoop(state, "positions", "benchBody", "madeFloors", kCalls);
}
BENCHMARK(BM_CpBodyGetPosVsMadePointNative)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CpVaddVsEmptyNative(benchmark::State& state) {
    host();
    // The candidate's last sum must be (4, 6); the floor returns nothing.
    kite::bench::pairedScriptLoop(state, "vadds", "cp", "floors", kCalls, {}, kite::bench::returns(-kCalls));
}
BENCHMARK(BM_CpVaddVsEmptyNative)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CpBodyGetPosVsEmptyNative(benchmark::State& state) {
    host();
    kite::bench::pairedScriptLoop(state, "positions", "benchBody", "floors", kCalls, {},
                                  kite::bench::returns(-kCalls));
}
BENCHMARK(BM_CpBodyGetPosVsEmptyNative)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CpVaddVsHandWrittenNative(benchmark::State& state) {
    host();
    kite::bench::pairedScriptLoop(state, "vadds", "cp", "handFloors", kCalls, {},
                                  kite::bench::returns(kCalls));
}
BENCHMARK(BM_CpVaddVsHandWrittenNative)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CpBodyGetPosVsHandWrittenNative(benchmark::State& state) {
    host();
    if (!g_benchBody) return state.SkipWithError("the benchmark body was not made");
    kite::bench::pairedScriptLoop(state, "positions", "benchBody", "handFloors", kCalls, {},
                                  kite::bench::returns(kCalls));
}
BENCHMARK(BM_CpBodyGetPosVsHandWrittenNative)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CpMadePointVsEmptyNative(benchmark::State& state) {
    host();
    kite::bench::pairedScriptLoop(state, "vadds", "madeFloors", "floors", kCalls,
                                  kite::bench::returns(kCalls), kite::bench::returns(-kCalls));
}
BENCHMARK(BM_CpMadePointVsEmptyNative)->Iterations(6)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kChipmunkBindingsTargets =
    kite::bench::addRatioTarget(
        {"BM_CpCirclesWithHandlersVsBareChipmunk/iterations:3/manual_time", "", 1.5, 0, true}) &&
    kite::bench::addRatioTarget({"BM_CpCirclesVsBareChipmunk/iterations:9/manual_time", "", 1.05, 0, true}) &&
    kite::bench::addRatioTarget({"BM_CpVaddVsMadePointNative/iterations:6/manual_time", "", 1.3, 0, true}) &&
    kite::bench::addPrintedRatio("BM_CpVaddVsEmptyNative/iterations:6/manual_time") &&
    kite::bench::addRatioTarget(
        {"BM_CpBodyGetPosVsMadePointNative/iterations:6/manual_time", "", 1.3, 0, true}) &&
    kite::bench::addPrintedRatio("BM_CpBodyGetPosVsEmptyNative/iterations:6/manual_time");

} // namespace chipmunk_bindings_bench
