// The grid action bases, the grid switches and the 3D grid effects.
#include "bindings/modules/core/EffectRows.h"

#include "actions/grid/GridAction.h"
#include "actions/grid/GridEffects.h"
#include "renderer/GridBase.h"

namespace kite::bind {

// The effects around a centre list the rate getter before the amplitude.
template <class T>
void centredAmplitudeRows(ClassBuilder<CoreModule, T>& c) {
    // Ripple3D and Twirl both use these rows, so a name added here must exist in both classes. The
    // position pair is what they have beyond amplitudeRows.
    c.method("setAmplitudeRate", KITE_FN(&T::setAmplitudeRate));
    c.method("initWithDuration", KITE_FN(&T::initWithDuration));
    c.method("getAmplitudeRate", KITE_FN(&T::getAmplitudeRate));
    c.method("setAmplitude", KITE_FN(&T::setAmplitude));
    c.method("getAmplitude", KITE_FN(&T::getAmplitude));
    c.method("setPosition", KITE_FN(&T::setPosition));
    c.method("getPosition", KITE_FN(&T::getPosition));
    c.staticMethod("create", KITE_FN(&T::create));
}

// getGrid is virtual: a new grid of the native's own kind, under each base's own name.
KITE_CLASS(CoreModule, GridAction, declareGridAction) {
    c.parent<ActionInterval>();
    c.method("getGrid", KITE_FN(&Self::getGrid));
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
}

// Adds no init row: initWithDuration comes from GridAction. The 3D effects below hang from this
// entry, directly or through FlipX3D.
KITE_CLASS(CoreModule, Grid3DAction, declareGrid3DAction) {
    c.parent<GridAction>();
    c.method("getGrid", KITE_FN(&Self::getGrid));
}

KITE_CLASS(CoreModule, TiledGrid3DAction, declareTiledGrid3DAction) {
    c.parent<GridAction>();
    c.method("getGrid", KITE_FN(&Self::getGrid));
}

// An instant action, not a GridAction, so it has no duration and no getGrid row.
KITE_CLASS(CoreModule, StopGrid, declareStopGrid) {
    c.parent<ActionInstant>();
    c.constructor<>();
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Also instant. The count goes in through create, or through initWithTimes on an object built
// bare.
KITE_CLASS(CoreModule, ReuseGrid, declareReuseGrid) {
    c.parent<ActionInstant>();
    c.constructor<>();
    c.method("initWithTimes", KITE_FN(&Self::initWithTimes));
    c.staticMethod("create", KITE_FN(&Self::create));
}

KITE_CLASS(CoreModule, Waves3D, declareWaves3D) {
    c.parent<Grid3DAction>();
    c.constructor<>();
    // The helper takes the effect class from the type of c, so the rows bind the methods of
    // Waves3D itself. Liquid and Waves call it the same way.
    amplitudeRows(c);
}

// Offers two init rows: initWithSize here and initWithDuration from the shared helper.
KITE_CLASS(CoreModule, FlipX3D, declareFlipX3D) {
    c.parent<Grid3DAction>();
    c.constructor<>();
    c.method("initWithSize", KITE_FN(&Self::initWithSize));
    initAndCreateRows(c);
}

// Derives from FlipX3D and inherits both of its init rows. It needs its own create, because the
// inherited one would make a FlipX3D.
KITE_CLASS(CoreModule, FlipY3D, declareFlipY3D) {
    c.parent<FlipX3D>();
    c.constructor<>();
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Spelled out by hand since a lens has no amplitude: it has a position like the centred effects,
// but a lens effect value and a concave switch in place of the amplitude rows.
KITE_CLASS(CoreModule, Lens3D, declareLens3D) {
    c.parent<Grid3DAction>();
    c.constructor<>();
    c.method("setConcave", KITE_FN(&Self::setConcave));
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
    c.method("setLensEffect", KITE_FN(&Self::setLensEffect));
    c.method("getLensEffect", KITE_FN(&Self::getLensEffect));
    c.method("setPosition", KITE_FN(&Self::setPosition));
    c.method("getPosition", KITE_FN(&Self::getPosition));
    c.staticMethod("create", KITE_FN(&Self::create));
}

KITE_CLASS(CoreModule, Ripple3D, declareRipple3D) {
    c.parent<Grid3DAction>();
    c.constructor<>();
    centredAmplitudeRows(c);
}

// Binds just initWithDuration and create, so whatever shapes the shake has to be given in one of
// those calls.
KITE_CLASS(CoreModule, Shaky3D, declareShaky3D) {
    c.parent<Grid3DAction>();
    c.constructor<>();
    initAndCreateRows(c);
}

KITE_CLASS(CoreModule, Liquid, declareLiquid) {
    c.parent<Grid3DAction>();
    c.constructor<>();
    amplitudeRows(c);
}

KITE_CLASS(CoreModule, Waves, declareWaves) {
    c.parent<Grid3DAction>();
    c.constructor<>();
    amplitudeRows(c);
}

// Shares its rows with Ripple3D, including the position, but is bound as a separate child of
// Grid3DAction.
KITE_CLASS(CoreModule, Twirl, declareTwirl) {
    c.parent<Grid3DAction>();
    c.constructor<>();
    centredAmplitudeRows(c);
}

// Scripts make page turns only through create.
KITE_CLASS(CoreModule, PageTurn3D, declarePageTurn3D) {
    c.parent<Grid3DAction>();
    // No init row is listed either, so create has to supply everything a page turn needs.
    c.unavailableConstructor();
    c.staticMethod("create", KITE_FN(&Self::create));
}

} // namespace kite::bind
