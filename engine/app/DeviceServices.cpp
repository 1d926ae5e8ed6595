#include "app/DeviceServices.h"

#include "app/LauncherTexts.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/Value.h"
#include "base/linux/Folders.h"
#include "platform/linux/DeviceProfile.h"

#include <fcntl.h>
#include <net/if.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>
#include <utility>

namespace kite::app {

namespace {

// The simulated system's version: 7 or later, so the guest identifier is the vendor one.
constexpr float kSystemVersion = 13.0f;
// The keychain item that holds the guest identifier.
const char* const kGuestIdItem = "guest-id";

AlertObserver& alertObserver() {
    static AlertObserver observer;
    return observer;
}

UrlObserver& urlObserver() {
    static UrlObserver observer;
    return observer;
}

std::string readDeviceFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bundle's Info.plist; empty when it is missing or not a dictionary.
ValueMap infoPlist() {
    const std::string text = readDeviceFile(platform::folders().bundleRoot + "Info.plist");
    Value root;
    if (text.empty() || !plist::parse(text.data(), text.size(), root) || root.getType() != Value::Type::MAP)
        return {};
    return root.asValueMap();
}

// A new random identifier in the platform's UUID form (version 4).
std::string newUuid() {
    std::random_device device;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device() & 0xFF);
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    char text[37];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Writes the keychain item (mode 0600 in a folder of mode 0700) through a temporary file.
void saveKeychainItem(const std::string& name, const std::string& value) {
    const std::string folder = platform::folders().keychain();
    ::mkdir(platform::folders().dataRoot.c_str(), 0700);
    ::mkdir(folder.c_str(), 0700);
    const std::string path = folder + name;
    const std::string temp = path + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const bool written = ::write(fd, value.data(), value.size()) == static_cast<ssize_t>(value.size());
    const bool closed = ::close(fd) == 0;
    if (written && closed && std::rename(temp.c_str(), path.c_str()) == 0) return;
    std::remove(temp.c_str());
}

} // namespace

void iosSendLocalPushMsg(int, const std::string&, int, int, int) {
    log("ios-sendLocalPushMsg");
}

std::string iosGetAgent() {
    return iosGetInfoPlistValue("app_agent");
}
std::string iosGetPromoter() {
    return iosGetInfoPlistValue("app_promoter");
}
std::string iosGetDeviceType() {
    return iosGetInfoPlistValue("app_deviceType");
}

std::string iosGetInfoPlistValue(const std::string& key) {
    const ValueMap values = infoPlist();
    const auto found = values.find(key);
    if (found == values.end() || found->second.isNull()) return "";
    return found->second.asString();
}

std::string iosGetCachesPath() {
    return platform::folders().caches();
}

int iosGetBatteryLevel() {
    float level = platform::deviceProfile().batteryLevel;
    if (level == -1.0f) {
        log("deviceLevel -1");
        level = 1.0f;
    }
    return static_cast<int>(static_cast<double>(level) * 100.0);
}

int iosGetSignalInfo() {
    log("getSignalInfo---IOS");
    return 50;
}

void iosInitSDK() {
    log("initSDK---IOS");
}

void iosShowNotice(const std::string& text) {
    log("ios-showNotice----");
    const LauncherTexts& texts = LauncherTexts::get();
    const AlertRecord record{texts.title, text, texts.close};
    log("[alert] %s | %s | %s", record.title.c_str(), record.message.c_str(), record.buttons.c_str());
    // A copy: the observer may replace itself.
    if (AlertObserver observer = alertObserver()) observer(record);
}

void iosGotoUrl(const std::string& url) {
    log("gotoUrl---%s", url.c_str());
    if (UrlObserver observer = urlObserver()) observer(url);
}

int iosGetNetState() {
    const platform::DeviceProfile& profile = platform::deviceProfile();
    if (!profile.networkUp) return 0;
    return profile.networkCellular ? 1 : 2;
}

void iosShowScoreWall(int64_t id, const std::string& kind) {
    log("showScoreWall---%lld", static_cast<long long>(id));
    if (kind != "domob" && kind != "youmi") iosShowNotice(LauncherTexts::get().notOpen);
}

void iosShowScoreManagerForScoreWall(int64_t id, const std::string&) {
    log("showScoreManagerForScoreWall---%lld", static_cast<long long>(id));
}

void iosShowBannerAD(double) {
    log("ios-showBannerAD---");
}

void iosHiddenBannerAD() {
    log("ios-hiddenBannerAD---");
}

bool iosRemoveFile(const std::string& path) {
    if (path.empty()) return false;
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(normal, error))) return false;
    std::filesystem::remove_all(normal, error);
    return true;
}

std::string iosGetAppBaseVersion() {
    return iosGetInfoPlistValue("CFBundleShortVersionString") + "_" +
           iosGetInfoPlistValue("CFBundleVersion") + "_" + platform::deviceProfile().model;
}

std::string iosGetMyUUID() {
    log("ver=%f", static_cast<double>(kSystemVersion));
    const std::string stored = readDeviceFile(platform::folders().keychain() + kGuestIdItem);
    if (stored.size() < 5) {
        const std::string id = kSystemVersion < 7.0f ? iosGetMacAddress() : iosGetIdentifierForVendor();
        log("Keychain not has uuid=%s", id.c_str());
        saveKeychainItem(kGuestIdItem, id);
        return id;
    }
    log("Keychain has uuid=%s", stored.c_str());
    return stored;
}

std::string iosGetMacAddress() {
    if (::if_nametoindex("en0") == 0) {
        std::fputs("Error: if_nametoindex error/n", stdout);
        return "";
    }
    std::string text = readDeviceFile("/sys/class/net/en0/address");
    std::string digits;
    for (char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c)))
            digits.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (digits.size() != 12) {
        std::fputs("Error: sysctl, take 1/n", stdout);
        return "";
    }
    return digits;
}

std::string iosGetIdentifierForVendor() {
    // One per data root: the same app on the same device answers the same.
    const std::string path = platform::folders().keychain() + "vendor-id";
    std::string id = readDeviceFile(path);
    if (id.size() != 36) {
        id = newUuid();
        saveKeychainItem("vendor-id", id);
    }
    return id;
}

void setAlertObserver(AlertObserver observer) {
    alertObserver() = std::move(observer);
}

void setUrlObserver(UrlObserver observer) {
    urlObserver() = std::move(observer);
}

} // namespace kite::app
