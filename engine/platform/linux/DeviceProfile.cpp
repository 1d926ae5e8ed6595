/*
 * Holds the device profile in force and turns text settings into its fields. loadFile() reads a
 * file and gives it to parse(), which splits it into lines and passes each key and value to set();
 * set() picks the field by key and leaves the checking to the small parsers above it. Those
 * parsers write their result only once the text has passed, apart from parseScreen(), and this is
 * what lets a refused value leave the profile unchanged. The profile in force is one static
 * object, made from defaults() on first use and replaced as a whole by setDeviceProfile().
 */
#include "platform/DeviceProfile.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace kite::platform {

namespace {

std::string trim(const std::string& text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

// Returns false in every case, so that a caller can report and leave in one statement; a null
// error drops the message.
bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// A whole positive decimal integer.
bool parsePositiveInt(const std::string& text, int* out) {
    // strtol itself would skip leading spaces and take a sign; asking for a digit first refuses "
    // 5", "+5" and "-5".
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The end check refuses trailing text such as "640px", and the upper limit of 1000000 keeps
    // the value within an int.
    if (errno != 0 || *end != '\0' || value <= 0 || value > 1000000) return false;
    *out = static_cast<int>(value);
    return true;
}

// A whole byte count above 0.
bool parseByteCount(const std::string& text, uint64_t* out) {
    // The digit check matters more here: strtoull accepts "-1" and wraps it to the largest
    // unsigned value.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value == 0) return false;
    *out = value;
    return true;
}

// A whole number from 1 to `most`; *out unchanged otherwise.
bool parseCountUpTo(const std::string& text, int most, int* out) {
    uint64_t count = 0;
    // Compared as 64-bit numbers before narrowing, so 5000000000 is refused rather than cut down
    // to an int. The limit must not be negative, since the cast would make it huge.
    if (!parseByteCount(text, &count) || count > static_cast<uint64_t>(most)) return false;
    *out = static_cast<int>(count);
    return true;
}

bool parseFloat(const std::string& text, float* out) {
    // strtof reads nothing from an empty string and its end check would then pass with the value
    // 0, so empty text is refused here.
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text.c_str(), &end);
    // strtof also understands "inf" and "nan"; isfinite keeps them out of the profile.
    if (errno != 0 || *end != '\0' || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

bool parseScreen(const std::string& text, int* width, int* height) {
    const size_t x = text.find('x');
    if (x == std::string::npos) return false;
    // "1136x640" gives 1136 and 640, while "1136 x 640" fails because of the space after the first
    // number. The width is already written when the height turns out bad, so callers pass locals
    // rather than fields.
    return parsePositiveInt(text.substr(0, x), width) && parsePositiveInt(text.substr(x + 1), height);
}

// Splits at commas and keeps the order, as the first language is the current one: "zh-Hans_CN, en"
// gives "zh-Hans_CN" and "en". An empty item, as in "en,,fr", refuses the whole list.
bool parseLanguages(const std::string& text, std::vector<std::string>* out) {
    std::vector<std::string> languages;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        item = trim(item);
        if (item.empty()) return false;
        languages.push_back(item);
    }
    if (languages.empty()) return false;
    *out = std::move(languages);
    return true;
}

bool parseOrientation(const std::string& text, DeviceOrientation* out) {
    static const struct {
        const char* name;
        DeviceOrientation orientation;
    } kNames[] = {
        {"portrait", DeviceOrientation::PORTRAIT},
        {"portrait-upside-down", DeviceOrientation::PORTRAIT_UPSIDE_DOWN},
        {"landscape-left", DeviceOrientation::LANDSCAPE_LEFT},
        {"landscape-right", DeviceOrientation::LANDSCAPE_RIGHT},
    };
    for (const auto& entry : kNames) {
        // Names are compared exactly, so "Portrait" is unknown and *out stays as it was.
        if (text == entry.name) {
            *out = entry.orientation;
            return true;
        }
    }
    return false;
}

// 1 to 128 bytes of [A-Za-z0-9._-], neither "." nor "..".
bool isPlainName(const std::string& text) {
    // With "/" ruled out by the character check and "." and ".." ruled out here, the text can only
    // name one entry inside a folder.
    if (text.empty() || text.size() > 128 || text == "." || text == "..") return false;
    for (char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return false;
    return true;
}

std::string lowerLanguagePart(const std::string& identifier) {
    // When there is no separator find_first_of gives npos, and substr then takes the whole
    // identifier. One that starts with a separator, such as "_CN", gives an empty string.
    std::string language = identifier.substr(0, identifier.find_first_of("-_.@"));
    for (char& c : language) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return language;
}

// "C", "POSIX" and their variants ("C.UTF-8") name no language.
bool isPosixLocale(const std::string& identifier) {
    const std::string language = lowerLanguagePart(identifier);
    return language == "c" || language == "posix";
}

// Store transaction states joined by ",", at least one.
bool isStoreStateList(const std::string& text) {
    std::stringstream stream(text);
    std::string state;
    int count = 0;
    while (std::getline(stream, state, ',')) {
        state = trim(state);
        if (state != "purchasing" && state != "purchased" && state != "failed" && state != "restored" &&
            state != "deferred")
            return false;
        ++count;
    }
    // getline yields no item after a trailing comma, so "purchased," has to be caught by its last
    // character. The count is tested first because back() must not be called on empty text.
    return count > 0 && text.back() != ',';
}

// Built on the first call, so $LANG is read then and not at program start.
DeviceProfile& profileInForce() {
    static DeviceProfile profile = DeviceProfile::defaults();
    return profile;
}

// "CODE" or "CODE|TEXT": a decimal 32-bit code and the text after the first "|".
bool parseCodeAndText(const std::string& value, int* code, std::string* text) {
    const size_t bar = value.find('|');
    // Only the first "|" divides: "-2|a|b" gives the code -2 and the text "a|b". Without a bar the
    // whole value is the number and the text becomes empty.
    const std::string number = value.substr(0, bar);
    if (number.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const long parsed = std::strtol(number.c_str(), &end, 10);
    // A long can be wider than 32 bits, so the range is checked before the value is narrowed to
    // int.
    if (errno != 0 || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
    *code = static_cast<int>(parsed);
    *text = bar == std::string::npos ? "" : value.substr(bar + 1);
    return true;
}

} // namespace

std::string languageOfLocale(const std::string& identifier) {
    // Asked before the general case, which would return "c" for "C.UTF-8".
    if (isPosixLocale(identifier)) return "en";
    std::string language = lowerLanguagePart(identifier);
    return language.empty() ? "en" : language;
}

DeviceProfile DeviceProfile::defaults() {
    DeviceProfile profile;
    const char* lang = std::getenv("LANG");
    // The whole identifier is stored, codeset included ("zh_CN.UTF-8"); languageOfLocale() cuts it
    // down. Otherwise the field's own default, "en", stays.
    if (lang && *lang && !isPosixLocale(lang)) profile.preferredLanguages = {lang};
    return profile;
}

// Each branch checks its value before it assigns anything. Where a parser gets a field directly,
// as for languages, orientation and the payment results, the profile stays unchanged on failure
// only because that parser writes nothing until the text has passed.
bool DeviceProfile::set(const std::string& key, const std::string& value, std::string* error) {
    // Branches add what they want to this, as in "bad value 'big' for scale (want a number above
    // 0)".
    const std::string bad = "bad value '" + value + "' for " + key;
    if (key == "screen") {
        int width = 0;
        int height = 0;
        if (!parseScreen(value, &width, &height)) return fail(error, bad + " (want WIDTHxHEIGHT)");
        screenWidth = width;
        screenHeight = height;
    } else if (key == "scale") {
        float scale = 0.0f;
        if (!parseFloat(value, &scale) || scale <= 0.0f) return fail(error, bad + " (want a number above 0)");
        contentScale = scale;
    } else if (key == "idiom") {
        if (value == "phone")
            idiom = DeviceIdiom::PHONE;
        else if (value == "pad")
            idiom = DeviceIdiom::PAD;
        else
            return fail(error, bad + " (want phone or pad)");
    } else if (key == "languages") {
        if (!parseLanguages(value, &preferredLanguages))
            return fail(error, bad + " (want a comma-separated list of locales)");
    } else if (key == "orientation") {
        if (!parseOrientation(value, &orientation))
            return fail(error,
                        bad + " (want landscape-right, landscape-left, portrait or portrait-upside-down)");
    } else if (key == "battery" && value == "unknown") {
        // Has its own branch ahead of the numeric one, where "unknown" would be refused as a
        // number.
        batteryLevel = -1.0f;
    } else if (key == "battery") {
        float level = 0.0f;
        if (!parseFloat(value, &level) || level < 0.0f || level > 1.0f)
            return fail(error, bad + " (want a number from 0 to 1, or unknown)");
        batteryLevel = level;
    } else if (key == "network") {
        if (value == "up" || value == "wifi" || value == "cellular") {
            // Both flags are set in each case, so "down" after "cellular" does not leave the
            // cellular flag behind.
            networkUp = true;
            networkCellular = value == "cellular";
        } else if (value == "down") {
            networkUp = false;
            networkCellular = false;
        } else {
            return fail(error, bad + " (want wifi, cellular or down)");
        }
    } else if (key == "downloads-allow-http" || key == "open-urls") {
        if (value != "yes" && value != "no") return fail(error, bad + " (want yes or no)");
        (key == "open-urls" ? openUrls : allowHttpDownloads) = value == "yes";
    } else if (key == "keychain-service" || key == "keychain-account") {
        // The service names a file of its own in the keychain folder.
        if (value.empty() || (key == "keychain-service" && !isPlainName(value)))
            return fail(error, bad + " (want a name of letters, digits, '.', '_' or '-')");
        (key == "keychain-service" ? keychainService : keychainAccount) = value;
    } else if (key == "websocket-max-message" || key == "zip-max-unpacked" || key == "pack-max-bytes" ||
               key == "remote-image-max" || key == "reply-max-bytes") {
        // The field is chosen by key below, with the WebSocket limit as the last resort: a key
        // added to the condition above needs its own arm there, or it would change that limit.
        uint64_t bytes = 0;
        if (!parseByteCount(value, &bytes)) return fail(error, bad + " (want a byte count above 0)");
        (key == "zip-max-unpacked"   ? zipMaxUnpackedBytes
         : key == "pack-max-bytes"   ? packMaxBytes
         : key == "remote-image-max" ? remoteImageMaxBytes
         : key == "reply-max-bytes"  ? replyMaxBytes
                                     : webSocketMaxMessageBytes) = bytes;
    } else if (key == "url-host") {
        urlHost = value;
    } else if (key == "wechat-app-id") {
        wechatAppId = value;
    } else if (key == "model") {
        if (value.empty()) return fail(error, bad + " (want a name)");
        model = value;
    } else if (key == "version-service") {
        versionService = value;
    } else if (key == "auto-answer") {
        if (value != "ok" && value != "cancel" && value != "none")
            return fail(error, bad + " (want ok, cancel or none)");
        autoAnswer = value;
    } else if (key == "order-service") {
        // rfind from position 0 can match only at the start, so this tests the prefix. An empty
        // value is accepted and means no service.
        if (!value.empty() && value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
            return fail(error, bad + " (want an http or https address)");
        orderService = value;
    } else if (key == "alipay-status") {
        alipayStatus = value;
    } else if (key == "heepay-result" || key == "wechat-result") {
        const bool heepay = key == "heepay-result";
        if (!parseCodeAndText(value, heepay ? &heepayCode : &wechatErrCode,
                              heepay ? &heepayMessage : &wechatErrStr))
            return fail(error, bad + " (want a whole number, optionally followed by | and a text)");
    } else if (key == "alipay-installed" || key == "wechat-installed") {
        if (value != "yes" && value != "no") return fail(error, bad + " (want yes or no)");
        (key == "alipay-installed" ? alipayInstalled : wechatInstalled) = value == "yes";
    } else if (key == "store-result") {
        if (!isStoreStateList(value))
            return fail(error,
                        bad + " (want purchasing, purchased, failed, restored or deferred, joined by ',')");
        storeResult = value;
    } else if (key == "store-receipt") {
        storeReceipt = value;
    } else if (key == "unionpay-result") {
        if (value.empty()) return fail(error, bad + " (want the plug-in's result text)");
        unionpayResult = value;
    } else if (key == "avatar-salt" || key == "picker-image") {
        // The salt is a secret: a bad value is never possible, so it never reaches a message.
        (key == "avatar-salt" ? avatarSalt : pickerImage) = value;
    } else if (key == "camera") {
        if (value != "yes" && value != "no") return fail(error, bad + " (want yes or no)");
        camera = value == "yes";
    } else if (key == "pack-stall-seconds") {
        if (!parseCountUpTo(value, 1800, &packStallSeconds))
            return fail(error, bad + " (want seconds from 1 to 1800)");
    } else if (key == "picker-max-side") {
        if (!parseCountUpTo(value, 1000000, &pickerMaxSide))
            return fail(error, bad + " (want pixels from 1 to 1000000)");
    } else if (key == "ca-bundle") {
        if (value.empty()) return fail(error, bad + " (want a file path)");
        caBundlePath = value;
    } else {
        return fail(error, "unknown key '" + key + "'");
    }
    return true;
}

bool DeviceProfile::parse(const std::string& text, std::string* error, const std::string& source) {
    // Settings go into a copy that replaces this profile only after the last line, so an error
    // halfway through discards the earlier lines too.
    DeviceProfile updated = *this;
    std::stringstream stream(text);
    std::string line;
    for (int number = 1; std::getline(stream, line); ++number) {
        // This also drops the "\r" of files with CRLF line ends.
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        // The first "=" divides, so a value may contain more of them. A "#" counts as a comment
        // only at the start of a line: "scale = 2 # x" is refused, as its value is "2 # x". When a
        // key is repeated, the later line wins.
        const size_t equals = line.find('=');
        std::string message;
        if (equals == std::string::npos) {
            message = "expected key = value";
        } else if (updated.set(trim(line.substr(0, equals)), trim(line.substr(equals + 1)), &message)) {
            continue;
        }
        // Numbers start at 1 and include blank and comment lines, as an editor counts them:
        // "profile:3: expected key = value".
        return fail(error, source + ":" + std::to_string(number) + ": " + message);
    }
    *this = std::move(updated);
    return true;
}

bool DeviceProfile::loadFile(const std::string& path, std::string* error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return fail(error, "cannot read the profile file '" + path + "'");
    std::stringstream contents;
    // An empty file sets the fail state on contents and not on file, so it passes as a profile
    // that changes nothing.
    contents << file.rdbuf();
    if (file.bad()) return fail(error, "cannot read the profile file '" + path + "'");
    return parse(contents.str(), error, path);
}

// The reference is to the one static object, so a holder sees the values of a later
// setDeviceProfile(); whoever needs the old ones must copy them, as Device::getDPI() does.
const DeviceProfile& deviceProfile() {
    return profileInForce();
}

void setDeviceProfile(const DeviceProfile& profile) {
    profileInForce() = profile;
}

void resetDeviceProfile() {
    // Calls defaults() afresh, so a $LANG changed since the start takes effect here.
    setDeviceProfile(DeviceProfile::defaults());
}

} // namespace kite::platform
