// The grids that grid actions and node grids draw through.
#include "bindings/modules/core/CoreModule.h"

#include "core/Node.h"
#include "renderer/Grid3D.h"
#include "renderer/GridBase.h"
#include "renderer/Texture2D.h"
#include "renderer/TiledGrid3D.h"

namespace kite::bind {

// The two creators of a grid kind: (size, texture, flipped), then (size).
template <class G>
constexpr auto gridCreators() {
    // Each cast names one exact signature, as the address of an overloaded create has no type
    // without it. The return type is G*, so a grid kind needs creators of its own: one that only
    // inherited those of GridBase would fail to compile here. Two arguments match neither form.
    return overloads(KITE_SELECT(G * (*)(const Size&, Texture2D*, bool), &G::create),
                     KITE_SELECT(G * (*)(const Size&), &G::create));
}

// Constructed only while script classes are set up; ctor binds a new base grid.
KITE_CLASS(CoreModule, GridBase, declareGridBase) {
    c.unavailableConstructor();
    c.method("setGridSize", KITE_FN(&Self::setGridSize));
    c.method("calculateVertexPoints", KITE_FN(&Self::calculateVertexPoints));
    c.method("afterDraw", KITE_FN(&Self::afterDraw));
    c.method("beforeDraw", KITE_FN(&Self::beforeDraw));
    c.method("isTextureFlipped", KITE_FN(&Self::isTextureFlipped));
    c.method("getGridSize", KITE_FN(&Self::getGridSize));
    c.method("getStep", KITE_FN(&Self::getStep));
    c.method("set2DProjection", KITE_FN(&Self::set2DProjection));
    c.method("setStep", KITE_FN(&Self::setStep));
    c.method("setTextureFlipped", KITE_FN(&Self::setTextureFlipped));
    c.method("blit", KITE_FN(&Self::blit));
    c.method("setActive", KITE_FN(&Self::setActive));
    c.method("getReuseGrid", KITE_FN(&Self::getReuseGrid));
    // Follows the argument shapes of gridCreators: (size, texture, flipped) or (size). A script
    // that builds a grid bare can thus set it up with the same arguments that create takes.
    c.method("initWithSize", "initWithSize",
             overloads(KITE_SELECT(bool(GridBase::*)(const Size&, Texture2D*, bool), &GridBase::initWithSize),
                       KITE_SELECT(bool(GridBase::*)(const Size&), &GridBase::initWithSize)));
    c.method("setReuseGrid", KITE_FN(&Self::setReuseGrid));
    c.method("isActive", KITE_FN(&Self::isActive));
    c.method("reuse", KITE_FN(&Self::reuse));
    c.staticMethod("create", "create", gridCreators<GridBase>());
    c.ctor();
}

// Only construction is bound here. Sizing, stepping, drawing and reuse come from the GridBase rows
// through the parent.
KITE_CLASS(CoreModule, Grid3D, declareGrid3D) {
    c.parent<GridBase>();
    c.constructor<>();
    c.staticMethod("create", "create", gridCreators<Grid3D>());
    c.ctor();
}

// Has the same rows as Grid3D but is its sibling, not its child, so a row added to Grid3D does not
// show up here.
KITE_CLASS(CoreModule, TiledGrid3D, declareTiledGrid3D) {
    c.parent<GridBase>();
    c.constructor<>();
    c.staticMethod("create", "create", gridCreators<TiledGrid3D>());
    c.ctor();
}

} // namespace kite::bind
