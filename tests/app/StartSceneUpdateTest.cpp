/*
 * Drives the launcher's update by direct calls, one call being one tick, and checks which steps
 * that tick runs. The steps hand over through flags in GameLogic and Global: one step clears its
 * flag and may set the next one's, so several can run in a single tick. A table sets flags, runs
 * one tick and compares the flags, the notice and the status lines; the other tests cover what
 * must happen once, what waits for the next tick, and the download progress line. The flags
 * outlive a launcher, so the looping tests reset them.
 */
#include "LauncherFixture.h"
#include "ServiceProbes.h"

#include "2d/text/LabelTTF.h"
#include "app/AppHelpers.h"
#include "platform/DeviceProfile.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace kite::app::launchertest {
namespace {

// The launcher flags one tick reads and writes.
struct LauncherFlags {
    // The fields default to false, so a case names just the flags that must still be set after the
    // tick.
    bool versionHandled = false;
    bool versionChecked = false;
    bool goDownloadCheck = false;
    bool hasNewRes = false;
    bool startDownload = false;
    bool loadError = false;
    bool startScript = false;
    bool scriptRunning = false;

    // Compares all the fields, so a flag left set or cleared by mistake fails the case even if the
    // case does not mention it.
    bool operator==(const LauncherFlags&) const = default;
};

// gtest finds this operator and prints the flags by name when a comparison fails, instead of raw
// bytes.
std::ostream& operator<<(std::ostream& out, const LauncherFlags& f) {
    return out << "handled " << f.versionHandled << " checked " << f.versionChecked << " goDownloadCheck "
               << f.goDownloadCheck << " hasNewRes " << f.hasNewRes << " startDownload " << f.startDownload
               << " loadError " << f.loadError << " startScript " << f.startScript << " scriptRunning "
               << f.scriptRunning;
}

LauncherFlags flagsOf(const GameLogic* logic, const Global* global) {
    // The values are matched to the fields by position and are all bool, so a wrong order would
    // still compile. Keep it the same as in LauncherFlags. The last one comes from Global, the
    // others from GameLogic.
    return {logic->mVersionHandled, logic->mVersionChecked, logic->mGoDownloadCheck, logic->mHasNewRes,
            logic->mStartDownload,  logic->mLoadError,      logic->mStartScript,     global->mScriptRunning};
}

// Whether the expected texts come in this order among the shown ones (the services the steps
// call may show their own between them).
bool inOrderAmong(const std::vector<std::string>& expected, const std::vector<std::string>& shown) {
    // Index of the next text to be found. With A, B expected and A, X, B shown it goes 0, 1, 1, 2
    // and the result is true. An empty expectation is met by anything, so the caller has to test
    // that case separately.
    size_t next = 0;
    for (const std::string& text : shown)
        if (next < expected.size() && text == expected[next]) ++next;
    return next == expected.size();
}

// given sets the state the tick starts from; the remaining fields are what one tick must leave
// behind.
struct LauncherStepCase {
    const char* name;
    std::function<void(GameLogic*, Global*)> given;
    LauncherFlags after;
    int noticeType; // 0: no notice
    std::string noticeText;
    std::vector<std::string> statuses;
};

class StartSceneUpdateTest : public QuietLauncherTest {};

TEST_F(StartSceneUpdateTest, EachTickRunsTheStepsInOrder) {
    // Shared by the two update cases; uploadMsg is the text their notice has to show.
    VersionData* reply = VersionData::create();
    reply->uploadMsg = "新客户端";
    reply->uploadUrl = "https://hall.example/client";
    const LauncherStepCase cases[] = {
        {"checked, no client update: on to the packs, none needed, scripts start",
         [](GameLogic* l, Global* g) {
             // With update mode 0 the tick runs through the whole chain: checked leads to the pack
             // check, which finds nothing new and sets mStartScript, and that starts the scripts
             // in the same tick. The flags in between end up cleared.
             l->mVersionChecked = true;
             g->mUpdateMode = 0;
         },
         {.startScript = true, .scriptRunning = true},
         0,
         "",
         {}},
        {"checked, update offered",
         [reply](GameLogic* l, Global* g) {
             // An offered update stops the chain: the checked flag is used up, no following flag
             // is set, and the notice waits for the user.
             l->mVersionChecked = true;
             g->mUpdateMode = 1;
             l->setVersionData(reply);
         },
         {},
         NoticeLayer::kUpdateOffered,
         "新客户端",
         {"检测资源版本信息完成..."}},
        {"checked, update forced",
         [reply](GameLogic* l, Global* g) {
             // Mode 2 differs from mode 1 in the type of the notice; flags, text and status line
             // are the same.
             l->mVersionChecked = true;
             g->mUpdateMode = 2;
             l->setVersionData(reply);
         },
         {},
         NoticeLayer::kUpdateForced,
         "新客户端",
         {"检测资源版本信息完成..."}},
        {"packs needed",
         [](GameLogic* l, Global*) {
             // The notice joins a fixed sentence and mDownloadText, so the size shown is the one
             // set here.
             l->mGoDownloadCheck = l->mHasNewRes = true;
             l->mDownloadText = "共1个文件,2.0K";
         },
         {},
         NoticeLayer::kDownload,
         "当前版本不是最新版本,需要下载资源.共1个文件,2.0K",
         {"检测资源版本信息完成..."}},
        {"packs needed in local mode: scripts start, the tick ends there",
         [](GameLogic* l, Global* g) {
             // mStartDownload is set as a marker. It is still set afterwards, which shows that the
             // tick returned before the download step; for the same reason mStartScript is set
             // while the scripts are not yet running.
             l->mGoDownloadCheck = l->mHasNewRes = true;
             g->mIsLocal = true;
             l->mStartDownload = true;
         },
         {.startDownload = true, .startScript = true},
         0,
         "",
         {}},
        {"download starts",
         [](GameLogic* l, Global*) { l->mStartDownload = true; },
         {},
         0,
         "",
         {"正在下载资源,请稍候..."}},
        {"a pack failed: the version request again",
         [](GameLogic* l, Global*) { l->mLoadError = true; },
         {},
         0,
         "",
         {"需要重新加载", "正在检测资源版本信息,请稍候..."}},
        {"download and reload in one tick, in step order",
         [](GameLogic* l, Global*) { l->mStartDownload = l->mLoadError = true; },
         {},
         0,
         "",
         {"正在下载资源,请稍候...", "需要重新加载", "正在检测资源版本信息,请稍候..."}},
        {"scripts start",
         [](GameLogic* l, Global*) { l->mStartScript = true; },
         {.startScript = true, .scriptRunning = true},
         0,
         "",
         {}},
    };
    for (const LauncherStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        // GameLogic and Global live on between cases. Without this, the local mode or running
        // scripts of one case would change the next.
        logic()->reset();
        global()->mUpdateMode = 0;
        global()->mIsLocal = false;
        global()->mScriptRunning = false;
        StartScene* launcher = makeLauncher();
        ASSERT_NE(launcher, nullptr);
        // The state is set after the launcher is built, because building it can itself change
        // mIsLocal.
        c.given(logic(), global());
        kite::test::LogCapture capture;
        launcher->update(0.1f);
        const std::vector<std::string> lines = capture.logLines();
        EXPECT_EQ(flagsOf(logic(), global()), c.after);
        const std::vector<std::string> statuses = statusLines(lines);
        EXPECT_TRUE(inOrderAmong(c.statuses, statuses)) << ::testing::PrintToString(statuses);
        // The ordered search passes for an empty list whatever was shown, so a case that expects
        // no status needs this exact comparison.
        if (c.statuses.empty()) {
            EXPECT_EQ(statuses, c.statuses);
        }
        NoticeLayer* shown = notice(launcher);
        if (c.noticeType == 0) {
            EXPECT_EQ(shown, nullptr);
        } else {
            ASSERT_NE(shown, nullptr);
            EXPECT_TRUE(shown->isVisible());
            EXPECT_EQ(shown->mType, c.noticeType);
            EXPECT_EQ(shown->mTitle, "提示");
            EXPECT_EQ(shown->mText, c.noticeText);
            EXPECT_EQ(labelText(shown, NoticeLayer::kTextTag), c.noticeText);
            // The launcher's own children use z-orders 0 and 1, so the panel lies above them.
            EXPECT_EQ(shown->getLocalZOrder(), 50);
        }
    }
}

TEST_F(StartSceneUpdateTest, AReplyIsCheckedOnce) {
    StartScene* launcher = makeLauncher();
    ASSERT_NE(launcher, nullptr);
    logic()->mVersionReceived = true;
    logic()->setVersionData(VersionData::create());
    kite::test::LogCapture capture;
    launcher->update(0.1f);
    // This flag marks the reply as dealt with. mVersionReceived alone would not keep the second
    // tick from taking the same reply again.
    EXPECT_TRUE(logic()->mVersionHandled);
    launcher->update(0.1f);
    // The check and the portal store each log once at most (nothing while they are not built).
    const std::string& text = capture.stop();
    for (const char* mark : {"checkVersion---\n", "savePortalUrl----"}) {
        int count = 0;
        // Counts the places where the mark starts; going on from at + 1 keeps the search from
        // finding the same place again.
        for (size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) ++count;
        EXPECT_LE(count, 1) << mark;
    }
}

TEST_F(StartSceneUpdateTest, TheScriptsStartOnce) {
    StartScene* launcher = makeLauncher();
    ASSERT_NE(launcher, nullptr);
    // The step table shows that this flag stays set once the scripts run, so the second tick meets
    // it again. The single log line proves that it does not start them twice.
    logic()->mStartScript = true;
    kite::test::LogCapture capture;
    launcher->update(0.1f);
    launcher->update(0.1f);
    const std::vector<std::string> lines = capture.logLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "startLoadScript---"), 1);
    EXPECT_FALSE(launcher->mScriptsNotStarted);
}

