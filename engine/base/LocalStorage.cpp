/*
 * Stores string pairs in one SQLite table through a process-wide connection and three prepared
 * statements. localStorageInit must succeed first; until then the item functions log a line and
 * return at once. Each of them binds its parameters, steps its statement and resets it, so the
 * statements are reused from call to call.
 */
#include "base/LocalStorage.h"

#include "base/DatabaseCheck.h"
#include "base/Log.h"

#include <sqlite3.h>

namespace kite {

namespace {

struct Store {
    sqlite3* db = nullptr;
    sqlite3_stmt* select = nullptr;
    sqlite3_stmt* replace = nullptr;
    sqlite3_stmt* remove = nullptr;
    bool initialized = false;
};

Store s_store;

void closeStore() {
    // Finalising or closing null is a no-op.
    sqlite3_finalize(s_store.select);
    sqlite3_finalize(s_store.replace);
    sqlite3_finalize(s_store.remove);
    // SQLite refuses to close a connection that still has unfinalised statements, so this comes
    // after them.
    sqlite3_close(s_store.db);
    s_store = Store{};
}

bool createTable(sqlite3* db) {
    sqlite3_stmt* create = nullptr;
    int ret = sqlite3_prepare_v2(db, "CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY,value TEXT);", -1,
                                 &create, nullptr);
    // A failed prepare leaves its error code in ret, so only a completed step yields SQLITE_DONE.
    if (ret == SQLITE_OK) ret = sqlite3_step(create);
    sqlite3_finalize(create);
    return ret == SQLITE_DONE;
}

bool prepare(const char* sql, sqlite3_stmt** statement) {
    return sqlite3_prepare_v2(s_store.db, sql, -1, statement, nullptr) == SQLITE_OK;
}

bool bindText(sqlite3_stmt* statement, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the text need not outlive the call.
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                             SQLITE_TRANSIENT) == SQLITE_OK;
}

bool ready(const char* operation) {
    if (!s_store.initialized) kite::log("localStorage.%s(): the store is not initialized", operation);
    return s_store.initialized;
}

} // namespace

void localStorageInit(const std::string& fullpath) {
    if (s_store.initialized) return;
    // Runs before the open, so that a damaged file is renamed while this store has no handle on
    // it.
    if (!fullpath.empty()) keepAsideDamagedDatabase(fullpath, "localStorage");

    bool opened = sqlite3_open(fullpath.empty() ? ":memory:" : fullpath.c_str(), &s_store.db) == SQLITE_OK;
    // Logged without stopping: when the table does not exist, the first prepare below fails and
    // the store is closed.
    if (opened && !createTable(s_store.db)) kite::log("Error in CREATE TABLE");
    bool prepared = opened && prepare("SELECT value FROM data WHERE key=?;", &s_store.select) &&
                    prepare("REPLACE INTO data (key, value) VALUES (?,?);", &s_store.replace) &&
                    prepare("DELETE FROM data WHERE key=?;", &s_store.remove);
    if (!prepared) {
        kite::log("Error initializing DB");
        // Also needed after a failed open, since sqlite3_open usually hands back a handle that
        // must be closed.
        closeStore();
        return;
    }
    s_store.initialized = true;
}

void localStorageFree() {
    if (s_store.initialized) closeStore();
}

bool localStorageSetItem(const std::string& key, const std::string& value) {
    if (!ready("setItem")) return false;
    sqlite3_stmt* statement = s_store.replace;
    bool ok = bindText(statement, 1, key) && bindText(statement, 2, value) &&
              sqlite3_step(statement) == SQLITE_DONE;
    // Reset on failure too, since a stepped statement must be reset before it can be bound again.
    sqlite3_reset(statement);
    if (!ok) kite::log("Error in localStorage.setItem()");
    return ok;
}

std::string localStorageGetItem(const std::string& key) {
    if (!ready("getItem")) return std::string();
    sqlite3_stmt* statement = s_store.select;
    sqlite3_reset(statement);
    std::string value;
    int ret = bindText(statement, 1, key) ? sqlite3_step(statement) : SQLITE_ERROR;
    if (ret == SQLITE_ROW) {
        // The text belongs to SQLite and is lost at the reset, so it is copied here. An SQL NULL
        // gives a null pointer and leaves value empty.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        if (text != nullptr) value.assign(text, static_cast<size_t>(sqlite3_column_bytes(statement, 0)));
    } else if (ret != SQLITE_DONE) {
        kite::log("Error in localStorage.getItem()");
    }
    // Leave no read pending between calls.
    sqlite3_reset(statement);
    return value;
}

bool localStorageRemoveItem(const std::string& key) {
    if (!ready("removeItem")) return false;
    sqlite3_stmt* statement = s_store.remove;
    // Deleting a key that is not there also ends in SQLITE_DONE, so the result is true.
    bool ok = bindText(statement, 1, key) && sqlite3_step(statement) == SQLITE_DONE;
    sqlite3_reset(statement);
    if (!ok) kite::log("Error in localStorage.removeItem()");
    return ok;
}

} // namespace kite
