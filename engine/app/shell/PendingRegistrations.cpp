/*
 * Four registration functions with empty bodies: calling them leaves the script global as it was.
 */
#include "app/shell/PendingRegistrations.h"

void register_all_kite_extension(JSContext*, JS::HandleObject) {}
void register_all_kite_extension_manual(JSContext*, JS::HandleObject) {}
void register_all_kite_studio(JSContext*, JS::HandleObject) {}
void register_all_kite_studio_manual(JSContext*, JS::HandleObject) {}
