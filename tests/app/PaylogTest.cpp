/*
 * Exercises the payment log through the manager, the script calls and the payment result, and
 * checks the outcome in the SQLite file itself. Rows go in by insertPaylog, updatePaylog or
 * showWxPayResult; answers come back through evaluated GameJSB calls or through query, which opens
 * a separate read-only connection each time. startLog puts a new manager in the global's place and
 * so acts as an app restart: a test first changes the file or the created mark, then calls it. The
 * isOpen checks show that the manager keeps no connection between calls, which lets tests replace
 * the file under it.
 */
#include "ServiceWorld.h"

#include "app/sql/SqliteManager.h"
#include "base/UserDefault.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace kite::apptest {
namespace {

using app::SqliteManager;

// The payment log behind the GameJSB slots, read back with bare SQLite.
class PaylogTest : public ServiceWorldFixture {
protected:
    void SetUp() override {
        // The base fixture goes first, because startLog already uses the global object and the
        // folders.
        ServiceWorldFixture::SetUp();
        startLog();
    }
    void startLog() {
        // A reference to the global's pointer, so the assignment below changes what the script
        // calls use. The old manager is released before its pointer is overwritten; paylogs is a
        // plain alias without a reference of its own and changes with each startLog.
        auto*& manager = app::Global::getInstance()->mSqliteManager;
        if (manager) manager->release();
        manager = new SqliteManager();
        manager->init();
        paylogs = manager;
    }
    std::string file() const { return platform::folders().documents() + "zkgame_wc.db"; }
    // The rows as "orderno:msg:state" joined by spaces, or the schema text.
    std::string query(const std::string& sql) const {
        sqlite3* db = nullptr;
        std::string out;
        // Read-only without the create flag: a missing log gives an empty result here and is not
        // brought into being by the check itself.
        if (sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* stmt = nullptr;
            sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr);
            // A statement that failed to prepare stays null and the loop is skipped, so an SQL
            // error looks the same as no rows: an empty string.
            while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
                if (!out.empty()) out += " ";
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    out += (i ? ":" : "") + std::string(text ? text : "");
                }
            }
            sqlite3_finalize(stmt);
        }
        // SQLite hands out a handle even when opening fails, so the close stands outside the
        // success branch. Closing a null handle does nothing.
        sqlite3_close(db);
        return out;
    }
    std::string rows() const { return query("SELECT orderno, msg, state FROM paylog ORDER BY id"); }
    SqliteManager* paylogs = nullptr;
};

TEST_F(PaylogTest, FirstStartMakesTheTablePrivateAndMarked) {
    // sqlite_master keeps the text the table was created with, so this compares the schema in the
    // file with the manager's own constant.
    EXPECT_EQ(SqliteManager::kCreateTable, query("SELECT sql FROM sqlite_master WHERE name = 'paylog'"));
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey(SqliteManager::kCreatedKey, false));
    struct stat info {};
    ASSERT_EQ(0, ::stat(file().c_str(), &info));
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(0600u, info.st_mode & 0777u);
    EXPECT_FALSE(paylogs->isOpen());
}

// A lost mark runs the creation again, and the paid rows stay.
TEST_F(PaylogTest, RowsOutliveALostMark) {
    ASSERT_TRUE(paylogs->insertPaylog(1, 7, "", "A", "", 2));
    UserDefault::getInstance()->setBoolForKey(SqliteManager::kCreatedKey, false);
    startLog();
    // Shows that the creation really ran a second time; without this line the surviving row would
    // prove nothing. The row reads "A::2" because its message is empty.
    EXPECT_TRUE(hasLine("SqliteManager---createDataBase"));
    EXPECT_EQ("A::2", rows());
    EXPECT_TRUE(UserDefault::getInstance()->getBoolForKey(SqliteManager::kCreatedKey, false));
}

