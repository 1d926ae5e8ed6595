/*
 * Turns a payment response into a log line and one alert: code 0 is reported as success, any other
 * code as failure with its number and text.
 */
#include "app/shell/WeChatResult.h"

#include "app/DeviceServices.h"
#include "base/Log.h"
#include "base/StringUtils.h"

namespace kite::app::shell {

void onWeChatResponse(const wechat::PayResp& response) {
    if (!response.isPayResponse) return;
    std::string message;
    if (response.errCode != 0) {
        message = StringUtils::format("支付结果：失败！retcode = %d, retstr = %s", response.errCode,
                                      response.errStr.c_str());
        log("错误，retcode = %d, retstr = %s", response.errCode, response.errStr.c_str());
    } else {
        log("支付成功－PaySuccess，retcode = %d", response.errCode);
        message = "支付结果：成功！";
    }
    iosShowAlert({"支付结果", message, "OK"});
}

} // namespace kite::app::shell
