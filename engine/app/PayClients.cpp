/*
 * Answers payment requests from the device profile and returns the results through one shared
 * report queue. A request builds its result at once, but postClientReport only queues the callback
 * and asks the scheduler for a delivery, so no callback runs inside the call that asked. The
 * queue, the WeChat registration and the pending Heepay payments live in function-local statics,
 * which releasePayClients empties together.
 */
#include "app/PayClients.h"

#include "app/AppHelpers.h"
#include "base/Log.h"
#include "base/Scheduler.h"
#include "core/Director.h"
#include "platform/DeviceProfile.h"

#include <utility>
#include <vector>

namespace kite::app {

namespace {

std::vector<std::function<void()>>& clientReports() {
    static std::vector<std::function<void()>> reports;
    return reports;
}

// Delivers every report queued so far; reports they post wait for the next frame.
void deliverClientReports() {
    std::vector<std::function<void()>> due;
    // Taking the queue out first keeps the loop valid when a report posts another or calls
    // releasePayClients. Reports already taken out still run after such a release.
    due.swap(clientReports());
    for (const std::function<void()>& report : due) report();
}

bool addressStartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// An empty appId means that no app is registered; sendReq refuses on it.
struct WeChatRegistration {
    std::string appId;
    wechat::ResponseDelegate delegate;
};

WeChatRegistration& weChatRegistration() {
    static WeChatRegistration registration;
    return registration;
}

struct HeepayPending {
    heepay::PayModel model;
    heepay::Callback callback;
};

std::vector<HeepayPending>& heepayPending() {
    static std::vector<HeepayPending> pending;
    return pending;
}

// Answers as the profile says now; a payment without a result yet stays pending.
void answerHeepay(HeepayPending payment) {
    const platform::DeviceProfile& profile = platform::deviceProfile();
    const heepay::PayResult result{profile.heepayCode, profile.heepayMessage};
    // Copied, not moved, because a payment with code 0 goes back to the pending list and needs its
    // callback for the next answer. A payment asked twice with code 0 and then with code 1 calls
    // it three times.
    heepay::Callback callback = payment.callback;
    if (result.code == 0) heepayPending().push_back(std::move(payment));
    postClientReport([callback = std::move(callback), result] { callback(result); });
}

} // namespace

// Two reports posted before a frame schedule two deliveries: the first runs both, the second finds
// nothing. Deliveries left over after releasePayClients are harmless for the same reason.
void postClientReport(std::function<void()> report) {
    clientReports().push_back(std::move(report));
    // One delivery per report: a delivery that finds the queue empty does nothing.
    Director::getInstance()->getScheduler()->performFunctionInMainThread(&deliverClientReports);
}

bool canOpenUrl(const std::string& url) {
    const platform::DeviceProfile& profile = platform::deviceProfile();
    if (addressStartsWith(url, "alipay:")) return profile.alipayInstalled;
    if (addressStartsWith(url, "weixin:")) return profile.wechatInstalled;
    return addressStartsWith(url, "http://") || addressStartsWith(url, "https://");
}

void releasePayClients() {
    clientReports().clear();
    heepayPending().clear();
    weChatRegistration() = WeChatRegistration();
}

namespace wechat {

bool registerApp(const std::string& appId, const std::string& description, ResponseDelegate delegate) {
    log("[wechat] registerApp %s | %s", appId.empty() ? "<no app id>" : appId.c_str(), description.c_str());
    // Returns before the assignment, so an earlier registration stays in force.
    if (appId.empty()) return false;
    weChatRegistration() = {appId, std::move(delegate)};
    return true;
}

bool isWXAppInstalled() {
    return platform::deviceProfile().wechatInstalled;
}

bool sendReq(const PayReq& request) {
    const WeChatRegistration& registration = weChatRegistration();
    // Needs both a registered app id and an installed client. The result is logged before the
    // return, so refused requests leave a line too.
    const bool handed = !registration.appId.empty() && isWXAppInstalled();
    log("[wechat] sendReq %s | %s | %s | %u | %s | sign %s | %s", request.partnerId.c_str(),
        request.prepayId.c_str(), request.nonceStr.c_str(), request.timeStamp, request.package.c_str(),
        byteCountText(request.sign).c_str(),
        handed                       ? "sent"
        : registration.appId.empty() ? "refused: the app is not registered"
                                     : "refused: no WeChat client");
    if (!handed) return false;
    const platform::DeviceProfile& profile = platform::deviceProfile();
    const PayResp response{true, profile.wechatErrCode, profile.wechatErrStr};
    // The report holds its own copy of the delegate, so a later registerApp does not redirect this
    // answer. Without a delegate the request still counts as sent, but nobody is told.
    if (registration.delegate)
        postClientReport([delegate = registration.delegate, response] { delegate(response); });
    return true;
}

} // namespace wechat

namespace alipay {

void payOrder(const std::string& orderString, const std::string& scheme, Callback callback) {
    // The status is read when the payment is asked, so a profile change before the delivery does
    // not alter it.
    const PayResult result{platform::deviceProfile().alipayStatus, ""};
    log("[alipay] payOrder %s | %s | %s", byteCountText(orderString).c_str(), scheme.c_str(),
        result.resultStatus.c_str());
    postClientReport([callback = std::move(callback), result] { callback(result); });
}

} // namespace alipay

namespace heepay {

void sendPay(const PayModel& model, Callback callback) {
    log("[heepay] sendPay %s | %s | token %s", model.agentBillId.c_str(), model.agentId.c_str(),
        byteCountText(model.tokenId).c_str());
    answerHeepay({model, std::move(callback)});
}

void applicationWillEnterForeground() {
    std::vector<HeepayPending> asked;
    // answerHeepay puts payments with code 0 back on the list, so looping over the list itself
    // would change it underfoot. Two pending payments are each asked once; with code 0 both are
    // pending again afterwards, with code 1 none is.
    asked.swap(heepayPending());
    log("[heepay] applicationWillEnterForeground | %zu pending", asked.size());
    for (HeepayPending& payment : asked) answerHeepay(std::move(payment));
}

size_t pendingPayments() {
    return heepayPending().size();
}

} // namespace heepay

} // namespace kite::app
