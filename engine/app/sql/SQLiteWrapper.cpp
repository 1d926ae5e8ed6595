#include "app/sql/SQLiteWrapper.h"

#include "app/sql/SQLiteStatement.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/linux/Folders.h"

#include <sqlite3.h>

#include <filesystem>
#include <vector>

namespace kite::app {

namespace {

bool insideRoot(const std::filesystem::path& path, const std::string& root) {
    if (root.empty()) return false;
    std::error_code ec;
    const auto base = std::filesystem::weakly_canonical(platform::absolutePath(root), ec);
    if (ec) return false;
    auto rel = path.lexically_relative(base);
    return !rel.empty() && *rel.begin() != ".." && !rel.is_absolute();
}

} // namespace

bool sqlPathAllowed(const std::string& path) {
    if (path.empty() || path.front() != '/') return false;
    std::error_code ec;
    const auto target = std::filesystem::weakly_canonical(path, ec);
    if (ec) return false;
    const auto& folders = platform::folders();
    return insideRoot(target, folders.dataRoot) || insideRoot(target, folders.bundleRoot);
}

SQLiteWrapper::~SQLiteWrapper() {
    closeSqlite();
}

bool SQLiteWrapper::open(const std::string& path) {
    if (_db) closeSqlite();
    if (!sqlPathAllowed(path)) {
        log("sql open refused: %s", path.c_str());
        return false;
    }
    return sqlite3_open(path.c_str(), &_db) == SQLITE_OK;
}

void SQLiteWrapper::closeSqlite() {
    log("closeSqlite---");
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
