/*
 * Checks the traffic between C++ and the scripts: CallJS calls made towards script objects, and
 * GameLogic::doSomeString commands that change Global or lead to such calls. The fixture runs
 * script objects that note their calls, so a C++ call ends as text in the script array calls,
 * which takeCalls reads and empties. Global's mScriptRunning is the gate that some calls wait for,
 * so a case that expects a gated call sets it first. Log lines are the second witness, since
 * several calls log even when nothing reaches the scripts.
 */
#include "AppScriptFixture.h"
#include "ServiceWorld.h"

#include "app/CallJS.h"
#include "app/GameLogic.h"
#include "app/ServerAddress.h"

#include <functional>

namespace kite::apptest {
namespace {

using app::CallJS;
using app::Global;

// The noting sGameConfig and CppCall.
const std::string kRecordingObjects = std::string(kNotingScripts) +
                                      "var sGameConfig = { getConfigData: noting('getConfigData') };\n" +
                                      kTestMain;

// CppCall is already defined after SetUp while mScriptRunning is still unset. An empty takeCalls()
// at that stage therefore comes from the gate and not from an absent script object.
class ScriptCallsFixture : public AppScriptFixture {
protected:
    void SetUp() override {
        AppScriptFixture::SetUp();
        run(kRecordingObjects);
        logic = new app::GameLogic();
        Global::getInstance()->mGameLogic = logic;
        call = CallJS::create();
        // The fixture and Global hold plain pointers, so this reference keeps the object alive for
        // the whole case.
        call->retain();
        Global::getInstance()->mCallJS = call;
    }

    // The calls noted since the last look.
    static std::string takeCalls() {
        // Joins the calls in the order they were made; an empty array gives an empty string.
        const std::string noted = eval("calls.join(' ')");
        // The noting functions look up calls by name each time they run, so they write to this new
        // array and each call is seen by one look only.
        run("calls = [];");
        return noted;
    }

