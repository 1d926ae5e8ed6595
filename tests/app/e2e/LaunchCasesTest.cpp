// The app end to end: each case launches the app (once, or again on the same data root) against
// the test server's scripted "version.do" and its pack routes, and checks the log (native lines
// in order, script lines in order), the alerts, the requests made, the stored keys and the files.
//
// A case that waits for a line of a part that never logged its first line fails naming the part;
// with KITE_E2E_STRICT=0 it skips instead.
#include "2d/text/LabelTTF.h"
#include "app/AppHelpers.h"
#include "app/Global.h"
#include "app/StartScene.h"
#include "app/e2e/AppE2E.h"
#include "app/e2e/PackFiles.h"
#include "app/embedded/EmbeddedVersionService.h"
#include "app/embedded/PackZipWriter.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "support/GLTestContext.h"
#include "support/HeadlessScene.h"
#include "support/TestServer.h"
#include "update/ZipUnpacker.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace kite::app::e2e {
namespace {

test::TestServer* const s_launchServer = test::TestServer::registerOnDemand();

// One answer of the scripted "version.do".
struct ScriptedReply {
    int status = 200;
    // The body; "@BASE" becomes the server's address, "@PACK(name,version)" a pack entry with the
    // file's size and digest, "@BADSHA(name,version)" the same with a wrong digest.
    std::string body;
    // Closes the connection without an answer.
    bool drop = false;
};

// One launch of the app on the case's data root.
struct LaunchRun {
    std::vector<ScriptedReply> replies;
    // Texts the log must show, native and script lines each in their order. "<background>" sends
    // the app to the background and back at that point.
    std::vector<std::string> expect;
    // Texts that must not show by the end.
    std::vector<std::string> never;
    // Exact counts of texts by the end.
    std::vector<std::pair<std::string, size_t>> counts;
    // Requests to the server by the end: "version.do" anywhere in the path, and pack bodies.
    int versionRequests = -1;
    int packRequests = -1;
    // Stored user defaults ("true"/"false" for booleans).
    std::vector<std::pair<std::string, std::string>> stored;
    // Paths under the data root that exist and that do not.
    std::vector<std::string> files;
    std::vector<std::string> absent;
    // Seconds the app keeps running after the last expected text, before the checks.
    double settle = 0.5;
    std::function<void(AppE2E&)> check;
};

struct LaunchCase {
    std::string name;
    std::string network = "wifi";
    std::string autoAnswer = "ok";
    // Path of the version service on the test server.
    std::string servicePath = "/app/";
    std::vector<std::string> packMissing;
    std::vector<std::string> packDrop;
    // Packs that send their headers, then nothing.
    std::vector<std::string> packSilent;
    int packStallSeconds = platform::DeviceProfile::kDefaultPackStallSeconds;
    std::vector<LaunchRun> runs;
    // Not runnable in this harness at all: the reason.
    const char* always = nullptr;
};

void PrintTo(const LaunchCase& launchCase, std::ostream* out) {
    *out << launchCase.name;
}

// The parts of the launch in their order, each with a line it always logs. A case waiting in
// vain for a line skips when a part it relies on has not logged its line.
struct LaunchPart {
    const char* probe;
    const char* need;
};
const LaunchPart kLaunchParts[] = {
    {"---------initGameData---", "the local game data (initGameData)"},
    {"StartScene---", "the launcher scene"},
    {"checknet---", "the launcher's network check"},
    {"loadVersionInfo", "the launcher's version request"},
    {"HttpVisit----doRequest===", "the version request client"},
    {"handleVersion", "the version reply parser"},
    {"checkVersion---", "the version check"},
    {"showNotice---", "the notice panel"},
    {"httpVisitFail----", "the address fallback"},
    {"startUpdateRes---", "the pack update"},
    {"resLoadEnd---", "the pack download"},
    {"[alert]", "the device alerts"},
    {"startLoadScript---", "the start of main.js"},
    {"cpp---enterForeBackground---", "the calls into scripts (CallJS)"},
};

// A reply offering the packs given as JSON entries.
std::string replyOf(const std::string& version, const std::string& res, const std::string& extra = "",
                    const std::string& portals = "[]") {
    return "{\"state\":0,\"version\":\"" + version +
           "\",\"msg\":\"\",\"hallServer\":[{\"serverIp\":\"127.0.0.1\",\"serverPort\":9001,"
           "\"webSocketPort\":9002,\"quality\":1}],\"res\":[" +
           res + "],\"portalUrl\":" + portals + extra + "}";
}

const char* kHallPack = "@PACK(hall-1.zip,1)";

// The replies that are not a usable version reply.
const char* const kBadReplies[] = {
    "",
    "[]",
    "{}",
    "not json",
    "{\"state\":\"0\",\"version\":\"1.0.1\",\"res\":[]}",
    "{\"state\":0,\"version\":101,\"res\":[]}",
    "{\"state\":0,\"version\":\"1.0.1\",\"res\":[{\"currVersion\":\"1\",\"url\":\"x\",\"size\":1}]}",
    // Sizes are 64-bit; other numbers beyond 32 bits fail the reply.
    "{\"state\":0,\"version\":\"1.0.1\",\"res\":[{\"currVersion\":4294967296,\"url\":\"x\",\"size\":1}]}",
    "{\"state\":0,\"version\":\"1.0.1\",\"hallServer\":[{\"serverIp\":5}],\"res\":[]}",
};

const std::vector<std::string> kFreshInstallLines = {"checknet---",
                                                     "NetState==2",
                                                     "loadVersionInfo",
                                                     "handleVersion",
                                                     "checkVersion---1-0",
                                                     "showNotice---",
                                                     "startUpdateRes---",
                                                     "resLoadEnd---1==state:2",
                                                     "--------allres is LoadEnd-----",
                                                     "startLoadScript---",
                                                     "hall: lobby shown"};

LaunchRun freshInstall() {
    LaunchRun run;
    run.replies = {{200, replyOf("1.0.1", kHallPack)}};
    run.expect = kFreshInstallLines;
    run.versionRequests = 1;
    run.packRequests = 1;
    run.stored = {{"resversion", "1"}, {"clientversion", "1.0"}, {"haslocalverinfo", "true"}};
    run.files = {"Library/Caches/updatefiles_v10100/main.js",
                 "Library/Caches/updatefiles_v10100/src/hall_games.js", "Library/Caches/gameres_v10100"};
    run.absent = {"Library/Caches/updatefiles_v10100/hall-1.zip"};
    return run;
}

// A first pack that fails, then a mended reply: the failure alert names the version, the version
// request is made again and the second reply's pack goes in. The state logged for the failed pack
// is 3 when its download failed; a pack that arrived but does not unpack is logged as downloaded
// first (give "" for any state).
LaunchRun failedThenMended(const std::string& badPack, const std::string& failedState) {
    LaunchRun run;
    run.replies = {{200, replyOf("1.0.1", badPack)}, {200, replyOf("1.0.1", kHallPack)}};
    run.expect = {"startUpdateRes---",       "resLoadEnd---1==state:" + failedState,
                  "加载资源失败1",           "loadVersionInfo",
                  "resLoadEnd---1==state:2", "startLoadScript---",
                  "hall: lobby shown"};
    run.versionRequests = 2;
    run.stored = {{"resversion", "1"}};
    run.files = {"Library/Caches/updatefiles_v10100/main.js"};
    run.absent = {"Library/escaped.js", "Library/Caches/escaped.js", "absolute.js"};
    return run;
}

// Every address failing: the server address, the login address, then the stored portals; one
// alert after the last.
LaunchRun everyAddressFails(const ScriptedReply& reply) {
    LaunchRun run;
    run.replies = {reply};
    run.expect = {"loadVersionInfo", "httpVisitFail----version", "httpVisitFail----version",
                  "服务器维护中，请稍后再试 | 关闭"};
    run.never = {"checkVersion---", "startLoadScript---"};
    run.counts = {{"服务器维护中，请稍后再试 | 关闭", 1}};
    run.settle = 2.0;
    run.packRequests = 0;
    return run;
}

LaunchRun clientUpdate(const std::string& offered, const std::string& forced) {
    LaunchRun run;
    run.replies = {{200, replyOf("1.0.1", kHallPack,
                                 ",\"uploadUrl\":\"@BASEdownload/app\",\"uploadVersion\":\"" + offered +
                                     "\",\"forceUploadVersion\":\"" + forced +
                                     "\",\"uploadMsg\":\"新版本可用\",\"uploadSize\":1000")}};
    return run;
}

// Designated initializers leave the other fields at their defaults, as meant.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
std::vector<LaunchCase> launchCases() {
    std::vector<LaunchCase> cases;
    cases.push_back({.name = "FreshInstall", .runs = {freshInstall()}});

    LaunchRun second;
    second.replies = {{200, replyOf("1.0.1", kHallPack)}};
    second.expect = {"handleVersion", "checkVersion---1-1", "startLoadScript---", "hall: lobby shown"};
    second.never = {"showNotice---", "startUpdateRes---"};
    second.versionRequests = 1;
    second.packRequests = 0;
    second.stored = {{"resversion", "1"}};
    cases.push_back({.name = "SecondStartFetchesOnlyTheVersion", .runs = {freshInstall(), second}});

    LaunchRun newPack;
    newPack.replies = {{200, replyOf("1.0.2", std::string(kHallPack) + ",@PACK(news-2.zip,2)")}};
    newPack.expect = {"checkVersion---1-1",
                      "checkVersion---2-1",
                      "showNotice---",
                      "resLoadEnd---2==state:2",
                      "--------allres is LoadEnd-----",
                      "hall: lobby shown"};
    newPack.versionRequests = 1;
    newPack.packRequests = 1;
    newPack.stored = {{"resversion", "2"}};
    newPack.files = {"Library/Caches/updatefiles_v10100/src/hall_news.js",
                     "Library/Caches/updatefiles_v10100/main.js"};
    cases.push_back({.name = "OneNewPack", .runs = {freshInstall(), newPack}});

    LaunchRun offeredCancel = clientUpdate("1.1", "0.1");
    offeredCancel.expect = {"checkVersion---",   "showNotice---",      " cancel",
                            "startUpdateRes---", "startLoadScript---", "hall: lobby shown"};
    offeredCancel.never = {"请下载并安装新版本"};
    cases.push_back(
        {.name = "OfferedUpdateCancelGoesOnToThePacks", .autoAnswer = "cancel", .runs = {offeredCancel}});

    LaunchRun offeredOk = clientUpdate("1.1", "0.1");
    offeredOk.expect = {"checkVersion---", "showNotice---", " ok", "请下载并安装新版本"};
    offeredOk.never = {"startUpdateRes---", "startLoadScript---"};
    offeredOk.settle = 1.5;
    offeredOk.packRequests = 0;
    cases.push_back({.name = "OfferedUpdateOkAsksForTheNewClient", .runs = {offeredOk}});

    LaunchRun forced = clientUpdate("1.1", "1.1");
    forced.expect = {"checkVersion---", "showNotice---", " ok", "请下载并安装新版本"};
    forced.never = {" cancel", "startUpdateRes---", "startLoadScript---"};
    forced.settle = 1.5;
    forced.packRequests = 0;
    cases.push_back({.name = "ForcedUpdateHasNoWayOn", .autoAnswer = "cancel", .runs = {forced}});

    cases.push_back({.name = "PackNotFound", .runs = {failedThenMended("@PACK(gone-1.zip,1)", "3")}});
    cases.push_back({.name = "PackCutShort",
                     .packDrop = {"cut-1.zip"},
                     .runs = {failedThenMended("@PACK(cut-1.zip,1)", "3")}});
    // A pack that goes silent after its headers fails at the stall limit, naming the pack.
    LaunchRun silent = failedThenMended("@PACK(silent-1.zip,1)", "3");
    silent.expect.insert(silent.expect.begin() + 1,
                         {"pack 1 from http://127.0.0.1:", "/pack/silent-1.zip failed: Operation too slow"});
    cases.push_back({.name = "PackSilentAfterItsHeaders",
                     .packSilent = {"silent-1.zip"},
                     .packStallSeconds = 1,
                     .runs = {silent}});
    cases.push_back({.name = "PackCorrupt", .runs = {failedThenMended("@PACK(corrupt-1.zip,1)", "")}});
    cases.push_back(
        {.name = "PackHostile",
         .runs = {failedThenMended("{\"currVersion\":1,\"url\":\"@BASEapp/hostile.zip\",\"size\":1000,"
                                   "\"unZipPath\":\"\"}",
                                   "")}});
    cases.push_back({.name = "PackOfAWrongDigest", .runs = {failedThenMended("@BADSHA(hall-1.zip,1)", "")}});

    LaunchRun noNetwork;
    noNetwork.expect = {"checknet---",   "NetState==0", "当前无网络,请检查设置",
                        "showNotice---", " ok",         "当前无网络"};
    noNetwork.never = {"loadVersionInfo", "startLoadScript---"};
    noNetwork.versionRequests = 0;
    noNetwork.settle = 1.0;
    cases.push_back({.name = "NoNetworkAsksAgain", .network = "down", .runs = {noNetwork}});

    LaunchRun cellular = freshInstall();
    cellular.expect = {"checknet---",     "NetState==1",        "当前网络为3G/4G",  " ok",
                       "loadVersionInfo", "startLoadScript---", "hall: lobby shown"};
    cases.push_back({.name = "CellularAsksFirst", .network = "cellular", .runs = {cellular}});

    cases.push_back({.name = "EveryAddressFailing", .runs = {everyAddressFails({500, "down"})}});
    cases.push_back({.name = "ServiceDropsTheConnection", .runs = {everyAddressFails({200, "", true})}});

    // A stored portal is tried after the server and login addresses.
    LaunchRun withPortal = freshInstall();
    withPortal.replies = {{200, replyOf("1.0.1", kHallPack, "", "[\"@BASEportal\",\"\"]")}};
    LaunchRun portalFails = everyAddressFails({503, ""});
    portalFails.expect = {
        "httpVisitFail----version",       "httpVisitFail----version", "SqliteUrlIndex/len----0/1",
        "HttpVisit----doRequest===",      "httpVisitFail----version", "SqliteUrlIndex/len----1/1",
        "服务器维护中，请稍后再试 | 关闭"};
    portalFails.versionRequests = 2;
    cases.push_back({.name = "EveryAddressFailingWithAStoredPortal", .runs = {withPortal, portalFails}});

    for (size_t i = 0; i < std::size(kBadReplies); ++i)
        cases.push_back(
            {.name = "BadReply" + std::to_string(i), .runs = {everyAddressFails({200, kBadReplies[i]})}});

    LaunchRun local;
    local.replies = {{200, replyOf("1.0.1", kHallPack)}};
    local.expect = {"local index==", "loadVersionInfo", "httpVisitFail----version", "startLoadScript---"};
    local.never = {"local index==-1", "startUpdateRes---"};
    local.packRequests = 0;
    local.check = [](AppE2E&) {
        StartScene* scene = Global::getInstance()->mStartScene;
        ASSERT_NE(scene, nullptr);
        auto* label = dynamic_cast<LabelTTF*>(scene->getChildByTag(StartScene::kVersionTag));
        ASSERT_NE(label, nullptr);
        const std::string text = label->getString();
        EXPECT_TRUE(text.size() >= 11 && text.compare(text.size() - 11, 11, "_local_test") == 0) << text;
    };
    cases.push_back(
        {.name = "LocalServerModeStartsWithoutPacks", .servicePath = "/192.168.0.1/", .runs = {local}});

    LaunchRun backgroundEarly = freshInstall();
    backgroundEarly.expect = {"StartScene---",
                              "<background>",
                              "applicationDidEnterBackground----",
                              "cpp---enterForeBackground---2",
                              "applicationWillEnterForeground----",
                              "cpp---enterForeBackground---1",
                              "startLoadScript---",
                              "hall: lobby shown"};
    backgroundEarly.never = {"CppCall.enterForeBackground("};
    cases.push_back({.name = "BackgroundBeforeMainJs", .runs = {backgroundEarly}});

    LaunchRun backgroundLate = freshInstall();
    backgroundLate.expect = kFreshInstallLines;
    backgroundLate.expect.insert(backgroundLate.expect.end(),
                                 {"<background>", "applicationDidEnterBackground----",
                                  "cpp---enterForeBackground---2", "CppCall.enterForeBackground(2)",
                                  "applicationWillEnterForeground----", "CppCall.enterForeBackground(1)"});
    cases.push_back({.name = "BackgroundAfterMainJs", .runs = {backgroundLate}});

    return cases;
}
#pragma GCC diagnostic pop

// Why a launch did not show a text: a part it relies on (the start-up's, and those whose lines
// it expects) that never logged its line; "" when every such part did.
std::string missingLaunchPart(const AppE2E& app, const std::vector<std::string>& expect) {
    const std::string log = app.log();
    for (const LaunchPart& part : kLaunchParts) {
        const std::string probe = part.probe;
        const bool relied = probe == "---------initGameData---" || probe == "StartScene---" ||
                            std::any_of(expect.begin(), expect.end(), [&](const std::string& text) {
                                return text.find(probe) != std::string::npos;
                            });
        if (relied && log.find(probe) == std::string::npos) return part.need;
    }
    return "";
}

// Strict unless KITE_E2E_STRICT=0: a missing part fails instead of skipping.
bool strictLaunchChecks() {
    const char* strict = std::getenv("KITE_E2E_STRICT");
    return !strict || std::string(strict) != "0";
}

class LaunchCasesTest : public ::testing::TestWithParam<LaunchCase> {
protected:
    void SetUp() override {
        if (hallSampleDir().empty()) GTEST_SKIP() << "needs the sample hall the build makes";
        if (GetParam().always) GTEST_SKIP() << GetParam().always;
        s_launchServer->start();
        s_launchServer->resetRecord();
        shelf = test::makeTempFolder("kite-app-packs");
        ASSERT_FALSE(shelf.empty());
        stockShelf();
        s_launchServer->set("pack_root", "\"" + shelf + "\"");
    }
    void TearDown() override {
        if (!shelf.empty()) std::filesystem::remove_all(shelf);
    }

