/*
 * Runs script against cc.GameJSB and checks both what the script gets back and what reaches the
 * native service behind the binding. NotingService writes its calls into one string, and its
 * return values are built from the arguments, so lost or swapped arguments show. The fixture hands
 * its own member to the static GameJSB::setService and takes it away again in TearDown, so no
 * pointer to a destroyed service outlives a test. Wrong calls are judged by the thrown message,
 * the log and an untouched record.
 */
#include "AppScriptFixture.h"

#include "app/BGameLogic.h"
#include "app/GameLogic.h"

#include <algorithm>

namespace kite::apptest {
namespace {

// A service that notes its calls.
class NotingService : public app::BGameLogic {
public:
    ~NotingService() override = default;
    // The tests' scripts have no call for this hook, so its name in the record would make an exact
    // comparison fail.
    void reservedHook() override { noted += "reservedHook;"; }
    void openSdkView(int kind) override { noted += "openSdkView " + std::to_string(kind) + ";"; }
    void loadPic(const std::string& key, const std::string& name, const std::string& url) override {
        noted += "loadPic " + key + " " + name + " " + url + ";";
    }
    void gotoPay(const std::string& productId, const std::string& text, int n, int zoneId,
                 const std::string& uid) override {
        noted += "gotoPay " + productId + " " + text + " " + std::to_string(n) + " " +
                 std::to_string(zoneId) + " " + uid + ";";
    }
    // Both arguments go into the answer, so the script call with 4 and 'u' must come back as
    // "orders-4-u".
    std::optional<std::string> getVerifyOrderNos(int zoneId, const std::string& uid) override {
        noted += "getVerifyOrderNos;";
        return "orders-" + std::to_string(zoneId) + "-" + uid;
    }
    void setVPaylogState(const std::string& orderNo, int state) override {
        noted += "setVPaylogState " + orderNo + " " + std::to_string(state) + ";";
    }
    void sendLocalPushMsg(const std::string& text) override { noted += "sendLocalPushMsg " + text + ";"; }
    // The five strings are joined without separators: 'a' to 'e' must read "abcde", and any change
    // of order shows.
    void doSomeString(int code, const std::string& s1, const std::string& s2, const std::string& s3,
                      const std::string& s4, const std::string& s5) override {
        noted += "doSomeString " + std::to_string(code) + " " + s1 + s2 + s3 + s4 + s5 + ";";
    }
    // Answers the width of the rect, so a width of 9 comes back as 9 and can't be mistaken for the
    // 255 given without a service.
    int pixelReadFromRenderTexture(RenderTexture*, const Rect& rect) override {
        noted += "pixelRead;";
        return static_cast<int>(rect.size.width);
    }

    // Grows by one entry ending in ";" for each call and keeps the call order; a test that repeats
    // calls has to clear it first.
    std::string noted;
};

class GameJSBScriptFixture : public AppScriptFixture {
protected:
    void TearDown() override {
        // The service pointer is static and outlives the fixture, so it is dropped while the
        // service member still exists.
        GameJSB::setService(nullptr);
        AppScriptFixture::TearDown();
    }

    // Connects the shared instance to the service, as the app does at start.
    void connect() {
        eval("cc.GameJSB.sharedGJSB()");
        // GameJSB holds the plain address of the fixture's member; service() returns this same
        // pointer later.
        GameJSB::setService(&service);
    }

