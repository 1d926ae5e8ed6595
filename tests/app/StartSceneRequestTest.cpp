/*
 * Checks how the launcher picks and encodes its version request, and what it does before sending
 * one: no network gives a notice, a cellular network asks first, and OK on the panel carries on.
 * It also covers the back key's double-click window. The tests set Global, the device profile or
 * the launcher's own fields, call one method directly, and read the log, the status label and the
 * client's request list. Some checks depend on probes that tell whether a service already behaves
 * as needed.
 */
#include "LauncherFixture.h"
#include "ServiceProbes.h"

#include "app/AppHelpers.h"
#include "platform/DeviceProfile.h"
#include "support/LogCapture.h"

#include <algorithm>

namespace kite::app::launchertest {
namespace {

class StartSceneRequestTest : public QuietLauncherTest {};

// The two switches form an order of choice: the portal wins, then the server address, and with
// both off the login address is used.
struct VersionRequestBaseCase {
    const char* name;
    bool usePortal;
    bool useServerUrl;
    bool expectLogin;
};

TEST_F(StartSceneRequestTest, TheVersionRequestGoesToTheChosenAddressWithItsValuesEncoded) {
    const VersionRequestBaseCase cases[] = {
        {"server address", false, true, false},
        {"login address after the server failed", false, false, false},
        {"portal address", true, false, false},
        {"portal address wins over the server address", true, true, false},
    };
    global()->mServerUrl = "https://server.example/";
    global()->mLoginUrl = "https://login.example/";
    global()->mPortalIndex = 1;
    // The values carry characters that have a meaning in a URL. Unencoded, the & and = would add a
    // parameter, and the # would cut off the rest of the query.
    global()->mVersion = "1.0.3 b&c=d";
    global()->mAgent = "app le";
    global()->mDevicePlatfrom = "i/pad?x#y";
    // A space becomes +, & becomes %26, = becomes %3D, / becomes %2F, ? becomes %3F and # becomes
    // %23. Dots and digits pass unchanged.
    const std::string query = "version.do?version=1.0.3+b%26c%3Dd&agent=app+le&deviceType=i%2Fpad%3Fx%23y";
    const bool queues = requestsQueue();
    for (const VersionRequestBaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        global()->mUsePortal = c.usePortal;
        global()->mUseServerUrl = c.useServerUrl;
        // Works out the expected base with the same precedence. The index 1 matches the
        // mPortalIndex set above.
        const std::string base = c.usePortal      ? logic()->getPortalUrl(1)
                                 : c.useServerUrl ? global()->mServerUrl
                                                  : global()->mLoginUrl;
        StartScene* launcher = makeLauncher();
        ASSERT_NE(launcher, nullptr);
        // Values other than zero, so the checks below can tell that a new version request resets
        // the speed measurement.
        launcher->mSpeedBytes = 5;
        launcher->mSpeedTime = 6;
        launcher->mSpeed = 7;
        // Drops whatever creating the launcher may have queued, so the count below covers this one
        // call.
        client()->mRequests.clear();
        kite::test::LogCapture capture;
        launcher->loadVersionInfo();
        const std::vector<std::string> lines = capture.logLines();
        EXPECT_TRUE(hasLine(lines, "loadVersionInfo"));
        EXPECT_EQ(StartScene::versionRequestUrl(base), base + query);
        // The avatar addresses are set from the same base as the request, so they move along when
        // another address is chosen.
        EXPECT_EQ(global()->mAvatarUrl, base + "avatar/");
        EXPECT_EQ(global()->mUpAvatarUrl, base + "upAvatar.do");
        EXPECT_EQ(launcher->mSpeedBytes, 0);
        EXPECT_EQ(launcher->mSpeedTime, 0);
        EXPECT_EQ(launcher->mSpeed, 0.0f);
        EXPECT_EQ(labelText(launcher, StartScene::kStatusTag), "正在检测资源版本信息,请稍候...");
        if (!queues) continue; // the request queue is not built yet
        ASSERT_EQ(client()->mRequests.size(), 1u);
        const HttpReq* request = client()->mRequests.at(0);
        EXPECT_EQ(request->tag, "version");
        EXPECT_EQ(request->url, base + query);
        EXPECT_EQ(request->method, "get");
        EXPECT_EQ(request->data, "");
    }
}

TEST_F(StartSceneRequestTest, ABackKeyReleaseWithin700MsIsADoubleClick) {
    StartScene* launcher = makeLauncher();
    ASSERT_NE(launcher, nullptr);
    struct BackKeyCase {
        const char* name;
        int64_t lastOffsetMillis; // from now; the clock only moves forward meanwhile
        bool doubleClick;
    };
    // Time passes between setting the field and the release, so the edge cases sit where a delay
    // cannot change the answer: a key 700 ms old only gets older, and one 699 ms ahead only comes
    // nearer. The 10 ms case has 690 ms to spare.
    const BackKeyCase cases[] = {
        {"700 ms before", -700, false},
        {"699 ms after (a clock set back)", 699, true},
        {"10 ms before", -10, true},
        {"an hour before", -3600000, false},
    };
    for (const BackKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        launcher->mLastBackKeyTime = getCurrentMillis() + c.lastOffsetMillis;
        kite::test::LogCapture capture;
        launcher->onKeyReleased(6, nullptr);
        const int64_t after = getCurrentMillis();
        const std::vector<std::string> lines = capture.logLines();
        EXPECT_TRUE(hasLine(lines, "onKeyReleased==6"));
        EXPECT_TRUE(hasLine(lines, "onKeyReleased1==6"));
        EXPECT_EQ(hasLine(lines, "isdoubleclick"), c.doubleClick);
        // The time of this release is stored whether or not it was a double click, so the next
        // release is measured from here. The 50 ms are leeway for a slow run.
        EXPECT_LE(launcher->mLastBackKeyTime, after);
        EXPECT_GE(launcher->mLastBackKeyTime, after - 50);
    }

    // Another key only logs.
    launcher->mLastBackKeyTime = 123;
    kite::test::LogCapture capture;
    launcher->onKeyReleased(5, nullptr);
    EXPECT_EQ(capture.logLines(), std::vector<std::string>{"onKeyReleased==5"});
    EXPECT_EQ(launcher->mLastBackKeyTime, 123);
    launcher->resetKeyTime();
    EXPECT_EQ(launcher->mLastBackKeyTime, 0);
}

TEST_F(StartSceneRequestTest, WithoutNetworkTheNoticesAlternateUntilItIsBack) {
    if (!netStateFollowsProfile()) GTEST_SKIP() << "the network state does not follow the profile yet";
    changeProfile([](platform::DeviceProfile& p) { p.networkUp = false; });
    StartScene* launcher = makeLauncher();
    ASSERT_NE(launcher, nullptr);
    // The text follows the check count: odd counts 1 and 3 give the longer text, the even count 2
    // the shorter.
    const char* expected[] = {"当前无网络,请检查设置", "当前无网络", "当前无网络,请检查设置"};
    NoticeLayer* first = nullptr;
    for (int attempt = 0; attempt < 3; ++attempt) {
        SCOPED_TRACE(attempt);
        kite::test::LogCapture capture;
        // The first check is called directly. The later ones come from pressing OK on the panel,
        // which runs the check again; the button is looked up by tag because onButton takes its
        // sender.
        if (attempt == 0)
            launcher->checknet();
        else
            first->onButton(first->getChildByTag(NoticeLayer::kMenuTag)->getChildByTag(NoticeLayer::kOkTag));
        const std::vector<std::string> lines = capture.logLines();
        EXPECT_TRUE(hasLine(lines, "NetState==0"));
        NoticeLayer* shown = notice(launcher);
        ASSERT_NE(shown, nullptr);
        if (!first) first = shown;
        // The panel is reused, not created anew, so the pointer kept from the first attempt stays
        // good for the rest of the test.
        EXPECT_EQ(shown, first) << "one panel";
        EXPECT_TRUE(shown->isVisible());
        EXPECT_EQ(shown->mType, NoticeLayer::kNoNetwork);
        EXPECT_EQ(shown->mText, expected[attempt]);
        EXPECT_EQ(labelText(launcher, StartScene::kStatusTag), "当前无网络");
        EXPECT_EQ(logic()->mNetCheckCount, attempt + 1);
    }
    // None of the three failed checks may have sent anything.
    EXPECT_TRUE(client()->mRequests.empty());

    // The network is back: OK makes the version request.
    changeProfile([](platform::DeviceProfile& p) { p.networkUp = true; });
    first->onButton(first->getChildByTag(NoticeLayer::kMenuTag)->getChildByTag(NoticeLayer::kOkTag));
    // The panel is hidden, not removed, and the next failed check below writes its text into it
    // again.
    EXPECT_FALSE(first->isVisible());
    EXPECT_EQ(labelText(launcher, StartScene::kStatusTag), "正在检测资源版本信息,请稍候...");

    // The count goes back to 0 after 100.
    changeProfile([](platform::DeviceProfile& p) { p.networkUp = false; });
    logic()->mNetCheckCount = 100;
    launcher->checknet();
    // From 100 the count goes to 0 and not to 101. Zero is even, so the shorter text is shown.
    EXPECT_EQ(logic()->mNetCheckCount, 0);
    EXPECT_EQ(first->mText, "当前无网络");
}

TEST_F(StartSceneRequestTest, OnACellularNetworkTheRequestWaitsForOk) {
    if (!netStateFollowsProfile()) GTEST_SKIP() << "the network state does not follow the profile yet";
    // Only the cellular flag changes; the network itself stays up, which gives state 1 instead of
    // 0.
    changeProfile([](platform::DeviceProfile& p) { p.networkCellular = true; });
    StartScene* launcher = makeLauncher();
    ASSERT_NE(launcher, nullptr);
    kite::test::LogCapture capture;
    launcher->checknet();
    EXPECT_TRUE(hasLine(capture.logLines(), "NetState==1"));
    NoticeLayer* shown = notice(launcher);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->mType, NoticeLayer::kCellular);
    EXPECT_EQ(shown->mText, "当前网络为3G/4G");
    EXPECT_TRUE(client()->mRequests.empty());
    // The status line still shows the text from creation, so the check stopped at the question.
    EXPECT_EQ(labelText(launcher, StartScene::kStatusTag), "正在初始化,请稍候...");
    shown->onButton(shown->getChildByTag(NoticeLayer::kMenuTag)->getChildByTag(NoticeLayer::kOkTag));
    EXPECT_EQ(labelText(launcher, StartScene::kStatusTag), "正在检测资源版本信息,请稍候...");
    // The status text proves that the request step ran; the queue is looked at only when the
    // client really keeps its requests.
    if (requestsQueue()) {
        EXPECT_EQ(client()->mRequests.size(), 1u);
    }
}

} // namespace
} // namespace kite::app::launchertest