    // The packs the replies name: the build's hall pack, a second pack, one cut, one corrupt.
    void stockShelf() {
        const std::string hall = hallSampleDir() + "/packs/hall-1.zip";
        std::filesystem::copy_file(hall, shelf + "hall-1.zip");
        std::filesystem::copy_file(hall, shelf + "cut-1.zip");
        std::filesystem::copy_file(hall, shelf + "silent-1.zip");
        std::ofstream(shelf + "corrupt-1.zip") << "PK\x03\x04 this is no zip archive at all";
        ASSERT_TRUE(PackZipWriter::writeEntries(shelf + "news-2.zip",
                                                {{"src/", ""}, {"src/hall_news.js", "var hallNews = 1;\n"}}));
    }

    std::string packEntry(const std::string& name, int version, bool rightDigest) const {
        const std::string bytes = packFileBytes(shelf + name);
        const std::string digest = rightDigest ? packSha256(bytes) : std::string(64, '0');
        const size_t size = bytes.empty() ? 1000 : bytes.size();
        return "{\"currVersion\":" + std::to_string(version) + ",\"url\":\"" +
               s_launchServer->url("plain", "/pack/" + name) + "\",\"size\":" + std::to_string(size) +
               ",\"unZipPath\":\"\",\"sha256\":\"" + digest + "\"}";
    }

