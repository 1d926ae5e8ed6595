// The tiled grid effects.
#include "bindings/modules/core/EffectRows.h"

#include "actions/grid/TiledGridEffects.h"

#include <cstdint>

namespace kite::bind {

// Everything beyond the parent and the constructor comes from the helper in EffectRows.h.
// ShatteredTiles3D, SplitRows and SplitCols use the same helper, so a change to it reaches all of
// them.
KITE_CLASS(CoreModule, ShakyTiles3D, declareShakyTiles3D) {
    c.parent<TiledGrid3DAction>();
    c.constructor<>();
    initAndCreateRows(c);
}

KITE_CLASS(CoreModule, ShatteredTiles3D, declareShatteredTiles3D) {
    c.parent<TiledGrid3DAction>();
    c.constructor<>();
    initAndCreateRows(c);
}

// The tile record and the array shuffled in place have no script form.
KITE_CLASS(CoreModule, ShuffleTiles, declareShuffleTiles) {
    c.parent<TiledGrid3DAction>();
    c.constructor<>();
    // This row and the shuffle row below have empty bodies: neither calls the engine, so no tile
    // moves and no array is written.
    c.unavailable("placeTile", "placeTile",
                  [](ShuffleTiles&, const Vec2&, NoScriptForm<ShuffleTiles::Tile>) {});
    c.unavailable("shuffle", "shuffle", [](ShuffleTiles&, NoScriptForm<uint32_t*>, uint32_t) {});
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
    c.method("getDelta", KITE_FN(&Self::getDelta));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// testFunc and transformTile are virtual: the native's own sweep.
KITE_CLASS(CoreModule, FadeOutTRTiles, declareFadeOutTRTiles) {
    c.parent<TiledGrid3DAction>();
    c.constructor<>();
    c.method("turnOnTile", KITE_FN(&Self::turnOnTile));
    c.method("turnOffTile", KITE_FN(&Self::turnOffTile));
    c.method("transformTile", KITE_FN(&Self::transformTile));
    c.method("testFunc", KITE_FN(&Self::testFunc));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// Only create is bound here. The tile and test rows come through the FadeOutTRTiles parent, but
// create must be bound again because the parent's row names the parent's function.
KITE_CLASS(CoreModule, FadeOutBLTiles, declareFadeOutBLTiles) {
    c.parent<FadeOutTRTiles>();
    c.constructor<>();
    c.staticMethod("create", KITE_FN(&Self::create));
}

KITE_CLASS(CoreModule, FadeOutUpTiles, declareFadeOutUpTiles) {
    c.parent<FadeOutTRTiles>();
    c.constructor<>();
    // Bound again for this class, while testFunc, turnOnTile and turnOffTile still come from
    // FadeOutTRTiles.
    c.method("transformTile", KITE_FN(&Self::transformTile));
    c.staticMethod("create", KITE_FN(&Self::create));
}

// The chain is FadeOutDownTiles, FadeOutUpTiles, FadeOutTRTiles, so transformTile is found on the
// middle class first.
KITE_CLASS(CoreModule, FadeOutDownTiles, declareFadeOutDownTiles) {
    c.parent<FadeOutUpTiles>();
    c.constructor<>();
    c.staticMethod("create", KITE_FN(&Self::create));
}

// The parent is the plain tiled action, not FadeOutTRTiles, so the two tile switches need rows of
// their own here.
KITE_CLASS(CoreModule, TurnOffTiles, declareTurnOffTiles) {
    c.parent<TiledGrid3DAction>();
    c.constructor<>();
    c.method("turnOnTile", KITE_FN(&Self::turnOnTile));
    c.method("turnOffTile", KITE_FN(&Self::turnOffTile));
    c.unavailable("shuffle", "shuffle", [](TurnOffTiles&, NoScriptForm<uint32_t*>, uint32_t) {});
    c.method("initWithDuration", KITE_FN(&Self::initWithDuration));
    // The native create is overloaded, so each form is selected by its full signature: create(2,
    // size) takes the first, create(2, size, 7) the second.
    c.staticMethod(
        "create", "create",
        overloads(KITE_SELECT(TurnOffTiles * (*)(float, const Size&), &TurnOffTiles::create),
                  KITE_SELECT(TurnOffTiles * (*)(float, const Size&, uint32_t), &TurnOffTiles::create)));
}

KITE_CLASS(CoreModule, WavesTiles3D, declareWavesTiles3D) {
    c.parent<TiledGrid3DAction>();
    c.constructor<>();
    amplitudeRows(c);
}

KITE_CLASS(CoreModule, JumpTiles3D, declareJumpTiles3D) {
    c.parent<TiledGrid3DAction>();
    c.constructor<>();
    amplitudeRows(c);
}

KITE_CLASS(CoreModule, SplitRows, declareSplitRows) {
    c.parent<TiledGrid3DAction>();
    c.constructor<>();
    initAndCreateRows(c);
}

KITE_CLASS(CoreModule, SplitCols, declareSplitCols) {
    c.parent<TiledGrid3DAction>();
    c.constructor<>();
    initAndCreateRows(c);
}

} // namespace kite::bind
