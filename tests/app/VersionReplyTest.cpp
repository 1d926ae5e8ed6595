/*
 * Checks how a version reply's JSON text becomes version data and a hall list, first by calling
 * readVersionReply directly and then through the web client. The direct tests run a table of good
 * and bad replies and one reply read field by field. The fixture tests hand a reply to
 * handleVersion, or queue requests by tag against a local test server and step frames until an
 * outcome shows up in the logic object or in the recorded callbacks. Those outcomes are shared
 * state, so a test that sends several requests must reset them or allow for what is already there.
 */
#include "app/VersionReply.h"

#include "NetAppFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kite::test {
namespace {

// One reply and what it must give; ok false means the reply counts as failed.
struct ReplyCase {
    const char* name;
    // Passed to the parser as it stands, so it may be broken JSON or a document of the wrong kind.
    const char* json;
    bool ok;
    // From here on the defaults describe an empty reply, so a row can stop after the last value it
    // cares about, and a failing row stops at ok.
    int state = 0;
    const char* clientVersion = "";
    const char* resVersion = "";
    const char* msg = "";
    // halls and packs are the numbers of entries expected, not their contents; PackAndHallFields
    // looks at the contents.
    size_t halls = 0;
    size_t packs = 0;
    std::vector<std::string> portals = {};
    const char* uploadUrl = "";
    const char* uploadVersion = "";
};

// The version text is cut at its last dot: "1.0.5" gives client "1.0" and resource "5", while "7"
// has no dot and is all client version. Number rows sit right at the limits: port 2147483647 is
// read and state 2147483648 fails the reply, whereas a pack's size may be 5000000000. A wrong type
// in one key fails the whole reply, but null counts as a missing key.
const ReplyCase kReplyCases[] = {
    {"full",
     R"({"state":1,"version":"1.0.5","msg":"hi",
        "hallServer":[{"serverIp":"10.0.0.1","serverPort":80,"webSocketPort":81,"quality":3}],
        "res":[{"currVersion":6,"url":"https://h/p6.zip","size":100,"unZipPath":"u"}],
        "portalUrl":["http://a","","http://b/"],
        "uploadUrl":"http://u","uploadVersion":"1.2","forceUploadVersion":"1.0","uploadMsg":"m","uploadSize":5})",
     true,
     1,
     "1.0",
     "5",
     "hi",
     1,
     1,
     {"http://a/", "http://b/"},
     "http://u",
     "1.2"},
    {"version without a dot", R"({"version":"7"})", true, 0, "7", ""},
    {"version split at its last dot", R"({"version":"2.3.10.4"})", true, 0, "2.3.10", "4"},
    {"no uploadUrl: upload keys not read", R"({"uploadVersion":"9.9","forceUploadVersion":"9.9"})", true},
    {"null uploadUrl", R"({"uploadUrl":null,"uploadVersion":"9.9"})", true},
    {"null keys read as missing", R"({"state":null,"msg":null,"res":null,"portalUrl":null})", true},
    {"booleans as texts and numbers", R"({"state":true,"version":false,"msg":true})", true, 1, "false", "",
     "true"},
    {"int32 bounds", R"({"state":-2147483648,"hallServer":[{"serverPort":2147483647}]})", true, INT32_MIN, "",
     "", "", 1},
    {"whole number written as a fraction", R"({"state":2.0})", true, 2},
    {"pack size is 64-bit", R"({"res":[{"currVersion":1,"size":5000000000}]})", true, 0, "", "", "", 0, 1},
    {"comments are allowed", "{/* c */\"state\":4}", true, 4},
    {"state as a string", R"({"state":"1"})", false},
    {"state beyond int32", R"({"state":2147483648})", false},
    {"port below int32", R"({"hallServer":[{"serverPort":-2147483649}]})", false},
    {"currVersion beyond int32", R"({"res":[{"currVersion":4294967296}]})", false},
    {"unsigned beyond int64", R"({"res":[{"size":18446744073709551615}]})", false},
    {"fractional number", R"({"state":1.5})", false},
    {"number for a text", R"({"msg":5})", false},
    {"number for a pack address", R"({"res":[{"url":5}]})", false},
    {"object for a text", R"({"version":{}})", false},
    {"array for a number", R"({"state":[]})", false},
    {"res not an array", R"({"res":{"currVersion":1}})", false},
    {"pack not an object", R"({"res":[3]})", false},
    {"hall not an object", R"({"hallServer":["x"]})", false},
    {"portal not a string", R"({"portalUrl":[1]})", false},
    {"digest not a string", R"({"res":[{"sha256":1}]})", false},
    {"upload version a number", R"({"uploadUrl":"u","uploadVersion":1.2})", false},
    {"document an array", R"([{"state":1}])", false},
    {"document a number", "5", false},
    {"not JSON", "{state:1", false},
};

