/*
 * Carries a store purchase to the app and brings the answer back to the store. A settled
 * transaction goes from ECStoreObserver to ECPurchase, through its delegate IAPHandler to
 * IAPProductManager, and from there to an AppleCallBack. Two of these hops are notifications
 * posted by name, and the committed flag travels back along the same calls, so the observer knows
 * at once whether it may finish a purchase. The singletons live in one StoreChain and are made on
 * first use, with the manager setting up the others.
 */
#include "app/StoreChannel.h"

#include "app/AppHelpers.h"
#include "app/Global.h"
#include "base/Log.h"

namespace kite::app {

namespace {

// The chain's singletons, made once and kept to the end of the run.
struct StoreChain {
    // These are the owning references. ECPurchase holds the handler only weakly, so dropping it
    // here cuts the path to the delegate.
    std::shared_ptr<IAPProductManager> manager;
    std::shared_ptr<IAPHandler> handler;
    std::shared_ptr<ECPurchase> purchase;
};

StoreChain& storeChain() {
    static StoreChain chain;
    return chain;
}

} // namespace

void iosInitIAP() {
    // Making the manager is what sets up the whole chain; calling this again finds the existing
    // one and registers nothing twice.
    IAPProductManager::initIAPProductManager();
    IAPProductManager::shared()->loadproducts();
}

void storeBuyProduct(const std::string& productId) {
    IAPProductManager::shared()->buy(productId);
}

// Dropping the manager and the wrapper also takes their handlers out of the notification center,
// so the next chain does not get each result twice.
void resetStoreChannelForTest() {
    StoreChain& chain = storeChain();
    chain.manager.reset();
    chain.handler.reset();
    chain.purchase.reset();
    StorePaymentQueue::resetForTest();
}

// Zone 3 and user 1001 give "3_1001".
std::string storePaymentUsername() {
    const Global* global = Global::getInstance();
    return std::to_string(global->mPayZoneId) + "_" + std::to_string(global->mPayUid);
}

// The manager.

void IAPProductManager::initIAPProductManager() {
    shared();
}

std::shared_ptr<IAPProductManager> IAPProductManager::shared() {
    StoreChain& chain = storeChain();
    // The manager is stored before the rest is set up, so a nested shared() call finds it. Its
    // observers are registered before IAPHandler connects to the store, because a transaction left
    // from an earlier run may come back then and needs a receiver.
    if (!chain.manager) {
        chain.manager = std::make_shared<IAPProductManager>();
        chain.manager->registIapObservers();
        IAPHandler::initECPurchaseWithHandler();
    }
    return chain.manager;
}

IAPProductManager::IAPProductManager() = default;

// The handlers capture this, so they have to leave the center before the object is gone. One call
// removes all three, since they share the same observer pointer.
IAPProductManager::~IAPProductManager() {
    StoreNotificationCenter::defaultCenter().removeObserver(this);
}

// These names must match the ones IAPHandler posts. They differ from the names ECPurchase listens
// to, which keeps the two hops apart.
void IAPProductManager::registIapObservers() {
    StoreNotificationCenter& center = StoreNotificationCenter::defaultCenter();
    center.addObserver(this, "IAPDidFailedTransaction",
                       [this](StoreNotification& note) { failedTransaction(note); });
    center.addObserver(this, "IAPDidRestoreTransaction",
                       [this](StoreNotification& note) { restoreTransaction(note); });
    center.addObserver(this, "IAPDidSendTransactionToServer",
                       [this](StoreNotification& note) { sendTransactionToServer(note); });
}

void IAPProductManager::buy(const std::string& productId) {
    log("购买商品：%s", productId.c_str());
    // Going through ECPurchase puts the current zone and user on the payment.
    ECPurchase::shared()->addPayment(productId);
}

void IAPProductManager::failedTransaction(StoreNotification& notification) {
    log("交易取消(%s)", notification.object.c_str());
    AppleCallBack callBack;
    callBack.objectiveFunc_failCallBack(notification.object);
}

void IAPProductManager::restoreTransaction(StoreNotification& notification) {
    log("交易恢复(%s)", notification.object.c_str());
    AppleCallBack callBack;
    callBack.objectiveFunc_restoreCallBack(notification.object);
}

// The answer is written into the notification itself, where IAPHandler reads it once post()
// returns.
void IAPProductManager::sendTransactionToServer(StoreNotification& notification) {
    AppleCallBack callBack;
    notification.committed = callBack.objectiveFunc_sendToServerCallBack(
        notification.object, notification.msg, notification.username);
}

// The wrapper's delegate.

void IAPHandler::initECPurchaseWithHandler() {
    shared();
}

// Connects the wrapper to the store and makes this handler its delegate. Mode 1 has to be set
// because the wrapper starts in mode 2, in which completeTransaction() hands no receipt on.
std::shared_ptr<IAPHandler> IAPHandler::shared() {
    StoreChain& chain = storeChain();
    if (!chain.handler) {
        chain.handler = std::make_shared<IAPHandler>();
        const std::shared_ptr<ECPurchase> purchase = ECPurchase::shared();
        purchase->addTransactionObserver();
        purchase->setTransactionDelegate(chain.handler);
        purchase->setVerifyRecepitMode(1);
    }
    return chain.handler;
}

void IAPHandler::didFailedTransaction(const std::string& productId) {
    StoreNotification note{.name = "IAPDidFailedTransaction", .object = productId};
    StoreNotificationCenter::defaultCenter().post(note);
}

void IAPHandler::didRestoreTransaction(const std::string& productId) {
    StoreNotification note{.name = "IAPDidRestoreTransaction", .object = productId};
    StoreNotificationCenter::defaultCenter().post(note);
}

// Turns a notification into a call with a result: post() runs the receivers before it returns, so
// committed already holds their answer.
bool IAPHandler::didSendTransactionToServer(const std::string& productId, const std::string& msg,
                                            const std::string& username) {
    StoreNotification note{
        .name = "IAPDidSendTransactionToServer", .object = productId, .msg = msg, .username = username};
    StoreNotificationCenter::defaultCenter().post(note);
    return note.committed;
}

// The wrapper.

std::shared_ptr<ECPurchase> ECPurchase::shared() {
    StoreChain& chain = storeChain();
    if (!chain.purchase) chain.purchase = std::make_shared<ECPurchase>();
    return chain.purchase;
}

// Listens for the three names that ECStoreObserver posts; a name changed on one side only would
// leave that kind of transaction without a receiver.
ECPurchase::ECPurchase() {
    StoreNotificationCenter& center = StoreNotificationCenter::defaultCenter();
    center.addObserver(this, "completeTransaction",
                       [this](StoreNotification& note) { completeTransaction(note); });
    center.addObserver(this, "failedTransaction",
                       [this](StoreNotification& note) { failedTransaction(note); });
    center.addObserver(this, "restoreTransaction",
                       [this](StoreNotification& note) { restoreTransaction(note); });
}

ECPurchase::~ECPurchase() {
    // The queue holds the observer weakly: it goes with the wrapper.
    StoreNotificationCenter::defaultCenter().removeObserver(this);
}

// Later calls do nothing, so the store has one observer per wrapper and does not report a
// transaction twice. The wrapper must keep the pointer, as the queue does not own it.
void ECPurchase::addTransactionObserver() {
    if (_storeObserver) return;
    _storeObserver = std::make_shared<ECStoreObserver>();
    StorePaymentQueue::defaultQueue()->addTransactionObserver(_storeObserver);
}

void ECPurchase::addPayment(const std::string& productId) {
    // The user name is taken at the moment of buying, so a later change of zone or user does not
    // affect this payment.
    StorePaymentQueue::defaultQueue()->addPayment({productId, 1, storePaymentUsername()});
}

void ECPurchase::setTransactionDelegate(const std::shared_ptr<ECPurchaseTransactionDelegate>& delegate) {
    _transactionDelegate = delegate;
}

// Sets committed only when the receipt has been handed on. Without a transaction, or in another
// mode, the flag is left as it came.
void ECPurchase::completeTransaction(StoreNotification& notification) {
    if (!notification.transaction) return;
    // Receipts are handed on as they are (mode 1); the other modes are not used.
    if (_verifyRecepitMode != 1) {
        log("ECPurchase: verify mode %d not used", _verifyRecepitMode);
        return;
    }
    notification.committed = sendToServer(*notification.transaction);
}

void ECPurchase::failedTransaction(StoreNotification& notification) {
    // The lock keeps the delegate alive for the length of the call; if it is already gone the
    // failure is not passed on, yet the observer still finishes the transaction.
    const std::shared_ptr<ECPurchaseTransactionDelegate> delegate = _transactionDelegate.lock();
    if (delegate && notification.transaction)
        delegate->didFailedTransaction(notification.transaction->payment.productIdentifier);
}

void ECPurchase::restoreTransaction(StoreNotification& notification) {
    const std::shared_ptr<ECPurchaseTransactionDelegate> delegate = _transactionDelegate.lock();
    if (delegate && notification.transaction)
        delegate->didRestoreTransaction(notification.transaction->payment.productIdentifier);
}

// Returns false when the delegate is gone, so the observer keeps the purchase open instead of
// finishing one that nobody recorded. The receipt is turned into Base64 text here, and the user
// name is the one stored with the payment.
bool ECPurchase::sendToServer(const StoreTransaction& transaction) {
    const std::shared_ptr<ECPurchaseTransactionDelegate> delegate = _transactionDelegate.lock();
    if (!delegate) return false;
    return delegate->didSendTransactionToServer(transaction.payment.productIdentifier,
                                                base64Text(transaction.receipt),
                                                transaction.payment.applicationUsername);
}

// The store's observer.

void ECStoreObserver::updatedTransactions(const StoreTransactionList& transactions) {
    StoreNotificationCenter& center = StoreNotificationCenter::defaultCenter();
    const std::shared_ptr<StorePaymentQueue> queue = StorePaymentQueue::defaultQueue();
    for (const std::shared_ptr<StoreTransaction>& transaction : transactions) {
        switch (transaction->state) {
        case StoreTransactionState::kPurchased: {
            _completeTrans.push_back(transaction);
            StoreNotification note{.name = "completeTransaction", .transaction = transaction};
            center.post(note);
            // Finishing tells the store that the purchase is dealt with, so it waits for
            // committed; otherwise a paid order could be lost. An unfinished one is offered again
            // in a later run.
            if (note.committed)
                queue->finishTransaction(transaction);
            else
                log("[store] transaction %s kept for the next start",
                    transaction->transactionIdentifier.c_str());
            break;
        }
        case StoreTransactionState::kFailed: {
            _failedTrans.push_back(transaction);
            StoreNotification note{.name = "failedTransaction", .transaction = transaction};
            center.post(note);
            // Finished whatever the receivers did: unlike a purchase, there is no paid order to
            // keep.
            queue->finishTransaction(transaction);
            break;
        }
        case StoreTransactionState::kRestored: {
            _restoreTrans.push_back(transaction);
            StoreNotification note{.name = "restoreTransaction", .transaction = transaction};
            center.post(note);
            queue->finishTransaction(transaction);
            break;
        }
        // Other states are not settled yet, so they are neither posted nor finished.
        default:
            break;
        }
    }
}

} // namespace kite::app
