#pragma once

#include "base/Ref.h"
#include "base/Vector.h"

#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kite::app {

// The payment log: paid orders kept until the scripts confirm them. The file is open only
// while an operation runs; every value goes to SQLite as a bound parameter.
class SqliteManager : public Ref {
public:
    static constexpr const char* kFileName = "zkgame_wc.db";
    static constexpr const char* kCreatedKey = "_IS_EXISTED_ZKGAME_DATABASE_1";
    static constexpr const char* kCreateTable =
        "CREATE TABLE paylog (id INTEGER PRIMARY KEY AUTOINCREMENT,zoneid int,uid bigint,pid varchar(60),"
        "orderno varchar(60) ,msg varchar(5000),state int)";

    SqliteManager();
    ~SqliteManager() override;
    static SqliteManager* create();

    // Sets the path; a damaged file is kept aside (keepAsideDamagedDatabase), a new log made and
    // the rows of the damaged one that can still be read copied into it (salvagePaylogRows); the
    // table is made when it is missing.
    void init();
    // True once the row is written.
    bool insertPaylog(int zoneId, int64_t uid, const std::string& pid, const std::string& orderNo,
                      const std::string& msg, int state);
    // Refills the list with the paid rows (state 2) of the zone and user, in ascending id. False
    // when the log could not be opened or read (the rows read before stay in the list), and the
    // first time after a damaged log of which nothing could be read was kept aside.
    bool loadPayLogList(Vector<Ref*>& list, int zoneId, int64_t uid);
    // State 1 or 3 sets the state; state 2 also sets msg unless the message is empty.
    void updatePaylog(const std::string& unused, const std::string& orderNo, const std::string& msg,
                      int state);

    const std::string& path() const { return mDbPath; }
    bool isOpen() const { return mDb != nullptr; }

private:
    void createDataBase();
    void createPaylogTable();
    bool loadVPayLogs(sqlite3* db, Vector<Ref*>& list, int zoneId, int64_t uid);
    static void onPaylogRow(sqlite3_stmt* row, Vector<Ref*>& list);
    // One operation's use of the connection: opens on the first, closes when the last ends.
    bool enter();
    void leave();
    void logFailure(const char* format);

    sqlite3* mDb = nullptr;
    int mOpenCount = 0;
    std::string mDbPath;
    // A damaged log was kept aside and none of its rows could be read.
    bool mDamagedUnread = false;
};

} // namespace kite::app
