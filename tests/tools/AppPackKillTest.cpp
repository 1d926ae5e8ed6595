// kite app killed at each file operation of a pack's download, unpack and switch; the start
// after each kill must find the old pack or the new pack whole.
#include "app/e2e/PackFiles.h"
#include "app/embedded/PackZipWriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <set>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Starts real kite processes with KITE_KILL_AT_INSTALL_STEP set to 1, 2, 3 and so on, each on its
// own copy of a data root that already holds hall-1. After a kill, a second start without that
// variable runs on the same copy, and treeOf of the update folder is compared with the fixture's
// oldTree and newTree. startApp returns while its process still runs, so waitFor must come before
// a status or a finished log is read. The first number whose process is not killed ends the
// search.
extern char** environ;

namespace kite::test {
namespace {

namespace fs = std::filesystem;
using app::e2e::packFileBytes;
using app::e2e::packSha256;

// Relative path -> SHA-256 of the file ("folder" for a folder).
using Tree = std::map<std::string, std::string>;

// Keys are relative to the folder, so trees of different data roots compare equal: res/x.txt has
// the same key in every copy. A missing folder gives an empty tree, and an error during the walk
// ends it early with what was read so far; nothing is thrown for either.
Tree treeOf(const fs::path& folder) {
    Tree tree;
    std::error_code failed;
    for (fs::recursive_directory_iterator it(folder, failed), end; !failed && it != end; it.increment(failed))
        tree[fs::relative(it->path(), folder).string()] =
            it->is_directory() ? "folder" : packSha256(packFileBytes(it->path().string()));
    return tree;
}

// One kite app process, its output in a file.
struct AppProcess {
    // Stays -1 when the spawn fails, which makes waitFor skip the process.
    pid_t pid = -1;
    std::string output;
    // Filled by waitpid, so killed() and exitedCleanly() mean something only after waitFor.
    int status = 0;

    // Any other signal, such as an abort, is neither a kill nor a clean exit, so the test reports
    // it as a failure.
    bool killed() const { return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL; }
    bool exitedCleanly() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
    std::string log() const { return packFileBytes(output); }
};

// kite app on the data root with the packs folder; killed at install step killAt when above 0.
AppProcess startApp(const fs::path& data, const fs::path& packs, int frames, long killAt) {
    AppProcess run;
    // Beside the data root, not in it, so copying or removing the root leaves the log alone. A
    // second start on the same root writes over the log of the first.
    run.output = data.string() + ".log";
    std::vector<std::string> words = {
        KITE_BINARY,   "app",     "--bundle",     KITE_HALL_BUNDLE, "--data",
        data.string(), "--packs", packs.string(), "--frames",       std::to_string(frames)};
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        const std::string text = *variable;
        // rfind at position 0 tests for a prefix. An inherited kill step would end runs that have
        // to finish, and ASAN_OPTIONS is left out here because it is added again below.
        if (text.rfind("KITE_KILL_AT_INSTALL_STEP=", 0) != 0 && text.rfind("DISPLAY=", 0) != 0 &&
            text.rfind("KITE_JS_LOG=", 0) != 0 && text.rfind("ASAN_OPTIONS=", 0) != 0)
            environment.push_back(text);
    }
    // Dozens of starts: the leak check at exit is the other tool tests' job.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Appended last, since a later option overrides an earlier one: "a=1" becomes
    // "a=1:detect_leaks=0".
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") + ":detect_leaks=0");
    if (killAt > 0) environment.push_back("KITE_KILL_AT_INSTALL_STEP=" + std::to_string(killAt));
    // Both arrays point into the strings of words and environment, which must stay unchanged until
    // posix_spawn returns.
    std::vector<char*> argv, envp;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.output.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in order, so stderr joins the file opened just before. Sharing one open file
    // keeps the two streams from overwriting each other.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&run.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) run.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

void waitFor(std::vector<AppProcess>& runs) {
    for (AppProcess& run : runs)
        if (run.pid > 0) waitpid(run.pid, &run.status, 0);
}

void writePack(const fs::path& zip, const std::vector<app::PackZipWriter::Entry>& entries) {
    fs::create_directories(zip.parent_path());
    std::string error;
    ASSERT_TRUE(app::PackZipWriter::writeEntries(zip.string(), entries, &error)) << error;
}

// The hall's bundle with packs of its own: hall-1 installed, hall-2 going over it.
class AppPackKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kite-pack-kill-" + std::to_string(getpid()));
        fs::remove_all(root);
        const std::vector<app::PackZipWriter::Entry> oldPack = {{"main.js", "cc.log('pack main: old');\n"},
                                                                {"res/", ""},
                                                                {"res/x.txt", "old x"},
                                                                {"src/", ""},
                                                                {"src/a.js", "var a = 'old';\n"}};
        const std::vector<app::PackZipWriter::Entry> newPack = {{"main.js", "cc.log('pack main: new');\n"},
                                                                {"res/", ""},
                                                                {"res/sub/", ""},
                                                                {"res/sub/y.txt", "new y"},
                                                                {"res/x.txt", "new x"},
                                                                {"src/", ""},
                                                                {"src/a.js", "var a = 'new';\n"},
                                                                {"src/b.js", "var b = 'new';\n"}};
        writePack(root / "packs-old" / "hall-1.zip", oldPack);
        writePack(root / "packs-new" / "hall-1.zip", oldPack);
        writePack(root / "packs-new" / "hall-2.zip", newPack);
        // The expected trees come from the same entries as the zips, with "res/sub/" stored under
        // "res/sub" to match the keys of treeOf.
        for (const auto* pack : {&oldPack, &newPack})
            for (const auto& [name, bytes] : *pack) {
                Tree& tree = pack == &oldPack ? oldTree : newTree;
                if (name.back() == '/')
                    tree[name.substr(0, name.size() - 1)] = "folder";
                else
                    tree[name] = packSha256(bytes);
            }
        // emplace keeps an existing key, so the new digest wins and only paths missing from the
        // new pack would be carried over. Here the new pack names every old path, and nothing is
        // added.
        for (const auto& [name, digest] : oldTree) newTree.emplace(name, digest);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(root);
    }

