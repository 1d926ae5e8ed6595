#include "PaylogRows.h"
#include "ServiceWorld.h"

#include "app/AppHelpers.h"
#include "app/StoreChannel.h"
#include "app/StorePaymentQueue.h"
#include "app/sql/SqliteManager.h"
#include "base/Scheduler.h"
#include "core/Director.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

#include <deque>

namespace kite::apptest {
namespace {

using app::Global;
using app::StoreAnswer;
using app::StoreTransactionState;

constexpr StoreTransactionState kPurchasing = StoreTransactionState::kPurchasing;
constexpr StoreTransactionState kPurchased = StoreTransactionState::kPurchased;
constexpr StoreTransactionState kFailed = StoreTransactionState::kFailed;
constexpr StoreTransactionState kRestored = StoreTransactionState::kRestored;
constexpr StoreTransactionState kDeferred = StoreTransactionState::kDeferred;

const char* const kUnfinishedAlert = "[alert] 提示 | 充值未完成 | 关闭";

// The app's script world with a payment log, the store answering each payment with the next
// of `answers` (a purchase with receipt "receipt-<n>" when none is left).
class StorePurchaseTest : public ServiceWorldFixture {
protected:
    void SetUp() override {
        ServiceWorldFixture::SetUp();
        app::setStoreResponder([this](const app::StorePayment& payment) {
            payments.push_back(payment.productIdentifier + " " + payment.applicationUsername);
            if (answers.empty())
                return StoreAnswer{{kPurchased}, "receipt-" + std::to_string(payments.size())};
            StoreAnswer answer = answers.front();
            answers.pop_front();
            return answer;
        });
        startPaymentLog();
    }

    void startPaymentLog() {
        auto*& manager = Global::getInstance()->mSqliteManager;
        if (manager) manager->release();
        manager = new app::SqliteManager();
        manager->init();
    }
    // A new start of the app: the store and the chain made anew, Global as the launcher has it
    // before the scripts run.
    void restart() {
        app::resetStoreChannelForTest();
        Global* global = Global::getInstance();
        global->mScriptRunning = false;
        global->mPayZoneId = 0;
        global->mPayUid = 0;
        startPaymentLog();
    }
    // Turns of the main thread's queue, where the store reports.
    static void turns(int count = 4) {
        for (int i = 0; i < count; ++i) Director::getInstance()->getScheduler()->update(0.0f);
    }
    static void buy(const std::string& productId, int zone, const std::string& uid) {
        run("cc.GameJSB.sharedGJSB().gotoPay('" + productId + "', 't', 1, " + std::to_string(zone) + ", '" +
            uid + "');");
    }
    static std::string dbFile() { return platform::folders().documents() + "zkgame_wc.db"; }
    static std::string rows() { return paylogRows(); }
    static int rowCount(const std::string& product) {
        const std::string all = " " + rows();
        int count = 0;
        for (size_t at = all.find(":" + product + ":" + product + ":"); at != std::string::npos;
             at = all.find(":" + product + ":" + product + ":", at + 1))
            ++count;
        return count;
    }
    static size_t unfinished() { return app::StorePaymentQueue::defaultQueue()->transactions().size(); }
    static size_t alertCount() { return static_cast<size_t>(countLine(kUnfinishedAlert)); }

