#pragma once

#include "bindings/MozJS.h"

#include <typeinfo>

namespace kite {
class MenuItem;
}

// Script functions as engine callbacks: cc.CallFunc's action and the menu items' click callback
// (kept in the item object's two callback slots).
bool js_callFunc(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CallFunc_initWithFunction(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_setCallback(JSContext* cx, unsigned argc, JS::Value* vp);

// The item's script object (made in the class of its dynamic type, else of fallbackType, when it
// has none) with the callback in slot 0 and its this in slot 1, each stored only when not
// undefined; null when no object can be made.
JSObject* bindMenuItem(JSContext* cx, kite::MenuItem* item, const char* fallbackType,
                       JS::HandleValue callback, JS::HandleValue thisValue);
template <class T>
JSObject* bind_menu_item(JSContext* cx, T* item, JS::HandleValue callback, JS::HandleValue thisValue) {
    return bindMenuItem(cx, item, typeid(T).name(), callback, thisValue);
}
