// Damaged stores kept aside: never replaced, never lost, one log line each; and the SQLite
// check that finds a damaged database before a store opens it.
#include "base/KeepAside.h"
#include "base/DatabaseCheck.h"
#include "support/FileBytes.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kite::platform {
namespace {

namespace fs = std::filesystem;

class KeepAsideTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id gives test processes that run side by side a folder each, as they would
        // otherwise delete one another's files.
        root = fs::temp_directory_path() / ("kite-keep-aside-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(KeepAsideTest, EachDamagedCopyGetsAFreeNameAndOneLine) {
    const fs::path store = root / "store.plist";
    for (int i = 0; i < 3; ++i) {
        // Written anew in each round, because the round before has moved the store away.
        test::writeFileBytes(store, "damage " + std::to_string(i));
        // Lives for one round, so it sees that round's log line and no earlier one.
        test::LogCapture capture;
        const std::string aside = keepAside(store.string(), "store: not a list");
        // The first copy gets the bare suffix and later ones a number: .damaged, then .damaged.1,
        // then .damaged.2.
        const std::string expected = store.string() + ".damaged" + (i == 0 ? "" : "." + std::to_string(i));
        EXPECT_EQ(aside, expected);
        EXPECT_EQ(capture.logLines(), std::vector<std::string>{"store: not a list: " + store.string() +
                                                               " kept aside as " + expected});
        EXPECT_FALSE(fs::exists(store));
    }
    // Nothing was written over.
    EXPECT_EQ(test::readFileBytes(root / "store.plist.damaged"), "damage 0");
    EXPECT_EQ(test::readFileBytes(root / "store.plist.damaged.1"), "damage 1");
    EXPECT_EQ(test::readFileBytes(root / "store.plist.damaged.2"), "damage 2");
    // A folder, named with its slash, goes aside whole.
    fs::create_directories(root / "Folder");
    test::writeFileBytes(root / "Folder/inside", "kept");
    // The first name is taken already, by a folder this time, so the next free one is
    // Folder.damaged.1. The slash at the end of the path must not get into the new name.
    fs::create_directories(root / "Folder.damaged");
    EXPECT_EQ(keepAside((root / "Folder/").string(), "r"), (root / "Folder.damaged.1").string());
    EXPECT_EQ(test::readFileBytes(root / "Folder.damaged.1/inside"), "kept");
    // Nothing there to keep: said so, nothing made.
    test::LogCapture capture;
    EXPECT_EQ(keepAside((root / "gone").string(), "r"), "");
    EXPECT_EQ(capture.logLines().size(), 1u);
}

TEST_F(KeepAsideTest, StoreFilesAreReadOrKeptAsideByWhatIsThere) {
    const fs::path path = root / "store";
    // `make` puts the thing to be read at `path`, and `lines` is the number of log lines it should
    // cause. The bytes c3 a9 are a valid UTF-8 character, while ff and fe never occur in UTF-8.
    const struct {
        const char* name;
        std::function<void()> make;
        StoreFile expected;
        size_t lines;
    } cases[] = {
        {"missing", [] {}, StoreFile::Missing, 0},
        {"a file", [&] { test::writeFileBytes(path, "bytes"); }, StoreFile::Read, 0},
        {"an empty file", [&] { test::writeFileBytes(path, ""); }, StoreFile::Read, 0},
        {"UTF-8 text", [&] { test::writeFileBytes(path, "<string>\xc3\xa9</string>"); }, StoreFile::Read, 0},
        // Read, its strings would vanish at the next save.
        {"text that is not UTF-8", [&] { test::writeFileBytes(path, "<string>\xff\xfe</string>"); },
         StoreFile::KeptAside, 1},
        {"a folder", [&] { fs::create_directories(path / "inside"); }, StoreFile::KeptAside, 1},
        {"a dangling link", [&] { fs::create_symlink(root / "nowhere", path); }, StoreFile::KeptAside, 1},
        // Never waits for a writer.
        {"a fifo", [&] { ::mkfifo(path.c_str(), 0600); }, StoreFile::KeptAside, 1},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the .damaged name is free again and no case sees what another
        // left behind.
        fs::remove_all(root);
        fs::create_directories(root);
        c.make();
        // Filled beforehand, so that a result without content is seen to clear the string and not
        // merely to leave it alone.
        std::string bytes = "stale";
        test::LogCapture capture;
        EXPECT_EQ(readStoreFile(path.string(), bytes, "store"), c.expected) << c.name;
        const std::vector<std::string> lines = capture.logLines();
        EXPECT_EQ(lines.size(), c.lines) << c.name;
        if (c.expected == StoreFile::Read) {
            EXPECT_EQ(bytes, test::readFileBytes(path)) << c.name;
            continue;
        }
        EXPECT_EQ(bytes, "") << c.name;
        // What remains is either missing, with nothing that could have moved, or kept aside and
        // checked below.
        if (c.expected != StoreFile::KeptAside) continue;
        // symlink_status looks at the link itself. Plain fs::exists follows it and would call a
        // dangling link absent even if it had never been moved.
        EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << c.name;
        EXPECT_TRUE(fs::exists(fs::symlink_status(path.string() + ".damaged"))) << c.name;
        ASSERT_EQ(lines.size(), 1u);
        // With a start position of 0, rfind can match only at the beginning, which makes this a
        // test for the prefix.
        EXPECT_EQ(lines[0].rfind("store: ", 0), 0u) << lines[0];
    }
}

TEST_F(KeepAsideTest, AnUnreadableFileIsKeptAside) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads a file of mode 0000";
    const fs::path path = root / "store";
    test::writeFileBytes(path, "secret");
    ::chmod(path.c_str(), 0);
    std::string bytes;
    test::LogCapture capture;
    // Renaming needs rights on the folder and not on the file, so a file that cannot be opened can
    // still be moved.
    EXPECT_EQ(readStoreFile(path.string(), bytes, "store"), StoreFile::KeptAside);
    EXPECT_EQ(capture.logLines(),
              std::vector<std::string>{"store: cannot open it: Permission denied: " + path.string() +
                                       " kept aside as " + path.string() + ".damaged"});
}

