#pragma once

#include "app/StoreNotifications.h"
#include "app/StorePaymentQueue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kite::app {

// Store purchases. A purchase keeps its zone and user with the payment (as the payment's
// application user name "<zone>_<uid>"), so a transaction that comes back in a later run is
// logged under them. A paid transaction reaches the scripts (payok with the product id and the
// Base64 receipt), then the payment log (state 2), and is finished only once that row is
// written; failed and restored ones show "充值未完成". Main thread only.

// Registers the chain with the store (once); transactions left unfinished come again then.
void iosInitIAP();
// Makes the chain when needed, then buys the product.
void storeBuyProduct(const std::string& productId);
// Tests: drops the chain and the store, as at the end of a run.
void resetStoreChannelForTest();

// The app-side peer of a result.
class PurchaseCallBackCPP {
public:
    void onFailed(const std::string& productId);
    void onSucceed(const std::string& productId);
    // payok, then the payment log row; true once the row is written.
    bool onSendToServer(const std::string& productId, const std::string& receipt, int32_t zoneId,
                        int64_t uid);
};

// The platform-side object of one result, with its peer.
class AppleCallBack {
public:
    AppleCallBack();
    ~AppleCallBack();
    AppleCallBack(const AppleCallBack&) = delete;
    AppleCallBack& operator=(const AppleCallBack&) = delete;

    void objectiveFunc_failCallBack(const std::string& productId);
    void objectiveFunc_restoreCallBack(const std::string& productId);
    void objectiveFunc_succeedCallBack(const std::string& productId, const std::string& receipt);
    // The zone and user come from the payment's user name, else from Global.
    bool objectiveFunc_sendToServerCallBack(const std::string& productId, const std::string& msg,
                                            const std::string& username);

    PurchaseCallBackCPP* callObj = nullptr;
};

// "<zone>_<uid>" of the payment being made now (Global's pay zone and user).
std::string storePaymentUsername();

class ECPurchaseTransactionDelegate {
public:
    virtual ~ECPurchaseTransactionDelegate() = default;
    virtual void didFailedTransaction(const std::string& productId) = 0;
    virtual void didRestoreTransaction(const std::string& productId) = 0;
    // True once the paid order is kept.
    virtual bool didSendTransactionToServer(const std::string& productId, const std::string& msg,
                                            const std::string& username) = 0;
};

// The store's transaction observer: posts each settled transaction to the chain, then
// finishes it (a purchase only once its row is written).
class ECStoreObserver : public StoreTransactionObserver {
public:
    void updatedTransactions(const StoreTransactionList& transactions) override;

    StoreTransactionList _completeTrans;
    StoreTransactionList _failedTrans;
    StoreTransactionList _restoreTrans;
};

// The store wrapper.
class ECPurchase {
public:
    static std::shared_ptr<ECPurchase> shared();
    ECPurchase();
    ~ECPurchase();
    ECPurchase(const ECPurchase&) = delete;
    ECPurchase& operator=(const ECPurchase&) = delete;

    void addTransactionObserver();
    void addPayment(const std::string& productId);
    // Not owned.
    void setTransactionDelegate(const std::shared_ptr<ECPurchaseTransactionDelegate>& delegate);
    void setVerifyRecepitMode(int mode) { _verifyRecepitMode = mode; }
    int verifyRecepitMode() const { return _verifyRecepitMode; }

    void completeTransaction(StoreNotification& notification);
    void failedTransaction(StoreNotification& notification);
    void restoreTransaction(StoreNotification& notification);
    // Hands the Base64 receipt on; nothing is sent anywhere.
    bool sendToServer(const StoreTransaction& transaction);

private:
    std::weak_ptr<ECPurchaseTransactionDelegate> _transactionDelegate;
    std::shared_ptr<ECStoreObserver> _storeObserver;
    int _verifyRecepitMode = 2;
};

// The wrapper's delegate: turns each callback into a notification.
class IAPHandler : public ECPurchaseTransactionDelegate {
public:
    static void initECPurchaseWithHandler();
    static std::shared_ptr<IAPHandler> shared();

    void didFailedTransaction(const std::string& productId) override;
    void didRestoreTransaction(const std::string& productId) override;
    bool didSendTransactionToServer(const std::string& productId, const std::string& msg,
                                    const std::string& username) override;
};

// Starts purchases and listens for the chain's results.
class IAPProductManager {
public:
    static void initIAPProductManager();
    static std::shared_ptr<IAPProductManager> shared();
    IAPProductManager();
    ~IAPProductManager();
    IAPProductManager(const IAPProductManager&) = delete;
    IAPProductManager& operator=(const IAPProductManager&) = delete;

    void buy(const std::string& productId);
    void registIapObservers();
    void loadproducts() {}
    void failedTransaction(StoreNotification& notification);
    void restoreTransaction(StoreNotification& notification);
    void sendTransactionToServer(StoreNotification& notification);
};

} // namespace kite::app
