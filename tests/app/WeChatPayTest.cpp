/*
 * Drives WeChat payments from order to alert, with a local test server as the order service and a
 * device profile that sets what the platform answers. An order is either fetched from the service
 * or given ready-made by the scripts; it is then read as JSON and ends as a logged send request or
 * as a failure alert. The payment's own response follows in a later frame. Tests judge results by
 * the alerts and log lines gathered so far, so the helpers compare against counts taken just
 * before an order is placed.
 */
#include "PayChannelTestFixture.h"

#include "app/shell/AppShell.h"
#include "app/shell/WeChatResult.h"
#include "support/TestServer.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace kite::apptest {
namespace {

// The timestamp lies between 2147483647 and 4294967295, so it survives as an unsigned 32-bit
// number but not as a signed one. The app id differs from the profile's "wx-test" on purpose: the
// order is sent all the same. The six characters of sign appear in the log as a length.
constexpr const char* kPreparedOrder = R"({"retcode":0,"appid":"wx-other","partnerid":"P1","prepayid":"WX1",)"
                                       R"("noncestr":"n0nce","timestamp":3000000000,"package":"Sign=WXPay",)"
                                       R"("sign":"C0FFEE"})";
// The order service's reply of it.
constexpr const char* kPreparedOrderReply =
    R"([{"body": "{\"retcode\":0,\"appid\":\"wx-other\",\"partnerid\":\"P1\",\"prepayid\":\"WX1\",)"
    R"(\"noncestr\":\"n0nce\",\"timestamp\":3000000000,\"package\":\"Sign=WXPay\",\"sign\":\"C0FFEE\"}"}])";

// WeChat Pay against the test server's order service, the app registered with the client.
class WeChatPayTest : public PayChannelFixture {
protected:
    void SetUp() override {
        PayChannelFixture::SetUp();
        ASSERT_NE(server(), nullptr);
        server()->start();
        server()->resetRecord();
        // The profile must be filled in before launching finishes, because that step registers the
        // app id with the client.
        answers([](platform::DeviceProfile& p) {
            p.caBundlePath = server()->caFile();
            p.orderService = server()->url("plain", "/app/");
            p.wechatAppId = "wx-test";
        });
        app::shell::finishLaunching();
        // Drops the launch's own lines, so tests see only what their orders log.
        clearLog();
    }

    void TearDown() override {
        // The timeout is static and would outlast the test that shortened it.
        app::WeChatPayOrderHandler::setOrderTimeout(app::WeChatPayOrderHandler::kOrderTimeoutSeconds);
        PayChannelFixture::TearDown();
    }

    static test::TestServer* server() { return test::TestServer::instance(); }
    // Counts lines in the current log, so clearing the log sets it back to zero. Clear before
    // markUnsettled, not between it and the outcome, or a send could go unnoticed.
    static int sendRequests() {
        int count = 0;
        for (const std::string& line : logLines())
            count += line.find("[wechat] sendReq") != std::string::npos;
        return count;
    }
    // Whether the order asked for last has its outcome: handed to the client, or an alert.
    bool settled() const { return alerts.size() > alertsBefore || sendRequests() > sendsBefore; }
    // Takes the present counts as the baseline, since alerts and send lines of earlier orders may
    // still be there.
    void markUnsettled() {
        alertsBefore = alerts.size();
        sendsBefore = sendRequests();
    }
    // Asks the order service and steps frames until the outcome; the frames stepped meanwhile.
    int payThroughOrderService(const std::string& orderNo, const std::string& eInfo, int money) {
        // Has to come before the order: an outcome reached inside the call would otherwise be part
        // of the baseline, and the loop would run to its deadline.
        markUnsettled();
        app::payWithWeChatOrderService(orderNo, eInfo, money);
        int frames = 0;
        // A lost outcome ends as a failed expectation after 20 seconds rather than as a hung test.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!settled() && std::chrono::steady_clock::now() < deadline) {
            // The outcome is waited for by stepping frames, as the app would; sleeping alone would
            // not run the main loop.
            stepper->step();
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(settled());
        return frames;
    }
    // The order service's replies, in turn: {"status", "body", "drop"}.
    static void orderReplies(const std::string& json) { server()->set("order_replies", json); }
    // Counts how often the order path occurs in the server's record, moving on one character after
    // each find. It counts since the last resetRecord.
    static int orderRequests() {
        const std::string record = server()->record();
        int count = 0;
        for (size_t at = record.find("wxapp/unifiedorder.go"); at != std::string::npos;
             at = record.find("wxapp/unifiedorder.go", at + 1))
            ++count;
        return count;
    }

