/*
 * Exercises Downloader end to end against the fixture's server, covering single files, memory
 * buffers, size queries, batches, digests and resuming. The fixture gives a test its own temporary
 * folder and a downloader whose callbacks append to a shared Reports object. Tests start
 * asynchronous transfers, wait until Reports holds the expected entries, then compare reports,
 * files on disk and the server's record of requests. Reports accumulate over a test, so expected
 * counts include earlier transfers unless the test clears the lists.
 */
#include "update/Downloader.h"

#include "UpdateFiles.h"
#include "support/LogCapture.h"
#include "support/NetworkFixture.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using kite::extension::Downloader;

namespace kite::test {
namespace {

// The server's /file body: byte i is i % 251.
std::string fileBody(size_t size) {
    // Because 251 is not a divisor of common block sizes, a lost or repeated block shows up in
    // comparisons: skipping 4096 bytes shifts the pattern by 4096 % 251 = 80.
    std::string body(size, '\0');
    for (size_t i = 0; i < size; ++i) body[i] = static_cast<char>(i % 251);
    return body;
}

// The defaults describe a unit that starts afresh and carries no digest, so by default its file is
// accepted without verification.
Downloader::DownloadUnit makeUnit(const std::string& url, const std::string& path, const std::string& id,
                                  bool resume = false, const std::string& md5 = "",
                                  const std::string& sha256 = "") {
    Downloader::DownloadUnit unit;
    unit.srcUrl = url;
    unit.storagePath = path;
    unit.customId = id;
    unit.resumeDownload = resume;
    unit.md5 = md5;
    unit.sha256 = sha256;
    return unit;
}

// Collects what the callbacks deliver. It is held by shared_ptr so that the callbacks and the
// fixture can own it together.
struct Reports {
    std::vector<Downloader::Error> errors;
    // The path part is empty for buffer downloads, and both url and path are empty for the
    // completion of a batch, as in "||batch".
    std::vector<std::string> successes; // "url|path|id"
    int progress = 0;
    double lastTotal = 0;
};

// Member state is rebuilt for each test, since GoogleTest creates a new fixture object per test.
class DownloaderTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        // Read, change and write back the whole profile so that its other fields keep their
        // values. Without this permission the http urls used by most tests would be refused.
        platform::DeviceProfile profile = platform::deviceProfile();
        profile.allowHttpDownloads = true;
        platform::setDeviceProfile(profile);
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kite-downloader-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The trailing slash lets tests form a path by appending a bare file name.
        folder = std::string(pattern) + "/";
        reports = std::make_shared<Reports>();
        downloader = std::make_shared<Downloader>();
        // The callbacks capture this copy instead of the fixture, so a report delivered late still
        // writes to a live object.
        std::shared_ptr<Reports> r = reports;
        downloader->setErrorCallback([r](const Downloader::Error& error) { r->errors.push_back(error); });
        downloader->setSuccessCallback(
            [r](const std::string& url, const std::string& path, const std::string& id) {
                r->successes.push_back(url + "|" + path + "|" + id);
            });
        downloader->setProgressCallback([r](double total, double, const std::string&, const std::string&) {
            ++r->progress;
            r->lastTotal = total;
        });
    }
    void TearDown() override {
        // The fixture lets go of the downloader before its folder is deleted and before the base
        // class tears down the network side.
        downloader.reset();
        std::filesystem::remove_all(folder);
        NetworkFixture::TearDown();
    }
    // The tag becomes part of the path, which makes requests for equal sizes distinguishable. For
    // example, size 8000, mode "drop" and tag "dropped" give "/file/dropped?size=8000&mode=drop".
    std::string fileUrl(size_t size, const std::string& mode = "", const std::string& port = "plain",
                        const std::string& tag = "") const {
        return server()->url(port, "/file/" + tag + "?size=" + std::to_string(size) +
                                       (mode.empty() ? "" : "&mode=" + mode));
    }
    // Counts errors and successes together, so a wait also ends when the unexpected kind arrives
    // and the caller must check which it got. Reaching the count does not rule out further
    // reports.
    bool waitForReports(size_t count) {
        return waitFor([&] { return reports->errors.size() + reports->successes.size() >= count; });
    }

