/*
 * Feeds numbered commands with up to five texts into the app and checks their effects: log lines,
 * calls into the scripts, calls to the channel code, and shared state such as Global, UserDefault
 * and the search paths. One large table covers many codes; its rows run in order in a single
 * world, so some lean on what earlier rows left behind. The other tests look closer at device
 * facts, number reading, stored settings, file removal, path order and script reloading. Logs and
 * recorded calls build up, so they are emptied before a command that is to be judged alone.
 */
#include "ServiceWorld.h"

#include "app/AppHelpers.h"
#include "app/ChannelSeams.h"
#include "app/DeviceServices.h"

#include <climits>
#include <functional>

namespace kite::apptest {
namespace {

using app::Global;

// The scripts' world with main.js run, the channel calls noted.
class CommandDispatcherTest : public ServiceWorldFixture {
protected:
    void SetUp() override {
        ServiceWorldFixture::SetUp();
        startMain();
        takeCalls();
        clearLog();
    }

    // The lines the last command wrote, from its first.
    static std::vector<std::string> commandLines(int code) {
        // Searches from the start of the log, so the log must be cleared before a command whose
        // code was already used, or the older lines come back too.
        const std::vector<std::string> lines = logLines();
        const int first = lineIndex("GameLogic=doSomeString=" + std::to_string(code));
        if (first < 0) return {};
        return std::vector<std::string>(lines.begin() + first, lines.end());
    }