    std::string expandBody(std::string body) const {
        for (const auto& [marker, right] :
             {std::pair<std::string, bool>{"@PACK(", true}, {"@BADSHA(", false}}) {
            for (size_t at = body.find(marker); at != std::string::npos; at = body.find(marker)) {
                const size_t close = body.find(')', at);
                const std::string args = body.substr(at + marker.size(), close - at - marker.size());
                const size_t comma = args.find(',');
                body.replace(at, close + 1 - at,
                             packEntry(args.substr(0, comma), std::stoi(args.substr(comma + 1)), right));
            }
        }
        const std::string base = s_launchServer->url("plain", "/");
        for (size_t at = body.find("@BASE"); at != std::string::npos; at = body.find("@BASE"))
            body.replace(at, 5, base);
        return body;
    }

    static std::string jsonText(const std::string& text) {
        std::string out = "\"";
        for (char c : text) {
            if (c == '"' || c == '\\') out += '\\';
            out += c;
        }
        return out + "\"";
    }

    void scriptReplies(const LaunchCase& launchCase, const LaunchRun& run) const {
        s_launchServer->resetRecord();
        s_launchServer->set("pack_root", jsonText(shelf));
        std::string list = "[";
        for (const ScriptedReply& reply : run.replies) {
            if (list.size() > 1) list += ",";
            list += "{\"status\":" + std::to_string(reply.status) +
                    ",\"body\":" + jsonText(expandBody(reply.body)) + (reply.drop ? ",\"drop\":true" : "") +
                    "}";
        }
        s_launchServer->set("app_replies", list + "]");
        auto names = [](const std::vector<std::string>& items) {
            std::string out = "[";
            for (const std::string& item : items) out += (out.size() > 1 ? "," : "") + jsonText(item);
            return out + "]";
        };
        s_launchServer->set("pack_missing", names(launchCase.packMissing));
        s_launchServer->set("pack_drop", names(launchCase.packDrop));
        s_launchServer->set("pack_silent", names(launchCase.packSilent));
    }