    std::string folder;
    std::shared_ptr<Reports> reports;
    std::shared_ptr<Downloader> downloader;
};

TEST_F(DownloaderTest, SingleFileArrivesOverHttpAndVerifiedHttps) {
    for (const char* port : {"plain", "good"}) {
        SCOPED_TRACE(port);
        // Without clearing, the success of the first pass would satisfy the wait of the second at
        // once.
        reports->successes.clear();
        const std::string path = folder + port + ".bin";
        downloader->downloadAsync(fileUrl(70000, "", port), path, "single");
        ASSERT_TRUE(waitForReports(1));
        // The streamed message is evaluated only when the assertion fails, so errors[0] is not
        // read from an empty vector.
        ASSERT_TRUE(reports->errors.empty()) << reports->errors[0].message;
        EXPECT_EQ(reports->successes[0], fileUrl(70000, "", port) + "|" + path + "|single");
        EXPECT_EQ(readFile(path), fileBody(70000));
        EXPECT_FALSE(std::filesystem::exists(path + ".temp"));
        EXPECT_GT(reports->progress, 0);
    }
}

// Covers an HTTP error status, two https servers whose certificates do not verify, and a refused
// connection. Each must surface as the same error code, with the curl result telling them apart,
// and leave neither a final nor a temporary file.
TEST_F(DownloaderTest, SingleFileFailuresReportOnlyTheError) {
    struct Case {
        std::string url;
        int curleCode;
    } cases[] = {
        {server()->url("plain", "/status/404"), CURLE_HTTP_RETURNED_ERROR},
        {server()->url("other", "/file/?size=10"), CURLE_PEER_FAILED_VERIFICATION},
        {server()->url("self", "/file/?size=10"), CURLE_PEER_FAILED_VERIFICATION},
        {"http://127.0.0.1:1/x", CURLE_COULDNT_CONNECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        reports->errors.clear();
        const std::string path = folder + "failed.bin";
        downloader->downloadAsync(c.url, path, "bad");
        ASSERT_TRUE(waitForReports(1));
        // The wait ends at the first report, so these extra steps give a wrong second report the
        // chance to appear before the counts are checked.
        stepper.steps(3);
        ASSERT_EQ(reports->errors.size(), 1u);
        EXPECT_EQ(reports->errors[0].code, Downloader::ErrorCode::CURL_EASY_ERROR);
        EXPECT_EQ(reports->errors[0].curleCode, c.curleCode);
        // rfind with position 0 can match only at the start, which makes this a prefix test; the
        // rest of the message may vary.
        EXPECT_EQ(reports->errors[0].message.rfind("Unable to download file: [curl error]", 0), 0u);
        // Deviation: no success report after an error.
        EXPECT_TRUE(reports->successes.empty());
        EXPECT_FALSE(std::filesystem::exists(path + ".temp"));
        EXPECT_FALSE(std::filesystem::exists(path));
    }
}

TEST_F(DownloaderTest, PlainHttpIsRefusedUnlessTheProfileAllowsIt) {
    // The downloader already exists at this point, so the test also requires that it reads the
    // profile later than its construction.
    platform::DeviceProfile profile = platform::deviceProfile();
    profile.allowHttpDownloads = false;
    platform::setDeviceProfile(profile);
    downloader->downloadAsync(fileUrl(10), folder + "plain.bin", "plain");
    ASSERT_TRUE(waitForReports(1));
    ASSERT_EQ(reports->errors.size(), 1u);
    EXPECT_EQ(reports->errors[0].code, Downloader::ErrorCode::CURL_EASY_ERROR);
    EXPECT_EQ(reports->errors[0].curleCode, CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_EQ(downloader->getContentSize(fileUrl(10)), -1);
    // Refusal must happen before anything is sent: neither the download nor the size query may
    // reach the server.
    EXPECT_EQ(countInRecord("/file/"), 0);
    // A redirect from https to http is refused the same way.
    const std::string down = server()->url("good", "/redirect-to?url=" + fileUrl(10));
    // The first hop is https and permitted, so this unit fails at the redirect's target.
    Downloader::DownloadUnits units{{"a", makeUnit(down, folder + "a.bin", "a")}};
    downloader->batchDownloadAsync(units, "batch");
    // The single success is the batch completion, which is sent even though its unit failed. The
    // two errors are the earlier single download and this unit; the size query reports through its
    // return value alone.
    ASSERT_TRUE(waitFor([&] { return reports->successes.size() == 1; }));
    EXPECT_EQ(reports->errors.size(), 2u);
    // The redirect request itself contains "/file/" in its query, so the search includes the
    // "path" key to match only requests made directly for the file.
    EXPECT_EQ(countInRecord("\"path\": \"/file/"), 0);
}

// The errors are checked right after each call with no wait between, so they must be delivered
// before downloadAsync returns.
TEST_F(DownloaderTest, PreparationErrorsComeAtOnce) {
    downloader->downloadAsync(fileUrl(10), "no-separator", "id7");
    ASSERT_EQ(reports->errors.size(), 1u);
    EXPECT_EQ(reports->errors[0].code, Downloader::ErrorCode::INVALID_URL);
    EXPECT_EQ(reports->errors[0].message, "Invalid url or filename not exist error: " + fileUrl(10));
    EXPECT_EQ(reports->errors[0].customId, "id7");
    // errno 2 is ENOENT: the parent directories do not exist, and the downloader is expected to
    // report that instead of creating them.
    downloader->downloadAsync(fileUrl(10), folder + "missing/dir/file.bin", "id0");
    ASSERT_EQ(reports->errors.size(), 2u);
    EXPECT_EQ(reports->errors[1].code, Downloader::ErrorCode::CREATE_FILE);
    EXPECT_NE(reports->errors[1].message.find("errno 2"), std::string::npos);
    // Let any request that was wrongly started reach the server before checking its record.
    stepper.steps(3);
    EXPECT_EQ(countInRecord("/file/"), 0);
}

TEST_F(DownloaderTest, BufferDownloadsStopAtTheBufferEnd) {
    // The served body is 5000 bytes: one buffer fits it exactly, the other is 1000 bytes short and
    // must end the transfer with a write error.
    std::vector<unsigned char> exact(5000), small(4000);
    downloader->downloadToBufferAsync(fileUrl(5000), exact.data(), 5000, "exact");
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports->successes.at(0), fileUrl(5000) + "||exact");
    EXPECT_EQ(std::string(exact.begin(), exact.end()), fileBody(5000));

    // A failed buffer transfer removes no file, not even one named ".temp" in the working folder.
    char saved[4096];
    // A buffer download has an empty path, and an empty path plus ".temp" is a relative name.
    // Working inside the folder makes an accidental removal hit the file written here.
    ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
    ASSERT_EQ(chdir(folder.c_str()), 0);
    writeFile(".temp", "keep");
    downloader->downloadToBufferAsync(fileUrl(5000), small.data(), 4000, "small");
    ASSERT_TRUE(waitForReports(2));
    EXPECT_TRUE(std::filesystem::exists(folder + ".temp"));
    // Return to the previous directory before TearDown deletes the folder.
    ASSERT_EQ(chdir(saved), 0);
    ASSERT_EQ(reports->errors.size(), 1u);
    EXPECT_EQ(reports->errors[0].curleCode, CURLE_WRITE_ERROR);
    EXPECT_EQ(reports->successes.size(), 1u);
    // A null buffer is ignored silently: the total stays at the two reports from the transfers
    // above.
    downloader->downloadToBufferAsync(fileUrl(10), nullptr, 10, "none");
    stepper.steps(3);
    EXPECT_EQ(reports->errors.size() + reports->successes.size(), 2u);
}

// The size is returned directly, and -1 stands for every failure tried here: a missing length, an
// error status, an unverified certificate and a refused connection.
TEST_F(DownloaderTest, ContentSizeFromTheHeaders) {
    EXPECT_EQ(downloader->getContentSize(fileUrl(12345)), 12345);
    EXPECT_EQ(downloader->getContentSize(fileUrl(12345, "", "good")), 12345);
    EXPECT_EQ(downloader->getContentSize(fileUrl(10, "nolength")), -1);
    EXPECT_EQ(downloader->getContentSize(server()->url("plain", "/status/404")), -1);
    EXPECT_EQ(downloader->getContentSize(fileUrl(10, "", "self")), -1);
    EXPECT_EQ(downloader->getContentSize("http://127.0.0.1:1/"), -1);
    // At least one size query must have used HEAD, which asks for headers without a body.
    EXPECT_NE(server()->record().find("\"method\": \"HEAD\""), std::string::npos);
}

TEST_F(DownloaderTest, BatchRunsAtMostTwentyAtOnceAndCompletesOnce) {
    Downloader::DownloadUnits units;
    for (int i = 0; i < 45; ++i) {
        const std::string id = "unit" + std::to_string(i);
        // Each unit has a different length, 3000 to 3044 bytes, so contents swapped between files
        // would be noticed.
        units[id] = makeUnit(fileUrl(3000 + i, "", "plain", id), folder + id, id);
    }
    downloader->batchDownloadAsync(units, "the-batch");
    // 45 files plus one completion for the batch make 46 successes, and the completion must come
    // last.
    ASSERT_TRUE(waitFor([&] { return reports->successes.size() == 46; }, 30));
    EXPECT_TRUE(reports->errors.empty());
    EXPECT_EQ(reports->successes.back(), "||the-batch");
    for (int i = 0; i < 45; ++i) EXPECT_EQ(readFile(folder + "unit" + std::to_string(i)), fileBody(3000 + i));
    const std::string record = server()->record();
    // The searched key with its quotes, colon and space is 8 characters long, so stoi starts at
    // the number and stops at the first character after it.
    const int peak = std::stoi(record.substr(record.find("\"peak\": ") + 8));
    EXPECT_GE(peak, 1);
    EXPECT_LE(peak, Downloader::kGroupSize);
    // An empty batch sends only its completion.
    downloader->batchDownloadAsync({}, "empty");
    ASSERT_TRUE(waitFor([&] { return reports->successes.size() == 47; }));
    EXPECT_EQ(reports->successes.back(), "||empty");
}

// Each row states whether the file arrives, its error message and whether ".temp" survives. A
// failed transfer keeps the partial file, while a digest mismatch deletes it. The rows also fix
// precedence: "sha" arrives despite a wrong md5, and "badsha" fails despite a right one, so sha256
// decides when both are given. A malformed digest counts as a mismatch and is not skipped.
TEST_F(DownloaderTest, BatchFilesArriveOnlyWhenCompleteAndVerified) {
    const std::string body = fileBody(8000);
    struct Case {
        const char* id;
        const char* mode;
        std::string md5;
        std::string sha256;
        bool arrives;
        const char* message;
        bool tempKept;
    } cases[] = {
        {"plain", "", "", "", true, "", false},
        {"md5", "", hexDigest(body, EVP_md5()), "", true, "", false},
        {"MD5", "", "", "", true, "", false},
        {"sha", "", "00000000000000000000000000000000", hexDigest(body, EVP_sha256()), true, "", false},
        {"badmd5", "", std::string(32, '0'), "", false, "Digest mismatch", false},
        {"malformed", "", "xyz", "", false, "Digest mismatch", false},
        {"badsha", "", hexDigest(body, EVP_md5()), std::string(64, 'a'), false, "Digest mismatch", false},
        {"nolength", "nolength", "", "", false, "Unable to download file", true},
        {"dropped", "drop", "", "", false, "Unable to download file", true},
    };
    // Index 2 is the "MD5" row, so reordering the table breaks this. The row checks that hex
    // digits compare without regard to case. Its id differs from "md5" only in case and both name
    // files, so the folder must be case-sensitive.
    cases[2].md5 = hexDigest(body, EVP_md5());
    for (char& c : cases[2].md5) c = static_cast<char>(toupper(c));
    Downloader::DownloadUnits units;
    for (const Case& c : cases)
        units[c.id] =
            makeUnit(fileUrl(8000, c.mode, "plain", c.id), folder + c.id, c.id, false, c.md5, c.sha256);
    // Capturing has to begin before the batch starts, or the line about the unverified file could
    // be missed.
    LogCapture capture;
    downloader->batchDownloadAsync(units, "batch");
    // Wait for the completion entry instead of a count, because it follows the reports of all
    // units, failed ones included.
    ASSERT_TRUE(
        waitFor([&] { return !reports->successes.empty() && reports->successes.back() == "||batch"; }, 20));
    const std::vector<std::string> lines = capture.logLines();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const std::string path = folder + c.id;
        const bool succeeded =
            std::find(reports->successes.begin(), reports->successes.end(),
                      units[c.id].srcUrl + "|" + path + "|" + c.id) != reports->successes.end();
        EXPECT_EQ(succeeded, c.arrives);
        EXPECT_EQ(std::filesystem::exists(path), c.arrives);
        if (c.arrives) {
            EXPECT_EQ(readFile(path), body);
        }
        EXPECT_EQ(std::filesystem::exists(path + ".temp"), c.tempKept);
        // An empty message means no error carried this id, so for arriving files the comparison
        // also proves that none was reported.
        std::string message;
        for (const Downloader::Error& e : reports->errors)
            if (e.customId == c.id) message = e.message;
        EXPECT_EQ(message, c.message);
    }
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& l) { return l.find("arrived unverified") != std::string::npos; }),
        1); // only "plain" arrived without a digest
}

