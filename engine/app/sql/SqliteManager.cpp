/*
 * Keeps payment orders in a SQLite table so that paid ones can be found again later. init comes
 * first: it sets the file path and makes the table, copying in what can be read of a damaged file.
 * After that an operation opens the connection with enter, runs one statement and closes it with
 * leave. insertPaylog adds an order, updatePaylog changes its state, and loadPayLogList returns
 * those in state 2 for one zone and user.
 */
#include "app/sql/SqliteManager.h"

#include "app/sql/Paylog.h"
#include "app/sql/PaylogSalvage.h"
#include "app/sql/Prepared.h"
#include "base/DatabaseCheck.h"
#include "base/FileUtils.h"
#include "base/Log.h"
#include "base/UserDefault.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace kite::app {

namespace {

// NULL becomes an empty string; the byte count keeps text with embedded zero bytes whole.
std::string columnText(sqlite3_stmt* row, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, column));
    return text ? std::string(text, size_t(sqlite3_column_bytes(row, column))) : std::string();
}

// The file is made private before SQLite opens it (its journals take the same mode).
void makePrivateFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
}

} // namespace

SqliteManager::SqliteManager() {
    log("SqliteManager---");
}

SqliteManager::~SqliteManager() {
    if (mDb) sqlite3_close(mDb);
    log("SqliteManager---over");
}

SqliteManager* SqliteManager::create() {
    auto* manager = new SqliteManager();
    manager->autorelease();
    return manager;
}

void SqliteManager::init() {
    log("SqliteManager---init");
    mDbPath = FileUtils::getInstance()->getWritablePath() + kFileName;
    std::string damaged;
    const bool keptAside = keepAsideDamagedDatabase(mDbPath, "payment log", &damaged);
    if (keptAside || !UserDefault::getInstance()->getBoolForKey(kCreatedKey, false)) {
        createDataBase();
        if (keptAside) {
            enter();
            // The copy needs the new table, so it follows createDataBase. The flag lasts until the
            // next loadPayLogList.
            mDamagedUnread = salvagePaylogRows(damaged, mDb).nothingRead();
            leave();
        }
        return;
    }
    // A log lost since the mark was set starts again with its table.
    if (enter()) createPaylogTable();
    leave();
}

// Calls may nest: two enters share one connection, and the second leave closes it. The count rises
// even when opening fails, so an enter needs its leave whatever it returned.
bool SqliteManager::enter() {
    if (!mDb) {
        makePrivateFile(mDbPath);
        const int rc = sqlite3_open(mDbPath.c_str(), &mDb);
        if (rc != SQLITE_OK) {
            log("打开数据库失败，错误码:%d ，错误原因:%s\n", rc, "");
            sqlite3_close(mDb);
            mDb = nullptr;
        }
    }
    ++mOpenCount;
    return mDb != nullptr;
}

void SqliteManager::leave() {
    if (--mOpenCount > 0) return;
    // A leave too many would make the count -1; from 0 the next enter and leave pair up again.
    mOpenCount = 0;
    if (mDb) sqlite3_close(mDb);
    mDb = nullptr;
}

// Call it before leave, as the code and text come from the open connection. The format must take
// an int, then a string.
void SqliteManager::logFailure(const char* format) {
    log(format, mDb ? sqlite3_errcode(mDb) : SQLITE_CANTOPEN, mDb ? sqlite3_errmsg(mDb) : "");
}

void SqliteManager::createDataBase() {
    log("SqliteManager---createDataBase");
    mDb = nullptr;
    mOpenCount = 0;
    enter();
    createPaylogTable();
    leave();
    // Set even if the table was not made; a later init then tries again through createPaylogTable.
    UserDefault::getInstance()->setBoolForKey(kCreatedKey, true);
    UserDefault::getInstance()->flush();
}

