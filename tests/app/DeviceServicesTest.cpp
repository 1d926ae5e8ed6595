/*
 * Checks the helpers that answer for the device (bundle values, battery, network, guest id,
 * network card) and those that act outward: alerts, opened addresses, removed files. A
 * DeviceProfile, a written Info.plist and the fixture's folders stand in for the machine; tests
 * copy the profile, change a field and set it again, and the helpers follow it on the next call.
 * Results come back as return values, through the alert and address observers, in the log, and for
 * the guest id as a property list file in the keychain folder. That file outlives a call, so the
 * guest id tests depend on what earlier calls stored.
 */
#include "AppTestFixture.h"

#include "app/AppHelpers.h"
#include "app/GameLogic.h"

#include "app/Keychain.h"
#include "base/FileIO.h"
#include "base/PropertyList.h"

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

namespace kite::apptest {
namespace {

using DeviceServicesFixture = AppFixture;

TEST_F(DeviceServicesFixture, InfoPlistValuesComeFromTheBundle) {
    writeInfoPlist({{"app_agent", "kite"},
                    {"app_deviceType", "linux"},
                    {"app_promoter", "p7"},
                    {"CFBundleShortVersionString", "1.2"},
                    {"CFBundleVersion", "7"}});
    EXPECT_EQ(app::iosGetAgent(), "kite");
    EXPECT_EQ(app::iosGetDeviceType(), "linux");
    EXPECT_EQ(app::iosGetPromoter(), "p7");
    EXPECT_EQ(app::iosGetInfoPlistValue("missing"), "");
    // Short version, build and device model joined by underscores. The last part comes from the
    // device profile, so it changes below while the bundle stays the same.
    EXPECT_EQ(app::iosGetAppBaseVersion(), "1.2_7_Linux");
    platform::DeviceProfile profile = platform::deviceProfile();
    profile.model = "iPhone";
    platform::setDeviceProfile(profile);
    EXPECT_EQ(app::iosGetAppBaseVersion(), "1.2_7_iPhone");

    app::Global::getInstance()->initData();
    EXPECT_EQ(app::Global::getInstance()->mAgent, "kite");
    // The first equals sign is the full-width one and the second the plain one; they are different
    // characters, so both must stay as written.
    EXPECT_TRUE(hasLine("mAgent＝kite  mDevicePlatfrom=linux"));
}

TEST_F(DeviceServicesFixture, WithoutAnInfoPlistEveryKeyIsEmpty) {
    EXPECT_EQ(app::iosGetAgent(), "");
    EXPECT_EQ(app::iosGetAppBaseVersion(), "__Linux");
    writeFile(bundle() + "Info.plist", "<plist><dict><key>app_agent</key>");
    EXPECT_EQ(app::iosGetAgent(), "");
}

TEST_F(DeviceServicesFixture, CachesBatteryAndNetworkFollowTheProfile) {
    EXPECT_EQ(app::iosGetCachesPath(), platform::folders().dataRoot + "Library/Caches/");
    // The level times 100 is cut, not rounded: 0.555 gives 55 and 0.999 gives 99. A negative level
    // is reported as full.
    const struct {
        float level;
        int percent;
    } batteries[] = {{0.555f, 55}, {-1.0f, 100}, {0.0f, 0}, {1.0f, 100}, {0.999f, 99}};
    for (const auto& battery : batteries) {
        platform::DeviceProfile profile = platform::deviceProfile();
        profile.batteryLevel = battery.level;
        platform::setDeviceProfile(profile);
        EXPECT_EQ(app::iosGetBatteryLevel(), battery.percent) << battery.level;
    }
    EXPECT_TRUE(hasLine("deviceLevel -1"));
    platform::DeviceProfile unknown = platform::deviceProfile();
    ASSERT_TRUE(unknown.set("battery", "unknown"));
    platform::setDeviceProfile(unknown);
    // The loop above has already logged this line for level -1, so the log is emptied to prove
    // that the setting unknown produces it as well.
    clearLog();
    EXPECT_EQ(app::iosGetBatteryLevel(), 100);
    EXPECT_TRUE(hasLine("deviceLevel -1"));
    const struct {
        const char* network;
        int state;
    } networks[] = {{"wifi", 2}, {"cellular", 1}, {"down", 0}, {"up", 2}};
    for (const auto& network : networks) {
        platform::DeviceProfile profile = platform::deviceProfile();
        ASSERT_TRUE(profile.set("network", network.network));
        platform::setDeviceProfile(profile);
        EXPECT_EQ(app::iosGetNetState(), network.state) << network.network;
    }
    EXPECT_EQ(app::iosGetSignalInfo(), 50);
}

TEST_F(DeviceServicesFixture, NoticesAndAddressesReachTheirObservers) {
    app::iosShowNotice("hello");
    app::iosGotoUrl("https://example.com/a");
    app::iosShowScoreWall(42, "other");
    app::iosShowScoreWall(43, "youmi");
    app::iosShowScoreWall(44, "domob");
    // Of the five calls two raise an alert: the notice and the wall named other. youmi and domob
    // raise none.
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].message, "hello");
    EXPECT_EQ(alerts[1].message, "暂未开放");
    EXPECT_EQ(urls, std::vector<std::string>{"https://example.com/a"});
    EXPECT_TRUE(hasLine("[alert] 提示 | hello | 关闭"));
    EXPECT_TRUE(hasLine("gotoUrl---https://example.com/a"));
    EXPECT_TRUE(hasLine("showScoreWall---43"));
    // An observer that replaces itself while it runs.
    app::setAlertObserver([](const app::AlertRecord&) { app::setAlertObserver(nullptr); });
    // The observer drops itself during this notice, so the stored function is replaced while it
    // still runs; the next notice finds no observer and must cope.
    app::iosShowNotice("once");
    app::iosShowNotice("twice");
    // hello, the notice for the unknown wall, once and twice.
    EXPECT_EQ(countLine("ios-showNotice----"), 4);
}

