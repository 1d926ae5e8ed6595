// kite app started on a data root where one store is damaged: the store is kept aside
// byte for byte under "<name>.damaged" with one log line, the app starts with an empty store
// and runs on to the hall. Every store the app opens at start, each damaged in each way; and
// the folders the app makes are its user's only.
#include "support/FileBytes.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// Builds a data root of store files in a scratch folder, damages part of it, runs the app binary
// on it as a child process, and judges the result by the app's log lines, exit status and the
// files left behind. The table in stores() drives the tests: it gives healthy bytes to write and
// the log text to expect. StoreDamage makes the scratch folder and a bundle with a script
// appended, whose "probe:" lines show what the stores answer from inside the app. Files must be in
// place before runChecked(), since the app reads them at start. Parameterised fixtures repeat this
// for each kind of damage.
extern char** environ;

namespace kite::test {
namespace {

namespace fs = std::filesystem;

// One line per damaged store, as the app writes it.
constexpr const char* kKeptAside = " kept aside as ";

// Wraps the entries in 68 bytes of opening and 17 bytes of closing text. A cut to 60% drops at
// least 34 of those 85 bytes, so it always loses the closing tags, however short the entries are.
std::string plistOf(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" + entries +
           "</dict>\n</plist>\n";
}

// A database made by `sql`, as the file's bytes.
std::string databaseOf(const std::string& sql) {
    const fs::path scratch = fs::temp_directory_path() / ("kite-store-db-" + std::to_string(getpid()));
    // A file left under this name would already hold the tables, and CREATE TABLE would then fail
    // on it. The process id in the name keeps test processes that run side by side apart.
    fs::remove(scratch);
    sqlite3* db = nullptr;
    sqlite3_open(scratch.c_str(), &db);
    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
    // The database is closed before its file is read, so that the bytes are those of a finished
    // database with no connection holding on to it.
    sqlite3_close(db);
    const std::string bytes = readFileBytes(scratch);
    fs::remove(scratch);
    return bytes;
}

// Rows enough for several pages, so that a cut loses some.
std::string rowsOf(const std::string& insert) {
    // The insert is repeated as text, so its randomblob() calls are evaluated anew for each row.
    // LocalStore depends on this: its random key is the primary key, and a repeated key would be
    // refused. One transaction around the 60 rows saves a commit for each.
    std::string sql = "BEGIN;";
    for (int i = 0; i < 60; ++i) sql += insert;
    return sql + "COMMIT;";
}

bool quickCheckPasses(const fs::path& path) {
    sqlite3* db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* check = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr) == SQLITE_OK &&
            sqlite3_step(check) == SQLITE_ROW)
            ok = std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
        // Reached also when prepare failed; finalizing a null statement does nothing. The same
        // holds for closing a null connection below.
        sqlite3_finalize(check);
    }
    sqlite3_close(db);
    return ok;
}

// A store the app opens at start: where it lives under the data root and a healthy content.
struct Store {
    // Becomes part of the generated test names, so it may hold only letters, digits and
    // underscores, and must differ from store to store.
    const char* name;
    // Relative to the data root. The ending matters too: ".sqlite" and ".db" mark the stores that
    // are checked as databases after the run.
    const char* path;
    // The file's full bytes. Truncated damage is cut from them and Unreadable damage keeps them as
    // they are, so they are also what the kept-aside file is compared with.
    std::string healthy;
    // What the run shows of the store in use after the damaged one went aside.
    std::vector<std::string> afterwards;
    // A text the store's new file holds by the end ("": it may be missing).
    const char* newFileHolds = "";
    // What the run shows instead when nothing of the damaged store could be read (a folder,
    // garbage, a file it may not read); empty: the same as afterwards.
    std::vector<std::string> afterwardsUnread = {};
};

