#pragma once

#include <functional>
#include <memory>
#include <string>

namespace kite::app {

// The UnionPay client package on Linux: a payment is answered as the responder says (the
// device profile's unionpay-result by default), exactly once, on a later turn of the main
// thread. Main thread only.
class UPPayPluginDelegate {
public:
    virtual ~UPPayPluginDelegate() = default;
    // "success" when the card was charged.
    virtual void UPPayPluginResult(const std::string& result) = 0;
};

// The result text for a transaction number and mode.
using UnionPayResponder = std::function<std::string(const std::string& tradeNo, const std::string& mode)>;
// Null gives back the device profile's answer.
void setUnionPayResponder(UnionPayResponder responder);

class UPPayPlugin {
public:
    // The plug-in keeps the delegate until it has reported.
    static void startPay(const std::string& tradeNo, const std::string& mode,
                         std::shared_ptr<UPPayPluginDelegate> delegate);
    // Payments not yet reported.
    static size_t pendingCount();
    // Tests: payments not yet reported never are, as at the end of a run.
    static void resetForTest();
};

} // namespace kite::app