// A server's text (the version reply's message) is shown no longer than the cap, cut between
// characters.
TEST_F(DeviceServicesFixture, AlertTextsAreCutAtTheCap) {
    constexpr size_t cap = app::kAlertTextMaxBytes;
    std::string wide;
    while (wide.size() < (1u << 20)) wide += "字";
    // The ellipsis takes three bytes in UTF-8, so one letter too many costs four: cap + 1 letters
    // keep cap - 3, and the result is again exactly cap bytes.
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"at the cap", std::string(cap, 'a'), std::string(cap, 'a')},
        {"a byte over", std::string(cap + 1, 'a'), std::string(cap - 3, 'a') + "…"},
        // 1364 characters of 3 bytes fit before the ellipsis; the next one would be cut.
        {"a mebibyte of three-byte characters", wide, wide.substr(0, 1364 * 3) + "…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        clearLog();
        app::iosShowNotice(c.text);
        app::iosShowAlert({c.text, "m", c.text});
        ASSERT_EQ(alerts.size(), 2u);
        EXPECT_EQ(alerts[0].message, c.shown);
        EXPECT_EQ(alerts[1].title, c.shown);
        EXPECT_EQ(alerts[1].buttons, c.shown);
        EXPECT_LE(c.shown.size(), cap);
        EXPECT_TRUE(hasLine("[alert] 提示 | " + c.shown + " | 关闭"));
    }
}