// Five rows, two of which match zone 1, user 7 and state 2: X has another zone, Y another user and
// Z state 3. The answer ends each order with "|", and for the agent "apple" it adds the message
// after a colon, giving "A:m1|B:m'2|" against "A|B|" for "union".
TEST_F(PaylogTest, VerifyOrderNosListsPaidRowsOfTheZoneAndUser) {
    paylogs->insertPaylog(1, 7, "", "A", "m1", 2);
    paylogs->insertPaylog(2, 7, "", "X", "", 2);
    paylogs->insertPaylog(1, 8, "", "Y", "", 2);
    paylogs->insertPaylog(1, 7, "", "Z", "", 3);
    paylogs->insertPaylog(1, 7, "", "B", "m'2", 2);
    EXPECT_FALSE(paylogs->isOpen());
    struct Case {
        const char* agent;
        const char* expected;
    } cases[] = {{"apple", "A:m1|B:m'2|"}, {"union", "A|B|"}};
    for (const Case& c : cases) {
        app::Global::getInstance()->mAgent = c.agent;
        EXPECT_EQ(c.expected, eval("cc.GameJSB.sharedGJSB().getVerifyOrderNos(1, '7')")) << c.agent;
    }
    // A zone without rows gives an empty string, not an error.
    EXPECT_EQ("", eval("cc.GameJSB.sharedGJSB().getVerifyOrderNos(3, '7')"));
    EXPECT_TRUE(logic->mPaylogList.empty());
    EXPECT_FALSE(paylogs->isOpen());
}

TEST_F(PaylogTest, StateChangesByOrderNumber) {
    // 6000 characters, so that a message cut to some shorter length on its way in or out would
    // fail the comparison.
    const std::string receipt(6000, 'r');
    paylogs->insertPaylog(1, 7, "p", "A", receipt, 2);
    // A second row with the same order number: inserting does not merge them, and a state change
    // by order number reaches both.
    paylogs->insertPaylog(1, 7, "p", "A", "second", 2);
    paylogs->insertPaylog(1, 7, "", "B", "kept", 2);
    // State 2 without a message keeps the receipt.
    run("cc.GameJSB.sharedGJSB().setVPaylogState('A', 2);");
    EXPECT_EQ("A:" + receipt + ":2 A:second:2 B:kept:2", rows());
    // States 0 and 4 leave the row as it was, state and message alike.
    for (int ignored : {0, 4}) {
        paylogs->updatePaylog("", "B", "", ignored);
        EXPECT_EQ("B:kept:2", query("SELECT orderno, msg, state FROM paylog WHERE orderno = 'B'")) << ignored;
    }
    // State 2 with a message replaces the stored one, "kept" becoming "new", while the call above
    // with state 2 and no message left the receipt alone.
    paylogs->updatePaylog("", "B", "new", 2);
    run("cc.GameJSB.sharedGJSB().setVPaylogState('A', 1);");
    EXPECT_EQ("A:" + receipt + ":1 A:second:1 B:new:2", rows());
    // The 'A|' is the script's own return value, not a list from the log. It shows that
    // setVPaylogState ran to its end without throwing.
    EXPECT_EQ("A|",
              eval("(function () { cc.GameJSB.sharedGJSB().setVPaylogState('B', 3); return 'A|'; })()"));
    // A now has state 1 and B state 3, so no row of state 2 is left to list.
    EXPECT_EQ("", eval("cc.GameJSB.sharedGJSB().getVerifyOrderNos(1, '7')"));
    EXPECT_FALSE(paylogs->isOpen());
}

// Values never become SQL text.
TEST_F(PaylogTest, QuotesAndSqlInValuesAreStoredAsGiven) {
    // The quote and bracket would end a VALUES list if the text were pasted into the statement.
    // Reading the same text back shows that the table still stands and the value was stored whole.
    const std::string hostile = "x'); DROP TABLE paylog; --";
    ASSERT_TRUE(paylogs->insertPaylog(1, 7, hostile, hostile, "it's", 2));
    app::Global::getInstance()->mAgent = "apple";
    EXPECT_EQ(hostile + ":it's|", eval("cc.GameJSB.sharedGJSB().getVerifyOrderNos(1, '7')"));
}

TEST_F(PaylogTest, PaidResultWritesTheRowAfterPayok) {
    startMain();
    auto* global = app::Global::getInstance();
    global->mPayZoneId = 4;
    global->mPayUid = 9;
    global->mPayInfo = "W1";
    // Result 1 writes a row from the three pay fields: zone 4, user 9, order W1, state 2, with
    // product and message empty. Result 2 below adds no row and leaves this one unchanged.
    logic->showWxPayResult(1);
    EXPECT_EQ("payok(W1,)", takeCalls());
    EXPECT_EQ("4:9::W1::2", query("SELECT zoneid, uid, pid, orderno, msg, state FROM paylog"));
    logic->showWxPayResult(2);
    EXPECT_EQ("4:9::W1::2", query("SELECT zoneid, uid, pid, orderno, msg, state FROM paylog"));
}

