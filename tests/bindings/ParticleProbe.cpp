/*
 * Lets test scripts make particle batch nodes and read particle-system state through two natives,
 * which registerParticleProbe puts on the global object as __ps. Both natives unwrap their first
 * argument with nativeOf and narrow it with dynamic_cast, so a value without a native and a native
 * of another class look alike. They then part: batch raises a script error, while state answers
 * null.
 */
#include "ParticleProbe.h"

#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "bindings/Conversions.h"

#include "2d/particles/ParticleBatchNode.h"
#include "2d/particles/ParticleSystemQuad.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureAtlas.h"

namespace kite::test {

namespace {

// batch(texture, capacity): an autoreleased batch node over the texture, or null.
bool particleProbeBatch(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* texture = dynamic_cast<Texture2D*>(nativeOf(args.get(0)));
    int32_t capacity = 0;
    if (!texture || !JS::ToInt32(cx, args.get(1), &capacity)) {
        JS_ReportErrorUTF8(cx, "batch(texture, capacity)");
        return false;
    }
    return giveNative(cx, args, ParticleBatchNode::createWithTexture(texture, capacity));
}

// state(system): {allocated, ownQuads, plist, atlasQuads (in its batch node, else -1)}, or null.
bool particleProbeState(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // A missing argument reads as undefined, so state() also ends in null.
    auto* system = dynamic_cast<ParticleSystem*>(nativeOf(args.get(0)));
    if (!system) {
        args.rval().setNull();
        return true;
    }
    auto* quad = dynamic_cast<ParticleSystemQuad*>(system);
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    JS::RootedValue value(cx);
    value.setInt32(system->getAllocatedCount());
    JS_SetProperty(cx, out, "allocated", value);
    // False both for a system that is not a ParticleSystemQuad and for one that has no quads of
    // its own.
    value.setBoolean(quad && quad->getQuads());
    JS_SetProperty(cx, out, "ownQuads", value);
    value = std_string_to_jsval(cx, system->getPlistFile());
    JS_SetProperty(cx, out, "plist", value);
    ParticleBatchNode* batch = system->getBatchNode();
    TextureAtlas* atlas = batch ? batch->getTextureAtlas() : nullptr;
    // An atlas without quads gives 0, which leaves -1 to mean no batch node or no atlas.
    value.setNumber(atlas ? double(atlas->getTotalQuads()) : -1.0);
    JS_SetProperty(cx, out, "atlasQuads", value);
    args.rval().setObject(*out);
    return true;
}

} // namespace

void registerParticleProbe(JSContext* cx, JS::HandleObject global) {
    static const JSFunctionSpec functions[] = {JS_FN("batch", particleProbeBatch, 2, 0),
                                               JS_FN("state", particleProbeState, 1, 0), JS_FS_END};
    defineTestObject(cx, global, "__ps", functions);
}

} // namespace kite::test
