// Text fields and parallax nodes.
#include "bindings/modules/core/CoreModule.h"

#include "2d/nodes/ParallaxNode.h"
#include "2d/text/TextFieldTTF.h"

namespace kite::bind {

// A colour that carries its own alpha: an object with an "a" property read as four bytes. An
// object without one is no four-byte colour, so the three-byte form (opaque) takes it.
struct ColourWithAlpha {
    // Holds a usable value only after the reader below has returned Ok. Wrapping the colour in its
    // own type gives this overload a reader of its own, apart from whatever reads a plain Color4B.
    Color4B colour;
};

// Teaches the argument machinery this type: read judges the script value and fills the storage,
// then pass hands the stored value to the row.
template <>
struct DefaultArg<ColourWithAlpha> {
    using Storage = ColourWithAlpha;
    // Each failed test gives Mismatch, which lets the next overload try the same value. {r: 1, g:
    // 2, b: 3} stops at the missing "a" and goes on to the Color3B form; {r: 1, g: 2, b: 3, a: 4}
    // passes and is converted with its alpha of 4.
    static Read read(JSContext* cx, const JS::CallArgs&, JS::HandleValue v, Storage& s) {
        if (!v.isObject()) return Read::Mismatch;
        // The object must be rooted because the calls below can run the garbage collector, which
        // may move or free what an unrooted pointer refers to. JS_HasProperty also looks along the
        // prototype chain, so an inherited "a" counts.
        JS::RootedObject object(cx, &v.toObject());
        bool hasAlpha = false;
        if (!JS_HasProperty(cx, object, "a", &hasAlpha) || !hasAlpha) return Read::Mismatch;
        return jsval_to_cccolor4b(cx, v, &s.colour) ? Read::Ok : Read::Mismatch;
    }
    // Returns a reference into the storage, so the storage has to outlive the call that uses the
    // colour.
    static const ColourWithAlpha& pass(const Storage& s) { return s; }
};

KITE_CLASS(CoreModule, TextFieldTTF, declareTextFieldTTF) {
    using Text = const std::string&;
    c.parent<Label>();
    c.constructor<>();
    c.method("getCharCount", KITE_FN(&Self::getCharCount));
    c.method("setSecureTextEntry", KITE_FN(&Self::setSecureTextEntry));
    c.method("getColorSpaceHolder", KITE_FN(&Self::getColorSpaceHolder));
    // The longer form takes five arguments, with dimensions and alignment between the placeholder
    // and the font; the shorter takes three. The alignment arrives as a plain integer and is cast,
    // so scripts must pass a value of TextHAlignment.
    c.method("initWithPlaceHolder", "initWithPlaceHolder",
             overloads(
                 [](TextFieldTTF& f, Text placeholder, const Size& dimensions, int alignment, Text font,
                    float size) {
                     return f.initWithPlaceHolder(placeholder, dimensions, TextHAlignment(alignment), font,
                                                  size);
                 },
                 [](TextFieldTTF& f, Text placeholder, Text font, float size) {
                     return f.initWithPlaceHolder(placeholder, font, size);
                 }));
    // The form with alpha has to come first. It turns down objects without "a", whereas the
    // three-byte form listed first could take a colour with alpha and lose the alpha.
    c.method("setColorSpaceHolder", "setColorSpaceHolder",
             overloads([](TextFieldTTF& f, const ColourWithAlpha& c4) { f.setColorSpaceHolder(c4.colour); },
                       [](TextFieldTTF& f, const Color3B& c3) { f.setColorSpaceHolder(c3); }));
    c.method("detachWithIME", KITE_FN(&Self::detachWithIME));
    c.method("setPlaceHolder", KITE_FN(&Self::setPlaceHolder));
    c.method("isSecureTextEntry", KITE_FN(&Self::isSecureTextEntry));
    c.method("getPlaceHolder", KITE_FN(&Self::getPlaceHolder));
    c.method("attachWithIME", KITE_FN(&Self::attachWithIME));
    c.ctor();
    // Scripts call create, but the engine function is textFieldWithPlaceHolder. The two forms
    // match those of initWithPlaceHolder, so a change to one set usually belongs in the other.
    c.staticMethod("create", "textFieldWithPlaceHolder",
                   overloads(
                       [](Text placeholder, const Size& dimensions, int alignment, Text font, float size) {
                           return TextFieldTTF::textFieldWithPlaceHolder(
                               placeholder, dimensions, TextHAlignment(alignment), font, size);
                       },
                       [](Text placeholder, Text font, float size) {
                           return TextFieldTTF::textFieldWithPlaceHolder(placeholder, font, size);
                       }));
}

KITE_CLASS(CoreModule, ParallaxNode, declareParallaxNode) {
    c.parent<Node>();
    c.constructor<>();
    // The parallax array has no script form.
    c.method(
        "getParallaxArray", [](ParallaxNode&) -> Ref* { return nullptr; }, CountWithoutNumbers);
    // Node is the parent class, yet addChild is declared again because a parallax child also needs
    // its ratio and offset. The row has no defaults, so the four arguments are all part of its
    // form.
    c.method("addChild", [](ParallaxNode& p, Node* child, int z, const Vec2& ratio, const Vec2& offset) {
        p.addChild(child, z, ratio, offset);
    });
    c.method("removeAllChildrenWithCleanup", KITE_FN(&Self::removeAllChildrenWithCleanup));
    // The body is empty because a ccArray cannot come from a script. The row is declared
    // unavailable and the parameter type says why.
    c.unavailable("setParallaxArray", "setParallaxArray", [](ParallaxNode&, NoScriptForm<ccArray*>) {});
    c.ctor();
    c.staticMethod("create", KITE_FN(&Self::create));
}

} // namespace kite::bind