TEST_F(PaylogTest, AFailedInsertSaysSo) {
    // A folder in the file's place: nothing opens.
    std::filesystem::remove(file());
    // The file has to be gone first, since a folder cannot be made over it. SQLite cannot open a
    // folder as a database.
    std::filesystem::create_directory(file());
    EXPECT_FALSE(paylogs->insertPaylog(1, 7, "", "A", "", 2));
    EXPECT_FALSE(paylogs->isOpen());
    const auto lines = logLines();
    EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
                  // rfind from position 0 tests for a prefix, so the error code after the colon
                  // may vary. The count asks for exactly one such line.
                  return l.rfind("插入记录失败Paylog，错误码:", 0) == 0;
              }));
}

// What a script's call of getVerifyOrderNos gives: its text, or "thrown: " and the error.
constexpr const char* kVerifyCall =
    "(function () { try { return '[' + cc.GameJSB.sharedGJSB().getVerifyOrderNos(1, '7') + ']'; }"
    " catch (e) { return 'thrown: ' + e; } })()";

// The brackets that kVerifyCall puts round the answer tell an empty list, "[]", from a call that
// threw.
TEST_F(PaylogTest, AnUnreadableLogFailsTheScriptCallAndAnEmptyOneHasNoOrders) {
    EXPECT_EQ(eval(kVerifyCall), "[]");
    // A folder in the file's place, after the start: the query cannot run.
    std::filesystem::remove(file());
    std::filesystem::create_directory(file());
    clearLog();
    const std::string failed = eval(kVerifyCall);
    EXPECT_EQ(failed.rfind("thrown: ", 0), 0u) << failed;
    EXPECT_NE(failed.find("js_kite_custom_GameJSB_getVerifyOrderNos : Native call failed"), std::string::npos)
        << failed;
    EXPECT_TRUE(hasLine("getVerifyOrderNos: the payment log cannot be read"));
    EXPECT_FALSE(hasLine("result==<0 bytes>"));
}

TEST_F(PaylogTest, ADamagedLogIsKeptAsideAtStartAndANewOneMade) {
    ASSERT_TRUE(paylogs->insertPaylog(1, 7, "", "A", "", 2));
    // These bytes do not begin with the SQLite header, so the file is refused as a whole and no
    // row can be saved from it.
    const std::string garbage = std::string(3000, '\x01') + "not a database";
    {
        std::ofstream out(file(), std::ios::binary | std::ios::trunc);
        out << garbage;
    }
    clearLog();
    startLog();
    const std::vector<std::string> lines = logLines();
    EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
                  return l == "payment log: damaged database (file is not a database): " + file() +
                                  " kept aside as " + file() + ".damaged";
              }));
    std::ifstream aside(file() + ".damaged", std::ios::binary);
    // The file kept aside has to be the damaged one byte for byte, while the log's own path holds
    // a new database with the table.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), garbage);
    EXPECT_EQ(SqliteManager::kCreateTable, query("SELECT sql FROM sqlite_master WHERE name = 'paylog'"));
    // Nothing of it could be read: the first answer is a failure, not "no orders".
    EXPECT_EQ(eval(kVerifyCall).rfind("thrown: ", 0), 0u);
    // The failure is reported once. The order of the two calls matters: the first uses it up, and
    // the second reads the new, empty log.
    EXPECT_EQ(eval(kVerifyCall), "[]");
    // A log lost while the mark stays starts again with its table.
    std::filesystem::remove(file());
    startLog();
    EXPECT_EQ(eval(kVerifyCall), "[]");
}