TEST(VersionReplyTest, TableOfReplies) {
    for (const ReplyCase& c : kReplyCases) {
        app::VersionData* data = app::VersionData::create();
        // Held for the whole pass and let go at its end, so the data outlives the checks whatever
        // the parser does with it.
        data->retain();
        Vector<app::HallServer*> halls;
        app::VersionReplyShape shape;
        std::string why;
        const bool ok = app::readVersionReply(c.json, data, &halls, &shape, &why);
        EXPECT_EQ(ok, c.ok) << c.name << ": " << why;
        // Values are compared only when success was both expected and given. A row that was
        // wrongly accepted is already reported above, and its expected values are mere defaults.
        if (ok && c.ok) {
            EXPECT_EQ(data->state, c.state) << c.name;
            EXPECT_EQ(data->clientVersion, c.clientVersion) << c.name;
            EXPECT_EQ(data->resVersion, c.resVersion) << c.name;
            EXPECT_EQ(data->msg, c.msg) << c.name;
            EXPECT_EQ(halls.size(), c.halls) << c.name;
            EXPECT_EQ(data->res.size(), c.packs) << c.name;
            EXPECT_EQ(data->portalUrl, c.portals) << c.name;
            EXPECT_EQ(data->uploadUrl, c.uploadUrl) << c.name;
            EXPECT_EQ(data->uploadVersion, c.uploadVersion) << c.name;
        }
        // A refused reply must also say why; the text itself is left open so that its wording can
        // change.
        if (!ok) {
            EXPECT_FALSE(why.empty()) << c.name;
        }
        data->release();
    }
}

TEST(VersionReplyTest, PackAndHallFields) {
    app::VersionData* data = app::VersionData::create();
    data->retain();
    Vector<app::HallServer*> halls;
    app::VersionReplyShape shape;
    std::string why;
    // Asserted rather than expected, because the checks below index into the lists this call
    // fills.
    ASSERT_TRUE(app::readVersionReply(R"({"res":[
        {"currVersion":6,"url":"https://h/p6.zip","size":5000000000,"unZipPath":"u","sha256":"ab","md5":"cd"},
        {"currVersion":7}],
        "hallServer":[{"serverIp":"h1","serverPort":1,"webSocketPort":2,"quality":3},{"serverIp":"h2"}],
        "uploadUrl":"","uploadMsg":"new","uploadSize":9,"forceUploadVersion":"2.0"})",
                                      data, &halls, &shape, &why))
        << why;
    ASSERT_EQ(data->res.size(), 2u);
    const app::ResVersionInfo* first = data->res.at(0);
    EXPECT_EQ(first->currVersion, 6);
    EXPECT_EQ(first->url, "https://h/p6.zip");
    // Above 4294967295, so a size squeezed through 32 bits anywhere on the way would show here.
    EXPECT_EQ(first->size, 5000000000);
    EXPECT_EQ(first->unZipPath, "u");
    EXPECT_EQ(first->sha256, "ab");
    EXPECT_EQ(first->md5, "cd");
    // The reply has no key for type or state; the reader sets both itself on a pack it creates.
    EXPECT_EQ(first->type, app::ResVersionInfo::kLauncherPack);
    EXPECT_EQ(first->state, app::ResVersionInfo::kNew);
    // The second pack gives nothing but currVersion, which shows that missing keys leave an empty
    // text and a zero rather than failing the reply.
    EXPECT_EQ(data->res.at(1)->url, "");
    EXPECT_EQ(data->res.at(1)->size, 0);
    ASSERT_EQ(halls.size(), 2u);
    EXPECT_EQ(halls.at(0)->serverIp, "h1");
    EXPECT_EQ(halls.at(0)->serverPort, 1);
    EXPECT_EQ(halls.at(0)->webSocketPort, 2);
    EXPECT_EQ(halls.at(0)->quality, 3);
    EXPECT_EQ(halls.at(1)->quality, 0);
    // An empty uploadUrl is still given: the other upload keys are read.
    EXPECT_TRUE(shape.hasUpload);
    EXPECT_EQ(data->uploadMsg, "new");
    EXPECT_EQ(data->uploadSize, 9);
    EXPECT_EQ(data->forceUploadVersion, "2.0");
    // The reply has no portalUrl, and the shape reports that as -1.
    EXPECT_EQ(shape.portalCount, -1);
    data->release();
}

