/*
 * Drives picture requests through a local test server and checks the answers that come back.
 * loadPic takes a key, a file name and an address; each answer carries the key, the name and a
 * result: 1 for fetched, 10 for already loaded, 2 for failed. Answers known at once arrive inside
 * the loadPic call, the others only while waitFor runs the app, so the tests check seen.pictures
 * either directly or after a wait.
 */
#include "NetAppFixture.h"
#include "support/LogCapture.h"
#include "update/UpdateFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kite::test {
namespace {

using Picture = NetOutletRecord::Picture;

// Pictures served from the pack route, asked for as the scripts do.
class PictureDownloadTest : public NetAppFixture {
protected:
    void SetUp() override {
        NetAppFixture::SetUp();
        std::filesystem::create_directories(served + "/avatar");
    }
    std::string url(const std::string& path) const { return server()->url("plain", "/pack/" + path); }
    app::ResData* pictures() const { return global()->mResData; }
};

TEST_F(PictureDownloadTest, DuplicateNamesShareOneTransferAndLoadedOnesAnswerAtOnce) {
    writeFile(served + "/a.png", "picture a");
    pictures()->loadPic("k1", "a.png", url("a.png"));
    pictures()->loadPic("k2", "a.png", url("a.png"));
    // The second request joined the first: one queue entry serves both keys, and both are answered
    // in the order they asked.
    EXPECT_EQ(global()->mResDownload->mQueue.size(), 1u);
    ASSERT_TRUE(waitFor([&] { return seen.pictures.size() == 2; }));
    // Further steps give a surplus answer or transfer the chance to show up before the counts are
    // checked.
    stepper.steps(10);
    EXPECT_EQ(seen.pictures, (std::vector<Picture>{{"k1", "a.png", 1}, {"k2", "a.png", 1}}));
    EXPECT_EQ(countInRecord("/pack/a.png"), 1);
    EXPECT_EQ(readFile(app::getImgsPath() + "a.png"), "picture a");
    EXPECT_TRUE(pictures()->isLoaded("a.png"));

    LogCapture capture;
    pictures()->loadPic("k3", "a.png", url("a.png"));
    EXPECT_EQ(capture.logLines(), std::vector<std::string>{"resload:::has loaded suc==a.png"});
    EXPECT_EQ(seen.pictures.back(), (Picture{"k3", "a.png", 10}));
    EXPECT_FALSE(global()->mResDownload->mBusy);
}

TEST_F(PictureDownloadTest, AvatarsAreFetchedAgain) {
    writeFile(served + "/avatar/7.png", "first face");
    for (const char* key : {"k1", "k2"}) {
        pictures()->loadPic(key, "7.png", url("avatar/7.png"));
        // Waits for the key, not just for an answer, because in the second round the first round's
        // answer is still in the list.
        ASSERT_TRUE(waitFor([&] { return !seen.pictures.empty() && seen.pictures.back().key == key; }));
        EXPECT_EQ(seen.pictures.back(), (Picture{key, "7.png", 1}));
        // Changed after the first fetch, so the stored picture can only read "second face" if the
        // second request really fetched it.
        writeFile(served + "/avatar/7.png", "second face");
    }
    EXPECT_EQ(countInRecord("/pack/avatar/7.png"), 2);
    EXPECT_EQ(readFile(app::getImgsPath() + "7.png"), "second face");
    // Fetching the same name twice leaves one entry in the list of loaded names.
    EXPECT_EQ(pictures()->mLoadedNames, std::vector<std::string>{"7.png"});
}

TEST_F(PictureDownloadTest, FailureIsNotRememberedSoTheNextRequestFetches) {
    // Nothing is served under this name yet, so the first request fails; the file appears only
    // before the second.
    pictures()->loadPic("k1", "b.png", url("b.png"));
    ASSERT_TRUE(waitFor([&] { return seen.pictures.size() == 1; }));
    EXPECT_EQ(seen.pictures[0], (Picture{"k1", "b.png", 2}));
    EXPECT_FALSE(pictures()->isLoaded("b.png"));
    writeFile(served + "/b.png", "now here");
    pictures()->loadPic("k2", "b.png", url("b.png"));
    ASSERT_TRUE(waitFor([&] { return seen.pictures.size() == 2; }));
    EXPECT_EQ(seen.pictures[1], (Picture{"k2", "b.png", 1}));
    EXPECT_EQ(countInRecord("/pack/b.png"), 2);
}

TEST_F(PictureDownloadTest, NamesThatAreNoPlainNameAnswerTwoUnfetched) {
    writeFile(served + "/c.png", "c");
    // Names with a folder part, the two dot names, the empty name and one of 256 characters, one
    // more than Linux file systems commonly allow.
    const std::string names[] = {"../c.png", "sub/c.png", "/tmp/c.png", "..", ".", "", std::string(256, 'n')};
    for (const std::string& name : names) pictures()->loadPic("k", name, url("c.png"));
    // Checked before the app takes a step: the refusals come inside loadPic itself.
    ASSERT_EQ(seen.pictures.size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i)
        EXPECT_EQ(seen.pictures[i], (Picture{"k", names[i], 2})) << names[i];
    stepper.steps(10);
    EXPECT_EQ(countInRecord("/pack/c.png"), 0);
    EXPECT_FALSE(global()->mResDownload->mBusy);
    EXPECT_FALSE(std::filesystem::exists(caches() + "c.png"));
}

TEST_F(PictureDownloadTest, PicturesAboveSixteenMebibytesFail) {
    // 16 << 20 is 16777216 bytes, which still passes; one byte more fails. The large picture is
    // asked for first, so the second answer also shows that the queue goes on after a failure.
    const std::string big = server()->url("plain", "/bytes/" + std::to_string((16 << 20) + 1));
    const std::string fits = server()->url("plain", "/bytes/" + std::to_string(16 << 20));
    LogCapture capture;
    pictures()->loadPic("big", "big.png", big);
    pictures()->loadPic("fits", "fits.png", fits);
    ASSERT_TRUE(waitFor([&] { return seen.pictures.size() == 2; }, 30));
    const std::vector<std::string> lines = capture.logLines();
    EXPECT_EQ(seen.pictures, (std::vector<Picture>{{"big", "big.png", 2}, {"fits", "fits.png", 1}}));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "resdown:::error http buffer: Response body larger than 16777216 bytes"),
              lines.end());
    EXPECT_FALSE(std::filesystem::exists(app::getImgsPath() + "big.png"));
}

TEST_F(PictureDownloadTest, DownloaderGoingFirstStillAnswers) {
    writeFile(served + "/d.png", "d");
    pictures()->loadPic("k", "d.png", url("d.png"));
    // The transfer has been asked for but not answered, and it still finishes with result 1 after
    // the global's reference is gone.
    global()->mResDownload->release();
    global()->mResDownload = nullptr;
    ASSERT_TRUE(waitFor([&] { return !seen.pictures.empty(); }));
    EXPECT_EQ(seen.pictures[0], (Picture{"k", "d.png", 1}));
    // Without a downloader a new request fails at once.
    pictures()->loadPic("k2", "e.png", url("e.png"));
    EXPECT_EQ(seen.pictures.back(), (Picture{"k2", "e.png", 2}));
}

} // namespace
} // namespace kite::test
