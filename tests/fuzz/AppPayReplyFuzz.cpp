// What the payment services answer, through the app's channels: the first byte chooses the
// channel, the rest is its answer: 0 Alipay's result status, 1 Heepay's result message, 2 the
// scripts' Heepay pay data, 3 a prepared WeChat order, 4 UnionPay's result, 5 the store's
// receipt. Each payment then reports at most once.
#include "FuzzApp.h"

#include "app/GameLogic.h"
#include "app/PayChannels.h"
#include "app/PayClients.h"
#include "app/StoreChannel.h"
#include "app/UnionPayPlugin.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    kite::fuzz::freshAppRoot("payreply");
    kite::app::Global* global = kite::app::Global::getInstance();
    auto* logic = new kite::app::GameLogic();
    global->mGameLogic = logic;
    kite::platform::DeviceProfile profile = kite::platform::deviceProfile();
    const std::string answer(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string heepayData = R"({"token_id":"t","agent_id":"a","pay_type":22})";
    switch (data[0] % 6) {
    case 0:
        profile.alipayStatus = answer;
        kite::platform::setDeviceProfile(profile);
        logic->paynew(1, "info", "2024", "order=1");
        break;
    case 1:
        profile.heepayCode = 0;
        profile.heepayMessage = answer;
        kite::platform::setDeviceProfile(profile);
        logic->paynew(5, "info", "2024", heepayData);
        break;
    case 2:
        kite::platform::setDeviceProfile(profile);
        logic->paynew(5, "info", "2024", answer);
        break;
    case 3:
        kite::platform::setDeviceProfile(profile);
        logic->paynew(2, "info", "2024", answer);
        break;
    case 4:
        profile.unionpayResult = answer;
        kite::platform::setDeviceProfile(profile);
        logic->gotoPay_Upmp("e_7_9001", "2024");
        break;
    default:
        profile.storeReceipt = answer;
        kite::platform::setDeviceProfile(profile);
        kite::app::storeBuyProduct("fuzz.product");
        break;
    }
    kite::fuzz::turnMainLoop(6);
    kite::app::heepay::applicationWillEnterForeground();
    kite::fuzz::turnMainLoop(6);
    kite::app::releasePayChannels();
    kite::app::resetStoreChannelForTest();
    kite::app::UPPayPlugin::resetForTest();
    global->mGameLogic = nullptr;
    logic->release();
    kite::fuzz::turnMainLoop(0);
    return 0;
}
