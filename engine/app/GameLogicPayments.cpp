/*
 * Notes a payment's order number, zone and user in Global, then hands the payment to the native
 * channel. When a result comes back, showWxPayResult tells the scripts and writes the payment log.
 * The notes are single slots, so a later payment overwrites an earlier one's; the longer
 * showWxPayResult takes the values as arguments instead.
 */
#include "app/GameLogic.h"

#include "app/AppHelpers.h"
#include "app/CallJS.h"
#include "app/ChannelSeams.h"
#include "app/Global.h"
#include "app/LauncherTexts.h"
#include "app/sql/SqliteManager.h"
#include "base/Log.h"

// Payment starts and results, and the avatar picker's start: what the app records before the
// channels take over.
namespace kite::app {

void GameLogic::gotoPay_Upmp(const std::string& eInfo, const std::string& orderNo) {
    log("gotoPay_Upmp==%s", eInfo.c_str());
    gotoPayByType("upmp", orderNo, eInfo, 0, "");
}

void GameLogic::gotoPayByType(const std::string& type, const std::string& orderNo, const std::string& eInfo,
                              int money, const std::string& extra) {
    log("gotoPayByType==%s", type.c_str());
    const std::vector<std::string> pieces = splitString(eInfo, "_");
    // The second and third pieces are the zone and the user: "x_12_3456" stores zone 12 and user
    // 3456. With fewer pieces the stored values stay as they were.
    if (pieces.size() >= 3) {
        Global* global = Global::getInstance();
        global->mPayZoneId = readInt(pieces[1]);
        global->mPayUid = readInt64(pieces[2]);
    }
    iosGotoPayByType(type, orderNo, eInfo, money, extra);
}

void GameLogic::paynew(int kind, const std::string& info, const std::string& orderNo,
                       const std::string& payData) {
    log("paynew::%d", kind);
    // mPayInfo takes the order number, not info, because showWxPayResult(code) reads it back as
    // the order. It is stored before the channel starts, so an early result finds it.
    Global::getInstance()->mPayInfo = orderNo;
    iosGotoPaynew(kind, info, orderNo, payData);
}

void GameLogic::showWxPayResult(int code) {
    const Global* global = Global::getInstance();
    showWxPayResult(code, global->mPayInfo, global->mPayZoneId, global->mPayUid);
}

void GameLogic::showWxPayResult(int code, const std::string& orderNo, int32_t zoneId, int64_t uid) {
    log("showWxPayResult---IOS==%d", code);
    // Code 1 alone counts as paid; other codes show the notice and leave scripts and log
    // untouched.
    if (code != 1) {
        showSysNotice(LauncherTexts::get().payUnfinished);
        return;
    }
    Global* global = Global::getInstance();
    if (global->mCallJS) global->mCallJS->payok(orderNo, "");
    if (SqliteManager* paylogs = global->mSqliteManager)
        paylogs->insertPaylog(zoneId, uid, "", orderNo, "", 2);
}

void GameLogic::setAvatarImg(int showType, int source) {
    iosSetAvatarImg(showType, source);
}

} // namespace kite::app
