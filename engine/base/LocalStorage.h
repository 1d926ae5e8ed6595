#pragma once

#include <string>

namespace kite {

// A persistent string-to-string store in one SQLite table. Process-wide, main thread only.

// Opens the store at `fullpath` (empty: an in-memory database) and prepares its statements; a
// damaged database there is kept aside first (keepAsideDamagedDatabase) and a new one made.
// Once the store is open, later calls do nothing until localStorageFree. When the open or a
// preparation fails, the store stays closed and a later call may try again.
void localStorageInit(const std::string& fullpath);
// Closes the store; a later localStorageInit opens one again.
void localStorageFree();

// On a closed store these log a line and do nothing; getItem then returns "". The setter and
// the removal are false when the store is closed or the write fails.
bool localStorageSetItem(const std::string& key, const std::string& value);
// The value stored under `key`, or "" when there is none.
std::string localStorageGetItem(const std::string& key);
bool localStorageRemoveItem(const std::string& key);

} // namespace kite