TEST_F(DeviceServicesFixture, RemoveFileRemovesFilesAndFolders) {
    writeFile(caches() + "a/b/c.txt", "x");
    writeFile(caches() + "f.txt", "x");
    // Rows run in order on the same files: f.txt goes the first time and is missing the second.
    // The path with .. names a/b, which goes with the file in it, and a trailing slash is
    // accepted. An empty path removes nothing.
    const struct {
        std::string path;
        bool removed;
    } cases[] = {
        {caches() + "f.txt", true}, {caches() + "f.txt", false},   {caches() + "a/b/../b", true},
        {caches() + "a/", true},    {caches() + "missing", false}, {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(app::iosRemoveFile(c.path), c.removed) << c.path;
    EXPECT_FALSE(app::pathExists(caches() + "a"));
}

// The keychain folder's files.
std::vector<std::string> keychainFiles() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(platform::folders().keychain()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The item's dictionary as stored, or NONE.
Value keychainItem(const std::string& service) {
    std::string bytes;
    Value root;
    if (!platform::readWholeFile(app::CHKeychain::itemPath(service), bytes)) return root;
    plist::parse(bytes.data(), bytes.size(), root);
    return root;
}

// Permission bits alone, without the file type. A failed stat gives 0, which matches none of the
// expected modes.
unsigned modeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 0u;
}

bool anyLineHolds(const std::vector<std::string>& lines, const std::string& text) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

TEST_F(DeviceServicesFixture, GuestIdIsANewUuidKeptInOneKeychainItem) {
    const std::string first = app::iosGetMyUUID();
    // The form of a random version 4 UUID: the third group starts with 4 and the fourth with 8, 9,
    // A or B.
    EXPECT_TRUE(std::regex_match(
        first, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << first;
    EXPECT_TRUE(hasLine("ver=13.000000"));
    EXPECT_TRUE(hasLine("Keychain not has uuid=<36 bytes>"));
    EXPECT_EQ(app::iosGetMyUUID(), first);
    EXPECT_TRUE(hasLine("Keychain has uuid=<36 bytes>"));
    // The id itself is in no log line.
    EXPECT_FALSE(anyLineHolds(logLines(), first));

    EXPECT_EQ(keychainFiles(), std::vector<std::string>{"kite.hall"});
    EXPECT_EQ(modeOf(app::CHKeychain::itemPath("kite.hall")), 0600u);
    EXPECT_EQ(modeOf(platform::folders().keychain()), 0700u);
    const Value item = keychainItem("kite.hall");
    ASSERT_EQ(item.getType(), Value::Type::MAP);
    EXPECT_EQ(item.asValueMap().size(), 1u);
    EXPECT_EQ(item.asValueMap().at("guest-id").asString(), first);

    // GameLogic is reference counted and starts with one reference held by its maker, so it is
    // given up with release and not delete.
    app::GameLogic* logic = new app::GameLogic();
    EXPECT_EQ(logic->getMyUUID(), first);
    EXPECT_TRUE(hasLine("getMyUUID--"));
    logic->release();
}

TEST_F(DeviceServicesFixture, UnusableStoredIdsAreReplacedAndStored) {
    const std::string item = app::CHKeychain::itemPath("kite.hall");
    auto plistOf = [](const std::string& entries) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
               "</dict></plist>\n";
    };
    // The length is measured in characters and not bytes: five are enough, while four that take 12
    // bytes are refused. (null) is long enough but refused as a value. Rows without asideWhy leave
    // no copy, since the item could be read and merely held no usable id, or a good one.
    const struct {
        const char* name;
        std::string bytes;
        bool kept;
        const char* storedId;
        // Not a dictionary at all, or a guest id of another type: the item is kept aside for
        // this reason, never written over.
        const char* asideWhy = nullptr;
    } cases[] = {
        {"3 characters", plistOf("<key>guest-id</key><string>abc</string>"), false, nullptr},
        {"4 characters in 12 bytes", plistOf("<key>guest-id</key><string>一二三四</string>"), false, nullptr},
        {"5 characters", plistOf("<key>guest-id</key><string>abcde</string>"), true, "abcde"},
        {"the text (null)", plistOf("<key>guest-id</key><string>(null)</string>"), false, nullptr},
        {"no account key", plistOf("<key>other</key><string>ABCDEFGH</string>"), false, nullptr},
        {"an integer", plistOf("<key>guest-id</key><integer>123456</integer>"), false, nullptr,
         "the guest id is not a text"},
        {"a small integer", plistOf("<key>guest-id</key><integer>7</integer>"), false, nullptr,
         "the guest id is not a text"},
        {"a boolean", plistOf("<key>guest-id</key><true/>"), false, nullptr, "the guest id is not a text"},
        {"a dictionary", plistOf("<key>guest-id</key><dict><key>id</key><string>ABCDEFGH</string></dict>"),
         false, nullptr, "the guest id is not a text"},
        {"damaged", "<plist><dict><key>guest-id</key><string>ABCDEFGH", false, nullptr,
         "not a property list dictionary"},
        {"bare text of an older run", "0123456789ABCDEF", false, nullptr, "not a property list dictionary"},
        {"empty", "", false, nullptr, "not a property list dictionary"},
    };
    for (const auto& c : cases) {
        writeFile(item, c.bytes);
        ::chmod(item.c_str(), 0644);
        // Frees the name for this row; with an older copy there, the new one would get a number,
        // as the end of this test shows. The mode was loosened just above to show that storing
        // tightens it again.
        std::filesystem::remove(item + ".damaged");
        clearLog();
        const std::string id = app::iosGetMyUUID();
        if (c.asideWhy) {
            EXPECT_TRUE(hasLine("Unarchive of kite.hall failed: " + std::string(c.asideWhy) + ": " + item +
                                " kept aside as " + item + ".damaged"))
                << c.name;
            std::string aside;
            EXPECT_TRUE(platform::readWholeFile(item + ".damaged", aside)) << c.name;
            EXPECT_EQ(aside, c.bytes) << c.name;
        }
        EXPECT_EQ(std::filesystem::exists(item + ".damaged"), c.asideWhy != nullptr) << c.name;
        if (c.kept) {
            EXPECT_EQ(id, c.storedId) << c.name;
            EXPECT_TRUE(hasLine("Keychain has uuid=<5 bytes>")) << c.name;
            continue;
        }
        EXPECT_EQ(id.size(), 36u) << c.name;
        EXPECT_TRUE(hasLine("Keychain not has uuid=<36 bytes>")) << c.name;
        // Stored whole, private, and read back as it is.
        const Value stored = keychainItem("kite.hall");
        ASSERT_EQ(stored.getType(), Value::Type::MAP) << c.name;
        EXPECT_EQ(stored.asValueMap().size(), 1u) << c.name;
        EXPECT_EQ(modeOf(item), 0600u) << c.name;
        EXPECT_EQ(app::iosGetMyUUID(), id) << c.name;
    }
    // The last row left its .damaged copy in place, so this broken item must take the next free
    // name.
    writeFile(item, "<plist><dict><key>guest-id</key>");
    app::iosGetMyUUID();
    EXPECT_TRUE(hasLine("Unarchive of kite.hall failed: not a property list dictionary: " + item +
                        " kept aside as " + item + ".damaged.1"));
    EXPECT_EQ(keychainFiles(),
              (std::vector<std::string>{"kite.hall", "kite.hall.damaged", "kite.hall.damaged.1"}));
}

TEST_F(DeviceServicesFixture, KeychainServiceAndAccountComeFromTheProfile) {
    platform::DeviceProfile profile = platform::deviceProfile();
    // The service names the item's file and the account the key inside it, so the slash in the
    // account makes no folder.
    ASSERT_TRUE(profile.set("keychain-service", "com.example.hall"));
    ASSERT_TRUE(profile.set("keychain-account", "uuid/account"));
    platform::setDeviceProfile(profile);
    const std::string id = app::iosGetMyUUID();
    EXPECT_EQ(keychainFiles(), std::vector<std::string>{"com.example.hall"});
    const Value stored = keychainItem("com.example.hall");
    ASSERT_EQ(stored.getType(), Value::Type::MAP);
    EXPECT_EQ(stored.asValueMap().at("uuid/account").asString(), id);

    // Another account in the same item is another id; the item keeps only the newest.
    ASSERT_TRUE(profile.set("keychain-account", "second"));
    platform::setDeviceProfile(profile);
    // The item holds an id under another account only, so a new one is made and the whole
    // dictionary replaced, not extended.
    app::iosGetMyUUID();
    EXPECT_EQ(keychainItem("com.example.hall").asValueMap().count("uuid/account"), 0u);

    // A keychain folder that cannot be written: the id is still given, not kept.
    std::filesystem::remove_all(platform::folders().keychain());
    // A plain file at the folder's path keeps the folder from being created, even for a user whom
    // permissions would not stop.
    writeFile(platform::folders().dataRoot + "Keychain", "a file in the way");
    clearLog();
    EXPECT_EQ(app::iosGetMyUUID().size(), 36u);
    EXPECT_TRUE(hasLine("Keychain: cannot store the guest id"));
}

TEST_F(DeviceServicesFixture, MacAddressIsTheFirstInterfaceWithAHardwareAddress) {
    // The addresses the system lists, loopback aside.
    std::vector<std::string> known;
    // Taken as an error code so that a system without this folder gives an empty list and no
    // exception.
    std::error_code failed;
    for (const auto& entry : std::filesystem::directory_iterator("/sys/class/net", failed)) {
        std::string text;
        if (entry.path().filename() == "lo" ||
            !platform::readWholeFile(entry.path().string() + "/address", text))
            continue;
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ':' || c == '\n'; }),
                   text.end());
        // Six bytes as 12 digits. Interfaces with other address lengths or with zeros alone do not
        // count as having a hardware address.
        if (text.size() == 12 && text != "000000000000") known.push_back(text);
    }
    const std::string mac = app::iosGetMacAddress();
    if (known.empty()) {
        EXPECT_EQ(mac, "");
        return;
    }
    EXPECT_TRUE(std::regex_match(mac, std::regex("[0-9a-f]{12}"))) << mac;
    // A directory listing has no fixed order, so the test accepts any of the known addresses.
    EXPECT_NE(std::find(known.begin(), known.end(), mac), known.end()) << mac;
}

