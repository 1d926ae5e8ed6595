#include "AppTestFixture.h"

#include "app/AppHelpers.h"
#include "app/GameLogic.h"

#include <sys/stat.h>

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
    EXPECT_EQ(app::iosGetAppBaseVersion(), "1.2_7_Linux");
    platform::DeviceProfile profile = platform::deviceProfile();
    profile.model = "iPhone";
    platform::setDeviceProfile(profile);
    EXPECT_EQ(app::iosGetAppBaseVersion(), "1.2_7_iPhone");

    app::Global::getInstance()->initData();
    EXPECT_EQ(app::Global::getInstance()->mAgent, "kite");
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
    const struct {
        float level;
        int percent;
    } batteries[] = {{0.555f, 55}, {-1.0f, 100}, {0.0f, 0}, {1.0f, 100}};
    for (const auto& battery : batteries) {
        platform::DeviceProfile profile = platform::deviceProfile();
        profile.batteryLevel = battery.level;
        platform::setDeviceProfile(profile);
        EXPECT_EQ(app::iosGetBatteryLevel(), battery.percent) << battery.level;
    }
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
    ASSERT_EQ(alerts.size(), 2u);
    EXPECT_EQ(alerts[0].message, "hello");
    EXPECT_EQ(alerts[1].message, "暂未开放");
    EXPECT_EQ(urls, std::vector<std::string>{"https://example.com/a"});
    EXPECT_TRUE(hasLine("[alert] 提示 | hello | 关闭"));
    EXPECT_TRUE(hasLine("gotoUrl---https://example.com/a"));
    EXPECT_TRUE(hasLine("showScoreWall---43"));
    // An observer that replaces itself while it runs.
    app::setAlertObserver([](const app::AlertRecord&) { app::setAlertObserver(nullptr); });
    app::iosShowNotice("once");
    app::iosShowNotice("twice");
    EXPECT_EQ(countLine("ios-showNotice----"), 4);
}

TEST_F(DeviceServicesFixture, RemoveFileRemovesFilesAndFolders) {
    writeFile(caches() + "a/b/c.txt", "x");
    writeFile(caches() + "f.txt", "x");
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

TEST_F(DeviceServicesFixture, GuestIdIsKeptInTheKeychainFolder) {
    const std::string first = app::iosGetMyUUID();
    EXPECT_EQ(first.size(), 36u);
    EXPECT_TRUE(hasLine("Keychain not has uuid=" + first));
    EXPECT_EQ(app::iosGetMyUUID(), first);
    EXPECT_TRUE(hasLine("Keychain has uuid=" + first));
    const std::string item = platform::folders().keychain() + "guest-id";
    struct stat info {};
    ASSERT_EQ(::stat(item.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(platform::folders().keychain().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A stored identifier shorter than 5 characters is replaced, and the new one stored.
    writeFile(item, "abc");
    const std::string replaced = app::iosGetMyUUID();
    EXPECT_NE(replaced, "abc");
    EXPECT_GE(replaced.size(), 5u);
    EXPECT_EQ(app::iosGetMyUUID(), replaced);

    app::GameLogic* logic = new app::GameLogic();
    EXPECT_EQ(logic->getMyUUID(), replaced);
    EXPECT_TRUE(hasLine("getMyUUID--"));
    logic->release();
}

} // namespace
} // namespace kite::apptest