// A log of many pages damaged in one place: the rows SQLite can still read go into the new log,
// ids and order kept, with one line of how many were saved and lost; where none could be read,
// the first answer is a failure.
TEST_F(PaylogTest, TheReadableRowsOfADamagedLogAreSaved) {
    constexpr int kRows = 60;
    app::Global::getInstance()->mAgent = "union";
    // Each damage gives an offset and a length. With 7 pages of 4096 bytes, the middle case hits
    // offset 7 / 2 * 4096 = 12288, the fourth page, and the cut keeps 7 * 6 / 10 = 4 pages. Both
    // leave the first page, which holds the header and schema, intact.
    const struct {
        const char* name;
        // The bytes overwritten, from the page size and the file's size.
        std::function<std::pair<size_t, size_t>(size_t page, size_t size)> damage;
        bool someSaved;
        bool lastSaved;
    } cases[] = {
        {"the last page", [](size_t page, size_t size) { return std::pair(size - page, page); }, true, false},
        {"a page in the middle",
         [](size_t page, size_t size) { return std::pair(size / page / 2 * page, page); }, true, true},
        // Cut short: nothing is overwritten, the rest of the file goes.
        {"cut short",
         [](size_t page, size_t size) { return std::pair(size / page * 6 / 10 * page, size_t(0)); }, true,
         false},
        {"the header", [](size_t, size_t) { return std::pair(size_t(0), size_t(100)); }, false, false},
        {"the whole file", [](size_t, size_t size) { return std::pair(size_t(0), size); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no log and no copy kept aside, so ids count from 1 again and row i
        // carries order "o" and i.
        std::filesystem::remove(file());
        std::filesystem::remove(file() + ".damaged");
        startLog();
        for (int i = 1; i <= kRows; ++i)
            ASSERT_TRUE(paylogs->insertPaylog(1, 7, std::string(300, 'p'), "o" + std::to_string(i), "m", 2));
        const size_t page = std::stoul(query("PRAGMA page_size"));
        const size_t size = std::filesystem::file_size(file());
        // The 300-character values spread the rows over several pages. With at least 6, the middle
        // and cut cases stay clear of the first page.
        ASSERT_GE(size / page, 6u);
        const auto [from, length] = c.damage(page, size);
        {
            // Opening for both reading and writing keeps the existing bytes; an output stream
            // alone would empty the file.
            std::fstream out(file(), std::ios::binary | std::ios::in | std::ios::out);
            out.seekp(static_cast<std::streamoff>(from));
            out << std::string(length, 'Z');
        }
        // A length of 0 marks the cut: nothing was written above, and the file now ends at the
        // offset.
        if (length == 0) std::filesystem::resize_file(file(), from);
        clearLog();
        startLog();
        const std::vector<std::string> lines = logLines();
        const auto figures = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("payment log: ", 0) == 0 && l.find(" rows saved from ") != std::string::npos;
        });
        ASSERT_NE(figures, lines.end());
        // 13 is the length of "payment log: ", and stoi stops at the space after the number.
        const int saved = std::stoi(figures->substr(13));
        const std::string source = " rows saved from " + file() + ".damaged, ";
        if (c.someSaved) {
            EXPECT_GT(saved, 0);
            EXPECT_LT(saved, kRows);
            EXPECT_EQ(*figures, "payment log: " + std::to_string(saved) + source +
                                    std::to_string(kRows - saved) +
                                    " lost: database disk image is malformed");
        } else {
            EXPECT_EQ(*figures,
                      "payment log: 0" + source + "how many were lost is unknown: file is not a database");
        }
        // The saved rows in their order, the last one among them when its page was whole.
        const std::string now = query("SELECT id, orderno FROM paylog ORDER BY id");
        std::string listed = "[";
        size_t count = 0;
        std::istringstream rowsNow(now);
        for (std::string row; rowsNow >> row; ++count) {
            const std::string id = row.substr(0, row.find(':'));
            // Compares id with order number, for example "17:o17", so a saved row that was given a
            // new id would fail here.
            EXPECT_EQ(row, id + ":o" + id);
            listed += "o" + id + "|";
        }
        EXPECT_EQ(count, static_cast<size_t>(saved));
        EXPECT_EQ(now.find(std::to_string(kRows) + ":o" + std::to_string(kRows)) != std::string::npos,
                  c.lastSaved);
        if (c.someSaved) {
            EXPECT_EQ(eval(kVerifyCall), listed + "]");
        } else {
            // With nothing saved, the first call must fail and the second answers from the new
            // log. A partly saved log answers with its rows at the first call.
            EXPECT_EQ(eval(kVerifyCall).rfind("thrown: ", 0), 0u);
            EXPECT_TRUE(hasLine("payment log: nothing of the damaged log could be read"));
            EXPECT_EQ(eval(kVerifyCall), "[]");
        }
        EXPECT_EQ(query("PRAGMA quick_check"), "ok");
        // New rows come after the saved ones.
        ASSERT_TRUE(paylogs->insertPaylog(1, 7, "", "new", "", 2));
        EXPECT_EQ(query("SELECT orderno FROM paylog ORDER BY id DESC LIMIT 1"), "new");
    }
}

} // namespace
} // namespace kite::apptest
