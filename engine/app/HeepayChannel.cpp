/*
 * Starts a Heepay payment from the scripts' JSON and turns the client's answer into a payment
 * result. payWithHeepay checks that the chosen wallet app is there and then sends the payment; the
 * answer comes back through a callback to iosHeepayResult. The ticket travels with the callback
 * and identifies the payment to the reporting functions.
 */
#include "app/AppHelpers.h"
#include "app/DeviceServices.h"
#include "app/PayChannels.h"
#include "app/PayJson.h"
#include "base/Log.h"

#include <cmath>

// Heepay: the scripts' JSON with the Heepay token, paid through the Heepay client, which
// reports a result code (and asks again when the app comes back to the foreground).
namespace kite::app {

namespace {

constexpr int kPayTypeAlipay = 22;
constexpr int kPayTypeWeChat = 30;

// A number, or the leading digits of a text; 0 otherwise.
int payTypeOf(const rapidjson::Value& data) {
    const auto member = data.FindMember("pay_type");
    if (member == data.MemberEnd()) return 0;
    const rapidjson::Value& value = member->value;
    if (value.IsInt()) return value.GetInt();
    if (value.IsNumber()) {
        // A value such as 22.0 is not an int to rapidjson, so it is cut to 22 here. 3000000000
        // gives 0, because converting a double outside the range of int is undefined.
        const double number = std::trunc(value.GetDouble());
        return std::fabs(number) < 2147483647.0 ? static_cast<int>(number) : 0;
    }
    if (value.IsString()) return readInt(std::string(value.GetString(), value.GetStringLength()));
    return 0;
}

} // namespace

void payWithHeepay(const std::string& orderNo, const std::string& payData,
                   std::shared_ptr<PaymentTicket> ticket) {
    log("paydata===%s", byteCountText(payData).c_str());
    rapidjson::Document data;
    if (!parseJsonObject(payData, &data)) return;
    const heepay::PayModel model{jsonMemberText(data, "token_id"), orderNo, jsonMemberText(data, "agent_id")};
    const int payType = payTypeOf(data);
    // The two app checks apply to types 22 and 30. Another type, or a missing one read as 0, goes
    // straight to sendPay.
    if (payType == kPayTypeAlipay && !canOpenUrl("alipay:")) {
        iosShowAlert({"请先安装支付宝客户端", "", "OK"});
        return;
    }
    if (payType == kPayTypeWeChat && !wechat::isWXAppInstalled()) {
        iosShowAlert({"请先安装微信客户端", "", "OK"});
        return;
    }
    // The callback owns a share of the ticket, which keeps it alive after this function has
    // returned. It is dereferenced there, so callers must not pass a null ticket.
    heepay::sendPay(model, [ticket = std::move(ticket)](const heepay::PayResult& result) {
        iosHeepayResult(result, *ticket);
    });
}

void iosHeepayResult(const heepay::PayResult& result, PaymentTicket& ticket) {
    log("heepay  message:: %s,payCode:: %d", result.message.c_str(), result.code);
    // A code other than 0 is the verdict itself: 1 is reported as 1, the rest as 2. With 0 the
    // verdict lies in the message's resultStatus, and without that nothing is reported.
    if (result.code != 0) {
        reportPaymentResult(result.code == 1 ? 1 : 2, ticket);
        return;
    }
    if (result.message.empty()) return;
    rapidjson::Document message;
    // The parse has to come first, since HasMember on a value that is not an object fails a
    // rapidjson assertion.
    if (!parseJsonObject(result.message, &message) || !message.HasMember("resultStatus")) return;
    const std::string status = jsonMemberText(message, "resultStatus");
    log("ali resultCode = %s", status.c_str());
    iosPayResultAli(status, ticket);
}

} // namespace kite::app
