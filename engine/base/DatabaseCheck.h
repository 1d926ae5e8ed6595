#pragma once

#include <string>

namespace kite {

// Checks the SQLite database at `path` before a store opens it: one that cannot be opened, is
// not a database, or fails "PRAGMA quick_check" is kept aside with its journal files
// (platform::keepAside, one log line naming `store`), so the store starts with a new, empty
// one. A missing file, a sound one and a database busy in another process stay as they are.
// True when the database was kept aside; its new path goes to *keptAs then.
bool keepAsideDamagedDatabase(const std::string& path, const std::string& store,
                              std::string* keptAs = nullptr);

} // namespace kite
