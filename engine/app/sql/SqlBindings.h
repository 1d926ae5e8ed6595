#pragma once

#include "bindings/MozJS.h"

// The script object "sql" with its classes SQLiteWrapper and SQLiteStatement.
void register_all_autogensqlitebindings(JSContext* cx, JS::HandleObject global);
