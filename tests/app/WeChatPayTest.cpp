#include "PayChannelTestFixture.h"

#include "app/shell/AppShell.h"
#include "app/shell/WeChatResult.h"
#include "support/TestServer.h"

namespace kite::apptest {
namespace {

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
        answers([](platform::DeviceProfile& p) {
            p.caBundlePath = server()->caFile();
            p.orderService = server()->url("plain", "/app/");
            p.wechatAppId = "wx-test";
        });
        app::shell::finishLaunching();
        clearLog();
    }

    static test::TestServer* server() { return test::TestServer::instance(); }
    // The order service's replies, in turn: {"status", "body", "drop"}.
    static void orderReplies(const std::string& json) { server()->set("order_replies", json); }
    static int orderRequests() {
        const std::string record = server()->record();
        int count = 0;
        for (size_t at = record.find("wxapp/unifiedorder.go"); at != std::string::npos;
             at = record.find("wxapp/unifiedorder.go", at + 1))
            ++count;
        return count;
    }
};

TEST_F(WeChatPayTest, TheOrderRequestIsOneGetWithItsValuesEncoded) {
    orderReplies(kPreparedOrderReply);
    app::payWithWeChatOrderService("O 1&x", "3_8001 a&b=c/+~é", 600);
    const std::string record = server()->record();
    EXPECT_NE(record.find("\"method\": \"GET\", \"path\": \"/app/wxapp/unifiedorder.go?"
                          "einfo=3_8001%20a%26b%3Dc%2F%2B~%C3%A9&orderno=O%201%26x&money=600\""),
              std::string::npos)
        << record;
    EXPECT_EQ(orderRequests(), 1);
    // Handed to the client with the prepared order's values; the app id is the registered one.
    EXPECT_TRUE(
        hasLine("[wechat] sendReq P1 | WX1 | n0nce | 3000000000 | Sign=WXPay | sign <6 bytes> | sent"));
    EXPECT_TRUE(logOmits("C0FFEE"));
    EXPECT_EQ(takeAlerts(), "");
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
        server()->resetRecord();
        orderReplies("[" + c.reply + "]");
        clearLog();
        app::payWithWeChatOrderService("O1", "e", 1);
        EXPECT_EQ(orderRequests(), 1);
        EXPECT_EQ(takeAlerts(), c.alert);
        EXPECT_TRUE(logOmits("[wechat] sendReq"));
        stepper->step();
        EXPECT_EQ(takeAlerts(), "");
        EXPECT_EQ(takeCalls(), "");
    }
    EXPECT_EQ(paylogRows(), "");
}

TEST_F(WeChatPayTest, AReplyWithoutRetcodeOrTimestampIsAPreparedOrder) {
    orderReplies(R"([{"body": "{\"partnerid\":\"P2\",\"prepayid\":\"WX2\"}"}])");
    app::payWithWeChatOrderService("O2", "e", 5);
    EXPECT_EQ(takeAlerts(), "");
    EXPECT_TRUE(hasLine("[wechat] sendReq P2 | WX2 |  | 0 |  | sign <0 bytes> | sent"));
}

TEST_F(WeChatPayTest, WithoutAnHttpOrderServiceNothingIsSent) {
    for (const char* base : {"", "ftp://127.0.0.1/", "file:///tmp/", "127.0.0.1/"}) {
        SCOPED_TRACE(base);
        answers([&](platform::DeviceProfile& p) { p.orderService = base; });
        app::payWithWeChatOrderService("O1", "e", 1);
        EXPECT_EQ(takeAlerts(), "支付失败|服务器返回错误|OK");
    }
    EXPECT_EQ(orderRequests(), 0);
    EXPECT_TRUE(hasLine("wxpay order: no order service set"));
    EXPECT_TRUE(hasLine("wxpay order: the order service is not an http or https address"));
}

TEST_F(WeChatPayTest, TheOrderServicesPeerIsVerified) {
    orderReplies(kPreparedOrderReply);
    answers([](platform::DeviceProfile& p) { p.orderService = server()->url("good", "/app/"); });
    app::payWithWeChatOrderService("O1", "e", 1);
    EXPECT_EQ(takeAlerts(), "");
    EXPECT_EQ(orderRequests(), 1);
    for (const char* peer : {"self", "other"}) {
        SCOPED_TRACE(peer);
        answers([&](platform::DeviceProfile& p) { p.orderService = server()->url(peer, "/app/"); });
        app::payWithWeChatOrderService("O1", "e", 1);
        EXPECT_EQ(takeAlerts(), "支付失败|服务器返回错误|OK");
    }
    EXPECT_EQ(orderRequests(), 1);
}

TEST_F(WeChatPayTest, APreparedOrderFromTheScriptsGoesStraightToTheClient) {
    paynew(2, "W-1", kPreparedOrder);
    EXPECT_TRUE(
        hasLine("[wechat] sendReq P1 | WX1 | n0nce | 3000000000 | Sign=WXPay | sign <6 bytes> | sent"));
    paynew(2, "W-2", "not json");
    EXPECT_EQ(takeAlerts(), "支付失败|服务器返回错误，未获取到json对象|OK");
    paynew(2, "W-3", R"({"retcode":-1,"retmsg":"过期"})");
    EXPECT_EQ(takeAlerts(), "支付失败|过期|OK");
    stepper->step();
    EXPECT_EQ(takeAlerts(), "支付结果|支付结果：成功！|OK");
    EXPECT_EQ(orderRequests(), 0);
    EXPECT_EQ(takeCalls(), "");
    EXPECT_EQ(paylogRows(), "");
}

TEST_F(WeChatPayTest, TheTimeStampIsAnUnsigned32BitNumber) {
    const struct {
        const char* value;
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
        ASSERT_TRUE(
            app::readPreparedOrder(std::string(R"({"timestamp":)") + c.value + "}", &request, &failure));
        EXPECT_EQ(request.timeStamp, c.stamp);
    }
}

TEST_F(WeChatPayTest, ThePaymentsResponseIsShownOnly) {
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
    app::shell::finishLaunching();
    EXPECT_TRUE(hasLine("[wechat] registerApp <no app id> | wxpay"));
    paynew(2, "W-2", kPreparedOrder);
    EXPECT_TRUE(hasLine("[wechat] sendReq P1 | WX1 | n0nce | 3000000000 | Sign=WXPay | sign <6 bytes> | "
                        "refused: the app is not registered"));
    stepper->step();
    // The client's refusal is not looked at: no alert either way.
    EXPECT_EQ(takeAlerts(), "");
}

TEST(WeChatOrderUrl, EveryValueIsPercentEncoded) {
    EXPECT_EQ(app::weChatOrderUrl("http://h/", "a b", "O&1", -5),
              "http://h/wxapp/unifiedorder.go?einfo=a%20b&orderno=O%261&money=-5");
    EXPECT_EQ(app::percentEncoded("AZaz09-._~ +/=?#%\x01\xff"), "AZaz09-._~%20%2B%2F%3D%3F%23%25%01%FF");
}

} // namespace
} // namespace kite::apptest