TEST_F(DownloaderTest, InterruptedFilesResume) {
    const std::string body = fileBody(20000);
    // A partly downloaded file continues where it stopped, once the server answered the probe with 206.
    writeFile(folder + "resumed.temp", body.substr(0, 7000));
    // A server that ignores ranges sends the whole file, and the file starts over.
    writeFile(folder + "restarted.temp", "garbage that is not the file");
    // The two units use different ports on purpose: range support is probed once for each, which
    // gives the two probes counted below.
    Downloader::DownloadUnits units{
        {"resumed", makeUnit(fileUrl(20000, "", "plain", "resumed"), folder + "resumed", "resumed", true)},
        {"restarted",
         makeUnit(fileUrl(20000, "norange", "good", "restarted"), folder + "restarted", "restarted", true)},
    };
    downloader->batchDownloadAsync(units, "resume");
    // Two files and the batch completion.
    ASSERT_TRUE(waitFor([&] { return reports->successes.size() == 3; }));
    EXPECT_TRUE(reports->errors.empty());
    EXPECT_EQ(readFile(folder + "resumed"), body);
    EXPECT_EQ(readFile(folder + "restarted"), body);
    const std::string record = server()->record();
    // 7000 bytes were kept, so the request starts at offset 7000, the first byte still needed.
    EXPECT_NE(record.find("[\"Range\", \"bytes=7000-\"]"), std::string::npos) << record;
    EXPECT_EQ(countInRecord("[\"Range\", \"bytes=0-0\"]"), 2); // one probe per host

    // A dropped transfer keeps its ".temp" file, and the next batch (here a new downloader) resumes it.
    reports->successes.clear();
    Downloader::DownloadUnits dropped{
        {"d", makeUnit(fileUrl(20000, "drop", "plain", "d"), folder + "d", "d", true)}};
    downloader->batchDownloadAsync(dropped, "first");
    // The one success is the batch completion; the dropped file itself adds none.
    ASSERT_TRUE(waitFor([&] { return reports->successes.size() == 1; }));
    EXPECT_EQ(readFile(folder + "d.temp"), body.substr(0, 10000));
    // A new downloader shares no memory with the old one, so what it knows of the earlier transfer
    // must come from the ".temp" file. It starts without callbacks, so the success callback is set
    // again.
    downloader = std::make_shared<Downloader>();
    std::shared_ptr<Reports> r = reports;
    downloader->setSuccessCallback(
        [r](const std::string& url, const std::string& path, const std::string& id) {
            r->successes.push_back(url + "|" + path + "|" + id);
        });
    // The url changes while the storage path stays, so the partial file must be found by its path.
    dropped["d"].srcUrl = fileUrl(20000, "", "plain", "d");
    downloader->batchDownloadAsync(dropped, "second");
    // The count continues from the first batch: its completion, then the file and the second
    // completion.
    ASSERT_TRUE(waitFor([&] { return reports->successes.size() == 3; }));
    EXPECT_EQ(readFile(folder + "d"), body);
    EXPECT_NE(server()->record().find("[\"Range\", \"bytes=10000-\"]"), std::string::npos);
}

