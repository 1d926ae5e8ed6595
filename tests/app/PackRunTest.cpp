/*
 * Runs packs the whole way from the test server through the downloader, the digest check and the
 * unpacking into the installed folder. A launcher run is queued in the logic's mDownloadList,
 * started with startUpdateRes and stepped by waitFor until mStartScript or mLoadError is set. Game
 * and test packs have their own entry points and report through the seen record, not through those
 * flags. Each test then compares files on disk, stored versions, notices and log lines with what
 * the run should leave behind.
 */
#include "NetAppFixture.h"
#include "app/PackUnzip.h"
#include "network/HttpClient.h"
#include "support/LogCapture.h"
#include "update/UpdateFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace kite::test {
namespace {

namespace fs = std::filesystem;

// Packs served by the test server's pack route over https, run through GameLogic.
class PackRunTest : public NetAppFixture {
protected:
    void SetUp() override {
        NetAppFixture::SetUp();
        app::VersionData* reply = app::VersionData::create();
        reply->clientVersion = "1.0";
        // Lower than the 8 and up that the launcher packs use, so a stored "7" can only have come
        // from the reply.
        reply->resVersion = "7";
        logic->setVersionData(reply);
        // The launcher has just handled this reply.
        logic->mVersionReceived = true;
        logic->mVersionHandled = true;
    }

    // A zip of one file "<name>.txt" holding the name, served as file.
    std::string servePack(const std::string& file, const std::string& name) {
        const std::string path = served + "/" + file;
        writeZip(path, {{"data/", ""}, {"data/" + name + ".txt", name}});
        // The archive's bytes go back to the caller, who may digest, damage or measure them.
        return readFile(path);
    }
    void serveBytes(const std::string& file, const std::string& bytes) {
        writeFile(served + "/" + file, bytes);
    }
    std::string url(const std::string& file) const { return server()->url("good", "/pack/" + file); }

    // Queues a pack the way a version reply would, with a declared size of 100 that has nothing to
    // do with the archive's real length. The pack is returned so that a test can set its digests
    // or size before the run starts. The total is added up here, so a size changed afterwards does
    // not reach mResAllSize.
    app::ResVersionInfo* addPack(int version, const std::string& address) {
        app::ResVersionInfo* pack = app::ResVersionInfo::create();
        pack->currVersion = version;
        pack->url = address;
        pack->size = 100;
        logic->mDownloadList.pushBack(pack);
        logic->mResAllSize += pack->size;
        return pack;
    }

    // A run ends in exactly one of two ways. Both flags stay set afterwards, so a test that starts
    // a second run has to clear them first, or the wait would end at once.
    bool runEnded() const { return logic->mStartScript || logic->mLoadError; }
    std::string update() const { return app::getUpdatePath(); }
};

TEST_F(PackRunTest, OnePackUnpacksStoresTheReplysVersionAndStartsTheScripts) {
    servePack("p8.zip", "eight");
    servePack("p9.zip", "nine");
    app::ResVersionInfo* first = addPack(8, url("p8.zip"));
    app::ResVersionInfo* second = addPack(9, url("p9.zip"));
    LogCapture capture;
    logic->startUpdateRes();
    // The start returns while the first transfer is still to come; only the flag and the packs'
    // places in the run, counted from 1, are settled by now.
    EXPECT_TRUE(logic->mDownloading);
    EXPECT_EQ(first->index, 1);
    EXPECT_EQ(second->index, 2);
    ASSERT_TRUE(waitFor([&] { return runEnded(); }));
    const std::vector<std::string> lines = capture.logLines();
    EXPECT_TRUE(logic->mStartScript);
    EXPECT_FALSE(logic->mLoadError);
    EXPECT_FALSE(logic->mDownloading);
    EXPECT_EQ(first->state, app::ResVersionInfo::kUnpacked);
    EXPECT_EQ(second->state, app::ResVersionInfo::kUnpacked);
    // Progress counts the declared sizes, 100 + 100, and not the bytes that arrived.
    EXPECT_EQ(logic->mResuploadsize, 200);
    EXPECT_EQ(filesUnder(update()), (std::vector<std::string>{"data/eight.txt", "data/nine.txt"}));
    EXPECT_EQ(readFile(update() + "data/nine.txt"), "nine");
    // The reply's resource version, not the packs' higher ones.
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("resversion"), "7");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("clientversion"), "1.0");
    EXPECT_EQ(global()->mVersion, "1.0.7");
    EXPECT_TRUE(seen.notices.empty());
    for (const char* line :
         {"startUpdateRes---", "url1==" /* prefix */, "GET RES completed", "response code: 200", "save: ok",
          "resLoadEnd---8==state:2", "start uncompressing", "end uncompressing", "mResuploadsize==100/200",
          "pack 8 unverified: no digest", "-----it is the last res", "--------allres is LoadEnd-----"}) {
        const std::string wanted = line;
        // rfind from position 0 matches only at the start of a line, so a wanted text may be
        // followed by an address or a path that changes from run to run.
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
            return l.rfind(wanted, 0) == 0;
        })) << wanted;
    }
    // The archives are gone once unpacked.
    EXPECT_TRUE(filesUnder(app::getUnpackStagingPath()).empty());
}

