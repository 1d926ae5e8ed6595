/*
 * Hands a prepared order to the WeChat client, taking the order JSON straight from the caller or
 * from an order service asked over HTTP. jumpToBizPay checks the service address, sends a GET and
 * passes the reply body to startPay, which fills a PayReq from it and sends that. An outcome is
 * one string throughout: empty when the request was handed over, otherwise the text for the user.
 * Causes such as a refused address go to the log, while the user sees a general message.
 */
#include "app/DeviceServices.h"
#include "app/DownloadPolicy.h"
#include "app/PayChannels.h"
#include "app/PayJson.h"
#include "base/Log.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"
#include "platform/DeviceProfile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

// WeChat Pay: a prepared order from the operator's order service or from the scripts, handed to
// the WeChat client. Its result is only shown to the user (the shell's response alert).
namespace kite::app {

namespace {

constexpr const char* kNoReply = "服务器返回错误";
constexpr const char* kNotJson = "服务器返回错误，未获取到json对象";

// Shared by all orders and read when a request is built, so a change does not reach one already
// sent.
int s_orderTimeout = WeChatPayOrderHandler::kOrderTimeoutSeconds;

// Searching backwards from position 0 tests the prefix alone. The match is case-sensitive.
bool isHttpAddress(const std::string& address) {
    return address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
}

// The outcome of the order service's answer: no reply, or the prepared order paid.
std::string orderOutcome(network::HttpResponse* response) {
    // Only a missing response or a negative code counts as no reply. A status such as 500 goes on,
    // and its body is read like any other.
    if (!response || response->getResponseCode() < 0) {
        log("wxpay order failed: %s", response ? response->getErrorBuffer().c_str() : "no response");
        return kNoReply;
    }
    const std::vector<char>& body = *response->getResponseData();
    return WeChatPayOrderHandler::startPay(std::string(body.begin(), body.end()));
}

// A whole decimal number of digits only.
bool readDigits(const std::string& text, uint64_t* value) {
    // Nineteen digits are the most that surely fit: 9999999999999999999 is below the uint64_t
    // maximum, so strtoull cannot overflow. The digit test also keeps out the signs and leading
    // spaces strtoull would accept.
    if (text.empty() || text.size() > 19 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    *value = std::strtoull(text.c_str(), nullptr, 10);
    return true;
}

// "retcode" as a number or numeric text; 0 when absent.
int64_t readRetcode(const rapidjson::Value& order) {
    const auto member = order.FindMember("retcode");
    if (member == order.MemberEnd()) return 0;
    const rapidjson::Value& value = member->value;
    if (value.IsInt64()) return value.GetInt64();
    // Only zero against nonzero matters to the caller, so a fraction or a number beyond int64_t
    // becomes 0 or 1: 0.0 is success, 0.5 an error.
    if (value.IsNumber()) return value.GetDouble() == 0.0 ? 0 : 1;
    if (value.IsString()) {
        const std::string text(value.GetString(), value.GetStringLength());
        // strtoll sets errno on overflow but does not reset it, so an old value would look like a
        // failure.
        errno = 0;
        char* end = nullptr;
        const long long code = std::strtoll(text.c_str(), &end, 10);
        // The leading number counts: "0" and "0 ok" give 0, "-3" gives -3. Text without one, the
        // empty text included, gives 1 and so an error.
        return errno == 0 && end != text.c_str() ? code : 1;
    }
    // Null, booleans, objects and arrays count as errors, unlike an absent code.
    return 1;
}

// "timestamp" as an unsigned 32-bit number, given as a number or as decimal text; 0 when
// absent or out of that range.
uint32_t readTimeStamp(const rapidjson::Value& order) {
    const auto member = order.FindMember("timestamp");
    if (member == order.MemberEnd()) return 0;
    const rapidjson::Value& value = member->value;
    uint64_t stamp = 0;
    if (value.IsUint64()) {
        stamp = value.GetUint64();
    } else if (value.IsDouble()) {
        const double number = value.GetDouble();
        // The range is tested before the cast, which is undefined for a double that does not fit.
        // 1.5 gives 0.
        if (number < 0 || number != std::floor(number) || number > 4294967295.0) return 0;
        stamp = static_cast<uint64_t>(number);
    } else if (!value.IsString() ||
               !readDigits(std::string(value.GetString(), value.GetStringLength()), &stamp)) {
        return 0;
    }
    // Out of range gives 0 instead of wrapping: 4294967297 would otherwise become 1.
    return stamp <= UINT32_MAX ? static_cast<uint32_t>(stamp) : 0;
}

} // namespace

void showPayFailure(const std::string& failure) {
    if (!failure.empty()) iosShowAlert({"支付失败", failure, "OK"});
}

// Works byte by byte, so a UTF-8 character becomes one escape per byte: "a b&" gives "a%20b%26".
std::string percentEncoded(const std::string& text) {
    static const char* const kHex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // The unsigned type matters: a negative char would make c >> 4 index before the start of kHex.
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// base must already end with a slash, as the path is put right behind it. Encoding keeps an & or =
// inside a value from starting a new parameter.
std::string weChatOrderUrl(const std::string& base, const std::string& eInfo, const std::string& orderNo,
                           int money) {
    return base + "wxapp/unifiedorder.go?einfo=" + percentEncoded(eInfo) +
           "&orderno=" + percentEncoded(orderNo) + "&money=" + percentEncoded(std::to_string(money));
}

// On false, request is untouched and failure holds text. That text must not be empty, because
// startPay returns it as it is and an empty string means success there.
bool readPreparedOrder(const std::string& json, wechat::PayReq* request, std::string* failure) {
    rapidjson::Document order;
    if (!parseJsonObject(json, &order)) {
        *failure = kNotJson;
        return false;
    }
    if (readRetcode(order) != 0) {
        *failure = jsonMemberText(order, "retmsg");
        // An error without its text is still an error.
        if (failure->empty()) *failure = kNoReply;
        return false;
    }
    request->partnerId = jsonMemberText(order, "partnerid");
    request->prepayId = jsonMemberText(order, "prepayid");
    request->nonceStr = jsonMemberText(order, "noncestr");
    request->timeStamp = readTimeStamp(order);
    request->package = jsonMemberText(order, "package");
    request->sign = jsonMemberText(order, "sign");
    return true;
}

std::string WeChatPayOrderHandler::startPay(const std::string& orderJson) {
    wechat::PayReq request;
    std::string failure;
    if (!readPreparedOrder(orderJson, &request, &failure)) return failure;
    // The client's own answer is not looked at: its response comes to the shell.
    wechat::sendReq(request);
    return "";
}

// done runs before this method returns when the address is refused, and otherwise from the
// response callback, so a caller must cope with both.
void WeChatPayOrderHandler::jumpToBizPay(const std::string& orderNo, const std::string& eInfo, int money,
                                         PayOutcome done) {
    const platform::DeviceProfile& profile = platform::deviceProfile();
    if (!isHttpAddress(profile.orderService)) {
        log("wxpay order: %s", profile.orderService.empty()
                                   ? "no order service set"
                                   : "the order service is not an http or https address");
        done(kNoReply);
        return;
    }
    std::string why;
    if (!isPaymentAddressAllowed(profile.orderService, &why)) {
        log("wxpay order: refused %s: %s", profile.orderService.c_str(), why.c_str());
        done(kNoReply);
        return;
    }
    const std::string url = weChatOrderUrl(profile.orderService, eInfo, orderNo, money);
    log("wxpay order: %s", url.c_str());
    auto* request = new network::HttpRequest();
    request->setRequestType(network::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setTimeoutForRead(s_orderTimeout);
    // A redirect from plain http could lead the order anywhere.
    request->setFollowsRedirects(isHttpsAddress(url));
    capWholeReply(request);
    // done moves into the callback and lives as long as that does; it must not be used below this
    // line.
    request->setResponseCallback(
        [done = std::move(done)](network::HttpClient*, network::HttpResponse* response) {
            done(orderOutcome(response));
        });
    network::HttpClient::getInstance()->sendImmediate(request);
    request->release();
}

void WeChatPayOrderHandler::setOrderTimeout(int seconds) {
    s_orderTimeout = seconds;
}

void payWithWeChatOrderService(const std::string& orderNo, const std::string& eInfo, int money) {
    WeChatPayOrderHandler::jumpToBizPay(orderNo, eInfo, money, showPayFailure);
}

void payWithPreparedWeChatOrder(const std::string& orderJson) {
    showPayFailure(WeChatPayOrderHandler::startPay(orderJson));
}

} // namespace kite::app
