#pragma once

#include "app/PayClients.h"

namespace kite::app::shell {

// The WeChat client's response: a payment's result shown as the alert "支付结果"; other
// responses are ignored. Nothing reaches the scripts. Main thread only.
void onWeChatResponse(const wechat::PayResp& response);

} // namespace kite::app::shell
