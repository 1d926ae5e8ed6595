/*
 * Builds menus, menu items, actions and layers from script calls with varying argument counts. A
 * creator sorts its arguments by count and sometimes by type, turns script objects into natives of
 * the class it needs, calls the native create and returns the matching script object. Menu items
 * with a callback all finish in bound, which ties the callback and its this object to the new
 * item; sequences and spawns share createComposite.
 */
#include "bindings/manual/VariadicCreators.h"

#include "bindings/Conversions.h"
#include "bindings/JSStringWrapper.h"
#include "bindings/manual/CallFuncBindings.h"
#include "bindings/manual/ManualHelpers.h"

#include "2d/layers/Layer.h"
#include "actions/Sequence.h"
#include "actions/Spawn.h"
#include "actions/menus/Menu.h"
#include "actions/menus/MenuItem.h"
#include "actions/menus/MenuItemSprite.h"

namespace {

using kite::manual::nativeOf;
using kite::manual::objectValue;
using kite::manual::raise;

// The natives of all arguments as Ts; false when one has none of that class.
template <class T>
bool collect(const JS::CallArgs& args, kite::Vector<T*>* out) {
    // Stops at the first mismatch, leaving the earlier natives in the vector, so callers must drop
    // it on false. With no arguments it succeeds and the vector stays empty.
    out->reserve(args.length());
    for (unsigned i = 0; i < args.length(); ++i) {
        T* native = nativeOf<T>(args[i]);
        if (!native) return false;
        out->pushBack(native);
    }
    return true;
}

// Last step of the menu item creators. An item that could not be created gives the script null
// rather than an exception, and so does a binding that returns no object; the return value is
// therefore always true.
template <class T>
bool bound(JSContext* cx, const JS::CallArgs& args, T* item, JS::HandleValue callback, JS::HandleValue self) {
    JSObject* object = item ? bind_menu_item(cx, item, callback, self) : nullptr;
    args.rval().setObjectOrNull(object);
    return true;
}

// Returns false so that a creator can report the error and leave in one statement.
bool labelCountFails(JSContext* cx, unsigned argc) {
    JS_ReportErrorUTF8(cx, "wrong number of arguments: %d, was expecting %d or %d or %d", int(argc), 1, 2, 3);
    return false;
}

// Accepts either one array of actions or the actions as separate arguments: create([a, b]) and
// create(a, b) both give two actions. An array is looked for only when it is the sole argument; in
// create([a, b], c) the array itself would have to be an action. The function name and line come
// from the caller, so a conversion error names the creator the script called.
template <class Composite>
bool createComposite(JSContext* cx, unsigned argc, JS::Value* vp, const char* function, int line) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc == 0) return raise(cx, "wrong number of arguments");
    kite::Vector<kite::FiniteTimeAction*> actions;
    bool isArray = false;
    if (argc == 1 && args[0].isObject()) {
        JS::RootedObject first(cx, &args[0].toObject());
        // False here means the check itself failed, not that the object is no array; that answer
        // arrives in isArray. A single action object leaves isArray false and goes on to collect.
        if (!JS::IsArrayObject(cx, first, &isArray)) return false;
    }
    if (isArray) {
        if (!jsval_to_ccvector(cx, args[0], &actions))
            return kite::manual::fail(cx, function, "Error processing arguments", kite::manual::kManualFile,
                                      line);
    } else if (!collect(args, &actions)) {
        return raise(cx, "Invalid Native Object");
    }
    args.rval().set(objectValue(cx, Composite::create(actions)));
    return true;
}

} // namespace

bool js_kite_Menu_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc == 0) {
        args.rval().set(objectValue(cx, kite::Menu::create()));
        return true;
    }
    kite::Vector<kite::MenuItem*> items;
    if (!collect(args, &items)) return raise(cx, "Invalid Native Object");
    args.rval().set(objectValue(cx, kite::Menu::createWithArray(items)));
    return true;
}

// The this object is taken only from a call with exactly two arguments; otherwise it is undefined.
bool js_kite_MenuItem_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc == 0) return raise(cx, "wrong number of arguments");
    JS::RootedValue self(cx, argc == 2 ? args[1] : JS::UndefinedValue());
    return bound(cx, args, kite::MenuItem::create(), args[0], self);
}

