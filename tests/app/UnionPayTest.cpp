/*
 * Drives UnionPay payments from the script command to the payment log, with a responder in place
 * of the real plug-in. A command starts the plug-in at once, but its result arrives only on a
 * later scheduler turn, and only then are the scripts called and a row written. The cases cover
 * which result text counts as paid, whose order and payer a result belongs to, how payment types
 * are matched, and what a late result does after the services or the plug-in state have gone.
 */
#include "PaylogRows.h"
#include "ServiceWorld.h"

#include "app/PayChannels.h"
#include "app/UnionPayChannel.h"
#include "app/UnionPayPlugin.h"
#include "app/sql/SqliteManager.h"
#include "base/Scheduler.h"
#include "core/Director.h"

#include <gtest/gtest.h>

namespace kite::apptest {
namespace {

using app::Global;

// The app's script world with main.js run and a payment log; the UnionPay plug-in answers each
// payment with `result`, noting "<transaction number> <mode>".
class UnionPayTest : public ServiceWorldFixture {
protected:
    void SetUp() override {
        ServiceWorldFixture::SetUp();
        // Reads `result` at the moment a payment starts, so a case sets it before sending the
        // command.
        app::setUnionPayResponder([this](const std::string& tradeNo, const std::string& mode) {
            started.push_back(tradeNo + " " + mode);
            return result;
        });
        auto*& manager = Global::getInstance()->mSqliteManager;
        manager = new app::SqliteManager();
        manager->init();
        startMain();
        // Drops the calls main.js made while starting, so that a case sees only its own.
        takeCalls();
    }
    void TearDown() override {
        // One case installs a handler that refers to its local variables and later sets it to
        // null. Restoring the default here also covers a case stopped early by a failed assertion.
        app::setWxPayOrderRequest(&app::WeChatPayOrderHandler::jumpToBizPay);
        ServiceWorldFixture::TearDown();
    }

    static void turns(int count = 3) {
        // A zero time step runs the queued work without moving timers forward.
        for (int i = 0; i < count; ++i) Director::getInstance()->getScheduler()->update(0.0f);
    }
    static std::string rows() { return paylogRows(); }

    std::string result = "success";
    std::vector<std::string> started;
};

TEST_F(UnionPayTest, OnlySuccessPaysTheOrderOfCodeSeven) {
    const struct {
        const char* result;
        const char* order;
        const char* calls;
        int code;
    } cases[] = {
        {"success", "O1", "payok(O1,)", 1},
        {"cancel", "O2", "", 2},
        {"fail", "O3", "", 2},
        {"Success", "O4", "", 2},
    };
    Global* global = Global::getInstance();
    // Command 7 names no payer, so the zone and user of the row come from these two fields, giving
    // 5:66.
    global->mPayZoneId = 5;
    global->mPayUid = 66;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.result);
        result = c.result;
        started.clear();
        clearLog();
        // Code 7: the transaction number first, the order number second.
        command(7, std::string("TN-") + c.order, c.order);
        EXPECT_EQ(started, std::vector<std::string>{std::string("TN-") + c.order + " 00"});
        // The plug-in has already been started, yet nothing is paid until the scheduler turns.
        EXPECT_EQ(takeCalls(), "");
        turns();
        EXPECT_EQ(takeCalls(), c.calls);
        EXPECT_TRUE(hasLine(std::string("pay result=支付结果：") + c.result));
        EXPECT_TRUE(hasLine("code = " + std::to_string(c.code) + " orderno=  " + c.order + " "));
        EXPECT_TRUE(alerts.empty());
        EXPECT_EQ(app::UPPayPlugin::pendingCount(), 0u);
    }
    // Four payments leave one row. "Success" with a capital is not the paid result, so O4 ends
    // with code 2 like a cancel.
    EXPECT_EQ(rows(), "5:66::O1::2");
}

