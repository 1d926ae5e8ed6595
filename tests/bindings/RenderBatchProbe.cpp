// __rb: particle batch nodes and render textures seen from C++.
#include "RenderBatchProbe.h"

#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "bindings/Conversions.h"

#include "support/SteadyEmitter.h"

#include "2d/particles/ParticleBatchNode.h"
#include "2d/particles/ParticleSystemQuad.h"
#include "2d/sprites/Sprite.h"
#include "base/FileUtils.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"
#include "renderer/TexturedQuad.h"

#include <GLES2/gl2.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

namespace kite::test {

namespace {

bool renderBatchSet(JSContext* cx, JS::HandleObject out, const char* name, double value) {
    JS::RootedValue v(cx, JS::NumberValue(value));
    return JS_SetProperty(cx, out, name, v);
}

// system(texture, total, [r, g, b], x, y): an initialised quad system of total particles drawn
// with the texture as squares of 8 points of the colour at (x, y), emitting at once and living
// long; autoreleased and not kept. A null texture leaves the system's own.
bool renderBatchSystem(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* texture = dynamic_cast<Texture2D*>(nativeOf(args.get(0)));
    int32_t total = 0;
    if (!JS::ToInt32(cx, args.get(1), &total)) return false;
    Color4F color = Color4F::WHITE;
    if (args.get(2).isObject()) {
        JS::RootedObject rgb(cx, &args[2].toObject());
        float* parts[] = {&color.r, &color.g, &color.b};
        for (uint32_t i = 0; i < 3; ++i) {
            JS::RootedValue part(cx);
            double value = 0;
            if (!JS_GetElement(cx, rgb, i, &part) || !JS::ToNumber(cx, part, &value)) return false;
            *parts[i] = float(value / 255.0);
        }
    }
    double x = 0, y = 0;
    if (!JS::ToNumber(cx, args.get(3), &x) || !JS::ToNumber(cx, args.get(4), &y)) return false;
    ParticleSystemQuad* system = ParticleSystemQuad::createWithTotalParticles(total);
    if (system) {
        if (texture) system->setTexture(texture);
        makeSteadyEmitter(system, color, Vec2(float(x), float(y)));
    }
    return giveNative(cx, args, system);
}

ParticleBatchNode* renderBatchNode(const JS::CallArgs& args) {
    return dynamic_cast<ParticleBatchNode*>(nativeOf(args.get(0)));
}

// atlas(batch): {capacity, quads} of its atlas, null without one (or for no batch node).
bool renderBatchAtlas(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ParticleBatchNode* batch = renderBatchNode(args);
    TextureAtlas* atlas = batch ? batch->getTextureAtlas() : nullptr;
    if (!atlas) {
        args.rval().setNull();
        return true;
    }
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    if (!out || !renderBatchSet(cx, out, "capacity", double(atlas->getCapacity())) ||
        !renderBatchSet(cx, out, "quads", double(atlas->getTotalQuads())))
        return false;
    args.rval().setObject(*out);
    return true;
}

// replaceAtlas(batch, capacity): hands the batch a new atlas of the capacity over its texture and
// drops the probe's own reference to it: the batch is its only owner.
bool renderBatchReplaceAtlas(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ParticleBatchNode* batch = renderBatchNode(args);
    int32_t capacity = 0;
    if (!JS::ToInt32(cx, args.get(1), &capacity)) return false;
    bool replaced = false;
    if (batch) {
        auto* atlas = new TextureAtlas();
        replaced = atlas->initWithTexture(batch->getTexture(), capacity);
        if (replaced) batch->setTextureAtlas(atlas);
        atlas->release();
    }
    args.rval().setBoolean(replaced);
    return true;
}

// quad(batch, index): [left, bottom, right, top] of the atlas quad's corners, null outside it.
bool renderBatchQuad(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ParticleBatchNode* batch = renderBatchNode(args);
    TextureAtlas* atlas = batch ? batch->getTextureAtlas() : nullptr;
    int32_t index = 0;
    if (!JS::ToInt32(cx, args.get(1), &index)) return false;
    if (!atlas || index < 0 || index >= atlas->getCapacity()) {
        args.rval().setNull();
        return true;
    }
    const TexturedQuad& quad = atlas->getQuads()[index];
    const double corners[] = {quad.bl.vertices.x, quad.bl.vertices.y, quad.tr.vertices.x, quad.tr.vertices.y};
    JS::RootedObject list(cx, JS::NewArrayObject(cx, 0));
    for (uint32_t i = 0; list && i < 4; ++i)
        if (!JS_SetElement(cx, list, i, corners[i])) return false;
    args.rval().setObject(*list);
    return true;
}

ParticleSystem* renderBatchSystemOf(const JS::CallArgs& args) {
    return dynamic_cast<ParticleSystem*>(nativeOf(args.get(0)));
}

// slot(system): {batch, index}: the batch node it writes into (or null) and its atlas index.
bool renderBatchSlot(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    ParticleSystem* system = renderBatchSystemOf(args);
    if (!system) {
        args.rval().setNull();
        return true;
    }
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    JS::RootedValue batch(cx, JS::NullValue());
    if (ParticleBatchNode* node = system->getBatchNode())
        if (js_proxy* proxy = js_get_or_create_proxy(cx, node)) batch.setObject(*proxy->obj);
    if (!out || !JS_SetProperty(cx, out, "batch", batch) ||
        !renderBatchSet(cx, out, "index", double(system->getAtlasIndex())) ||
        !renderBatchSet(cx, out, "particles", double(system->getParticleCount())))
        return false;
    args.rval().setObject(*out);
    return true;
}

// setAtlasIndex(system, index): stores the index as the system's own row does.
bool renderBatchSetAtlasIndex(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t index = 0;
    if (!JS::ToInt32(cx, args.get(1), &index)) return false;
    if (ParticleSystem* system = renderBatchSystemOf(args)) system->setAtlasIndex(index);
    args.rval().setUndefined();
    return true;
}

// update(system, dt): one update step of the system.
bool renderBatchUpdate(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    double dt = 0;
    if (!JS::ToNumber(cx, args.get(1), &dt)) return false;
    if (ParticleSystem* system = renderBatchSystemOf(args)) system->update(float(dt));
    args.rval().setUndefined();
    return true;
}

// The RGBA rows of a PNG file, top row first; false when libpng cannot read it.
bool renderBatchReadPng(const std::string& path, png_uint_32* width, png_uint_32* height,
                        std::vector<unsigned char>* pixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    pixels->assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    *width = image.width;
    *height = image.height;
    return true;
}

// png(name): {width, height, pixels} of the PNG under the writable path, read with libpng
// (pixels: RGBA bytes, top row first); null when it is missing or unreadable.
bool renderBatchPng(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string name;
    if (!jsval_to_std_string(cx, args.get(0), &name)) return false;
    png_uint_32 width = 0, height = 0;
    std::vector<unsigned char> pixels;
    if (!renderBatchReadPng(FileUtils::getInstance()->getWritablePath() + name, &width, &height, &pixels)) {
        args.rval().setNull();
        return true;
    }
    JS::RootedObject list(cx, JS::NewArrayObject(cx, 0));
    for (uint32_t i = 0; list && i < pixels.size(); ++i)
        if (!JS_SetElement(cx, list, i, int32_t(pixels[i]))) return false;
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    JS::RootedValue listValue(cx, JS::ObjectOrNullValue(list));
    if (!out || !renderBatchSet(cx, out, "width", double(width)) ||
        !renderBatchSet(cx, out, "height", double(height)) || !JS_SetProperty(cx, out, "pixels", listValue))
        return false;
    args.rval().setObject(*out);
    return true;
}

// spriteOf(texture): a new autoreleased sprite showing the texture, not kept.
bool renderBatchSpriteOf(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* texture = dynamic_cast<Texture2D*>(nativeOf(args.get(0)));
    return giveNative(cx, args, texture ? Sprite::createWithTexture(texture) : nullptr);
}

// textureOf(sprite): the texture the sprite shows, or null.
bool renderBatchTextureOf(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* sprite = dynamic_cast<Sprite*>(nativeOf(args.get(0)));
    return giveNative(cx, args, sprite ? sprite->getTexture() : nullptr);
}

// maxTextureSize(): GL's largest texture side.
bool renderBatchMaxTextureSize(JSContext*, unsigned argc, JS::Value* vp) {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    JS::CallArgsFromVp(argc, vp).rval().setInt32(size);
    return true;
}

} // namespace

void registerRenderBatchProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("system", renderBatchSystem, 5, 0),
                                               JS_FN("atlas", renderBatchAtlas, 1, 0),
                                               JS_FN("quad", renderBatchQuad, 2, 0),
                                               JS_FN("replaceAtlas", renderBatchReplaceAtlas, 2, 0),
                                               JS_FN("slot", renderBatchSlot, 1, 0),
                                               JS_FN("setAtlasIndex", renderBatchSetAtlasIndex, 2, 0),
                                               JS_FN("update", renderBatchUpdate, 2, 0),
                                               JS_FN("png", renderBatchPng, 1, 0),
                                               JS_FN("maxTextureSize", renderBatchMaxTextureSize, 0, 0),
                                               JS_FN("spriteOf", renderBatchSpriteOf, 1, 0),
                                               JS_FN("textureOf", renderBatchTextureOf, 1, 0),
                                               JS_FS_END};
    defineTestObject(cx, global, "__rb", functions);
}

} // namespace kite::test
