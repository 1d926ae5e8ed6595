/*
 * Runs the SQLite wrapper and its statements against real database files in the platform's
 * folders. The fixture opens a database holding one three-row table; a test compiles SQL through
 * the wrapper into a statement it owns, then binds, steps and reads it. The wrapper counts its
 * live statements, so several tests end one side first and check what the other still answers. The
 * later tests are about open itself: which paths it accepts, with what access, and which mode new
 * files get.
 */
#include "AppTestFixture.h"

#include "app/sql/SQLiteStatement.h"
#include "app/sql/SQLiteWrapper.h"
#include "base/Folders.h"

#include <gtest/gtest.h>

#include <memory>

namespace kite::apptest {
namespace {

using app::SQLiteStatement;
using app::SQLiteWrapper;

// db is a fixture member, so statements held in a test body's locals are destroyed before it. A
// test that wants the other order has to close or destroy a wrapper itself.
class SqliteWrapperTest : public AppFixture {
protected:
    // A fatal assertion in SetUp makes gtest skip the test body, so the tests may rely on an open
    // database and a filled table.
    void SetUp() override {
        AppFixture::SetUp();
        path = platform::folders().documents() + "t.db";
        ASSERT_TRUE(db.open(path));
        // directStatement runs the whole string, several statements in one call. Rows 2 and 3 hold
        // SQL NULL and the text 'null', which read the same as strings. The columns have no
        // declared type, so SQLite stores values as they are bound, without converting them.
        ASSERT_TRUE(db.directStatement("CREATE TABLE t (a, b); INSERT INTO t VALUES (1, 'x');"
                                       "INSERT INTO t VALUES (2, NULL); INSERT INTO t VALUES (3, 'null');"));
    }
    // Takes ownership of the raw pointer the wrapper returns. The result is null when the text
    // gives no statement, so check it before use where that can happen.
    std::unique_ptr<SQLiteStatement> prepare(const std::string& sql) {
        return std::unique_ptr<SQLiteStatement>(db.statement(sql));
    }
    std::string path;
    SQLiteWrapper db;
};

TEST_F(SqliteWrapperTest, RowsWrapAroundAndStepsReportAsTheirKind) {
    auto select = prepare("SELECT a, b FROM t ORDER BY a");
    ASSERT_TRUE(select);
    // Row 2 adds "2" + "null" + ";" because a NULL column reads as the text "null". The loop ends
    // at the first step that finds no row.
    std::string seen;
    while (select->nextRow()) seen += std::to_string(select->valueInt(0)) + select->valueString(1) + ";";
    EXPECT_EQ("1x;2null;3null;", seen);
    // Done rewound it: the next step is the first row again.
    ASSERT_TRUE(select->nextRow());
    EXPECT_EQ(1, select->valueInt(0));
    // A row is not done: execute gives false and does not rewind.
    EXPECT_FALSE(select->execute());
    // execute stepped from row 1 to row 2 and left row 2 current, hence 2 and not 1.
    EXPECT_EQ(2, select->valueInt(0));
    // reset steps once, then rewinds.
    EXPECT_TRUE(select->reset());
    ASSERT_TRUE(select->nextRow());
    EXPECT_EQ(1, select->valueInt(0));
}

TEST_F(SqliteWrapperTest, NullAndTextNullDifferOnlyByType) {
    auto select = prepare("SELECT b FROM t ORDER BY a");
    ASSERT_TRUE(select->nextRow());
    // These are SQLite's own column type codes: 3 is text and 5 is NULL. Rows 2 and 3 give the
    // same string, so only dataType tells them apart.
    EXPECT_EQ(3, select->dataType(0));
    ASSERT_TRUE(select->nextRow());
    EXPECT_EQ(5, select->dataType(0));
    EXPECT_EQ("null", select->valueString(0));
    ASSERT_TRUE(select->nextRow());
    EXPECT_EQ(3, select->dataType(0));
    EXPECT_EQ("null", select->valueString(0));
}

TEST_F(SqliteWrapperTest, IndexesOutsideTheStatementReadAsNull) {
    // One parameter and one column, so index 0 is the sole valid index for both binding and
    // reading.
    auto select = prepare("SELECT a FROM t WHERE a = ?");
    // No current row yet, then columns past the row's end.
    EXPECT_EQ(5, select->dataType(0));
    EXPECT_EQ(0, select->valueInt(0));
    EXPECT_EQ("null", select->valueString(0));
    // The wrapper counts parameters from 0, while SQLite's own bind calls count from 1. Here 1 is
    // already past the end, and it has to fail instead of reaching a neighbouring parameter.
    EXPECT_FALSE(select->bind(1, 1));
    EXPECT_FALSE(select->bind(-1, std::string("a")));
    EXPECT_FALSE(select->bindNull(5));
    // Binding 2 matches a stored row, so the loop below reads bad columns of a real row, not of a
    // missing one.
    ASSERT_TRUE(select->bind(0, 2));
    ASSERT_TRUE(select->nextRow());
    for (int column : {-1, 1, 1000}) {
        EXPECT_EQ(5, select->dataType(column)) << column;
        EXPECT_EQ(0, select->valueInt(column)) << column;
        EXPECT_EQ("null", select->valueString(column)) << column;
    }
}

TEST_F(SqliteWrapperTest, BindsKeepTheirTypeAndOnlyTheFirstStatementCompiles) {
    // The DELETE after the first semicolon is never compiled. If it ran with the insert, the rows
    // read back below would be gone.
    auto insert = prepare("INSERT INTO t VALUES (?, ?); DELETE FROM t;");
    ASSERT_TRUE(insert);
    // The argument's C++ type picks the stored type: 7.0 is kept as real although it is whole, and
    // "12" stays text although it looks like a number.
    ASSERT_TRUE(insert->bind(0, 7.0));
    ASSERT_TRUE(insert->bind(1, std::string("12")));
    EXPECT_TRUE(insert->execute());
    // SQLite refuses to bind a statement that has been stepped and not reset. This works because
    // execute rewinds the insert when it is done.
    ASSERT_TRUE(insert->bind(0, 8));
    ASSERT_TRUE(insert->bindNull(1));
    EXPECT_TRUE(insert->execute());
    // The fixture's rows stop at a = 3, so a >= 7 selects just the two inserted rows, 7.0 before
    // 8.
    auto read = prepare("SELECT typeof(a), typeof(b) FROM t WHERE a >= 7 ORDER BY a");
    ASSERT_TRUE(read->nextRow());
    EXPECT_EQ("real", read->valueString(0));
    EXPECT_EQ("text", read->valueString(1));
    ASSERT_TRUE(read->nextRow());
    EXPECT_EQ("integer", read->valueString(0));
    EXPECT_EQ("null", read->valueString(1));
}

TEST_F(SqliteWrapperTest, TextsWithoutAStatementGiveNullAndLogWhy) {
    // Empty text is no error to SQLite: it reports success, code 0, and yields no statement. That
    // is why the log line shows 0, while the misspelt SELECT below leaves a syntax error in
    // lastError.
    EXPECT_FALSE(prepare(""));
    EXPECT_TRUE(hasLine("Fun SQLiteStatement::SQLiteStatement(std::string const& statement, sqlite3* db) "
                        "ErrorCode stmt_ is 0"));
    EXPECT_FALSE(prepare("SELEC nothing"));
    EXPECT_NE(std::string::npos, db.lastError().find("syntax error"));
    // A failed compile must not stay in the count of live statements.
    EXPECT_EQ(0u, db.liveStatements());
}

TEST_F(SqliteWrapperTest, TransactionsAndCallsWithoutAConnection) {
    EXPECT_TRUE(db.begin());
    EXPECT_TRUE(db.directStatement("DELETE FROM t"));
    EXPECT_TRUE(db.rollback());
    // The rollback already ended the transaction, so there is nothing left to commit.
    EXPECT_FALSE(db.commit());
    auto count = prepare("SELECT count(*) FROM t");
    ASSERT_TRUE(count->nextRow());
    // All three rows are back, so begin really opened a transaction around the DELETE.
    EXPECT_EQ(3, count->valueInt(0));

    // Never opened: its calls must report failure through their results, with a null pointer from
    // statement.
    SQLiteWrapper closed;
    EXPECT_FALSE(closed.begin());
    EXPECT_FALSE(closed.directStatement("SELECT 1"));
    EXPECT_EQ(nullptr, closed.statement("SELECT 1"));
}

// Statements live on after their wrapper: closing finalizes them, and they turn inert.
TEST_F(SqliteWrapperTest, WrapperGoingFirstLeavesItsStatementsInert) {
    auto select = prepare("SELECT a FROM t");
    auto other = prepare("SELECT b FROM t");
    ASSERT_TRUE(select->nextRow());
    {
        auto early = std::make_unique<SQLiteWrapper>();
        ASSERT_TRUE(early->open(path));
        // The new statement is compiled on the inner wrapper's connection first; then reset
        // destroys the old one, which belonged to db. When the block ends, select outlives the
        // wrapper that made it.
        select.reset(early->statement("SELECT a FROM t"));
        ASSERT_TRUE(select);
    }
    EXPECT_FALSE(select->nextRow());
    EXPECT_FALSE(select->bind(0, 1));
    EXPECT_EQ("null", select->valueString(0));
    db.closeSqlite();
    EXPECT_EQ(nullptr, db.handle());
    EXPECT_EQ(0u, db.liveStatements());
    // This statement came from db, so it is closeSqlite and not a destructor that made it inert.
    // Rewinding it still reports true, as there is nothing left to do.
    EXPECT_FALSE(other->nextRow());
    EXPECT_TRUE(other->restartSelect());
}

TEST_F(SqliteWrapperTest, StatementGoingFirstLeavesTheWrapper) {
    auto select = prepare("SELECT a FROM t");
    EXPECT_EQ(1u, db.liveStatements());
    // This is the smart pointer's reset, which destroys the statement, not the statement's own
    // reset. The statement has to leave the wrapper's list, or the close below would finalize it a
    // second time.
    select.reset();
    EXPECT_EQ(0u, db.liveStatements());
    db.closeSqlite();
}

TEST_F(SqliteWrapperTest, OpenAgainClosesTheEarlierConnection) {
    auto select = prepare("SELECT a FROM t");
    // The second file is new and has no table t, so the failing query below shows that db now
    // talks to the new connection.
    ASSERT_TRUE(db.open(platform::folders().documents() + "other.db"));
    EXPECT_FALSE(select->nextRow());
    EXPECT_FALSE(db.directStatement("SELECT * FROM t"));
    EXPECT_EQ(0u, db.liveStatements());
}

// Read and write inside Documents/ and Library/Caches/, read only in the bundle, nowhere else:
// not the data root, Keychain/ (directly, by "..", or through a link) or Library/Preferences/.
TEST_F(SqliteWrapperTest, OpensWhereScriptsMayWriteAndTheBundleReadOnly) {
    const auto& folders = platform::folders();
    // A relative link target is resolved from the folder holding the link, so Documents/key leads
    // to the Keychain folder beside Documents.
    std::filesystem::create_symlink("../Keychain", folders.documents() + "key");
    {
        // The database is built in Caches, where the wrapper may write, and moved into the bundle
        // once the end of the block has closed it.
        SQLiteWrapper shipped;
        ASSERT_TRUE(shipped.open(folders.caches() + "seed.db"));
        ASSERT_TRUE(shipped.directStatement("CREATE TABLE s (a); INSERT INTO s VALUES (7);"));
    }
    std::filesystem::rename(folders.caches() + "seed.db", folders.bundleRoot + "shipped.db");
    // The process id keeps test runs side by side from meeting in the same file.
    const std::string outside = "/tmp/outside-" + std::to_string(getpid()) + ".db";
    // Refused means the path is rejected with a log line. Fails means the place is allowed but the
    // open itself does not succeed, as with a missing bundle file, and no refusal is logged.
    enum Opens { ReadWrite, ReadOnly, Refused, Fails };
    struct Case {
        std::string path;
        Opens opens;
    } cases[] = {
        {folders.documents() + "a.db", ReadWrite},
        {folders.documents() + "sub/../b.db", ReadWrite},
        {folders.caches() + "c.db", ReadWrite},
        {folders.bundleRoot + "shipped.db", ReadOnly},
        {folders.bundleRoot + "missing.db", Fails},
        {folders.dataRoot + "a.db", Refused},
        {folders.documents() + "../Keychain/x.db", Refused},
        {folders.keychain() + "x.db", Refused},
        {folders.documents() + "key/x.db", Refused},
        {folders.preferences() + "p.db", Refused},
        {folders.documents() + "../../outside.db", Refused},
        {outside, Refused},
        {"relative.db", Refused},
        {"", Refused},
    };
    for (const Case& c : cases) {
        clearLog();
        SQLiteWrapper wrapper;
        EXPECT_EQ(c.opens == ReadWrite || c.opens == ReadOnly, wrapper.open(c.path)) << c.path;
        EXPECT_EQ(c.opens == Refused, hasLine("sql open refused: " + c.path)) << c.path;
        if (c.opens == ReadWrite) {
            EXPECT_TRUE(wrapper.directStatement("CREATE TABLE w (a); INSERT INTO w VALUES (1);")) << c.path;
        } else if (c.opens == ReadOnly) {
            auto read = std::unique_ptr<SQLiteStatement>(wrapper.statement("SELECT a FROM s"));
            ASSERT_NE(read, nullptr);
            EXPECT_TRUE(read->nextRow());
            EXPECT_EQ(7, read->valueInt(0));
            // Reading worked just above, so this failure comes from the access mode and not from a
            // bad connection.
            EXPECT_FALSE(wrapper.directStatement("INSERT INTO s VALUES (8)"));
            EXPECT_EQ("attempt to write a readonly database", wrapper.lastError());
        } else {
            EXPECT_EQ(nullptr, wrapper.handle()) << c.path;
            EXPECT_FALSE(std::filesystem::exists(c.path)) << c.path;
        }
    }
    // Some refused paths reach these files by way of ".." or the link, so the real locations are
    // checked as well.
    for (const std::string& made : {folders.keychain() + "x.db", folders.dataRoot + "a.db", outside})
        EXPECT_FALSE(std::filesystem::exists(made)) << made;
}

// A new database file, and the journal SQLite keeps beside it, are the user's only; a file
// that was there keeps its mode.
TEST_F(SqliteWrapperTest, NewDatabaseFilesAreTheUsersOnly) {
    namespace fs = std::filesystem;
    const std::string fresh = platform::folders().caches() + "fresh.db";
    const std::string kept = platform::folders().documents() + "kept.db";
    // SQLite takes an empty file for a new database, so this one can be opened and filled while
    // its mode was set beforehand.
    writeFile(kept, "");
    fs::permissions(kept, fs::perms(0644));
    SQLiteWrapper wrapper;
    ASSERT_TRUE(wrapper.open(fresh));
    EXPECT_EQ(fs::perms(0600), fs::status(fresh).permissions() & fs::perms::mask);
    // SQLite by default deletes the rollback journal after a commit. PERSIST leaves it on disk,
    // where its mode can be checked.
    ASSERT_TRUE(wrapper.directStatement("PRAGMA journal_mode = PERSIST; CREATE TABLE t (a);"));
    ASSERT_TRUE(fs::exists(fresh + "-journal"));
    EXPECT_EQ(fs::perms(0600), fs::status(fresh + "-journal").permissions() & fs::perms::mask);
    // Opening again on the same wrapper closes the connection to the fresh file first.
    ASSERT_TRUE(wrapper.open(kept));
    EXPECT_TRUE(wrapper.directStatement("CREATE TABLE t (a);"));
    EXPECT_EQ(fs::perms(0644), fs::status(kept).permissions() & fs::perms::mask);
}

TEST_F(SqliteWrapperTest, InitializingNamesAPathInTheDocumentsAndOpensNothing) {
    SQLiteWrapper fresh;
    // The call returns and logs the full path but leaves no handle and no file, so a database is
    // there only after a separate open.
    EXPECT_EQ(platform::folders().documents() + "game.db", fresh.initializing("game.db", "", ""));
    EXPECT_TRUE(hasLine("db path=" + platform::folders().documents() + "game.db"));
    EXPECT_EQ(nullptr, fresh.handle());
    EXPECT_FALSE(std::filesystem::exists(platform::folders().documents() + "game.db"));
}

} // namespace
} // namespace kite::apptest