    ChannelNotes notes;
    std::vector<std::string>& channels = notes.calls;
};

// One command and what it should leave behind. Fewer than five texts are filled up with empty ones
// before the call.
struct CommandRow {
    int code;
    std::vector<std::string> texts;
    // The lines after "GameLogic=doSomeString=<code>", all of them when exact, else in order
    // among the others.
    std::vector<std::string> lines;
    bool exact;
    // An empty string demands that no script call was made; null skips the comparison, for values
    // that depend on the device.
    const char* calls;
    // Compared with the first channel call alone; an empty string means there was none.
    const char* channel;
    std::function<void()> check;
};

TEST_F(CommandDispatcherTest, EveryCodeDoesItsCommand) {
    Global* g = Global::getInstance();
    const std::string caches = platform::folders().caches();
    // The order of rows matters: 10 needs the page that 4 opened, 5 closes it, and the second 500
    // row counts on the zone and user of the first. Exact rows with no lines also prove that the
    // command writes nothing beyond its own first line.
    const CommandRow rows[] = {
        {1,
         {"http://s/", "1.0|4", "http://r/", "hall", "http://l/"},
         {"serverurl==http://s/", "versioninfo==1.0|4", "serverloginUrlIp==http://l/",
          "serverResUrl==http://r/", "versionfor==hall"},
         true,
         "",
         "",
         [g] {
             // The third text is the base for both avatar addresses, while the login address is
             // the fifth text unchanged.
             EXPECT_EQ(g->mAvatarUrl, "http://r/avatar/");
             EXPECT_EQ(g->mUpAvatarUrl, "http://r/upAvatar.do");
             EXPECT_EQ(g->mLoginUrl, "http://l/");
         }},
        {2,
         {"1", "9001"},
         {"模拟器无法打开相机"},
         true,
         "",
         "iosSetAvatarImg(0,1)",
         [g] { EXPECT_EQ(g->mAvatarUid, 9001); }},
        {15, {"0", " 77"}, {}, true, "", "iosSetAvatarImg(1,0)", [g] { EXPECT_EQ(g->mAvatarUid, 77); }},
        {3,
         {},
         {"---setDataToScript---", "no curr hall"},
         true,
         "getInitdataFromCpp(1,apple,0.1.0,,0,)",
         "",
         nullptr},
        // The overlay, one at a time: 10 while 4's page is open changes nothing; 5 closes it.
        {4,
         {"none.html", "3"},
         {"showWebView==none.html", "local url", "url==(null)"},
         false,
         "",
         "",
         [] { EXPECT_TRUE(Global::getInstance()->mWebViewOpen); }},
        {10, {"faq.html", "2"}, {"showWebView==faq.html"}, true, "", "", nullptr},
        {5, {}, {"closeWebView=="}, true, "", "", [] { EXPECT_FALSE(Global::getInstance()->mWebViewOpen); }},
        {6, {"https://a.example/"}, {"gotoUrl==https://a.example/"}, false, "", "", nullptr},
        {7,
         {"TN1", "O1"},
         {"gotoPay_Upmp==TN1", "gotoPayByType==upmp", "SDKM-union - pay ==O1 ==TN1  ==0", "tn=TN1",
          "[unionpay] startPay tn=TN1 mode=00: success"},
         true,
         "",
         "iosGotoPayByType(upmp,O1,TN1,0,)",
         nullptr},
        {8, {}, {}, true, "", "", nullptr},
        {11, {"src/x.js"}, {}, true, "", "", nullptr},
        {12,
         {"extra/", "1"},
         {},
         true,
         "",
         "",
         [] { EXPECT_EQ(FileUtils::getInstance()->getSearchPaths().at(1), "extra/"); }},
        {13, {}, {"cpp------getAppBaseVersion---", "getAppBaseVersion--"}, true, nullptr, "", nullptr},
        {16, {}, {}, true, "", "", nullptr},
        {20, {}, {"gotoSDKLogin---"}, true, "", "", nullptr},
        {21,
         {"wxpay", "O2", "1_7_9001", "600", "x"},
         {"gotoPayByType==wxpay", "wxpay order: no order service set",
          "[alert] 支付失败 | 服务器返回错误 | OK"},
         true,
         "",
         "iosGotoPayByType(wxpay,O2,1_7_9001,600,x)",
         [g] {
             // The third text splits at underscores: in 1_7_9001 the second part is the zone and
             // the third the user.
             EXPECT_EQ(g->mPayZoneId, 7);
             EXPECT_EQ(g->mPayUid, 9001);
         }},
        {22, {"5"}, {"GameLogic=openSdkView=5"}, true, "", "", nullptr},
        {50,
         {"P", "S", "http://b/"},
         {"mUrl_Sign_ali==http://b/alipaySign.go", "mUrl_notifypay_ali==http://b/alipayNotify.go",
          "aliPartner==P", "aliSeller==S"},
         true,
         "",
         "",
         nullptr},
        {70, {"hi", "2", "1", "3", "10"}, {"sendLocalPushMsg=2||1||3||10=hi"}, false, "", "", nullptr},
        {80,
         {},
         {"batterylevel=" + std::to_string(app::iosGetBatteryLevel()), "signallevel=50",
          "cpp---getPhoneInfoForBatterySignalEnd---"},
         false,
         nullptr,
         "",
         nullptr},
        {101, {"a|b", "", "", "", "c|d"}, {"showShare==a"}, true, "", "", nullptr},
        {191, {"a|b|c"}, {"showShare=="}, true, "", "", nullptr},
        {192, {"a||b"}, {"showShare==a"}, true, "", "", nullptr},
        {101, {"|a"}, {"showShare=="}, true, "", "", nullptr},
        {102, {"42", "youmi"}, {"showScoreWall==youmi", "showScoreWall---42"}, false, "", "", nullptr},
        {103,
         {"42", "domob"},
         {"showScoreManagerForScoreWall==domob", "showScoreManagerForScoreWall---42"},
         false,
         "",
         "",
         nullptr},
        {104, {"t", "1.5"}, {"showBannerAD==t", "ios-showBannerAD---"}, false, "", "", nullptr},
        {105, {"t"}, {"hiddenBannerAD==t", "ios-hiddenBannerAD---"}, false, "", "", nullptr},
        {200, {}, {"---------cleanUpdateRes---"}, false, "", "", nullptr},
        {500,
         {"4", "info", "P1", "data", "3_8001"},
         {"paynew::4", "gotoPaynew---IOS===4|info|P1"},
         false,
         "",
         "iosGotoPaynew(4,info,P1,data)",
         [g] {
             // Here the fifth text holds the pair with the zone first: 3_8001 gives zone 3 and
             // user 8001.
             EXPECT_EQ(g->mPayZoneId, 3);
             EXPECT_EQ(g->mPayUid, 8001);
             EXPECT_EQ(g->mPayInfo, "P1");
         }},
        {500,
         {"3", "i", "P2", "d", "_9__"},
         {"paynew::3", "gotoPaynew---IOS===3|i|P2"},
         true,
         "",
         "iosGotoPaynew(3,i,P2,d)",
         [g] {
             // The text _9__ gives no usable zone and user, so the values of the row before stay,
             // while the pay info is still replaced.
             EXPECT_EQ(g->mPayZoneId, 3);
             EXPECT_EQ(g->mPayUid, 8001);
             EXPECT_EQ(g->mPayInfo, "P2");
         }},
        {885, {"anything"}, {}, true, "", "", nullptr},
        {890, {}, {"cancelDownload---"}, true, "", "", nullptr},
    };
    for (const CommandRow& row : rows) {
        SCOPED_TRACE(row.code);
        clearLog();
        channels.clear();
        std::vector<std::string> texts = row.texts;
        texts.resize(5);
        command(row.code, texts[0], texts[1], texts[2], texts[3], texts[4]);
        const std::vector<std::string> lines = commandLines(row.code);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front(), "GameLogic=doSomeString=" + std::to_string(row.code));
        const std::vector<std::string> after(lines.begin() + 1, lines.end());
        if (row.exact) {
            EXPECT_EQ(after, row.lines);
        } else {
            // Matches the expected lines as an ordered subsequence: at moves on only when the next
            // expected line turns up, and other lines are passed over. With three expected lines
            // it must end at 3; lines in the wrong order leave it short.
            size_t at = 0;
            for (const std::string& line : after)
                if (at < row.lines.size() && line == row.lines[at]) ++at;
            EXPECT_EQ(at, row.lines.size()) << "missing " << (at < row.lines.size() ? row.lines[at] : "");
        }
        // Taken even when the row does not compare them, or they would be counted against the next
        // row.
        const std::string calls = takeCalls();
        if (row.calls) {
            EXPECT_EQ(calls, row.calls);
        }
        EXPECT_EQ(channels.empty() ? "" : channels.front(), row.channel);
        if (row.check) row.check();
    }
}

TEST_F(CommandDispatcherTest, DeviceFactsReachTheScriptsAtOnce) {
    command(13);
    EXPECT_EQ(takeCalls(), "getAppBaseVersion(" + app::iosGetAppBaseVersion() + "," + caches() + ")");
    command(80);
    EXPECT_EQ(takeCalls(),
              "getPhoneInfoForBatterySignalEnd(" + std::to_string(app::iosGetBatteryLevel()) + ",50)");
    command(14);
    const std::string id = app::iosGetMyUUID();
    EXPECT_EQ(takeCalls(), "getUUIDEnd(" + id + ")");
    EXPECT_EQ(id.size(), 36u);
    // The guest id stays out of the log.
    EXPECT_TRUE(hasLine("cpp---getUUIDEnd---<36 bytes>"));
    // rfind with start 0 can match only at the front, so it tests the prefix without searching the
    // line.
    for (const std::string& line : logLines())
        if (line.rfind("cpp---", 0) == 0) {
            EXPECT_EQ(line.find(id), std::string::npos) << line;
        }
}

TEST_F(CommandDispatcherTest, NumbersReadTheirLeadingDigits) {
    // Blanks, then one sign, then digits up to the first other character: 0x10 stops at the x and
    // gives 0, 1e3 gives 1, and "- 4" gives 0 because a blank follows the sign. Numbers too large
    // are held at the int limits.
    const struct {
        const char* text;
        int value;
    } cases[] = {{"42", 42},
                 {" \t42x", 42},
                 {"-7", -7},
                 {"+3", 3},
                 {"abc", 0},
                 {"", 0},
                 {"0x10", 0},
                 {"1e3", 1},
                 {"- 4", 0},
                 {"007", 7},
                 {"99999999999", INT_MAX},
                 {"-99999999999", INT_MIN}};
    for (const auto& c : cases) {
        clearLog();
        // Command 22 serves as a probe, since it logs the number it read.
        command(22, c.text);
        EXPECT_EQ(logLines().back(), "GameLogic=openSdkView=" + std::to_string(c.value)) << c.text;
    }
    EXPECT_EQ(app::readInt64("9001x"), 9001);
    EXPECT_EQ(app::readInt64("123456789012"), 123456789012LL);
    // Reals do read an exponent: 1.5e1 is 15, and the trailing kg is ignored.
    EXPECT_DOUBLE_EQ(app::readReal(" 1.5e1kg"), 15.0);
    EXPECT_DOUBLE_EQ(app::readReal("kg"), 0.0);
}

TEST_F(CommandDispatcherTest, UserDefaultsByKind) {
    UserDefault* defaults = UserDefault::getInstance();
    // The kind is compared as text, so 01 is not 1 and stores nothing, like the unknown 4. For
    // kind 2 the text 0 is false, while an empty text and 00 are true. The bool checks pass the
    // opposite as default, so a value that was not stored would fail.
    const struct {
        const char* kind;
        const char* key;
        const char* value;
        std::function<void()> check;
    } cases[] = {
        {"1", "name", "hall 1", [defaults] { EXPECT_EQ(defaults->getStringForKey("name"), "hall 1"); }},
        {"2", "off", "0", [defaults] { EXPECT_FALSE(defaults->getBoolForKey("off", true)); }},
        {"2", "empty", "", [defaults] { EXPECT_TRUE(defaults->getBoolForKey("empty", false)); }},
        {"2", "zeros", "00", [defaults] { EXPECT_TRUE(defaults->getBoolForKey("zeros", false)); }},
        {"3", "count", "12abc", [defaults] { EXPECT_EQ(defaults->getIntegerForKey("count"), 12); }},
        {"4", "nothing", "1",
         [defaults] { EXPECT_EQ(defaults->getStringForKey("nothing", "none"), "none"); }},
        {"01", "padded", "x", [defaults] { EXPECT_EQ(defaults->getStringForKey("padded", "none"), "none"); }},
    };
    for (const auto& c : cases) {
        command(9, c.kind, c.key, c.value);
        c.check();
    }
    // Flushed: a new reader of the file sees them.
    UserDefault::destroyInstance();
    // destroyInstance ended the object that defaults points to, so the instance is fetched anew.
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("name"), "hall 1");
    EXPECT_EQ(UserDefault::getInstance()->getIntegerForKey("count"), 12);
}

