// Table bindings against the bare JSNatives they stand for, in script loops: the thunk of a
// fixed row, a Vec2 result, get-or-create through a bound result, and an overload taken by its
// third alternative. Each pair runs in interleaved rounds by CPU time (PairedRounds.h).
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "base/ScriptEngineManager.h"
#include "bindings/Proxy.h"
#include "bindings/ScriptingCore.h"
#include "bindings/modules/core/CoreModule.h"
#include "bindings/table/Module.h"
#include "core/Node.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace binding_table_bench {

using kite::Node;
namespace bind = kite::bind;

// Runs the same script loop twice per round, once on an object whose methods come from a binding
// table and once on a floor, and compares their times. host() registers the module and the `bare`
// natives, makes the pool and runs the script once; each benchmark then calls pairLoops, which
// finds its two targets as script globals by name. The bare natives ignore `this` and work on
// g_node and g_pool, so pointFloorAt has to choose the node before a loop that uses g_node.
constexpr int kCalls = 200000;
// Both the number of items in the pool and the length of the `at` loops, so one loop reaches each
// item exactly once.
constexpr int kNatives = 100000;

class PoolItem : public kite::Ref {};

// Natives that scripts reach through a bound result.
class Pool : public kite::Ref {
public:
    Pool() {
        // The pool holds the reference that `new` gives for each item and gives it back in the
        // destructor.
        for (int i = 0; i < kNatives; ++i) items.push_back(new PoolItem);
    }
    ~Pool() override {
        for (PoolItem* item : items) item->release();
    }
    // The index is not checked: it must lie in 0 to kNatives - 1, which holds for loops that count
    // i up to n = kNatives.
    PoolItem* at(int index) { return items[size_t(index)]; }
    std::vector<PoolItem*> items;
};
// Set once by host(); bareAt reads it directly, while the table's `at` gets the pool from the
// script object it is called on.
Pool* g_pool = nullptr;

const bind::ModulePolicy kBenchPolicy = {"kbench", bind::NamespaceRule::Reuse, "js_kite_bench_",
                                         "bench",  bind::MessageStyle::Family, bind::LinkKind::Proxy,
                                         ""};
struct BenchModule : bind::ProxyModule {};

KITE_CLASS(BenchModule, Node, declareBenchNode) {
    c.constructor<>();
    // Selects the two-float overload, the one that matches the loops' `o.setPosition(i, 2)`.
    c.method("setPosition", "setPosition", KITE_SELECT(void(Node::*)(float, float), &Self::setPosition));
    c.method("getPosition", "getPosition",
             KITE_SELECT(const kite::Vec2& (Node::*)() const, &Self::getPosition), bind::CountWithoutNumbers);
    // A call such as pick(7) fits only the last alternative: the first wants a Node and the second
    // wants two arguments. The order matters to the benchmark, since moving the int alternative
    // forward would no longer measure the third one.
    c.method("pick", "pick",
             bind::overloads([](Node&, Node* other) { return other != nullptr; },
                             [](Node&, Node* other, bool) { return other != nullptr; },
                             [](Node& node, int tag) {
                                 node.setTag(tag);
                                 return true;
                             }));
    // The same body as the int alternative above but as a single fixed row, so the difference
    // between the two loops is the choice of overload.
    c.method("pickInt", "pick", [](Node& node, int tag) {
        node.setTag(tag);
        return true;
    });
    // Gives the prototype the `ctor` that the script calls on the object it made with
    // Object.create.
    c.ctor();
}

// No rows are needed, because the loops only test the returned object for truth.
KITE_CLASS(BenchModule, PoolItem, declarePoolItem) {}

KITE_CLASS(BenchModule, Pool, declarePool) {
    c.method("at", KITE_FN(&Pool::at));
}

const bind::ClassRegistration kBenchClasses[] = {
    KITE_REGISTER(BenchModule, Node, declareBenchNode),
    KITE_REGISTER(BenchModule, PoolItem, declarePoolItem),
    KITE_REGISTER(BenchModule, Pool, declarePool),
};

// The floors: hand-written natives.
Node* g_node = nullptr;