// Gives the tests the client that the fixture's global object owns, looked up at each call, so a
// test that clears the pointer must not use it afterwards.
class VersionHandlingTest : public NetAppFixture {
protected:
    app::WebHttpClient* client() { return global()->mWebHttpClient; }
};

TEST_F(VersionHandlingTest, GoodReplyReplacesDataAndHallsAndSetsTheFlag) {
    app::VersionData* old = app::VersionData::create();
    logic->setVersionData(old);
    // One hall is there beforehand, so that adding to the list (three halls) can be told from
    // replacing it (two).
    logic->mHallList.pushBack(app::HallServer::create());
    // Must exist before the reply is handled, since the lines logged in that call are what is
    // compared.
    LogCapture capture;
    client()->handleVersion(R"({"state":3,"version":"1.0.5","msg":"m","hallServer":[{"serverIp":"a"},
        {"serverIp":"b"}],"res":[{"currVersion":6}],"portalUrl":["x",""]})");
    const std::vector<std::string> lines = capture.logLines();
    EXPECT_TRUE(logic->mVersionReceived);
    ASSERT_NE(logic->mVersionData, nullptr);
    EXPECT_NE(logic->mVersionData, old);
    EXPECT_EQ(logic->mVersionData->resVersion, "5");
    ASSERT_EQ(logic->mHallList.size(), 2u);
    EXPECT_EQ(logic->mHallList.at(1)->serverIp, "b");
    EXPECT_TRUE(seen.visitFails.empty());
    // The whole log is compared, so an added, lost or moved line fails the test. purlslen==2
    // counts the entries as sent: ["x",""] has two, although the empty one is not kept in the
    // parsed list.
    const std::vector<std::string> expected = {"handleVersion", "state==3",    "clientVersion==1.0",
                                               "resVersion==5", "msg==m",      "halllen==2",
                                               "reslen==1",     "purlslen==2", " no client upload "};
    EXPECT_EQ(lines, expected);
}

TEST_F(VersionHandlingTest, BadReplyStoresNothingAndFailsTheVersionTag) {
    app::VersionData* old = app::VersionData::create();
    logic->setVersionData(old);
    logic->mHallList.pushBack(app::HallServer::create());
    // The good version and hall come before the bad state in the text, so this also shows that
    // values read ahead of an error do not leak into the logic object.
    client()->handleVersion(R"({"version":"1.0.5","hallServer":[{"serverIp":"a"}],"state":"1"})");
    EXPECT_FALSE(logic->mVersionReceived);
    EXPECT_EQ(logic->mVersionData, old);
    EXPECT_EQ(logic->mHallList.size(), 1u);
    EXPECT_EQ(seen.visitFails, std::vector<std::string>{"version"});
}

// Replies served over the test server, routed by tag.
class VersionRequestTest : public VersionHandlingTest {
protected:
    // The file written here is what the server gives out under /pack/ and the same name. The
    // stream is a temporary, so it is flushed and closed before the call returns and a request
    // sent next finds the full body.
    void serve(const std::string& name, const std::string& body) {
        std::ofstream(served + "/" + name, std::ios::binary) << body;
    }
    // True after any of three outcomes: a failure, a script result or a stored version. Sign
    // replies are not among them, so a test for those has to wait on seen.signResults itself.
    bool settled() const {
        return !seen.visitFails.empty() || !seen.scriptResults.empty() || logic->mVersionReceived;
    }
};

TEST_F(VersionRequestTest, VersionReplyOverHttpsIsParsed) {
    serve("version.json", R"({"state":1,"version":"1.0.9","res":[{"currVersion":9}]})");
    client()->addRequest("version", server()->url("good", "/pack/version.json"), "get", "");
    // Busy is already set when addRequest returns, before any frame is stepped, and is cleared
    // again by the time the version is stored.
    EXPECT_TRUE(client()->mBusy);
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    EXPECT_TRUE(logic->mVersionReceived);
    EXPECT_EQ(logic->mVersionData->resVersion, "9");
    EXPECT_FALSE(client()->mBusy);
}