// A pack that cannot go over the installed ones (its "data" is a file where they have a folder)
// fails the run as any unpack failure does and leaves them whole; its archive waits in the
// staging folder until the next start clears it.
TEST_F(PackRunTest, APackThatCannotGoOverTheInstalledOnesLeavesThemWhole) {
    servePack("p8.zip", "eight");
    addPack(8, url("p8.zip"));
    logic->startUpdateRes();
    ASSERT_TRUE(waitFor([&] { return runEnded(); }));
    ASSERT_TRUE(logic->mStartScript);
    // Names and contents are both kept, so the comparison after the failed run would also notice a
    // file that was overwritten in place.
    std::vector<std::pair<std::string, std::string>> installed;
    for (const std::string& name : filesUnder(update()))
        installed.emplace_back(name, readFile(update() + name));

    std::vector<ZipEntry> entries;
    // The forty good files stand before the clashing entry. If entries were put over the installed
    // folder one by one, some of these would already be there when the clash is met.
    for (int i = 0; i < 40; ++i) entries.push_back({"f" + std::to_string(i) + ".js", "new"});
    entries.push_back({"data", "a file where the installed packs have a folder"});
    writeZip(served + "/p9.zip", entries);
    // The first run's list and end flag are cleared, since a set mStartScript would end the next
    // wait at once. The record is emptied so that it holds this run's notices only.
    logic->mDownloadList.clear();
    logic->mStartScript = false;
    seen = {};
    app::ResVersionInfo* pack = addPack(9, url("p9.zip"));
    logic->startUpdateRes();
    ASSERT_TRUE(waitFor([&] { return runEnded(); }));
    EXPECT_EQ(pack->state, app::ResVersionInfo::kUnpackFailed);
    EXPECT_TRUE(logic->mLoadError);
    EXPECT_EQ(seen.notices, std::vector<std::string>{"加载资源失败9"});
    std::vector<std::pair<std::string, std::string>> after;
    for (const std::string& name : filesUnder(update())) after.emplace_back(name, readFile(update() + name));
    EXPECT_EQ(after, installed);
    EXPECT_EQ(filesUnder(app::getUnpackStagingPath()), std::vector<std::string>{"p9.zip"});

    app::cleanStaleStaging();
    EXPECT_TRUE(filesUnder(app::getUnpackStagingPath()).empty());
    // The cleaning empties the staging folder only; the pack installed before stays.
    EXPECT_EQ(filesUnder(update()), std::vector<std::string>{"data/eight.txt"});
}

// The name picks the preparation in the loop below. The state tells how far the pack gets:
// kDownloadFailed when no complete archive arrives, kUnpackFailed when one arrives but is turned
// down.
struct FailingPackCase {
    const char* name;
    int state;
};