// The list is built once, on the first call, and then shared. That matters because the database
// contents are random: a test that writes a store and later compares its bytes must see the same
// content both times. The filler rows of the payment log use zone and user 9, which the probe does
// not ask for; its only matching row, 'A', goes in last and so falls in the part that a cut
// removes.
const std::vector<Store>& stores() {
    static const std::vector<Store> list = {
        {"UserDefaults",
         "Library/Preferences/UserDefaults.plist",
         plistOf(
             "<key>_IS_EXISTED_ZKGAME_DATABASE_1</key><true/>\n<key>probe-key</key><string>old</string>\n"),
         {},
         "<key>_IS_EXISTED_ZKGAME_DATABASE_1</key>"},
        {"LocalStore",
         "Documents/jsb.sqlite",
         databaseOf("CREATE TABLE data(key TEXT PRIMARY KEY,value TEXT);" +
                    rowsOf("INSERT INTO data VALUES (hex(randomblob(16)), hex(randomblob(200)));") +
                    "INSERT INTO data VALUES ('probe', 'old');"),
         {"probe: local store [] then [new]"}},
        {"PaymentLog",
         "Documents/zkgame_wc.db",
         databaseOf(
             std::string("CREATE TABLE paylog (id INTEGER PRIMARY KEY AUTOINCREMENT,zoneid int,uid bigint,"
                         "pid varchar(60),orderno varchar(60) ,msg varchar(5000),state int);") +
             rowsOf("INSERT INTO paylog (zoneid,uid,pid,orderno,msg,state) VALUES "
                    "(9, 9, '', hex(randomblob(8)), hex(randomblob(200)), 2);") +
             "INSERT INTO paylog (zoneid,uid,pid,orderno,msg,state) VALUES (1, 1, '', 'A', 'm', 2);"),
         {"probe: orders []", "probe: orders again []"},
         "",
         {"probe: orders failed: ", "probe: orders again []"}},
        {"Keychain",
         "Keychain/kite.hall",
         plistOf("<key>guest-id</key><string>OLD-GUEST-ID-0001</string>\n"),
         {"Keychain not has uuid=<36 bytes>"},
         "<key>guest-id</key>"},
        {"Notifications",
         "Library/LocalNotifications.plist",
         plistOf("<key>notifications</key><array/>\n"),
         {}},
        {"StoreTransactions",
         "Library/StoreTransactions.plist",
         plistOf("<key>nextIdentifier</key><string>1000</string>\n<key>transactions</key><array/>\n"),
         {}},
    };
    return list;
}

// Truncated is the one damage after which part of a store may still be read; the test picks its
// expected log lines by that difference.
enum class Damage { Folder, Garbage, Truncated, Unreadable };

const char* damageName(Damage damage) {
    switch (damage) {
    case Damage::Folder:
        return "Folder";
    case Damage::Garbage:
        return "Garbage";
    case Damage::Truncated:
        return "Truncated";
    case Damage::Unreadable:
        return "Unreadable";
    }
    return "";
}

// A copy of the sample hall's bundle that probes the stores when the hall's main.js first asks
// for its launch data, once every service of the app is up.
fs::path probeBundle(const fs::path& root) {
    // The bundle is copied because the probe script is appended to one of its files; the sample
    // itself must stay unchanged for the other tests. The script wraps doSomeString and does its
    // work on the first call with code 3, then passes that call on with its own arguments. The
    // probed flag keeps each probe line to one appearance, which the tests count on. Orders are
    // asked for twice because the first ask may throw where the second answers, and the local
    // store is read before it is written to show what it held at start.
    const fs::path bundle = root / "bundle";
    fs::copy(fs::path(KITE_HALL_SAMPLE_DIR) / "bundle", bundle, fs::copy_options::recursive);
    std::ofstream(bundle / "src/GameConfig.js", std::ios::app)
        << "(function () {\n"
           "  var g = cc.GameJSB.sharedGJSB();\n"
           "  var dispatch = g.doSomeString;\n"
           "  g.doSomeString = function (code) {\n"
           "    if (code === 3 && !g.probed) {\n"
           "      g.probed = true;\n"
           "      dispatch.call(g, 14, '', '', '', '', '');\n"
           "      try { cc.log('probe: orders [' + g.getVerifyOrderNos(1, '1') + ']'); }\n"
           "      catch (e) { cc.log('probe: orders failed: ' + e); }\n"
           "      try { cc.log('probe: orders again [' + g.getVerifyOrderNos(1, '1') + ']'); }\n"
           "      catch (e) { cc.log('probe: orders again failed: ' + e); }\n"
           "      var before = sys.localStorage.getItem('probe');\n"
           "      sys.localStorage.setItem('probe', 'new');\n"
           "      cc.log('probe: local store [' + before + '] then [' + sys.localStorage.getItem('probe') + "
           "']');\n"
           "    }\n"
           "    return dispatch.apply(g, arguments);\n"
           "  };\n"
           "})();\n";
    return bundle;
}

