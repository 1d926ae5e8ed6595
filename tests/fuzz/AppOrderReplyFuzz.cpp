// The WeChat order service's reply to the app's order request, over a real transfer from a
// server on 127.0.0.1: the first byte chooses whether the rest is the body of a 200 reply or
// the whole reply as sent. The result is the payment sent to the client or a text to show.
#include "FuzzApp.h"
#include "FuzzServer.h"

#include "app/PayChannels.h"
#include "app/PayClients.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    kite::fuzz::appFolders("orderreply");
    kite::fuzz::FuzzReplyServer& server = kite::fuzz::FuzzReplyServer::get();
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    server.setReply((data[0] & 1) ? rest : kite::fuzz::FuzzReplyServer::httpReply(200, rest));
    kite::platform::resetDeviceProfile();
    kite::platform::DeviceProfile profile = kite::platform::deviceProfile();
    profile.orderService = server.url();
    kite::platform::setDeviceProfile(profile);
    const std::string result = kite::app::WeChatPayOrderHandler::jumpToBizPay("2024", "e&info", 600);
    (void)result;
    kite::app::releasePayChannels();
    kite::fuzz::turnMainLoop(1);
    return 0;
}
