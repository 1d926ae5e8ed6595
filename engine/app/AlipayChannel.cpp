/*
 * Hands an order to the Alipay client and turns the status it answers with into a payment report
 * or a notice to the player.
 */
#include "app/AppHelpers.h"
#include "app/DeviceServices.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/LauncherTexts.h"
#include "app/PayChannels.h"
#include "base/Log.h"

// Alipay: the scripts' order string, signed by the operator, paid through the Alipay client.
namespace kite::app {

void APViewController::startPay(const std::string& orderString) {
    const std::string scheme = iosGetInfoPlistValue("app_ali");
    if (orderString.empty()) return;
    // The callback holds its own reference, so the ticket outlives this controller if the answer
    // comes later.
    std::shared_ptr<PaymentTicket> ticket = _ticket;
    alipay::payOrder(orderString, scheme, [ticket](const alipay::PayResult& result) {
        log("ali allresluts = %s", byteCountText(result.result).c_str());
        log("ali resultCode = %s", result.resultStatus.c_str());
        iosPayResultAli(result.resultStatus, *ticket);
    });
}

void iosPayResultAli(const std::string& status, PaymentTicket& ticket) {
    log("payresult_ali---IOS");
    // 9000 is Alipay's status for a completed payment; for another status the ticket is left
    // unreported.
    if (status == "9000") {
        reportPaymentResult(1, ticket);
        return;
    }
    if (GameLogic* logic = Global::getInstance()->mGameLogic)
        logic->showSysNotice(LauncherTexts::get().payUnfinished);
}

} // namespace kite::app