// The status stays -1 when the app could not be spawned, so runChecked() reports that as a failure
// as well.
struct AppRun {
    int status = -1;
    std::string output;
};

// kite app on the data root, headless, its standard output and error together.
AppRun runApp(const fs::path& root, const fs::path& data) {
    const fs::path out = root / "output.txt";
    const std::string bundle = (root / "bundle").string();
    const std::string packs = (fs::path(KITE_HALL_SAMPLE_DIR) / "packs").string();
    std::vector<std::string> words = {KITE_BINARY, "app",     "--data", data.string(), "--bundle",
                                      bundle,      "--packs", packs,    "--frames",    "150"};
    // posix_spawn takes null-terminated arrays of pointers into the strings. They are collected
    // only after the vector of strings is complete, since a later push_back could move the strings
    // and leave the pointers dangling; the environment below is done in the same two steps.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment;
    // Copies the environment without DISPLAY and KITE_JS_LOG, so that neither setting of the
    // calling shell reaches the app. Finding the name at position 0 with rfind is a test for a
    // prefix: "DISPLAY=:0" is dropped, "MY_DISPLAY=1" is kept.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0 && std::string(*e).rfind("KITE_JS_LOG=", 0) != 0)
            environment.push_back(*e);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the order they are added. Descriptor 1 must be the output file before it
    // is copied to 2; the other way round, standard error would go to the test's own output and
    // its lines would be missing from the result.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    AppRun run;
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // Follows the shell's convention for a killed process: an exit code is returned as it is,
        // a death by signal 11 becomes 139. A crash therefore never looks like the 0 that the
        // tests require.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.output = readFileBytes(out);
    return run;
}

// Returns whole lines, so a test can count the matches and also look at the rest of a line. A line
// that holds the part twice counts once.
std::vector<std::string> linesWith(const std::string& text, const std::string& part) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) lines.push_back(line);
    return lines;
}

class StoreDamage : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel test processes apart. Tests of one process share the name
        // one after the other, so what an earlier one left is removed first.
        root = fs::temp_directory_path() / ("kite-store-damage-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root);
        // Only the path is set; the folder is not made here. It comes into being with the first
        // store file a test writes into it or when the app starts, which lets the tests look at
        // folders the app made itself.
        data = root / "data";
        probeBundle(root);
    }
    void TearDown() override {
        std::error_code ignored;
        // The owner's rights are added back before the removal, which needs them to list and empty
        // the folder. Errors go to the ignored code, as a throw from here would hide the test's
        // own result.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }
    // The run, with its whole output on failure.
    AppRun runChecked() {
        // The checks are EXPECT rather than ASSERT because ASSERT returns without a value and
        // cannot be used in a function that returns one. The caller gets the run even after a
        // failure. Counting exactly one lobby line also catches a hall that was shown twice.
        AppRun run = runApp(root, data);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(linesWith(run.output, "hall: lobby shown").size(), 1u) << run.output;
        return run;
    }
    fs::path root;
    fs::path data;
};

// Holds the store as its index in stores(), which is enough to name the case and to find the
// contents again when the test runs.
struct DamageCase {
    size_t store;
    Damage damage;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// DamageCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DamageCase& c, std::ostream* out) {
    *out << stores()[c.store].name << " " << damageName(c.damage);
}

