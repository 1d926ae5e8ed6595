// __sp: what sprites find by name, put in the caches from C++.
#include "SpriteProbe.h"

#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "bindings/Conversions.h"

#include "2d/sprites/Animation.h"
#include "2d/sprites/AnimationCache.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "base/FileUtils.h"
#include "platform/PngWriter.h"
#include "renderer/Texture2D.h"

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace kite::test {

namespace {

// The names cached by the probe, kept so that releaseSpriteProbe can take out these entries and
// leave the rest of the caches alone.
std::vector<std::string> g_spriteProbeFrames;
std::vector<std::string> g_spriteProbeAnimations;
// The folder of the files written by file(), first in the search paths while it exists.
std::filesystem::path g_spriteProbeFolder;
// The search paths from before the first file() call, put back on release.
std::vector<std::string> g_spriteProbeSearchPaths;

// cacheFrame(frame, name): the frame in the sprite frame cache under the name.
bool spriteProbeCacheFrame(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* frame = dynamic_cast<SpriteFrame*>(nativeOf(args.get(0)));
    std::string name;
    // The cast gives null for an object of another class, so a wrong argument ends the call before
    // the cache is touched.
    if (!frame || !jsval_to_std_string(cx, args.get(1), &name)) return false;
    SpriteFrameCache::getInstance()->addSpriteFrame(frame, name);
    g_spriteProbeFrames.push_back(name);
    args.rval().setUndefined();
    return true;
}

// cacheAnimation(name, [frames]): an animation of the frames in the animation cache.
bool spriteProbeCacheAnimation(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    if (!jsval_to_std_string(cx, args.get(0), &name) || !args.get(1).isObject()) return false;
    // Rooted because reading elements can run script code and collect garbage.
    JS::RootedObject list(cx, &args.get(1).toObject());
    uint32_t length = 0;
    if (!JS::GetArrayLength(cx, list, &length)) return false;
    Vector<SpriteFrame*> frames;
    for (uint32_t i = 0; i < length; ++i) {
        JS::RootedValue item(cx);
        if (!JS_GetElement(cx, list, i, &item)) return false;
        auto* frame = dynamic_cast<SpriteFrame*>(nativeOf(item));
        // One element that is not a sprite frame fails the whole call, and nothing is cached or
        // recorded.
        if (!frame) return false;
        frames.pushBack(frame);
    }
    AnimationCache::getInstance()->addAnimation(Animation::createWithSpriteFrames(frames, 0.1f), name);
    g_spriteProbeAnimations.push_back(name);
    args.rval().setUndefined();
    return true;
}

// batch(texture): a new autoreleased batch node of the texture made in C++, not kept.
bool spriteProbeBatch(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* texture = dynamic_cast<Texture2D*>(nativeOf(args.get(0)));
    // An argument that is not a texture does not fail the call here; a null batch is handed on to
    // giveNative.
    SpriteBatchNode* batch = texture ? SpriteBatchNode::createWithTexture(texture) : nullptr;
    return giveNative(cx, args, batch);
}

// file(name, side): writes a white side x side PNG of that name where the file utilities look
// first; true when written.
bool spriteProbeFile(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    int32_t side = 0;
    if (!jsval_to_std_string(cx, args.get(0), &name) || !JS::ToInt32(cx, args.get(1), &side)) return false;
    // The side is limited to 1 to 64, and a name with a slash, such as "a/b.png", is refused
    // because just the one folder is created.
    if (side < 1 || side > 64 || name.find('/') != std::string::npos) return false;
    // An empty path means that no folder is set up yet, so this runs on the first call only. The
    // search paths are read before the folder is added; otherwise the release would put back a
    // list that still names the deleted folder.
    if (g_spriteProbeFolder.empty()) {
        g_spriteProbeFolder =
            std::filesystem::temp_directory_path() / ("kite-sprite-probe-" + std::to_string(getpid()));
        std::filesystem::create_directories(g_spriteProbeFolder);
        g_spriteProbeSearchPaths = FileUtils::getInstance()->getSearchPaths();
        FileUtils::getInstance()->addSearchPath(g_spriteProbeFolder.string() + "/", true);
    }
    // Four bytes per pixel, all 255, make opaque white; the largest side, 64, takes 16384 bytes. A
    // failed write reaches the script as false, not as an error.
    const std::vector<uint8_t> rgba(size_t(side) * size_t(side) * 4, 255);
    args.rval().setBoolean(
        platform::writePng((g_spriteProbeFolder / name).string(), rgba.data(), side, side));
    return true;
}

} // namespace

void registerSpriteProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("cacheFrame", spriteProbeCacheFrame, 2, 0),
                                               JS_FN("cacheAnimation", spriteProbeCacheAnimation, 2, 0),
                                               JS_FN("batch", spriteProbeBatch, 1, 0),
                                               JS_FN("file", spriteProbeFile, 2, 0), JS_FS_END};
    defineTestObject(cx, global, "__sp", functions);
}

// Undoes what the script functions did and leaves the probe ready for use again.
void releaseSpriteProbe() {
    for (const std::string& name : g_spriteProbeFrames)
        SpriteFrameCache::getInstance()->removeSpriteFrameByName(name);
    for (const std::string& name : g_spriteProbeAnimations)
        AnimationCache::getInstance()->removeAnimation(name);
    g_spriteProbeFrames.clear();
    g_spriteProbeAnimations.clear();
    // Without a folder the search paths were never changed, so there is nothing to restore.
    if (g_spriteProbeFolder.empty()) return;
    FileUtils::getInstance()->setSearchPaths(g_spriteProbeSearchPaths);
    // Lookups remembered while the folder was in front could still lead to files that are about to
    // be deleted.
    FileUtils::getInstance()->purgeCachedEntries();
    // With an error code, a failed removal is ignored instead of throwing during teardown.
    std::error_code ignored;
    std::filesystem::remove_all(g_spriteProbeFolder, ignored);
    // Makes the next file() call create the folder and save the search paths anew.
    g_spriteProbeFolder.clear();
}

} // namespace kite::test