// Each pack fails the run: the alert names it, the next version request is awaited.
TEST_F(PackRunTest, FailingPacksEndTheRunAndAwaitTheNextReply) {
    const FailingPackCase cases[] = {
        {"missing", app::ResVersionInfo::kDownloadFailed},
        {"cut", app::ResVersionInfo::kDownloadFailed},
        {"corrupt", app::ResVersionInfo::kUnpackFailed},
        {"climbing", app::ResVersionInfo::kUnpackFailed},
        {"absolute", app::ResVersionInfo::kUnpackFailed},
        {"wrong sha256", app::ResVersionInfo::kUnpackFailed},
        {"wrong md5", app::ResVersionInfo::kUnpackFailed},
        {"above the cap", app::ResVersionInfo::kDownloadFailed},
        {"http elsewhere", app::ResVersionInfo::kDownloadFailed},
    };
    // Something already installed, so that "left as it was" can be told from "emptied".
    writeFile(update() + "kept.txt", "old");
    for (const FailingPackCase& c : cases) {
        const std::string label = c.name;
        logic->mDownloadList.clear();
        // Puts the flags where the launcher leaves them after handling a reply. The case before
        // ended with mLoadError set and both version flags cleared, which are the very changes
        // checked below.
        logic->mLoadError = logic->mStartScript = false;
        logic->mVersionReceived = logic->mVersionHandled = true;
        seen = {};
        platform::DeviceProfile profile = platform::deviceProfile();
        // The cap is set anew in each round, because the case that lowers it to 20 must not pass
        // that on to the next.
        profile.packMaxBytes = platform::DeviceProfile::kDefaultPackMaxBytes;
        // Named by the row's index, f0.zip, f1.zip and so on, so no case can find the archive of
        // another on the server or in the staging folder.
        std::string file = "f" + std::to_string(&c - cases) + ".zip";
        app::ResVersionInfo* pack = addPack(12, url(file));
        if (label == "missing") {
            // nothing served
        } else if (label == "cut") {
            servePack(file, "cut");
            server()->set("pack_drop", "[\"" + file + "\"]");
        } else if (label == "corrupt") {
            std::string bytes = servePack(file, "corrupt");
            // The first 30 bytes, the fixed part of a zip's first local header, stay whole, so the
            // file still begins like an archive. After them every seventh byte is changed; a XOR
            // with a value other than zero cannot leave a byte as it was.
            for (size_t i = 30; i < bytes.size(); i += 7) bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
            serveBytes(file, bytes);
        } else if (label == "climbing") {
            // The good entry comes first on purpose: it must not be installed either, although the
            // bad name is met only after it.
            writeZip(served + "/" + file, {{"ok.txt", "x"}, {"../escaped.txt", "x"}});
        } else if (label == "absolute") {
            writeZip(served + "/" + file, {{"ok.txt", "x"}, {root + "/absolute.txt", "x"}});
        } else if (label == "wrong sha256") {
            servePack(file, "digest");
            // The right length for a SHA-256 in hex, so the pack fails because the digest differs
            // and not because it is malformed. The 32 digits of the MD5 case serve the same end.
            pack->sha256 = std::string(64, 'a');
        } else if (label == "wrong md5") {
            servePack(file, "digest");
            pack->md5 = std::string(32, 'b');
        } else if (label == "above the cap") {
            servePack(file, "big");
            // Even an empty zip has an end record of 22 bytes, so no archive fits under this cap.
            profile.packMaxBytes = 20;
        } else if (label == "http elsewhere") {
            pack->url = "http://kite.example/packs/" + file;
        }
        platform::setDeviceProfile(profile);
        LogCapture capture;
        logic->startUpdateRes();
        ASSERT_TRUE(waitFor([&] { return runEnded(); })) << label;
        const std::vector<std::string> lines = capture.logLines();
        EXPECT_TRUE(logic->mLoadError) << label;
        EXPECT_FALSE(logic->mStartScript) << label;
        // A failed run leaves mDownloading set, unlike a successful one. That does not block a
        // later start: the next case calls startUpdateRes with the flag still on.
        EXPECT_TRUE(logic->mDownloading) << label;
        EXPECT_FALSE(logic->mVersionHandled) << label;
        // The repeated request's reply is the one the launcher checks next.
        EXPECT_FALSE(logic->mVersionReceived) << label;
        EXPECT_FALSE(global()->mCanDownload) << label;
        EXPECT_EQ(pack->state, c.state) << label;
        // The same single 12 in every round shows that each run starts its list of failures anew
        // and does not add to the last one.
        EXPECT_EQ(logic->mFailedVersions, std::vector<int>{12}) << label;
        EXPECT_EQ(seen.notices, std::vector<std::string>{"加载资源失败12"}) << label;
        // The folder is as it was, the stored version untouched. An archive that did not unpack
        // waits in the staging folder (cleared at the next start); one of the wrong digest goes
        // at once.
        EXPECT_EQ(filesUnder(update()), std::vector<std::string>{"kept.txt"}) << label;
        std::vector<std::string> waiting;
        if (c.state == app::ResVersionInfo::kUnpackFailed && label.rfind("wrong", 0) != 0)
            waiting.push_back(file);
        EXPECT_EQ(filesUnder(app::getUnpackStagingPath()), waiting) << label;
        std::error_code ignored;
        // Clears the archive away so the next case finds an empty folder. After a failed download
        // there is no such file, hence the ignored error.
        fs::remove(app::getUnpackStagingPath() + file, ignored);
        EXPECT_FALSE(fs::exists(root + "/escaped.txt")) << label;
        EXPECT_FALSE(fs::exists(root + "/absolute.txt")) << label;
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("resversion"), "") << label;
        if (label == "above the cap") {
            EXPECT_NE(
                std::find(lines.begin(), lines.end(), "error buffer: Response body larger than 20 bytes"),
                lines.end());
        }
        if (label == "http elsewhere") {
            EXPECT_NE(std::find(lines.begin(), lines.end(),
                                "refused pack 12 from " + pack->url +
                                    ": http to kite.example (https only, http to loopback hosts)"),
                      lines.end());
        }
        if (label.rfind("wrong", 0) == 0) {
            EXPECT_NE(std::find(lines.begin(), lines.end(),
                                "pack 12 digest mismatch: " + app::getUnpackStagingPath() + file),
                      lines.end());
        }
        // Server settings outlast a round, so the list of dropped files is emptied for the next
        // one.
        server()->set("pack_drop", "[]");
    }
}