// Each payment reports under the order number, zone and user of its own start.
TEST_F(UnionPayTest, TwoPaymentsInFlightKeepTheirOwnOrders) {
    // Here the payer travels inside the transaction number: a_7_9001 gives zone 7 and user 9001.
    // Both payments start before either result arrives, so a shared "current order" would give
    // both results to O2.
    command(21, "upmp", "O1", "a_7_9001", "100", "");
    command(21, "upmp", "O2", "b_8_42", "200", "");
    EXPECT_EQ(started, (std::vector<std::string>{"a_7_9001 00", "b_8_42 00"}));
    EXPECT_EQ(app::UPPayPlugin::pendingCount(), 2u);
    turns();
    EXPECT_EQ(takeCalls(), "payok(O1,) payok(O2,)");
    EXPECT_EQ(rows(), "7:9001::O1::2 8:42::O2::2");
    EXPECT_EQ(countLine("pay result=支付结果：success"), 2);
    // Reported once: later turns bring nothing.
    turns();
    EXPECT_EQ(takeCalls(), "");
}

TEST_F(UnionPayTest, TypesCompareExactly) {
    std::vector<std::string> wxRequests;
    std::string wxAnswer;
    // The answer is given synchronously, inside the command. An empty text means no error and
    // shows no alert; other text becomes the alert's message.
    app::setWxPayOrderRequest(
        [&](const std::string& orderNo, const std::string& eInfo, int money, const app::PayOutcome& done) {
            wxRequests.push_back(orderNo + " " + eInfo + " " + std::to_string(money));
            done(wxAnswer);
        });
    const struct {
        const char* type;
        const char* wxAnswer;
        const char* alert;
        size_t plugIns;
        size_t wxCalls;
    } cases[] = {
        {"UPMP", "", "提示 | 暂未开放 | 关闭", 0, 0},
        {" upmp", "", "提示 | 暂未开放 | 关闭", 0, 0},
        {"upmp ", "", "提示 | 暂未开放 | 关闭", 0, 0},
        {"", "", "提示 | 暂未开放 | 关闭", 0, 0},
        {"alipay", "", nullptr, 0, 0},
        {"Alipay", "", "提示 | 暂未开放 | 关闭", 0, 0},
        {"wxpay", "", nullptr, 0, 1},
        {"wxpay", "服务器返回错误", "支付失败 | 服务器返回错误 | OK", 0, 1},
        {"upmp", "", nullptr, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("'") + c.type + "'");
        alerts.clear();
        started.clear();
        wxRequests.clear();
        wxAnswer = c.wxAnswer;
        command(21, c.type, "O3", "x_1_2", "600", "e");
        turns();
        if (c.alert) {
            // Stops the case before alerts[0] is read from an empty list.
            ASSERT_EQ(alerts.size(), 1u);
            EXPECT_EQ(alerts[0].title + " | " + alerts[0].message + " | " + alerts[0].buttons, c.alert);
        } else {
            EXPECT_TRUE(alerts.empty());
        }
        EXPECT_EQ(started.size(), c.plugIns);
        EXPECT_EQ(wxRequests.size(), c.wxCalls);
        if (c.wxCalls) {
            EXPECT_EQ(wxRequests[0], "O3 x_1_2 600");
        }
        EXPECT_EQ(takeCalls(), c.plugIns ? "payok(O3,)" : "");
    }
    // With no request handler set, the payment is only logged as not available.
    app::setWxPayOrderRequest(nullptr);
    clearLog();
    command(21, "wxpay", "O4", "", "1", "");
    EXPECT_TRUE(hasLine("wxpay: not available"));
}

// The plug-in reports after the app's services went, or never once the run ended.
TEST_F(UnionPayTest, AResultOutlivedByTheServicesOrTheRunDoesNothing) {
    command(7, "TN2", "O5");
    app::releaseAppServices();
    turns();
    EXPECT_TRUE(hasLine("code = 1 orderno=  O5 "));
    EXPECT_EQ(rows(), "");
    // This call takes the order number before the transaction number, the reverse of command 7.
    // The reset then discards the waiting result, so even its log line never comes.
    app::payByType("upmp", "O6", "TN3", 0);
    app::UPPayPlugin::resetForTest();
    turns();
    EXPECT_FALSE(hasLine("code = 1 orderno=  O6 "));
}

} // namespace
} // namespace kite::apptest
