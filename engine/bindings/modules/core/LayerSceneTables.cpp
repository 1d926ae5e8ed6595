// Layers and scenes: the plain, colour, gradient and multiplexed layers and the scene.
#include "bindings/manual/NodeFunctions.h"
#include "bindings/manual/VariadicCreators.h"
#include "bindings/modules/core/CoreModule.h"

#include "2d/layers/Layer.h"
#include "core/Scene.h"

namespace kite::bind {

// Layer builds on Node's script class, so a script layer also answers to the rows that Node
// declares. This table adds creation and init.
KITE_CLASS(CoreModule, Layer, declareLayer) {
    c.parent<Node>();
    c.constructor<>();
    c.staticMethod("create", KITE_FN(&Self::create));
    c.ctor();
    // The name goes to the hand-written js_kite_CCLayer_init instead of a KITE_FN row, so init has
    // no typed row here. A second init row in this table would compete with it for the same name.
    c.shared("init", js_kite_CCLayer_init, 0);
}

KITE_CLASS(CoreModule, __LayerRGBA, declareLayerRGBA) {
    // The script name drops the two leading underscores of the C++ type. Scripts depend on this
    // string, while the C++ code goes on using the underscored type.
    c.name("LayerRGBA");
    c.parent<Layer>();
    c.constructor<>();
    c.staticMethod("create", KITE_FN(&Self::create));
}

// init reports as initWithColor: its three forms are the colour layer's initialisers.
KITE_CLASS(CoreModule, LayerColor, declareLayerColor) {
    // The parent entry gives a colour layer the rows of Layer and, through it, those of Node.
    // LayerGradient takes this class as its own parent in turn.
    c.parent<Layer>();
    c.constructor<>();
    c.method("changeWidthAndHeight", KITE_FN(&Self::changeWidthAndHeight));
    c.method("getBlendFunc", KITE_FN(&Self::getBlendFunc));
    c.method("setBlendFunc", KITE_FN(&Self::setBlendFunc));
    c.method("changeWidth", KITE_FN(&Self::changeWidth));
    // The forms take zero, one or three arguments: init(color, 200, 100) calls
    // initWithColor(color, 200, 100), while init(color, 200) fits none of them. A width therefore
    // needs a height with it.
    c.method("init", "initWithColor",
             overloads([](LayerColor& l) { return l.init(); },
                       [](LayerColor& l, const Color4B& color) { return l.initWithColor(color); },
                       [](LayerColor& l, const Color4B& color, float width, float height) {
                           return l.initWithColor(color, width, height);
                       }));
    c.method("changeHeight", KITE_FN(&Self::changeHeight));
    // Each lambda fixes the arguments of one form, because the address of a C++ function carries
    // neither its default arguments nor a choice between overloads. The accepted counts are the
    // same as for init above.
    c.staticMethod("create", "create",
                   overloads([] { return LayerColor::create(); },
                             [](const Color4B& color) { return LayerColor::create(color); },
                             [](const Color4B& color, float width, float height) {
                                 return LayerColor::create(color, width, height);
                             }));
    c.ctor();
}

// The size and blend rows come from LayerColor, but init, initWithColor and create are declared
// again because a gradient starts from two colours. The script init of LayerColor accepts colours,
// whereas here init passes none and initWithColor takes them.
KITE_CLASS(CoreModule, LayerGradient, declareLayerGradient) {
    c.parent<LayerColor>();
    c.constructor<>();
    c.method("getStartColor", KITE_FN(&Self::getStartColor));
    c.method("isCompressedInterpolation", KITE_FN(&Self::isCompressedInterpolation));
    c.method("getStartOpacity", KITE_FN(&Self::getStartOpacity));
    c.method("setVector", KITE_FN(&Self::setVector));
    c.method("setStartOpacity", KITE_FN(&Self::setStartOpacity));
    c.method("setCompressedInterpolation", KITE_FN(&Self::setCompressedInterpolation));
    c.method("setEndOpacity", KITE_FN(&Self::setEndOpacity));
    c.method("getVector", KITE_FN(&Self::getVector));
    c.method("init", [](LayerGradient& l) { return l.init(); });
    c.method("setEndColor", KITE_FN(&Self::setEndColor));
    // Two colours are the least this row accepts, and the vector is an optional third argument.
    // There is no form for a single colour.
    c.method("initWithColor", "initWithColor",
             overloads([](LayerGradient& l, const Color4B& start,
                          const Color4B& end) { return l.initWithColor(start, end); },
                       [](LayerGradient& l, const Color4B& start, const Color4B& end, const Vec2& vector) {
                           return l.initWithColor(start, end, vector);
                       }));
    c.method("getEndColor", KITE_FN(&Self::getEndColor));
    c.method("getEndOpacity", KITE_FN(&Self::getEndOpacity));
    c.method("setStartColor", KITE_FN(&Self::setStartColor));
    // Accepts zero, two or three arguments. A single colour, which LayerColor.create accepts, fits
    // no form here.
    c.staticMethod(
        "create", "create",
        overloads([] { return LayerGradient::create(); },
                  [](const Color4B& start, const Color4B& end) { return LayerGradient::create(start, end); },
                  [](const Color4B& start, const Color4B& end, const Vec2& vector) {
                      return LayerGradient::create(start, end, vector);
                  }));
    c.ctor();
}

KITE_CLASS(CoreModule, LayerMultiplex, declareLayerMultiplex) {
    c.parent<Layer>();
    c.constructor<>();
    // This row takes the layers together as one array, while addLayer below adds them one at a
    // time.
    c.method("initWithArray", KITE_FN(&Self::initWithArray));
    c.method("init", [](LayerMultiplex& l) { return l.init(); });
    c.method("switchToAndReleaseMe", KITE_FN(&Self::switchToAndReleaseMe));
    c.method("addLayer", KITE_FN(&Self::addLayer));
    c.method("switchTo", KITE_FN(&Self::switchTo));
    c.ctor();
    c.sharedStatic("create", js_kite_LayerMultiplex_create, 0);
}

KITE_CLASS(CoreModule, Scene, declareScene) {
    c.parent<Node>();
    c.constructor<>();
    c.method("initWithSize", KITE_FN(&Self::initWithSize));
    // The marker says that hand-written code replaces this row: the shared row at the end of the
    // table binds the same name to js_kite_CCScene_init. Anyone changing how a script initialises
    // a scene has to look at both.
    c.method(
        "init", [](Scene& s) { return s.init(); }, ReplacedByHand);
    // Scripts can set up a scene with physics through this row or createWithPhysics, yet
    // getPhysicsWorld below answers null for every scene, with physics or without.
    c.method("initWithPhysics", KITE_FN(&Self::initWithPhysics));
    // No script class stands for the physics world.
    c.method("getPhysicsWorld", [](Scene&) -> Node* { return nullptr; });
    c.staticMethod("createWithSize", KITE_FN(&Self::createWithSize));
    c.staticMethod("create", KITE_FN(&Self::create));
    c.staticMethod("createWithPhysics", KITE_FN(&Self::createWithPhysics));
    c.ctor();
    c.shared("init", js_kite_CCScene_init, 0);
}

} // namespace kite::bind