TEST_F(StartSceneUpdateTest, TheLocalModeStartsTheScriptsOnTheNextTick) {
    StartScene* launcher = makeLauncher();
    ASSERT_NE(launcher, nullptr);
    global()->mIsLocal = true;
    // The first tick turns these flags into mStartScript and ends there; the second tick finds
    // that flag and starts the scripts.
    logic()->mGoDownloadCheck = logic()->mHasNewRes = true;
    launcher->update(0.1f);
    EXPECT_FALSE(global()->mScriptRunning);
    launcher->update(0.1f);
    EXPECT_TRUE(global()->mScriptRunning);
    EXPECT_EQ(notice(launcher), nullptr) << "no download question";
}

TEST_F(StartSceneUpdateTest, TheScriptStartPicksTheHall) {
    StartScene* launcher = makeLauncher();
    ASSERT_NE(launcher, nullptr);
    logic()->setVersionData(VersionData::create());
    // Two halls in the list, the number that the script start logs below.
    logic()->mHallList.pushBack(HallServer::create());
    logic()->mHallList.pushBack(HallServer::create());
    logic()->mStartScript = true;
    kite::test::LogCapture capture;
    launcher->update(0.1f);
    const std::vector<std::string> lines = capture.logLines();
    EXPECT_TRUE(hasLine(lines, "HallList len==2"));
    EXPECT_TRUE(global()->mScriptRunning);
}