    size_t alertsBefore = 0;
    int sendsBefore = 0;
};

TEST_F(WeChatPayTest, TheOrderRequestIsOneGetWithItsValuesEncoded) {
    orderReplies(kPreparedOrderReply);
    payThroughOrderService("O 1&x", "3_8001 a&b=c/+~é", 600);
    const std::string record = server()->record();
    // Values are encoded byte by byte: "&" becomes %26, "é" becomes its two UTF-8 bytes %C3%A9,
    // and "~" stays. Without this, the "&" in "O 1&x" would start a new parameter.
    EXPECT_NE(record.find("\"method\": \"GET\", \"path\": \"/app/wxapp/unifiedorder.go?"
                          "einfo=3_8001%20a%26b%3Dc%2F%2B~%C3%A9&orderno=O%201%26x&money=600\""),
              std::string::npos)
        << record;
    EXPECT_EQ(orderRequests(), 1);
    // Handed to the client with the prepared order's values; the app id is the registered one.
    EXPECT_TRUE(
        hasLine("[wechat] sendReq P1 | WX1 | n0nce | 3000000000 | Sign=WXPay | sign <6 bytes> | sent"));
    // The signature must stay out of the log; its length is all that is shown.
    EXPECT_TRUE(logOmits("C0FFEE"));
    EXPECT_EQ(takeAlerts(), "");
    // The payment's response arrives with the next frame, which is why there was no alert right
    // after the send.
    stepper->step();
    EXPECT_EQ(takeAlerts(), "支付结果|支付结果：成功！|OK");
    EXPECT_TRUE(hasLine("支付成功－PaySuccess，retcode = 0"));
    // Nothing reaches the scripts or the payment log.
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(paylogRows(), "");
}

TEST_F(WeChatPayTest, AFailedOrderShowsItsText) {
    const struct {
        const char* name;
        std::string reply;
        // Title, text and button, joined by bars. The text is the reply's retmsg if it has one. An
        // error code without it, or a dropped connection, gives the general text, and a body that
        // is not a JSON object gives the longer one.
        const char* alert;
    } cases[] = {
        {"retcode -1", R"({"body": "{\"retcode\":-1,\"retmsg\":\"签名错误\"}"})", "支付失败|签名错误|OK"},
        {"retcode as text", R"({"body": "{\"retcode\":\"-3\",\"retmsg\":\"no\"}"})", "支付失败|no|OK"},
        {"an error without its text", R"({"body": "{\"retcode\":7}"})", "支付失败|服务器返回错误|OK"},
        {"html", R"({"status": 500, "body": "<html><body>oops</body></html>"})",
         "支付失败|服务器返回错误，未获取到json对象|OK"},
        {"an empty body", R"({"body": ""})", "支付失败|服务器返回错误，未获取到json对象|OK"},
        {"a JSON array", R"({"body": "[0]"})", "支付失败|服务器返回错误，未获取到json对象|OK"},
        {"closed", R"({"drop": true})", "支付失败|服务器返回错误|OK"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty record, so the count of one below also shows that a
        // failed order is not tried again.
        server()->resetRecord();
        orderReplies("[" + c.reply + "]");
        clearLog();
        payThroughOrderService("O1", "e", 1);
        EXPECT_EQ(orderRequests(), 1);
        EXPECT_EQ(takeAlerts(), c.alert);
        EXPECT_TRUE(logOmits("[wechat] sendReq"));
        // One more frame, in which a sent payment would have had its response; a failed order must
        // bring no second alert.
        stepper->step();
        EXPECT_EQ(takeAlerts(), "");
        EXPECT_EQ(takeCalls(), "");
    }
    EXPECT_EQ(paylogRows(), "");
}

TEST_F(WeChatPayTest, AReplyWithoutRetcodeOrTimestampIsAPreparedOrder) {
    orderReplies(R"([{"body": "{\"partnerid\":\"P2\",\"prepayid\":\"WX2\"}"}])");
    payThroughOrderService("O2", "e", 5);
    EXPECT_EQ(takeAlerts(), "");
    // A missing retcode counts as success, a missing timestamp is 0 and missing texts are empty,
    // so the order is still sent.
    EXPECT_TRUE(hasLine("[wechat] sendReq P2 | WX2 |  | 0 |  | sign <0 bytes> | sent"));
}