class DamagedStore : public StoreDamage, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStore, IsKeptAsideWholeAndTheAppStartsWithAnEmptyOne) {
    const Store& store = stores()[GetParam().store];
    const Damage damage = GetParam().damage;
    // Root is not bound by file modes, so the file would be read normally and nothing would be
    // kept aside; the case would fail for no fault of the app.
    if (damage == Damage::Unreadable && geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 0000: no unreadable file for this user";
    // All stores start healthy and then one is damaged. A second "kept aside" line in the run
    // would thus mean that the app gave up a store that was in order.
    for (const Store& other : stores()) writeFileBytes(data / other.path, other.healthy);
    const fs::path path = data / store.path;
    std::string damaged;
    switch (damage) {
    case Damage::Folder:
        // The healthy file was just written at this path and must go before a folder can take its
        // name. The file inside the folder shows later whether the folder was moved with its
        // content.
        fs::remove(path);
        writeFileBytes(path / "inside", "what was in the folder");
        break;
    case Damage::Garbage:
        // The length is passed because the text begins with a zero byte, at which a plain C string
        // would end and leave nothing. With the 300 filler bytes the file is 324 bytes long.
        damaged = std::string("\x00\xff\x13garbage, not a store\x01", 24) + std::string(300, '\x7f');
        writeFileBytes(path, damaged);
        break;
    case Damage::Truncated:
        // Keeps the first 60%, rounded down: 1001 bytes become 600. The start of the file stays
        // valid, so this damage shows up only as the reader gets further in.
        damaged = store.healthy.substr(0, store.healthy.size() * 6 / 10);
        writeFileBytes(path, damaged);
        break;
    case Damage::Unreadable:
        damaged = store.healthy;
        fs::permissions(path, fs::perms::none);
        break;
    }

    const AppRun run = runChecked();
    const std::vector<std::string> kept = linesWith(run.output, kKeptAside);
    ASSERT_EQ(kept.size(), 1u) << run.output;
    EXPECT_NE(kept[0].find(path.string() + kKeptAside + path.string() + ".damaged"), std::string::npos)
        << kept[0];
    const fs::path aside = path.string() + ".damaged";
    if (damage == Damage::Folder) {
        EXPECT_TRUE(fs::is_directory(aside));
        EXPECT_EQ(readFileBytes(aside / "inside"), "what was in the folder");
    } else {
        // The file kept aside in the Unreadable case may still have mode 0000, so the test gives
        // its owner the right to read before comparing. The mode was part of the damage; only the
        // bytes are compared.
        fs::permissions(aside, fs::perms::owner_read, fs::perm_options::add);
        EXPECT_EQ(readFileBytes(aside), damaged);
    }
    // What the store holds now is the app's own, empty store, never the damaged one.
    EXPECT_FALSE(fs::is_directory(path));
    // A store that nothing was written to during the run may have no file yet, and that is
    // accepted. If there is one, it must not be the damaged content again.
    if (fs::exists(path)) {
        EXPECT_NE(readFileBytes(path), damaged);
    }
    // Stores with such a text must have written a new file by now. Besides the new key, it may
    // hold neither the old guest id nor the old probe key, which would mean that content of the
    // damaged file was carried over.
    if (*store.newFileHolds) {
        const std::string now = readFileBytes(path);
        EXPECT_NE(now.find(store.newFileHolds), std::string::npos) << now;
        EXPECT_EQ(now.find("OLD-GUEST-ID"), std::string::npos) << now;
        EXPECT_EQ(now.find("probe-key"), std::string::npos) << now;
    }
    // Picks the second list only if the store has one and the damage left nothing to read. For the
    // payment log, Garbage expects the first ask to fail, while Truncated expects an empty answer
    // to both asks.
    const bool unread = damage != Damage::Truncated && !store.afterwardsUnread.empty();
    const std::vector<std::string>& shown = unread ? store.afterwardsUnread : store.afterwards;
    for (const std::string& text : shown)
        EXPECT_EQ(linesWith(run.output, text).size(), 1u) << text << "\n" << run.output;
    if (std::string(store.path).ends_with(".sqlite") || std::string(store.path).ends_with(".db")) {
        EXPECT_TRUE(quickCheckPasses(path));
    }
    // The other stores were left alone.
    if (!unread) {
        EXPECT_EQ(linesWith(run.output, "probe: orders failed").size(), 0u) << run.output;
    }
}

std::vector<DamageCase> damageCases() {
    std::vector<DamageCase> cases;
    // Pairs each store with each damage, 6 times 4, which makes 24 cases. A store added to
    // stores() is covered without a change here.
    for (size_t store = 0; store < stores().size(); ++store)
        for (Damage damage : {Damage::Folder, Damage::Garbage, Damage::Truncated, Damage::Unreadable})
            cases.push_back({store, damage});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryStore, DamagedStore, ::testing::ValuesIn(damageCases()),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             // Joins the two names, for example "LocalStoreTruncated". GoogleTest
                             // demands unique names without spaces or punctuation.
                             return std::string(stores()[info.param.store].name) +
                                    damageName(info.param.damage);
                         });

