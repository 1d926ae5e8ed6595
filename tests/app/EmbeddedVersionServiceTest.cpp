/*
 * Runs the embedded version service on the loopback address and talks to it over real HTTP with
 * libcurl, and checks the zip writer that makes its packs. The service cases write zips into a
 * temporary folder, hand that folder or a pack list to start, and append request paths to the base
 * URL it returns. The answers are then compared with the bytes on disk and with the service's own
 * counters. An empty base URL stands for a failed start, and status 0 for a request that got no
 * answer.
 */
#include "app/embedded/EmbeddedVersionService.h"
#include "app/e2e/PackFiles.h"
#include "app/embedded/PackZipWriter.h"
#include "support/HeadlessScene.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace kite::app {
namespace {

struct ServiceFetch {
    long status = 0; // 0: no answer
    std::string body;
};

// libcurl may deliver one body in several chunks, so each call appends. Returning anything other
// than size * count would make libcurl abort the transfer.
size_t appendServiceBody(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

ServiceFetch fetchFromService(const std::string& url, const char* method = "GET") {
    ServiceFetch result;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    // This replaces only the method word of the request; a POST or DELETE sent this way carries no
    // body.
    curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, method);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendServiceBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    // Fetches also run on several threads at once, where libcurl's signal-based timeouts must not
    // be used.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // Without this curl resolves dot segments itself, and "packs/../secret.txt" would leave as
    // "/secret.txt", so the service would never see the path under test.
    curl_easy_setopt(curl, CURLOPT_PATH_AS_IS, 1L);
    // The status is read only after a complete transfer. A refused connection or a timeout leaves
    // it at 0, which the stop checks rely on.
    if (curl_easy_perform(curl) == CURLE_OK) curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &result.status);
    curl_easy_cleanup(curl);
    return result;
}

class EmbeddedVersionServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = test::makeTempFolder("kite-embedded");
        // A fatal failure in SetUp makes gtest skip the test body, so no case builds paths from an
        // empty folder.
        ASSERT_FALSE(folder.empty());
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string writePack(const std::string& name, const std::string& script) {
        // The name is joined without a separator, so folder has to end with one.
        const std::string path = folder + name;
        // EXPECT is used because gtest's ASSERT macros work only in functions returning void. The
        // "src/" entry, with its trailing slash and no content, is a folder.
        EXPECT_TRUE(
            PackZipWriter::writeEntries(path, {{"main.js", script}, {"src/", ""}, {"src/a.js", "1;"}}));
        return path;
    }

    std::string folder;
};

// Follows the client's route: fetch the reply, read each pack's URL from it, then download that
// pack. The reply's version joins the client version 1.0 with the highest pack version, so packs 1
// and 3 give "1.0.3".
TEST_F(EmbeddedVersionServiceTest, TheReplyOffersEveryPackWithItsSizeDigestAndAddress) {
    const std::string one = writePack("hall-1.zip", "cc.log('one');");
    const std::string three = writePack("hall-3.zip", "cc.log('three, longer');");
    EmbeddedVersionService service;
    const std::string base = service.start(folder);
    ASSERT_EQ(base, "http://127.0.0.1:" + std::to_string(service.port()) + "/");
    // The URL comparison above would also hold for port 0, so the port needs its own check.
    ASSERT_GT(service.port(), 0);

    const ServiceFetch reply =
        fetchFromService(base + "version.do?version=1.0.0&agent=apple&deviceType=iphone");
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, service.versionReply());
    rapidjson::Document json;
    json.Parse(reply.body.c_str());
    ASSERT_TRUE(json.IsObject()) << reply.body;
    EXPECT_EQ(json["state"].GetInt(), 0);
    EXPECT_STREQ(json["version"].GetString(), "1.0.3");
    EXPECT_STREQ(json["msg"].GetString(), "");
    EXPECT_FALSE(json.HasMember("uploadUrl"));
    ASSERT_EQ(json["hallServer"].Size(), 1u);
    EXPECT_STREQ(json["hallServer"][0]["serverIp"].GetString(), "127.0.0.1");
    EXPECT_LT(json["hallServer"][0]["quality"].GetInt(), 10000);
    ASSERT_EQ(json["res"].Size(), 2u);
    const std::pair<std::string, int> packs[] = {{one, 1}, {three, 3}};
    // The entries are matched by index, so this also requires ascending versions in the reply: 1,
    // then 3.
    for (rapidjson::SizeType i = 0; i < 2; ++i) {
        const auto& entry = json["res"][i];
        const std::string bytes = e2e::packFileBytes(packs[i].first);
        const std::string name = std::filesystem::path(packs[i].first).filename().string();
        EXPECT_EQ(entry["currVersion"].GetInt(), packs[i].second);
        EXPECT_EQ(entry["url"].GetString(), base + "packs/" + name);
        EXPECT_EQ(entry["size"].GetInt64(), static_cast<int64_t>(bytes.size()));
        EXPECT_STREQ(entry["unZipPath"].GetString(), "");
        EXPECT_EQ(entry["sha256"].GetString(), e2e::packSha256(bytes));
        const ServiceFetch pack = fetchFromService(entry["url"].GetString());
        EXPECT_EQ(pack.status, 200);
        // Comparing inside EXPECT_TRUE keeps raw zip bytes out of the failure message, which shows
        // the pack name instead.
        EXPECT_TRUE(pack.body == bytes) << name;
    }
    // One reply was fetched above and each of the two packs once.
    EXPECT_EQ(service.versionRequests(), 1);
    EXPECT_EQ(service.packRequests(), 2);
}

