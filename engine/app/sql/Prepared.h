#pragma once

#include <sqlite3.h>

#include <string>

namespace kite::app {

// A statement for one operation of the payment log, finalized when the operation ends.
class Prepared {
public:
    Prepared(sqlite3* db, const char* sql) { _rc = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr); }
    ~Prepared() { sqlite3_finalize(_stmt); }
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    bool ok() const { return _rc == SQLITE_OK && _stmt; }
    sqlite3_stmt* get() const { return _stmt; }
    void text(int index, const std::string& value) {
        sqlite3_bind_text(_stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* _stmt = nullptr;
    int _rc = SQLITE_OK;
};

} // namespace kite::app