// The counterpart to the damage cases: with nothing damaged, the old content must show through.
// The order row 'A' with message 'm' is printed as "A:m|", and the stored id "OLD-GUEST-ID-0001"
// is the 17 bytes in the keychain line, against 36 for a newly made id.
TEST_F(StoreDamage, HealthyStoresAreReadAsTheyAre) {
    for (const Store& store : stores()) writeFileBytes(data / store.path, store.healthy);
    const AppRun run = runChecked();
    EXPECT_TRUE(linesWith(run.output, kKeptAside).empty()) << run.output;
    EXPECT_EQ(linesWith(run.output, "probe: orders [A:m|]").size(), 1u) << run.output;
    EXPECT_EQ(linesWith(run.output, "probe: local store [old] then [new]").size(), 1u) << run.output;
    EXPECT_EQ(linesWith(run.output, "Keychain has uuid=<17 bytes>").size(), 1u) << run.output;
}

// The payment log damaged in its last page, its header or wholly: its paid, unconfirmed orders
// are offered again as far as SQLite can still read them; where it can read none, the scripts'
// first ask fails instead of answering that there are none.
enum class LogDamage { LastPage, Header, Whole };

class DamagedPaymentLog : public StoreDamage, public ::testing::WithParamInterface<LogDamage> {};