    // Requests the server recorded whose path holds the text.
    static int requestsTo(const std::string& text) {
        rapidjson::Document record;
        record.Parse(s_launchServer->record().c_str());
        if (!record.IsObject() || !record.HasMember("events")) return -1;
        int count = 0;
        for (const auto& event : record["events"].GetArray()) {
            if (!event.HasMember("path") || !event["path"].IsString()) continue;
            const std::string path = event["path"].GetString();
            if (path.find(text) != std::string::npos) ++count;
        }
        return count;
    }

    // The texts in their order within one of the two logs.
    static void expectInOrder(const std::string& log, const std::vector<std::string>& texts,
                              const char* which) {
        size_t at = 0;
        for (const std::string& text : texts) {
            const size_t found = log.find(text, at);
            EXPECT_NE(found, std::string::npos)
                << which << " log lacks \"" << text << "\" after the texts before it";
            if (found != std::string::npos) at = found + text.size();
        }
    }

    static bool isScriptText(const std::string& text) {
        return text.rfind("hall: ", 0) == 0 || text.rfind("CppCall.", 0) == 0 ||
               text.rfind("config: ", 0) == 0;
    }

    void runLaunch(AppE2E& app, const LaunchCase& launchCase, const LaunchRun& run, size_t number) {
        SCOPED_TRACE("launch " + std::to_string(number + 1));
        scriptReplies(launchCase, run);
        app.profile().autoAnswer = launchCase.autoAnswer;
        app.profile().networkUp = launchCase.network != "down";
        app.profile().networkCellular = launchCase.network == "cellular";
        app.profile().packStallSeconds = launchCase.packStallSeconds;
        app.profile().versionService = s_launchServer->url("plain", launchCase.servicePath);
        const bool strict = strictLaunchChecks();
        if (!app.launch()) {
            const std::string part = missingLaunchPart(app, run.expect);
            if (!part.empty() && !strict) GTEST_SKIP() << "needs " << part;
            FAIL() << "the launcher did not start\n" << app.log();
        }
        for (const std::string& text : run.expect) {
            if (text == "<background>") {
                app.enterBackground();
                app.runFor(0.2);
                app.enterForeground();
                continue;
            }
            if (app.runUntil(text, 25)) continue;
            const std::string part = missingLaunchPart(app, run.expect);
            if (!part.empty() && !strict)
                GTEST_SKIP() << "needs " << part << " (waiting for \"" << text << "\")";
            FAIL() << "no \"" << text << "\" by the deadline\n" << app.log();
        }
        app.runFor(run.settle);

        std::vector<std::string> nativeTexts, scriptTexts;
        for (const std::string& text : run.expect) {
            if (text != "<background>") (isScriptText(text) ? scriptTexts : nativeTexts).push_back(text);
        }
        expectInOrder(app.nativeLog(), nativeTexts, "native");
        expectInOrder(app.scriptLog(), scriptTexts, "script");
        for (const std::string& text : run.never)
            EXPECT_FALSE(app.logged(text)) << "logged \"" << text << "\"";
        for (const auto& [text, count] : run.counts) EXPECT_EQ(app.countLogged(text), count) << text;
        if (run.versionRequests >= 0) {
            EXPECT_EQ(requestsTo("version.do"), run.versionRequests);
        }
        if (run.packRequests >= 0) {
            EXPECT_EQ(requestsTo("/pack/") + requestsTo("/app/hostile.zip"), run.packRequests);
        }
        for (const auto& [key, value] : run.stored) {
            if (value == "true" || value == "false") {
                EXPECT_EQ(UserDefault::getInstance()->getBoolForKey(key.c_str()), value == "true") << key;
            } else {
                EXPECT_EQ(UserDefault::getInstance()->getStringForKey(key.c_str()), value) << key;
            }
        }
        for (const std::string& file : run.files)
            EXPECT_TRUE(std::filesystem::exists(app.dataRoot() + file)) << file;
        for (const std::string& file : run.absent)
            EXPECT_FALSE(std::filesystem::exists(app.dataRoot() + file)) << file;
        if (run.check) run.check(app);
        if (HasFailure()) ADD_FAILURE() << "the log:\n" << app.log();
        app.shutdown();
    }

