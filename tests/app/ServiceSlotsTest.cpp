/*
 * Drives the payment entry points and other service slots of GameLogic, partly from script through
 * GameJSB and partly from C++. What comes out is checked in four places: the log, the payment
 * fields of Global, the noted channel calls and the calls on CppCall. The fixture runs
 * GameConfig.js but leaves main.js to startMain, so until a case calls that, CppCall does not
 * exist and gated calls are held back. Rows and steps within a case often build on state left in
 * Global by earlier ones.
 */
#include "ServiceWorld.h"

#include "app/ChannelSeams.h"

namespace kite::apptest {
namespace {

using app::Global;

// The service slots and payment entry points from the app's script world, the channel calls
// noted.
class ServiceSlotsTest : public ServiceWorldFixture {
protected:
    // Observes from the construction of the fixture until its destruction, so set-up is covered
    // too. A case that repeats a call clears the list first.
    ChannelNotes notes;
    // Has to stay below notes, because members are initialised in the order of their declaration.
    std::vector<std::string>& channels = notes.calls;
};

TEST_F(ServiceSlotsTest, GameConfigSeesTheDefaultsBeforeTheServiceIsSet) {
    // GameConfig.js ran before setService, so the bindings answered by themselves: an empty text,
    // 255 and true, joined with commas. The absent log lines show that GameLogic was not reached.
    EXPECT_EQ(eval("configDefaults"), ",255,true");
    EXPECT_FALSE(hasLine("getVerifyOrderNos---"));
    EXPECT_FALSE(hasLine("pixelReadFromRenderTexture=0-0-1-1"));
    // Once connected the same calls reach GameLogic.
    EXPECT_EQ(eval("cc.GameJSB.sharedGJSB().getVerifyOrderNos(1, 'u')"), "");
    EXPECT_TRUE(hasLine("getVerifyOrderNos---"));
}

TEST_F(ServiceSlotsTest, SlotsLogAndRecordThePayment) {
    Global* g = Global::getInstance();
    run("var j = cc.GameJSB.sharedGJSB(); j.openSdkView(4); j.setVPaylogState('O-1', 3); "
        "j.sendLocalPushMsg('m');");
    EXPECT_TRUE(hasLine("GameLogic=openSdkView=4"));
    EXPECT_TRUE(hasLine("setVPaylogState==O-1 == 3"));
    // The user id is read from its leading digits, so 12ab gives 12 and x gives 0. The agent is
    // compared with its case: apple leads to the channel, while Apple only has its payment stored
    // and logged. A null channel means no channel call.
    const struct {
        const char* agent;
        const char* uid;
        int64_t storedUid;
        const char* channel;
    } cases[] = {{"apple", "9001", 9001, "iosBuyProduct(p1)"},
                 {"apple", "12ab", 12, "iosBuyProduct(p1)"},
                 {"kite", "x", 0, nullptr},
                 {"Apple", "77", 77, nullptr}};
    for (const auto& c : cases) {
        g->mAgent = c.agent;
        channels.clear();
        clearLog();
        run(std::string("cc.GameJSB.sharedGJSB().gotoPay('p1', 't', 1, 7, '") + c.uid + "');");
        EXPECT_EQ(g->mPayZoneId, 7);
        EXPECT_EQ(g->mPayUid, c.storedUid) << c.uid;
        EXPECT_EQ(channels, c.channel ? std::vector<std::string>{c.channel} : std::vector<std::string>{})
            << c.agent;
        const std::vector<std::string> lines = logLines();
        // Guards the two reads below; further log lines are allowed.
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "GameLogic=gotoPay=p1");
        EXPECT_EQ(lines[1], "gotoPay==p1");
    }
}

TEST_F(ServiceSlotsTest, VerifyOrderNumbersWithoutAPaymentLogAreEmpty) {
    clearLog();
    EXPECT_EQ(eval("cc.GameJSB.sharedGJSB().getVerifyOrderNos(7, '9001')"), "");
    EXPECT_EQ(logLines(), (std::vector<std::string>{"getVerifyOrderNos---", "result==<0 bytes>"}));
}

TEST_F(ServiceSlotsTest, PayByTypeTakesZoneAndUserFromThreePieces) {
    Global* g = Global::getInstance();
    // The text is split at underscores, empty pieces are skipped, and the second and third pieces
    // become zone and user: x__8__12_y gives 8 and 12. With fewer than three pieces both fields
    // keep their values, so 7_9001 and _ expect those of the row before and the order of the rows
    // matters.
    const struct {
        const char* eInfo;
        int zone;
        int64_t uid;
    } cases[] = {
        {"123_7_9001", 7, 9001}, {"7_9001", 7, 9001}, {"x__8__12_y", 8, 12}, {"_", 8, 12}, {"1_2_3_4", 2, 3}};
    for (const auto& c : cases) {
        channels.clear();
        logic->gotoPayByType("wxpay", "O9", c.eInfo, 600, "e");
        EXPECT_EQ(g->mPayZoneId, c.zone) << c.eInfo;
        EXPECT_EQ(g->mPayUid, c.uid) << c.eInfo;
        // The channel receives the text whole, whatever was read from it.
        EXPECT_EQ(channels,
                  std::vector<std::string>{"iosGotoPayByType(wxpay,O9," + std::string(c.eInfo) + ",600,e)"});
    }
    clearLog();
    logic->gotoPay_Upmp("TN", "O1");
    EXPECT_EQ(logLines(), (std::vector<std::string>{"gotoPay_Upmp==TN", "gotoPayByType==upmp",
                                                    "SDKM-union - pay ==O1 ==TN  ==0", "tn=TN",
                                                    "[unionpay] startPay tn=TN mode=00: success"}));
}

TEST_F(ServiceSlotsTest, PaidResultsReachTheScriptsOnceTheyRunOthersShowANotice) {
    Global* g = Global::getInstance();
    logic->paynew(3, "info", "P-7", "data");
    // The order kept here is the one that showWxPayResult later hands to payok.
    EXPECT_EQ(g->mPayInfo, "P-7");
    EXPECT_TRUE(hasLine("paynew::3"));
    logic->showWxPayResult(1);
    // This result is lost to the scripts and not sent after main.js has run: the next look finds
    // one payok, from the second call.
    EXPECT_EQ(takeCalls(), "");
    EXPECT_TRUE(hasLine("cpp------payok---"));
    startMain();
    logic->showWxPayResult(1);
    EXPECT_EQ(takeCalls(), "payok(P-7,)");
    logic->showWxPayResult(0);
    // Any result for the scripts would show here; an unfinished payment raises an alert instead.
    EXPECT_EQ(takeCalls(), "");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, "充值未完成");
    EXPECT_EQ(countLine("showWxPayResult---IOS==1"), 2);
}