// A resumed file is verified whole, the part it kept included; a restarted one without the
// bytes it dropped, by its sha256 when it has one.
TEST_F(DownloaderTest, ResumedAndRestartedFilesAreVerifiedWhole) {
    const std::string body = fileBody(20000);
    const std::string md5 = hexDigest(body, EVP_md5());
    // "newpart" supplies the digest of just the bytes after offset 7000 and must fail, which shows
    // that the kept part is hashed too. "damaged" has a kept part of the right length but wrong
    // content. "restartedbad" supplies the digest of the garbage followed by the body and must
    // fail, which shows that hashing starts over together with the file.
    const struct Case {
        const char* id;
        const char* mode;
        const char* port;
        std::string kept;
        std::string md5;
        std::string sha256;
        bool arrives;
    } cases[] = {
        {"resumed", "", "plain", body.substr(0, 7000), md5, "", true},
        {"newpart", "", "plain", body.substr(0, 7000), hexDigest(body.substr(7000), EVP_md5()), "", false},
        {"damaged", "", "plain", std::string(7000, 'x'), md5, "", false},
        {"restarted", "norange", "good", "garbage that is not the file", md5, "", true},
        {"restartedsha", "norange", "good", "garbage", std::string(32, '0'), hexDigest(body, EVP_sha256()),
         true},
        {"restartedbad", "norange", "good", "garbage", "", hexDigest("garbage" + body, EVP_sha256()), false},
    };
    Downloader::DownloadUnits units;
    for (const Case& c : cases) {
        // The kept part must exist before the batch starts, under the unit's storage path plus
        // ".temp".
        writeFile(folder + c.id + ".temp", c.kept);
        units[c.id] =
            makeUnit(fileUrl(20000, c.mode, c.port, c.id), folder + c.id, c.id, true, c.md5, c.sha256);
    }
    downloader->batchDownloadAsync(units, "verified");
    ASSERT_TRUE(waitFor(
        [&] { return !reports->successes.empty() && reports->successes.back() == "||verified"; }, 20));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(std::filesystem::exists(folder + c.id), c.arrives);
        if (c.arrives) {
            EXPECT_EQ(readFile(folder + c.id), body);
        }
        std::string message;
        for (const Downloader::Error& e : reports->errors)
            if (e.customId == c.id) message = e.message;
        EXPECT_EQ(message, c.arrives ? "" : "Digest mismatch");
    }
}