    static fs::path updateFolder(const fs::path& data) { return data / "Library/Caches/updatefiles_v10100"; }
    static fs::path stagingFolder(const fs::path& data) { return data / "Library/Caches/unpacking"; }

    fs::path root;
    Tree oldTree, newTree;
};

// Frames enough for the launcher to fetch and install a pack on a loaded machine.
constexpr int kInstallFrames = 150;

TEST_F(AppPackKillTest, EveryKillLeavesTheOldPackOrTheNewPackWholeForTheNextStart) {
    // The old pack installed.
    const fs::path installed = root / "installed";
    std::vector<AppProcess> first{startApp(installed, root / "packs-old", kInstallFrames, 0)};
    waitFor(first);
    ASSERT_TRUE(first[0].exitedCleanly()) << first[0].log();
    ASSERT_NE(first[0].log().find("pack main: old"), std::string::npos) << first[0].log();
    ASSERT_EQ(treeOf(updateFolder(installed)), oldTree);

    // Kill points in batches of six processes; a run that is not killed ends the sequence.
    constexpr long kBatch = 6;
    std::set<std::string> kinds;
    std::map<std::string, int> seen;
    long points = 0;
    bool ended = false;
    // Batches are 1 to 6, 7 to 12 and so on. The last possible one is 199 to 204; if all of those
    // are killed too, ended stays false and the test fails instead of looping on.
    for (long from = 1; !ended && from < 200; from += kBatch) {
        std::vector<AppProcess> kills, checks;
        for (long n = from; n < from + kBatch; ++n) {
            const fs::path data = root / ("kill-" + std::to_string(n));
            fs::copy(installed, data, fs::copy_options::recursive);
            kills.push_back(startApp(data, root / "packs-new", kInstallFrames, n));
        }
        // The kills must be over before the checks start, because both use the same data roots.
        waitFor(kills);
        for (long n = from; n < from + kBatch && !ended; ++n) {
            const AppProcess& kill = kills[static_cast<size_t>(n - from)];
            const fs::path data = root / ("kill-" + std::to_string(n));
            if (!kill.killed()) {
                // Past the last operation: the run installed the new pack and ran it.
                EXPECT_TRUE(kill.exitedCleanly()) << kill.log();
                EXPECT_NE(kill.log().find("pack main: new"), std::string::npos) << kill.log();
                EXPECT_EQ(treeOf(updateFolder(data)), newTree);
                ended = true;
                break;
            }
            // Read now, because the check started below truncates this file.
            const std::string log = kill.log();
            const size_t at = log.find("killed at install step " + std::to_string(n) + " (");
            ASSERT_NE(at, std::string::npos) << log;
            // From "killed at install step 7 (write)" this takes "write": the brackets are at 25
            // and 31, so the length is 31 - 25 - 1 = 5.
            kinds.insert(log.substr(log.find('(', at) + 1, log.find(')', at) - log.find('(', at) - 1));
            ++points;
            // The next start, offered nothing new.
            checks.push_back(startApp(data, root / "packs-old", 1, 0));
        }
        waitFor(checks);
        // checks[i] belongs to step from + i, because the loop above adds them without gaps up to
        // the first survivor.
        for (size_t i = 0; i < checks.size(); ++i) {
            const fs::path data = root / ("kill-" + std::to_string(from + static_cast<long>(i)));
            SCOPED_TRACE(data.string());
            EXPECT_TRUE(checks[i].exitedCleanly()) << checks[i].log();
            const Tree after = treeOf(updateFolder(data));
            EXPECT_TRUE(after == oldTree || after == newTree) << checks[i].log();
            ++seen[after == newTree ? "new" : "old"];
            // No archive, no half-built tree left behind.
            EXPECT_TRUE(!fs::exists(stagingFolder(data)) || fs::is_empty(stagingFolder(data)));
            fs::remove_all(data);
        }
    }
    std::printf("%ld kill points: the next start found the old pack %d times, the new pack %d times\n",
                points, seen["old"], seen["new"]);
    EXPECT_TRUE(ended);
    EXPECT_GE(points, 15);
    // Seeing both outcomes shows that the kill points lie on both sides of the switch.
    EXPECT_GT(seen["old"], 0);
    EXPECT_GT(seen["new"], 0);
    for (const char* kind : {"write", "mkdir", "link", "sync", "exchange", "remove"})
        EXPECT_EQ(kinds.count(kind), 1u) << kind;
}

} // namespace
} // namespace kite::test
