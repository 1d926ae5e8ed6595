/*
 * Checks what GameLogic decides from a version reply and from failed requests: whether to offer or
 * force a client update, which resource packs to download, which hall to pick and which address to
 * ask next. A case sets the local versions in Global, fills a reply or a list, calls one method
 * and reads the results from GameLogic, Global, the alerts and the log. Failed version requests
 * move through fallback state kept in Global, so the order of the calls matters there, while
 * failed script requests leave that state alone.
 */
#include "AppTestFixture.h"

#include "app/GameLogic.h"
#include "app/LauncherTexts.h"
#include "app/VersionData.h"

#include <cstdint>
#include <memory>

namespace kite::apptest {
namespace {

using app::GameLogic;
using app::Global;

// A GameLogic of the case, released at its end.
class VersionBookkeepingFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        logic = new GameLogic();
        Global::getInstance()->mGameLogic = logic;
    }

    // The reply is handed over first and filled in by the case afterwards. This works because the
    // logic keeps the object itself and reads it only in checkVersion.
    app::VersionData* reply() {
        app::VersionData* data = app::VersionData::create();
        logic->setVersionData(data);
        return data;
    }
    // Sizes are 64-bit because some cases use single packs larger than 32 bits can hold.
    static app::ResVersionInfo* pack(int version, int64_t size) {
        app::ResVersionInfo* info = app::ResVersionInfo::create();
        info->currVersion = version;
        info->size = size;
        return info;
    }

    GameLogic* logic = nullptr;
};

struct AppVersionCompareCase {
    const char* app;
    const char* target;
    // Seen from the app: -1 when it is older than the target, 1 when it is newer.
    int result;
    const char* note;
};

TEST_F(VersionBookkeepingFixture, CompareAppVersionOrdersMajorThenMinor) {
    // The major number decides alone when it differs: for 1.2 against 0.9, 1 > 0 gives 1 and the
    // minors 2 and 9 are not weighed. A text without a dot becomes 0.0, so an app version of "1"
    // is older than "1.0".
    const AppVersionCompareCase cases[] = {
        {"1.2", "1.2", 0, "equal"},
        {"1.2", "1.3", -1, "newer minor offered"},
        {"1.2", "2.0", -1, "newer major offered"},
        {"1.2", "1.1", 1, "older minor offered"},
        // Deviations: an older major with a larger minor is older, not newer.
        {"1.2", "0.9", 1, "deviation: older major, larger minor"},
        {"2.0", "1.5", 1, "deviation: newer app major, smaller minor"},
        {"1.2", "7", 1, "no dot reads as 0.0"},
        {"1", "1.0", -1, "app without a dot reads as 0.0"},
        {"1.2.9", "1.2.1", 0, "only two numbers count"},
        {"1.10", "1.9", 1, "numbers, not texts"},
    };
    for (const AppVersionCompareCase& c : cases) {
        // The method takes only the target; the app's own version comes from Global.
        Global::getInstance()->mAppCppVersion = c.app;
        EXPECT_EQ(logic->compareAppVersion(c.target), c.result)
            << c.app << " vs " << c.target << ": " << c.note;
    }
    EXPECT_TRUE(hasLine("cver =1.10 tcver=1.9 == 1 "));
}

struct UpdateModeCase {
    const char* uploadUrl;
    const char* uploadVersion;
    const char* forceVersion;
    // The mode left by an earlier reply, set beforehand to show that checkVersion overwrites it.
    int modeBefore;
    int mode;
};

