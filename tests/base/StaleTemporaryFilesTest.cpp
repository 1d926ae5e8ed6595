// The temporary files of atomic writes that a killed process left beside a store are removed;
// those of a write that may be under way, and every other file, stay.
#include "base/FileIO.h"
#include "support/FileBytes.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace kite::platform {
namespace {

namespace fs = std::filesystem;

// A pid no process has: a child's, once it ended.
pid_t endedPid() {
    // The child leaves through _exit, so it runs none of the test program's exit handlers and does
    // not flush copies of its buffers.
    const pid_t child = fork();
    if (child == 0) _exit(0);
    int status = 0;
    // Reaping is what frees the pid: an ended child that nobody waited for stays in the process
    // table and would still look alive.
    waitpid(child, &status, 0);
    return child;
}

TEST(StaleTemporaryFilesTest, OnlyTheTemporaryFilesOfEndedWritesGo) {
    // The pid in the name keeps test runs going on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("kite-stale-temps-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "below");
    const std::string ended = std::to_string(endedPid());
    const std::string own = std::to_string(getpid());
    // The parent serves as a process that is alive but is not this one.
    const std::string running = std::to_string(getppid());
    // A temporary file is named after its target, then .tmp-, a pid, a dash and a number. It goes
    // when the pid has ended or is this process's own; a running pid protects it while it is
    // fresh, but not at 60 minutes old. Names lacking a target, pid or number, or with text after
    // the number, stay.
    const struct {
        std::string name;
        bool removed;
        // Last written this long ago.
        std::chrono::minutes age = std::chrono::minutes(0);
    } cases[] = {
        {"UserDefaults.plist.tmp-" + ended + "-0", true},
        {"kite.hall.tmp-" + ended + "-17", true},
        {"UserDefaults.plist.tmp-" + own + "-2", true},
        {"UserDefaults.plist.tmp-" + running + "-0", false},
        {"LocalNotifications.plist.tmp-" + running + "-1", true, std::chrono::minutes(60)},
        {"UserDefaults.plist", false},
        {"UserDefaults.plist.tmp-notes", false},
        {"UserDefaults.plist.tmp-" + ended + "-", false},
        {"UserDefaults.plist.tmp-" + ended + "-0.bak", false},
        {"UserDefaults.plist.tmp--0", false},
        {".tmp-" + ended + "-0", false},
    };
    for (const auto& c : cases) {
        test::writeFileBytes(folder / c.name, "partial");
        // Set after the write, since writing would move the time back to now.
        fs::last_write_time(folder / c.name, fs::file_time_type::clock::now() - c.age);
    }
    // Not a regular file, or not in the folder itself.
    const std::string stale = ".tmp-" + ended + "-0";
    // These names fit the pattern of an ended write, so just their kind or place can save them.
    fs::create_directory(folder / ("folder" + stale));
    fs::create_symlink(folder / "UserDefaults.plist", folder / ("link" + stale));
    test::writeFileBytes(folder / "below" / ("file" + stale), "partial");

    test::LogCapture capture;
    // Four rows of the table are marked removed. With four log lines in all and one matched to
    // each removed file below, nothing is logged for the files that stay.
    EXPECT_EQ(removeStaleTemporaryFiles(folder.string()), 4);
    const std::vector<std::string> lines = capture.logLines();
    EXPECT_EQ(lines.size(), 4u);
    for (const auto& c : cases) {
        EXPECT_EQ(fs::exists(fs::symlink_status(folder / c.name)), !c.removed) << c.name;
        if (c.removed) {
            const std::string line =
                "removed " + (folder / c.name).string() + ", left by a write that did not finish";
            EXPECT_EQ(std::count(lines.begin(), lines.end(), line), 1) << c.name;
        }
    }
    EXPECT_TRUE(fs::is_directory(folder / ("folder" + stale)));
    EXPECT_TRUE(fs::is_symlink(folder / ("link" + stale)));
    EXPECT_TRUE(fs::exists(folder / "below" / ("file" + stale)));
    // A missing folder counts as nothing to remove, not as an error.
    EXPECT_EQ(removeStaleTemporaryFiles((folder / "missing").string()), 0);
    fs::remove_all(folder);
}

} // namespace
} // namespace kite::platform