TEST_F(EmbeddedVersionServiceTest, OnlyTheReplyAndThePacksAreServed) {
    writePack("hall-2.zip", "1;");
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the service starts.
    std::ofstream(folder + "secret.txt") << "not served";
    EmbeddedVersionService service;
    const std::string base = service.start(folder);
    ASSERT_FALSE(base.empty());
    // The secret file does exist in the served folder, so its 404s show that being there is not
    // enough. It is tried under packs/, through a plain and a percent-encoded parent step, and at
    // the root.
    const std::pair<std::string, long> cases[] = {
        {"packs/hall-2.zip", 200},
        {"packs/hall-3.zip", 404},
        {"packs/secret.txt", 404},
        {"packs/../secret.txt", 404},
        {"packs/%2e%2e/secret.txt", 404},
        {"secret.txt", 404},
        {"packs/", 404},
        {"version.do/x", 404},
        {"", 404},
    };
    for (const auto& [path, status] : cases) EXPECT_EQ(fetchFromService(base + path).status, status) << path;
    // Both paths exist, so the wrong method gives 405 and not 404.
    EXPECT_EQ(fetchFromService(base + "version.do", "POST").status, 405);
    EXPECT_EQ(fetchFromService(base + "packs/hall-2.zip", "DELETE").status, 405);
    // Of all the requests above only the successful GET of hall-2.zip counts; the 404 and 405
    // answers leave the counter alone.
    EXPECT_EQ(service.packRequests(), 1);
}

// A pack's version is the digits between the dash and ".zip". No dash, no digits, a letter,
// another extension or a number too large for int leaves the file out. An empty prefix is fine:
// "-4.zip" is version 4, not minus 4.
TEST_F(EmbeddedVersionServiceTest, PacksOfAFolderAreTheVersionedZipsInVersionOrder) {
    for (const char* name : {"hall-12.zip", "hall-2.zip", "games-2.zip", "hall.zip", "hall-1.txt",
                             "hall-x.zip", "hall-.zip", "hall-99999999999.zip", "-4.zip"})
        std::ofstream(folder + name) << "x";
    // A directory with a fitting name is not a pack, while a link to a regular file is.
    std::filesystem::create_directory(folder + "dir-5.zip");
    std::filesystem::create_symlink(folder + "hall-2.zip", folder + "link-7.zip");
    std::vector<std::pair<std::string, int>> found;
    for (const auto& pack : EmbeddedVersionService::packsInFolder(folder))
        found.emplace_back(std::filesystem::path(pack.path).filename().string(), pack.version);
    const std::vector<std::pair<std::string, int>> expected = {
        {"-4.zip", 4}, {"games-2.zip", 2}, {"hall-2.zip", 2}, {"link-7.zip", 7}, {"hall-12.zip", 12}};
    std::vector<std::pair<std::string, int>> sorted = expected;
    // The list above is in name order, and the stable sort keeps that order among equal versions:
    // games-2, hall-2, -4, link-7, hall-12. Versions compare as numbers, so 12 comes after 7.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    EXPECT_EQ(found, sorted);
}

TEST_F(EmbeddedVersionServiceTest, NoPacksGiveTheClientVersionWithResourceVersionZero) {
    EmbeddedVersionService service;
    service.setClientVersion("2.5");
    // The spelled-out vector type selects the overload that takes a pack list rather than a
    // folder. Starting with no packs is allowed and still gives a base URL.
    const std::string base = service.start(std::vector<EmbeddedVersionService::Pack>{});
    ASSERT_FALSE(base.empty());
    rapidjson::Document json;
    json.Parse(fetchFromService(base + "version.do").body.c_str());
    ASSERT_TRUE(json.IsObject());
    EXPECT_STREQ(json["version"].GetString(), "2.5.0");
    EXPECT_EQ(json["res"].Size(), 0u);
}

