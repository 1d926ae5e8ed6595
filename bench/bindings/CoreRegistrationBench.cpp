// The core module's registration (register_all_kite, 247 classes) in a restarted world, against
// the bare engine calls for the same classes in an equal world: JS_InitClass on a plain object
// with the parent's prototype and the "__nativeObj" getter, then JS_DefineFunctions of empty
// natives under the same names and lengths, on the prototype for the methods and on the
// constructor for the statics. The shapes are read from a world the registration built. Every
// step restarts the world first (cleanup and createGlobalContext, not timed), so the class
// descriptors always serve a new world; the world with the core tables and the hand-written
// layer is rebuilt at the end. Thread CPU time, paired rounds (PairedRounds.h). Target: at most
// 1.3 times.
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "bindings/Conversions.h"
#include "bindings/Proxy.h"
#include "bindings/modules/core/CoreModule.h"
#include "core/Node.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr size_t kCoreClassCount = 247;

// What one class registration makes: its name, its parent (an earlier index, or -1) and its
// functions by name and length.
struct CoreClassShape {
    std::string name;
    int parent = -1;
    std::vector<std::pair<std::string, unsigned>> methods;
    std::vector<std::pair<std::string, unsigned>> statics;
};

// Every prototype of the classes in "cc" (the chains included: the first "ParticleSystem" is
// only the second's parent), parents first, one line each: name, parent index (-1 for none), the
// methods and the statics as "name:length" lists, separated by spaces.
const char* const kShapeScript = R"JS(
(function () {
  var protos = [], lines = [];
  function functionsOf(object, skip) {
    var names = Object.getOwnPropertyNames(object).filter(function (k) {
      return skip.indexOf(k) < 0 && typeof Object.getOwnPropertyDescriptor(object, k).value === "function";
    });
    return names.map(function (k) { return k + ":" + object[k].length; }).join(",") || "-";
  }
  function add(proto) {
    if (!proto || proto === Object.prototype || protos.indexOf(proto) >= 0) return;
    var parent = Object.getPrototypeOf(proto);
    add(parent);
    protos.push(proto);
    var ctor = proto.constructor;
    lines.push([ctor.name, protos.indexOf(parent), functionsOf(proto, ["constructor"]),
                functionsOf(ctor, ["prototype", "length", "name"])].join(" "));
  }
  Object.getOwnPropertyNames(cc).forEach(function (k) {
    var value = cc[k];
    if (typeof value === "function" && typeof value.prototype === "object" && value.prototype.constructor === value &&
        Object.getOwnPropertyDescriptor(value.prototype, "__nativeObj"))
      add(value.prototype);
  });
  return lines.join("\n");
})()
)JS";

// "a:1,b:0" (or "-" for none) to names and lengths.
std::vector<std::pair<std::string, unsigned>> functionsOfShape(const std::string& list) {
    std::vector<std::pair<std::string, unsigned>> functions;
    if (list == "-") return functions;
    std::istringstream items(list);
    std::string item;
    while (std::getline(items, item, ',')) {
        const size_t colon = item.rfind(':');
        functions.emplace_back(item.substr(0, colon), unsigned(std::stoul(item.substr(colon + 1))));
    }
    return functions;
}

ScriptingCore* restartedWorld() {
    ScriptingCore* core = kite::bench::startScriptHost(false);
    core->cleanup();
    core->createGlobalContext();
    return core;
}

bool floorGetter(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setBoolean(true);
    return true;
}

const JSPropertySpec kFloorProperties[] = {
    JS_PSG("__nativeObj", floorGetter, JSPROP_ENUMERATE | JSPROP_PERMANENT), JS_PS_END};

// The floor's classes and function tables, made once from the shapes.
struct CoreRegistrationFloor {
    std::vector<CoreClassShape> shapes;
    std::vector<std::unique_ptr<JSClass>> classes;
    std::vector<std::vector<JSFunctionSpec>> methods, statics;

    static std::vector<JSFunctionSpec>
    specsOf(const std::vector<std::pair<std::string, unsigned>>& functions) {
        std::vector<JSFunctionSpec> specs;
        for (const auto& [name, length] : functions)
            specs.push_back(JS_FN(name.c_str(), kite::bench::emptyNative, uint16_t(length),
                                  JSPROP_ENUMERATE | JSPROP_PERMANENT));
        specs.push_back(JS_FS_END);
        return specs;
    }