TEST_F(PackRunTest, DigestsThatMatchLetThePackThrough) {
    const std::string sha = hexDigest(servePack("s.zip", "sha"), EVP_sha256());
    const std::string md5 = hexDigest(servePack("m.zip", "md"), EVP_md5());
    // One pack carries only a SHA-256 and the other only an MD5: either alone is enough to verify
    // a pack. The first test shows the "unverified" line for packs with neither, and here it must
    // be absent.
    addPack(8, url("s.zip"))->sha256 = sha;
    addPack(9, url("m.zip"))->md5 = md5;
    LogCapture capture;
    logic->startUpdateRes();
    ASSERT_TRUE(waitFor([&] { return runEnded(); }));
    const std::vector<std::string> lines = capture.logLines();
    EXPECT_TRUE(logic->mStartScript);
    EXPECT_EQ(filesUnder(update()), (std::vector<std::string>{"data/md.txt", "data/sha.txt"}));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("unverified") != std::string::npos; }),
              0);
}

TEST_F(PackRunTest, FirstOfTwoFailingStopsTheRunBeforeTheSecond) {
    servePack("second.zip", "second");
    // Nothing is served under this name yet, so the first download fails.
    addPack(12, url("first.zip"));
    app::ResVersionInfo* second = addPack(13, url("second.zip"));
    logic->startUpdateRes();
    ASSERT_TRUE(waitFor([&] { return runEnded(); }));
    // Twenty more steps after the end give a second transfer, if one were started by mistake, the
    // time to reach the server's record.
    stepper.steps(20);
    EXPECT_TRUE(logic->mLoadError);
    EXPECT_EQ(seen.notices, std::vector<std::string>{"加载资源失败12"});
    EXPECT_EQ(second->state, app::ResVersionInfo::kNew);
    EXPECT_EQ(countInRecord("/pack/second.zip"), 0);
    EXPECT_FALSE(global()->mHttpDownload->mBusy);

    // The next reply's run starts afresh and succeeds.
    servePack("first.zip", "first");
    logic->mDownloadList.clear();
    // Without this the wait below would end at once on the failure of the first run.
    logic->mLoadError = false;
    addPack(12, url("first.zip"));
    addPack(13, url("second.zip"));
    logic->startUpdateRes();
    ASSERT_TRUE(waitFor([&] { return runEnded(); }));
    EXPECT_TRUE(logic->mStartScript);
    EXPECT_TRUE(logic->mFailedVersions.empty());
    EXPECT_EQ(filesUnder(update()), (std::vector<std::string>{"data/first.txt", "data/second.txt"}));
}

