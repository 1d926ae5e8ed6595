#include "PayChannelTestFixture.h"

#include "app/shell/AppShell.h"

namespace kite::apptest {
namespace {

using app::Global;

class PayChannelsTest : public PayChannelFixture {};

// Kinds 0, 3, 6 and -1 reach no payment client: one noted call, three log lines and the stored
// order number are all they leave. The order number differs per kind, so a value kept from the
// round before would fail.
TEST_F(PayChannelsTest, OtherKindsOnlyKeepTheOrderNumberAndLog) {
    Global::getInstance()->mAgent = "kite";
    for (const int kind : {0, 3, 6, -1}) {
        SCOPED_TRACE(kind);
        clearLog();
        notes.calls.clear();
        const std::string orderNo = "P" + std::to_string(kind);
        paynew(kind, orderNo, "{\"token_id\":\"t\"}");
        stepper->steps(2);
        EXPECT_EQ(Global::getInstance()->mPayInfo, orderNo);
        EXPECT_EQ(logLines(), (std::vector<std::string>{
                                  "GameLogic=doSomeString=500", "paynew::" + std::to_string(kind),
                                  "gotoPaynew---IOS===" + std::to_string(kind) + "|info|" + orderNo}));
        EXPECT_EQ(notes.calls.size(), 1u);
    }
    // The store buys the order number whatever the agent.
    notes.calls.clear();
    // Kind 4 makes two calls, and the order number itself is passed on as the product to buy.
    paynew(4, "com.kite.gold", "");
    EXPECT_EQ(notes.calls, (std::vector<std::string>{"iosGotoPaynew(4,info,com.kite.gold,)",
                                                     "iosBuyProduct(com.kite.gold)"}));
}

// The status is compared as a whole string: "9000 " with a trailing space and "90000" both count
// as unpaid. An unpaid result raises the alert and writes no row.
TEST_F(PayChannelsTest, AlipayPaysOnExactly9000) {
    writeInfoPlist({{"app_ali", "kitehall"}});
    const struct {
        const char* status;
        bool paid;
    } cases[] = {{"9000", true},   {"6001", false},  {"", false},
                 {"9000 ", false}, {"90000", false}, {"8000", false}};
    int paidCount = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        answers([&](platform::DeviceProfile& p) { p.alipayStatus = c.status; });
        clearLog();
        const std::string orderNo = std::string("A-") + c.status;
        // This order string is 28 bytes long, the count expected in the log line below. The
        // signature inside it must not appear in the log.
        paynew(1, orderNo, "partner=\"2088\"&sign=\"s3cr3t\"");
        // The client reports from the main loop.
        EXPECT_EQ(takeCalls(), "");
        EXPECT_TRUE(hasLine("[alipay] payOrder <28 bytes> | kitehall | " + std::string(c.status)));
        stepper->step();
        EXPECT_TRUE(hasLine("ali resultCode = " + std::string(c.status)));
        EXPECT_TRUE(hasLine("payresult_ali---IOS"));
        EXPECT_TRUE(logOmits("s3cr3t"));
        if (c.paid) {
            ++paidCount;
            EXPECT_EQ(takeCalls(), "payok(" + orderNo + ",)");
            EXPECT_EQ(takeAlerts(), "");
        } else {
            EXPECT_EQ(takeCalls(), "");
            EXPECT_EQ(takeAlerts(), "提示|充值未完成|关闭");
        }
    }
    // The order numbers carry the status, so this single row shows that only the 9000 round was
    // written. Zone 3 and user 8001 come from the default "3_8001".
    EXPECT_EQ(paylogRows(), "3:8001::A-9000::2");
    EXPECT_EQ(paidCount, 1);
    // No order string: the client is not called.
    clearLog();
    paynew(1, "A-empty", "");
    stepper->step();
    EXPECT_TRUE(logOmits("[alipay]"));
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(takeAlerts(), "");
}

// Each payment is reported and written under the order number, zone and user it started with,
// whatever started after it.
TEST_F(PayChannelsTest, PaymentsInFlightKeepTheirOwnOrders) {
    // All three start before a frame runs. mPayInfo then holds only the last order number, A-2, so
    // a report that read it would credit A-2 three times. "4_9002" has to come back as zone 4,
    // user 9002 in the row of H-1.
    paynew(1, "A-1", "order-1", "3_8001");
    paynew(5, "H-1", R"({"token_id":"t1","agent_id":"g","pay_type":7})", "4_9002");
    paynew(1, "A-2", "order-2", "5_9003");
    EXPECT_EQ(Global::getInstance()->mPayInfo, "A-2");
    stepper->step();
    EXPECT_EQ(takeCalls(), "payok(A-1,) payok(H-1,) payok(A-2,)");
    EXPECT_EQ(paylogRows(), "3:8001::A-1::2 4:9002::H-1::2 5:9003::A-2::2");
}

// The services end while a report is on its way: it reaches nobody.
TEST_F(PayChannelsTest, AReportAfterTheServicesEndedReachesNobody) {
    paynew(1, "A-late", "order");
    paynew(5, "H-late", R"({"pay_type":1})");
    // The service and the game logic go away between start and frame. Both pointers to the logic
    // are cleared, so that neither is used after the release. The reports still arrive and are
    // logged, but make no call and write no row.
    GameJSB::setService(nullptr);
    Global::getInstance()->mGameLogic->release();
    Global::getInstance()->mGameLogic = logic = nullptr;
    stepper->step();
    EXPECT_TRUE(hasLine("payment A-late: result 1 after the services ended"));
    EXPECT_TRUE(hasLine("payment H-late: result 1 after the services ended"));
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(paylogRows(), "");
}

// The end of a run drops the reports not yet delivered.
TEST_F(PayChannelsTest, ReleasedChannelsDeliverNothing) {
    answers([](platform::DeviceProfile& p) { p.heepayCode = 0; });
    paynew(1, "A-1", "order");
    paynew(5, "H-1", R"({"pay_type":1})");
    // Two payments are under way, but this count covers only the Heepay one. The release must drop
    // the Alipay report as well, which the frames below show.
    EXPECT_EQ(app::heepay::pendingPayments(), 1u);
    app::releasePayChannels();
    EXPECT_EQ(app::heepay::pendingPayments(), 0u);
    stepper->steps(2);
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(paylogRows(), "");
}

struct HeepayRow {
    const char* name;
    std::string payData;
    int code;
    std::string message;
    bool alipayInstalled;
    bool wechatInstalled;
    bool sent;
    const char* calls;
    const char* alerts;
};

// Code 1 is paid whatever the message says. Code 0 leaves it to the message: status 9000 is paid,
// another status is unpaid, and a message that is missing, not JSON or without a status decides
// nothing. Codes 2 and -1 are unpaid, even when a message says 9000.
TEST_F(PayChannelsTest, HeepayReportsByCodeAndOnlyWithoutOneByTheMessage) {
    // Pay type 22 needs the Alipay client and 30 the WeChat client; 7 goes out with neither
    // installed.
    const std::string other = R"({"token_id":"tok-1","agent_id":"ag-9","pay_type":7})";
    const std::string alipay = R"({"token_id":"tok-1","agent_id":"ag-9","pay_type":22})";
    const std::string wechat = R"({"token_id":"tok-1","agent_id":"ag-9","pay_type":30})";
    const std::string paidMessage = R"({"resultStatus":"9000"})";
    // The rows keep a bare pointer into this string, so it has to outlive them.
    const std::string unpaid = "提示|充值未完成|关闭";
    const HeepayRow rows[] = {
        {"not JSON", "tok-1", 1, "", true, true, false, "", ""},
        {"an array", "[1]", 1, "", true, true, false, "", ""},
        {"no Alipay client", alipay, 1, "", false, true, false, "", "请先安装支付宝客户端||OK"},
        {"Alipay client", alipay, 1, "", true, false, true, "payok(H,)", ""},
        {"no WeChat client", wechat, 1, "", true, false, false, "", "请先安装微信客户端||OK"},
        {"WeChat client", wechat, 1, "", false, true, true, "payok(H,)", ""},
        {"another type needs no client", other, 1, "", false, false, true, "payok(H,)", ""},
        {"code 1 with a paid message", other, 1, paidMessage, true, true, true, "payok(H,)", ""},
        {"code 0 with a paid message", other, 0, paidMessage, true, true, true, "payok(H,)", ""},
        {"code 0 with an unpaid message", other, 0, R"({"resultStatus":"6001"})", true, true, true, "",
         unpaid.c_str()},
        {"code 0 without a message", other, 0, "", true, true, true, "", ""},
        {"code 0 with a message not JSON", other, 0, "9000", true, true, true, "", ""},
        {"code 0 with a message without a status", other, 0, R"({"memo":"x"})", true, true, true, "", ""},
        {"code 2", other, 2, "", true, true, true, "", unpaid.c_str()},
        {"code 2 with a paid message", other, 2, paidMessage, true, true, true, "", unpaid.c_str()},
        {"code -1", other, -1, "", true, true, true, "", unpaid.c_str()},
    };
    int paid = 0;
    for (const HeepayRow& row : rows) {
        SCOPED_TRACE(row.name);
        answers([&](platform::DeviceProfile& p) {
            p.heepayCode = row.code;
            p.heepayMessage = row.message;
            p.alipayInstalled = row.alipayInstalled;
            p.wechatInstalled = row.wechatInstalled;
        });
        clearLog();
        paynew(5, "H", row.payData);
        EXPECT_TRUE(hasLine("paydata===<" + std::to_string(row.payData.size()) + " bytes>"));
        EXPECT_TRUE(logOmits("tok-1"));
        // Compared in both directions: the line must be missing when the payment is not sent. The
        // 5 bytes are the length of "tok-1".
        EXPECT_EQ(hasLine("[heepay] sendPay H | ag-9 | token <5 bytes>"), row.sent);
        stepper->step();
        if (row.sent) {
            EXPECT_TRUE(
                hasLine("heepay  message:: " + row.message + ",payCode:: " + std::to_string(row.code)));
        }
        const std::string calls = takeCalls();
        EXPECT_EQ(calls, row.calls);
        if (!calls.empty()) ++paid;
        EXPECT_EQ(takeAlerts(), row.alerts);
        // A payment with code 0 stays pending even after its message was taken as paid, so it is
        // dropped here before it can reach the next row.
        app::releasePayChannels();
    }
    const std::string rowsWritten = paylogRows();
    // Rows are separated by one space, so the spaces plus one give their number: five paid cases,
    // four spaces. All use order H, so this also shows that equal order numbers get a row each.
    EXPECT_EQ(static_cast<int>(std::count(rowsWritten.begin(), rowsWritten.end(), ' ')) + 1, paid);
}

// A payment without a result code is kept and asked about again when the app returns to the
// foreground. One already reported as paid by its message must not be credited again by the later
// code.
TEST_F(PayChannelsTest, HeepayAsksAgainAtTheForegroundAndReportsEachPaymentOnce) {
    const std::string data = R"({"token_id":"t","agent_id":"g","pay_type":7})";
    answers([](platform::DeviceProfile& p) { p.heepayCode = 0; });
    paynew(5, "H-A", data, "3_8001");
    answers([](platform::DeviceProfile& p) {
        p.heepayCode = 0;
        p.heepayMessage = R"({"resultStatus":"9000"})";
    });
    paynew(5, "H-B", data, "4_9002");
    answers([](platform::DeviceProfile& p) { p.heepayMessage.clear(); });
    paynew(5, "H-C", data, "5_9003");
    stepper->step();
    // B is paid by its message; all three are still without a result code.
    EXPECT_EQ(takeCalls(), "payok(H-B,)");
    EXPECT_EQ(app::heepay::pendingPayments(), 3u);

    answers([](platform::DeviceProfile& p) { p.heepayCode = 1; });
    app::shell::willEnterForeground();
    EXPECT_TRUE(hasLine("[heepay] applicationWillEnterForeground | 3 pending"));
    // The Director's restart makes the next frame a zero step, which runs nothing.
    stepper->steps(2);
    EXPECT_EQ(takeCalls(), "payok(H-A,) payok(H-C,)");
    EXPECT_TRUE(hasLine("payment H-B: already reported paid, result 1 dropped"));
    EXPECT_EQ(app::heepay::pendingPayments(), 0u);
    // Rows are in the order of reporting, not of starting: B was paid in the first round.
    EXPECT_EQ(paylogRows(), "4:9002::H-B::2 3:8001::H-A::2 5:9003::H-C::2");

    // Nothing is pending any more, so a second return to the foreground must stay silent.
    app::shell::willEnterForeground();
    stepper->steps(2);
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(takeAlerts(), "");
}

TEST_F(PayChannelsTest, TheStandInsAnswerAsTheProfileSays) {
    platform::DeviceProfile profile = platform::DeviceProfile::defaults();
    EXPECT_EQ(profile.orderService, "");
    EXPECT_EQ(profile.wechatAppId, "");
    std::string error;
    // A result value splits at its first bar: "-2|用户取消|x" gives code -2 and the text "用户取消|x", in
    // which the second bar is kept.
    ASSERT_TRUE(profile.parse("order-service = https://pay.example/\n"
                              "alipay-status = 6001\n"
                              "heepay-result = 0|{\"resultStatus\":\"9000\"}\n"
                              "wechat-result = -2|用户取消|x\n"
                              "alipay-installed = no\n"
                              "wechat-installed = no\n",
                              &error))
        << error;
    EXPECT_EQ(profile.orderService, "https://pay.example/");
    EXPECT_EQ(profile.alipayStatus, "6001");
    EXPECT_EQ(profile.heepayCode, 0);
    EXPECT_EQ(profile.heepayMessage, "{\"resultStatus\":\"9000\"}");
    EXPECT_EQ(profile.wechatErrCode, -2);
    EXPECT_EQ(profile.wechatErrStr, "用户取消|x");
    EXPECT_FALSE(profile.alipayInstalled);
    EXPECT_FALSE(profile.wechatInstalled);
    const struct {
        const char* key;
        const char* value;
    } refused[] = {{"order-service", "ftp://pay.example/"},
                   {"order-service", "pay.example"},
                   {"heepay-result", ""},
                   {"heepay-result", "x|1"},
                   {"wechat-result", "1.5"},
                   {"wechat-result", "99999999999"},
                   {"alipay-installed", "maybe"},
                   {"wechat-installed", ""}};
    for (const auto& r : refused) {
        // A refused value must leave the profile as it was. The cases cover a wrong or missing
        // scheme, a code that is empty, not a number, fractional or too large for a 32-bit int,
        // and a switch that is neither yes nor no.
        const platform::DeviceProfile before = profile;
        EXPECT_FALSE(profile.set(r.key, r.value, &error)) << r.key << " = " << r.value;
        EXPECT_EQ(profile.heepayCode, before.heepayCode);
        EXPECT_EQ(profile.orderService, before.orderService);
    }
    // The platform's test of an address.
    platform::setDeviceProfile(profile);
    EXPECT_FALSE(app::canOpenUrl("alipay:"));
    EXPECT_FALSE(app::canOpenUrl("weixin://"));
    EXPECT_TRUE(app::canOpenUrl("https://pay.example/"));
    EXPECT_FALSE(app::canOpenUrl("file:///etc/passwd"));
    // Only the installed flag changes, so the answer for the alipay: scheme follows the current
    // profile and is not remembered from the refusal above.
    answers([](platform::DeviceProfile& p) { p.alipayInstalled = true; });
    EXPECT_TRUE(app::canOpenUrl("alipay:"));
}

} // namespace
} // namespace kite::apptest
