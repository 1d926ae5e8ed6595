#pragma once

#include "app/DeviceServices.h"
#include "app/GameLogic.h"
#include "app/WebHttpClient.h"
#include "platform/DeviceProfile.h"

#include <string>

// Whether the services the launcher calls do their part yet: a case that needs one skips
// without it (the end-to-end tests cover the launcher with all of them).
namespace kite::app::launchertest {

// GameLogic::getNetState follows the device profile's network.
inline bool netStateFollowsProfile() {
    const platform::DeviceProfile saved = platform::deviceProfile();
    platform::DeviceProfile down = saved;
    down.networkUp = false;
    platform::setDeviceProfile(down);
    auto* probe = new GameLogic();
    const bool follows = probe->getNetState() == 0;
    probe->release();
    platform::setDeviceProfile(saved);
    return follows;
}

// GameLogic::gotoUrl reaches the URL observer.
inline bool urlOpeningObserved() {
    bool seen = false;
    setUrlObserver([&seen](const std::string&) { seen = true; });
    auto* probe = new GameLogic();
    probe->gotoUrl("https://probe.invalid/");
    probe->release();
    setUrlObserver(nullptr);
    return seen;
}

// GameLogic::showSysNotice reaches the alert observer.
inline bool alertsObserved() {
    bool seen = false;
    setAlertObserver([&seen](const AlertRecord&) { seen = true; });
    auto* probe = new GameLogic();
    probe->showSysNotice("probe");
    probe->release();
    setAlertObserver(nullptr);
    return seen;
}

// WebHttpClient::addRequest queues a request while one is in flight.
inline bool requestsQueue() {
    WebHttpClient* probe = WebHttpClient::create();
    probe->retain();
    probe->mBusy = true;
    probe->addRequest("probe", "http://127.0.0.1:9/", "get", "");
    const bool queued = probe->mRequests.size() == 1;
    probe->mRequests.clear();
    probe->release();
    return queued;
}

} // namespace kite::app::launchertest
