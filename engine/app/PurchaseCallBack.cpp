/*
 * Carries store results from the platform side into the app. AppleCallBack owns a
 * PurchaseCallBackCPP and forwards each outcome to it; failures and restores both end in the
 * unfinished-payment notice, while a receipt goes to the scripts and into the pay log.
 */
#include "app/AppHelpers.h"
#include "app/CallJS.h"
#include "app/DeviceServices.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/LauncherTexts.h"
#include "app/StoreChannel.h"
#include "app/sql/SqliteManager.h"

// The two ends of a store result: the platform-side object and its app-side peer.
namespace kite::app {

AppleCallBack::AppleCallBack() : callObj(new PurchaseCallBackCPP()) {}

AppleCallBack::~AppleCallBack() {
    delete callObj;
}

void AppleCallBack::objectiveFunc_failCallBack(const std::string& productId) {
    callObj->onFailed(productId);
}

void AppleCallBack::objectiveFunc_restoreCallBack(const std::string& productId) {
    callObj->onFailed(productId);
}

void AppleCallBack::objectiveFunc_succeedCallBack(const std::string& productId, const std::string&) {
    callObj->onSucceed(productId);
}

bool AppleCallBack::objectiveFunc_sendToServerCallBack(const std::string& productId, const std::string& msg,
                                                       const std::string& username) {
    const Global* global = Global::getInstance();
    int32_t zoneId = global->mPayZoneId;
    int64_t uid = global->mPayUid;
    // A username such as "3_10086" names the payer as zone 3, user 10086, and wins over Global,
    // which may hold another payment's values by now. With fewer than two parts Global's stand.
    const std::vector<std::string> payer = splitString(username, "_");
    if (payer.size() >= 2) {
        zoneId = readInt(payer[0]);
        uid = readInt64(payer[1]);
    }
    return callObj->onSendToServer(productId, msg, zoneId, uid);
}

void PurchaseCallBackCPP::onFailed(const std::string&) {
    const std::string& text = LauncherTexts::get().payUnfinished;
    // Without the game logic the notice goes directly to the platform.
    if (GameLogic* logic = Global::getInstance()->mGameLogic)
        logic->showSysNotice(text);
    else
        iosShowNotice(text);
}

// Nothing to do here: the receipt is handled in onSendToServer.
void PurchaseCallBackCPP::onSucceed(const std::string&) {}

bool PurchaseCallBackCPP::onSendToServer(const std::string& productId, const std::string& receipt,
                                         int32_t zoneId, int64_t uid) {
    Global* global = Global::getInstance();
    if (global->mCallJS) global->mCallJS->payok(productId, receipt);
    SqliteManager* paylogs = global->mSqliteManager;
    // True only when insertPaylog reports success; without a database it is false, though the
    // scripts have already been told.
    return paylogs && paylogs->insertPaylog(zoneId, uid, productId, productId, receipt, 2);
}

} // namespace kite::app