    std::string shelf;
};

TEST_P(LaunchCasesTest, Runs) {
    const LaunchCase& launchCase = GetParam();
    AppE2E app;
    for (size_t i = 0; i < launchCase.runs.size(); ++i) {
        runLaunch(app, launchCase, launchCase.runs[i], i);
        if (IsSkipped() || HasFatalFailure()) return;
    }
}

// The server's side of the cases: the replies come in turn, the last again; a dropped one
// answers nothing; the hostile pack does not unpack and leaves nothing behind.
TEST(LaunchServerTest, ScriptedRepliesComeInTurnAndTheHostilePackIsRefused) {
    s_launchServer->start();
    s_launchServer->resetRecord();
    s_launchServer->set("app_replies", "[{\"body\":\"one\"},{\"status\":500,\"body\":\"two\"}]");
    const std::string url = s_launchServer->url("plain", "/app/version.do?version=1.0.0");
    EXPECT_EQ(test::fetchText(url), "one");
    EXPECT_EQ(test::fetchText(url), "two");
    EXPECT_EQ(test::fetchText(url), "two");
    s_launchServer->set("app_replies", "[{\"drop\":true}]");
    s_launchServer->set("app_replies_given", "0");
    EXPECT_EQ(test::fetchText(url), "");

    const std::string folder = test::makeTempFolder("kite-app-hostile");
    ASSERT_FALSE(folder.empty());
    const std::string inner = folder + "a/b/";
    std::filesystem::create_directories(inner);
    const std::string pack = test::fetchText(s_launchServer->url("plain", "/app/hostile.zip"));
    ASSERT_EQ(pack.compare(0, 2, "PK"), 0);
    std::ofstream(inner + "hostile.zip", std::ios::binary) << pack;
    std::string error;
    EXPECT_FALSE(extension::ZipUnpacker::unpack(inner + "hostile.zip", folder, 1u << 20, &error));
    EXPECT_FALSE(std::filesystem::exists(folder + "escaped.js"));
    EXPECT_FALSE(std::filesystem::exists(inner + "main.js"));
    std::filesystem::remove_all(folder);
}

// A case waits for parts by their lines: the first relied-on part without its line is named; once
// every relied-on part logged, nothing is (so a missing text fails).
TEST(LaunchPartsTest, TheFirstSilentPartIsNamedAndNoneOnceAllSpoke) {
    if (hallSampleDir().empty()) GTEST_SKIP() << "needs the sample hall the build makes";
    AppE2E app;
    ASSERT_TRUE(app.launchWith([](AppE2E&) {
        kite::log("---------initGameData---");
        kite::log("StartScene---");
        kite::log("checknet---");
        return true;
    }));
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"hall: lobby shown"}, ""},
        {{"checknet---", "NetState==2"}, ""},
        {{"checknet---", "loadVersionInfo", "handleVersion"}, "the launcher's version request"},
        {{"resLoadEnd---1==state:2", "startLoadScript---"}, "the pack download"},
        {{"服务器维护中 | 关闭", "[alert] 提示"}, "the device alerts"},
    };
    for (const auto& [expect, need] : cases)
        EXPECT_EQ(missingLaunchPart(app, expect), need) << expect.front();
    app.shutdown();
    AppE2E silent;
    ASSERT_TRUE(silent.launchWith([](AppE2E&) { return true; }));
    EXPECT_EQ(missingLaunchPart(silent, {"hall: lobby shown"}), "the local game data (initGameData)");
}