TEST_F(WeChatPayTest, WithoutAnHttpOrderServiceNothingIsSent) {
    // No address at all, two other schemes, and a host without a scheme; each fails with an alert
    // instead of leaving the order open.
    for (const char* base : {"", "ftp://127.0.0.1/", "file:///tmp/", "127.0.0.1/"}) {
        SCOPED_TRACE(base);
        answers([&](platform::DeviceProfile& p) { p.orderService = base; });
        payThroughOrderService("O1", "e", 1);
        EXPECT_EQ(takeAlerts(), "支付失败|服务器返回错误|OK");
    }
    EXPECT_EQ(orderRequests(), 0);
    // The log is not cleared between the cases, so both reasons can be looked for at the end: the
    // empty address gives this one, the others the next.
    EXPECT_TRUE(hasLine("wxpay order: no order service set"));
    EXPECT_TRUE(hasLine("wxpay order: the order service is not an http or https address"));
}

TEST_F(WeChatPayTest, TheOrderServicesPeerIsVerified) {
    orderReplies(kPreparedOrderReply);
    answers([](platform::DeviceProfile& p) { p.orderService = server()->url("good", "/app/"); });
    payThroughOrderService("O1", "e", 1);
    EXPECT_EQ(takeAlerts(), "");
    EXPECT_EQ(orderRequests(), 1);
    stepper->step();
    EXPECT_EQ(takeAlerts(), "支付结果|支付结果：成功！|OK");
    for (const char* peer : {"self", "other"}) {
        SCOPED_TRACE(peer);
        answers([&](platform::DeviceProfile& p) { p.orderService = server()->url(peer, "/app/"); });
        payThroughOrderService("O1", "e", 1);
        EXPECT_EQ(takeAlerts(), "支付失败|服务器返回错误|OK");
    }
    // Still the one request from the accepted peer: with the other two the connection fails before
    // an order request is sent.
    EXPECT_EQ(orderRequests(), 1);
}

// The order request runs beside the frames: a slow, a silent or a hostile order service
// holds no frame, and each ends as it did when the request held the main thread.
TEST_F(WeChatPayTest, TheFramesRunWhileTheOrderServiceAnswers) {
    orderReplies(R"([{"delay": 600, "body": "{\"retcode\":0,\"partnerid\":\"P3\",\"prepayid\":\"WX3\"}"}])");
    const auto start = std::chrono::steady_clock::now();
    markUnsettled();
    app::payWithWeChatOrderService("O3", "e", 1);
    // The call has to return well before the delayed reply can arrive, which shows that it does
    // not wait for the network.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_FALSE(settled());
    const unsigned before = stepper->director()->getTotalFrames();
    int frames = 0;
    // With at least 2 ms slept per turn, 5000 turns allow ten seconds or more before giving up.
    while (!settled() && frames < 5000) {
        stepper->step();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_GE(frames, 20);
    // The director's own count must grow as well, which shows that frames were really run and not
    // just that this loop turned.
    EXPECT_GE(stepper->director()->getTotalFrames() - before, 20u);
    EXPECT_TRUE(hasLine("[wechat] sendReq P3 | WX3 |  | 0 |  | sign <0 bytes> | sent"));
    EXPECT_EQ(takeAlerts(), "");
    EXPECT_EQ(orderRequests(), 1);
}

TEST_F(WeChatPayTest, AnOrderServiceThatNeverAnswersTimesOutWhileTheFramesRun) {
    app::WeChatPayOrderHandler::setOrderTimeout(1);
    answers([](platform::DeviceProfile& p) { p.orderService = server()->url("plain", "/stall/"); });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_GE(payThroughOrderService("O4", "e", 1), 20);
    const auto took = std::chrono::steady_clock::now() - start;
    // A little under the one-second timeout, to leave room for timer rounding. The upper bound
    // below stays clear of the helper's 20-second deadline, so it is the request's timeout that
    // ended the wait.
    EXPECT_GE(took, std::chrono::milliseconds(900));
    EXPECT_LT(took, std::chrono::seconds(10));
    EXPECT_EQ(takeAlerts(), "支付失败|服务器返回错误|OK");
    // Looks for the start of the message only, as what follows contains the measured time and
    // differs between runs.
    EXPECT_FALSE(logOmits("wxpay order failed: Operation timed out after"));
    EXPECT_TRUE(logOmits("[wechat] sendReq"));
}