TEST_P(DamagedPaymentLog, KeepsTheRowsThatCanBeReadAndNeverAnswersNoneForThoseThatCannot) {
    constexpr int kRows = 60;
    // The rows belong to zone 1 and user 1, the ones the probe asks for, so each row that is saved
    // shows up in its answer. hex(zeroblob(150)) is 300 characters of padding, which spreads the
    // 60 rows over several pages.
    std::string sql = "CREATE TABLE paylog (id INTEGER PRIMARY KEY AUTOINCREMENT,zoneid int,uid bigint,"
                      "pid varchar(60),orderno varchar(60) ,msg varchar(5000),state int);BEGIN;";
    for (int i = 1; i <= kRows; ++i)
        sql += "INSERT INTO paylog (zoneid,uid,pid,orderno,msg,state) VALUES (1, 1, hex(zeroblob(150)), 'o" +
               std::to_string(i) + "', 'm', 2);";
    const std::string healthy = databaseOf(sql + "COMMIT;");
    // SQLite keeps its page size in bytes 16 and 17 of the file, high byte first: 0x10 and 0x00
    // give 4096. The casts stop a byte above 127 from being taken as negative.
    const size_t page =
        (static_cast<unsigned char>(healthy[16]) << 8) | static_cast<unsigned char>(healthy[17]);
    // With fewer pages, the last one could hold most of the rows or something other than rows, and
    // the LastPage case would no longer show a partial rescue.
    ASSERT_GE(healthy.size() / page, 6u);
    std::string damaged = healthy;
    switch (GetParam()) {
    case LogDamage::LastPage:
        damaged.replace(damaged.size() - page, page, page, 'Z');
        break;
    case LogDamage::Header:
        // The first 100 bytes are SQLite's file header. The rows behind it are untouched, yet the
        // test expects none of them to be saved, the same as when the whole file is overwritten.
        damaged.replace(0, 100, 100, 'Z');
        break;
    case LogDamage::Whole:
        damaged.assign(damaged.size(), 'Z');
        break;
    }
    // This also writes the table's own payment log, so the damaged one has to be written
    // afterwards.
    for (const Store& store : stores()) writeFileBytes(data / store.path, store.healthy);
    const fs::path path = data / "Documents/zkgame_wc.db";
    writeFileBytes(path, damaged);

    const AppRun run = runChecked();
    EXPECT_EQ(readFileBytes(path.string() + ".damaged"), damaged);
    EXPECT_TRUE(quickCheckPasses(path));
    const std::vector<std::string> figures =
        linesWith(run.output, " rows saved from " + path.string() + ".damaged");
    ASSERT_EQ(figures.size(), 1u) << run.output;
    const size_t at = figures[0].find("payment log: ");
    ASSERT_NE(at, std::string::npos) << figures[0];
    // The 13 is the length of "payment log: ", so the text now starts with the number of saved
    // rows, and stoi stops at the first character after its digits.
    const int saved = std::stoi(figures[0].substr(at + 13));
    if (GetParam() == LogDamage::LastPage) {
        ASSERT_GT(saved, 0) << figures[0];
        ASSERT_LT(saved, kRows) << figures[0];
        // Saved and lost must add up to the 60 rows: with 47 saved, the line has to say ", 13
        // lost: ".
        EXPECT_NE(figures[0].find(", " + std::to_string(kRows - saved) + " lost: "), std::string::npos)
            << figures[0];
        std::string orders;
        // Ids rise from page to page, so losing the last page costs the newest rows and the saved
        // ones are 1 to `saved` without a gap. For two rows the expected text is "o1:m|o2:m|". The
        // second ask must give the same list, so answering once does not use the orders up.
        for (int i = 1; i <= saved; ++i) orders += "o" + std::to_string(i) + ":m|";
        EXPECT_EQ(linesWith(run.output, "probe: orders [" + orders + "]").size(), 1u) << run.output;
        EXPECT_EQ(linesWith(run.output, "probe: orders again [" + orders + "]").size(), 1u) << run.output;
    } else {
        EXPECT_EQ(saved, 0) << figures[0];
        EXPECT_NE(figures[0].find("how many were lost is unknown"), std::string::npos) << figures[0];
        // Only the first ask fails, and its error names the binding that was called; the second
        // ask answers with an empty list. "probe: orders again failed" does not match the text
        // looked for here.
        const std::vector<std::string> failed = linesWith(run.output, "probe: orders failed: ");
        ASSERT_EQ(failed.size(), 1u) << run.output;
        EXPECT_NE(failed[0].find("js_kite_custom_GameJSB_getVerifyOrderNos"), std::string::npos) << failed[0];
        EXPECT_EQ(linesWith(run.output, "probe: orders again []").size(), 1u) << run.output;
    }
}

// The names are looked up by the enum's value, so they must stand in the order in which LogDamage
// declares them.
const char* logDamageName(LogDamage damage) {
    constexpr const char* kNames[] = {"LastPage", "Header", "Whole"};
    return kNames[static_cast<int>(damage)];
}

void PrintTo(LogDamage damage, std::ostream* out) {
    *out << logDamageName(damage);
}

INSTANTIATE_TEST_SUITE_P(ThreeWays, DamagedPaymentLog,
                         ::testing::Values(LogDamage::LastPage, LogDamage::Header, LogDamage::Whole),
                         [](const ::testing::TestParamInfo<LogDamage>& info) {
                             return std::string(logDamageName(info.param));
                         });