TEST_F(CommandDispatcherTest, RemovesOnlyInsideTheWritableFolders) {
    const std::string inside = platform::folders().documents() + "old.txt";
    const std::string cached = caches() + "sub/pack.zip";
    const std::string outside = (root / "outside.txt").string();
    // The outside file really exists, so its survival later shows a refusal and not a missing
    // target.
    for (const std::string& path : {inside, cached, outside}) writeFile(path, "x");
    command(201, inside);
    command(201, cached);
    EXPECT_FALSE(std::filesystem::exists(inside));
    EXPECT_FALSE(std::filesystem::exists(cached));
    // Absolute, relative and climbing paths, plus the keychain folder, which is off limits to this
    // command although the app keeps the guest id there.
    const struct {
        std::string path;
    } refused[] = {{"/etc/x"},
                   {"../x"},
                   {outside},
                   {platform::folders().documents() + "../outside.txt"},
                   {platform::folders().keychain() + "guest-id"}};
    for (const auto& c : refused) {
        clearLog();
        command(201, c.path);
        const std::vector<std::string> lines = logLines();
        ASSERT_EQ(lines.size(), 2u) << c.path;
        EXPECT_NE(lines[1].find("deleteFile: refused"), std::string::npos) << lines[1];
    }
    EXPECT_TRUE(std::filesystem::exists(outside));
    clearLog();
    // An allowed path whose file is gone gives the plain failure line, not a refusal.
    command(201, inside);
    EXPECT_EQ(logLines().back(), "can not remove  file " + inside);
}