// The prepared order is read no further than the profile's reply-max-bytes.
TEST_F(WeChatPayTest, AnEndlessOrderReplyStopsAtTheCap) {
    // A prepared order, with a huge package text, when read to its end.
    orderReplies(R"([{"stream": 33554432, "head": "{\"retcode\":0,\"partnerid\":\"P5\",\"package\":\"",)"
                 R"( "tail": "\"}"}])");
    payThroughOrderService("O5", "e", 1);
    EXPECT_EQ(takeAlerts(), "支付失败|服务器返回错误|OK");
    // The cap is 1 MiB, while the server offers a stream of 33554432 bytes, or 32 MiB. Read to its
    // end, it would be a valid order and would be sent.
    EXPECT_TRUE(hasLine("wxpay order failed: Response body larger than 1048576 bytes"));
    EXPECT_TRUE(logOmits("[wechat] sendReq"));
    std::vector<test::TestServer::Streamed> streams;
    // The server may note the broken-off stream a little after the client has given up, so this
    // asks up to 500 times, 10 ms apart.
    for (int i = 0; i < 500 && (streams = server()->streamed()).empty(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_FALSE(streams[0].whole);
    // 16 MiB, half of the stream. The server can have sent more than the client's 1 MiB, because
    // buffers between them take up data too.
    EXPECT_LT(streams[0].sent, 16 << 20);
}

// Payment traffic goes over https, or over plain http to a loopback host only; a plain-http order
// service follows no redirect. The test server stands in for the world as the HTTP proxy.
TEST_F(WeChatPayTest, OrdersGoOverHttpsButToLoopback) {
    // With the proxy set, a request meant for pay.example would land on the test server and show
    // in its record, so a leak can be seen without touching the real network.
    ASSERT_EQ(setenv("http_proxy", server()->url("plain", "").c_str(), 1), 0);
    const std::string away = "http://pay.example/app/";
    const struct {
        std::string base;
        const char* alert;
        // Null where no refusal is logged: the redirect case starts at an allowed loopback
        // address. Its base ends in "&", so the order path added to it becomes a further parameter
        // and leaves the redirect target whole. The redirect is not followed, and its own body is
        // no JSON object, hence the longer alert.
        const char* line;
    } cases[] = {
        {away, "支付失败|服务器返回错误|OK",
         "wxpay order: refused http://pay.example/app/: http to pay.example (https only, http to loopback "
         "hosts)"},
        {server()->url("plain", "/redirect-to?url=" + app::urlEncode(away + "wxapp/unifiedorder.go") + "&"),
         "支付失败|服务器返回错误，未获取到json对象|OK", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        server()->resetRecord();
        orderReplies(kPreparedOrderReply);
        clearLog();
        answers([&](platform::DeviceProfile& p) { p.orderService = c.base; });
        payThroughOrderService("O6", "e", 1);
        EXPECT_EQ(takeAlerts(), c.alert);
        if (c.line) {
            EXPECT_TRUE(hasLine(c.line));
        }
        EXPECT_TRUE(logOmits("[wechat] sendReq"));
        // Nothing went by way of the proxy.
        EXPECT_EQ(server()->record().find("\"path\": \"http://pay.example"), std::string::npos);
    }
    // Removed before the loopback order, so that it goes straight to the server.
    unsetenv("http_proxy");
    // Loopback over plain http is served.
    answers([](platform::DeviceProfile& p) {
        p.orderService = server()->url("plain", "/app/").replace(7, 9, "localhost");
    });
    payThroughOrderService("O7", "e", 1);
    EXPECT_TRUE(
        hasLine("[wechat] sendReq P1 | WX1 | n0nce | 3000000000 | Sign=WXPay | sign <6 bytes> | sent"));
}

TEST_F(WeChatPayTest, APreparedOrderFromTheScriptsGoesStraightToTheClient) {
    paynew(2, "W-1", kPreparedOrder);
    EXPECT_TRUE(
        hasLine("[wechat] sendReq P1 | WX1 | n0nce | 3000000000 | Sign=WXPay | sign <6 bytes> | sent"));
    paynew(2, "W-2", "not json");
    EXPECT_EQ(takeAlerts(), "支付失败|服务器返回错误，未获取到json对象|OK");
    paynew(2, "W-3", R"({"retcode":-1,"retmsg":"过期"})");
    EXPECT_EQ(takeAlerts(), "支付失败|过期|OK");
    // The response to the first order comes only now, after the two bad orders have shown their
    // alerts; they bring none of their own.
    stepper->step();
    EXPECT_EQ(takeAlerts(), "支付结果|支付结果：成功！|OK");
    EXPECT_EQ(orderRequests(), 0);
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(paylogRows(), "");
}

TEST_F(WeChatPayTest, TheTimeStampIsAnUnsigned32BitNumber) {
    const struct {
        const char* value;
        // The value expected after reading. Digits in quotes count like a number and 2e3 is 2000,
        // but anything negative, fractional, above 4294967295 or not a number gives 0.
        uint32_t stamp;
    } cases[] = {{"1700000000", 1700000000u},
                 {"\"1700000000\"", 1700000000u},
                 {"3000000000", 3000000000u},
                 {"4294967295", 4294967295u},
                 {"4294967296", 0u},
                 {"-5", 0u},
                 {"1.5", 0u},
                 {"2e3", 2000u},
                 {"\"12ab\"", 0u},
                 {"null", 0u},
                 {"\"\"", 0u},
                 {"true", 0u}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        app::wechat::PayReq request;
        std::string failure;
        // The read must succeed for the unusable values too: a bad timestamp does not make the
        // order fail.
        ASSERT_TRUE(
            app::readPreparedOrder(std::string(R"({"timestamp":)") + c.value + "}", &request, &failure));
        EXPECT_EQ(request.timeStamp, c.stamp);
    }
}

TEST_F(WeChatPayTest, ThePaymentsResponseIsShownOnly) {
    // Sets the response the client will give to the next payment: a code other than 0 with a text,
    // both of which must appear in the alert and in the log.
    answers([](platform::DeviceProfile& p) {
        p.wechatErrCode = -2;
        p.wechatErrStr = "用户取消";
    });
    paynew(2, "W-1", kPreparedOrder);
    stepper->step();
    EXPECT_EQ(takeAlerts(), "支付结果|支付结果：失败！retcode = -2, retstr = 用户取消|OK");
    EXPECT_TRUE(hasLine("错误，retcode = -2, retstr = 用户取消"));
    EXPECT_EQ(takeCalls(), "");
    // Another kind of response shows nothing.
    app::shell::onWeChatResponse({false, 0, ""});
    EXPECT_EQ(takeAlerts(), "");
}

TEST_F(WeChatPayTest, WithoutARegisteredAppOrClientTheRequestIsRefused) {
    answers([](platform::DeviceProfile& p) { p.wechatInstalled = false; });
    paynew(2, "W-1", kPreparedOrder);
    EXPECT_TRUE(hasLine("[wechat] sendReq P1 | WX1 | n0nce | 3000000000 | Sign=WXPay | sign <6 bytes> | "
                        "refused: no WeChat client"));
    // No app id: the launch registers nothing.
    app::releasePayChannels();
    answers([](platform::DeviceProfile& p) {
        p.wechatInstalled = true;
        p.wechatAppId.clear();
    });
    // Launching is repeated because registration happens there; releasing the channels first lets
    // it run afresh with the empty app id.
    app::shell::finishLaunching();
    EXPECT_TRUE(hasLine("[wechat] registerApp <no app id> | wxpay"));
    paynew(2, "W-2", kPreparedOrder);
    EXPECT_TRUE(hasLine("[wechat] sendReq P1 | WX1 | n0nce | 3000000000 | Sign=WXPay | sign <6 bytes> | "
                        "refused: the app is not registered"));
    // Gives a response the chance to arrive, so that the missing alert means something.
    stepper->step();
    // The client's refusal is not looked at: no alert either way.
    EXPECT_EQ(takeAlerts(), "");
}

TEST(WeChatOrderUrl, EveryValueIsPercentEncoded) {
    // The values are put in the order einfo, orderno, money, whatever their order in the call, and
    // a negative amount is written with its sign.
    EXPECT_EQ(app::weChatOrderUrl("http://h/", "a b", "O&1", -5),
              "http://h/wxapp/unifiedorder.go?einfo=a%20b&orderno=O%261&money=-5");
    // Letters, digits and - . _ ~ pass unchanged. The last two bytes check the edges: \x01 needs
    // its leading zero, and \xff must come out as %FF even where char is signed.
    EXPECT_EQ(app::percentEncoded("AZaz09-._~ +/=?#%\x01\xff"), "AZaz09-._~%20%2B%2F%3D%3F%23%25%01%FF");
}

} // namespace
} // namespace kite::apptest