// A keychain item whose guest id is not a text: kept aside whole as a damaged one is, and logged,
// never written over with a new identity.
class GuestIdOfAnotherType : public StoreDamage, public ::testing::WithParamInterface<const char*> {};

TEST_P(GuestIdOfAnotherType, IsKeptAsideWholeBeforeANewIdIsStored) {
    for (const Store& store : stores()) writeFileBytes(data / store.path, store.healthy);
    const fs::path item = data / "Keychain/kite.hall";
    const std::string old = plistOf(std::string("<key>guest-id</key>") + GetParam() + "\n");
    // Replaces the healthy item written just before. The file is a well-formed plist, so the type
    // of the value is the only thing wrong with it.
    writeFileBytes(item, old);
    const AppRun run = runChecked();
    const std::vector<std::string> kept = linesWith(run.output, kKeptAside);
    ASSERT_EQ(kept.size(), 1u) << run.output;
    EXPECT_NE(kept[0].find("Unarchive of kite.hall failed: the guest id is not a text: " + item.string() +
                           kKeptAside + item.string() + ".damaged"),
              std::string::npos)
        << kept[0];
    EXPECT_EQ(readFileBytes(item.string() + ".damaged"), old);
    EXPECT_EQ(linesWith(run.output, "Keychain not has uuid=<36 bytes>").size(), 1u) << run.output;
    const std::string now = readFileBytes(item);
    EXPECT_NE(now.find("<key>guest-id</key>"), std::string::npos) << now;
    // The old value may not appear in the new item; it lives on only in the file kept aside, which
    // was compared byte for byte above.
    EXPECT_EQ(now.find(GetParam()), std::string::npos) << now;
}

INSTANTIATE_TEST_SUITE_P(Types, GuestIdOfAnotherType,
                         ::testing::Values("<integer>7</integer>",
                                           "<dict><key>id</key><string>OLD-GUEST-ID-0001</string></dict>"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // Names go by position, and everything after the first value is
                             // called "Dictionary". A third value needs its own name here, as
                             // GoogleTest refuses duplicates.
                             return std::string(info.index == 0 ? "Integer" : "Dictionary");
                         });

// What a kill during a store's save leaves, its temporary file, goes at the next start; one of
// a write that may be under way (its process runs) stays.
TEST_F(StoreDamage, TemporaryFilesOfCutSavesAreRemovedAtStart) {
    for (const Store& store : stores()) writeFileBytes(data / store.path, store.healthy);
    // Gives the id of a process that has ended. The waitpid matters: until it is collected, an
    // ended child still occupies its id and would look like a running process. The child leaves by
    // _exit so that it does not flush the test's buffers or run its exit handlers.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    // The writer's process id is part of the temporary file's name: for process 4321 the
    // keychain's file is "kite.hall.tmp-4321-0".
    const std::string killed = ".tmp-" + std::to_string(child) + "-0";
    const std::vector<fs::path> left = {data / ("Library/Preferences/UserDefaults.plist" + killed),
                                        data / ("Keychain/kite.hall" + killed),
                                        data / ("Library/LocalNotifications.plist" + killed),
                                        data / ("Library/StoreTransactions.plist" + killed)};
    for (const fs::path& file : left) writeFileBytes(file, "<?xml version=\"1.0\"");
    // Carries the test's own process id, which is certain to be running as long as the app does.
    // It lies beside a leftover of the same store, so the process id is the only difference
    // between the one that stays and the one that goes.
    const fs::path running =
        data / ("Library/Preferences/UserDefaults.plist.tmp-" + std::to_string(getpid()) + "-0");
    writeFileBytes(running, "<?xml version=\"1.0\"");

    const AppRun run = runChecked();
    for (const fs::path& file : left) {
        EXPECT_FALSE(fs::exists(file)) << file;
        EXPECT_EQ(linesWith(run.output, "removed " + file.string() + ", left by a write that did not finish")
                      .size(),
                  1u)
            << run.output;
    }
    EXPECT_TRUE(fs::exists(running));
    EXPECT_TRUE(linesWith(run.output, kKeptAside).empty()) << run.output;
}

