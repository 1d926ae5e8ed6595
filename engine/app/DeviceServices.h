#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace kite::app {

// The device side of the native services. Main thread only; each returns at once.
// Logs "ios-sendLocalPushMsg"; type 0 cancels every scheduled notification, others schedule one
// (see LocalNotifications.h).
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
// The launcher's notice as an alert (see iosShowAlert).
void iosShowNotice(const std::string& text);
// Logs "gotoUrl---<url>"; opens it with xdg-open only when the device profile's open-urls is
// set and it is an http or https address.
void iosGotoUrl(const std::string& url);
// 0 none, 1 cellular, 2 Wi-Fi.
int iosGetNetState();
void iosShowScoreWall(int64_t id, const std::string& kind);
void iosShowScoreManagerForScoreWall(int64_t id, const std::string& kind);
void iosShowBannerAD(double value);
void iosHiddenBannerAD();
bool iosRemoveFile(const std::string& path);
std::string iosGetAppBaseVersion();
// The guest identifier kept in the keychain item of the profile's keychain-service, under
// its keychain-account; a missing, damaged or short one (under 5 characters) is replaced.
std::string iosGetMyUUID();
// The first non-loopback interface's hardware address, 12 lower-case hex digits; "" without one.
std::string iosGetMacAddress();
// A random upper-case UUID (version 4), the same for the whole run.
std::string iosGetIdentifierForVendor();

// A shown alert, for tests and the runner: title, message, the buttons joined by ", ".
// Each text longer than kAlertTextMaxBytes is cut at a whole character and ends with "…".
inline constexpr size_t kAlertTextMaxBytes = 4096;
struct AlertRecord {
    std::string title;
    std::string message;
    std::string buttons;
};
using AlertObserver = std::function<void(const AlertRecord&)>;
// Logs "[alert] <title> | <message> | <buttons>" and hands it to the alert observer.
void iosShowAlert(const AlertRecord& record);
void setAlertObserver(AlertObserver observer);
// Addresses opened outside the app.
using UrlObserver = std::function<void(const std::string&)>;
void setUrlObserver(UrlObserver observer);

} // namespace kite::app