// Moves g_node, not `this`, which in the loop is the plain `bare` object; g_node must be set
// before the call.
bool bareSetPosition(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double x = 0, y = 0;
    if (argc != 2 || !JS::ToNumber(cx, args[0], &x) || !JS::ToNumber(cx, args[1], &y)) return false;
    g_node->setPosition(float(x), float(y));
    args.rval().setUndefined();
    return true;
}

bool bareGetPosition(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const kite::Vec2 point = g_node->getPosition();
    return kite::bench::handMadePoint(cx, point.x, point.y, args.rval());
}

// Looks the item's proxy up or makes it on each call. Without a proxy it answers null, which the
// loop does not count, so the benchmark's check on the total then fails.
bool bareAt(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t index = 0;
    if (argc != 1 || !JS::ToInt32(cx, args[0], &index)) return false;
    js_proxy* proxy = js_get_or_create_proxy(cx, g_pool->at(index));
    args.rval().setObjectOrNull(proxy ? proxy->obj.get() : nullptr);
    return true;
}

void registerBench(JSContext* cx, JS::HandleObject global) {
    bind::registerModule(cx, global, kBenchPolicy, kBenchClasses, std::size(kBenchClasses));
    // The names equal those of the table's rows, so a pair's two loops can have the same text and
    // differ only in the object passed in.
    static const JSFunctionSpec bare[] = {JS_FN("setPosition", bareSetPosition, 2, 0),
                                          JS_FN("getPosition", bareGetPosition, 0, 0),
                                          JS_FN("at", bareAt, 1, 0), JS_FS_END};
    JS::RootedObject bareObject(cx, JS_NewPlainObject(cx));
    JS_DefineFunctions(cx, bareObject, bare);
    JS_DefineProperty(cx, global, "bare", bareObject, 0);
}

// Each table-against-bare pair has two functions with equal bodies, so that one call site never
// meets both a table native and a bare one. The set loops return the number of calls, the get
// loops the sum of x, and the others the number of true answers; the checks in C++ rely on these
// results. `node` and `sub` are globals because pointFloorAt looks them up by name.
const char* const kScript = R"JS(
var node = new kbench.Node();
var sub = Object.create(kbench.Node.prototype); sub.ctor();
function tableSet(o, n) { var i = 0; for (; i < n; ++i) o.setPosition(i, 2); return i; }
function bareSet(o, n) { var i = 0; for (; i < n; ++i) o.setPosition(i, 2); return i; }
function tableGet(o, n) { var s = 0; for (var i = 0; i < n; ++i) s += o.getPosition().x; return s; }
function bareGet(o, n) { var s = 0; for (var i = 0; i < n; ++i) s += o.getPosition().x; return s; }
function tableAt(p, n) { var k = 0; for (var i = 0; i < n; ++i) if (p.at(i)) ++k; return k; }
function bareAt(p, n) { var k = 0; for (var i = 0; i < n; ++i) if (p.at(i)) ++k; return k; }
function third(o, n) { var k = 0; for (var i = 0; i < n; ++i) if (o.pick(i)) ++k; return k; }
function fixed(o, n) { var k = 0; for (var i = 0; i < n; ++i) if (o.pickInt(i)) ++k; return k; }
)JS";

ScriptingCore* host() {
    // The static's initialiser runs on the first call only; later calls return the same core, so
    // the benchmarks share one set of globals and one pool.
    static ScriptingCore* core = [] {
        // The world other benchmarks made is kept: their objects live in it.
        ScriptingCore* instance = kite::bench::startScriptHost();
        JSContext* cx = instance->getGlobalContext();
        {
            JS::RootedObject global(cx, instance->getGlobalObject());
            JSAutoRealm realm(cx, global);
            // Has to come before kScript is executed, whose first lines already use kbench.Node
            // and its prototype.
            registerBench(cx, global);
        }
        g_pool = new Pool();
        instance->executeString(kScript);
        return instance;
    }();
    return core;
}

