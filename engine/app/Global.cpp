/*
 * Makes the one Global on first use and fills in the platform's values later. Until initData has
 * run, mAgent and the others hold their header defaults.
 */
#include "app/Global.h"

#include "app/DeviceServices.h"
#include "base/Log.h"

namespace kite::app {

namespace {
Global* s_global = nullptr;
}

Global::Global() {
    log("Global---");
    log("PLATFORM---IOS＝");
}

Global* Global::getInstance() {
    if (!s_global) s_global = new Global();
    return s_global;
}

void Global::resetForTest() {
    // Pointers taken from getInstance before this call dangle afterwards; the next getInstance
    // starts again from the defaults.
    delete s_global;
    s_global = nullptr;
}

void Global::initData() {
    log("Global - initdata");
    mAgent = iosGetAgent();
    mDevicePlatfrom = iosGetDeviceType();
    mPromoter = iosGetPromoter();
    log("mAgent＝%s  mDevicePlatfrom=%s", mAgent.c_str(), mDevicePlatfrom.c_str());
    log("mPromoter＝%s ", mPromoter.c_str());
}

} // namespace kite::app