TEST_F(PackRunTest, PackTransfersHaveHalfAnHourOtherRequestsTheClientsTimeOut) {
    network::HttpClient* client = network::HttpClient::getInstance();
    EXPECT_EQ(client->getTimeoutForRead(), 60);
    // The client is shared by the whole process; its read time-out is cut to one second, which the
    // delayed address below exceeds.
    client->setTimeoutForRead(1);
    // A pack that takes longer than the client's time-out still arrives (and, not being a zip,
    // fails to unpack); the version request on the same address times out.
    app::ResVersionInfo* pack = addPack(8, server()->url("good", "/delay/1600"));
    logic->startUpdateRes();
    global()->mWebHttpClient->addRequest("version", server()->url("good", "/delay/1600"), "get", "");
    // The result is kept and asserted only after the time-out is back at 60, because a failing
    // ASSERT leaves the test at once and would hand the one second on to later tests.
    const bool ended = waitFor([&] { return runEnded() && !seen.visitFails.empty(); });
    // The pack's longer limit belongs to its own transfer and must not have changed the client's
    // setting.
    EXPECT_EQ(client->getTimeoutForRead(), 1);
    client->setTimeoutForRead(60);
    ASSERT_TRUE(ended);
    EXPECT_EQ(pack->state, app::ResVersionInfo::kUnpackFailed);
    EXPECT_EQ(seen.visitFails, std::vector<std::string>{"version"});
}

TEST_F(PackRunTest, SizesBeyondThirtyTwoBitsAddUp) {
    servePack("a.zip", "a");
    servePack("b.zip", "b");
    // Declared sizes only; the archives are tiny. Each one is past the signed 32-bit limit of
    // 2147483647, and their sum of 6000000000 is past the unsigned one of 4294967295.
    addPack(8, url("a.zip"))->size = 3000000000;
    addPack(9, url("b.zip"))->size = 3000000000;
    logic->startUpdateRes();
    ASSERT_TRUE(waitFor([&] { return runEnded(); }));
    EXPECT_TRUE(logic->mStartScript);
    EXPECT_EQ(logic->mResuploadsize, 6000000000);
}

TEST_F(PackRunTest, SizesPastSixtyFourBitsStayAtTheEndOfTheRange) {
    servePack("a.zip", "a");
    servePack("b.zip", "b");
    // The second addition would go past INT64_MAX, which is undefined for signed integers. The sum
    // has to stop at the limit instead of wrapping to a negative progress.
    addPack(8, url("a.zip"))->size = INT64_MAX - 1;
    addPack(9, url("b.zip"))->size = INT64_MAX - 1;
    logic->startUpdateRes();
    ASSERT_TRUE(waitFor([&] { return runEnded(); }));
    EXPECT_TRUE(logic->mStartScript);
    EXPECT_EQ(logic->mResuploadsize, INT64_MAX);
}

TEST_F(PackRunTest, FailedVersionsAreJoinedInTheAlert) {
    logic->mFailedVersions = {12, 13};
    // Called directly with two failures in the list, because a run stops at its first failing pack
    // and would name only one. The versions are joined with a bar.
    logic->resLoadError();
    EXPECT_EQ(seen.notices, std::vector<std::string>{"加载资源失败12|13"});
    EXPECT_TRUE(logic->mLoadError);
    EXPECT_FALSE(logic->mVersionReceived);
    EXPECT_FALSE(logic->mVersionHandled);
    EXPECT_FALSE(global()->mCanDownload);
}

TEST_F(PackRunTest, PlainHttpPacksOnlyFromLoopbackUnlessAllowed) {
    servePack("plain.zip", "plain");
    // The test server's plain address is a loopback one, so http is let through here; the table
    // above has the refusal for another host.
    addPack(8, server()->url("plain", "/pack/plain.zip"));
    logic->startUpdateRes();
    ASSERT_TRUE(waitFor([&] { return runEnded(); }));
    EXPECT_TRUE(logic->mStartScript);
    EXPECT_EQ(filesUnder(update()), std::vector<std::string>{"data/plain.txt"});
}