struct FailingReplyCase {
    const char* name;
    const char* body; // null: the file is missing (404)
    // Whether the log must hold "error json". That line goes with a body that is not a filled JSON
    // object; a reply with a wrongly typed key, or none at all, fails without it.
    bool errorJson;
};

TEST_F(VersionRequestTest, FailedRepliesGoToVisitFail) {
    const FailingReplyCase cases[] = {
        {"404", nullptr, false},      {"empty object", "{}", true}, {"empty array", "[]", true},
        {"not JSON", "<html>", true}, {"empty body", "", true},     {"wrong type", R"({"state":"x"})", false},
    };
    for (const FailingReplyCase& c : cases) {
        // settled() reads both of these, so leftovers of the previous case would end the wait
        // before the new reply came.
        seen = {};
        logic->mVersionReceived = false;
        // The case's index makes the name, v0.json to v5.json. With a name of its own, the 404
        // case cannot be served a file another case wrote.
        const std::string name = std::string("v") + std::to_string(&c - cases) + ".json";
        if (c.body) serve(name, c.body);
        LogCapture capture;
        client()->addRequest("version", server()->url("good", "/pack/" + name), "get", "");
        ASSERT_TRUE(waitFor([&] { return settled(); })) << c.name;
        const std::vector<std::string> lines = capture.logLines();
        EXPECT_EQ(seen.visitFails, std::vector<std::string>{"version"}) << c.name;
        EXPECT_FALSE(logic->mVersionReceived) << c.name;
        const bool errorJson = std::find(lines.begin(), lines.end(), "error json") != lines.end();
        EXPECT_EQ(errorJson, c.errorJson) << c.name;
        if (!c.body) {
            EXPECT_NE(std::find(lines.begin(), lines.end(), "response failed"), lines.end());
        }
    }
}

TEST_F(VersionRequestTest, VersionOverPlainHttpOnlyToLoopback) {
    serve("version.json", R"({"state":1})");
    // Another host over http is refused before anything is sent, and fails like a lost reply.
    LogCapture capture;
    client()->addRequest("version", "http://kite.example/version.do", "get", "");
    ASSERT_TRUE(waitFor([&] { return settled(); }));
    const std::vector<std::string> lines = capture.logLines();
    EXPECT_EQ(seen.visitFails, std::vector<std::string>{"version"});
    EXPECT_NE(
        std::find(lines.begin(), lines.end(),
                  "HttpVisit----refused http://kite.example/version.do: http to kite.example (https only, "
                  "http to loopback hosts)"),
        lines.end());
    EXPECT_FALSE(client()->mBusy);
    // 127.0.0.1 and localhost over http are served.
    for (const std::string& url :
         {server()->url("plain", "/pack/version.json"),
          server()->url("plain", "/pack/version.json", "http").replace(7, 9, "localhost")}) {
        // Cleared for each address, or the second pass would take the first one's success for its
        // own.
        logic->mVersionReceived = false;
        client()->addRequest("version", url, "get", "");
        // settled() is of no use here: the refused request's failure is still recorded and would
        // satisfy it at once. A second failure is what would mean that this request was lost.
        ASSERT_TRUE(waitFor([&] { return logic->mVersionReceived || seen.visitFails.size() > 1; })) << url;
        EXPECT_TRUE(logic->mVersionReceived) << url;
    }
    EXPECT_EQ(seen.visitFails.size(), 1u);
}

