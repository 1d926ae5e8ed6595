#include "app/UnionPayChannel.h"

#include "app/CallJS.h"
#include "app/DeviceServices.h"
#include "app/Global.h"
#include "app/LauncherTexts.h"
#include "app/PayChannels.h"
#include "app/sql/SqliteManager.h"
#include "base/Log.h"

#include <memory>
#include <utility>

namespace kite::app {

namespace {

// The WeChat Pay order service until something else is set.
WxPayOrderRequest& wxPayOrderRequest() {
    static WxPayOrderRequest request = &WeChatPayOrderHandler::jumpToBizPay;
    return request;
}

void payByWeChat(const std::string& orderNo, const std::string& eInfo, int money) {
    // A copy: the request may replace itself.
    const WxPayOrderRequest request = wxPayOrderRequest();
    if (!request) {
        log("wxpay: not available");
        return;
    }
    request(orderNo, eInfo, money, showPayFailure);
}

} // namespace

void setWxPayOrderRequest(WxPayOrderRequest request) {
    wxPayOrderRequest() = std::move(request);
}

void payByType(const std::string& type, const std::string& orderNo, const std::string& eInfo, int money) {
    if (type == "upmp") {
        std::make_shared<UPViewController>()->gotoPay(orderNo, eInfo, money);
    } else if (type == "wxpay") {
        payByWeChat(orderNo, eInfo, money);
    } else if (type != "alipay") {
        iosShowNotice(LauncherTexts::get().notOpen);
    }
}

void UPViewController::gotoPay(const std::string& orderNo, const std::string& eInfo, int money) {
    const Global* global = Global::getInstance();
    pay_orderNo = orderNo;
    pay_tradeno = eInfo;
    pay_zoneId = global->mPayZoneId;
    pay_uid = global->mPayUid;
    log("SDKM-union - pay ==%s ==%s  ==%d", orderNo.c_str(), eInfo.c_str(), money);
    log("tn=%s", pay_tradeno.c_str());
    UPPayPlugin::startPay(pay_tradeno, "00", shared_from_this());
}

void UPViewController::UPPayPluginResult(const std::string& result) {
    log("pay result=支付结果：%s", result.c_str());
    const int code = result == "success" ? 1 : 2;
    ISDKCallBack_union callBack;
    callBack.objectiveFunc_payCallBack(code, pay_orderNo, pay_zoneId, pay_uid);
}

ISDKCallBack_union::ISDKCallBack_union() : callObj(new SDKCallBackCPP_union()) {}

ISDKCallBack_union::~ISDKCallBack_union() {
    delete callObj;
}

void ISDKCallBack_union::objectiveFunc_payCallBack(int code, const std::string& orderNo, int32_t zoneId,
                                                   int64_t uid) {
    callObj->onPayResult(code, orderNo, zoneId, uid);
}

void SDKCallBackCPP_union::onPayResult(int code, const std::string& orderNo, int32_t zoneId, int64_t uid) {
    log("code = %d orderno=  %s ", code, orderNo.c_str());
    if (code != 1) return;
    Global* global = Global::getInstance();
    if (global->mCallJS) global->mCallJS->payok(orderNo, "");
    if (SqliteManager* paylogs = global->mSqliteManager)
        paylogs->insertPaylog(zoneId, uid, "", orderNo, "", 2);
}

} // namespace kite::app
