#include "app/UnionPayPlugin.h"

#include "base/Log.h"
#include "base/Scheduler.h"
#include "core/Director.h"
#include "platform/DeviceProfile.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace kite::app {

namespace {

UnionPayResponder& unionPayResponderInForce() {
    static UnionPayResponder responder;
    return responder;
}

struct PendingPayment {
    unsigned long id;
    std::shared_ptr<UPPayPluginDelegate> delegate;
};

std::vector<PendingPayment>& pendingPayments() {
    static std::vector<PendingPayment> payments;
    return payments;
}

// Hands the result to the payment's delegate once, if the payment is still pending.
void reportPayment(unsigned long id, const std::string& result) {
    std::vector<PendingPayment>& payments = pendingPayments();
    const auto found = std::find_if(payments.begin(), payments.end(),
                                    [id](const PendingPayment& entry) { return entry.id == id; });
    if (found == payments.end()) return;
    const std::shared_ptr<UPPayPluginDelegate> delegate = std::move(found->delegate);
    payments.erase(found);
    delegate->UPPayPluginResult(result);
}

} // namespace

void setUnionPayResponder(UnionPayResponder responder) {
    unionPayResponderInForce() = std::move(responder);
}

void UPPayPlugin::startPay(const std::string& tradeNo, const std::string& mode,
                           std::shared_ptr<UPPayPluginDelegate> delegate) {
    const UnionPayResponder& responder = unionPayResponderInForce();
    std::string result = responder ? responder(tradeNo, mode) : platform::deviceProfile().unionpayResult;
    log("[unionpay] startPay tn=%s mode=%s: %s", tradeNo.c_str(), mode.c_str(), result.c_str());
    if (!delegate) return;
    static unsigned long s_nextId = 0;
    const unsigned long id = ++s_nextId;
    pendingPayments().push_back({id, std::move(delegate)});
    Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [id, result = std::move(result)] { reportPayment(id, result); });
}

size_t UPPayPlugin::pendingCount() {
    return pendingPayments().size();
}

void UPPayPlugin::resetForTest() {
    pendingPayments().clear();
}

} // namespace kite::app