// Never dropped: a lost mark must not erase paid, unconfirmed orders. SQLite keeps the text
// without the clause, so the stored schema reads as the plain statement.
void SqliteManager::createPaylogTable() {
    if (!mDb) return;
    // 13 is the length of "CREATE TABLE ", so kCreateTable has to start with exactly that text.
    const std::string create = std::string("CREATE TABLE IF NOT EXISTS ") + (kCreateTable + 13);
    if (sqlite3_exec(mDb, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        logFailure("创建表失败paylog，错误码:%d ，错误原因:%s\n");
}

bool SqliteManager::insertPaylog(int zoneId, int64_t uid, const std::string& pid, const std::string& orderNo,
                                 const std::string& msg, int state) {
    log("SqliteManager---insertPaylog=%s", orderNo.c_str());
    bool written = false;
    if (enter()) {
        // Finalized at the end of this block, before leave, because sqlite3_close refuses while a
        // statement is live.
        Prepared insert(mDb, "INSERT INTO paylog (zoneid,uid,pid,orderno,msg,state) VALUES (?,?,?,?,?,?)");
        if (insert.ok()) {
            sqlite3_bind_int(insert.get(), 1, zoneId);
            sqlite3_bind_int64(insert.get(), 2, uid);
            insert.text(3, pid);
            insert.text(4, orderNo);
            insert.text(5, msg);
            sqlite3_bind_int(insert.get(), 6, state);
            written = sqlite3_step(insert.get()) == SQLITE_DONE;
        }
    }
    if (!written) logFailure("插入记录失败Paylog，错误码:%d ，错误原因:%s\n");
    leave();
    return written;
}

// False means the log could not be read, not that no orders wait; the list may then hold rows read
// before the error. After a salvage that read nothing, one call returns false and the next reads
// the new log.
bool SqliteManager::loadPayLogList(Vector<Ref*>& list, int zoneId, int64_t uid) {
    log("loadPayLogList------------\n");
    list.clear();
    if (mDamagedUnread) {
        // Orders paid and not yet confirmed may have been in it: no answer is "none".
        mDamagedUnread = false;
        log("payment log: nothing of the damaged log could be read");
        return false;
    }
    enter();
    const bool read = loadVPayLogs(mDb, list, zoneId, uid);
    leave();
    return read;
}

bool SqliteManager::loadVPayLogs(sqlite3* db, Vector<Ref*>& list, int zoneId, int64_t uid) {
    log("loadVPayLogs---------");
    bool failed = !db;
    if (db) {
        Prepared select(db, "SELECT id,zoneid,uid,pid,orderno,msg,state FROM paylog"
                            " WHERE zoneid=? AND uid=? AND state=2 ORDER BY id ASC");
        failed = !select.ok();
        if (!failed) {
            sqlite3_bind_int(select.get(), 1, zoneId);
            sqlite3_bind_int64(select.get(), 2, uid);
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) onPaylogRow(select.get(), list);
            failed = rc != SQLITE_DONE;
        }
    }
    if (failed) logFailure("查询记录失败，错误码:%d ，错误原因:%s\n");
    return !failed;
}

// The column numbers follow the SELECT in loadVPayLogs, so both must change together.
void SqliteManager::onPaylogRow(sqlite3_stmt* row, Vector<Ref*>& list) {
    auto* paylog = new Paylog();
    paylog->id = sqlite3_column_int(row, 0);
    paylog->zoneid = sqlite3_column_int(row, 1);
    paylog->uid = sqlite3_column_int64(row, 2);
    paylog->pid = columnText(row, 3);
    paylog->orderno = columnText(row, 4);
    paylog->msg = columnText(row, 5);
    paylog->state = sqlite3_column_int(row, 6);
    list.pushBack(paylog);
    // Gives up the reference from new; the list's own keeps the row alive for the log line below.
    paylog->release();
    log("vpaylog=%s-%s--s=%d", paylog->pid.c_str(), paylog->orderno.c_str(), paylog->state);
}

void SqliteManager::updatePaylog(const std::string&, const std::string& orderNo, const std::string& msg,
                                 int state) {
    log("SqliteManager---updatePaylog=%s", orderNo.c_str());
    // An empty message keeps the stored one (a store receipt).
    const bool setMsg = state == 2 && !msg.empty();
    if (state != 1 && state != 2 && state != 3) return;
    bool written = false;
    if (enter()) {
        Prepared update(mDb, setMsg ? "UPDATE paylog SET state=?, msg=? WHERE orderno=?"
                                    : "UPDATE paylog SET state=? WHERE orderno=?");
        if (update.ok()) {
            sqlite3_bind_int(update.get(), 1, state);
            if (setMsg) update.text(2, msg);
            // With a message the order number is parameter 3, after state and msg; without one it
            // is 2.
            update.text(setMsg ? 3 : 2, orderNo);
            // An order number that matches no row also ends in SQLITE_DONE, so it is not logged as
            // a failure.
            written = sqlite3_step(update.get()) == SQLITE_DONE;
        }
    }
    if (!written) logFailure("插入记录失败Paylog，错误码:%d ，错误原因:%s\n");
    leave();
}

} // namespace kite::app
