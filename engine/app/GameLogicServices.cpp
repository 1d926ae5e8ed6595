/*
 * Carries out what scripts ask for through GameJSB: picture loading, purchases, and reading and
 * updating the payment log. The methods find their helpers in Global and skip the work when a
 * helper has not been made yet. Order queries fill mPaylogList and turn its rows into one text for
 * the scripts.
 */
#include "app/GameLogic.h"

#include "app/AppHelpers.h"
#include "app/ChannelSeams.h"
#include "app/Global.h"
#include "app/ResData.h"
#include "app/sql/Paylog.h"
#include "app/sql/SqliteManager.h"
#include "base/Log.h"

// The service slots scripts reach through GameJSB (the dispatcher and the transparency read
// have files of their own).
namespace kite::app {

void GameLogic::reservedHook() {}

void GameLogic::openSdkView(int kind) {
    log("GameLogic=openSdkView=%d", kind);
}

void GameLogic::loadPic(const std::string& key, const std::string& name, const std::string& url) {
    log("GameLogic=loadPic=%s=%s", key.c_str(), name.c_str());
    if (ResData* data = Global::getInstance()->mResData) data->loadPic(key, name, url);
}

// The text and the number are not used. Zone and user are stored before the purchase starts, so
// they are in place when a result arrives; the purchase itself starts just for the agent "apple".
void GameLogic::gotoPay(const std::string& productId, const std::string&, int, int zoneId,
                        const std::string& uid) {
    log("GameLogic=gotoPay=%s", productId.c_str());
    log("gotoPay==%s", productId.c_str());
    Global* global = Global::getInstance();
    global->mPayZoneId = zoneId;
    global->mPayUid = readInt64(uid);
    if (global->mAgent == "apple") iosBuyProduct(productId);
}

// Builds a text in which a bar follows every order, the last one too. Orders A1 and A2 give
// "A1|A2|", or "A1:m1|A2:m2|" for the agent "apple", where m1 and m2 are the rows' msg. No rows
// give an empty text, which differs from the nullopt of a failed read.
std::optional<std::string> GameLogic::getVerifyOrderNos(int zoneId, const std::string& uid) {
    log("getVerifyOrderNos---");
    Global* global = Global::getInstance();
    std::string result;
    if (SqliteManager* paylogs = global->mSqliteManager) {
        // Rows read before a failure are no full answer: the caller hears of the failure.
        if (!paylogs->loadPayLogList(mPaylogList, zoneId, readInt64(uid))) {
            log("getVerifyOrderNos: the payment log cannot be read");
            return std::nullopt;
        }
    } else {
        // Without a database, rows left by an earlier call would otherwise be returned as the
        // answer.
        mPaylogList.clear();
    }
    const bool withReceipts = global->mAgent == "apple";
    for (Ref* entry : mPaylogList) {
        // The list is typed as Ref, so this unchecked cast relies on it holding nothing but Paylog
        // rows.
        const auto* row = static_cast<Paylog*>(entry);
        result += row->orderno;
        if (withReceipts) result += ":" + row->msg;
        result += "|";
    }
    log("result==%s", byteCountText(result).c_str());
    return result;
}

void GameLogic::setVPaylogState(const std::string& orderNo, int state) {
    log("setVPaylogState==%s == %d", orderNo.c_str(), state);
    if (SqliteManager* paylogs = Global::getInstance()->mSqliteManager)
        paylogs->updatePaylog("", orderNo, "", state);
}

void GameLogic::sendLocalPushMsg(const std::string&) {}

void GameLogic::getHttpSignResult(const std::string& body) {
    // The native side receives the encoded text, not the body as it came.
    const std::string encoded = urlEncode(body);
    log("getHttpSignResult----%s", byteCountText(encoded).c_str());
    iosHttpSignResult(encoded);
}

} // namespace kite::app
