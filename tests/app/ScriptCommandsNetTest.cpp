/*
 * Sends doSomeString commands that need the network (17, 888, 889 and 900) to a test server and
 * follows their results into CppCall. Requests and downloads finish later, so a case waits with
 * waitFor for a number of noted calls or a log line before it compares anything. Files written to
 * the served folder are what the /pack/ addresses deliver. The noted calls, the log and the stored
 * versions together show how each transfer ended.
 */
#include "NetScriptWorld.h"

#include "app/NetOutlets.h"
#include "update/UpdateFiles.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

using apptest::evalScriptText;
using apptest::runScriptText;

// The network side's services and the app's script world with main.js run: the commands that
// talk to the test server, their results reaching CppCall.
class ScriptCommandsNetTest : public NetScriptWorldFixture {
protected:
    void SetUp() override {
        NetScriptWorldFixture::SetUp();
        app::NetOutlets& outlets = app::netOutlets();
        // With these three outlets empty the results go on to CppCall, where the script array
        // notes them.
        outlets.httpResultForjs = nullptr;
        outlets.doDownGameResEnd = nullptr;
        outlets.doDownTestResEnd = nullptr;
    }

    static void command(int code, const std::string& s1, const std::string& s2 = "",
                        const std::string& s3 = "", const std::string& s4 = "", const std::string& s5 = "") {
        GameJSB::sharedGJSB()->doSomeString(code, s1, s2, s3, s4, s5);
    }
    static std::string calls() { return evalScriptText("calls.join(' ')"); }
    // An argument that is not a string adds an entry of its own, so it would disturb the counts
    // the cases wait for as well as the text.
    static int callCount() { return std::stoi(evalScriptText("calls.length")); }
    std::string url(const std::string& path) const { return server()->url("good", path); }
};

TEST_F(ScriptCommandsNetTest, ScriptRequestsAnswerThroughCppCallInTurn) {
    command(17, "t1", url("/bytes/5"), "get", "");
    command(17, "t2", url("/echo"), "post", "a=1");
    ASSERT_TRUE(waitFor([] { return callCount() == 2; }));
    const std::string noted = calls();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The first answer is the five bytes asked for, and the rest of the second is left open.
    EXPECT_EQ(noted.rfind("httpResultForjs(t1,xxxxx) httpResultForjs(t2,", 0), 0u) << noted;
    EXPECT_NE(noted.find("\"body\": \"a=1\""), std::string::npos) << noted;
    EXPECT_EQ(noted.find("non-string"), std::string::npos);
    EXPECT_EQ(linesEqual("cpp---httpResultForjs---t1"), 1);
    // One in flight: the second went out after the first was answered.
    const std::string record = server()->record();
    EXPECT_LT(record.find("/bytes/5"), record.find("/echo"));
}

TEST_F(ScriptCommandsNetTest, AFailedScriptRequestOnlyLogs) {
    // SetUp leaves this outlet alone, so the case empties it to get the plain logging path.
    app::netOutlets().httpVisitFail = nullptr;
    const std::string before = global()->mServerUrl;
    command(17, "t1", url("/status/404"), "get", "");
    ASSERT_TRUE(waitFor([] { return linesEqual("httpVisitFail----js_t1") == 1; }));
    // Gives a late call or notice the time to appear before the checks that there is none.
    stepper.steps(5);
    EXPECT_EQ(calls(), "");
    EXPECT_TRUE(seen.notices.empty());
    EXPECT_EQ(global()->mServerUrl, before);
    // The queue goes on.
    command(17, "t2", url("/bytes/2"), "get", "");
    ASSERT_TRUE(waitFor([] { return callCount() == 1; }));
    EXPECT_EQ(calls(), "httpResultForjs(t2,xx)");
}

// The third argument of doDownGameResEnd tells the outcome: 5 for a pack that was unpacked, 3 for
// a file the server does not have, 4 for a file that is no zip. Only the first stores its version,
// so gres_5_ver is 3 while gres_7_ver stays empty.
TEST_F(ScriptCommandsNetTest, GameAndTestPacksEndInCppCall) {
    writeZip(served + "/g5.zip", {{"g5.txt", "five"}});
    writeFile(served + "/bad.zip", "not a zip");
    command(888, "", "5", url("/pack/g5.zip"), "five", "3");
    command(888, "", "6", url("/pack/none.zip"), "six", "1");
    ASSERT_TRUE(waitFor([] { return callCount() == 2; }));
    command(888, "", "7", url("/pack/bad.zip"), "seven", "2");
    ASSERT_TRUE(waitFor([] { return callCount() == 3; }));
    EXPECT_EQ(calls(), "doDownGameResEnd(5,five,5) doDownGameResEnd(6,six,3) doDownGameResEnd(7,seven,4)");
    EXPECT_EQ(localStorageGetItem("gres_5_ver"), "3");
    EXPECT_EQ(localStorageGetItem("gres_7_ver"), "");
    EXPECT_EQ(linesEqual("downloadLocalTestUpdataRes===5---five"), 1);

    runScriptText("calls = [];");
    // Gives the launcher a resource version that must not be written to resversion by a test pack;
    // the last line of the case checks that it was not.
    global()->mResVersion = "8";
    writeZip(served + "/t.zip", {{"t.txt", "t"}});
    command(900, url("/pack/t.zip"));
    ASSERT_TRUE(waitFor([] { return callCount() == 1; }));
    command(900, url("/pack/gone.zip"));
    ASSERT_TRUE(waitFor([] { return callCount() == 2; }));
    // Test packs report only 1 for success and 2 for failure, without an id or a name.
    EXPECT_EQ(calls(), "doDownTestResEnd(1) doDownTestResEnd(2)");
    EXPECT_EQ(linesEqual("downloadLocalTestUpdataRes==="), 2);
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("resversion"), "");
}

TEST_F(ScriptCommandsNetTest, LoadedSizeDuringASlowGamePack) {
    // No game pack under way: only the count is logged.
    command(889, "");
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(linesEqual("loadsize==" + std::to_string(global()->mHttpDownload->getLoadedSize())), 1);
    std::string bytes(64 * 1024, 'p');
    writeZip(served + "/slow.zip", {{"slow.txt", bytes}});
    // The transfer has to last long enough for command 889 to arrive while it is still running.
    server()->set("pack_slow", "[\"slow.zip\"]");
    command(888, "", "9", url("/pack/slow.zip"), "slow", "1");
    const int64_t size = static_cast<int64_t>(std::filesystem::file_size(served + "/slow.zip"));
    // Waiting for the first bytes makes sure that the reported size is above zero.
    ASSERT_TRUE(waitFor([] { return global()->mHttpDownload->getLoadedSize() > 0; }));
    command(889, "");
    const std::string noted = calls();
    EXPECT_EQ(noted.rfind("setGameResDownSize(9,slow,", 0), 0u) << noted;
    // The conversion stops at the closing bracket, so a text ending in slow,4096) would give 4096.
    const int64_t reported = std::stoll(noted.substr(std::string("setGameResDownSize(9,slow,").size()));
    EXPECT_GT(reported, 0);
    // The whole file may have arrived by the time the command runs, so the full size is allowed.
    EXPECT_LE(reported, size);
    EXPECT_EQ(linesEqual("loadsize==" + std::to_string(reported)), 1);
    // Lets the download end within the case, so that it does not run on into the teardown.
    ASSERT_TRUE(waitFor(
        [] { return evalScriptText("calls.join(' ')").find("doDownGameResEnd") != std::string::npos; }));
}

} // namespace
} // namespace kite::test