TEST_F(VersionBookkeepingFixture, EveryReplySetsTheUpdateMode) {
    Global::getInstance()->mAppCppVersion = "1.2";
    // Mode 0 offers nothing, 1 offers an update and 2 forces one. Without an address the mode is 0
    // whatever the versions say. Otherwise a force version equal to or above the app's 1.2 gives
    // 2, even if the upload version is older; failing that, an upload version equal to or above
    // 1.2 gives 1.
    const UpdateModeCase cases[] = {
        {"", "9.9", "9.9", 0, 0},
        // A reply without a client update clears an earlier offer.
        {"", "", "", 1, 0},
        {"", "", "", 2, 0},
        {"http://x/app", "1.3", "0.1", 0, 1},
        {"http://x/app", "1.2", "0.1", 0, 1},
        {"http://x/app", "1.1", "0.1", 2, 0},
        {"http://x/app", "1.1", "1.2", 0, 2},
        {"http://x/app", "2.0", "1.5", 0, 2},
    };
    for (const UpdateModeCase& c : cases) {
        app::VersionData* data = reply();
        data->uploadUrl = c.uploadUrl;
        data->uploadVersion = c.uploadVersion;
        data->forceUploadVersion = c.forceVersion;
        Global::getInstance()->mUpdateMode = c.modeBefore;
        logic->checkVersion();
        EXPECT_EQ(Global::getInstance()->mUpdateMode, c.mode)
            << c.uploadUrl << " " << c.uploadVersion << " " << c.forceVersion << " from " << c.modeBefore;
    }
}

TEST_F(VersionBookkeepingFixture, PacksNewerThanTheLocalVersionAreChosen) {
    Global* global = Global::getInstance();
    // Only packs strictly above 3 are taken, so 2 and 3 are passed over while 4 and 6 stay in the
    // order of the reply.
    global->mResVersion = "3";
    global->mVersion = "1.0.3";
    app::VersionData* data = reply();
    data->clientVersion = "1.0";
    data->res.pushBack(pack(2, 100));
    data->res.pushBack(pack(3, 200));
    data->res.pushBack(pack(4, 1024));
    data->res.pushBack(pack(6, 512));
    logic->checkVersion();
    // Must hold before the two entries are read by index.
    ASSERT_EQ(logic->mDownloadList.size(), 2u);
    EXPECT_EQ(logic->mDownloadList.at(0)->currVersion, 4);
    EXPECT_EQ(logic->mDownloadList.at(1)->currVersion, 6);
    // 1024 + 512 = 1536 bytes, and 1536 / 1024 gives the 1.5K of the text.
    EXPECT_EQ(logic->mResAllSize, 1536);
    EXPECT_EQ(logic->mResuploadsize, 0);
    EXPECT_EQ(logic->mDownloadText, "共2个文件,1.5K");
    EXPECT_TRUE(logic->mHasNewRes);
    EXPECT_TRUE(logic->mVersionChecked);
    EXPECT_TRUE(hasLine("checkVersion---3-3"));
    EXPECT_TRUE(hasLine("allsize ==1536"));
    EXPECT_TRUE(hasLine("sss size ==1.5K"));
}

TEST_F(VersionBookkeepingFixture, NoPackChosenGivesAnEmptySummary) {
    Global::getInstance()->mResVersion = "9";
    app::VersionData* data = reply();
    // Version 9 equals the local one, so the pack is left out and its large size must not reach
    // the summary.
    data->res.pushBack(pack(9, 5000000000LL));
    logic->checkVersion();
    EXPECT_TRUE(logic->mDownloadList.empty());
    EXPECT_FALSE(logic->mHasNewRes);
    EXPECT_TRUE(logic->mVersionChecked);
    // A total of zero is shown as 1K, not 0K.
    EXPECT_EQ(logic->mDownloadText, "共0个文件,1K");
}

TEST_F(VersionBookkeepingFixture, PackSizesAddUpBeyondThirtyTwoBits) {
    Global::getInstance()->mResVersion = "0";
    app::VersionData* data = reply();
    // One size already exceeds a signed 32-bit number, and the sum of 6000000000 exceeds an
    // unsigned one. Divided by 1048576 it is 5722.05, shown as 5722.0M.
    data->res.pushBack(pack(1, 3000000000LL));
    data->res.pushBack(pack(2, 3000000000LL));
    logic->checkVersion();
    EXPECT_EQ(logic->mResAllSize, 6000000000LL);
    EXPECT_EQ(logic->mDownloadText, "共2个文件,5722.0M");
}

