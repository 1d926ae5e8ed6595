/*
 * Compiles one SQL text and steps through it, turning SQLite's result codes into booleans and
 * plain values. A caller binds parameters, then calls execute for SQL without rows, or nextRow
 * until it returns false, reading columns after each true. While a row is current SQLite refuses
 * new bindings, so restartSelect comes before binding again.
 */
#include "app/sql/SQLiteStatement.h"

#include "app/sql/SQLiteWrapper.h"
#include "base/Log.h"

#include <sqlite3.h>

namespace kite::app {

SQLiteStatement::SQLiteStatement(const std::string& sql, sqlite3* db) {
    if (!db) {
        _error = "no database";
        return;
    }
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &_stmt, nullptr);
    if (rc != SQLITE_OK) {
        _error = sqlite3_errmsg(db);
        log("Fun SQLiteStatement::SQLiteStatement(std::string const& statement, sqlite3* db) ErrorCode %s",
            _error.c_str());
        sqlite3_finalize(_stmt);
        _stmt = nullptr;
    } else if (!_stmt) {
        _error = "stmt_ is 0";
        log("Fun SQLiteStatement::SQLiteStatement(std::string const& statement, sqlite3* db) ErrorCode stmt_ "
            "is 0");
    } else {
        log("stmt_ is OK  ");
    }
}

SQLiteStatement::~SQLiteStatement() {
    finalize();
}

// A second call finds both pointers null and does nothing. Without the detach, the owner's set
// would keep a pointer to a deleted statement and finalize it on close.
void SQLiteStatement::finalize() {
    if (_stmt) sqlite3_finalize(_stmt);
    _stmt = nullptr;
    if (_owner) _owner->detach(this);
    _owner = nullptr;
}

// Parameters count from 0 here and from 1 in SQLite, so index 0 sets the first one.
// SQLITE_TRANSIENT makes SQLite copy the text, which may be gone after the call.
bool SQLiteStatement::bind(int index, const std::string& text) {
    return _stmt &&
           sqlite3_bind_text(_stmt, index + 1, text.data(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
}
bool SQLiteStatement::bind(int index, double value) {
    return _stmt && sqlite3_bind_double(_stmt, index + 1, value) == SQLITE_OK;
}
bool SQLiteStatement::bind(int index, int value) {
    return _stmt && sqlite3_bind_int(_stmt, index + 1, value) == SQLITE_OK;
}
bool SQLiteStatement::bindNull(int index) {
    return _stmt && sqlite3_bind_null(_stmt, index + 1) == SQLITE_OK;
}

bool SQLiteStatement::execute() {
    if (!_stmt) return false;
    // SQLITE_ROW also returns false, and the statement then stays on that row without a reset.
    if (sqlite3_step(_stmt) != SQLITE_DONE) return false;
    sqlite3_reset(_stmt);
    return true;
}

bool SQLiteStatement::nextRow() {
    if (!_stmt) return false;
    const int rc = sqlite3_step(_stmt);
    switch (rc) {
    case SQLITE_ROW:
        return true;
    case SQLITE_DONE:
        // Rewound at the end, so another nextRow runs the query again from its first row.
        sqlite3_reset(_stmt);
        return false;
    case SQLITE_ERROR:
        log("sqlite status: %s", "SQLITE_ERROR");
        return false;
    case SQLITE_BUSY:
        log("sqlite status: %s", "SQLITE_BUSY");
        return false;
    case SQLITE_MISUSE:
        log("sqlite status: %s", "SQLITE_MISUSE");
        return false;
    default:
        return false;
    }
}

bool SQLiteStatement::restartSelect() {
    if (_stmt) sqlite3_reset(_stmt);
    return true;
}

// Takes one step to learn whether it yields a row, then rewinds. The step really runs, so an
// INSERT takes effect.
bool SQLiteStatement::reset() {
    if (!_stmt) return false;
    const bool row = sqlite3_step(_stmt) == SQLITE_ROW;
    sqlite3_reset(_stmt);
    return row;
}

// Only columns of a current row: SQLite leaves the others undefined.
bool SQLiteStatement::hasColumn(int column) const {
    return _stmt && column >= 0 && column < sqlite3_data_count(_stmt);
}

int SQLiteStatement::dataType(int column) {
    return hasColumn(column) ? sqlite3_column_type(_stmt, column) : SQLITE_NULL;
}
int SQLiteStatement::valueInt(int column) {
    return hasColumn(column) ? sqlite3_column_int(_stmt, column) : 0;
}
std::string SQLiteStatement::valueString(int column) {
    // SQL NULL and the text "null" look alike here; dataType tells them apart.
    if (!hasColumn(column) || sqlite3_column_type(_stmt, column) == SQLITE_NULL) return "null";
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(_stmt, column))) : std::string("null");
}

} // namespace kite::app