TEST_F(ServiceSlotsTest, TheSignReplyIsEncodedAndKeptOutOfTheLog) {
    logic->getHttpSignResult("sign=a b&c");
    // Form encoding turns = into %3D, a space into + and & into %26. The length in the log is that
    // of the encoded text: 10 bytes came in and 14 are counted.
    EXPECT_EQ(channels, std::vector<std::string>{"iosHttpSignResult(sign%3Da+b%26c)"});
    EXPECT_TRUE(hasLine("getHttpSignResult----<14 bytes>"));
}

TEST_F(ServiceSlotsTest, GatedCallsWaitForMainAndAThrowingMethodIsCleared) {
    call->payok("o1", "m");
    call->getUUIDEnd("id-1");
    call->getConfigData();
    // The other two calls fail for different reasons: payok is held by the gate, while getUUIDEnd
    // is not gated but finds no CppCall yet.
    EXPECT_EQ(takeCalls(), "getConfigData()");
    EXPECT_EQ(eval("typeof CppCall"), "undefined");
    startMain();
    EXPECT_EQ(eval("mainRan"), "true");
    // Notes itself before throwing, which proves that the method was entered; the call after it
    // must still get through.
    run("CppCall.payok = function () { calls.push('threw'); throw new Error('boom'); };");
    call->payok("o2", "m");
    call->getUUIDEnd("id-2");
    EXPECT_EQ(takeCalls(), "threw getUUIDEnd(id-2)");
    EXPECT_EQ(countLine("cpp------payok---"), 2);
    EXPECT_EQ(eval("1 + 1"), "2");
}

} // namespace
} // namespace kite::apptest
