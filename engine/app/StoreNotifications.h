#pragma once

#include "app/StorePaymentQueue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kite::app {

// A notification of the store purchase chain. Receivers run synchronously on the posting
// thread, so what they set is seen by the poster when post returns.
struct StoreNotification {
    std::string name{};
    // The product id ("IAPDid…"); empty when the object is the store observer.
    std::string object{};
    // User info "transaction".
    std::shared_ptr<StoreTransaction> transaction{};
    // User info "msg": the Base64 receipt.
    std::string msg{};
    // User info "username": the payment's application user name.
    std::string username{};
    // Set by a receiver once the paid order's row is written.
    bool committed = false;
};

// The default notification centre of the chain; observers register for any sender. Main
// thread only.
class StoreNotificationCenter {
public:
    using Handler = std::function<void(StoreNotification&)>;
    static StoreNotificationCenter& defaultCenter();

    void addObserver(const void* observer, const std::string& name, Handler handler);
    void removeObserver(const void* observer);
    // Runs the handlers registered for the name when the post began, in the order added.
    void post(StoreNotification& notification);

private:
    struct Entry {
        const void* observer;
        std::string name{};
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> mEntries;
};

} // namespace kite::app
