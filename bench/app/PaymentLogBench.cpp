// The payment log and the scripts' sql object against bare SQLite, in paired rounds by thread CPU
// time (PairedRounds.h; waits for the disk count on neither side), log lines going to a sink that
// drops them:
// - 1,000 log inserts, a connection each, against open, prepare, bind, step and close per insert;
// - getVerifyOrderNos over 1,000 paid rows of 6,000-character receipts against the bare SELECT
//   of the same rows joined into the same text;
// - 10^5 rows through sql (bind, bind, execute) in one transaction against the same loop in C++.
#include "floors/ScriptLoops.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"

#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/sql/SqlBindings.h"
#include "app/sql/SqliteManager.h"
#include "base/FileUtils.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/UserDefault.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace payment_log_bench {

namespace fs = std::filesystem;

constexpr int kInserts = 1000;
constexpr int kReceiptRows = 1000;
constexpr size_t kReceiptLength = 6000;
constexpr int kScriptRows = 100000;
constexpr const char* kInsert = "INSERT INTO paylog (zoneid,uid,pid,orderno,msg,state) VALUES (?,?,?,?,?,?)";

// Installed as the log sink while rounds run, so that writing log lines out is not part of the
// measurement.
void dropLine(void*, const char*) {}

// A data root of its own, made anew for each benchmark; removed at exit.
struct LogSandbox {
    LogSandbox() {
        root = fs::temp_directory_path() / ("kite-paylog-bench-" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "bundle");
        // atexit takes a plain function pointer, so the lambda cannot capture root and builds the
        // same path again from the process id.
        std::atexit([] {
            fs::remove_all(fs::temp_directory_path() / ("kite-paylog-bench-" + std::to_string(getpid())));
        });
    }
    // Fresh folders, user defaults and payment log.
    kite::app::SqliteManager* freshLog() {
        // Everything below data is deleted on each call, floor databases included, so a benchmark
        // calls this first and floorDatabase after it. The bundle folder stays.
        fs::remove_all(root / "data");
        kite::platform::setFolders((root / "data").string() + "/", (root / "bundle").string() + "/");
        kite::platform::ensureFolders();
        // Both singletons are dropped after the folders have been set, so the next use creates
        // them anew instead of keeping state from the previous benchmark.
        kite::FileUtils::destroyInstance();
        kite::UserDefault::destroyInstance();
        // The sandbox holds the reference that came with new and gives it up here, so a manager
        // returned by an earlier call must not be used after this point.
        if (manager) manager->release();
        manager = new kite::app::SqliteManager();
        manager->init();
        // GameLogic is not handed a manager by the benchmarks, so the new one is also put where
        // the app's code can reach it.
        kite::app::Global::getInstance()->mSqliteManager = manager;
        return manager;
    }
    std::string documents(const char* name) const { return (root / "data" / "Documents" / name).string(); }

    fs::path root;
    kite::app::SqliteManager* manager = nullptr;
};

LogSandbox& sandbox() {
    static LogSandbox s;
    return s;
}

// A file with the payment log's table, for the floors.
std::string floorDatabase(const char* name) {
    // Uses the app's own CREATE TABLE text, so both sides write to the same schema. The connection
    // is closed again because the floors open their own.
    const std::string path = sandbox().documents(name);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, kite::app::SqliteManager::kCreateTable, nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return path;
}

