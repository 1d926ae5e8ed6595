/*
 * Unpacks real zip files with unzipPack and checks the target folder, the staging folder and the
 * log afterwards, then checks two filters: which addresses code may be loaded from and which
 * strings count as plain file names. Each test works under its own temporary root, which has to be
 * set before a path is asked for. Archives go into staging first, so a failed or killed unpack
 * must leave the target as it was. Tests that change the device profile rely on TearDown to reset
 * it.
 */
#include "app/PackUnzip.h"
#include "app/AppHelpers.h"
#include "app/DownloadPolicy.h"
#include "app/Global.h"
#include "base/Folders.h"
#include "platform/DeviceProfile.h"
#include "support/LogCapture.h"
#include "update/UpdateFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kite::test {
namespace {

namespace fs = std::filesystem;

// A data root of its own with the update and resource folders.
class PackUnzipTest : public ::testing::Test {
protected:
    // mkdtemp overwrites the X's in place, so the pattern has to be a writable array. The staging
    // folder is deliberately absent here; the test of cleaning without one depends on that.
    void SetUp() override {
        app::Global::resetForTest();
        char pattern[] = "/tmp/kite-pack-unzip-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        platform::setFolders(root + "/", "");
        fs::create_directories(app::getUpdatePath());
        fs::create_directories(app::getResPath());
    }
    void TearDown() override {
        platform::resetDeviceProfile();
        app::Global::resetForTest();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    // Gives sorted paths relative to the folder, with a slash after directories, because directory
    // order is unspecified. A folder that can't be opened yields the end iterator, so an empty
    // result means either empty or missing.
    static std::vector<std::string> listing(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code failed;
        for (auto it = fs::recursive_directory_iterator(folder, failed);
             it != fs::recursive_directory_iterator(); ++it)
            names.push_back(fs::relative(it->path(), folder).string() + (it->is_directory() ? "/" : ""));
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root;
};

// The archive lies inside its own target folder, so a listing without p.zip proves the deletion.
// src/old.js exists beforehand to show that an unpack replaces files and doesn't only add them.
TEST_F(PackUnzipTest, UnpacksIntoTheFolderOfItsKindAndDeletesTheArchive) {
    for (int kind : {0, 1}) {
        const std::string folder = kind == 1 ? app::getResPath() : app::getUpdatePath();
        const std::string zip = folder + "p.zip";
        writeFile(folder + "src/old.js", "old");
        writeZip(zip, {{"src/", ""}, {"src/a.js", "a"}, {"src/old.js", "replaced"}, {"top.txt", "t"}});
        LogCapture capture;
        ASSERT_TRUE(app::unzipPack(zip, "ignored", kind));
        const std::vector<std::string> lines = capture.logLines();
        EXPECT_EQ(listing(folder), (std::vector<std::string>{"src/", "src/a.js", "src/old.js", "top.txt"}));
        EXPECT_EQ(readFile(folder + "src/old.js"), "replaced");
        EXPECT_EQ(lines, (std::vector<std::string>{"start uncompressing", "end uncompressing"}));
        // The staging folder is left empty.
        EXPECT_TRUE(listing(app::getUnpackStagingPath()).empty());
    }
}

// One archive that must be refused. Entries are zipped in the order given, unless raw is set.
struct BadZipCase {
    const char* name;
    std::vector<ZipEntry> entries;
    const char* raw = nullptr; // bytes instead of a zip
};

// In the three cases that start with ok.txt a valid entry comes before the bad one, so an unpack
// writing straight into the target would leave ok.txt in the listing. bad.zip stays in each
// expected listing because a failure keeps the archive, and the next round overwrites it.
TEST_F(PackUnzipTest, FailedUnpacksLeaveTheFolderAsItWasAndKeepTheArchive) {
    const std::string folder = app::getUpdatePath();
    const BadZipCase cases[] = {
        {"folder after its file", {{"a/b.txt", "b"}, {"a/", ""}}},
        {"climbing", {{"ok.txt", "x"}, {"sub/../../out.txt", "x"}}},
        {"absolute", {{"ok.txt", "x"}, {"/tmp/kite-absolute-entry.txt", "x"}}},
        {"symbolic link", {{"ok.txt", "x"}, {"link", "/etc/passwd", 0120777}}},
        {"not a zip", {}, "PK\3\4 this is no archive"},
    };
    writeFile(folder + "kept/file.txt", "kept");
    for (const BadZipCase& c : cases) {
        const std::string zip = folder + "bad.zip";
        if (c.raw)
            writeFile(zip, c.raw);
        else
            writeZip(zip, c.entries);
        LogCapture capture;
        EXPECT_FALSE(app::unzipPack(zip, "", 0)) << c.name;
        const std::vector<std::string> lines = capture.logLines();
        EXPECT_EQ(listing(folder), (std::vector<std::string>{"bad.zip", "kept/", "kept/file.txt"})) << c.name;
        EXPECT_FALSE(fs::exists(root + "/out.txt")) << c.name;
        EXPECT_FALSE(fs::exists("/tmp/kite-absolute-entry.txt")) << c.name;
        ASSERT_FALSE(lines.empty()) << c.name;
        // rfind with position 0 matches only at the start, so this tests a prefix. The reason
        // after the colon is left open.
        EXPECT_EQ(lines.back().rfind("can not uncompress " + zip + ": ", 0), 0u)
            << c.name << ": " << lines.back();
        EXPECT_TRUE(listing(app::getUnpackStagingPath()).empty()) << c.name;
    }
}

// Kind 0 unpacks into the update folder, but this archive lies in the resource folder. Neither
// folder may receive the file.
TEST_F(PackUnzipTest, ArchiveOutsideItsTargetFolderIsRefused) {
    const std::string zip = app::getResPath() + "p.zip";
    writeZip(zip, {{"a.txt", "a"}});
    EXPECT_FALSE(app::unzipPack(zip, "", 0));
    EXPECT_FALSE(fs::exists(app::getUpdatePath() + "a.txt"));
    EXPECT_FALSE(fs::exists(app::getResPath() + "a.txt"));
}

// 160 blocks of 1 MiB make the unpack long enough to be interrupted. The unpacked limit is raised
// to 1 GiB before the fork, so that the child inherits it and the parent's own unpack at the end
// has it too.
TEST_F(PackUnzipTest, UnpackKilledMidwayLeavesTheFolderAndItsStagingIsCleanedAtStart) {
    const std::string folder = app::getUpdatePath();
    writeFile(folder + "main.js", "old main");
    const std::string zip = folder + "big.zip";
    std::vector<ZipEntry> entries{{"main.js", "new main"}};
    const std::string block(1 << 20, 'k');
    for (int i = 0; i < 160; ++i) entries.push_back({"f" + std::to_string(i) + ".bin", block});
    writeZip(zip, entries);
    platform::DeviceProfile profile = platform::deviceProfile();
    profile.zipMaxUnpackedBytes = 1ull << 30;
    platform::setDeviceProfile(profile);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        app::unzipPack(zip, "", 0);
        // _exit skips destructors and exit handlers, so the child never gets to TearDown, which
        // would delete the root the parent is still checking.
        _exit(0);
    }
    // Killed once the staged unpack has written its first files.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool started = false;
    // Polls every 200 microseconds for f2.bin, the fourth entry after main.js, f0.bin and f1.bin.
    // The staging folder may not exist yet; the error code turns that into an empty walk.
    while (!started && std::chrono::steady_clock::now() < deadline) {
        std::error_code failed;
        for (auto it = fs::recursive_directory_iterator(app::getUnpackStagingPath(), failed);
             it != fs::recursive_directory_iterator(); ++it)
            if (it->is_regular_file() && it->path().filename() == "f2.bin") started = true;
        if (!started) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    // The child is killed and reaped before the assertions, so a failed one leaves no process
    // behind. Until waitpid the pid can't be reused, even if the child has already ended.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(started);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the unpack finished before it could be killed";

    EXPECT_EQ(listing(folder), (std::vector<std::string>{"big.zip", "main.js"}));
    EXPECT_EQ(readFile(folder + "main.js"), "old main");
    EXPECT_FALSE(listing(app::getUnpackStagingPath()).empty());
    LogCapture capture;
    app::cleanStaleStaging();
    const std::vector<std::string> lines = capture.logLines();
    EXPECT_TRUE(listing(app::getUnpackStagingPath()).empty());
    // One interrupted unpack leaves one staging entry and so one log line. Only the start of its
    // name is compared.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("remove unfinished unpack " + app::getUnpackStagingPath() + ".unpack-", 0), 0u)
        << lines[0];
    // The next start unpacks it whole.
    ASSERT_TRUE(app::unzipPack(zip, "", 0));
    EXPECT_EQ(readFile(folder + "main.js"), "new main");
    // main.js and the 160 blocks make 161; big.zip is gone after the success.
    EXPECT_EQ(listing(folder).size(), 161u);
}

TEST_F(PackUnzipTest, CleaningWithoutStagingFolderDoesNothing) {
    LogCapture capture;
    app::cleanStaleStaging();
    EXPECT_TRUE(capture.logLines().empty());
    EXPECT_FALSE(fs::exists(app::getUnpackStagingPath()));
}

struct AddressCase {
    const char* url;
    bool allowed;
    bool allowedWithHttp;
};

TEST_F(PackUnzipTest, CodeAddressesNeedHttpsOrLoopback) {
    const AddressCase cases[] = {
        {"https://kite.example/p.zip", true, true},
        {"HTTPS://kite.example/p.zip", true, true},
        {"http://kite.example/p.zip", false, true},
        {"http://127.0.0.1:8080/p.zip", true, true},
        {"http://[::1]:8080/p.zip", true, true},
        {"http://localhost/p.zip", true, true},
        {"http://LocalHost:1/p.zip", true, true},
        {"http://127.0.0.1@kite.example/p.zip", false, true},
        {"http://127.0.0.1.kite.example/p.zip", false, true},
        {"http://localhost.kite.example/p.zip", false, true},
        {"http://192.168.1.2/p.zip", false, true},
        {"ftp://127.0.0.1/p.zip", false, false},
        {"file:///etc/passwd", false, false},
        {"kite.example/p.zip", false, false},
        {"", false, false},
    };
    for (const AddressCase& c : cases) {
        std::string why;
        EXPECT_EQ(app::isCodeAddressAllowed(c.url, &why), c.allowed) << c.url;
        // A refusal has to give its reason; what an allowed address leaves in the string is not
        // checked.
        if (!c.allowed) {
            EXPECT_FALSE(why.empty()) << c.url;
        }
    }
    platform::DeviceProfile profile = platform::deviceProfile();
    profile.allowHttpDownloads = true;
    platform::setDeviceProfile(profile);
    for (const AddressCase& c : cases)
        EXPECT_EQ(app::isCodeAddressAllowed(c.url), c.allowedWithHttp) << c.url;
}

TEST_F(PackUnzipTest, PlainFileNames) {
    // Dots are refused only as the whole name, so "..png" passes while ".." does not. The length
    // limit falls between 255 and 256 bytes. The name with a NUL needs its explicit length 3, or
    // the string would end at "a" and count as plain.
    const std::pair<std::string, bool> cases[] = {
        {"a.png", true},
        {"A-b_c.9.jpg", true},
        {".", false},
        {"..", false},
        {"", false},
        {"a/b.png", false},
        {"a\\b.png", false},
        {"a b.png", false},
        {"..png", true},
        {std::string(255, 'x'), true},
        {std::string(256, 'x'), false},
        {"a%2F.png", false},
        {std::string("a\0b", 3), false},
        {"\xe5\x9b\xbe.png", false},
    };
    for (const auto& [name, plain] : cases) EXPECT_EQ(app::isPlainFileName(name), plain) << name;
}

} // namespace
} // namespace kite::test
