#pragma once

#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kite::app {

class SQLiteWrapper;

// One compiled statement with its current row. Indexes are 0-based; out-of-range columns read
// as NULL (type 5, 0, "null") and out-of-range parameters fail to bind.
class SQLiteStatement {
public:
    // Inert: no compiled statement (as made by scripts with new).
    SQLiteStatement() = default;
    // Compiles the first statement of the text; failed() tells whether it did.
    SQLiteStatement(const std::string& sql, sqlite3* db);
    ~SQLiteStatement();
    SQLiteStatement(const SQLiteStatement&) = delete;
    SQLiteStatement& operator=(const SQLiteStatement&) = delete;

    bool failed() const { return !_stmt; }
    const std::string& error() const { return _error; }

    bool bind(int index, const std::string& text);
    bool bind(int index, double value);
    bool bind(int index, int value);
    bool bindNull(int index);
    bool execute();
    bool nextRow();
    bool restartSelect();
    bool reset();
    int dataType(int column);
    int valueInt(int column);
    std::string valueString(int column);

    // Finalizes the compiled statement and leaves its owner (the statement is inert after).
    void finalize();

private:
    friend class SQLiteWrapper;
    bool hasColumn(int column) const;

    sqlite3_stmt* _stmt = nullptr;
    SQLiteWrapper* _owner = nullptr;
    std::string _error;
};

} // namespace kite::app
