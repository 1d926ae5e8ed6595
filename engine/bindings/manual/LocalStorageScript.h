#pragma once

#include "bindings/MozJS.h"

// sys.localStorage: getItem, setItem and removeItem over the engine's local store, which this
// registration opens at "<writable path>jsb.sqlite". setItem and removeItem give true, or
// false when the store is closed or the write fails.
bool JSB_localStorageGetItem(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_localStorageSetItem(JSContext* cx, unsigned argc, JS::Value* vp);
bool JSB_localStorageRemoveItem(JSContext* cx, unsigned argc, JS::Value* vp);

// Replaces the global "sys" with a new object holding "localStorage"; opens the store.
void register_all_system(JSContext* cx, JS::HandleObject global);
