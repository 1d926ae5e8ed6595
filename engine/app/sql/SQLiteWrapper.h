#pragma once

#include <string>
#include <unordered_set>

struct sqlite3;

namespace kite::app {

class SQLiteStatement;

// One SQLite connection of the scripts. Its statements are tracked: closing (or destroying) the
// wrapper finalizes them first, so they turn inert instead of dangling.
class SQLiteWrapper {
public:
    SQLiteWrapper() = default;
    ~SQLiteWrapper();
    SQLiteWrapper(const SQLiteWrapper&) = delete;
    SQLiteWrapper& operator=(const SQLiteWrapper&) = delete;

    // Closes any open connection first. See sqlAccessFor; a new file is made the user's only.
    bool open(const std::string& path);
    void closeSqlite();
    std::string initializing(const std::string& name, const std::string& unused1, const std::string& unused2);
    // A new statement the caller owns, or null when nothing compiled.
    SQLiteStatement* statement(const std::string& sql);
    bool directStatement(const std::string& sql);
    std::string lastError() const;
    bool begin();
    bool commit();
    bool rollback();

    sqlite3* handle() const { return _db; }
    size_t liveStatements() const { return _statements.size(); }

private:
    friend class SQLiteStatement;
    void attach(SQLiteStatement* statement) { _statements.insert(statement); }
    void detach(SQLiteStatement* statement) { _statements.erase(statement); }

    sqlite3* _db = nullptr;
    std::unordered_set<SQLiteStatement*> _statements;
};

enum class SqlAccess { Refused, ReadWrite, ReadOnly };

// How scripts may open a database at this absolute path: read and write strictly inside the
// folders they may write (Documents/, Library/Caches/), read only inside the bundle; nowhere else.
SqlAccess sqlAccessFor(const std::string& path);

} // namespace kite::app