    std::deque<StoreAnswer> answers;
    std::vector<std::string> payments;
};

TEST_F(StorePurchaseTest, TwoPurchasesOfOneProductGiveTwoPayoksAndTwoRows) {
    startMain();
    takeCalls();
    answers = {{{kPurchased}, "R-one"}, {{kPurchased}, "R-two"}};
    buy("p1", 7, "9001");
    buy("p1", 7, "9001");
    // The store answers on a later turn.
    EXPECT_EQ(takeCalls(), "");
    turns();
    const std::string one = app::base64Text("R-one");
    const std::string two = app::base64Text("R-two");
    EXPECT_EQ(takeCalls(), "payok(p1," + one + ") payok(p1," + two + ")");
    EXPECT_EQ(rows(), "7:9001:p1:p1:" + one + ":2 7:9001:p1:p1:" + two + ":2");
    EXPECT_EQ(payments, (std::vector<std::string>{"p1 7_9001", "p1 7_9001"}));
    EXPECT_EQ(unfinished(), 0u);
    EXPECT_TRUE(hasLine("购买商品：p1"));
    // The scripts, then the row, then the transaction is finished.
    const int payok = lineIndex("cpp------payok---");
    const int insert = lineIndex("SqliteManager---insertPaylog=p1");
    const int finished = lineIndex("[store] transaction 1000 finished");
    EXPECT_TRUE(payok >= 0 && payok < insert && insert < finished)
        << payok << " " << insert << " " << finished;
    EXPECT_TRUE(hasLine("[store] transaction 1000 p1: purchased, receipt <5 bytes>"));
    for (const std::string& line : logLines()) {
        EXPECT_EQ(line.find("R-one"), std::string::npos) << line;
        EXPECT_EQ(line.find(one), std::string::npos) << line;
    }
    EXPECT_EQ(alertCount(), 0u);
    // The scripts find both orders with their receipts.
    EXPECT_EQ(eval("cc.GameJSB.sharedGJSB().getVerifyOrderNos(7, '9001')"), "p1:" + one + "|p1:" + two + "|");
}

TEST_F(StorePurchaseTest, EachStateOfATransactionDoesItsPart) {
    const struct {
        const char* product;
        std::vector<StoreTransactionState> states;
        // Calls, alerts and rows of the product after each turn of the store.
        std::vector<std::string> calls;
        std::vector<size_t> alerts;
        std::vector<int> rows;
        const char* logged;
        bool leftWithTheStore;
    } cases[] = {
        {"failed", {kFailed}, {""}, {1}, {0}, "交易取消(failed)", false},
        {"restored", {kRestored}, {""}, {1}, {0}, "交易恢复(restored)", false},
        {"purchasing", {kPurchasing}, {""}, {0}, {0}, nullptr, true},
        {"deferred", {kDeferred, kPurchased}, {"", "payok(deferred,Ug==)"}, {0, 0}, {0, 1}, nullptr, false},
        {"late-fail", {kPurchasing, kFailed}, {"", ""}, {0, 1}, {0, 0}, "交易取消(late-fail)", false},
    };
    startMain();
    takeCalls();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.product);
        clearLog();
        const size_t before = unfinished();
        answers = {{c.states, "R"}};
        buy(c.product, 3, "42");
        for (size_t turn = 0; turn < c.calls.size(); ++turn) {
            turns(1);
            EXPECT_EQ(takeCalls(), c.calls[turn]) << turn;
            EXPECT_EQ(alertCount(), c.alerts[turn]) << turn;
            EXPECT_EQ(rowCount(c.product), c.rows[turn]) << turn;
        }
        turns();
        EXPECT_EQ(unfinished(), before + (c.leftWithTheStore ? 1 : 0));
        if (c.logged) {
            EXPECT_TRUE(hasLine(c.logged));
        }
    }
    EXPECT_EQ(rows(), "3:42:deferred:deferred:Ug==:2");
}

TEST_F(StorePurchaseTest, OnlyTheAppleAgentBuysThroughGotoPay) {
    for (const char* agent : {"kite", "Apple", "apple"}) {
        SCOPED_TRACE(agent);
        Global::getInstance()->mAgent = agent;
        payments.clear();
        buy("p3", 1, "5");
        turns();
        EXPECT_EQ(payments.size(), std::string(agent) == "apple" ? 1u : 0u);
    }
    EXPECT_EQ(rows(), "1:5:p3:p3:" + app::base64Text("receipt-1") + ":2");
}