// A name that is not defined gives undefined, which callers catch with isObject(). The value comes
// back unrooted, so callers place it in a RootedValue at once.
JS::Value global(const char* name) {
    JSContext* cx = host()->getGlobalContext();
    JS::RootedObject object(cx, host()->getGlobalObject());
    JS::RootedValue value(cx);
    JS_GetProperty(cx, object, name, &value);
    return value;
}

// Pairs a table loop with its floor on the given targets; both must pass `check`.
void pairLoops(benchmark::State& state, const char* candidate, const char* candidateTarget, const char* floor,
               const char* floorTarget, int count, const kite::bench::LoopCheck& check,
               const std::function<void()>& beforeEach = {}) {
    JSContext* cx = host()->getGlobalContext();
    // Rooted here for the whole run, since both lambdas use the values by reference in every
    // round.
    JS::RootedValue c(cx, global(candidateTarget)), f(cx, global(floorTarget));
    if (!c.isObject() || !f.isObject()) return state.SkipWithError("the benchmark script did not run");
    kite::bench::PairedRounds rounds(
        [&] {
            // Runs before timedScriptCall, so its work is not part of the measured time.
            if (beforeEach) beforeEach();
            return kite::bench::timedScriptCall(state, candidate, c, count, check);
        },
        [&] {
            if (beforeEach) beforeEach();
            return kite::bench::timedScriptCall(state, floor, f, count, check);
        });
    rounds.run(state, count);
}

// The set loops leave the node at (count - 1, 2).
kite::bench::LoopCheck leftAtLastPosition(int count) {
    // Checks the count and the effect together. For 200,000 calls the loop must return 200000 and
    // leave the node at (199999, 2); a float holds 199999 exactly, so comparing for equality
    // works. Both sides move the same node, so one check serves both.
    return [count](JS::HandleValue result) {
        return result.isNumber() && result.toNumber() == count && g_node &&
               g_node->getPosition() == kite::Vec2(float(count - 1), 2);
    };
}

// Points the floor's natives at the node of the named global; false when there is none.
bool pointFloorAt(const char* objectName) {
    JSContext* cx = host()->getGlobalContext();
    JS::RootedValue object(cx, global(objectName));
    // An object with no proxy, like a missing global, leaves g_node null instead of at the node of
    // an earlier benchmark. The pointer takes no reference of its own.
    js_proxy* proxy = object.isObject() ? jsb_get_js_proxy(&object.toObject()) : nullptr;
    g_node = proxy ? static_cast<Node*>(proxy->ptr) : nullptr;
    return g_node != nullptr;
}

void BM_TableSetPositionVsBareNative(benchmark::State& state) {
    host();
    if (!pointFloorAt("node")) return state.SkipWithError("the benchmark script did not run");
    pairLoops(state, "tableSet", "node", "bareSet", "bare", kCalls, leftAtLastPosition(kCalls));
}
// The fixed iteration count and manual time become part of the reported name, as
// "/iterations:20/manual_time", and the targets at the end spell that name out. Change both
// together.
BENCHMARK(BM_TableSetPositionVsBareNative)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_TableSetPositionOnCtorObjectVsBareNative(benchmark::State& state) {
    host();
    if (!pointFloorAt("sub")) return state.SkipWithError("the benchmark script did not run");
    // `sub` inherits from kbench.Node.prototype directly and was initialised by `ctor` instead of
    // `new`; the floor is the same as for `node`.
    pairLoops(state, "tableSet", "sub", "bareSet", "bare", kCalls, leftAtLastPosition(kCalls));
}
BENCHMARK(BM_TableSetPositionOnCtorObjectVsBareNative)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_TableVec2GetterVsHandWritten(benchmark::State& state) {
    host();
    if (!pointFloorAt("node")) return state.SkipWithError("the benchmark script did not run");
    // The set benchmark leaves x at 199999 on this node, so x is fixed here first. Each loop must
    // then sum to 3 * 200000 = 600000.
    g_node->setPosition(3, 2);
    // Both loops sum x over their calls.
    pairLoops(state, "tableGet", "node", "bareGet", "bare", kCalls, kite::bench::returns(3.0 * kCalls));
}
BENCHMARK(BM_TableVec2GetterVsHandWritten)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// Drops the script object of every item, so that the next `at` loop has to create them all again.
void unlinkPool() {
    for (PoolItem* item : g_pool->items) host()->removeJSObject(host()->getGlobalContext(), item);
}

