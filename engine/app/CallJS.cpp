#include "app/CallJS.h"

namespace kite::app {

CallJS* CallJS::create() {
    auto* call = new CallJS();
    call->autorelease();
    return call;
}

bool CallJS::callScript(const char*, const char*, const std::vector<std::string>&) {
    return false;
}
void CallJS::init() {}
void CallJS::getConfigData() {}
void CallJS::setDataToScript() {}
void CallJS::payok(const std::string&, const std::string&) {}
void CallJS::getAppBaseVersion() {}
void CallJS::getPhoneInfoForBatterySignalEnd(int, int) {}
void CallJS::getUUIDEnd(const std::string&) {}
void CallJS::doDownGameResEnd(int, const std::string&, int) {}
void CallJS::setGameResDownSize(int, const std::string&, int64_t) {}
void CallJS::doDownTestResEnd(int) {}
void CallJS::loadPicEnd(const std::string&, const std::string&, int) {}
void CallJS::choosePicEnd(int, const std::string&) {}
void CallJS::httpResultForjs(const std::string&, const std::string&) {}
void CallJS::upAvatarEnd(int) {}
void CallJS::enterForeBackground(int) {}
void CallJS::cleanLocalGameResVersion() {}

} // namespace kite::app