// The tag decides where a reply goes: "js_t1" reaches the script callback as "t1", without its
// prefix, and "sign" has a callback of its own. A failure keeps the full tag, as "js_gone" shows.
TEST_F(VersionRequestTest, ScriptAndSignRepliesAreHandedOnUnparsed) {
    client()->addRequest("js_t1", server()->url("plain", "/bytes/3"), "get", "ignored=1");
    ASSERT_TRUE(waitFor([&] { return !seen.scriptResults.empty(); }));
    EXPECT_EQ(seen.scriptResults.front(), std::make_pair(std::string("t1"), std::string("xxx")));
    // A POST carries the form body with its content type.
    client()->addRequest("js_p", server()->url("plain", "/echo"), "post", "a=1&b=2");
    ASSERT_TRUE(waitFor([&] { return seen.scriptResults.size() == 2; }));
    // The echo address answers with a JSON account of the request it got, so body, content type
    // and method are checked as the server saw them.
    EXPECT_NE(seen.scriptResults[1].second.find("\"body\": \"a=1&b=2\""), std::string::npos);
    EXPECT_NE(seen.scriptResults[1].second.find("application/x-www-form-urlencoded"), std::string::npos);
    EXPECT_NE(seen.scriptResults[1].second.find("\"method\": \"POST\""), std::string::npos);
    client()->addRequest("sign", server()->url("plain", "/bytes/2"), "get", "");
    ASSERT_TRUE(waitFor([&] { return !seen.signResults.empty(); }));
    EXPECT_EQ(seen.signResults.front(), "xx");
    // A failed script request reaches visit-fail only.
    client()->addRequest("js_gone", server()->url("plain", "/status/500"), "get", "");
    ASSERT_TRUE(waitFor([&] { return !seen.visitFails.empty(); }));
    EXPECT_EQ(seen.visitFails, std::vector<std::string>{"js_gone"});
    EXPECT_EQ(seen.scriptResults.size(), 2u);
    EXPECT_FALSE(logic->mVersionReceived);
}

TEST_F(VersionRequestTest, QueuedRequestsLeaveOneAfterTheOther) {
    // The busy flag and the queue's length as they were inside the first reply's callback; by the
    // time the test looks again, both have moved on.
    std::vector<std::pair<bool, size_t>> stateAtFirstReply;
    // Replaces the fixture's callback, so it has to record the results itself; the wait below
    // counts them.
    app::netOutlets().httpResultForjs = [&](const std::string& tag, const std::string& body) {
        seen.scriptResults.emplace_back(tag, body);
        if (tag == "first") stateAtFirstReply.emplace_back(client()->mBusy, client()->mRequests.size());
    };
    // The slow answer keeps this request under way while the second is added, which forces the
    // second one to queue.
    client()->addRequest("js_first", server()->url("plain", "/delay/400"), "get", "");
    client()->addRequest("js_second", server()->url("plain", "/bytes/1"), "get", "");
    EXPECT_TRUE(client()->mBusy);
    // The queue holds waiting requests only; the one under way has already been taken out of it.
    EXPECT_EQ(client()->mRequests.size(), 1u);
    ASSERT_TRUE(waitFor([&] { return seen.scriptResults.size() == 2; }));
    EXPECT_EQ(seen.scriptResults[0].first, "first");
    EXPECT_EQ(seen.scriptResults[1].first, "second");
    // The second left before the first reply was handed on.
    ASSERT_EQ(stateAtFirstReply.size(), 1u);
    // Still busy with an empty queue: the second request was under way when the first result was
    // handed on.
    EXPECT_TRUE(stateAtFirstReply[0].first);
    EXPECT_EQ(stateAtFirstReply[0].second, 0u);
    // It reached the server only after the first one's answer.
    const std::string record = server()->record();
    EXPECT_LT(record.find("/delay/400"), record.find("/bytes/1"));
    // Needed beside the comparison above, which a missing second request would pass too, as find
    // then gives npos, the largest value.
    EXPECT_EQ(countInRecord("/bytes/1"), 1);
}

TEST_F(VersionRequestTest, ClientGoingFirstLeavesTheReplyHarmless) {
    serve("version.json", R"({"state":1})");
    client()->addRequest("version", server()->url("plain", "/delay/300"), "get", "");
    client()->addRequest("js_later", server()->url("plain", "/bytes/1"), "get", "");
    global()->mWebHttpClient->release();
    // Cleared with the release, so that nothing reaches the released client through the global
    // object.
    global()->mWebHttpClient = nullptr;
    // The reply still arrives; "delayed" is not JSON, so it fails the tag. The queue went with
    // the client.
    ASSERT_TRUE(waitFor([&] { return !seen.visitFails.empty(); }));
    // Further frames give the queued js_later request time to turn up, if it had outlived the
    // client, before its absence is checked.
    stepper.steps(30);
    EXPECT_EQ(seen.visitFails, std::vector<std::string>{"version"});
    EXPECT_TRUE(seen.scriptResults.empty());
    EXPECT_EQ(countInRecord("/bytes/1"), 0);
}

} // namespace
} // namespace kite::test
