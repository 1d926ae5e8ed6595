#pragma once

#include "app/PayChannels.h"
#include "app/UnionPayPlugin.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kite::app {

// Payments by type: "upmp" pays through UnionPay, "wxpay" through the WeChat Pay order
// request, "alipay" does nothing, any other type shows "暂未开放". The comparison is exact.
// Main thread only.
void payByType(const std::string& type, const std::string& orderNo, const std::string& eInfo, int money);

// The WeChat Pay order request behind "wxpay" (WeChatPayOrderHandler::jumpToBizPay unless set;
// null: none): it hands done "" once the order went to WeChat, else the text of the "支付失败"
// alert.
using WxPayOrderRequest =
    std::function<void(const std::string& orderNo, const std::string& eInfo, int money, PayOutcome done)>;
void setWxPayOrderRequest(WxPayOrderRequest request);

// One UnionPay payment, alive until the plug-in has reported. It keeps the order number and the
// zone and user of its start, and reports its result under them.
class UPViewController : public UPPayPluginDelegate, public std::enable_shared_from_this<UPViewController> {
public:
    void gotoPay(const std::string& orderNo, const std::string& eInfo, int money);
    void UPPayPluginResult(const std::string& result) override;

    float pay_price = 0.0f;
    std::string pay_orderNo;
    std::string pay_tradeno;
    std::string mode;
    std::string tnURL;
    std::string configURL;
    int32_t pay_zoneId = 0;
    int64_t pay_uid = 0;
};

// The app-side peer of a UnionPay result.
class SDKCallBackCPP_union {
public:
    // Code 1 is paid: payok with the order number, then the payment log row.
    void onPayResult(int code, const std::string& orderNo, int32_t zoneId, int64_t uid);
};

// The platform-side object of one UnionPay result, with its peer.
class ISDKCallBack_union {
public:
    ISDKCallBack_union();
    ~ISDKCallBack_union();
    ISDKCallBack_union(const ISDKCallBack_union&) = delete;
    ISDKCallBack_union& operator=(const ISDKCallBack_union&) = delete;

    void objectiveFunc_payCallBack(int code, const std::string& orderNo, int32_t zoneId, int64_t uid);

    SDKCallBackCPP_union* callObj = nullptr;
};

} // namespace kite::app
