#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kite::platform {

enum class DeviceIdiom { PHONE, PAD };

enum class DeviceOrientation { PORTRAIT, PORTRAIT_UPSIDE_DOWN, LANDSCAPE_LEFT, LANDSCAPE_RIGHT };

// What the simulated device answers: its screen, idiom, languages, orientation, battery and
// network. It comes from defaults, then an optional profile file, then the runner's flags;
// tests set it in code with setDeviceProfile.
//
// Profile file: one "key = value" per line; blank lines and lines starting with "#" are
// ignored; spaces around keys and values are dropped. Keys and values:
//   screen      = 1136x640          screen size in pixels, both above 0
//   scale       = 2                 content scale factor, above 0
//   idiom       = phone | pad
//   languages   = zh-Hans_CN, en    preferred languages, first is the current one
//   orientation = landscape-right | landscape-left | portrait | portrait-upside-down
//   battery     = 0.8               battery level from 0 to 1, or unknown (the platform cannot tell)
//   network     = wifi | cellular | down   (up is wifi)
//   ca-bundle   = /etc/ssl/certs/ca-certificates.crt   certificates TLS peers are verified against
//   downloads-allow-http = no       yes lets the downloader fetch over plain http
//   websocket-max-message = 16777216   bytes of the largest WebSocket message accepted
//   zip-max-unpacked = 268435456       bytes one downloaded zip may unpack to
//   remote-image-max = 16777216        bytes of the largest image scripts load from a url
// The app's settings:
//   url-host        = kite.example      host of the open-URL requests the app accepts (empty: none)
//   wechat-app-id   =                   the app's registration with the WeChat client (empty: none)
//   model           = Linux             the device model in the app's base version text
//   version-service = https://host/     replaces the scripts' version service address
//   auto-answer     = ok | cancel | none   who taps the launcher's notices (empty: ok headless,
//                                          none in a window)
//   pack-max-bytes  = 536870912         bytes of the largest resource pack body accepted
//   pack-stall-seconds = 60             seconds a pack transfer may go without a byte before it
//                                       fails (its whole transfer has 1800 s)
//   reply-max-bytes = 1048576           bytes of the largest reply the app reads whole (the
//                                       version reply, the order service, the avatar upload)
//   open-urls       = no                yes opens the addresses the app hands out (xdg-open)
//   keychain-service = kite.hall        the keychain item of the guest identifier (a plain name)
//   keychain-account = guest-id         the key of the identifier inside that item
//   order-service   = https://host/     base address of the WeChat Pay order service (empty: none)
// The payment clients' stand-ins answer with:
//   alipay-status   = 9000              the Alipay result status
//   heepay-result   = 1                 the Heepay result code, then optionally "|" and its message
//   wechat-result   = 0                 the WeChat payment's error code, then optionally "|" and its text
//   alipay-installed = yes              whether "alipay:" addresses open (yes or no)
//   wechat-installed = yes              whether the WeChat client is installed (yes or no)
//   store-result    = purchased         what the store answers a payment: its states in turn
//                                       (purchasing, purchased, failed, restored, deferred)
//   store-receipt   =                   the receipt of a purchase (empty: one of its own each)
//   unionpay-result = success           the UnionPay plug-in's result text
//   avatar-salt     =                   appended to the uid before the avatar upload's signature
//                                       (never logged; profile files only, not a runner flag)
//   picker-image    = /path/photo.png   what the image picker picks (empty: the user cancels)
//   camera          = no                yes: the device has a camera
//   picker-max-side = 16384             pixels a side of the largest picture the picker takes
// The runner takes the same keys as flags: --screen 1136x640, --scale 2, and so on.
struct DeviceProfile {
    int screenWidth = 1136;
    int screenHeight = 640;
    float contentScale = 2.0f;
    DeviceIdiom idiom = DeviceIdiom::PHONE;
    // Locale identifiers ("zh-Hans_CN", "en_GB.UTF-8"); never empty in a profile from
    // defaults() or one that set() accepted.
    std::vector<std::string> preferredLanguages{"en"};
    DeviceOrientation orientation = DeviceOrientation::LANDSCAPE_RIGHT;
    // -1 when the platform cannot tell.
    float batteryLevel = 1.0f;
    bool networkUp = true;
    // Up through the cellular network only (networkUp is true as well).
    bool networkCellular = false;
    // PEM file of the authorities that HTTPS and WSS peers must chain to; the system's bundle
    // by default. Only native code and the profile set it.
    std::string caBundlePath = "/etc/ssl/certs/ca-certificates.crt";
    // The downloader speaks https only unless this is set.
    bool allowHttpDownloads = false;
    // A received WebSocket message above this is dropped and the connection closed with 1009.
    static constexpr uint64_t kDefaultWebSocketMaxMessageBytes = 16ull << 20;
    uint64_t webSocketMaxMessageBytes = kDefaultWebSocketMaxMessageBytes;
    // A downloaded zip that unpacks to more than this fails as a whole.
    static constexpr uint64_t kDefaultZipMaxUnpackedBytes = 256ull << 20;
    uint64_t zipMaxUnpackedBytes = kDefaultZipMaxUnpackedBytes;
    // A remote image announced larger than this is refused before anything is allocated.
    static constexpr uint64_t kDefaultRemoteImageMaxBytes = 16ull << 20;
    uint64_t remoteImageMaxBytes = kDefaultRemoteImageMaxBytes;
    std::string urlHost;
    std::string wechatAppId;
    std::string model = "Linux";
    std::string versionService;
    // "ok", "cancel", "none", or empty for the runner's default.
    std::string autoAnswer;
    static constexpr uint64_t kDefaultPackMaxBytes = 512ull << 20;
    uint64_t packMaxBytes = kDefaultPackMaxBytes;
    static constexpr int kDefaultPackStallSeconds = 60;
    int packStallSeconds = kDefaultPackStallSeconds;
    static constexpr uint64_t kDefaultReplyMaxBytes = 1ull << 20;
    uint64_t replyMaxBytes = kDefaultReplyMaxBytes;
    bool openUrls = false;
    std::string keychainService = "kite.hall";
    std::string keychainAccount = "guest-id";
    // http or https, ending with "/".
    std::string orderService;
    std::string alipayStatus = "9000";
    int heepayCode = 1;
    std::string heepayMessage;
    int wechatErrCode = 0;
    std::string wechatErrStr;
    bool alipayInstalled = true;
    bool wechatInstalled = true;
    // State names joined by ",".
    std::string storeResult = "purchased";
    std::string storeReceipt;
    std::string unionpayResult = "success";
    std::string avatarSalt;
    std::string pickerImage;
    bool camera = false;
    static constexpr int kDefaultPickerMaxSide = 16384;
    int pickerMaxSide = kDefaultPickerMaxSide;

    // The defaults, with the preferred language taken from $LANG ("en" when it is unset, empty,
    // "C" or "POSIX").
    static DeviceProfile defaults();

    // Sets one setting from its text. False, with a message in *error and the profile
    // unchanged, for an unknown key or a value that does not parse.
    bool set(const std::string& key, const std::string& value, std::string* error = nullptr);
    // Applies the lines of a profile file (see above). All or nothing: on the first bad line
    // the profile stays as it was and *error names the line.
    bool parse(const std::string& text, std::string* error = nullptr, const std::string& source = "profile");
    // parse() of a file's contents; false when it cannot be read.
    bool loadFile(const std::string& path, std::string* error = nullptr);
};

// The profile in force; defaults() until setDeviceProfile is called. Main thread only.
const DeviceProfile& deviceProfile();
void setDeviceProfile(const DeviceProfile& profile);
// Back to defaults().
void resetDeviceProfile();

// The language component of a locale identifier: the text before the first "-", "_", "."
// or "@", in lower case. "zh-Hans_CN" and "zh_CN.UTF-8" give "zh"; "C", "POSIX" (with any
// codeset) and an identifier without a language give "en".
std::string languageOfLocale(const std::string& identifier);

} // namespace kite::platform