// Sizes are the reply's: a total past the 64-bit range stays at its end, never wraps.
TEST_F(VersionBookkeepingFixture, PackSizesPastTheSixtyFourBitRangeStayAtItsEnd) {
    Global::getInstance()->mResVersion = "0";
    app::VersionData* data = reply();
    data->res.pushBack(pack(1, 9000000000000000000LL));
    data->res.pushBack(pack(2, 9000000000000000000LL));
    // Added once the total is already at its limit, so the clamp has to hold for later packs too.
    // The packs themselves all stay in the list.
    data->res.pushBack(pack(3, 5));
    logic->checkVersion();
    EXPECT_EQ(logic->mResAllSize, INT64_MAX);
    EXPECT_EQ(logic->mDownloadList.size(), 3u);
    EXPECT_TRUE(hasLine("allsize ==9223372036854775807"));
}

struct BestHallCase {
    std::vector<int> qualities;
    int chosen; // index, or -1
};

TEST_F(VersionBookkeepingFixture, BestHallServerIsTheFirstOfLowestQualityBelowTheBound) {
    // The bound is exclusive: 10000 is refused and 9999 accepted. In 50, 20, 20, 70 the two lowest
    // tie and the earlier one, index 1, wins.
    const BestHallCase cases[] = {
        {{}, -1},    {{10000}, -1},         {{10001, 20000}, -1},
        {{9999}, 0}, {{50, 20, 20, 70}, 1}, {{30, 10000, 29}, 2},
    };
    for (const BestHallCase& c : cases) {
        // One GameLogic serves all the cases, so halls of the previous one have to go first.
        logic->mHallList.clear();
        for (int quality : c.qualities) {
            app::HallServer* hall = app::HallServer::create();
            hall->quality = quality;
            logic->mHallList.pushBack(hall);
        }
        app::HallServer* best = logic->getBestHallServer();
        if (c.chosen < 0) {
            EXPECT_EQ(best, nullptr);
        } else {
            // Compares the objects, not their qualities; otherwise the two halls of quality 20
            // could not be told apart.
            EXPECT_EQ(best, logic->mHallList.at(static_cast<ssize_t>(c.chosen)));
        }
    }
}

TEST_F(VersionBookkeepingFixture, PortalAddressesAreStoredInOrder) {
    logic->savePortalUrl({"http://a/", "http://b/", "http://c/"});
    EXPECT_TRUE(hasLine("savePortalUrl----3"));
    EXPECT_EQ(logic->getPortalUrl(0), "http://a/");
    EXPECT_EQ(logic->getPortalUrl(2), "http://c/");
    // Index 3 equals the count and is already outside; it and a negative index give an empty text.
    EXPECT_EQ(logic->getPortalUrl(3), "");
    EXPECT_EQ(logic->getPortalUrl(-1), "");
    // A shorter list hides the rest without removing it.
    logic->savePortalUrl({"http://d/"});
    EXPECT_EQ(logic->getPortalUrl(0), "http://d/");
    EXPECT_EQ(logic->getPortalUrl(1), "");
    // The old entry is still in local storage, so getPortalUrl has to go by the saved count and
    // not by whether a key exists.
    EXPECT_EQ(localStorageGetItem("portalurl_1"), "http://b/");
}

// The address the launcher asks next, as it reads the fallback state.
std::string nextVersionServiceAddress(GameLogic* logic) {
    const Global* global = Global::getInstance();
    // The server flag outranks the portal flag, and the login address is what remains when both
    // are off.
    if (global->mUseServerUrl) return global->mServerUrl;
    if (global->mUsePortal) return logic->getPortalUrl(global->mPortalIndex);
    return global->mLoginUrl;
}