    app::GameLogic* logic = nullptr;
    CallJS* call = nullptr;
};

struct ScriptCallCase {
    const char* what;
    std::function<void(CallJS*)> make;
    // Null means the expected text is built at run time, because it contains the caches folder. An
    // empty string means the call never reaches a script method, even with the gate open.
    const char* noted;
    // True for calls that are held back until mScriptRunning is set.
    bool gated;
};

TEST_F(ScriptCallsFixture, GatedCallsWaitForTheScriptsAndTheOthersAlwaysGoThrough) {
    const std::string caches = platform::folders().caches();
    const ScriptCallCase cases[] = {
        {"init", [](CallJS* c) { c->init(); }, "getConfigData()", false},
        {"getConfigData", [](CallJS* c) { c->getConfigData(); }, "getConfigData()", false},
        {"setDataToScript", [](CallJS* c) { c->setDataToScript(); }, "getInitdataFromCpp(1,apple,0.1.0,,0,)",
         false},
        {"getAppBaseVersion", [](CallJS* c) { c->getAppBaseVersion(); }, nullptr, false},
        {"getUUIDEnd", [](CallJS* c) { c->getUUIDEnd("id-1"); }, "getUUIDEnd(id-1)", false},
        {"payok", [](CallJS* c) { c->payok("o1", "paid"); }, "payok(o1,paid)", true},
        {"battery", [](CallJS* c) { c->getPhoneInfoForBatterySignalEnd(55, 50); },
         "getPhoneInfoForBatterySignalEnd(55,50)", true},
        {"gameEnd", [](CallJS* c) { c->doDownGameResEnd(3, "g", 5); }, "doDownGameResEnd(3,g,5)", true},
        {"gameSize", [](CallJS* c) { c->setGameResDownSize(3, "g", 5000000000LL); },
         "setGameResDownSize(3,g,5000000000)", true},
        {"testEnd", [](CallJS* c) { c->doDownTestResEnd(2); }, "doDownTestResEnd(2)", true},
        {"loadPicEnd", [](CallJS* c) { c->loadPicEnd("k", "n.png", 1); }, "loadPicEnd(k,n.png,1)", true},
        {"choosePicEnd", [](CallJS* c) { c->choosePicEnd(1, "QUJD"); }, "choosePicEnd(1,QUJD)", true},
        {"httpResultForjs", [](CallJS* c) { c->httpResultForjs("lobby", "{}"); }, "httpResultForjs(lobby,{})",
         true},
        {"upAvatarEnd 1", [](CallJS* c) { c->upAvatarEnd(1); }, "upAvatarEnd(1)", true},
        {"upAvatarEnd 2", [](CallJS* c) { c->upAvatarEnd(2); }, "", true},
        {"enterForeBackground", [](CallJS* c) { c->enterForeBackground(2); }, "enterForeBackground(2)", true},
        {"cleanLocalGameResVersion", [](CallJS* c) { c->cleanLocalGameResVersion(); },
         "cleanLocalGameResVersion()", true},
    };
    // The whole table runs with the gate closed and then with it open. payok, for example, must
    // give an empty text in the first round and payok(o1,paid) in the second, while init gives
    // getConfigData() in both.
    for (bool running : {false, true}) {
        Global::getInstance()->mScriptRunning = running;
        for (const ScriptCallCase& c : cases) {
            c.make(call);
            const std::string expected =
                c.noted ? std::string(c.noted) : "getAppBaseVersion(__Linux," + caches + ")";
            // The array is emptied after every row, so a stray call fails the row that made it and
            // not a later one.
            EXPECT_EQ(takeCalls(), c.gated && !running ? "" : expected) << c.what << " running " << running;
        }
    }
    // Each of these lines is written once per round whatever the gate says: payok logs although
    // its first call is held back, and upAvatarEnd(2) logs although it is never passed on. The
    // last line comes from sending the init data while no hall is chosen.
    EXPECT_EQ(countLine("cpp---upAvatarEnd---2"), 2);
    EXPECT_EQ(countLine("cpp------payok---"), 2);
    EXPECT_EQ(countLine("no curr hall"), 2);
}

// The hall supplies the fourth and fifth arguments, which are empty and 0 without one. Agent,
// version and promoter come from Global, here kite, 1.2.3 and p7.
TEST_F(ScriptCallsFixture, InitDataCarriesTheChosenHallServer) {
    app::HallServer* hall = app::HallServer::create();
    hall->serverIp = "10.0.0.1";
    hall->webSocketPort = 8080;
    logic->setCurHall(hall);
    Global* global = Global::getInstance();
    global->mAgent = "kite";
    global->mVersion = "1.2.3";
    global->mPromoter = "p7";
    call->setDataToScript();
    EXPECT_EQ(takeCalls(), "getInitdataFromCpp(1,kite,1.2.3,10.0.0.1,8080,p7)");
    EXPECT_FALSE(hasLine("no curr hall"));
}

TEST_F(ScriptCallsFixture, MissingObjectsAndMethodsAreSkippedWithoutAnError) {
    // With the gate open, an empty result below can only come from the lookup of the object or
    // method.
    Global::getInstance()->mScriptRunning = true;
    // Covers two ways for a method to be absent: the property is gone, or it is there but holds
    // undefined.
    run("delete CppCall.payok; CppCall.enterForeBackground = undefined;");
    call->payok("o", "m");
    call->enterForeBackground(1);
    EXPECT_FALSE(CallJS::callScript("CppCall", "payok", {"o", "m"}));
    // A number in place of the object must be refused as well, not only an undefined name.
    run("CppCall = 7;");
    EXPECT_FALSE(CallJS::callScript("CppCall", "getUUIDEnd", {"x"}));
    run("sGameConfig = undefined;");
    call->getConfigData();
    EXPECT_EQ(takeCalls(), "");
    // Nothing is left pending: the world goes on.
    EXPECT_EQ(eval("1 + 1"), "2");
    // callScript finds any global object by name, so the array itself can be the target. push adds
    // the bare text, which is why no brackets appear in the result.
    EXPECT_TRUE(CallJS::callScript("calls", "push", {"after"}));
    EXPECT_EQ(takeCalls(), "after");
}

// The exception turns into a false result. It must not stay pending in the script context, or the
// sum evaluated at the end would fail too.
TEST_F(ScriptCallsFixture, AThrowingMethodFailsTheCallOnly) {
    run("CppCall.getUUIDEnd = function () { throw new Error('boom'); };");
    EXPECT_FALSE(CallJS::callScript("CppCall", "getUUIDEnd", {"x"}));
    call->getUUIDEnd("y");
    EXPECT_EQ(eval("1 + 2"), "3");
}

// A call that meets the closed gate is dropped and not kept for later: after three notifications
// only the last two arrive, with 2 for background and 1 for foreground. The log still counts both
// background notifications.
TEST_F(ScriptCallsFixture, BackgroundAndForegroundReachTheScriptsOnceTheyRun) {
    logic->applicationDidEnterBackground();
    EXPECT_EQ(takeCalls(), "");
    Global::getInstance()->mScriptRunning = true;
    logic->applicationDidEnterBackground();
    logic->applicationWillEnterForeground();
    EXPECT_EQ(takeCalls(), "enterForeBackground(2) enterForeBackground(1)");
    EXPECT_EQ(countLine("applicationDidEnterBackground----"), 2);
    EXPECT_TRUE(hasLine("cpp---enterForeBackground---1"));
}

TEST_F(ScriptCallsFixture, CommandOneTakesTheConfiguration) {
    logic->doSomeString(1, "http://server/", "1.0|4", "http://res/", "hall", "http://login/");
    Global* global = Global::getInstance();
    EXPECT_EQ(global->mServerUrl, "http://server/");
    EXPECT_EQ(global->mVersionInfo, "1.0|4");
    EXPECT_EQ(global->mAvatarUrl, "http://res/avatar/");
    EXPECT_EQ(global->mUpAvatarUrl, "http://res/upAvatar.do");
    EXPECT_EQ(global->mLoginUrl, "http://login/");
    const std::vector<std::string> expected{"GameLogic=doSomeString=1",  "serverurl==http://server/",
                                            "versioninfo==1.0|4",        "serverloginUrlIp==http://login/",
                                            "serverResUrl==http://res/", "versionfor==hall"};
    const std::vector<std::string> lines = logLines();
    const int first = lineIndex(expected[0]);
    // The iterators below are computed from this index, so a line that was not found has to stop
    // the case here.
    ASSERT_GE(first, 0);
    ASSERT_GE(lines.size(), first + expected.size());
    // Compares six neighbouring lines, so their order counts and no other line may come between
    // them.
    EXPECT_EQ(std::vector<std::string>(lines.begin() + first, lines.begin() + first + 6), expected);
}

// A profile address wins over the script's, and the provider is asked only when both are empty.
// The provided column proves that: it is 1 in the last row alone.
TEST_F(ScriptCallsFixture, TheServerAddressComesFromTheProfileTheScriptsOrTheProvider) {
    int provided = 0;
    // The lambda refers to a local variable, so the provider has to be taken out again before this
    // function returns.
    app::setServerAddressProvider([&provided]() {
        ++provided;
        return std::string("http://127.0.0.1:9/");
    });
    const struct {
        const char* profile;
        const char* script;
        const char* server;
        int provided;
    } cases[] = {
        {"", "http://script/", "http://script/", 0},
        {"https://profile/", "http://script/", "https://profile/", 0},
        {"https://profile/", "", "https://profile/", 0},
        {"", "", "http://127.0.0.1:9/", 1},
    };
    for (const auto& c : cases) {
        // Each row starts from the defaults, so nothing carries over from the row before.
        platform::DeviceProfile profile = platform::DeviceProfile::defaults();
        profile.versionService = c.profile;
        platform::setDeviceProfile(profile);
        provided = 0;
        logic->doSomeString(1, c.script, "1.0|0", "", "", "");
        EXPECT_EQ(Global::getInstance()->mServerUrl, c.server) << c.profile << " / " << c.script;
        EXPECT_EQ(provided, c.provided);
    }
    app::setServerAddressProvider(nullptr);
    platform::resetDeviceProfile();
    // With no source left the stored address becomes empty; the provider's address from the last
    // row is not kept.
    logic->doSomeString(1, "", "1.0|0", "", "", "");
    EXPECT_EQ(Global::getInstance()->mServerUrl, "");
}

TEST_F(ScriptCallsFixture, CommandThreeSendsTheInitDataAndCleansAfterANewUpdateFolder) {
    Global* global = Global::getInstance();
    // The cleaning call is gated while the init data is not, so without this flag only the first
    // of the two calls would be noted.
    global->mScriptRunning = true;
    global->mNewUpdateDir = true;
    logic->doSomeString(3, "", "", "", "", "");
    EXPECT_EQ(takeCalls(), "getInitdataFromCpp(1,apple,0.1.0,,0,) cleanLocalGameResVersion()");
    EXPECT_FALSE(global->mNewUpdateDir);
    // The first command cleared mNewUpdateDir, so the repeat sends the init data without cleaning
    // again.
    logic->doSomeString(3, "", "", "", "", "");
    EXPECT_EQ(takeCalls(), "getInitdataFromCpp(1,apple,0.1.0,,0,)");
}

TEST_F(ScriptCallsFixture, OtherCodesOnlyLog) {
    Global* global = Global::getInstance();
    const std::string before = global->mServerUrl;
    // Several of these codes lie right beside ones that do work, such as 17 and 888. The texts are
    // filled in so that a code wrongly treated as a command would have something to store.
    for (int code : {0, -1, 18, 19, 886, 887, 100000}) {
        clearLog();
        logic->doSomeString(code, "http://x/", "1|2", "r", "v", "l");
        EXPECT_EQ(logLines(), std::vector<std::string>{"GameLogic=doSomeString=" + std::to_string(code)});
    }
    EXPECT_EQ(global->mServerUrl, before);
    EXPECT_EQ(takeCalls(), "");
}

} // namespace
} // namespace kite::apptest