// A stand-in xdg-open on PATH that writes its argument count and arguments to a file.
class OpenUrlFixture : public DeviceServicesFixture {
protected:
    void SetUp() override {
        DeviceServicesFixture::SetUp();
        const std::string bin = root.string() + "/bin";
        record = root.string() + "/opened.txt";
        // The script appends the argument count and then each argument on its own line, so one
        // opened address adds two lines, 1 and the address.
        writeFile(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" >> \"$KITE_TEST_OPENED\"\n");
        ::chmod((bin + "/xdg-open").c_str(), 0755);
        const char* path = std::getenv("PATH");
        savedPath = path ? path : "";
        ::setenv("PATH", (bin + ":" + savedPath).c_str(), 1);
        ::setenv("KITE_TEST_OPENED", record.c_str(), 1);
    }
    void TearDown() override {
        ::setenv("PATH", savedPath.c_str(), 1);
        ::unsetenv("KITE_TEST_OPENED");
        DeviceServicesFixture::TearDown();
    }
    static void setOpenUrls(const char* value) {
        platform::DeviceProfile profile = platform::deviceProfile();
        ASSERT_TRUE(profile.set("open-urls", value));
        platform::setDeviceProfile(profile);
    }
    // The record once it holds `lines` lines (up to 5 s).
    std::vector<std::string> opened(size_t lines) const {
        std::vector<std::string> out;
        // The opener is another process, so the file is polled: 500 rounds of 10 ms make 5 s. It
        // is read anew each round, hence the clear, and on timeout what there is comes back, so
        // that the caller's comparison fails instead of hanging.
        for (int i = 0; i < 500; ++i) {
            std::string text;
            out.clear();
            if (platform::readWholeFile(record, text)) {
                std::stringstream stream(text);
                for (std::string line; std::getline(stream, line);) out.push_back(line);
            }
            if (out.size() >= lines) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return out;
    }

    std::string record;
    std::string savedPath;
};

TEST_F(OpenUrlFixture, AddressesOpenOnlyWhenTheProfileSaysSoAndOnlyHttp) {
    app::iosGotoUrl("https://example.com/off");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::filesystem::exists(record));

