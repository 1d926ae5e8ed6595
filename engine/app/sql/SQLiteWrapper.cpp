/*
 * Opens a database only where the path rules allow, then runs SQL directly or through statements
 * the caller steps. Wrapper and statement are linked both ways, the wrapper by its set and the
 * statement by its owner pointer, so either may be destroyed first. Without a connection, running
 * SQL returns false or null.
 */
#include "app/sql/SQLiteWrapper.h"

#include "app/sql/SQLiteStatement.h"
#include "base/FileUtils.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/WritableArea.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace kite::app {

namespace {

bool insideBundle(const std::string& path) {
    // The trailing slash keeps siblings out: with the bundle at /x/App, /x/App/a.db matches and
    // /x/AppB/a.db does not. The size test rejects a bundle path of just "/".
    const std::string bundle = platform::withSlash(platform::resolvedPath(platform::folders().bundleRoot));
    const std::string target = platform::resolvedPath(path);
    return bundle.size() > 1 && target.size() > bundle.size() &&
           target.compare(0, bundle.size(), bundle) == 0;
}

// Makes the file, when there is none, the user's only before SQLite opens it (its journals take
// the same mode). True when this call made it.
bool createPrivately(const std::string& path) {
    // O_EXCL makes an existing file fail here, so true means the file is new and open may delete
    // it again after a failure.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::fchmod(fd, 0600);
    ::close(fd);
    return true;
}

} // namespace

SqlAccess sqlAccessFor(const std::string& path) {
    if (path.empty() || path.front() != '/') return SqlAccess::Refused;
    if (platform::isInWritableArea(path)) return SqlAccess::ReadWrite;
    return insideBundle(path) ? SqlAccess::ReadOnly : SqlAccess::Refused;
}

SQLiteWrapper::~SQLiteWrapper() {
    closeSqlite();
}

bool SQLiteWrapper::open(const std::string& path) {
    if (_db) closeSqlite();
    const SqlAccess access = sqlAccessFor(path);
    if (access == SqlAccess::Refused) {
        log("sql open refused: %s", path.c_str());
        return false;
    }
    // The path that was judged.
    const std::string target = platform::absolutePath(path);
    const bool writable = access == SqlAccess::ReadWrite;
    const bool created = writable && createPrivately(target);
    const int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    if (sqlite3_open_v2(target.c_str(), &_db, flags, nullptr) == SQLITE_OK) return true;
    // SQLite can hand back a connection even when opening failed, and that one has to be closed
    // too.
    sqlite3_close(_db);
    _db = nullptr;
    if (created) ::unlink(target.c_str());
    return false;
}

void SQLiteWrapper::closeSqlite() {
    log("closeSqlite---");
    // A copy, because each finalize calls detach, which erases from the set being walked.
    // Statements go before the connection, since sqlite3_close refuses while one is unfinalized.
    const std::vector<SQLiteStatement*> statements(_statements.begin(), _statements.end());
    for (SQLiteStatement* statement : statements) statement->finalize();
    _statements.clear();
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

std::string SQLiteWrapper::initializing(const std::string& name, const std::string&, const std::string&) {
    const std::string path = FileUtils::getInstance()->getWritablePath() + name;
    log("db path=%s", path.c_str());
    return path;
}

SQLiteStatement* SQLiteWrapper::statement(const std::string& sql) {
    if (!_db) return nullptr;
    auto* statement = new SQLiteStatement(sql, _db);
    if (statement->failed()) {
        // Not attached yet, so it has no owner to leave when deleted.
        delete statement;
        return nullptr;
    }
    statement->_owner = this;
    attach(statement);
    return statement;
}

bool SQLiteWrapper::directStatement(const std::string& sql) {
    return _db && sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

std::string SQLiteWrapper::lastError() const {
    return _db ? sqlite3_errmsg(_db) : "";
}

bool SQLiteWrapper::begin() {
    return directStatement("begin");
}
bool SQLiteWrapper::commit() {
    return directStatement("commit");
}
bool SQLiteWrapper::rollback() {
    return directStatement("rollback");
}

} // namespace kite::app