bool js_kite_MenuItemSprite_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 2 || argc > 5) return raise(cx, "Invalid number of arguments. Expecting: 2 <= args <= 5");
    kite::Node* normal = nativeOf<kite::Node>(args[0]);
    kite::Node* selected = nativeOf<kite::Node>(args[1]);
    if (!normal || !selected) return raise(cx, "Invalid Native Object");
    // The third argument decides the form. In create(n, s, fn, obj) it is callable, so fn is the
    // callback, obj its this object, and there is no disabled node. In create(n, s, d, fn, obj) it
    // is not, so d must be a Node and the callback and this object move one place on. With two
    // arguments all three stay unset.
    kite::Node* disabled = nullptr;
    JS::RootedValue callback(cx), self(cx);
    // isObject has to come first, since toObject is valid only on an object value.
    if (argc >= 3 && args[2].isObject() && JS::IsCallable(&args[2].toObject())) {
        callback = args[2];
        if (argc == 4) self = args[3];
    } else if (argc >= 3) {
        disabled = nativeOf<kite::Node>(args[2]);
        if (!disabled) return raise(cx, "Invalid Native Object");
        if (argc >= 4) callback = args[3];
        if (argc == 5) self = args[4];
    }
    return bound(cx, args, kite::MenuItemSprite::create(normal, selected, disabled), callback, self);
}

bool js_kite_MenuItemLabel_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1 || argc > 3) return labelCountFails(cx, argc);
    kite::Node* label = nativeOf<kite::Node>(args[0]);
    if (!label) return raise(cx, "Invalid Native Object");
    JS::RootedValue callback(cx, argc >= 2 ? args[1] : JS::UndefinedValue());
    JS::RootedValue self(cx, argc == 3 ? args[2] : JS::UndefinedValue());
    return bound(cx, args, kite::MenuItemLabel::create(label), callback, self);
}

bool js_kite_CCMenuItemAtlasFont_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 5) return raise(cx, "wrong number of arguments");
    JSStringWrapper text(args[0], cx), charMap(args[1], cx);
    int32_t width = 0, height = 0, start = 0;
    // The single & does not short-circuit, so all three conversions run even when one fails.
    const bool ok = jsval_to_int32(cx, args[2], &width) & jsval_to_int32(cx, args[3], &height) &
                    jsval_to_int32(cx, args[4], &start);
    if (!ok)
        return kite::manual::fail(cx, "js_kite_CCMenuItemAtlasFont_create", "Error processing arguments",
                                  kite::manual::kManualFile, __LINE__);
    JS::RootedValue callback(cx, argc >= 6 ? args[5] : JS::UndefinedValue());
    JS::RootedValue self(cx, argc == 7 ? args[6] : JS::UndefinedValue());
    // The start character arrives as a number and is narrowed to a char: 48 becomes '0'. The two
    // string wrappers are locals, so the pointers from get() stay valid throughout create.
    return bound(cx, args,
                 kite::MenuItemAtlasFont::create(text.get(), charMap.get(), width, height, char(start)),
                 callback, self);
}

bool js_kite_MenuItemFont_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc < 1 || argc > 3) return labelCountFails(cx, argc);
    JSStringWrapper text(args[0], cx);
    JS::RootedValue callback(cx, argc >= 2 ? args[1] : JS::UndefinedValue());
    JS::RootedValue self(cx, argc == 3 ? args[2] : JS::UndefinedValue());
    return bound(cx, args, kite::MenuItemFont::create(text.get()), callback, self);
}

// Takes only menu items, at least one, and binds no callback, so it returns through objectValue
// instead of bound.
bool js_kite_MenuItemToggle_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    if (argc == 0) return raise(cx, "wrong number of arguments");
    kite::MenuItemToggle* toggle = kite::MenuItemToggle::create();
    if (!toggle) {
        args.rval().setNull();
        return true;
    }
    for (unsigned i = 0; i < argc; ++i) {
        kite::MenuItem* item = nativeOf<kite::MenuItem>(args[i]);
        if (!item) return raise(cx, "Invalid Native Object");
        toggle->addSubItem(item);
    }
    // Selected only after the loop, when the argument check above has ensured that a first item
    // exists.
    toggle->setSelectedIndex(0);
    args.rval().set(objectValue(cx, toggle));
    return true;
}

bool js_kite_CCSequence_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    return createComposite<kite::Sequence>(cx, argc, vp, "js_kite_CCSequence_create", __LINE__);
}

bool js_kite_CCSpawn_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    return createComposite<kite::Spawn>(cx, argc, vp, "js_kite_CCSpawn_create", __LINE__);
}

// Unlike the other creators, this one passes over arguments that are not layers instead of
// raising: create(layer, 5) makes a multiplex of one layer, and a call without arguments hands on
// an empty vector.
bool js_kite_LayerMultiplex_create(JSContext* cx, unsigned argc, JS::Value* vp) {
    JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
    kite::Vector<kite::Layer*> layers;
    for (unsigned i = 0; i < argc; ++i)
        if (kite::Layer* layer = nativeOf<kite::Layer>(args[i])) layers.pushBack(layer);
    args.rval().set(objectValue(cx, kite::LayerMultiplex::createWithArray(layers)));
    return true;
}
