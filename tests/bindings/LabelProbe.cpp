/*
 * Lets test scripts look inside a label by defining the global __lb object with two native
 * functions. A script's argument goes through nativeOf to the engine object, then to the label
 * that does the drawing, whose state is copied into a fresh plain script object. A second function
 * passes a bundle image's path to the Director's texture cache and wraps the texture it answers.
 * No state is kept between calls, so registering once for a script global is enough.
 */
#include "LabelProbe.h"

#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "bindings/Conversions.h"

#include "2d/text/Label.h"
#include "2d/text/LabelBMFont.h"
#include "2d/text/LabelTTF.h"
#include "core/Director.h"
#include "renderer/Texture2D.h"
#include "renderer/TextureCache.h"

namespace kite::test {

namespace {

// The label itself, or the one a label node draws through.
Label* drawingLabelOf(Ref* native) {
    // A dynamic_cast of null gives null, so an argument without a native falls through the three
    // tests to nullptr just as a native of another class does.
    if (auto* label = dynamic_cast<Label*>(native)) return label;
    if (auto* ttf = dynamic_cast<LabelTTF*>(native)) return ttf->getInnerLabel();
    if (auto* bm = dynamic_cast<LabelBMFont*>(native)) return bm->getInnerLabel();
    return nullptr;
}

// peek(label): {kind, effect, effectColor, outlineSize, shadow, shadowColor, shadowOpacity,
// shadowOffset, h, v, width, height, maxLineWidth, systemFont, systemFontSize, bmfont, textColor,
// letters}, or null for anything else.
bool labelProbePeek(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Label* label = drawingLabelOf(nativeOf(args.get(0)));
    if (!label) {
        args.rval().setNull();
        return true;
    }
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    JS::RootedValue value(cx);
    // Both helpers work through the one rooted value: fill it right before calling set, because
    // the next property overwrites it. The root also keeps a new string or colour object alive
    // while JS_SetProperty allocates.
    auto set = [&](const char* name) { JS_SetProperty(cx, out, name, value); };
    auto setNumber = [&](const char* name, double n) {
        value.setNumber(n);
        set(name);
    };
    setNumber("kind", double(label->getLabelKind()));
    setNumber("effect", double(label->getLabelEffect()));
    value = cccolor4b_to_jsval(cx, label->getEffectColor());
    set("effectColor");
    setNumber("outlineSize", label->getOutlineSize());
    value.setBoolean(label->isShadowEnabled());
    set("shadow");
    value = cccolor3b_to_jsval(cx, label->getShadowColor());
    set("shadowColor");
    setNumber("shadowOpacity", label->getShadowOpacity());
    value = ccsize_to_jsval(cx, label->getShadowOffset());
    set("shadowOffset");
    setNumber("h", double(label->getHorizontalAlignment()));
    setNumber("v", double(label->getVerticalAlignment()));
    setNumber("width", label->getWidth());
    setNumber("height", label->getHeight());
    setNumber("maxLineWidth", label->getMaxLineWidth());
    value = std_string_to_jsval(cx, label->getSystemFontName());
    set("systemFont");
    setNumber("systemFontSize", label->getSystemFontSize());
    value = std_string_to_jsval(cx, label->getBMFontFilePath());
    set("bmfont");
    value = cccolor4b_to_jsval(cx, label->getTextColor());
    set("textColor");
    setNumber("letters", label->getLetterCount());
    args.rval().setObject(*out);
    return true;
}

// texture(path): the cached texture of an image of the bundle, or null.
bool labelProbeTexture(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    std::string path;
    // Returning false tells the script engine that the call failed, so the texture cache is not
    // asked for a path that could not be converted.
    if (!jsval_to_std_string(cx, args.get(0), &path)) return false;
    Texture2D* texture = Director::getInstance()->getTextureCache()->addImage(path);
    return giveNative(cx, args, texture);
}

} // namespace

void registerLabelProbe(JSContext* cx, JS::HandleObject global) {
    // The number after each function is only the length scripts see. Missing arguments are still
    // possible, and args.get gives undefined for them.
    static const JSFunctionSpec functions[] = {JS_FN("peek", labelProbePeek, 1, 0),
                                               JS_FN("texture", labelProbeTexture, 1, 0), JS_FS_END};
    defineTestObject(cx, global, "__lb", functions);
}

} // namespace kite::test