// A database file made by the statements.
void makeDatabase(const fs::path& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST_F(KeepAsideTest, DamagedDatabasesGoAsideWithTheirJournals) {
    const fs::path db = root / "store.db";
    makeDatabase(db, "CREATE TABLE t(v); INSERT INTO t VALUES ('kept');");
    {
        test::LogCapture capture;
        // False means that nothing was moved. A healthy database must also cause no log line.
        EXPECT_FALSE(keepAsideDamagedDatabase(db.string(), "store"));
        EXPECT_TRUE(capture.logLines().empty());
    }
    EXPECT_FALSE(keepAsideDamagedDatabase((root / "missing.db").string(), "store"));
    // Opening a database with SQLite's defaults creates a missing file, so a check must not leave
    // an empty database behind.
    EXPECT_FALSE(fs::exists(root / "missing.db"));
    // Busy in another connection is no damage.
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &holder), SQLITE_OK);
    // The open exclusive transaction locks other connections out, so the check cannot look into
    // the file at all.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE; INSERT INTO t VALUES ('x');", nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        test::LogCapture capture;
        EXPECT_FALSE(keepAsideDamagedDatabase(db.string(), "store"));
        // Not being able to check is logged, but the database stays where it is.
        EXPECT_EQ(capture.logLines().size(), 1u);
        EXPECT_TRUE(fs::exists(db));
    }
    // Ends the transaction and closes the connection before the file's bytes are replaced below,
    // so that no open handle remains on it.
    sqlite3_exec(holder, "ROLLBACK;", nullptr, nullptr, nullptr);
    sqlite3_close(holder);

    // 5000 bytes without SQLite's header at the front, hence the message that the file is not a
    // database.
    const std::string garbage(5000, '\x5a');
    test::writeFileBytes(db, garbage);
    // SQLite finds these files by the database's name plus a suffix. Left behind, they could be
    // taken for the journals of a new database made at the same path.
    test::writeFileBytes(root / "store.db-wal", "log");
    test::writeFileBytes(root / "store.db-journal", "journal");
    test::LogCapture capture;
    EXPECT_TRUE(keepAsideDamagedDatabase(db.string(), "store"));
    const std::vector<std::string> lines = capture.logLines();
    // One line for the database and one for each of the two journals, with the database first.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "store: damaged database (file is not a database): " + db.string() +
                            " kept aside as " + db.string() + ".damaged");
    EXPECT_EQ(test::readFileBytes(root / "store.db.damaged"), garbage);
    EXPECT_EQ(test::readFileBytes(root / "store.db-wal.damaged"), "log");
    EXPECT_EQ(test::readFileBytes(root / "store.db-journal.damaged"), "journal");
    EXPECT_FALSE(fs::exists(db));
    EXPECT_FALSE(fs::exists(root / "store.db-wal"));
}

} // namespace
} // namespace kite::platform
