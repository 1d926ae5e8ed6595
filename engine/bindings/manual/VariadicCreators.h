#pragma once

#include "bindings/MozJS.h"

// Creators whose argument lists vary: menus, menu items (their callback bound through the item's
// callback slots), toggles, sequences, spawns and layer multiplexes. Every native taken from an
// argument is checked for its class.
bool js_kite_Menu_create(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_MenuItem_create(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_MenuItemSprite_create(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_MenuItemLabel_create(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCMenuItemAtlasFont_create(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_MenuItemFont_create(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_MenuItemToggle_create(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCSequence_create(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_CCSpawn_create(JSContext* cx, unsigned argc, JS::Value* vp);
bool js_kite_LayerMultiplex_create(JSContext* cx, unsigned argc, JS::Value* vp);