void BM_TableGetOrCreateFirstReachVsBareNative(benchmark::State& state) {
    host();
    JSContext* cx = host()->getGlobalContext();
    // The class is found by the C++ type name, which works only after host() has registered Pool.
    JS::RootedObject pool(cx, jsb_create_proxy(cx, g_pool, jsb_find_type_class(typeid(Pool).name()))->obj);
    JS::RootedValue poolValue(cx, JS::ObjectValue(*pool));
    JS::RootedObject global(cx, host()->getGlobalObject());
    // pairLoops takes its targets by name, so the pool's object must be a global. In this function
    // `global` is the root object and hides the helper of the same name.
    JS_SetProperty(cx, global, "pool", poolValue);
    pairLoops(state, "tableAt", "pool", "bareAt", "bare", kNatives, kite::bench::returns(kNatives),
              unlinkPool);
    // The last round leaves its items linked; this clears them for whatever runs next.
    unlinkPool();
}
BENCHMARK(BM_TableGetOrCreateFirstReachVsBareNative)
    ->Iterations(10)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_TableGetOrCreateAgainVsBareNative(benchmark::State& state) {
    host();
    JSContext* cx = host()->getGlobalContext();
    JS::RootedObject global(cx, host()->getGlobalObject());
    // Takes the pool's existing proxy or makes one, so this benchmark also works when it is run
    // alone.
    JS::RootedValue pool(cx, js_get_or_create_proxy(cx, g_pool)
                                 ? JS::ObjectValue(*js_get_or_create_proxy(cx, g_pool)->obj)
                                 : JS::NullValue());
    JS_SetProperty(cx, global, "pool", pool);
    // An untimed pass that gives the items their proxies. Without it the side that runs first
    // would pay for creating them.
    kite::bench::timedScriptCall(state, "tableAt", pool, kNatives);
    pairLoops(state, "tableAt", "pool", "bareAt", "bare", kNatives, kite::bench::returns(kNatives));
}
BENCHMARK(BM_TableGetOrCreateAgainVsBareNative)
    ->Iterations(20)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_TableThirdAlternativeVsFixedRow(benchmark::State& state) {
    host();
    // The object made by the bench class's ctor has its rows (a `new` object is the core Node's).
    if (!pointFloorAt("sub")) return state.SkipWithError("the benchmark script did not run");
    // Both rows set the tag and answer true.
    pairLoops(state, "third", "sub", "fixed", "sub", kCalls, [](JS::HandleValue result) {
        // Both sides are table calls on `sub`, so g_node serves only this check: all 200,000
        // answers true and the last tag 199999.
        return result.isNumber() && result.toNumber() == kCalls && g_node->getTag() == kCalls - 1;
    });
}
BENCHMARK(BM_TableThirdAlternativeVsFixedRow)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// Initialising this constant is what registers the targets. The && chain stops at the first call
// that returns false. The third-alternative benchmark has no entry here.
const bool kBindingTableTargets =
    kite::bench::addRatioTarget(
        {"BM_TableSetPositionVsBareNative/iterations:20/manual_time", "", 2.0, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_TableSetPositionOnCtorObjectVsBareNative/iterations:20/manual_time", "", 2.0, 0, true}) &&
    // The table's points copy a made point's layout; the hand-written getter defines x and y, which
    // costs more than twice as much. The loops' sums check that every call made its point.
    kite::bench::addRatioTarget(
        {"BM_TableVec2GetterVsHandWritten/iterations:20/manual_time", "", 1.2, 0, true, 0.2}) &&
    kite::bench::addRatioTarget(
        {"BM_TableGetOrCreateFirstReachVsBareNative/iterations:10/manual_time", "", 1.2, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_TableGetOrCreateAgainVsBareNative/iterations:20/manual_time", "", 1.2, 0, true});

} // namespace binding_table_bench
