#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kite::app {

// The outside payment clients (WeChat, Alipay, Heepay) as their Linux stand-ins offer them. Each
// call logs what it gets in one line; the answers come from the device profile (wechat-result,
// alipay-status, heepay-result and the installed flags) and arrive from the main loop after the
// asking call has returned, as the clients report. Main thread only.

// Runs the report from the main loop, at the next frame, unless the reports are dropped first.
void postClientReport(std::function<void()> report);

// The platform's test whether an address would open: "alipay:" and "weixin:" addresses when
// that client is installed, http and https ones always.
bool canOpenUrl(const std::string& url);

// Drops the reports not yet delivered, the pending Heepay payments and the WeChat
// registration: the end of a run, or of a test.
void releasePayClients();

namespace wechat {

struct PayReq {
    std::string partnerId;
    std::string prepayId;
    std::string nonceStr;
    uint32_t timeStamp = 0;
    std::string package;
    std::string sign;
};

// What the client answers; only payment responses carry a payment's result.
struct PayResp {
    bool isPayResponse = true;
    int errCode = 0;
    std::string errStr;
};

using ResponseDelegate = std::function<void(const PayResp&)>;

// False, and nothing registered, without an app id.
bool registerApp(const std::string& appId, const std::string& description, ResponseDelegate delegate);
bool isWXAppInstalled();
// Hands the request to the client: false when the app is not registered or the client is
// missing; otherwise the payment's response reaches the delegate.
bool sendReq(const PayReq& request);

} // namespace wechat

namespace alipay {

struct PayResult {
    std::string resultStatus;
    std::string result;
};

using Callback = std::function<void(const PayResult&)>;

// Pays a signed order string; the callback gets the result once.
void payOrder(const std::string& orderString, const std::string& scheme, Callback callback);

} // namespace alipay

namespace heepay {

struct PayModel {
    std::string tokenId;
    std::string agentBillId;
    std::string agentId;
};

// Code 1 paid, 0 no result yet, any other not paid.
struct PayResult {
    int code = 0;
    std::string message;
};

using Callback = std::function<void(const PayResult&)>;

// The callback gets the result; a payment answered with code 0 stays pending and is asked
// again at the next return to the foreground.
void sendPay(const PayModel& model, Callback callback);
// The return to the foreground: every pending payment is asked again and reports.
void applicationWillEnterForeground();
size_t pendingPayments();

} // namespace heepay

} // namespace kite::app
