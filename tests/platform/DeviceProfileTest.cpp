/*
 * Checks where a device profile gets its values: built-in defaults, the LANG variable, key = value
 * text, a file, and the profile in force for the process. Most tests parse into a profile of their
 * own and so share nothing; the ones that touch LANG or the profile in force must put it back.
 * Text is taken whole or not at all: one bad line leaves the profile as it was and fills the error
 * with the source name and line.
 */
#include "platform/DeviceProfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace kite::platform {
namespace {

// The language ends at the first '-', '_', '.' or '@' and comes out in lower case, so "FR_fr"
// gives "fr". "C", "POSIX" and an empty name carry no language and give "en".
TEST(DeviceProfileTest, LanguageComponentOfLocaleIdentifiers) {
    const struct {
        const char* identifier;
        const char* language;
    } kCases[] = {
        {"zh-Hans_CN", "zh"}, {"zh_CN.UTF-8", "zh"}, {"zh-Hant", "zh"}, {"en_GB", "en"},
        {"pt-BR", "pt"},      {"sr@latin", "sr"},    {"de", "de"},      {"FR_fr", "fr"},
        {"C", "en"},          {"POSIX", "en"},       {"C.UTF-8", "en"}, {"", "en"},
    };
    for (const auto& c : kCases) EXPECT_EQ(languageOfLocale(c.identifier), c.language) << c.identifier;
}

// Sets LANG for one test and puts the old value back.
class ScopedLang {
public:
    explicit ScopedLang(const char* value) {
        // Copied before setenv runs, because changing the variable can invalidate the pointer
        // getenv returned.
        if (const char* old = std::getenv("LANG")) _old = old;
        if (value)
            setenv("LANG", value, 1);
        else
            unsetenv("LANG");
    }
    ~ScopedLang() {
        if (_old)
            setenv("LANG", _old->c_str(), 1);
        else
            unsetenv("LANG");
    }

private:
    // Holds no value when LANG was not set at all, so the destructor unsets it again and does not
    // leave an empty string.
    std::optional<std::string> _old;
};

// The locale is kept whole here: "de_DE.UTF-8" is not cut down to "de". Unset, empty and "C" names
// fall back to "en".
TEST(DeviceProfileTest, DefaultsTakeThePreferredLanguageFromLang) {
    const struct {
        const char* lang;
        const char* preferred;
    } kCases[] = {
        {"zh_CN.UTF-8", "zh_CN.UTF-8"},
        {"de_DE.UTF-8", "de_DE.UTF-8"},
        {nullptr, "en"},
        {"", "en"},
        {"C", "en"},
        {"C.UTF-8", "en"},
    };
    for (const auto& c : kCases) {
        // Must be alive before defaults() reads LANG; it ends with the loop turn, so the next row
        // starts from the original value.
        ScopedLang lang(c.lang);
        const DeviceProfile profile = DeviceProfile::defaults();
        ASSERT_EQ(profile.preferredLanguages.size(), 1u);
        EXPECT_EQ(profile.preferredLanguages[0], c.preferred) << (c.lang ? c.lang : "(unset)");
        EXPECT_EQ(profile.screenWidth, 1136);
        EXPECT_EQ(profile.screenHeight, 640);
        EXPECT_EQ(profile.contentScale, 2.0f);
        EXPECT_EQ(profile.idiom, DeviceIdiom::PHONE);
        EXPECT_EQ(profile.orientation, DeviceOrientation::LANDSCAPE_RIGHT);
    }
}

TEST(DeviceProfileTest, ProfileTextSetsEveryKey) {
    DeviceProfile profile;
    std::string error;
    // Covers a comment, a blank line, spaces around the line and an equals sign with and without
    // spaces, none of which may end up in a value.
    ASSERT_TRUE(profile.parse("# an iPad in portrait\n"
                              "\n"
                              "screen = 2048x1536\n"
                              "  scale=1.5  \n"
                              "idiom = pad\n"
                              "languages = zh-Hans_CN, en\n"
                              "orientation = portrait-upside-down\n"
                              "battery = 0.25\n"
                              "network = down\n"
                              "ca-bundle = /tmp/test-ca.pem\n"
                              "downloads-allow-http = yes\n"
                              "websocket-max-message = 1048576\n"
                              "zip-max-unpacked = 5000000000\n",
                              &error))
        << error;
    EXPECT_EQ(profile.screenWidth, 2048);
    EXPECT_EQ(profile.screenHeight, 1536);
    EXPECT_EQ(profile.contentScale, 1.5f);
    EXPECT_EQ(profile.idiom, DeviceIdiom::PAD);
    EXPECT_EQ(profile.preferredLanguages, (std::vector<std::string>{"zh-Hans_CN", "en"}));
    EXPECT_EQ(profile.orientation, DeviceOrientation::PORTRAIT_UPSIDE_DOWN);
    EXPECT_EQ(profile.batteryLevel, 0.25f);
    EXPECT_FALSE(profile.networkUp);
    EXPECT_EQ(profile.caBundlePath, "/tmp/test-ca.pem");
    EXPECT_TRUE(profile.allowHttpDownloads);
    EXPECT_FALSE(DeviceProfile().allowHttpDownloads);
    EXPECT_EQ(DeviceProfile().caBundlePath, "/etc/ssl/certs/ca-certificates.crt");
    EXPECT_EQ(profile.webSocketMaxMessageBytes, 1048576u);
    // Past 4294967295, the largest unsigned 32-bit value, so a field or parser of 32 bits would
    // fail here.
    EXPECT_EQ(profile.zipMaxUnpackedBytes, 5000000000u);
    EXPECT_EQ(DeviceProfile().webSocketMaxMessageBytes, 16u << 20);
    EXPECT_EQ(DeviceProfile().zipMaxUnpackedBytes, 256u << 20);
}

TEST(DeviceProfileTest, AppDeviceSettings) {
    const DeviceProfile defaults;
    EXPECT_FALSE(defaults.openUrls);
    EXPECT_EQ(defaults.keychainService, "kite.hall");
    EXPECT_EQ(defaults.keychainAccount, "guest-id");
    DeviceProfile profile;
    std::string error;
    ASSERT_TRUE(profile.parse("battery = unknown\n"
                              "open-urls = yes\n"
                              "keychain-service = com.example_hall-2\n"
                              "keychain-account = the account/key\n",
                              &error))
        << error;
    EXPECT_EQ(profile.batteryLevel, -1.0f);
    EXPECT_TRUE(profile.openUrls);
    // Dots, underscores and hyphens are allowed in the service name, while a slash is refused by
    // the table of bad lines below.
    EXPECT_EQ(profile.keychainService, "com.example_hall-2");
    // The account is a key inside the item, not a file name.
    EXPECT_EQ(profile.keychainAccount, "the account/key");
}

TEST(DeviceProfileTest, StoreAndUnionPayAnswers) {
    const DeviceProfile defaults;
    EXPECT_EQ(defaults.storeResult, "purchased");
    EXPECT_EQ(defaults.storeReceipt, "");
    EXPECT_EQ(defaults.unionpayResult, "success");
    DeviceProfile profile;
    std::string error;
    ASSERT_TRUE(profile.parse("store-result = deferred, purchased\n"
                              "store-receipt = r=1 +2\n"
                              "unionpay-result = cancel\n",
                              &error))
        << error;
    // Kept as one string, the comma and space included; an empty or unknown entry is refused on
    // parsing, but the list is not split.
    EXPECT_EQ(profile.storeResult, "deferred, purchased");
    // Only the first equals sign splits the line, so the value may hold more of them.
    EXPECT_EQ(profile.storeReceipt, "r=1 +2");
    EXPECT_EQ(profile.unionpayResult, "cancel");
}

TEST(DeviceProfileTest, AvatarPickerSettings) {
    const DeviceProfile defaults;
    EXPECT_EQ(defaults.avatarSalt, "");
    EXPECT_EQ(defaults.pickerImage, "");
    EXPECT_FALSE(defaults.camera);
    EXPECT_EQ(defaults.pickerMaxSide, 16384);
    DeviceProfile profile;
    std::string error;
    ASSERT_TRUE(profile.parse("avatar-salt = a+b/c=d e\n"
                              "picker-image = /tmp/face.png\n"
                              "camera = yes\n"
                              "picker-max-side = 2048\n",
                              &error))
        << error;
    EXPECT_EQ(profile.avatarSalt, "a+b/c=d e");
    EXPECT_EQ(profile.pickerImage, "/tmp/face.png");
    EXPECT_TRUE(profile.camera);
    EXPECT_EQ(profile.pickerMaxSide, 2048);
    // A bad line after the salt names the line, never the salt.
    EXPECT_FALSE(profile.parse("avatar-salt = s3cr3t\ncamera = maybe\n", &error));
    // The source is called "profile" when no name is passed.
    EXPECT_EQ(error, "profile:2: bad value 'maybe' for camera (want yes or no)");
    EXPECT_EQ(profile.avatarSalt, "a+b/c=d e");
}

TEST(DeviceProfileTest, BadLinesAreRefusedWithTheirLineAndChangeNothing) {
    // A number must use up its whole value, so "16M" and "1136x640px" are refused and not read as
    // 16 or 640; list entries may not be empty, as in "en,,fr".
    const struct {
        const char* line;
        // Only the beginning of the message after the line number, so that a hint such as "(want
        // yes or no)" may follow.
        const char* message;
    } kCases[] = {
        {"screen = 1136", "bad value '1136' for screen"},
        {"screen = 0x640", "bad value '0x640' for screen"},
        {"screen = 1136x640px", "bad value '1136x640px' for screen"},
        {"screen = -5x640", "bad value '-5x640' for screen"},
        {"scale = 0", "bad value '0' for scale"},
        {"scale = two", "bad value 'two' for scale"},
        {"idiom = watch", "bad value 'watch' for idiom"},
        {"languages = en,,fr", "bad value 'en,,fr' for languages"},
        {"languages =", "bad value '' for languages"},
        {"orientation = sideways", "bad value 'sideways' for orientation"},
        {"battery = 1.5", "bad value '1.5' for battery"},
        {"network = maybe", "bad value 'maybe' for network"},
        {"ca-bundle =", "bad value '' for ca-bundle"},
        {"downloads-allow-http = maybe", "bad value 'maybe' for downloads-allow-http"},
        {"websocket-max-message = 0", "bad value '0' for websocket-max-message"},
        {"websocket-max-message = 16M", "bad value '16M' for websocket-max-message"},
        {"zip-max-unpacked = -1", "bad value '-1' for zip-max-unpacked"},
        {"open-urls = maybe", "bad value 'maybe' for open-urls"},
        {"keychain-service = ../x", "bad value '../x' for keychain-service"},
        {"keychain-service = a/b", "bad value 'a/b' for keychain-service"},
        {"keychain-service = ..", "bad value '..' for keychain-service"},
        {"keychain-service =", "bad value '' for keychain-service"},
        {"keychain-account =", "bad value '' for keychain-account"},
        {"battery = unknowable", "bad value 'unknowable' for battery"},
        {"store-result = bought", "bad value 'bought' for store-result"},
        {"store-result = purchased,", "bad value 'purchased,' for store-result"},
        {"store-result =", "bad value '' for store-result"},
        {"unionpay-result =", "bad value '' for unionpay-result"},
        {"picker-max-side = 0", "bad value '0' for picker-max-side"},
        {"picker-max-side = 1000001", "bad value '1000001' for picker-max-side"},
        {"pack-stall-seconds = 0", "bad value '0' for pack-stall-seconds"},
        {"pack-stall-seconds = 1801", "bad value '1801' for pack-stall-seconds"},
        {"pack-stall-seconds = 1m", "bad value '1m' for pack-stall-seconds"},
        {"colour = blue", "unknown key 'colour'"},
        {"screen 1136x640", "expected key = value"},
    };
    for (const auto& c : kCases) {
        DeviceProfile profile;
        std::string error;
        EXPECT_FALSE(profile.parse(std::string("idiom = pad\n") + c.line + "\n", &error, "device.txt"))
            << c.line;
        // rfind from position 0 matches only at the very start, which makes this a starts-with
        // test. The bad line is second, hence ":2:".
        EXPECT_EQ(error.rfind(std::string("device.txt:2: ") + c.message, 0), 0u) << error;
        // The good first line is not applied either.
        EXPECT_EQ(profile.idiom, DeviceIdiom::PHONE) << c.line;
        EXPECT_EQ(profile.screenWidth, 1136) << c.line;
    }
}

TEST(DeviceProfileTest, LoadFileReadsTheProfileOrSaysItCannot) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at once from writing to the same file.
    const fs::path path = fs::temp_directory_path() / ("kite-profile-" + std::to_string(getpid()) + ".txt");
    // The temporary stream is flushed and closed at the end of this statement, so the text is in
    // the file before loadFile opens it.
    std::ofstream(path) << "idiom = pad\nlanguages = ja_JP\n";

    DeviceProfile profile;
    std::string error;
    EXPECT_TRUE(profile.loadFile(path.string(), &error)) << error;
    EXPECT_EQ(profile.idiom, DeviceIdiom::PAD);
    EXPECT_EQ(profile.preferredLanguages, (std::vector<std::string>{"ja_JP"}));
    // Removing the file makes the same path serve as the unreadable one below.
    fs::remove(path);

    EXPECT_FALSE(profile.loadFile(path.string(), &error));
    EXPECT_NE(error.find("cannot read the profile file"), std::string::npos);
    // A failed load keeps what the earlier one set.
    EXPECT_EQ(profile.idiom, DeviceIdiom::PAD);
}

TEST(DeviceProfileTest, SetDeviceProfileReplacesTheProfileInForce) {
    DeviceProfile pad;
    pad.idiom = DeviceIdiom::PAD;
    setDeviceProfile(pad);
    EXPECT_EQ(deviceProfile().idiom, DeviceIdiom::PAD);
    // Resetting is part of the check and also keeps the pad profile from reaching later tests in
    // this process.
    resetDeviceProfile();
    EXPECT_EQ(deviceProfile().idiom, DeviceIdiom::PHONE);
}

} // namespace
} // namespace kite::platform
