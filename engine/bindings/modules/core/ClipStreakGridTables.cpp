// Nodes that change how their content draws: clipped by a stencil, a fading streak behind a
// moving head, drawn through a grid.
#include "bindings/manual/NodeFunctions.h"
#include "bindings/modules/core/CoreModule.h"

#include "2d/nodes/ClippingNode.h"
#include "2d/nodes/MotionStreak.h"
#include "2d/nodes/NodeGrid.h"
#include "core/Node.h"
#include "renderer/GridBase.h"
#include "renderer/Texture2D.h"

#include <string>

namespace kite::bind {

// The stencil can be given at creation, through init or later with setStencil, so a node made
// without one can still receive it.
KITE_CLASS(CoreModule, ClippingNode, declareClippingNode) {
    c.parent<Node>();
    c.constructor<>();
    c.method("isInverted", KITE_FN(&Self::isInverted));
    c.method("setInverted", KITE_FN(&Self::setInverted));
    c.method("setStencil", KITE_FN(&Self::setStencil));
    c.method("getAlphaThreshold", KITE_FN(&Self::getAlphaThreshold));
    // No argument: the node's own init; a stencil: init with it.
    c.method("init", "init",
             overloads([](ClippingNode& n) { return n.init(); },
                       [](ClippingNode& n, Node* stencil) { return n.init(stencil); }));
    c.method("getStencil", KITE_FN(&Self::getStencil));
    c.method("setAlphaThreshold", KITE_FN(&Self::setAlphaThreshold));
    // The casts name each overload's signature because create has two. No argument and one stencil
    // argument differ in count, which is enough to choose between them.
    c.staticMethod("create", "create",
                   overloads(KITE_SELECT(ClippingNode * (*)(), &ClippingNode::create),
                             KITE_SELECT(ClippingNode * (*)(Node*), &ClippingNode::create)));
}

// Both creators and initialisers take a texture, then a file name the texture cache loads.
KITE_CLASS(CoreModule, MotionStreak, declareMotionStreak) {
    c.parent<Node>();
    c.constructor<>();
    c.method("reset", KITE_FN(&Self::reset));
    c.method("setTexture", KITE_FN(&Self::setTexture));
    c.method("getTexture", KITE_FN(&Self::getTexture));
    c.method("tintWithColor", KITE_FN(&Self::tintWithColor));
    c.method("setBlendFunc", KITE_FN(&Self::setBlendFunc));
    c.method("setStartingPositionInitialized", KITE_FN(&Self::setStartingPositionInitialized));
    c.method("getBlendFunc", KITE_FN(&Self::getBlendFunc));
    c.method("isStartingPositionInitialized", KITE_FN(&Self::isStartingPositionInitialized));
    c.method("isFastMode", KITE_FN(&Self::isFastMode));
    // Both forms take five arguments, so the count cannot separate them: the fifth one's type
    // does. A texture object goes to the first alternative and a path string to the second, and
    // the four arguments before it are the same in both.
    c.method(
        "initWithFade", "initWithFade",
        overloads([](MotionStreak& s, float fade, float minSeg, float stroke, const Color3B& color,
                     Texture2D* texture) { return s.initWithFade(fade, minSeg, stroke, color, texture); },
                  [](MotionStreak& s, float fade, float minSeg, float stroke, const Color3B& color,
                     const std::string& path) { return s.initWithFade(fade, minSeg, stroke, color, path); }));
    c.method("setFastMode", KITE_FN(&Self::setFastMode));
    // The same choice by the fifth argument as in initWithFade. The full signatures are spelled
    // out because create is overloaded, and the order, texture before path, matches the
    // initialiser's.
    c.staticMethod(
        "create", "create",
        overloads(KITE_SELECT(MotionStreak * (*)(float, float, float, const Color3B&, Texture2D*),
                              &MotionStreak::create),
                  KITE_SELECT(MotionStreak * (*)(float, float, float, const Color3B&, const std::string&),
                              &MotionStreak::create)));
    c.ctor();
}

// setGrid comes from the hand-written layer.
KITE_CLASS(CoreModule, NodeGrid, declareNodeGrid) {
    // NodeGrid is bound as an ordinary Node with a grid and a target added, so children and
    // transforms are handled by the parent's rows.
    c.parent<Node>();
    c.constructor<>();
    c.method("setTarget", KITE_FN(&Self::setTarget));
    c.method("getGrid", KITE_FN(&Self::getGrid), CountWithoutNumbers);
    c.staticMethod("create", KITE_FN(&NodeGrid::create));
    // shared attaches an existing native function under the script name, where method builds a row
    // from a C++ callable. A change to NodeGrid::setGrid therefore has to be followed by hand in
    // that function.
    c.shared("setGrid", js_kite_NodeGrid_setGrid, 1);
}

} // namespace kite::bind