TEST_F(PackRunTest, ArchiveNamesComeFromPlainZipNamesOnly) {
    struct NameCase {
        const char* url;
        int version;
        const char* file;
    };
    // The last part of the path is kept only if it is made of plain characters and ends in a
    // lower-case ".zip". A query, a percent sign, a space, ".ZIP" or bytes outside ASCII lead to
    // the fallback pack-<version>.zip, which cannot climb out of the folder or clash with a
    // script.
    const NameCase cases[] = {
        {"https://h/packs/res_1.2-a.zip", 3, "res_1.2-a.zip"},
        {"p.zip", 3, "p.zip"},
        {"https://h/packs/main.js", 4, "pack-4.zip"},
        {"https://h/packs/", 5, "pack-5.zip"},
        {"https://h/packs/..", 6, "pack-6.zip"},
        {"https://h/packs/a%2F..%2Fb.zip", 7, "pack-7.zip"},
        {"https://h/packs/p.zip?x=1", 8, "pack-8.zip"},
        {"https://h/packs/p .zip", 9, "pack-9.zip"},
        {"https://h/packs/p.ZIP", 10, "pack-10.zip"},
        {"https://h/packs/\xe5\x8c\x85.zip", 11, "pack-11.zip"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(app::HttpDownload::getFileNameFromUrl(c.url, c.version), c.file) << c.url;
    // 251 + 4 = 255 characters, the usual limit for a file name, are still accepted. One more "a"
    // makes 256 and brings the fallback name.
    const std::string longest = std::string(251, 'a') + ".zip";
    EXPECT_EQ(app::HttpDownload::getFileNameFromUrl("https://h/" + longest, 1), longest);
    EXPECT_EQ(app::HttpDownload::getFileNameFromUrl("https://h/a" + longest, 1), "pack-1.zip");
}

TEST_F(PackRunTest, PackNamedLikeAScriptIsSavedUnderItsVersion) {
    // "main.js" as the archive's name would overwrite the unpacked script and then be deleted.
    const std::string path = served + "/main.js";
    writeZip(path, {{"main.js", "new script"}});
    writeFile(update() + "main.js", "old script");
    addPack(8, url("main.js"));
    logic->startUpdateRes();
    ASSERT_TRUE(waitFor([&] { return runEnded(); }));
    EXPECT_TRUE(logic->mStartScript);
    EXPECT_EQ(readFile(update() + "main.js"), "new script");
    EXPECT_EQ(filesUnder(update()), std::vector<std::string>{"main.js"});
}

// Uses the same reply and server set-up for packs that go to the downloader directly and not
// through the launcher's list.
class GamePackTest : public PackRunTest {};

TEST_F(GamePackTest, GamePackUnpacksIntoTheResourceFolderAndStoresItsVersion) {
    // Null until a game pack has been asked for.
    EXPECT_EQ(global()->mHttpDownload->getGameResDownload(), nullptr);
    servePack("g6.zip", "game");
    logic->downloadGameRes("6", "info6", url("g6.zip"), "3");
    ASSERT_TRUE(waitFor([&] { return !seen.gamePacks.empty(); }));
    // The record holds the game's id, the info text handed in and the final state: 5 for unpacked
    // here, and in the tests below 3 for a failed download and 4 for a failed unpack.
    EXPECT_EQ(seen.gamePacks.front(), (NetOutletRecord::GamePack{6, "info6", 5}));
    // Each game's version is stored under a key made from its id, apart from the launcher's
    // "resversion".
    EXPECT_EQ(localStorageGetItem("gres_6_ver"), "3");
    EXPECT_EQ(filesUnder(app::getResPath()), std::vector<std::string>{"data/game.txt"});
    EXPECT_TRUE(filesUnder(update()).empty());
    // The finished pack stays the current one until a launcher run takes over, as the end of this
    // test shows.
    app::ResVersionInfo* last = global()->mHttpDownload->getGameResDownload();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->gameId, 6);
    EXPECT_FALSE(logic->mStartScript);
    // A launcher pack afterwards: no game pack is current.
    servePack("p8.zip", "eight");
    addPack(8, url("p8.zip"));
    logic->startUpdateRes();
    ASSERT_TRUE(waitFor([&] { return runEnded(); }));
    EXPECT_EQ(global()->mHttpDownload->getGameResDownload(), nullptr);
}

TEST_F(GamePackTest, FailedGameDownloadDropsTheQueueAFailedUnpackDoesNot) {
    servePack("g2.zip", "two");
    serveBytes("bad.zip", "not a zip");
    // This file is not served, so its download fails and takes the queued second pack with it.
    // That one is neither requested nor reported.
    logic->downloadGameRes("1", "a", url("gone.zip"), "1");
    logic->downloadGameRes("2", "b", url("g2.zip"), "1");
    ASSERT_TRUE(waitFor([&] { return !seen.gamePacks.empty(); }));
    stepper.steps(30);
    EXPECT_EQ(seen.gamePacks, (std::vector<NetOutletRecord::GamePack>{{1, "a", 3}}));
    EXPECT_EQ(countInRecord("/pack/g2.zip"), 0);
    EXPECT_TRUE(global()->mHttpDownload->mQueue.empty());

    seen = {};
    // This one arrives whole but is no zip. A failure to unpack concerns that pack alone, so the
    // queue goes on and the second pack is installed.
    logic->downloadGameRes("3", "c", url("bad.zip"), "1");
    logic->downloadGameRes("2", "b", url("g2.zip"), "4");
    ASSERT_TRUE(waitFor([&] { return seen.gamePacks.size() == 2; }));
    EXPECT_EQ(seen.gamePacks, (std::vector<NetOutletRecord::GamePack>{{3, "c", 4}, {2, "b", 5}}));
    EXPECT_EQ(localStorageGetItem("gres_2_ver"), "4");
    // A version is stored only after a successful unpack; the failed game has none, so the lookup
    // gives an empty string.
    EXPECT_EQ(localStorageGetItem("gres_3_ver"), "");
    // Game packs never touch the launcher's flags.
    EXPECT_FALSE(logic->mLoadError);
    EXPECT_TRUE(seen.notices.empty());
}

TEST_F(GamePackTest, TestPackGoesToTheUpdateFolderUnderTheNextVersion) {
    // A test pack takes the number after the current resource version, 41 + 1 = 42, which is what
    // the failed list shows at the end.
    global()->mResVersion = "41";
    // The name does not end in ".zip", so the archive is saved under the fallback name and still
    // unpacks.
    servePack("t.bin", "test");
    logic->downloadLocalTestUpdataRes(url("t.bin"));
    ASSERT_TRUE(waitFor([&] { return !seen.testPacks.empty(); }));
    // The outlet is told 1 for a test pack that was installed and 2, further down, for one that
    // failed.
    EXPECT_EQ(seen.testPacks, std::vector<int>{1});
    EXPECT_EQ(filesUnder(update()), std::vector<std::string>{"data/test.txt"});
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("resversion"), "");
    logic->downloadLocalTestUpdataRes(url("none.zip"));
    ASSERT_TRUE(waitFor([&] { return seen.testPacks.size() == 2; }));
    EXPECT_EQ(seen.testPacks[1], 2);
    EXPECT_EQ(logic->mFailedVersions, std::vector<int>{42});
}