TEST_F(StartSceneUpdateTest, TheReplysMessageIsShownAtTheScriptStartOnlyWhenSet) {
    if (!alertsObserved()) GTEST_SKIP() << "the system alert is not built yet";
    for (const char* message : {"", "维护通知"}) {
        SCOPED_TRACE(message);
        // The second pass must not see the reply or the start flag of the first.
        logic()->reset();
        StartScene* launcher = makeLauncher();
        ASSERT_NE(launcher, nullptr);
        VersionData* reply = VersionData::create();
        reply->msg = message;
        logic()->setVersionData(reply);
        logic()->mStartScript = true;
        std::vector<std::string> alerts;
        // The observer holds a reference to the local vector, so it has to be removed before the
        // vector goes out of scope at the end of the pass.
        setAlertObserver([&alerts](const AlertRecord& alert) { alerts.push_back(alert.message); });
        launcher->update(0.1f);
        setAlertObserver(nullptr);
        // *message is the first character, which is zero for the empty string. An empty message
        // must therefore give no alert at all, not an alert without text.
        EXPECT_EQ(alerts, *message ? std::vector<std::string>{message} : std::vector<std::string>{});
    }
}

// A sample is the byte count and time from which the speed is measured; the case sets one in the
// past so that no test has to wait.
struct LauncherProgressCase {
    const char* name;
    int64_t doneBytes;
    int64_t allBytes;
    int64_t sampleAgoMillis; // 0: no sample yet
    int64_t sampledBytes;
    const char* percentText;
    double speedLow, speedHigh;
};

