#pragma once

#include "bindings/MozJS.h"

// The registration callbacks of the global network classes.
void register_all_XMLHttpRequest(JSContext* cx, JS::HandleObject global);
void register_all_websocket(JSContext* cx, JS::HandleObject global);
void register_all_socketio(JSContext* cx, JS::HandleObject global);
