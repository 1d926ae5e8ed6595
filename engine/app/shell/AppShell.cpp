/*
 * Connects the platform's lifecycle events and opened addresses to the engine and the app. The
 * four lifecycle functions are installed as engine hooks and forward to the Application and
 * Director if these exist, so an event outside their lifetime does nothing to them. An opened
 * address is split, its host compared with the device profile's, and its query kept in Global for
 * the app to read. The badge number is a plain value in memory, set back to zero at launch and on
 * each return to the app.
 */
#include "app/shell/AppShell.h"

#include "app/Global.h"
#include "app/LocalNotifications.h"
#include "app/PayClients.h"
#include "app/shell/WeChatResult.h"
#include "base/Log.h"
#include "core/Application.h"
#include "core/Director.h"
#include "platform/DeviceProfile.h"
#include "platform/EngineHooks.h"

namespace kite::app::shell {

namespace {

int s_badgeNumber = 0;

// Asks hasInstance first, so that an event arriving before or after the director's life does not
// create one.
Director* runningDirector() {
    return Director::hasInstance() ? Director::getInstance() : nullptr;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent escapes replaced by their bytes; a malformed escape stays as it is.
std::string percentDecoded(const std::string& text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so "%4" at the end is copied as it is. Decoding is
        // a single pass: "%41b" gives "Ab", and "%2541" gives "%41".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                decoded.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        decoded.push_back(text[i]);
    }
    return decoded;
}

// The host and the query of scheme://[user@]host[:port][/path][?query][#fragment]; false
// without "://".
bool splitUrl(const std::string& url, std::string* host, std::string* query) {
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return false;
    const size_t authorityStart = schemeEnd + 3;
    const size_t authorityEnd = url.find_first_of("/?#", authorityStart);
    std::string authority =
        url.substr(authorityStart,
                   authorityEnd == std::string::npos ? std::string::npos : authorityEnd - authorityStart);
    const size_t at = authority.rfind('@');
    if (at != std::string::npos) authority.erase(0, at + 1);
    const size_t colon = authority.rfind(':');
    // A "]" after the last colon means the colon is part of a bracketed IPv6 address: "[::1]"
    // stays whole, while "[::1]:80" loses its port.
    if (colon != std::string::npos && authority.find(']', colon) == std::string::npos) authority.erase(colon);
    *host = authority;
    query->clear();
    const size_t fragment = url.find('#');
    const size_t question = url.find('?');
    // A "?" after the "#" belongs to the fragment, so the query is then left empty.
    if (question != std::string::npos && (fragment == std::string::npos || question < fragment))
        *query = url.substr(question + 1,
                            fragment == std::string::npos ? std::string::npos : fragment - question - 1);
    return true;
}

} // namespace

void finishLaunching() {
    wechat::registerApp(platform::deviceProfile().wechatAppId, "wxpay", &onWeChatResponse);
    log("wxpay init");
    s_badgeNumber = 0;
    cancelLocalNotifications();
}

void willResignActive() {
    if (Director* director = runningDirector()) director->pause();
}

void didBecomeActive() {
    if (Director* director = runningDirector()) director->resume();
    s_badgeNumber = 0;
}

// The application hears of it first; the director is then stopped here as well, which also covers
// the case of no Application.
void didEnterBackground() {
    if (Application* application = Application::getInstance()) application->applicationDidEnterBackground();
    if (Director* director = runningDirector()) director->stopAnimation();
}

void willEnterForeground() {
    if (Application* application = Application::getInstance()) application->applicationWillEnterForeground();
    if (Director* director = runningDirector()) director->startAnimation();
    s_badgeNumber = 0;
    heepay::applicationWillEnterForeground();
}

void installLifecycleHooks() {
    // Starts from the hooks already set and replaces four of them, so the others are kept.
    platform::EngineHooks hooks = platform::engineHooks();
    hooks.willResignActive = &willResignActive;
    hooks.didBecomeActive = &didBecomeActive;
    hooks.didEnterBackground = &didEnterBackground;
    hooks.willEnterForeground = &willEnterForeground;
    platform::setEngineHooks(hooks);
}

// Returns true in each case, also for an address it ignores. The host must equal the profile's
// exactly, including case, and an empty profile host matches nothing.
bool openUrl(const std::string& url) {
    std::string host;
    std::string query;
    if (!splitUrl(url, &host, &query)) return true;
    const std::string& ownHost = platform::deviceProfile().urlHost;
    if (ownHost.empty() || percentDecoded(host) != ownHost) return true;
    // Decoding comes after splitting, so an escaped "#" or "?" cannot move the query's bounds. An
    // accepted address without a query clears the earlier data.
    Global::getInstance()->mOpenUrlData = percentDecoded(query);
    return true;
}

int badgeNumber() {
    return s_badgeNumber;
}

void setBadgeNumber(int number) {
    s_badgeNumber = number;
}

} // namespace kite::app::shell