TEST_F(VersionBookkeepingFixture, FailedRequestsWalkServerLoginThenPortalsThenAlertOnce) {
    Global* global = Global::getInstance();
    global->mServerUrl = "http://server/";
    global->mLoginUrl = "http://login/";
    logic->savePortalUrl({"http://p0/", "http://p1/"});
    // Starts with the address in use before any failure, so four failures give five entries.
    std::vector<std::string> asked{nextVersionServiceAddress(logic)};
    // The first failure leaves the server for the login address, the second turns to portal 0 and
    // the third to portal 1. The fourth moves the index to 2, past the list, which gives an empty
    // address and the only alert.
    for (int i = 0; i < 4; ++i) {
        logic->httpVisitFail("version");
        asked.push_back(nextVersionServiceAddress(logic));
        EXPECT_EQ(alerts.size(), i < 3 ? 0u : 1u) << "after failure " << i + 1;
    }
    const std::vector<std::string> expected{"http://server/", "http://login/", "http://p0/", "http://p1/",
                                            ""};
    EXPECT_EQ(asked, expected);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].title, "提示");
    EXPECT_EQ(alerts[0].message, "服务器维护中，请稍后再试");
    EXPECT_EQ(alerts[0].buttons, "关闭");
    EXPECT_TRUE(hasLine("SqliteUrlIndex/len----2/2"));
    EXPECT_TRUE(hasLine("[alert] 提示 | 服务器维护中，请稍后再试 | 关闭"));
    EXPECT_TRUE(hasLine("showSysNotice==服务器维护中，请稍后再试"));
}

TEST_F(VersionBookkeepingFixture, WithoutPortalsTheAlertFollowsTheLoginAddress) {
    Global::getInstance()->mServerUrl = "http://server/";
    logic->httpVisitFail("version");
    EXPECT_TRUE(alerts.empty());
    // With no portals stored, index 0 is already at the end of the list, so leaving the login
    // address brings the alert at once.
    logic->httpVisitFail("version");
    EXPECT_EQ(alerts.size(), 1u);
    EXPECT_TRUE(hasLine("SqliteUrlIndex/len----0/0"));
}

TEST_F(VersionBookkeepingFixture, LocalModeStartsTheScriptsWithoutMovingOn) {
    Global* global = Global::getInstance();
    // In local mode a failed version request sets the start flag and leaves the fallback state
    // where it was.
    global->mIsLocal = true;
    logic->httpVisitFail("version");
    EXPECT_TRUE(logic->mStartScript);
    EXPECT_TRUE(global->mUseServerUrl);
    EXPECT_FALSE(global->mUsePortal);
    EXPECT_TRUE(alerts.empty());
}

TEST_F(VersionBookkeepingFixture, AFailedScriptRequestOnlyLogs) {
    Global* global = Global::getInstance();
    logic->savePortalUrl({"http://p0/"});
    // One state for each stage of the fallback: server, login, portal 0, and an index past the
    // single portal.
    const struct {
        bool useServer;
        bool usePortal;
        int index;
    } states[] = {{true, false, 0}, {false, false, 0}, {false, true, 0}, {false, true, 1}};
    for (const auto& state : states) {
        global->mUseServerUrl = state.useServer;
        global->mUsePortal = state.usePortal;
        global->mPortalIndex = state.index;
        global->mIsLocal = false;
        logic->httpVisitFail("js_lobby");
        EXPECT_EQ(global->mUseServerUrl, state.useServer);
        EXPECT_EQ(global->mUsePortal, state.usePortal);
        EXPECT_EQ(global->mPortalIndex, state.index);
    }
    // Even local mode does not start the scripts when the failed request is not the version one.
    global->mIsLocal = true;
    logic->httpVisitFail("js_lobby");
    EXPECT_FALSE(logic->mStartScript);
    EXPECT_TRUE(alerts.empty());
    // Four failures from the loop and one in local mode.
    EXPECT_EQ(countLine("httpVisitFail----js_lobby"), 5);
    // This line belongs to the portal step of a version failure; with one portal stored it would
    // read 0/1.
    EXPECT_FALSE(hasLine("SqliteUrlIndex/len----0/1"));
}

} // namespace
} // namespace kite::apptest
