/*
 * Script-callable natives for nodes, sprites, grids and menus, most of which take arguments in
 * more than one form or need extra steps around a plain setter. Each one wraps the call frame,
 * resolves `this` to a native of the expected class, checks or converts its arguments, calls the
 * engine object and stores a return value. Functions that differ only in a type or a setter are
 * thin wrappers over the templates in the unnamed namespace. Returning false tells the engine that
 * the call failed; returning true requires the return value to be set first.
 */
#include "bindings/manual/NodeFunctions.h"

#include "bindings/Conversions.h"
#include "bindings/manual/ManualHelpers.h"

#include "2d/layers/Layer.h"
#include "2d/nodes/NodeGrid.h"
#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteBatchNode.h"
#include "actions/menus/Menu.h"
#include "core/Node.h"
#include "core/Scene.h"
#include "renderer/GridBase.h"

#include <string>

namespace {

using kite::manual::fail;
using kite::manual::failCount;
using kite::manual::kManualFile;
using kite::manual::raise;
using kite::manual::thisNative;

// A number argument, fast for numbers.
bool readNumber(JSContext* cx, JS::HandleValue value, float* out) {
    if (value.isNumber()) {
        *out = float(value.toNumber());
        return true;
    }
    // Other types go through script conversion: "12" gives 12 and undefined gives NaN, which still
    // counts as success. Only a conversion that throws returns false, for instance one of a
    // symbol.
    double number = 0;
    if (!JS::ToNumber(cx, value, &number)) return false;
    *out = float(number);
    return true;
}

// One structure, read by Read, or two numbers; then Apply(node, structure).
template <class S, bool (*Read)(JSContext*, JS::HandleValue, S*), void (*Apply)(kite::Node*, const S&)>
bool structOrNumbers(JSContext* cx, unsigned argc, JS::Value* vp, const char* function, int line) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::Node* node = thisNative<kite::Node>(cx, args);
    if (!node) return raise(cx, "Invalid Native Object");
    S value;
    if (argc == 1) {
        if (!Read(cx, args[0], &value))
            return fail(cx, function, "Error processing arguments", kManualFile, line);
    } else if (argc == 2) {
        // With two arguments nothing is built until both have converted, so a failure in the
        // second leaves the node unchanged. setPosition(3, 4) arrives here as a = 3, b = 4 and
        // applies S(3, 4).
        float a = 0, b = 0;
        if (!readNumber(cx, args[0], &a) || !readNumber(cx, args[1], &b))
            return fail(cx, function, "Error processing arguments", kManualFile, line);
        value = S(a, b);
    } else {
        return failCount(cx, argc, 1);
    }
    Apply(node, value);
    // The return slot shares its place with the callee, so without this line script would get the
    // function itself back.
    args.rval().setUndefined();
    return true;
}

// Apply takes a plain function of exactly this signature; a pointer to a member function would not
// convert to it.
void applyPosition(kite::Node* node, const kite::Vec2& p) {
    node->setPosition(p);
}
void applyContentSize(kite::Node* node, const kite::Size& s) {
    node->setContentSize(s);
}
void applyAnchorPoint(kite::Node* node, const kite::Vec2& p) {
    node->setAnchorPoint(p);
}

template <class T>
bool initNode(JSContext* cx, unsigned argc, JS::Value* vp, const char* function, const char* prefix,
              int line) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    T* node = thisNative<T>(cx, args);
    if (!node)
        return fail(cx, function, (std::string(prefix) + " : Invalid Native Object").c_str(), kManualFile,
                    line);
    if (argc != 0) return failCount(cx, argc, 0, (std::string(prefix) + " : ").c_str());
    // A false from init() is handed to script as the result and raises no exception.
    args.rval().setBoolean(node->init());
    return true;
}

template <void (kite::Menu::*Align)(const kite::ValueVector&)>
bool align(JSContext* cx, unsigned argc, JS::Value* vp, const char* function) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::Menu* menu = thisNative<kite::Menu>(cx, args);
    if (!menu) return raise(cx, "Invalid Native Object");
    kite::ValueVector counts;
    // The whole argument list is converted in one call, so the number of arguments is not checked
    // here.
    if (!jsvals_variadic_to_ccvaluevector(cx, args.array(), argc, &counts))
        return raise(cx, (std::string("Error in ") + function).c_str());
    (menu->*Align)(counts);
    args.rval().setUndefined();
    return true;
}

} // namespace

bool js_kite_CCNode_setPosition(JSContext* cx, unsigned argc, JS::Value* vp) {
    return structOrNumbers<kite::Vec2, jsval_to_ccpoint, applyPosition>(cx, argc, vp, __func__, __LINE__);
}

bool js_kite_CCNode_setContentSize(JSContext* cx, unsigned argc, JS::Value* vp) {
    return structOrNumbers<kite::Size, jsval_to_ccsize, applyContentSize>(cx, argc, vp, __func__, __LINE__);
}

bool js_kite_CCNode_setAnchorPoint(JSContext* cx, unsigned argc, JS::Value* vp) {
    return structOrNumbers<kite::Vec2, jsval_to_ccpoint, applyAnchorPoint>(cx, argc, vp, __func__, __LINE__);
}

