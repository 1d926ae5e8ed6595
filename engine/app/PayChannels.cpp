/*
 * Sends a payment to the client for its kind and brings results back to GameLogic. Each ticket
 * copies the order number, zone and user at the start, because Global's fields may belong to
 * another payment by the time a result arrives. The ticket is shared between the calls that report
 * on it, so its paid flag holds for them all.
 */
#include "app/PayChannels.h"

#include "app/ChannelSeams.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "base/Log.h"

namespace kite::app {

namespace {

// The controller of the latest Alipay payment, kept past its call as the platform keeps it.
std::shared_ptr<APViewController>& keptAlipayController() {
    static std::shared_ptr<APViewController> controller;
    return controller;
}

} // namespace

std::shared_ptr<PaymentTicket> makePaymentTicket(const std::string& orderNo) {
    const Global* global = Global::getInstance();
    auto ticket = std::make_shared<PaymentTicket>();
    ticket->orderNo = orderNo;
    ticket->zoneId = global->mPayZoneId;
    ticket->uid = global->mPayUid;
    return ticket;
}

void reportPaymentResult(int code, PaymentTicket& ticket) {
    if (ticket.paid) {
        log("payment %s: already reported paid, result %d dropped", ticket.orderNo.c_str(), code);
        return;
    }
    GameLogic* logic = Global::getInstance()->mGameLogic;
    if (!logic) {
        log("payment %s: result %d after the services ended", ticket.orderNo.c_str(), code);
        return;
    }
    // Only code 1 closes the ticket, so a payment first reported unpaid can still be reported
    // paid. The flag is set before the call, so a repeat arriving during it is dropped.
    if (code == 1) ticket.paid = true;
    logic->showWxPayResult(code, ticket.orderNo, ticket.zoneId, ticket.uid);
}

void gotoPaynew(int kind, const std::string& info, const std::string& orderNo, const std::string& payData) {
    Global::getInstance()->mPayInfo = orderNo;
    log("gotoPaynew---IOS===%d|%s|%s", kind, info.c_str(), orderNo.c_str());
    switch (kind) {
    case 1: {
        auto controller = std::make_shared<APViewController>(makePaymentTicket(orderNo));
        // Replaces the controller of the previous payment.
        keptAlipayController() = controller;
        controller->startPay(payData);
        break;
    }
    case 2:
        payWithPreparedWeChatOrder(payData);
        break;
    case 4:
        iosBuyProduct(orderNo);
        break;
    case 5:
        payWithHeepay(orderNo, payData, makePaymentTicket(orderNo));
        break;
    default:
        break;
    }
}

void releasePayChannels() {
    keptAlipayController().reset();
    releasePayClients();
}

} // namespace kite::app