TEST_F(GamePackTest, LoadedSizeCountsTheTransferUnderWay) {
    const std::string bytes = servePack("slow.zip", "slow");
    // Slowed down so that the transfer is still running when the two checks right after the call
    // look at it.
    server()->set("pack_slow", "[\"slow.zip\"]");
    logic->downloadGameRes("9", "s", url("slow.zip"), "1");
    app::HttpDownload* download = global()->mHttpDownload;
    ASSERT_NE(download->getGameResDownload(), nullptr);
    EXPECT_TRUE(download->mBusy);
    ASSERT_TRUE(waitFor([&] { return !seen.gamePacks.empty(); }));
    // The size counts the bytes that really came over the wire, so it equals the archive's length
    // and not a declared size.
    EXPECT_EQ(download->getLoadedSize(), static_cast<int64_t>(bytes.size()));
}

// The objects a transfer calls back into may go first.
TEST_F(GamePackTest, DownloaderOrLogicGoingFirstIsHarmless) {
    servePack("g.zip", "g");
    server()->set("pack_slow", "[\"g.zip\"]");
    logic->downloadGameRes("1", "a", url("g.zip"), "1");
    // Released while its transfer is still running. The pointer is cleared too, so nothing reaches
    // the downloader through Global or releases it again.
    global()->mHttpDownload->release();
    global()->mHttpDownload = nullptr;
    ASSERT_TRUE(waitFor([&] { return !seen.gamePacks.empty(); }));
    // The running transfer still unpacks and reports its pack through the logic, which is alive in
    // this half of the test.
    EXPECT_EQ(seen.gamePacks.front().state, 5);

    global()->mHttpDownload = keep(app::HttpDownload::create());
    seen = {};
    logic->downloadGameRes("2", "b", url("g.zip"), "1");
    // Now the other way round: the downloader stays and the logic goes. Both pointers to it are
    // cleared, so the fixture's teardown does not meet a released object.
    logic->release();
    logic = nullptr;
    global()->mGameLogic = nullptr;
    ASSERT_TRUE(waitFor([&] { return !global()->mHttpDownload->mBusy; }));
    // The transfer comes to its end and frees the downloader, but with no logic to pass the result
    // on, nothing is reported.
    EXPECT_TRUE(seen.gamePacks.empty());
}

} // namespace
} // namespace kite::test