TEST_F(CommandDispatcherTest, SearchPathsGoInOnceAtTheirPosition) {
    // The resource root stays last.
    FileUtils::getInstance()->setSearchPaths({"a/", "b/"});
    ASSERT_EQ(FileUtils::getInstance()->getSearchPaths(), (std::vector<std::string>{"a/", "b/", ""}));
    // c/ at 1 gives a, c, b and the root; a/ is present already and keeps its place; 99 is past
    // the end, so d/ goes last, after the root; -3 counts as 0 and puts e/ in front.
    command(12, "c/", "1");
    command(12, "a/", "0");
    command(12, "d/", "99");
    command(12, "e/", "-3");
    EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(),
              (std::vector<std::string>{"e/", "a/", "c/", "b/", "", "d/"}));
}

TEST_F(CommandDispatcherTest, ScriptCleanMakesTheNextRunReadTheFileAgain) {
    writeFile(bundle() + "src/counter.js", "var counter = 1;");
    ScriptingCore::getInstance()->runScript("src/counter.js");
    writeFile(bundle() + "src/counter.js", "var counter = 2;");
    // The engine keeps the script from its first run; without this command the second run could
    // reuse it and counter would stay 1.
    command(11, "src/counter.js");
    ScriptingCore::getInstance()->runScript("src/counter.js");
    EXPECT_EQ(eval("counter"), "2");
}

} // namespace
} // namespace kite::apptest