    explicit CoreRegistrationFloor(std::vector<CoreClassShape> read) : shapes(std::move(read)) {
        for (const CoreClassShape& shape : shapes) {
            auto cls = std::make_unique<JSClass>();
            cls->name = shape.name.c_str();
            cls->flags = JSCLASS_HAS_RESERVED_SLOTS(2);
            classes.push_back(std::move(cls));
            methods.push_back(specsOf(shape.methods));
            statics.push_back(specsOf(shape.statics));
        }
    }

    // The bare calls in the current world; false when one failed.
    bool run(JSContext* cx, JS::HandleObject global) const {
        JS::RootedObject ns(cx, JS_NewPlainObject(cx));
        if (!ns || !JS_DefineProperty(cx, global, "floorClasses", ns, 0)) return false;
        JS::RootedObjectVector protos(cx);
        JS::RootedObject parent(cx), proto(cx), constructor(cx);
        for (size_t i = 0; i < shapes.size(); ++i) {
            parent = shapes[i].parent < 0 ? nullptr : protos[size_t(shapes[i].parent)].get();
            proto = JS_InitClass(cx, ns, parent, classes[i].get(), kite::bench::emptyNative, 0,
                                 kFloorProperties, nullptr, nullptr, nullptr);
            if (!proto || !protos.append(proto)) return false;
            constructor = JS_GetConstructor(cx, proto);
            if (!constructor || !JS_DefineFunctions(cx, proto, methods[i].data()) ||
                !JS_DefineFunctions(cx, constructor, statics[i].data()))
                return false;
        }
        return true;
    }
};

// The shapes of a world that only the core registration built; empty when it could not be read.
std::vector<CoreClassShape> readCoreShapes() {
    ScriptingCore* core = restartedWorld();
    JSContext* cx = core->getGlobalContext();
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    register_all_kite(cx, global);
    JS::RootedValue text(cx, kite::bench::scriptValue(kShapeScript));
    std::vector<CoreClassShape> shapes;
    std::string lines;
    if (!text.isString() || !jsval_to_std_string(cx, text, &lines)) return shapes;
    std::istringstream rows(lines);
    std::string line;
    while (std::getline(rows, line)) {
        std::istringstream fields(line);
        CoreClassShape shape;
        std::string methods, statics;
        if (!(fields >> shape.name >> shape.parent >> methods >> statics)) return {};
        shape.methods = functionsOfShape(methods);
        shape.statics = functionsOfShape(statics);
        shapes.push_back(std::move(shape));
    }
    return shapes;
}

// Thread CPU seconds of `step`(cx, global) in a restarted world; negative when it failed.
template <class Step>
double timedInNewWorld(Step step) {
    ScriptingCore* core = restartedWorld();
    JSContext* cx = core->getGlobalContext();
    if (!cx) return -1;
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    const double start = kite::bench::threadCpuSeconds();
    const bool ok = step(cx, global);
    const double seconds = kite::bench::threadCpuSeconds() - start;
    return ok ? seconds : -1;
}

void BM_RegisterAllKiteVsBareClasses(benchmark::State& state) {
    const CoreRegistrationFloor floor(readCoreShapes());
    size_t methods = 0, statics = 0;
    for (const CoreClassShape& shape : floor.shapes) {
        methods += shape.methods.size();
        statics += shape.statics.size();
    }
    if (floor.shapes.size() != kCoreClassCount) {
        kite::bench::startScriptHost(true);
        return state.SkipWithError(("read " + std::to_string(floor.shapes.size()) + " classes").c_str());
    }
    bool failed = false;
    const auto registration = [&] {
        const double seconds = timedInNewWorld([](JSContext* cx, JS::HandleObject global) {
            register_all_kite(cx, global);
            return !JS_IsExceptionPending(cx) && jsb_find_type_class(typeid(kite::Node).name()) != nullptr;
        });
        failed = failed || seconds < 0;
        return seconds;
    };
    const auto bare = [&] {
        const double seconds =
            timedInNewWorld([&](JSContext* cx, JS::HandleObject global) { return floor.run(cx, global); });
        failed = failed || seconds < 0;
        return seconds;
    };
    kite::bench::PairedRounds rounds(registration, bare);
    rounds.run(state, double(kCoreClassCount));
    state.counters["methods"] = double(methods);
    state.counters["statics"] = double(statics);
    // The world the other benchmarks expect.
    restartedWorld();
    kite::bench::startScriptHost(true);
    if (failed) state.SkipWithError("a registration failed");
}
BENCHMARK(BM_RegisterAllKiteVsBareClasses)->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);

const bool kCoreRegistrationTargets = kite::bench::addRatioTarget(
    {"BM_RegisterAllKiteVsBareClasses/iterations:15/manual_time", "", 1.3, 0, true});

} // namespace