// A stray file where the app keeps a folder.
class StrayFile : public StoreDamage, public ::testing::WithParamInterface<const char*> {};

// No healthy stores are written here, so the app has to make its folders and stores itself. For a
// nested path such as "Library/Caches" the parent already exists as a real folder, and only the
// last part is the stray file.
TEST_P(StrayFile, IsKeptAsideAndThePrivateFolderMade) {
    const fs::path path = data / GetParam();
    writeFileBytes(path, "a stray file");
    const AppRun run = runChecked();
    const std::vector<std::string> kept = linesWith(run.output, kKeptAside);
    ASSERT_EQ(kept.size(), 1u) << run.output;
    EXPECT_NE(kept[0].find(path.string() + kKeptAside + path.string() + ".damaged"), std::string::npos)
        << kept[0];
    EXPECT_EQ(readFileBytes(path.string() + ".damaged"), "a stray file");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The guest id and the probes' stores were made in the new folders.
    EXPECT_EQ(linesWith(run.output, "probe: orders []").size(), 1u) << run.output;
    EXPECT_EQ(linesWith(run.output, "probe: local store [] then [new]").size(), 1u) << run.output;
}

INSTANTIATE_TEST_SUITE_P(EveryFolder, StrayFile,
                         ::testing::Values("Keychain", "Documents", "Library", "Library/Preferences",
                                           "Library/Caches"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             std::string name = info.param;
                             // Slashes are not allowed in test names, so "Library/Preferences"
                             // becomes "LibraryPreferences".
                             std::erase(name, '/');
                             return name;
                         });

// True when user nobody can make a file in the folder.
bool nobodyCanWriteIn(const fs::path& folder) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The group is changed first; once the user is no longer root, setgid would be refused.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
        const int fd = ::open((folder / "main.js").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        _exit(fd >= 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(StoreDamage, TheFoldersTheAppMakesAreItsUsersOnly) {
    // An update folder an earlier version made open to everyone.
    const fs::path oldUpdate = data / "Library/Caches/updatefiles_v10099";
    fs::create_directories(oldUpdate);
    // Modes are set explicitly, since those from create_directories depend on the umask. The data
    // root is passable for others, and the folders below it are open to everyone, so the closed
    // modes expected later can only come from the app's run.
    fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(data / "Library", fs::perms::all);
    fs::permissions(data / "Library/Caches", fs::perms::all);
    fs::permissions(oldUpdate, fs::perms::all);
    runChecked();
    // The list mixes folders that were open before the run, which the app has to close, with
    // folders it makes itself, which have to be private from the start.
    for (const char* folder : {"Documents", "Library", "Library/Caches", "Library/Preferences", "Keychain",
                               "Library/Caches/updatefiles_v10100", "Library/Caches/gameres_v10100"}) {
        struct stat st {};
        ASSERT_EQ(::stat((data / folder).c_str(), &st), 0) << folder;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
    }
    // The mode checks above have already run and count for any user; only the attempts as another
    // user are left out.
    if (geteuid() != 0) GTEST_SKIP() << "another user's view needs root to become user nobody";
    EXPECT_FALSE(nobodyCanWriteIn(data / "Library/Caches/updatefiles_v10100"));
    EXPECT_FALSE(nobodyCanWriteIn(oldUpdate));
    // The check itself: a folder open to everyone is written by nobody.
    const fs::path open = root / "open";
    fs::create_directories(open);
    // The scratch root must let other users pass, or the attempt would fail on the way to the open
    // folder. This check is needed because nobodyCanWriteIn() also returns false when the change
    // of user fails, which would make the two refusals above meaningless.
    fs::permissions(root, fs::perms::all);
    fs::permissions(open, fs::perms::all);
    EXPECT_TRUE(nobodyCanWriteIn(open));
}

} // namespace
} // namespace kite::test
