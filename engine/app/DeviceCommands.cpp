/*
 * Logs each device command of the dispatcher and hands it to the matching ios function. The
 * battery and signal query is the one that answers, sending both readings to the scripts through
 * CallJS.
 */
#include "app/GameLogic.h"

#include "app/CallJS.h"
#include "app/DeviceServices.h"
#include "app/Global.h"
#include "base/Log.h"

// The dispatcher's commands that reach the device side.
namespace kite::app {

void GameLogic::sendLocalPushMsg(int type, const std::string& text, int repeatKind, int first, int second) {
    log("sendLocalPushMsg=%d||%d||%d||%d=%s", type, repeatKind, first, second, text.c_str());
    iosSendLocalPushMsg(type, text, repeatKind, first, second);
}

void GameLogic::getPhoneInfoForBatterySignal() {
    const int battery = iosGetBatteryLevel();
    const int signal = iosGetSignalInfo();
    log("batterylevel=%d", battery);
    log("signallevel=%d", signal);
    // Both readings are taken and logged first, so they show in the log even when there is no
    // CallJS to receive them.
    if (CallJS* call = Global::getInstance()->mCallJS) call->getPhoneInfoForBatterySignalEnd(battery, signal);
}

void GameLogic::showScoreWall(int64_t id, const std::string& kind) {
    log("showScoreWall==%s", kind.c_str());
    iosShowScoreWall(id, kind);
}

void GameLogic::showScoreManagerForScoreWall(int64_t id, const std::string& kind) {
    log("showScoreManagerForScoreWall==%s", kind.c_str());
    iosShowScoreManagerForScoreWall(id, kind);
}

void GameLogic::showBannerAD(const std::string& text, double value) {
    log("showBannerAD==%s", text.c_str());
    // The text goes no further than the log; only the number reaches the device side.
    iosShowBannerAD(value);
}

void GameLogic::hiddenBannerAD(const std::string& text) {
    log("hiddenBannerAD==%s", text.c_str());
    iosHiddenBannerAD();
}

} // namespace kite::app
