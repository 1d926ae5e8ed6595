#include "app/DeviceServices.h"

#include "base/linux/Folders.h"

namespace kite::app {

void iosSendLocalPushMsg(int, const std::string&, int, int, int) {}
std::string iosGetAgent() {
    return iosGetInfoPlistValue("app_agent");
}
std::string iosGetPromoter() {
    return iosGetInfoPlistValue("app_promoter");
}
std::string iosGetDeviceType() {
    return iosGetInfoPlistValue("app_deviceType");
}
std::string iosGetInfoPlistValue(const std::string&) {
    return "";
}
std::string iosGetCachesPath() {
    return platform::folders().caches();
}
int iosGetBatteryLevel() {
    return 100;
}
int iosGetSignalInfo() {
    return 50;
}
void iosInitSDK() {}
void iosShowNotice(const std::string&) {}
void iosGotoUrl(const std::string&) {}
int iosGetNetState() {
    return 2;
}
void iosShowScoreWall(int64_t, const std::string&) {}
void iosShowScoreManagerForScoreWall(int64_t, const std::string&) {}
void iosShowBannerAD(double) {}
void iosHiddenBannerAD() {}
bool iosRemoveFile(const std::string&) {
    return false;
}
std::string iosGetAppBaseVersion() {
    return "";
}
std::string iosGetMyUUID() {
    return "";
}
std::string iosGetMacAddress() {
    return "";
}
std::string iosGetIdentifierForVendor() {
    return "";
}
void setAlertObserver(AlertObserver) {}
void setUrlObserver(UrlObserver) {}

} // namespace kite::app