bool js_kite_CCNode_setColor(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::Node* node = thisNative<kite::Node>(cx, args);
    if (!node)
        return fail(cx, __func__, "js_kite_Node_setColor : Invalid Native Object", kManualFile, __LINE__);
    if (argc != 1) return failCount(cx, argc, 1, "js_kite_Node_setColor : ");
    kite::Color3B color;
    if (!jsval_to_cccolor3b(cx, args[0], &color))
        return fail(cx, __func__, "js_kite_Node_setColor : Error processing arguments", kManualFile,
                    __LINE__);
    node->setColor(color);
    // The colour is applied before "a" is looked at, so an exception from here on leaves the new
    // colour in place with the old opacity.
    JS::RootedObject object(cx, &args[0].toObject());
    bool hasAlpha = false;
    // The look-up follows the prototype chain, so an inherited "a" counts too. A property that
    // exists but holds undefined converts to 0 and makes the opacity 0.
    if (!JS_HasProperty(cx, object, "a", &hasAlpha)) return false;
    if (hasAlpha) {
        JS::RootedValue alpha(cx);
        int32_t opacity = 0;
        if (!JS_GetProperty(cx, object, "a", &alpha) || !JS::ToInt32(cx, alpha, &opacity)) return false;
        // Only the low eight bits are kept, so values wrap and are not clamped: 255 stays 255, 300
        // becomes 44 and -1 becomes 255.
        node->setOpacity(uint8_t(opacity & 0xff));
    }
    args.rval().setUndefined();
    return true;
}

bool js_kite_CCScene_init(JSContext* cx, unsigned argc, JS::Value* vp) {
    return initNode<kite::Scene>(cx, argc, vp, __func__, "js_kite_Scene_init", __LINE__);
}

bool js_kite_CCLayer_init(JSContext* cx, unsigned argc, JS::Value* vp) {
    return initNode<kite::Layer>(cx, argc, vp, __func__, "js_kite_CCLayer_init", __LINE__);
}

bool js_kite_Sprite_textureLoaded(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::Sprite* sprite = thisNative<kite::Sprite>(cx, args);
    if (!sprite) return raise(cx, "Invalid Native Object");
    // Arguments are ignored, and the answer is simply whether the sprite has a texture at this
    // moment.
    args.rval().setBoolean(sprite->getTexture() != nullptr);
    return true;
}

bool js_kite_SpriteBatchNode_getDescendants(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::SpriteBatchNode* batch = thisNative<kite::SpriteBatchNode>(cx, args);
    if (!batch)
        return fail(cx, __func__, "js_kite_SpriteBatchNode_getDescendants : Invalid Native Object",
                    kManualFile, __LINE__);
    if (argc != 0) return failCount(cx, argc, 0, "js_kite_SpriteBatchNode_getDescendants : ");
    // A copy: making an object may run a collection, never engine code that edits the list.
    const std::vector<kite::Sprite*> sprites = batch->getDescendants();
    // The array and the current element stay rooted because each pass through the loop may
    // allocate and so trigger a collection. An empty list gives an empty array, not null.
    JS::RootedObject array(cx, JS::NewArrayObject(cx, sprites.size()));
    if (!array) return false;
    JS::RootedValue element(cx);
    for (size_t i = 0; i < sprites.size(); ++i) {
        element = kite::manual::objectValue(cx, sprites[i]);
        if (!JS_SetElement(cx, array, uint32_t(i), element)) return false;
    }
    args.rval().setObject(*array);
    return true;
}

bool js_kite_NodeGrid_setGrid(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::NodeGrid* node = thisNative<kite::NodeGrid>(cx, args);
    if (!node)
        return fail(cx, __func__, "js_kite_NodeGrid_setGrid : Invalid Native Object", kManualFile, __LINE__);
    if (argc != 1) return failCount(cx, argc, 1, "js_kite_NodeGrid_setGrid : ");
    // Only null removes the grid. Undefined, or an object with no grid behind it, is an error, so
    // a mistaken argument does not silently clear the current grid.
    if (args[0].isNull()) {
        node->setGrid(nullptr);
    } else if (args[0].isObject()) {
        kite::GridBase* grid = kite::manual::nativeOf<kite::GridBase>(args[0]);
        if (!grid) return fail(cx, __func__, "Invalid Native Object", kManualFile, __LINE__);
        node->setGrid(grid);
    } else {
        return fail(cx, __func__, "js_kite_NodeGrid_setGrid : Error processing arguments", kManualFile,
                    __LINE__);
    }
    args.rval().setUndefined();
    return true;
}

bool js_kite_CCMenu_alignItemsInRows(JSContext* cx, unsigned argc, JS::Value* vp) {
    // `__func__` is expanded here so that a conversion error reads "Error in
    // js_kite_CCMenu_alignItemsInRows".
    return align<&kite::Menu::alignItemsInRows>(cx, argc, vp, __func__);
}

bool js_kite_CCMenu_alignItemsInColumns(JSContext* cx, unsigned argc, JS::Value* vp) {
    return align<&kite::Menu::alignItemsInColumns>(cx, argc, vp, __func__);
}
