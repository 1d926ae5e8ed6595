#include "CacheProbe.h"

#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "bindings/Conversions.h"
#include "bindings/ScriptLog.h"

#include "renderer/TextureCache.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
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

// The loader hold: while on, a loader thread waits before each decode until released (or five
// seconds passed, so a failed script never hangs its cache's teardown).
struct CacheProbeLoaderHold {
    std::mutex mutex;
    std::condition_variable changed;
    bool on = false;
    int waiting = 0;
    std::string path;
};

CacheProbeLoaderHold& cacheProbeHold() {
    static CacheProbeLoaderHold hold;
    return hold;
}

void cacheProbeHoldLoader(const std::string& fullPath) {
    CacheProbeLoaderHold& hold = cacheProbeHold();
    std::unique_lock<std::mutex> lock(hold.mutex);
    if (!hold.on) return;
    ++hold.waiting;
    hold.path = fullPath;
    hold.changed.notify_all();
    hold.changed.wait_for(lock, std::chrono::seconds(5), [&] { return !hold.on; });
    --hold.waiting;
}

// holdLoader(): loader threads wait before their next decode.
bool cacheProbeHoldLoaderOn(JSContext*, unsigned argc, JS::Value* vp) {
    {
        std::lock_guard<std::mutex> lock(cacheProbeHold().mutex);
        cacheProbeHold().on = true;
    }
    TextureCache::setLoaderHook(&cacheProbeHoldLoader);
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

// waitHeld(): waits (up to five seconds) until a loader thread waits before a decode; the
// file name it waits with, or null.
bool cacheProbeWaitHeld(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    CacheProbeLoaderHold& hold = cacheProbeHold();
    std::unique_lock<std::mutex> lock(hold.mutex);
    if (!hold.changed.wait_for(lock, std::chrono::seconds(5), [&] { return hold.waiting > 0; })) {
        args.rval().setNull();
        return true;
    }
    const std::string name = hold.path.substr(hold.path.rfind('/') + 1);
    args.rval().set(std_string_to_jsval(cx, name));
    return true;
}

// releaseLoader(): the waiting loader goes on; later decodes are not held.
bool cacheProbeReleaseLoader(JSContext*, unsigned argc, JS::Value* vp) {
    TextureCache::setLoaderHook(nullptr);
    {
        std::lock_guard<std::mutex> lock(cacheProbeHold().mutex);
        cacheProbeHold().on = false;
    }
    cacheProbeHold().changed.notify_all();
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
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
                                               JS_FN("lastReport", cacheProbeLastReport, 0, 0),
                                               JS_FN("holdLoader", cacheProbeHoldLoaderOn, 0, 0),
                                               JS_FN("waitHeld", cacheProbeWaitHeld, 0, 0),
                                               JS_FN("releaseLoader", cacheProbeReleaseLoader, 0, 0),
                                               JS_FS_END};
    defineTestObject(cx, global, "__cache", functions);
}

} // namespace kite::test