// A paid transaction the store still held from an earlier run is logged under the zone and
// user of its payment, not under the new run's zeros; the scripts are not running yet.
TEST_F(StorePurchaseTest, ATransactionLeftFromAnEarlierRunIsLoggedUnderItsPayer) {
    answers = {{{kPurchased}, "R-old"}};
    buy("p4", 7, "9001");
    // The run ends before the store reports.
    restart();
    EXPECT_EQ(rows(), "");
    const std::string file = app::StorePaymentQueue::transactionsPath();
    struct stat info {};
    ASSERT_EQ(0, ::stat(file.c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777u);

    app::iosInitIAP();
    app::iosInitIAP();
    turns();
    const std::string receipt = app::base64Text("R-old");
    EXPECT_EQ(rows(), "7:9001:p4:p4:" + receipt + ":2");
    EXPECT_TRUE(hasLine("cpp------payok---"));
    startMain();
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(eval("cc.GameJSB.sharedGJSB().getVerifyOrderNos(7, '9001')"), "p4:" + receipt + "|");
    EXPECT_EQ(unfinished(), 0u);
    // Finished: a third start brings nothing.
    restart();
    app::iosInitIAP();
    turns();
    EXPECT_EQ(rows(), "7:9001:p4:p4:" + receipt + ":2");
}

// A purchase whose row cannot be written stays with the store and comes again at the next
// start, where the row is written once.
TEST_F(StorePurchaseTest, APurchaseWhoseRowFailsComesAgainAtTheNextStart) {
    startMain();
    takeCalls();
    sqlite3* holder = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(dbFile().c_str(), &holder));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr));
    answers = {{{kPurchased}, "R-busy"}};
    buy("p5", 2, "77");
    turns();
    const std::string receipt = app::base64Text("R-busy");
    EXPECT_EQ(takeCalls(), "payok(p5," + receipt + ")");
    EXPECT_TRUE(hasLine("[store] transaction 1000 kept for the next start"));
    EXPECT_FALSE(hasLine("[store] transaction 1000 finished"));
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    EXPECT_EQ(rows(), "");
    // Nothing more in this run.
    turns();
    EXPECT_EQ(rows(), "");
    EXPECT_EQ(unfinished(), 1u);

    restart();
    app::iosInitIAP();
    turns();
    EXPECT_EQ(rows(), "2:77:p5:p5:" + receipt + ":2");
    EXPECT_EQ(unfinished(), 0u);
    restart();
    app::iosInitIAP();
    turns();
    EXPECT_EQ(rows(), "2:77:p5:p5:" + receipt + ":2");
}

// Notes what the store reports, as "<product> <state>".
struct NotingObserver : app::StoreTransactionObserver {
    void updatedTransactions(const app::StoreTransactionList& transactions) override {
        for (const auto& transaction : transactions)
            seen.push_back(transaction->payment.productIdentifier + " " +
                           app::storeStateName(transaction->state));
    }
    std::vector<std::string> seen;
};

TEST_F(StorePurchaseTest, TheStoreOutlivesItsObserverAndTheReverse) {
    std::shared_ptr<app::StorePaymentQueue> queue = app::StorePaymentQueue::defaultQueue();
    auto first = std::make_shared<NotingObserver>();
    queue->addTransactionObserver(first);
    queue->addPayment({"q1", 1, ""});
    first.reset();
    turns();
    ASSERT_EQ(queue->transactions().size(), 1u);
    EXPECT_EQ(queue->transactions()[0]->state, kPurchased);
    // A later observer hears of it, and finishes it.
    auto second = std::make_shared<NotingObserver>();
    queue->addTransactionObserver(second);
    turns();
    EXPECT_EQ(second->seen, std::vector<std::string>{"q1 purchased"});
    queue->finishTransaction(queue->transactions()[0]);
    // The store goes with a step still queued.
    queue->addPayment({"q2", 1, ""});
    queue.reset();
    app::StorePaymentQueue::resetForTest();
    turns();
    EXPECT_EQ(second->seen, std::vector<std::string>{"q1 purchased"});
    // The next store has q2 still on its way, and goes on with it once observed.
    queue = app::StorePaymentQueue::defaultQueue();
    ASSERT_EQ(queue->transactions().size(), 1u);
    queue->addTransactionObserver(second);
    turns();
    EXPECT_EQ(second->seen, (std::vector<std::string>{"q1 purchased", "q2 purchased"}));
}

// A purchase reported after the app's services went is neither called nor finished.
TEST_F(StorePurchaseTest, APurchaseAfterTheServicesWentStaysWithTheStore) {
    startMain();
    takeCalls();
    buy("p7", 1, "1");
    app::releaseAppServices();
    turns();
    EXPECT_EQ(unfinished(), 1u);
    EXPECT_TRUE(hasLine("[store] transaction 1000 kept for the next start"));
    EXPECT_FALSE(hasLine("SqliteManager---insertPaylog=p7"));
}

} // namespace
} // namespace kite::apptest
