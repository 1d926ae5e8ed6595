#include "app/sql/PaylogSalvage.h"

#include "app/sql/Prepared.h"
#include "base/Log.h"

#include <sqlite3.h>

#include <algorithm>
#include <limits>

namespace kite::app {

namespace {

constexpr int kColumnCount = 7;
// A damaged page holds far fewer rows: past this many unreadable ids in a row the rest is given up.
constexpr int64_t kMostSkippedIds = 100000;

// A read-only connection, closed with the object; null when it did not open. It reads a file
// shorter than its header says as far as it goes (writable_schema, which a read-only
// connection cannot use to write).
class ReadOnlyDatabase {
public:
    explicit ReadOnlyDatabase(const std::string& path)
        : _rc(sqlite3_open_v2(path.c_str(), &_db, SQLITE_OPEN_READONLY, nullptr)) {
        if (_rc == SQLITE_OK) sqlite3_exec(_db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    }
    ~ReadOnlyDatabase() { sqlite3_close(_db); }
    ReadOnlyDatabase(const ReadOnlyDatabase&) = delete;
    ReadOnlyDatabase& operator=(const ReadOnlyDatabase&) = delete;
    sqlite3* get() const { return _rc == SQLITE_OK ? _db : nullptr; }
    std::string error() const { return _db ? sqlite3_errmsg(_db) : sqlite3_errstr(_rc); }

private:
    sqlite3* _db = nullptr;
    int _rc;
};

// The highest id the log gave out, by its id counter or its rows; none when neither can be read.
std::optional<int64_t> highestId(sqlite3* db) {
    std::optional<int64_t> highest;
    for (const char* sql :
         {"SELECT seq FROM sqlite_sequence WHERE name='paylog'", "SELECT max(id) FROM paylog"}) {
        Prepared query(db, sql);
        if (query.ok() && sqlite3_step(query.get()) == SQLITE_ROW &&
            sqlite3_column_type(query.get(), 0) == SQLITE_INTEGER)
            highest = std::max<int64_t>(highest.value_or(0), sqlite3_column_int64(query.get(), 0));
    }
    return highest;
}

// The rows `select` finds (its one parameter: the least id) put through `insert`, one id after
// another; past an id that cannot be read, on from the next one up to `highest`. True when the
// table was read to its end and every row went in; else *why says what failed last.
bool copyRows(sqlite3_stmt* select, sqlite3_stmt* insert, std::optional<int64_t> highest, int64_t* copied,
              std::string* why) {
    int64_t next = std::numeric_limits<int64_t>::min();
    int64_t skipped = 0;
    bool whole = true;
    for (;;) {
        sqlite3_reset(select);
        sqlite3_bind_int64(select, 1, next);
        int rc = SQLITE_ROW;
        while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
            const int64_t id = sqlite3_column_int64(select, 0);
            // A damaged page may hand back an id out of order: never one read or passed before.
            if (id < next) continue;
            skipped = 0;
            for (int column = 0; column < kColumnCount; ++column)
                sqlite3_bind_value(insert, column + 1, sqlite3_column_value(select, column));
            if (sqlite3_step(insert) == SQLITE_DONE) {
                ++*copied;
            } else {
                whole = false;
                *why = sqlite3_errmsg(sqlite3_db_handle(insert));
            }
            sqlite3_reset(insert);
            if (id == std::numeric_limits<int64_t>::max()) return whole;
            next = id + 1;
        }
        if (rc == SQLITE_DONE) return whole;
        *why = sqlite3_errmsg(sqlite3_db_handle(select));
        next = std::max<int64_t>(next, 0) + 1;
        if (!highest || next > *highest || ++skipped > kMostSkippedIds) return false;
    }
}

} // namespace

PaylogSalvage salvagePaylogRows(const std::string& damagedPath, sqlite3* into) {
    PaylogSalvage result;
    bool whole = false;
    std::optional<int64_t> highest;
    ReadOnlyDatabase damaged(damagedPath);
    if (!damaged.get()) {
        result.why = damaged.error();
    } else if (!into) {
        result.why = "the new log is not open";
    } else {
        highest = highestId(damaged.get());
        Prepared select(damaged.get(),
                        "SELECT id,zoneid,uid,pid,orderno,msg,state FROM paylog WHERE id >= ? ORDER BY id");
        Prepared insert(into,
                        "INSERT INTO paylog (id,zoneid,uid,pid,orderno,msg,state) VALUES (?,?,?,?,?,?,?)");
        if (!select.ok()) {
            result.why = sqlite3_errmsg(damaged.get());
        } else if (!insert.ok() || sqlite3_exec(into, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) {
            result.why = sqlite3_errmsg(into);
        } else {
            whole = copyRows(select.get(), insert.get(), highest, &result.saved, &result.why);
            if (sqlite3_exec(into, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
                result.why = sqlite3_errmsg(into);
                sqlite3_exec(into, "ROLLBACK", nullptr, nullptr, nullptr);
                result.saved = 0;
                whole = false;
            }
        }
    }
    if (highest) {
        result.lost = std::max<int64_t>(0, *highest - result.saved);
        if (*result.lost > 0 && result.why.empty()) result.why = "rows missing from its table";
    } else if (whole)
        result.lost = 0;
    const long long saved = result.saved;
    if (!result.lost)
        log("payment log: %lld rows saved from %s, how many were lost is unknown: %s", saved,
            damagedPath.c_str(), result.why.c_str());
    else if (*result.lost > 0)
        log("payment log: %lld rows saved from %s, %lld lost: %s", saved, damagedPath.c_str(),
            static_cast<long long>(*result.lost), result.why.c_str());
    else
        log("payment log: %lld rows saved from %s, none lost", saved, damagedPath.c_str());
    return result;
}

} // namespace kite::app
