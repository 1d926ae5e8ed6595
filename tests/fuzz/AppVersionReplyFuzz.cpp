// The version reply as the launcher takes it: read into the reply and the hall list, then the
// update offer, the packs to fetch with their total size, the best hall and the portal addresses.
#include "FuzzApp.h"

#include "app/GameLogic.h"
#include "app/WebHttpClient.h"
#include "base/LocalStorage.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        kite::localStorageInit(kite::fuzz::freshAppRoot("versionreply").documents() + "jsb.sqlite");
        return true;
    }();
    (void)ready;
    kite::app::Global* global = kite::app::Global::getInstance();
    auto* logic = new kite::app::GameLogic();
    global->mGameLogic = logic;
    global->mAppCppVersion = "1.2";
    global->mResVersion = "3";

    kite::app::WebHttpClient* client = kite::app::WebHttpClient::create();
    client->handleVersion(std::string(reinterpret_cast<const char*>(data), size));
    if (logic->mVersionReceived) {
        logic->checkVersion();
        for (kite::app::ResVersionInfo* pack : logic->mDownloadList)
            if (pack->currVersion <= 3) __builtin_trap();
        if (global->mUpdateMode < 0 || global->mUpdateMode > 2) __builtin_trap();
        logic->getBestHallServer();
        logic->savePortalUrl(logic->mVersionData->portalUrl);
        for (size_t i = 0; i < logic->mVersionData->portalUrl.size(); ++i)
            if (logic->getPortalUrl(static_cast<int>(i)) != logic->mVersionData->portalUrl[i])
                __builtin_trap();
    }
    global->mGameLogic = nullptr;
    logic->release();
    kite::fuzz::turnMainLoop(0);
    return 0;
}
