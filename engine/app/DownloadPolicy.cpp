/*
 * Decides which addresses the app may contact and whether redirects may be followed. The address
 * checks share one parser, libcurl's own, so the decision rests on the same scheme and host the
 * transfer will use. Two device profile settings feed in: whether http downloads are allowed and
 * how long a reply may be. The remaining helpers delay work to the main loop and check file names.
 */
#include "app/DownloadPolicy.h"

#include "base/Scheduler.h"
#include "core/Director.h"
#include "network/HttpRequest.h"
#include "platform/DeviceProfile.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace kite::app {

namespace {

// Returns false so that a caller can store the reason and fail in one statement; why may be null.
bool refuse(std::string* why, const std::string& reason) {
    if (why) *why = reason;
    return false;
}

// An address's scheme and host in lower case, as libcurl, which makes the transfer, reads them;
// false when it is no address.
bool schemeAndHost(const std::string& url, std::string* scheme, std::string* host) {
    std::unique_ptr<CURLU, void (*)(CURLU*)> handle(curl_url(), curl_url_cleanup);
    // With flags 0 libcurl guesses no scheme, so an address without one is refused here.
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    const auto part = [&](CURLUPart which) {
        char* text = nullptr;
        if (curl_url_get(handle.get(), which, &text, 0) != CURLUE_OK || !text) return std::string();
        // Copied before curl_free(), because the text belongs to libcurl. A part that is absent
        // comes back as an empty text.
        std::string value = text;
        curl_free(text);
        std::transform(value.begin(), value.end(), value.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return value;
    };
    *scheme = part(CURLUPART_SCHEME);
    *host = part(CURLUPART_HOST);
    return true;
}

// https, or http to a loopback host, or http anywhere when httpAnywhere is set.
bool isTransportAllowed(const std::string& url, bool httpAnywhere, std::string* why) {
    std::string scheme, host;
    if (!schemeAndHost(url, &scheme, &host)) return refuse(why, "not an address");
    if (scheme == "https") return true;
    if (scheme != "http") return refuse(why, "scheme " + scheme + " is not https");
    if (httpAnywhere) return true;
    // The whole host must match, so "localhost.example" is refused. libcurl keeps the brackets
    // around an IPv6 host, hence "[::1]".
    if (host == "127.0.0.1" || host == "[::1]" || host == "localhost") return true;
    return refuse(why, "http to " + host + " (https only, http to loopback hosts)");
}

} // namespace

bool isCodeAddressAllowed(const std::string& url, std::string* why) {
    return isTransportAllowed(url, platform::deviceProfile().allowHttpDownloads, why);
}

bool isPaymentAddressAllowed(const std::string& url, std::string* why) {
    // The fixed false keeps the profile's http setting from loosening the payment rule.
    return isTransportAllowed(url, false, why);
}

bool isHttpsAddress(const std::string& url) {
    std::string scheme, host;
    return schemeAndHost(url, &scheme, &host) && scheme == "https";
}

void capWholeReply(network::HttpRequest* request) {
    request->setMaxBodyBytes(platform::deviceProfile().replyMaxBytes);
}

bool codeRedirectsAllowed(const std::string& url) {
    std::string scheme, host;
    if (!schemeAndHost(url, &scheme, &host)) return false;
    return scheme == "https" || platform::deviceProfile().allowHttpDownloads;
}

void postFromMainLoop(Ref* keep, std::function<void()> work) {
    // The reference is taken before the work is queued and released after it has run, so keep
    // cannot be destroyed in between. The lambda holds only a raw pointer.
    keep->retain();
    Director::getInstance()->getScheduler()->performFunctionInMainThread([keep, work = std::move(work)] {
        work();
        keep->release();
    });
}

bool isPlainFileName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
    // A slash is not in the set, so a passing name cannot lead into another folder. The explicit
    // ranges do not depend on the locale, as isalnum() would.
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
}

} // namespace kite::app