// Starts a single download and a batch, then drops the downloader while they may still be running.
// Neither may report anything afterwards, not even the batch completion.
TEST_F(DownloaderTest, ReportsOfAGoneDownloaderDoNothing) {
    downloader->downloadAsync(server()->url("plain", "/delay/200"), folder + "late.bin", "late");
    downloader->batchDownloadAsync({{"x", makeUnit(fileUrl(100), folder + "x", "x")}}, "late-batch");
    downloader.reset();
    // The sleep gives the transfers time to end, and the steps then give any pending report the
    // chance to be delivered, so empty lists are meaningful.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    stepper.steps(5);
    EXPECT_TRUE(reports->successes.empty());
    EXPECT_TRUE(reports->errors.empty());
}

TEST_F(DownloaderTest, ConnectionTimeoutSetting) {
    EXPECT_EQ(downloader->getConnectionTimeout(), 5);
    // A negative value leaves the setting at 5, whereas zero is accepted and stored as it is.
    downloader->setConnectionTimeout(-3);
    EXPECT_EQ(downloader->getConnectionTimeout(), 5);
    downloader->setConnectionTimeout(0);
    EXPECT_EQ(downloader->getConnectionTimeout(), 0);
    // A download must still succeed with the timeout at zero, so zero cannot mean giving up
    // immediately.
    downloader->downloadAsync(fileUrl(10), folder + "t.bin", "t");
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(reports->successes.size(), 1u);
}

} // namespace
} // namespace kite::test
