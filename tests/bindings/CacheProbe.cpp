#include "CacheProbe.h"

#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "bindings/Conversions.h"
#include "bindings/ScriptLog.h"

#include "renderer/TextureCache.h"

#include <chrono>
#include <thread>

namespace kite::test {

namespace {

TextureCache* cacheProbeCacheOf(const JS::CallArgs& args) {
    return dynamic_cast<TextureCache*>(nativeOf(args.get(0)));
}

// waitDecoded(cache, count): waits (up to five seconds) until the loader thread has decoded
// count results that wait for the main thread; the number waiting.
bool cacheProbeWaitDecoded(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    TextureCache* cache = cacheProbeCacheOf(args);
    int32_t count = 0;
    if (!cache || !JS::ToInt32(cx, args.get(1), &count)) {
        JS_ReportErrorUTF8(cx, "waitDecoded(cache, count)");
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (cache->getQueuedResultCount() < size_t(count) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    args.rval().setNumber(double(cache->getQueuedResultCount()));
    return true;
}

// pending(cache): the requests not yet answered on the main thread.
bool cacheProbePending(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    TextureCache* cache = cacheProbeCacheOf(args);
    if (!cache) {
        JS_ReportErrorUTF8(cx, "pending(cache)");
        return false;
    }
    args.rval().setInt32(cache->getPendingCount());
    return true;
}

// lastReport(): the last text of the script log (script errors are reported there).
bool cacheProbeLastReport(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    args.rval().set(std_string_to_jsval(cx, script::lastScriptLogText()));
    return true;
}

} // namespace

void registerCacheProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("waitDecoded", cacheProbeWaitDecoded, 2, 0),
                                               JS_FN("pending", cacheProbePending, 1, 0),
                                               JS_FN("lastReport", cacheProbeLastReport, 0, 0), JS_FS_END};
    defineTestObject(cx, global, "__cache", functions);
}

} // namespace kite::test
