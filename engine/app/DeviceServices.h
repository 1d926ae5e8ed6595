#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace kite::app {

// The device side of the native services. Main thread only; each returns at once.
void iosSendLocalPushMsg(int type, const std::string& text, int repeatKind, int first, int second);
std::string iosGetAgent();
std::string iosGetPromoter();
std::string iosGetDeviceType();
// A key of the bundle's Info.plist as text; "" when missing.
std::string iosGetInfoPlistValue(const std::string& key);
std::string iosGetCachesPath();
int iosGetBatteryLevel();
int iosGetSignalInfo();
void iosInitSDK();
// Logs "[alert] <title> | <message> | <buttons>" and hands it to the alert responder.
void iosShowNotice(const std::string& text);
void iosGotoUrl(const std::string& url);
// 0 none, 1 cellular, 2 Wi-Fi.
int iosGetNetState();
void iosShowScoreWall(int64_t id, const std::string& kind);
void iosShowScoreManagerForScoreWall(int64_t id, const std::string& kind);
void iosShowBannerAD(double value);
void iosHiddenBannerAD();
bool iosRemoveFile(const std::string& path);
std::string iosGetAppBaseVersion();
std::string iosGetMyUUID();
std::string iosGetMacAddress();
std::string iosGetIdentifierForVendor();

// A shown alert, for tests and the runner: title, message, the buttons joined by ", ".
struct AlertRecord {
    std::string title;
    std::string message;
    std::string buttons;
};
using AlertObserver = std::function<void(const AlertRecord&)>;
void setAlertObserver(AlertObserver observer);
// Addresses opened outside the app.
using UrlObserver = std::function<void(const std::string&)>;
void setUrlObserver(UrlObserver observer);

} // namespace kite::app
