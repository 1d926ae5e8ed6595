#include "base/DatabaseCheck.h"

#include "base/KeepAside.h"
#include "base/Log.h"

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kite {

namespace {

constexpr const char* kJournals[] = {"-journal", "-wal", "-shm"};

bool exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Empty when the database passes; else why not. `passing` is set for a failure that is no damage.
std::string checkDatabase(const std::string& path, int flags, bool* passing, int* code) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    std::string why;
    if (rc == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(check);
        if (rc == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
            const std::string verdict = text ? text : "";
            if (verdict != "ok") why = "quick_check: " + verdict;
        } else {
            why = sqlite3_errmsg(db);
        }
        sqlite3_finalize(check);
    } else {
        why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    *code = rc & 0xff;
    *passing = !why.empty() && (*code == SQLITE_BUSY || *code == SQLITE_LOCKED || *code == SQLITE_NOMEM);
    sqlite3_close(db);
    return why;
}

} // namespace

bool keepAsideDamagedDatabase(const std::string& path, const std::string& store, std::string* keptAs) {
    if (!exists(path)) return false;
    bool passing = false;
    int code = SQLITE_OK;
    // Read-only first, so that nothing of a damaged database (its journals included) changes.
    std::string why = checkDatabase(path, SQLITE_OPEN_READONLY, &passing, &code);
    // A journal left by a killed write is rolled back as any open of the store would, with
    // second names held on the journals meanwhile: SQLite drops those it cannot play.
    if (code == SQLITE_READONLY) {
        std::vector<std::string> held;
        for (const char* suffix : kJournals) {
            const std::string journal = path + suffix;
            if (::link(journal.c_str(), (journal + ".held").c_str()) == 0) held.push_back(journal);
        }
        why = checkDatabase(path, SQLITE_OPEN_READWRITE, &passing, &code);
        const bool damaged = !why.empty() && !passing;
        for (const std::string& journal : held) {
            if (damaged && !exists(journal))
                ::rename((journal + ".held").c_str(), journal.c_str());
            else
                ::unlink((journal + ".held").c_str());
        }
    }
    if (why.empty()) return false;
    if (passing) {
        log("%s: cannot check %s for now: %s", store.c_str(), path.c_str(), why.c_str());
        return false;
    }
    const std::string aside = platform::keepAside(path, store + ": damaged database (" + why + ")");
    if (aside.empty()) return false;
    if (keptAs) *keptAs = aside;
    // A journal beside a new database would be played into it.
    for (const char* suffix : kJournals) {
        const std::string journal = path + suffix;
        if (exists(journal)) platform::keepAside(journal, store + ": journal of the damaged database");
    }
    return true;
}

} // namespace kite
