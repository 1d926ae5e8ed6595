// __cg: textures, sprites and the inner state of streaks and progress timers.
#include "ClipGridProbe.h"

#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "support/RawTexture.h"

#include "2d/nodes/MotionStreak.h"
#include "2d/nodes/ProgressTimer.h"
#include "2d/sprites/Sprite.h"
#include "renderer/Texture2D.h"

#include <vector>

namespace kite::test {

namespace {

std::vector<Texture2D*> g_clipGridTextures;

bool clipGridReadColour(JSContext* cx, JS::HandleValue value, unsigned char out[4]) {
    if (!value.isObject()) return false;
    JS::RootedObject array(cx, &value.toObject());
    JS::RootedValue item(cx);
    for (uint32_t i = 0; i < 4; ++i) {
        int32_t channel = 255;
        if (!JS_GetElement(cx, array, i, &item)) return false;
        if (!item.isUndefined() && !JS::ToInt32(cx, item, &channel)) return false;
        out[i] = static_cast<unsigned char>(channel);
    }
    return true;
}

// texture(width, height, first, last): a texture whose first half of rows (from v = 0, a
// sprite's top) has the colour first and the rest the colour last ([r, g, b, a]); kept until
// the world ends (needs GL).
bool clipGridTexture(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t width = 0, height = 0;
    unsigned char first[4], last[4];
    if (!JS::ToInt32(cx, args.get(0), &width) || !JS::ToInt32(cx, args.get(1), &height) || width <= 0 ||
        height <= 0 || !clipGridReadColour(cx, args.get(2), first) ||
        !clipGridReadColour(cx, args.get(3), last)) {
        JS_ReportErrorUTF8(cx, "texture(width, height, first, last)");
        return false;
    }
    std::vector<unsigned char> texels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const unsigned char* c = y < height / 2 ? first : last;
            texels.insert(texels.end(), c, c + 4);
        }
    Texture2D* texture = rawTexture(texels, width, height);
    if (texture) g_clipGridTextures.push_back(texture);
    return giveNative(cx, args, texture);
}

// sprite(texture): a new autoreleased sprite of the whole texture, not kept.
bool clipGridSprite(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* texture = dynamic_cast<Texture2D*>(nativeOf(args.get(0)));
    return giveNative(cx, args, texture ? Sprite::createWithTexture(texture) : nullptr);
}

// streak(s): {maxPoints, points} of a motion streak, or null.
bool clipGridStreak(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* streak = dynamic_cast<MotionStreak*>(nativeOf(args.get(0)));
    if (!streak) {
        args.rval().setNull();
        return true;
    }
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    JS::RootedValue value(cx, JS::NumberValue(double(streak->getMaxPoints())));
    JS_SetProperty(cx, out, "maxPoints", value);
    value.setNumber(double(streak->getPointCount()));
    JS_SetProperty(cx, out, "points", value);
    args.rval().setObject(*out);
    return true;
}

// vertices(timer): how many vertices a progress timer draws, or -1 for no timer.
bool clipGridVertices(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* timer = dynamic_cast<ProgressTimer*>(nativeOf(args.get(0)));
    args.rval().setInt32(timer ? timer->getVertexCount() : -1);
    return true;
}

} // namespace

void registerClipGridProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {
        JS_FN("texture", clipGridTexture, 4, 0), JS_FN("sprite", clipGridSprite, 1, 0),
        JS_FN("streak", clipGridStreak, 1, 0), JS_FN("vertices", clipGridVertices, 1, 0), JS_FS_END};
    defineTestObject(cx, global, "__cg", functions);
}

void releaseClipGridProbe() {
    for (Texture2D* texture : g_clipGridTextures) texture->release();
    g_clipGridTextures.clear();
}

} // namespace kite::test
