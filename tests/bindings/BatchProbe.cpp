// __sb: sprite batch nodes seen from C++.
#include "BatchProbe.h"

#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "bindings/Conversions.h"

#include "support/GLCallRecorder.h"
#include "support/RawTexture.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "2d/text/Label.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

#include <memory>
#include <string>
#include <vector>

namespace kite::test {

namespace {

std::vector<Texture2D*> g_batchTextures;
std::unique_ptr<GLCallRecorder> g_batchRecorder;

SpriteBatchNode* batchProbeBatch(const JS::CallArgs& args) {
    return dynamic_cast<SpriteBatchNode*>(nativeOf(args.get(0)));
}

// atlas(batch): {capacity, quads} of its atlas, or null without one (or for no batch node).
bool batchProbeAtlas(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SpriteBatchNode* batch = batchProbeBatch(args);
    TextureAtlas* atlas = batch ? batch->getTextureAtlas() : nullptr;
    if (!atlas) {
        args.rval().setNull();
        return true;
    }
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    JS::RootedValue value(cx, JS::NumberValue(double(atlas->getCapacity())));
    JS_SetProperty(cx, out, "capacity", value);
    value.setNumber(double(atlas->getTotalQuads()));
    JS_SetProperty(cx, out, "quads", value);
    args.rval().setObject(*out);
    return true;
}

// descendants(batch): the batched sprites in atlas order.
bool batchProbeDescendants(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SpriteBatchNode* batch = batchProbeBatch(args);
    JS::RootedObject list(cx, JS::NewArrayObject(cx, 0));
    if (batch) {
        uint32_t i = 0;
        for (Sprite* sprite : batch->getDescendants()) {
            js_proxy* proxy = js_get_or_create_proxy(cx, sprite);
            JS::RootedValue value(cx, proxy ? JS::ObjectOrNullValue(proxy->obj) : JS::NullValue());
            JS_SetElement(cx, list, i++, value);
        }
    }
    args.rval().setObject(*list);
    return true;
}

// slot(sprite): {batch, index}: the batch node it draws through (or null) and its atlas index.
bool batchProbeSlot(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* sprite = dynamic_cast<Sprite*>(nativeOf(args.get(0)));
    if (!sprite) {
        args.rval().setNull();
        return true;
    }
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    JS::RootedValue value(cx, JS::NullValue());
    if (SpriteBatchNode* batch = sprite->getBatchNode())
        if (js_proxy* proxy = js_get_or_create_proxy(cx, batch)) value.setObject(*proxy->obj);
    JS_SetProperty(cx, out, "batch", value);
    value.setNumber(double(sprite->getAtlasIndex()));
    JS_SetProperty(cx, out, "index", value);
    args.rval().setObject(*out);
    return true;
}

// sprite(): a new autoreleased sprite that the probe does not keep: it dies with its last owner.
bool batchProbeSprite(JSContext* cx, unsigned argc, JS::Value* vp) {
    return giveNative(cx, JS::CallArgsFromVp(argc, vp), Sprite::create());
}

// label(text): a new autoreleased system-font label showing the text, not kept.
bool batchProbeLabel(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string text;
    if (!jsval_to_std_string(cx, args.get(0), &text)) return false;
    return giveNative(cx, args, Label::createWithSystemFont(text, "Arial", 12));
}

// texture(r, g, b): a solid 4 x 4 texture, kept until the world ends (needs GL).
bool batchProbeTexture(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    int32_t rgb[3] = {0, 0, 0};
    for (unsigned i = 0; i < 3; ++i)
        if (!JS::ToInt32(cx, args.get(i), &rgb[i])) return false;
    std::vector<unsigned char> texels;
    for (int i = 0; i < 16; ++i)
        texels.insert(texels.end(), {static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                                     static_cast<unsigned char>(rgb[2]), 255});
    Texture2D* texture = rawTexture(texels, 4, 4);
    if (texture) g_batchTextures.push_back(texture);
    return giveNative(cx, args, texture);
}

// fill(batch, columns, rows, step): columns x rows sprites of the batch's texture added from
// C++, centred at (step / 2 + step * i, step / 2 + step * j); returns how many it added.
bool batchProbeFill(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    SpriteBatchNode* batch = batchProbeBatch(args);
    int32_t columns = 0, rows = 0, step = 0;
    if (!JS::ToInt32(cx, args.get(1), &columns) || !JS::ToInt32(cx, args.get(2), &rows) ||
        !JS::ToInt32(cx, args.get(3), &step))
        return false;
    int32_t added = 0;
    for (int32_t j = 0; batch && j < rows; ++j) {
        for (int32_t i = 0; i < columns; ++i) {
            Sprite* sprite = Sprite::createWithTexture(batch->getTexture());
            if (!sprite) continue;
            sprite->setPosition(float(step) / 2 + float(step * i), float(step) / 2 + float(step * j));
            batch->addChild(sprite);
            ++added;
        }
    }
    args.rval().setInt32(added);
    return true;
}

// record(): counts GL calls from now on; draws(): the draw calls since, and stops counting.
bool batchProbeRecord(JSContext*, unsigned argc, JS::Value* vp) {
    g_batchRecorder = std::make_unique<GLCallRecorder>();
    JS::CallArgsFromVp(argc, vp).rval().setUndefined();
    return true;
}

bool batchProbeDraws(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    const int draws = g_batchRecorder
                          ? g_batchRecorder->count("glDrawElements") + g_batchRecorder->count("glDrawArrays")
                          : -1;
    g_batchRecorder.reset();
    args.rval().setInt32(draws);
    return true;
}

} // namespace

void registerBatchProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {
        JS_FN("atlas", batchProbeAtlas, 1, 0), JS_FN("descendants", batchProbeDescendants, 1, 0),
        JS_FN("slot", batchProbeSlot, 1, 0),   JS_FN("sprite", batchProbeSprite, 0, 0),
        JS_FN("label", batchProbeLabel, 1, 0), JS_FN("texture", batchProbeTexture, 3, 0),
        JS_FN("fill", batchProbeFill, 4, 0),   JS_FN("record", batchProbeRecord, 0, 0),
        JS_FN("draws", batchProbeDraws, 0, 0), JS_FS_END};
    defineTestObject(cx, global, "__sb", functions);
}

void releaseBatchProbe() {
    g_batchRecorder.reset();
    for (Texture2D* texture : g_batchTextures) texture->release();
    g_batchTextures.clear();
}

} // namespace kite::test
