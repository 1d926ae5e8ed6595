/*
 * Gives test scripts a global `__g` whose functions read C++ state out of actions, sprites and
 * grids. Each inspecting function turns a script argument into its native object, picks the class
 * with dynamic_cast and answers with a plain object, a converted value or null. callFunc works the
 * other way: it makes an action whose callback adds to counters shared by the file, and calls()
 * reads them. The actions it makes stay retained in a list until releaseGridProbe drops them and
 * resets the counters.
 */
#include "GridProbe.h"

#include "ProxyNative.h"
#include "ScriptHarness.h"

#include "bindings/Conversions.h"
#include "bindings/Proxy.h"

#include "2d/nodes/NodeGrid.h"
#include "2d/sprites/Sprite.h"
#include "actions/CallFunc.h"
#include "actions/InstantActions.h"
#include "actions/grid/GridAction.h"
#include "actions/grid/GridEffects.h"
#include "actions/grid/TiledGridEffects.h"
#include "renderer/Grid3D.h"
#include "renderer/TiledGrid3D.h"

#include <vector>

namespace kite::test {

namespace {

// Holds one reference for each action callFunc made; releaseGridProbe gives them back.
std::vector<Ref*> g_gridMade;
int g_plainCalls = 0;
int g_nodeCalls = 0;
// Tag of the node last passed to a CallFuncN callback, or -12345 if that node was null. It is 0
// until such a callback runs.
int g_lastNodeTag = 0;

// Member pointers to the protected settings (no object is cast to a class it is not).
struct RemoveSelfPeek : RemoveSelf {
    // C++ lets a derived class form a pointer to a protected member only when it names the member
    // through itself. The pointer's type still belongs to the class that declares the member, so
    // it can be applied to any RemoveSelf. The structs below rely on the same rule and are never
    // instantiated.
    static constexpr auto cleanUp = &RemoveSelfPeek::_cleanUp;
};
struct FlipXPeek : FlipX {
    static constexpr auto flip = &FlipXPeek::_flipX;
};
struct FlipYPeek : FlipY {
    static constexpr auto flip = &FlipYPeek::_flipY;
};
struct PlacePeek : Place {
    static constexpr auto position = &PlacePeek::_position;
};
struct ReuseGridPeek : ReuseGrid {
    static constexpr auto times = &ReuseGridPeek::_times;
};
struct Lens3DPeek : Lens3D {
    static constexpr auto concave = &Lens3DPeek::_concave;
    static constexpr auto radius = &Lens3DPeek::_radius;
};
struct WavesPeek : Waves {
    static constexpr auto horizontal = &WavesPeek::_horizontal;
    static constexpr auto vertical = &WavesPeek::_vertical;
};
struct Shaky3DPeek : Shaky3D {
    static constexpr auto range = &Shaky3DPeek::_range;
    static constexpr auto shakeZ = &Shaky3DPeek::_shakeZ;
};
struct TurnOffTilesPeek : TurnOffTiles {
    static constexpr auto seed = &TurnOffTilesPeek::_seed;
};
struct ShuffleTilesPeek : ShuffleTiles {
    static constexpr auto seed = &ShuffleTilesPeek::_seed;
};
template <class Base>
struct WaveEffectPeek : WaveEffect<Base> {
    // The base depends on the template parameter, so `_waves` has to be qualified to be looked up
    // when the template is instantiated.
    static constexpr auto waves = &WaveEffectPeek::_waves;
};

// get(i) yields undefined for an argument the script left out, so callers need no count check,
// only a null check on the result.
Ref* refArg(const JS::CallArgs& args, unsigned i) {
    return nativeOf(args.get(i));
}

// peek(action): {cleanUp, flip, position, times, concave, radius, horizontal, vertical, range,
// shakeZ, seed, waves, gridSize} as the native's class has them; null without a native.
bool peek(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    Ref* native = refArg(args, 0);
    if (!native) {
        args.rval().setNull();
        return true;
    }
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    // One rooted value serves every property in turn. The converted values are stored in it first
    // because JS_SetProperty can trigger a collection.
    JS::RootedValue value(cx);
    auto setBool = [&](const char* name, bool b) {
        value.setBoolean(b);
        JS_SetProperty(cx, out, name, value);
    };
    auto setNumber = [&](const char* name, double n) {
        value.setNumber(n);
        JS_SetProperty(cx, out, name, value);
    };
    // These are separate tests and not an else chain, so an action collects the keys of every
    // class it matches. A GridAction that is also a FiniteTimeAction gets both `gridSize` and
    // `duration`. Keys of classes that do not match are never set and read as undefined in the
    // script.
    if (auto* a = dynamic_cast<RemoveSelf*>(native)) setBool("cleanUp", a->*RemoveSelfPeek::cleanUp);
    if (auto* a = dynamic_cast<FlipX*>(native)) setBool("flip", a->*FlipXPeek::flip);
    if (auto* a = dynamic_cast<FlipY*>(native)) setBool("flip", a->*FlipYPeek::flip);
    if (auto* a = dynamic_cast<Place*>(native)) {
        value = ccpoint_to_jsval(cx, a->*PlacePeek::position);
        JS_SetProperty(cx, out, "position", value);
    }
    if (auto* a = dynamic_cast<ReuseGrid*>(native)) setNumber("times", a->*ReuseGridPeek::times);
    if (auto* a = dynamic_cast<Lens3D*>(native)) {
        setBool("concave", a->*Lens3DPeek::concave);
        setNumber("radius", a->*Lens3DPeek::radius);
    }
    if (auto* a = dynamic_cast<Waves*>(native)) {
        setBool("horizontal", a->*WavesPeek::horizontal);
        setBool("vertical", a->*WavesPeek::vertical);
    }
    if (auto* a = dynamic_cast<Shaky3D*>(native)) {
        setNumber("range", a->*Shaky3DPeek::range);
        setBool("shakeZ", a->*Shaky3DPeek::shakeZ);
    }
    if (auto* a = dynamic_cast<TurnOffTiles*>(native)) setNumber("seed", a->*TurnOffTilesPeek::seed);
    if (auto* a = dynamic_cast<ShuffleTiles*>(native)) setNumber("seed", a->*ShuffleTilesPeek::seed);
    // Each instantiation of WaveEffect is a distinct class, so the grid and tiled variants need
    // their own cast and their own member pointer.
    if (auto* a = dynamic_cast<WaveEffect<Grid3DAction>*>(native))
        setNumber("waves", a->*WaveEffectPeek<Grid3DAction>::waves);
    if (auto* a = dynamic_cast<WaveEffect<TiledGrid3DAction>*>(native))
        setNumber("waves", a->*WaveEffectPeek<TiledGrid3DAction>::waves);
    if (auto* a = dynamic_cast<GridAction*>(native)) {
        value = ccsize_to_jsval(cx, a->getGridSize());
        JS_SetProperty(cx, out, "gridSize", value);
    }
    if (auto* a = dynamic_cast<FiniteTimeAction*>(native)) setNumber("duration", a->getDuration());
    args.rval().setObject(*out);
    return true;
}

// flips(sprite): {x, y}.
bool flips(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* sprite = dynamic_cast<Sprite*>(refArg(args, 0));
    // Unlike peek, a wrong argument here raises a script error: the error is reported and false
    // tells the engine that an exception is pending.
    if (!sprite) {
        JS_ReportErrorUTF8(cx, "flips(sprite)");
        return false;
    }
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    JS::RootedValue value(cx, JS::BooleanValue(sprite->isFlippedX()));
    JS_SetProperty(cx, out, "x", value);
    value.setBoolean(sprite->isFlippedY());
    JS_SetProperty(cx, out, "y", value);
    args.rval().setObject(*out);
    return true;
}

// callFunc(withNode): a call-function action made here, counting its calls (calls()).
bool callFunc(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    CallFunc* action = nullptr;
    // ToBoolean cannot fail, and a missing argument counts as false, which selects the plain
    // action.
    if (JS::ToBoolean(args.get(0))) {
        // The callbacks capture nothing and write to file-level counters, because the action can
        // run long after this call has returned.
        action = CallFuncN::create([](Node* node) {
            ++g_nodeCalls;
            g_lastNodeTag = node ? node->getTag() : -12345;
        });
    } else {
        action = CallFunc::create([] { ++g_plainCalls; });
    }
    // This reference keeps the action alive for the probe, whatever the script does with the
    // object it receives.
    action->retain();
    g_gridMade.push_back(action);
    return giveNative(cx, args, action);
}

// Totals cover all actions made since the last release. After one plain call and two with a node
// tagged 7 the answer is {plain: 1, node: 2, nodeTag: 7}.
bool calls(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    JS::RootedValue value(cx, JS::Int32Value(g_plainCalls));
    JS_SetProperty(cx, out, "plain", value);
    value.setInt32(g_nodeCalls);
    JS_SetProperty(cx, out, "node", value);
    value.setInt32(g_lastNodeTag);
    JS_SetProperty(cx, out, "nodeTag", value);
    args.rval().setObject(*out);
    return true;
}

JS::Value vec3Value(JSContext* cx, const Vec3& v) {
    return vector3_to_jsval(cx, v);
}

// tile(nodeGrid, column, row): the drawn tile of the node's tiled grid {bl, br, tl, tr}, or
// null when its grid is not tiled or the tile is outside it.
bool tile(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = dynamic_cast<NodeGrid*>(refArg(args, 0));
    auto* grid = node ? dynamic_cast<TiledGrid3D*>(node->getGrid()) : nullptr;
    int32_t x = 0, y = 0;
    // The conversion can run script code and throw, in which case false passes the pending
    // exception on.
    if (!JS::ToInt32(cx, args.get(1), &x) || !JS::ToInt32(cx, args.get(2), &y)) return false;
    // Tiles are counted from zero, so the mesh size itself is already outside: a 4 by 3 mesh has
    // columns 0 to 3 and rows 0 to 2.
    if (!grid || x < 0 || y < 0 || float(x) >= grid->getMeshSize().width ||
        float(y) >= grid->getMeshSize().height) {
        args.rval().setNull();
        return true;
    }
    const Quad3 q = grid->getTile(Vec2(float(x), float(y)));
    JS::RootedObject out(cx, JS_NewPlainObject(cx));
    JS::RootedValue value(cx);
    // The pointers refer to the local copy `q`, which outlives the loop.
    const std::pair<const char*, const Vec3*> corners[] = {
        {"bl", &q.bl}, {"br", &q.br}, {"tl", &q.tl}, {"tr", &q.tr}};
    for (const auto& [name, corner] : corners) {
        value = vec3Value(cx, *corner);
        JS_SetProperty(cx, out, name, value);
    }
    args.rval().setObject(*out);
    return true;
}

// vertex(nodeGrid, column, row): the drawn vertex of the node's vertex grid, or null.
bool vertex(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = dynamic_cast<NodeGrid*>(refArg(args, 0));
    auto* grid = node ? dynamic_cast<Grid3D*>(node->getGrid()) : nullptr;
    int32_t x = 0, y = 0;
    if (!JS::ToInt32(cx, args.get(1), &x) || !JS::ToInt32(cx, args.get(2), &y)) return false;
    // The bound is > and not >= as for tiles, because vertices enclose the cells: a 4 by 3 mesh
    // has 5 by 4 vertices, with columns 0 to 4 and rows 0 to 3.
    if (!grid || x < 0 || y < 0 || float(x) > grid->getMeshSize().width ||
        float(y) > grid->getMeshSize().height) {
        args.rval().setNull();
        return true;
    }
    args.rval().set(vec3Value(cx, grid->getVertex(Vec2(float(x), float(y)))));
    return true;
}

// gridOf(nodeGrid): the grid the node draws through, or null.
bool gridOf(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    auto* node = dynamic_cast<NodeGrid*>(refArg(args, 0));
    return giveNative(cx, args, node ? node->getGrid() : nullptr);
}

// meshSize(grid): the columns and rows its arrays hold.
bool meshSize(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    // Takes the grid itself and not its node, so a script passes on what gridOf returned. Anything
    // that is not a GridMesh gives null.
    auto* grid = dynamic_cast<GridMesh*>(refArg(args, 0));
    args.rval().set(grid ? ccsize_to_jsval(cx, grid->getMeshSize()) : JS::NullValue());
    return true;
}

} // namespace

// Balances the retain in callFunc once per action. Clearing the list makes a second call release
// nothing, and zeroed counters let the next user start afresh.
void releaseGridProbe() {
    for (Ref* native : g_gridMade) native->release();
    g_gridMade.clear();
    g_plainCalls = g_nodeCalls = g_lastNodeTag = 0;
}

void registerGridProbe(JSContext* cx, JS::HandleObject global) {
    // The number after each function is the `length` that scripts see, not an enforced argument
    // count. JS_FS_END marks the end of the table.
    static const JSFunctionSpec functions[] = {
        JS_FN("peek", peek, 1, 0),     JS_FN("flips", flips, 1, 0),       JS_FN("callFunc", callFunc, 1, 0),
        JS_FN("calls", calls, 0, 0),   JS_FN("tile", tile, 3, 0),         JS_FN("vertex", vertex, 3, 0),
        JS_FN("gridOf", gridOf, 1, 0), JS_FN("meshSize", meshSize, 1, 0), JS_FS_END};
    defineTestObject(cx, global, "__g", functions);
}

} // namespace kite::test
