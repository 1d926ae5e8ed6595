/*
 * Tests the sql object that scripts use for SQLite: opening, stepping, binding, errors, refused
 * paths and the lifetime of native handles. SetUp leaves an open wrapper in the script variable
 * db, a table t with three rows and a helper rows, and the cases work on these globals through run
 * and eval. A statement comes from its wrapper's connection and depends on it, so the last case
 * closes and collects the two in different orders.
 */
#include "ServiceWorld.h"

#include "base/Folders.h"
#include "bindings/table/OwnedHandles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kite::apptest {
namespace {

// The scripts' "sql" object in the app's script world, on a database in the documents.
class SqlScriptTest : public ServiceWorldFixture {
protected:
    void SetUp() override {
        ServiceWorldFixture::SetUp();
        // The second row holds NULL and the third the text null. Both read back as null, so rows
        // prints the data type between the values to tell them apart: 3 for text, 5 for NULL.
        run("var db = new sql.SQLiteWrapper();"
            "var opened = db.open(db.initializing('s.db', '', ''));"
            "db.directStatement(\"CREATE TABLE t (a, b); INSERT INTO t VALUES (1, 'x');"
            " INSERT INTO t VALUES (2, NULL); INSERT INTO t VALUES (3, 'null');\");"
            "function rows(s) { var out = []; while (s.nextRow()) out.push(s.valueString(0) + ':' + "
            "s.dataType(1) + ':' + s.valueString(1)); return out.join(' '); }");
        ASSERT_EQ("true", eval("opened"));
    }
};

TEST_F(SqlScriptTest, TheObjectHoldsBothClasses) {
    EXPECT_EQ("function function true true",
              eval("[typeof sql.SQLiteWrapper, typeof sql.SQLiteStatement,"
                   " db.__nativeObj, new sql.SQLiteStatement().__nativeObj].join(' ')"));
}

TEST_F(SqlScriptTest, StepsReadRowsAndWrapAround) {
    run("var s = db.statement('SELECT a, b FROM t ORDER BY a');");
    EXPECT_EQ("1:3:x 2:5:null 3:3:null", eval("rows(s)"));
    // The statement has run past its last row, so nextRow begins again at the first. execute also
    // steps, here to row 2, but returns false because a row is waiting and the statement has not
    // finished. Script evaluates the array from left to right, so each value belongs to the step
    // before it.
    EXPECT_EQ("true 1 false 2 true true 1", eval("[s.nextRow(), s.valueInt(0), s.execute(), s.valueInt(0), "
                                                 "s.reset(), s.nextRow(), s.valueInt(0)].join(' ')"));
}

// Column a has no declared type, so SQLite stores what was bound without converting it. That is
// why the number 7 shows up as real 7.0 and the text 12 stays text.
TEST_F(SqlScriptTest, BindTakesTextsAsTextAndAllElseAsNumbers) {
    struct Case {
        const char* value;
        const char* stored;
    } cases[] = {
        {"'abc'", "text abc"},
        {"7", "real 7.0"},
        {"true", "real 1.0"},
        {"'12'", "text 12"},
    };
    for (const Case& c : cases) {
        // Emptying the table first leaves one row, so the SELECT below can only read the value
        // just bound.
        run("db.directStatement('DELETE FROM t');"
            "var ins = db.statement('INSERT INTO t (a) VALUES (?)');");
        EXPECT_EQ("true true", eval(std::string("[ins.bind(0, ") + c.value + "), ins.execute()].join(' ')"));
        EXPECT_EQ(c.stored,
                  eval("(function () { var r = db.statement('SELECT typeof(a), a FROM t'); r.nextRow();"
                       " return r.valueString(0) + ' ' + r.valueString(1); })()"))
            << c.value;
    }
    // Positions count from 0 and the statement has a single placeholder, so 0 is accepted even
    // after an execute, while 3 and -1 are refused.
    EXPECT_EQ("true false false", eval("[ins.bindNull(0), ins.bind(3, 'x'), ins.bindNull(-1)].join(' ')"));
}

TEST_F(SqlScriptTest, CompileFailuresAndErrors) {
    EXPECT_EQ("null", eval("db.statement('')"));
    EXPECT_TRUE(hasLine("Fun SQLiteStatement::SQLiteStatement(std::string const& statement, sqlite3* db) "
                        "ErrorCode stmt_ is 0"));
    EXPECT_EQ("null", eval("db.statement('SELEC 1')"));
    EXPECT_EQ("true", eval("db.lastError().indexOf('syntax error') >= 0"));
    // Only the first statement of a text is compiled, so the answer is 1 and the second SELECT is
    // ignored.
    EXPECT_EQ("1", eval("(function () { var s = db.statement('SELECT 1; SELECT 2'); s.nextRow();"
                        " return s.valueInt(0); })()"));
    EXPECT_EQ(
        "<threw> js_autogensqlitebindings_SQLiteWrapper_open : wrong number of arguments: 0, was expecting 1",
        eval("db.open()"));
    EXPECT_EQ("<threw> js_autogensqlitebindings_SQLiteStatement_bind : wrong number of arguments",
              eval("new sql.SQLiteStatement().bind(0)"));
    EXPECT_EQ("<threw> js_autogensqlitebindings_SQLiteStatement_nextRow : Invalid Native Object",
              eval("sql.SQLiteStatement.prototype.nextRow.call({})"));
    // db has a native object, but one of the other class, and it is refused just like a plain
    // script object.
    EXPECT_EQ("<threw> js_autogensqlitebindings_SQLiteStatement_nextRow : Invalid Native Object",
              eval("sql.SQLiteStatement.prototype.nextRow.call(db)"));
}

// A statement made without a wrapper has nothing compiled behind it. It answers with fixed values
// instead of throwing, and restartSelect alone reports success.
TEST_F(SqlScriptTest, NewStatementsAndRefusedPathsAreInert) {
    EXPECT_EQ("false false false true 0 null 5",
              eval("(function () { var s = new sql.SQLiteStatement(); return [s.nextRow(), s.execute(), "
                   "s.bind(0, 1),"
                   " s.restartSelect(), s.valueInt(0), s.valueString(0), s.dataType(0)].join(' '); })()"));
    // String() is needed because join would turn a null into an empty text.
    EXPECT_EQ("false null",
              eval("(function () { var w = new sql.SQLiteWrapper(); return [w.open('/etc/kite.db'),"
                   " String(w.statement('SELECT 1'))].join(' '); })()"));
    EXPECT_TRUE(hasLine("sql open refused: /etc/kite.db"));
}

// Scripts open databases only where they may write (new files the user's only) and, read only,
// in the bundle: never in the keychain.
TEST_F(SqlScriptTest, OpensNoDatabaseInTheKeychain) {
    namespace fs = std::filesystem;
    const std::string keychainDb = platform::folders().keychain() + "x.db";
    // Starts in the writable folder and climbs out of it, so the check has to consider where the
    // path leads and not only how it begins.
    EXPECT_EQ("false", eval("new sql.SQLiteWrapper().open(cc.FileUtils.getInstance().getWritablePath() +"
                            " '../Keychain/x.db')"));
    EXPECT_TRUE(hasLine("sql open refused: " + platform::folders().documents() + "../Keychain/x.db"));
    EXPECT_FALSE(fs::exists(keychainDb));
    // The mask drops the file type, leaving read and write for the owner and nothing for anyone
    // else. The file was created by SetUp.
    EXPECT_EQ(fs::perms(0600),
              fs::status(platform::folders().documents() + "s.db").permissions() & fs::perms::mask);
}

// Each side may go first under collection and closing; the sanitizers watch the rest.
TEST_F(SqlScriptTest, ClosingAndCollectionInEitherOrder) {
    const size_t before = bind::ownedHandleCount();
    // Closes the database while a statement stands on a row; the statement must then answer as one
    // with nothing behind it.
    run("var live = db.statement('SELECT a FROM t'); live.nextRow(); db.closeSqlite();");
    EXPECT_EQ("false null false", eval("[live.nextRow(), live.valueString(0), db.begin()].join(' ')"));
    // The wrapper collected first, its statement still held.
    run("(function () { var w = new sql.SQLiteWrapper(); w.open(w.initializing('s.db', '', ''));"
        " this.kept = w.statement('SELECT a FROM t'); })(); forceGC();");
    EXPECT_EQ("false", eval("kept.nextRow()"));
    // Statements collected first, their wrapper still held.
    run("db.open(db.initializing('s.db', '', ''));"
        "for (var i = 0; i < 50; ++i) db.statement('SELECT a FROM t').nextRow(); forceGC();");
    EXPECT_EQ("true", eval("db.directStatement('DELETE FROM t')"));
    // Leaves room for the few handles still held, such as those of live and kept, but not for the
    // fifty statements.
    EXPECT_LE(bind::ownedHandleCount(), before + 3);
    // A global variable keeps its object from being collected, so all three are cleared first. The
    // count may then be no higher than at the start, when db was still open.
    run("live = null; kept = null; db = null; forceGC();");
    EXPECT_LE(bind::ownedHandleCount(), before);
}

} // namespace
} // namespace kite::apptest