// A start either succeeds as a whole or leaves the service not running, whether a listed file is
// missing, the folder is missing or a name is refused.
TEST_F(EmbeddedVersionServiceTest, AStartThatCannotReadAPackServesNothing) {
    std::string error;
    EmbeddedVersionService service;
    EXPECT_EQ(service.start({{folder + "missing-1.zip", 1}}, &error), "");
    EXPECT_NE(error.find("missing-1.zip"), std::string::npos) << error;
    EXPECT_FALSE(service.running());
    EXPECT_EQ(service.start(folder + "no-such-folder", &error), "");
    EXPECT_FALSE(service.running());
    // This zip exists and has ordinary content; the space in its name is what makes start refuse
    // it.
    const std::string bad = writePack("bad name-1.zip", "1;");
    EXPECT_EQ(service.start({{bad, 1}}, &error), "");
    EXPECT_FALSE(service.running());
}

TEST_F(EmbeddedVersionServiceTest, StopAndRestartAndDestructionEndTheServing) {
    writePack("hall-1.zip", "1;");
    std::string oldBase;
    {
        EmbeddedVersionService service;
        oldBase = service.start(folder);
        ASSERT_FALSE(oldBase.empty());
        // Starting a running service again replaces the old serving without a stop in between.
        const std::string newBase = service.start(folder);
        ASSERT_FALSE(newBase.empty());
        EXPECT_EQ(fetchFromService(newBase + "packs/hall-1.zip").status, 200);
        // The second start may get the same port again. The old address can be expected to be dead
        // only when the two differ.
        if (newBase != oldBase) {
            EXPECT_EQ(fetchFromService(oldBase + "version.do").status, 0);
        }
        service.stop();
        EXPECT_FALSE(service.running());
        EXPECT_EQ(service.baseUrl(), "");
        EXPECT_EQ(fetchFromService(newBase + "version.do").status, 0);
        // The service runs again here, so the end of the scope has to shut it down through the
        // destructor alone.
        oldBase = service.start(folder);
        ASSERT_FALSE(oldBase.empty());
        // Requests in flight while the service is destroyed.
        std::vector<std::thread> clients;
        for (int i = 0; i < 4; ++i)
            clients.emplace_back([&] { fetchFromService(oldBase + "packs/hall-1.zip"); });
        for (auto& client : clients) client.join();
    }
    EXPECT_EQ(fetchFromService(oldBase + "version.do").status, 0);
}

TEST(PackZipWriterTest, FoldersComeBeforeTheirFilesAndTheBytesAreTheSameEachTime) {
    const std::string folder = test::makeTempFolder("kite-packzip");
    ASSERT_FALSE(folder.empty());
    const std::string tree = folder + "pack/";
    std::filesystem::create_directories(tree + "res/hall");
    std::filesystem::create_directories(tree + "src");
    std::ofstream(tree + "main.js") << "main";
    std::ofstream(tree + "res/hall/a.png") << "png";
    std::ofstream(tree + "src/b.js") << "b";
    std::ofstream(folder + "outside.txt") << "outside";
    // The link sits inside the tree but leads to a file outside it, and the expected names below
    // leave it out.
    std::filesystem::create_symlink(folder + "outside.txt", tree + "link.txt");
    std::vector<std::string> names;
    // Names are relative to the tree, folders end with a slash, and a parent comes before its
    // content: "res/", "res/hall/", "res/hall/a.png".
    for (const auto& entry : PackZipWriter::entriesOfFolder(tree)) names.push_back(entry.first);
    EXPECT_EQ(names, (std::vector<std::string>{"main.js", "res/", "res/hall/", "res/hall/a.png", "src/",
                                               "src/b.js"}));

    ASSERT_TRUE(PackZipWriter::writeFolder(tree, folder + "one.zip"));
    ASSERT_TRUE(PackZipWriter::writeFolder(tree, folder + "two.zip"));
    // Both archives come from the same unchanged tree, so a difference could come only from the
    // writer itself.
    EXPECT_EQ(e2e::packFileBytes(folder + "one.zip"), e2e::packFileBytes(folder + "two.zip"));
    std::string error;
    // A missing source folder must fail with a message and leave no archive behind.
    EXPECT_FALSE(PackZipWriter::writeFolder(folder + "none/", folder + "three.zip", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(folder + "three.zip"));
    std::filesystem::remove_all(folder);
}

} // namespace
} // namespace kite::app
