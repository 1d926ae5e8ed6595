/*
 * Provides the device functions the game expects on a Linux host, taking battery, network and
 * keychain settings from the device profile and app details from the bundle's Info.plist. Alerts
 * and outside addresses are logged and offered to one replaceable observer each, and an address
 * may also be opened with xdg-open. The guest id is read from the keychain item, or created and
 * saved there when no usable one is found. Several of the banner and score functions only write a
 * log line.
 */
#include "app/DeviceServices.h"

#include "app/AppHelpers.h"
#include "app/Keychain.h"
#include "app/LauncherTexts.h"
#include "app/WebOverlay.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/PropertyList.h"
#include "base/StringUtils.h"
#include "base/Value.h"
#include "platform/DeviceProfile.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <system_error>
#include <thread>
#include <utility>

namespace kite::app {

namespace {

// The simulated system's version: 7 or later, so the guest identifier is the vendor one.
constexpr float kSystemVersion = 13.0f;

// Returns a reference to one shared object, so setAlertObserver() replaces exactly what
// iosShowAlert() reads. It is built on first use and therefore does not depend on the
// initialisation order of other files.
AlertObserver& alertObserver() {
    static AlertObserver observer;
    return observer;
}

UrlObserver& urlObserver() {
    static UrlObserver observer;
    return observer;
}

std::string alertText(const std::string& text) {
    static const std::string kEllipsis = "…";
    if (text.size() <= kAlertTextMaxBytes) return text;
    // The ellipsis takes 3 bytes in UTF-8, so at most 4093 bytes of the text are kept and the
    // result stays within 4096.
    const size_t kept = StringUtils::wholeUTF8Length(text.data(), kAlertTextMaxBytes - kEllipsis.size());
    return text.substr(0, kept) + kEllipsis;
}

std::string readDeviceFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An unreadable file and an empty one both give "", which infoPlist() turns into an empty map.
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

// A new random identifier in the platform's UUID form (version 4, upper case).
std::string newUuid() {
    std::random_device device;
    unsigned char bytes[16];
    for (unsigned char& byte : bytes) byte = static_cast<unsigned char>(device() & 0xFF);
    // The fixed bits must be set after the random fill. The high half of byte 6 becomes 4, so 0xA7
    // turns into 0x47; the top two bits of byte 8 become 10, so 0xC5 turns into 0x85.
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 hyphens and the final zero byte.
    char text[37];
    std::snprintf(text, sizeof(text), "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                  bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// Characters of UTF-8 text (bytes that do not continue a sequence).
size_t characterCount(const std::string& text) {
    // Continuation bytes have the top bits 10 and are skipped: a two-byte "é" (0xC3 0xA9) counts
    // once, for 0xC3.
    return static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// An address handed out may be opened only as http or https, one argument without control bytes.
bool isOpenableAddress(const std::string& url) {
    if (!isWebAddress(url) || url.find("://") + 3 >= url.size()) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // The unsigned value matters: as a negative signed char, a UTF-8 byte above 0x7F would
        // fall below 0x20 and be refused.
        const unsigned char byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F || byte == ' ';
    });
}

// xdg-open with the address as its one argument, no shell; the child is reaped off the main thread.
void openOutside(const std::string& url) {
    // The argument array needs writable char pointers, hence local strings instead of literals and
    // the const parameter.
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int failure = ::posix_spawnp(&child, "xdg-open", nullptr, nullptr, argv, environ);
    if (failure != 0) {
        // posix_spawnp() returns the error number itself, so the log prints that value and not
        // errno.
        log("gotoUrl: cannot run xdg-open (errno %d)", failure);
        return;
    }
    // Waiting for the child keeps a finished xdg-open from staying behind as a zombie. The process
    // id is captured by value because the thread outlives this call, and a wait broken by a signal
    // (EINTR) is repeated.
    std::thread([child] {
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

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
    // The file is read and parsed again on each lookup, so a change to it shows at the next call.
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
    // Exactly -1 is replaced by 1.0 and so reported as 100.
    if (level == -1.0f) {
        log("deviceLevel -1");
        level = 1.0f;
    }
    // The cast drops the fraction: 0.5 gives 50 and 0.756 gives 75.
    return static_cast<int>(static_cast<double>(level) * 100.0);
}

int iosGetSignalInfo() {
    log("getSignalInfo---IOS");
    // A fixed answer; no reading is taken.
    return 50;
}

void iosInitSDK() {
    log("initSDK---IOS");
}

void iosShowAlert(const AlertRecord& shown) {
    // The shortened texts are used for both the log and the observer, so the two match.
    const AlertRecord record{alertText(shown.title), alertText(shown.message), alertText(shown.buttons)};
    log("[alert] %s | %s | %s", record.title.c_str(), record.message.c_str(), record.buttons.c_str());
    // A copy: the observer may replace itself.
    if (AlertObserver observer = alertObserver()) observer(record);
}

void iosShowNotice(const std::string& text) {
    log("ios-showNotice----");
    const LauncherTexts& texts = LauncherTexts::get();
    iosShowAlert({texts.title, text, texts.close});
}

void iosGotoUrl(const std::string& url) {
    log("gotoUrl---%s", url.c_str());
    // The observer is told before the profile and address checks, so it also hears of addresses
    // that are then not opened.
    if (UrlObserver observer = urlObserver()) observer(url);
    if (!platform::deviceProfile().openUrls) return;
    if (!isOpenableAddress(url)) {
        log("gotoUrl: only http and https addresses are opened");
        return;
    }
    openOutside(url);
}

int iosGetNetState() {
    const platform::DeviceProfile& profile = platform::deviceProfile();
    // A network that is down wins over the cellular setting.
    if (!profile.networkUp) return 0;
    return profile.networkCellular ? 1 : 2;
}

void iosShowScoreWall(int64_t id, const std::string& kind) {
    log("showScoreWall---%lld", static_cast<long long>(id));
    // These two kinds only log; any other kind shows the notOpen notice.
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
    // Resolves "." and ".." by text alone, without looking at the disk: "a/b/../c" becomes "a/c".
    const std::filesystem::path normal = std::filesystem::path(path).lexically_normal();
    std::error_code error;
    // symlink_status() looks at a link itself, so a link whose target is gone still counts as
    // existing. remove_all() likewise removes the link and not its target.
    if (!std::filesystem::exists(std::filesystem::symlink_status(normal, error))) return false;
    std::filesystem::remove_all(normal, error);
    return true;
}

std::string iosGetAppBaseVersion() {
    // Version "1.2" and build "45" give "1.2_45_" followed by the model. A missing key leaves its
    // piece empty, but the underscores stay.
    return iosGetInfoPlistValue("CFBundleShortVersionString") + "_" +
           iosGetInfoPlistValue("CFBundleVersion") + "_" + platform::deviceProfile().model;
}

std::string iosGetMyUUID() {
    log("ver=%f", static_cast<double>(kSystemVersion));
    const platform::DeviceProfile& profile = platform::deviceProfile();
    // As "%@" formats it: no value gives "(null)".
    std::string stored = "(null)";
    // An item that could not be kept aside is never written over.
    bool writable = true;
    // Without an item, or without the account in it, stored keeps "(null)" and writing is allowed.
    // A value that is not a text may be replaced only if keepAside() succeeds.
    if (const std::optional<ValueMap> data = CHKeychain::load(profile.keychainService)) {
        const auto found = data->find(profile.keychainAccount);
        if (found != data->end() && found->second.getType() == Value::Type::STRING)
            stored = found->second.asString();
        else if (found != data->end())
            writable = CHKeychain::keepAside(profile.keychainService, "the guest id is not a text");
    }
    // "(null)" has six characters and would pass the length test, so it needs its own comparison.
    if (stored == "(null)" || characterCount(stored) < 5) {
        const std::string id = kSystemVersion < 7.0f ? iosGetMacAddress() : iosGetIdentifierForVendor();
        log("Keychain not has uuid=%s", byteCountText(id).c_str());
        ValueMap data;
        data[profile.keychainAccount] = Value(id);
        // When writing is not allowed, save() is not even tried. The id is returned in either
        // case, so the caller gets one although it was not stored.
        if (!writable || !CHKeychain::save(profile.keychainService, data))
            log("Keychain: cannot store the guest id");
        return id;
    }
    log("Keychain has uuid=%s", byteCountText(stored).c_str());
    return stored;
}

std::string iosGetMacAddress() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) {
        std::fputs("Error: if_nametoindex error/n", stdout);
        return "";
    }
    std::string text;
    for (const ifaddrs* entry = list; entry && text.empty(); entry = entry->ifa_next) {
        // ifa_addr can be null, so that test must come before the family is read. AF_PACKET
        // entries are the ones that carry hardware addresses on Linux.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        const unsigned char* b = link->sll_addr;
        // Only six-byte addresses that are not all zero count; the loop ends at the first one that
        // passes.
        if (link->sll_halen != 6 || std::all_of(b, b + 6, [](unsigned char byte) { return byte == 0; }))
            continue;
        char digits[13];
        std::snprintf(digits, sizeof(digits), "%02x%02x%02x%02x%02x%02x", b[0], b[1], b[2], b[3], b[4], b[5]);
        text = digits;
    }
    ::freeifaddrs(list);
    if (text.empty()) std::fputs("Error: sysctl, take 1/n", stdout);
    return text;
}

std::string iosGetIdentifierForVendor() {
    // The same for the whole run, as the platform's is while the app stays installed.
    static const std::string id = newUuid();
    return id;
}

void setAlertObserver(AlertObserver observer) {
    alertObserver() = std::move(observer);
}

void setUrlObserver(UrlObserver observer) {
    urlObserver() = std::move(observer);
}

} // namespace kite::app