// The run the runner makes without a version service: the embedded one offers the packs the
// build zipped; the first launch installs the hall, the second fetches no pack.
TEST(EmbeddedServiceLaunchTest, TheHallInstallsFromTheEmbeddedServiceAndASecondRunFetchesNothing) {
    if (hallSampleDir().empty()) GTEST_SKIP() << "needs the sample hall the build makes";
    EmbeddedVersionService service;
    std::string error;
    const std::string base = service.start(hallSampleDir() + "/packs", &error);
    ASSERT_FALSE(base.empty()) << error;
    const std::vector<std::vector<std::string>> launches = {
        {"handleVersion", "resLoadEnd---1==state:2", "--------allres is LoadEnd-----", "startLoadScript---",
         "hall: lobby shown"},
        {"handleVersion", "checkVersion---1-1", "startLoadScript---", "hall: lobby shown"}};
    AppE2E app;
    for (size_t i = 0; i < launches.size(); ++i) {
        SCOPED_TRACE("launch " + std::to_string(i + 1));
        app.profile().versionService = base;
        const int packsBefore = service.packRequests();
        const bool started = app.launch();
        for (const std::string& text : launches[i]) {
            if (started && app.runUntil(text, 25)) continue;
            const std::string part = missingLaunchPart(app, launches[i]);
            if (!part.empty() && !strictLaunchChecks()) GTEST_SKIP() << "needs " << part;
            FAIL() << "no \"" << text << "\"\n" << app.log();
        }
        app.runFor(0.5);
        EXPECT_EQ(service.packRequests() - packsBefore, i == 0 ? 1 : 0);
        EXPECT_GE(service.versionRequests(), static_cast<int>(i + 1));
        // The hall is drawn: the lobby's felt in a corner.
        const auto corner = app.context().readPixel(20, 20);
        EXPECT_GT(corner[1], corner[0] + 20);
        app.shutdown();
    }
}

INSTANTIATE_TEST_SUITE_P(App, LaunchCasesTest, ::testing::ValuesIn(launchCases()),
                         [](const ::testing::TestParamInfo<LaunchCase>& info) { return info.param.name; });

} // namespace
} // namespace kite::app::e2e