    NotingService service;
};

// The text of a function taking the GameJSB object; a test appends an argument list such as
// "(cc.GameJSB.sharedGJSB())" to call it. The methods without a result run first, then the array
// elements from left to right, which fixes the order of the record. join() puts commas between the
// results and turns null or undefined into an empty piece.
const char* const kEveryMethod =
    "(function (g) {"
    "  g.setVPaylogState('o', 2); g.doSomeString(7, 'a', 'b', 'c', 'd', 'e');"
    "  g.loadPic('k', 'n', 'u'); g.gotoPay('p', 't', 1, 2, 'u');"
    "  g.openSdkView(3); g.sendLocalPushMsg('m');"
    "  return [g.init(), g.getVerifyOrderNos(4, 'u'),"
    "          g.pixelReadFromRenderTexture(new cc.RenderTexture(),"
    "                                       {x: 0, y: 0, width: 9, height: 1})].join();"
    "})";

TEST_F(GameJSBScriptFixture, MethodsForwardToTheService) {
    connect();
    EXPECT_EQ(eval(std::string(kEveryMethod) + "(cc.GameJSB.sharedGJSB())"), "true,orders-4-u,9");
    // The record follows the order in the script, with getVerifyOrderNos and pixelRead last
    // because they run while the array is built. init leaves no entry.
    EXPECT_EQ(service.noted, "setVPaylogState o 2;doSomeString 7 abcde;loadPic k n u;gotoPay p t 1 2 u;"
                             "openSdkView 3;sendLocalPushMsg m;getVerifyOrderNos;pixelRead;");
    // Repeated calls must give the identical script object, not a new wrapper around the same
    // native one.
    EXPECT_EQ(eval("cc.GameJSB.sharedGJSB() === cc.GameJSB.sharedGJSB()"), "true");
}

TEST_F(GameJSBScriptFixture, WithoutAServiceTheMethodsGiveTheirDefaults) {
    // No connect() here: init still gives true, getVerifyOrderNos an empty piece between the
    // commas, and the pixel read 255.
    EXPECT_EQ(eval(std::string(kEveryMethod) + "(cc.GameJSB.sharedGJSB())"), "true,,255");
    EXPECT_EQ(service.noted, "");
}

// Deviation on purpose: a GameJSB made by a script leaves the service pointer alone (one create
// used to switch every service off for the rest of the run).
TEST_F(GameJSBScriptFixture, ObjectsMadeLaterReachTheSameServices) {
    connect();
    for (const char* make : {"cc.GameJSB.create()", "new cc.GameJSB()"}) {
        service.noted.clear();
        // This evaluation already makes one object, so the pointer check after it shows whether
        // making an object disturbs the service.
        EXPECT_EQ(eval(std::string("typeof ") + make), "object");
        EXPECT_EQ(GameJSB::service(), &service) << make;
        EXPECT_EQ(eval(std::string(kEveryMethod) + "(cc.GameJSB.sharedGJSB())"), "true,orders-4-u,9") << make;
        EXPECT_EQ(eval(std::string(kEveryMethod) + "(" + make + ")"), "true,orders-4-u,9") << make;
        // The shared object and the new one each run every method once, so the record must be
        // twice as long as a single run's.
        EXPECT_EQ(service.noted.size(),
                  2 * std::string("setVPaylogState o 2;doSomeString 7 abcde;loadPic k n u;"
                                  "gotoPay p t 1 2 u;openSdkView 3;sendLocalPushMsg m;"
                                  "getVerifyOrderNos;pixelRead;")
                          .size());
    }
    EXPECT_EQ(eval("cc.GameJSB.create() === cc.GameJSB.sharedGJSB()"), "false");
    EXPECT_EQ(eval("cc.GameJSB.create() instanceof cc.GameJSB"), "true");
}

TEST_F(GameJSBScriptFixture, AGameLogicThatGoesAwayLeavesNoServiceBehind) {
    app::GameLogic* logic = new app::GameLogic();
    eval("cc.GameJSB.sharedGJSB()");
    GameJSB::setService(logic);
    // Drops the reference from new while GameJSB still points at the object; the pointer must be
    // null afterwards, and the script call then gives the empty default.
    logic->release();
    EXPECT_EQ(GameJSB::service(), nullptr);
    EXPECT_EQ(eval("cc.GameJSB.sharedGJSB().getVerifyOrderNos(1, 'u')"), "");
}

// One wrong call, written with g as the shared object, and the exact message expected after
// "<threw> ".
struct GameJSBMessageCase {
    const char* call;
    const char* message;
};

TEST_F(GameJSBScriptFixture, WrongCallsReportTheBindingsMessages) {
    connect();
    // The rows cover wrong counts, arguments that can't be converted and objects without a native
    // side. A count message names the numbers for methods, as in 4 given and 5 expected, but not
    // for create and sharedGJSB. For the texture argument, null and 5 fail in argument processing,
    // while a plain {} gives the bare "Invalid Native Object".
    const GameJSBMessageCase cases[] = {
        {"g.gotoPay('p', 't', 1, 2)",
         "js_kite_custom_GameJSB_gotoPay : wrong number of arguments: 4, was expecting 5"},
        {"g.init(1)", "js_kite_custom_GameJSB_init : wrong number of arguments: 1, was expecting 0"},
        {"g.setVPaylogState('o')",
         "js_kite_custom_GameJSB_setVPaylogState : wrong number of arguments: 1, was expecting 2"},
        {"g.openSdkView()",
         "js_kite_custom_GameJSB_openSdkView : wrong number of arguments: 0, was expecting 1"},
        {"g.getVerifyOrderNos(1, 'u', 2)",
         "js_kite_custom_GameJSB_getVerifyOrderNos : wrong number of arguments: 3, was expecting 2"},
        {"g.pixelReadFromRenderTexture(null, {x: 0, y: 0, width: 1, height: 1})",
         "js_kite_custom_GameJSB_pixelReadFromRenderTexture : Error processing arguments"},
        {"g.doSomeString(1)",
         "js_kite_custom_GameJSB_doSomeString : wrong number of arguments: 1, was expecting 6"},
        {"cc.GameJSB.create(1)", "js_kite_custom_GameJSB_create : wrong number of arguments"},
        {"cc.GameJSB.sharedGJSB(1, 2)", "js_kite_custom_GameJSB_sharedGJSB : wrong number of arguments"},
        {"g.pixelReadFromRenderTexture(5, {x: 0, y: 0, width: 1, height: 1})",
         "js_kite_custom_GameJSB_pixelReadFromRenderTexture : Error processing arguments"},
        {"g.pixelReadFromRenderTexture({}, {x: 0, y: 0, width: 1, height: 1})", "Invalid Native Object"},
        {"cc.GameJSB.prototype.init.call({})", "js_kite_custom_GameJSB_init : Invalid Native Object"},
    };
    for (const GameJSBMessageCase& c : cases) {
        clearLog();
        // The wrapper returns 'ran' after the call, so a call that wrongly succeeds shows up as
        // "ran" instead of a message.
        EXPECT_EQ(
            eval("(function (g) { " + std::string(c.call) + "; return 'ran'; })(cc.GameJSB.sharedGJSB())"),
            std::string("<threw> ") + c.message)
            << c.call;
        // Counts are reported at once; the others after the error line naming the module's source.
        const std::vector<std::string> lines = logLines();
        // rfind with position 0 matches only at the start of a line, so a path in the middle of a
        // line doesn't count.
        const bool errorLine = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.rfind("jsb: ERROR: File frameworks/js-bindings/bindings/auto/jsb_kite_custom", 0) ==
                   0;
        });
        // The message decides what is expected: four arguments to gotoPay must leave no error
        // line, while init on a plain {} must leave one.
        EXPECT_EQ(errorLine, std::string(c.message).find("wrong number") == std::string::npos) << c.call;
    }
    // None of the rejected calls may have got as far as the service.
    EXPECT_EQ(service.noted, "");
}

TEST_F(GameJSBScriptFixture, TheClassSitsInCcWithItsRows) {
    EXPECT_EQ(eval("typeof cc.GameJSB"), "function");
    EXPECT_EQ(eval("cc.GameJSB.length"), "0");
    // The length of a bound function is the argument count it was registered with: 6 here and 2
    // for the pixel read.
    EXPECT_EQ(eval("cc.GameJSB.prototype.doSomeString.length"), "6");
    EXPECT_EQ(eval("cc.GameJSB.prototype.pixelReadFromRenderTexture.length"), "2");
    EXPECT_EQ(eval("cc.GameJSB.sharedGJSB().__nativeObj"), "true");
    EXPECT_EQ(eval("cc.GameJSB.sharedGJSB() instanceof cc.GameJSB"), "true");
}

} // namespace
} // namespace kite::apptest
