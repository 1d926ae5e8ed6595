#pragma once

#include "app/PayClients.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kite::app {

// The channels that pay through outside clients: WeChat Pay, Alipay and Heepay, and the
// dispatch of the new-channel payments. Main thread only.

// A payment as it started: its result is reported and written under these, whatever
// payment starts after it.
struct PaymentTicket {
    std::string orderNo;
    int32_t zoneId = 0;
    int64_t uid = 0;
    // Set once the payment was reported paid: later reports of it are dropped.
    bool paid = false;
};

// The order number with Global's payment zone and user as they are now.
std::shared_ptr<PaymentTicket> makePaymentTicket(const std::string& orderNo);
// GameLogic::showWxPayResult under the ticket (1 paid, else the notice); once a payment was
// reported paid, its later reports only log.
void reportPaymentResult(int code, PaymentTicket& ticket);

// Stores the order number as the current one, logs, then 1 Alipay, 2 WeChat Pay with the
// prepared order, 4 the store, 5 Heepay; other kinds do nothing more.
void gotoPaynew(int kind, const std::string& info, const std::string& orderNo, const std::string& payData);

// Drops the kept Alipay controller and the clients' state: the end of a run, or of a test.
void releasePayChannels();

// A payment's outcome: "" when the request went to the WeChat client, else the text to show.
using PayOutcome = std::function<void(const std::string& failure)>;

// WeChat Pay.
class WeChatPayOrderHandler {
public:
    static constexpr int kOrderTimeoutSeconds = 60;
    // Asks the order service (the profile's order-service: https, or http to a loopback host) for
    // a prepared order on a transfer thread of the HTTP client, then pays it; done gets the
    // outcome on the main thread, at once when no request can be sent.
    static void jumpToBizPay(const std::string& orderNo, const std::string& eInfo, int money,
                             PayOutcome done);
    // The outcome of paying a prepared order.
    static std::string startPay(const std::string& orderJson);
    // Seconds an order request may take: kOrderTimeoutSeconds unless set.
    static void setOrderTimeout(int seconds);
};
// The order request's address: base, "wxapp/unifiedorder.go", then einfo, orderno and money,
// each value percent-encoded.
std::string weChatOrderUrl(const std::string& base, const std::string& eInfo, const std::string& orderNo,
                           int money);
// Every byte but A-Z, a-z, 0-9, "-", ".", "_" and "~" as %XX.
std::string percentEncoded(const std::string& text);
// The payment request of a prepared order; false with the text to show when there is none.
bool readPreparedOrder(const std::string& json, wechat::PayReq* request, std::string* failure);
// A non-empty outcome as the alert "支付失败" with the single button "OK".
void showPayFailure(const std::string& failure);
// The two callers: a non-empty result becomes the alert "支付失败".
void payWithWeChatOrderService(const std::string& orderNo, const std::string& eInfo, int money);
void payWithPreparedWeChatOrder(const std::string& orderJson);

// Alipay: carries one payment's call to the client.
class APViewController {
public:
    explicit APViewController(std::shared_ptr<PaymentTicket> ticket) : _ticket(std::move(ticket)) {}
    // Pays through the client with the bundle's "app_ali" scheme; an empty order string does nothing.
    void startPay(const std::string& orderString);

private:
    std::shared_ptr<PaymentTicket> _ticket;
};
// "9000" exactly is paid; anything else shows "充值未完成".
void iosPayResultAli(const std::string& status, PaymentTicket& ticket);

// Heepay: the pay data is the scripts' JSON with "token_id", "agent_id" and "pay_type".
void payWithHeepay(const std::string& orderNo, const std::string& payData,
                   std::shared_ptr<PaymentTicket> ticket);
// A non-zero code is the result; only with code 0 does the message's "resultStatus" count.
void iosHeepayResult(const heepay::PayResult& result, PaymentTicket& ticket);

} // namespace kite::app
