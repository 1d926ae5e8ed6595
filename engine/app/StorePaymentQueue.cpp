#include "app/StorePaymentQueue.h"

#include "app/AppHelpers.h"
#include "base/Base64.h"
#include "base/FileIO.h"
#include "base/Folders.h"
#include "base/KeepAside.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/Scheduler.h"
#include "base/Value.h"
#include "core/Director.h"
#include "platform/DeviceProfile.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <utility>

namespace kite::app {

namespace {

constexpr StoreTransactionState kAllStates[] = {
    StoreTransactionState::kPurchasing, StoreTransactionState::kPurchased, StoreTransactionState::kFailed,
    StoreTransactionState::kRestored, StoreTransactionState::kDeferred};

StoreResponder& storeResponderInForce() {
    static StoreResponder responder;
    return responder;
}

std::shared_ptr<StorePaymentQueue>& queueSlot() {
    static std::shared_ptr<StorePaymentQueue> queue;
    return queue;
}

StoreAnswer profileAnswer(const StorePayment&) {
    const platform::DeviceProfile& profile = platform::deviceProfile();
    return {parseStoreStates(profile.storeResult), profile.storeReceipt};
}

std::string fromBase64(const std::string& text) {
    unsigned char* decoded = nullptr;
    const int length =
        base64Decode(reinterpret_cast<const unsigned char*>(text.data()), unsigned(text.size()), &decoded);
    std::string bytes =
        decoded ? std::string(reinterpret_cast<char*>(decoded), size_t(length)) : std::string();
    std::free(decoded);
    return bytes;
}

std::string statesText(const std::vector<StoreTransactionState>& states) {
    std::string text;
    for (StoreTransactionState state : states) {
        if (!text.empty()) text += ',';
        text += storeStateName(state);
    }
    return text;
}

std::string entryText(const ValueMap& map, const char* key) {
    const auto found = map.find(key);
    return found == map.end() ? std::string() : found->second.asString();
}

Value transactionValue(const StoreTransaction& transaction) {
    ValueMap map;
    map["transactionIdentifier"] = Value(transaction.transactionIdentifier);
    map["productIdentifier"] = Value(transaction.payment.productIdentifier);
    map["quantity"] = Value(transaction.payment.quantity);
    map["applicationUsername"] = Value(transaction.payment.applicationUsername);
    map["state"] = Value(static_cast<int>(transaction.state));
    map["pendingStates"] = Value(statesText(transaction.pendingStates));
    map["receipt"] = Value(base64Text(transaction.receipt));
    map["errorCode"] = Value(transaction.errorCode);
    return Value(std::move(map));
}

std::shared_ptr<StoreTransaction> transactionOf(const ValueMap& map) {
    auto transaction = std::make_shared<StoreTransaction>();
    transaction->transactionIdentifier = entryText(map, "transactionIdentifier");
    transaction->payment.productIdentifier = entryText(map, "productIdentifier");
    transaction->payment.quantity = readInt(entryText(map, "quantity"));
    transaction->payment.applicationUsername = entryText(map, "applicationUsername");
    const int state = readInt(entryText(map, "state"));
    if (state < 0 || state > static_cast<int>(StoreTransactionState::kDeferred)) return nullptr;
    transaction->state = static_cast<StoreTransactionState>(state);
    transaction->pendingStates = parseStoreStates(entryText(map, "pendingStates"));
    transaction->receipt = fromBase64(entryText(map, "receipt"));
    transaction->errorCode = readInt(entryText(map, "errorCode"));
    return transaction->transactionIdentifier.empty() ? nullptr : transaction;
}

void onMainThreadLater(std::function<void()> work) {
    Director::getInstance()->getScheduler()->performFunctionInMainThread(std::move(work));
}

} // namespace

const char* storeStateName(StoreTransactionState state) {
    switch (state) {
    case StoreTransactionState::kPurchasing:
        return "purchasing";
    case StoreTransactionState::kPurchased:
        return "purchased";
    case StoreTransactionState::kFailed:
        return "failed";
    case StoreTransactionState::kRestored:
        return "restored";
    case StoreTransactionState::kDeferred:
        return "deferred";
    }
    return "unknown";
}

std::vector<StoreTransactionState> parseStoreStates(const std::string& text) {
    std::vector<StoreTransactionState> states;
    std::stringstream stream(text);
    std::string name;
    while (std::getline(stream, name, ',')) {
        name.erase(0, name.find_first_not_of(' '));
        name.erase(name.find_last_not_of(' ') + 1);
        const auto found =
            std::find_if(std::begin(kAllStates), std::end(kAllStates),
                         [&](StoreTransactionState state) { return name == storeStateName(state); });
        if (found == std::end(kAllStates)) return {};
        states.push_back(*found);
    }
    return states;
}

void setStoreResponder(StoreResponder responder) {
    storeResponderInForce() = std::move(responder);
}

std::shared_ptr<StorePaymentQueue> StorePaymentQueue::defaultQueue() {
    std::shared_ptr<StorePaymentQueue>& queue = queueSlot();
    if (!queue) {
        queue = std::make_shared<StorePaymentQueue>();
        queue->load();
    }
    return queue;
}

void StorePaymentQueue::resetForTest() {
    queueSlot().reset();
}

std::string StorePaymentQueue::transactionsPath() {
    return platform::folders().dataRoot + "Library/StoreTransactions.plist";
}

void StorePaymentQueue::load() {
    const std::optional<ValueMap> root =
        platform::readStoreDictionary(transactionsPath(), "[store] unreadable transactions file");
    if (!root) return;
    const ValueMap& map = *root;
    mNextIdentifier = std::max(mNextIdentifier, std::atoll(entryText(map, "nextIdentifier").c_str()));
    const auto list = map.find("transactions");
    if (list == map.end() || list->second.getType() != Value::Type::VECTOR) return;
    for (const Value& entry : list->second.asValueVector()) {
        if (entry.getType() != Value::Type::MAP) continue;
        if (std::shared_ptr<StoreTransaction> transaction = transactionOf(entry.asValueMap()))
            mTransactions.push_back(std::move(transaction));
    }
    mResumePending = true;
}

void StorePaymentQueue::save() const {
    ValueVector list;
    for (const auto& transaction : mTransactions) list.push_back(transactionValue(*transaction));
    ValueMap root;
    root["nextIdentifier"] = Value(std::to_string(mNextIdentifier));
    root["transactions"] = Value(std::move(list));
    const std::string path = transactionsPath();
    const int failure = platform::writeFileAtomically(path, plist::serialize(Value(std::move(root))), 0600);
    if (failure != 0) log("[store] cannot write %s (errno %d)", path.c_str(), failure);
}

void StorePaymentQueue::addTransactionObserver(const std::shared_ptr<StoreTransactionObserver>& observer) {
    if (!observer) return;
    mObservers.push_back(observer);
    // Transactions of an earlier run that were still on their way go on from where they were.
    if (mResumePending) {
        mResumePending = false;
        for (const auto& transaction : mTransactions)
            if (!transaction->pendingStates.empty()) scheduleStep(transaction);
    }
    StoreTransactionList settled;
    for (const auto& transaction : mTransactions)
        if (transaction->pendingStates.empty()) settled.push_back(transaction);
    if (settled.empty()) return;
    log("[store] %zu unfinished transaction(s) for the new observer", settled.size());
    std::weak_ptr<StoreTransactionObserver> target = observer;
    std::weak_ptr<StorePaymentQueue> self = weak_from_this();
    onMainThreadLater([self, target, settled] {
        const std::shared_ptr<StorePaymentQueue> queue = self.lock();
        const std::shared_ptr<StoreTransactionObserver> told = target.lock();
        if (!queue || !told) return;
        // Only those still unfinished.
        StoreTransactionList still;
        for (const auto& transaction : settled)
            if (std::find(queue->mTransactions.begin(), queue->mTransactions.end(), transaction) !=
                queue->mTransactions.end())
                still.push_back(transaction);
        if (!still.empty()) told->updatedTransactions(still);
    });
}

void StorePaymentQueue::removeTransactionObserver(const StoreTransactionObserver* observer) {
    std::erase_if(mObservers, [observer](const std::weak_ptr<StoreTransactionObserver>& entry) {
        const auto alive = entry.lock();
        return !alive || alive.get() == observer;
    });
}

void StorePaymentQueue::addPayment(const StorePayment& payment) {
    const StoreResponder& responder = storeResponderInForce();
    StoreAnswer answer = responder ? responder(payment) : profileAnswer(payment);
    auto transaction = std::make_shared<StoreTransaction>();
    transaction->transactionIdentifier = std::to_string(mNextIdentifier++);
    transaction->payment = payment;
    transaction->pendingStates = std::move(answer.states);
    transaction->receipt = answer.receipt.empty()
                               ? "{\"transaction-id\":\"" + transaction->transactionIdentifier +
                                     "\",\"product-id\":\"" + payment.productIdentifier + "\"}"
                               : std::move(answer.receipt);
    mTransactions.push_back(transaction);
    save();
    log("[store] payment %s x%d (%s): transaction %s, %s", payment.productIdentifier.c_str(),
        payment.quantity, payment.applicationUsername.c_str(), transaction->transactionIdentifier.c_str(),
        statesText(transaction->pendingStates).c_str());
    if (!transaction->pendingStates.empty()) scheduleStep(transaction);
}

void StorePaymentQueue::finishTransaction(const std::shared_ptr<StoreTransaction>& finished) {
    // A copy: the argument may be the list's own entry.
    const std::shared_ptr<StoreTransaction> transaction = finished;
    const auto found = std::find(mTransactions.begin(), mTransactions.end(), transaction);
    if (found == mTransactions.end()) return;
    mTransactions.erase(found);
    save();
    log("[store] transaction %s finished", transaction->transactionIdentifier.c_str());
}

void StorePaymentQueue::scheduleStep(const std::shared_ptr<StoreTransaction>& transaction) {
    std::weak_ptr<StorePaymentQueue> self = weak_from_this();
    std::weak_ptr<StoreTransaction> target = transaction;
    onMainThreadLater([self, target] {
        const std::shared_ptr<StorePaymentQueue> queue = self.lock();
        const std::shared_ptr<StoreTransaction> moved = target.lock();
        if (queue && moved) queue->step(moved);
    });
}

void StorePaymentQueue::step(const std::shared_ptr<StoreTransaction>& transaction) {
    if (transaction->pendingStates.empty() ||
        std::find(mTransactions.begin(), mTransactions.end(), transaction) == mTransactions.end())
        return;
    transaction->state = transaction->pendingStates.front();
    transaction->pendingStates.erase(transaction->pendingStates.begin());
    if (transaction->state == StoreTransactionState::kFailed) transaction->errorCode = 2;
    save();
    const bool purchased = transaction->state == StoreTransactionState::kPurchased;
    log("[store] transaction %s %s: %s%s", transaction->transactionIdentifier.c_str(),
        transaction->payment.productIdentifier.c_str(), storeStateName(transaction->state),
        purchased ? (", receipt " + byteCountText(transaction->receipt)).c_str() : "");
    if (!transaction->pendingStates.empty()) scheduleStep(transaction);
    report({transaction});
}

void StorePaymentQueue::report(const StoreTransactionList& transactions) {
    // A copy: an observer may add or remove observers.
    const std::vector<std::weak_ptr<StoreTransactionObserver>> observers = mObservers;
    for (const auto& entry : observers)
        if (const std::shared_ptr<StoreTransactionObserver> observer = entry.lock())
            observer->updatedTransactions(transactions);
}

} // namespace kite::app