TEST_F(StartSceneUpdateTest, TheProgressLineShowsPercentAndSpeed) {
    constexpr int64_t kGiB = 1ll << 30;
    // 1024000 bytes in 1000 ms are 1000 KB a second; the few milliseconds that the test takes only
    // lower this, hence the bound of 990. 100 bytes after a sample of 500 would give a negative
    // speed and show 0. 3 GiB does not fit a signed 32-bit number and 6 GiB not even an unsigned
    // one. For the 100 ms sample, 4096 bytes would come to 40 k/s, but it is too young to count,
    // so the earlier speed of 0 stays.
    const LauncherProgressCase cases[] = {
        {"first sample", 512, 1024, 0, 0, "50.00%", 0, 0},
        {"half, 1000 KB in a second", 1024000, 2048000, 1000, 0, "50.00%", 990, 1000.01},
        {"past the whole is 100", 3000, 2000, 0, 0, "100.00%", 0, 0},
        {"nothing to fetch shows 100", 10, 0, 0, 0, "100.00%", 0, 0},
        {"fewer bytes than sampled: speed 0", 100, 1000, 1000, 500, "10.00%", 0, 0},
        {"sizes past 32 bits", 3 * kGiB, 6 * kGiB, 1000, 0, "50.00%", 3 * kGiB / 1024.0 * 0.99,
         3 * kGiB / 1024.0 + 1},
        {"a sample less than 200 ms old keeps the speed", 4096, 8192, 100, 0, "50.00%", 0, 0},
    };
    for (const LauncherProgressCase& c : cases) {
        SCOPED_TRACE(c.name);
        logic()->reset();
        StartScene* launcher = makeLauncher();
        ASSERT_NE(launcher, nullptr);
        // While this flag is set, update writes the progress line into the status label.
        logic()->mDownloading = true;
        logic()->mResuploadsize = c.doneBytes;
        logic()->mResAllSize = c.allBytes;
        // With 0 the launcher keeps the sample fields it was made with, which is the state before
        // a first measurement.
        if (c.sampleAgoMillis) {
            launcher->mSpeedTime = getCurrentMillis() - c.sampleAgoMillis;
            launcher->mSpeedBytes = c.sampledBytes;
        }
        launcher->update(0.1f);
        const std::string line = labelText(launcher, StartScene::kStatusTag);
        const std::string head = std::string("正在下载资源 ") + c.percentText + "  ";
        // rfind with position 0 looks at the start alone, so this tests that the line begins with
        // the text and the percentage.
        ASSERT_EQ(line.rfind(head, 0), 0u) << line;
        ASSERT_EQ(line.substr(line.size() - 4), " k/s") << line;
        // Parsing begins right after the head and stops at the space before the unit, so just the
        // number is read.
        const double speed = std::strtod(line.c_str() + head.size(), nullptr);
        EXPECT_GE(speed, c.speedLow) << line;
        EXPECT_LE(speed, c.speedHigh) << line;
        EXPECT_GE(launcher->mSpeed, 0.0f);
    }
}

TEST_F(StartSceneUpdateTest, TheProgressLineStaysWhileTheFlagIsSet) {
    StartScene* launcher = makeLauncher();
    ASSERT_NE(launcher, nullptr);
    logic()->mDownloading = true;
    logic()->mResAllSize = 100;
    // The failed-pack step writes its own status in the same tick. The progress line is written
    // after it, so the label ends with 0.00%: nothing of the 100 bytes has been fetched.
    logic()->mLoadError = true;
    launcher->update(0.1f);
    EXPECT_EQ(labelText(launcher, StartScene::kStatusTag).rfind("正在下载资源 0.00%", 0), 0u)
        << "after a failed pack the progress line wins the status line";
}

} // namespace
} // namespace kite::app::launchertest
