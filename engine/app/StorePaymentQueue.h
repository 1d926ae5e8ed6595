#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kite::app {

// The platform's store on Linux: one payment queue that answers each payment as its responder
// says, reports every change to its observers on a later turn of the main thread (the
// Scheduler's queue), and keeps every transaction not yet finished in a file under the data
// root, so that the next run's first observer gets it again. Main thread only.
enum class StoreTransactionState {
    kPurchasing = 0,
    kPurchased = 1,
    kFailed = 2,
    kRestored = 3,
    kDeferred = 4
};

const char* storeStateName(StoreTransactionState state);

struct StorePayment {
    std::string productIdentifier;
    int quantity = 1;
    // Whatever the app tells itself about the payment; the store only hands it back.
    std::string applicationUsername;
};

struct StoreTransaction {
    std::string transactionIdentifier;
    StorePayment payment;
    StoreTransactionState state = StoreTransactionState::kPurchasing;
    // The receipt bytes of a purchase.
    std::string receipt;
    // The error code of a failure.
    int errorCode = 0;
    // The states still to come, in order.
    std::vector<StoreTransactionState> pendingStates;
};

using StoreTransactionList = std::vector<std::shared_ptr<StoreTransaction>>;

class StoreTransactionObserver {
public:
    virtual ~StoreTransactionObserver() = default;
    virtual void updatedTransactions(const StoreTransactionList& transactions) = 0;
};

// What the store does with a payment: the states it passes through, one report each, and the
// receipt of a purchase (empty: the store makes one of its own).
struct StoreAnswer {
    std::vector<StoreTransactionState> states;
    std::string receipt;
};
using StoreResponder = std::function<StoreAnswer(const StorePayment&)>;
// Null gives back the device profile's store-result and store-receipt.
void setStoreResponder(StoreResponder responder);
// The states of a store-result text ("deferred,purchased"); empty when one is unknown.
std::vector<StoreTransactionState> parseStoreStates(const std::string& text);

class StorePaymentQueue : public std::enable_shared_from_this<StorePaymentQueue> {
public:
    // Made on first use with the transactions the file keeps.
    static std::shared_ptr<StorePaymentQueue> defaultQueue();
    // Tests: the next defaultQueue() is a new store, as in a new run; reports still queued go nowhere.
    static void resetForTest();
    // The file of unfinished transactions.
    static std::string transactionsPath();

    // The queue does not own the observer. Each observer added is told, on a later turn, of the
    // unfinished transactions whose states were all reported.
    void addTransactionObserver(const std::shared_ptr<StoreTransactionObserver>& observer);
    void removeTransactionObserver(const StoreTransactionObserver* observer);
    void addPayment(const StorePayment& payment);
    // The transaction leaves the queue and the file.
    void finishTransaction(const std::shared_ptr<StoreTransaction>& transaction);

    const StoreTransactionList& transactions() const { return mTransactions; }

private:
    void load();
    void save() const;
    // Moves the transaction to its next state and reports it, on a later turn.
    void scheduleStep(const std::shared_ptr<StoreTransaction>& transaction);
    void step(const std::shared_ptr<StoreTransaction>& transaction);
    void report(const StoreTransactionList& transactions);

    StoreTransactionList mTransactions;
    std::vector<std::weak_ptr<StoreTransactionObserver>> mObservers;
    // Loaded transactions still on their way wait for the first observer.
    bool mResumePending = false;
    long long mNextIdentifier = 1000;
};

} // namespace kite::app