    setOpenUrls("yes");
    // Full of characters a shell would act on. If the address went through one, the substitution
    // would create a file named pwned.
    const std::string hostile = "https://example.com/a?b=1&c=$(touch${IFS}pwned);x`y`'\"z|w>q";
    // Other schemes, a leading dash that would read as an option, a line break, a blank, and a
    // scheme with no host.
    const std::string refused[] = {"file:///etc/passwd", "javascript:alert(1)", "-v https://x/", "ftp://x/",
                                   "https://x/\nsecond", "https://x/ y",        "http://"};
    for (const std::string& url : refused) app::iosGotoUrl(url);
    app::iosGotoUrl(hostile);
    // The openers run apart: one at a time keeps the record in order.
    EXPECT_EQ(opened(2).size(), 2u);
    // The scheme is matched without regard to case, and the address is passed on unchanged.
    app::iosGotoUrl("HTTP://Example.com/Up");
    // One argument each, as given; nothing the shell would have run.
    EXPECT_EQ(opened(4), (std::vector<std::string>{"1", hostile, "1", "HTTP://Example.com/Up"}));
    EXPECT_FALSE(std::filesystem::exists(root / "pwned"));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "pwned"));
    EXPECT_EQ(countLine("gotoUrl: only http and https addresses are opened"), 7);
    // One with opening off, seven refused and two opened: the observer hears of refused addresses
    // too.
    EXPECT_EQ(urls.size(), 10u);

    app::GameLogic* logic = new app::GameLogic();
    logic->gotoUrl("https://example.com/logic");
    EXPECT_TRUE(hasLine("gotoUrl==https://example.com/logic"));
    EXPECT_TRUE(hasLine("gotoUrl---https://example.com/logic"));
    EXPECT_EQ(opened(6).back(), "https://example.com/logic");
    logic->release();

    // No xdg-open at all.
    ::setenv("PATH", "/nonexistent", 1);
    // The failure is logged before the call returns, so no waiting is needed. TearDown puts the
    // saved PATH back.
    app::iosGotoUrl("https://example.com/none");
    EXPECT_TRUE(anyLineHolds(logLines(), "gotoUrl: cannot run xdg-open"));
}

} // namespace
} // namespace kite::apptest
