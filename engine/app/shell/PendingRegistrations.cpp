#include "app/shell/PendingRegistrations.h"

void register_all_kite_builder(JSContext*, JS::HandleObject) {}
void register_all_kite_builder_manual(JSContext*, JS::HandleObject) {}
void register_all_kite_spine(JSContext*, JS::HandleObject) {}
void register_all_kite_spine_manual(JSContext*, JS::HandleObject) {}