// One complete connection per row, with no explicit transaction, so each insert commits by itself.
// The fixed values 1, 7 and 2 match the zone, user and state that the benchmark passes to
// insertPaylog.
void bareInsert(const std::string& path, const std::string& pid, const std::string& orderNo,
                const std::string& msg) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr);
    sqlite3_bind_int(insert, 1, 1);
    sqlite3_bind_int64(insert, 2, 7);
    // SQLITE_STATIC makes SQLite use the caller's bytes without copying them, which holds because
    // the strings outlive the finalize below.
    sqlite3_bind_text(insert, 3, pid.data(), int(pid.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, orderNo.data(), int(orderNo.size()), SQLITE_STATIC);
    sqlite3_bind_text(insert, 5, msg.data(), int(msg.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert, 6, 2);
    sqlite3_step(insert);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

void BM_PaylogInsertsVsBareSqlite(benchmark::State& state) {
    kite::app::SqliteManager* log = sandbox().freshLog();
    const std::string floorPath = floorDatabase("floor_inserts.db");
    const std::string pid = "com.example.gold60";
    const std::string msg(100, 'r');
    std::vector<std::string> orders;
    // Built ahead of the rounds so that formatting is not timed. The numbers run from ORDER1000000
    // to ORDER1000999, all 12 characters long.
    for (int i = 0; i < kInserts; ++i) orders.push_back("ORDER" + std::to_string(1000000 + i));
    kite::setLogSink(&dropLine, nullptr);
    bool written = true;
    kite::bench::PairedRounds rounds(
        [&] {
            return kite::bench::threadCpuSecondsInPool([&] {
                // The call stands left of written, so a failed insert does not stop the later ones
                // from running and the round keeps its full amount of work. Neither table is
                // emptied between rounds, so both grow alike.
                for (const std::string& order : orders)
                    written = log->insertPaylog(1, 7, pid, order, msg, 2) && written;
            });
        },
        [&] {
            return kite::bench::threadCpuSecondsInPool([&] {
                for (const std::string& order : orders) bareInsert(floorPath, pid, order, msg);
            });
        });
    rounds.run(state, kInserts);
    // The sink goes back to the default before the failure is reported, so the replacement does
    // not outlast this benchmark.
    kite::setLogSink(nullptr, nullptr);
    if (!written) state.SkipWithError("an insert failed");
}
BENCHMARK(BM_PaylogInsertsVsBareSqlite)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor of getVerifyOrderNos: the paid rows selected and joined as "orderno:msg|".
std::string bareVerifyOrderNos(const std::string& path) {
    // Opens its own connection on each call, so opening, preparing and closing are part of the
    // floor's time. Ordering by id fixes the sequence of rows, which the text comparison in the
    // benchmark relies on.
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT orderno,msg FROM paylog WHERE zoneid=? AND uid=? AND state=2 ORDER BY id ASC",
                       -1, &select, nullptr);
    sqlite3_bind_int(select, 1, 1);
    sqlite3_bind_int64(select, 2, 7);
    std::string joined;
    while (sqlite3_step(select) == SQLITE_ROW) {
        joined.append(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                      size_t(sqlite3_column_bytes(select, 0)));
        joined += ':';
        joined.append(reinterpret_cast<const char*>(sqlite3_column_text(select, 1)),
                      size_t(sqlite3_column_bytes(select, 1)));
        joined += '|';
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return joined;
}

void BM_VerifyOrderNosVsBareSelectJoin(benchmark::State& state) {
    kite::app::SqliteManager* log = sandbox().freshLog();
    const std::string receipt(kReceiptLength, 'R');
    // The same rows in both files, in one transaction each.
    const std::string floorPath = floorDatabase("floor_receipts.db");
    // Filled with plain SQLite on both sides, so the two files hold identical rows and only the
    // reading differs. CREATE TABLE is run again here in case the log's file does not have its
    // table yet.
    for (const std::string& path : {log->path(), floorPath}) {
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        sqlite3_exec(db, kite::app::SqliteManager::kCreateTable, nullptr, nullptr, nullptr);
        // A single transaction spares a commit for each of the 1,000 rows.
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db, kInsert, -1, &insert, nullptr);
        for (int i = 0; i < kReceiptRows; ++i) {
            const std::string order = "ORDER" + std::to_string(1000000 + i);
            sqlite3_bind_int(insert, 1, 1);
            sqlite3_bind_int64(insert, 2, 7);
            sqlite3_bind_text(insert, 3, "com.example.gold60", -1, SQLITE_STATIC);
            // order dies at the end of each pass while the statement keeps its bindings through
            // sqlite3_reset, so SQLite has to take a copy. The receipt and the literal outlive the
            // statement and can stay uncopied.
            sqlite3_bind_text(insert, 4, order.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 5, receipt.data(), int(receipt.size()), SQLITE_STATIC);
            sqlite3_bind_int(insert, 6, 2);
            sqlite3_step(insert);
            // A stepped statement must be reset before its parameters can be bound again.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    kite::app::Global* global = kite::app::Global::getInstance();
    global->mAgent = "apple";
    auto* logic = new kite::app::GameLogic();
    // Checks before timing that both sides produce the same text, and that it is the expected one,
    // since two empty results would also be equal. Per row there are 12 characters of order
    // number, a colon and a bar around the receipt: 6000 + 14 = 6014, so 6,014,000 in all.
    if (logic->getVerifyOrderNos(1, "7") != bareVerifyOrderNos(floorPath) ||
        bareVerifyOrderNos(floorPath).size() != kReceiptRows * (kReceiptLength + 14)) {
        logic->release();
        return state.SkipWithError("the two sides read different texts");
    }
    kite::setLogSink(&dropLine, nullptr);
    // Both sides add their sizes here and DoNotOptimize consumes the sum, so the compiler cannot
    // discard the reads as unused.
    size_t length = 0;
    kite::bench::PairedRounds rounds(
        [&] {
            return kite::bench::threadCpuSecondsInPool(
                [&] { length += logic->getVerifyOrderNos(1, "7").value_or(std::string()).size(); });
        },
        [&] {
            return kite::bench::threadCpuSecondsInPool(
                [&] { length += bareVerifyOrderNos(floorPath).size(); });
        });
    rounds.run(state, kReceiptRows);
    kite::setLogSink(nullptr, nullptr);
    benchmark::DoNotOptimize(length);
    logic->release();
}
BENCHMARK(BM_VerifyOrderNosVsBareSelectJoin)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

// sqlRows calls sqlBench.clock, which does not exist yet when this text runs; the benchmark
// attaches it before the first call. The table is emptied before the clock starts, while preparing
// the statement and the commit are inside it. Parameters count from 0 here, but from 1 in SQLite's
// C interface.
const char* const kSqlScript = R"JS(
var sqlBench = { db: new sql.SQLiteWrapper() };
sqlBench.opened = sqlBench.db.open(sqlBench.db.initializing('sql_bench.db', '', ''));
sqlBench.db.directStatement('CREATE TABLE IF NOT EXISTS r (a, b)');
function sqlRows(db, n) {
  db.directStatement('DELETE FROM r');
  var start = sqlBench.clock();
  db.begin();
  var ins = db.statement('INSERT INTO r (a, b) VALUES (?, ?)');
  for (var i = 0; i < n; ++i) {
    ins.bind(0, i);
    ins.bind(1, 'row');
    ins.execute();
  }
  db.commit();
  return sqlBench.clock() - start;
}
)JS";

// Thread CPU seconds, for the script's own timing (the table is cleared outside it).
bool clockNative(JSContext*, unsigned argc, JS::Value* vp) {
    JS::CallArgsFromVp(argc, vp).rval().setDouble(kite::bench::threadCpuSeconds());
    return true;
}

// The script's loop in C++ on a connection of its own.
double cppRows(sqlite3* db, int n) {
    // Follows sqlRows step for step, including what lies inside the clock, so a change to one loop
    // needs the same change in the other.
    sqlite3_exec(db, "DELETE FROM r", nullptr, nullptr, nullptr);
    const double start = kite::bench::threadCpuSeconds();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO r (a, b) VALUES (?, ?)", -1, &insert, nullptr);
    for (int i = 0; i < n; ++i) {
        // Bound as a double, the type of a JavaScript number, and the text below is copied by
        // SQLite for each row.
        sqlite3_bind_double(insert, 1, i);
        sqlite3_bind_text(insert, 2, "row", 3, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    return kite::bench::threadCpuSeconds() - start;
}

void BM_SqlScriptRowsVsCppLoop(benchmark::State& state) {
    // Called for its fresh folders, which must be in place before the script opens its database;
    // the returned manager is not needed.
    sandbox().freshLog();
    ScriptingCore* core = kite::bench::startScriptHost(false);
    JSContext* cx = core->getGlobalContext();
    {
        // The inner scope ends this root and realm before the script text is run; the function
        // enters the realm again later for the timed calls.
        JS::RootedObject global(cx, core->getGlobalObject());
        JSAutoRealm realm(cx, global);
        // The script host may already carry the sql object, in which case the bindings are not
        // registered a second time.
        if (!kite::bench::scriptValue("typeof sql === 'object'").isTrue())
            register_all_autogensqlitebindings(cx, global);
    }
    static const JSFunctionSpec natives[] = {JS_FN("clock", clockNative, 0, 0), JS_FS_END};
    kite::bench::defineNatives("sqlBenchClock", natives);
    core->executeString(kSqlScript);
    // Has to follow kSqlScript, because that text creates the sqlBench object this line writes to.
    core->executeString("sqlBench.clock = sqlBenchClock.clock;");
    if (!kite::bench::scriptValue("sqlBench.opened").isTrue())
        return state.SkipWithError("sql could not open");
    sqlite3* db = nullptr;
    sqlite3_open(sandbox().documents("sql_floor.db").c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS r (a, b)", nullptr, nullptr, nullptr);
    JS::RootedObject global(cx, core->getGlobalObject());
    JSAutoRealm realm(cx, global);
    // The roots keep the values alive and up to date if the garbage collector runs or moves
    // objects during the calls.
    JS::RootedValue target(cx, kite::bench::scriptValue("sqlBench.db"));
    auto scriptRows = [&] {
        JS::RootedValueArray<2> args(cx);
        args[0].set(target);
        args[1].setInt32(kScriptRows);
        JS::RootedValue result(cx);
        // An exception must be cleared before the context is used again. The failed call then
        // yields 0 seconds, and the row count after the rounds tells whether the last run wrote
        // all its rows.
        if (!JS_CallFunctionName(cx, global, "sqlRows", args, &result) || !result.isNumber()) {
            JS_ClearPendingException(cx);
            return 0.0;
        }
        return result.toNumber();
    };
    kite::bench::PairedRounds rounds(scriptRows, [&] { return cppRows(db, kScriptRows); });
    rounds.run(state, kScriptRows);
    // sqlRows empties the table at its start, so after any number of rounds it holds the rows of
    // the last one: exactly 100,000 if that run was complete.
    const int64_t rows =
        kite::bench::scriptValue("(function () { var s = sqlBench.db.statement('SELECT count(*) FROM r');"
                                 " s.nextRow(); return s.valueInt(0); })()")
            .toInt32();
    if (rows != kScriptRows) state.SkipWithError("the script wrote a different number of rows");
    core->executeString("sqlBench.db.closeSqlite();");
    sqlite3_close(db);
}
BENCHMARK(BM_SqlScriptRowsVsCppLoop)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

// Registered while static objects are initialised, before main runs. The names contain the
// iteration count and the manual_time suffix, so a change to a BENCHMARK line above has to be
// repeated here. The && chain stops at the first registration that returns false.
const bool kPaymentLogTargets =
    kite::bench::addRatioTarget(
        {"BM_PaylogInsertsVsBareSqlite/iterations:3/manual_time", "", 1.2, 0, true}) &&
    kite::bench::addRatioTarget(
        {"BM_VerifyOrderNosVsBareSelectJoin/iterations:20/manual_time", "", 1.5, 0, true}) &&
    kite::bench::addRatioTarget({"BM_SqlScriptRowsVsCppLoop/iterations:5/manual_time", "", 2.0, 0, true});

} // namespace payment_log_bench
