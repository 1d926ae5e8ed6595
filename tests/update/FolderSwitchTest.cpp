#include "update/FolderSwitch.h"
#include "update/ZipUnpacker.h"

#include "UpdateFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using kite::extension::FolderSwitch;
using kite::extension::ZipUnpacker;
namespace fs = std::filesystem;

namespace kite::test {
namespace {

// Relative path -> SHA-256 of the bytes ("folder" for a folder).
using Tree = std::map<std::string, std::string>;

Tree treeOf(const fs::path& folder, const fs::path& skip = {}) {
    Tree tree;
    std::error_code failed;
    for (fs::recursive_directory_iterator it(folder, failed), end; !failed && it != end;
         it.increment(failed)) {
        if (it->path() == skip) continue;
        tree[fs::relative(it->path(), folder).string()] =
            it->is_directory() ? "folder" : hexDigest(readFile(it->path()), EVP_sha256());
    }
    return tree;
}

long s_killAt = 0;
long s_steps = 0;

void killAtStep(const char*) {
    if (++s_steps == s_killAt) ::raise(SIGKILL);
}

// Runs work in a child killed just before its nth file operation; true when it was killed, false
// when it ended first (n is past its last operation).
bool killedAt(long n, const std::function<void()>& work) {
    const pid_t child = fork();
    if (child == 0) {
        s_killAt = n;
        s_steps = 0;
        FolderSwitch::setStepHook(&killAtStep);
        work();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// An old pack installed in live/, a new one to go over it; downloads/ and staging/ beside it.
class FolderSwitchTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = makeScratchFolder("kite-switch");
        ASSERT_FALSE(root.empty());
        live = root / "live";
        staging = root / "staging";
        fs::create_directories(staging);
        fs::create_directories(root / "downloads");
        for (const auto& [name, bytes] : oldFiles()) writeFile(live / name, bytes);
        oldTree = treeOf(live);
        zip = (root / "downloads" / "new.zip").string();
        writeZip(zip, newEntries());
        newTree = oldTree;
        for (const ZipEntry& entry : newEntries())
            if (entry.name.back() == '/')
                newTree[entry.name.substr(0, entry.name.size() - 1)] = "folder";
            else
                newTree[entry.name] = hexDigest(entry.data, EVP_sha256());
    }
    void TearDown() override { fs::remove_all(root); }

    static std::vector<std::pair<std::string, std::string>> oldFiles() {
        return {{"main.js", "old main"},
                {"src/a.js", "old a"},
                {"res/x.txt", "old x"},
                {"res/sub/y.txt", "old y"}};
    }
    static std::vector<ZipEntry> newEntries() {
        return {{"res/", ""},
                {"res/sub/", ""},
                {"res/sub2/", ""},
                {"main.js", "new main"},
                {"res/x.txt", "new x"},
                {"res/sub/y.txt", "new y"},
                {"res/sub2/z.txt", "z"},
                {"src/", ""},
                {"src/a.js", "new a"},
                {"src/b.js", "new b"}};
    }

    // What the app's start does: the cut switch undone, the staging folder emptied.
    void startAgain() {
        ZipUnpacker::recoverInstall(live.string(), staging.string());
        for (const fs::directory_entry& entry : fs::directory_iterator(staging)) {
            FolderSwitch::step("remove");
            fs::remove_all(entry.path());
        }
    }
    void putBackOld() {
        fs::remove_all(live);
        for (const auto& [name, bytes] : oldFiles()) writeFile(live / name, bytes);
    }

    // The two-rename way of switching: a tree of live with the new files, then switchIn.
    void switchByRenames() {
        const std::string tree = (staging / "tree").string();
        if (!FolderSwitch::linkTree(live.string(), tree, "")) return;
        for (const auto& [name, digest] : newTree) {
            if (digest == "folder") {
                fs::create_directories(fs::path(tree) / name);
            } else if (digest != oldTree[name]) {
                fs::remove(fs::path(tree) / name);
                for (const ZipEntry& entry : newEntries())
                    if (entry.name == name) writeFile(fs::path(tree) / name, entry.data);
            }
        }
        FolderSwitch::switchIn(tree, live.string(), ZipUnpacker::asidePath(live.string(), staging.string()),
                               false);
    }

    // Kills work before each of its file operations in turn; after each kill a start must see
    // the old or the new tree whole. The number of kill points.
    long killEverywhere(const std::function<void()>& work, std::vector<std::string>* seen) {
        long n = 1;
        for (; killedAt(n, work); ++n) {
            SCOPED_TRACE("killed before operation " + std::to_string(n));
            startAgain();
            const Tree after = treeOf(live);
            EXPECT_TRUE(after == oldTree || after == newTree);
            seen->push_back(after == newTree ? "new" : "old");
            EXPECT_TRUE(fs::is_empty(staging));
            putBackOld();
        }
        startAgain();
        EXPECT_EQ(treeOf(live), newTree) << "the run that was not killed";
        return n - 1;
    }

    fs::path root, live, staging;
    std::string zip;
    Tree oldTree, newTree;
};

TEST_F(FolderSwitchTest, InstallKilledAtAnyOperationLeavesTheOldOrTheNewTree) {
    std::vector<std::string> seen;
    const long points =
        killEverywhere([&] { ZipUnpacker::install(zip, live.string(), staging.string()); }, &seen);
    // Folders and links of the old tree, the entries, the switch, the removals.
    EXPECT_GE(points, 20);
    EXPECT_EQ(seen.front(), "old");
    EXPECT_EQ(seen.back(), "new");
    EXPECT_TRUE(fs::exists(zip));
}

TEST_F(FolderSwitchTest, RenameSwitchKilledAnywhereAndItsRecoveryKilledToo) {
    std::vector<std::string> seen;
    killEverywhere([&] { switchByRenames(); }, &seen);
    EXPECT_EQ(seen.back(), "new");
    // Cut between the two renames: live is gone until the start puts it back; a kill in that
    // putting back is undone by the start after.
    const std::string aside = ZipUnpacker::asidePath(live.string(), staging.string());
    long betweenRenames = 0;
    for (long n = 1; killedAt(n, [&] { switchByRenames(); }); ++n) {
        if (!fs::exists(live) && fs::exists(aside)) betweenRenames = n;
        startAgain();
        putBackOld();
    }
    ASSERT_GT(betweenRenames, 0);
    // The start's own putting back, killed at each of its operations.
    for (long m = 1;; ++m) {
        SCOPED_TRACE("start killed before operation " + std::to_string(m));
        putBackOld();
        ASSERT_TRUE(killedAt(betweenRenames, [&] { switchByRenames(); }));
        ASSERT_FALSE(fs::exists(live));
        const bool killed = killedAt(m, [&] { startAgain(); });
        startAgain();
        EXPECT_EQ(treeOf(live), oldTree);
        EXPECT_TRUE(fs::is_empty(staging));
        if (!killed) break;
    }
}

TEST_F(FolderSwitchTest, UnchangedFilesStayTheSameFilesAndReplacedOnesAreNotWrittenThrough) {
    writeFile(live / "kept.txt", "kept");
    struct stat kept {};
    ASSERT_EQ(::stat((live / "kept.txt").c_str(), &kept), 0);
    // The old main.js as a reader holds it: a write through its link would show there.
    std::ifstream oldMain(live / "main.js", std::ios::binary);
    std::string error;
    ASSERT_TRUE(ZipUnpacker::install(zip, live.string(), staging.string(), ZipUnpacker::kDefaultMaxTotalBytes,
                                     &error))
        << error;
    Tree expected = newTree;
    expected["kept.txt"] = hexDigest("kept", EVP_sha256());
    EXPECT_EQ(treeOf(live), expected);
    EXPECT_TRUE(fs::is_empty(staging));
    struct stat after {};
    ASSERT_EQ(::stat((live / "kept.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, kept.st_ino);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(oldMain), {}), "old main");
}

// A live symbolic link where an entry lands is replaced by the entry; its target is not written.
TEST_F(FolderSwitchTest, AnEntryWhereALiveLinkIsReplacesTheLinkNotItsTarget) {
    const fs::path outside = root / "outside.js";
    writeFile(outside, "outside");
    fs::remove(live / "main.js");
    fs::create_symlink(outside, live / "main.js");
    std::string error;
    ASSERT_TRUE(ZipUnpacker::install(zip, live.string(), staging.string(), ZipUnpacker::kDefaultMaxTotalBytes,
                                     &error))
        << error;
    EXPECT_FALSE(fs::is_symlink(live / "main.js"));
    EXPECT_EQ(treeOf(live), newTree);
    EXPECT_EQ(readFile(outside), "outside");
}

TEST_F(FolderSwitchTest, AZipInsideTheLiveFolderIsNotPartOfTheNewTree) {
    const fs::path inside = live / "pack.zip";
    fs::copy_file(zip, inside);
    ASSERT_TRUE(ZipUnpacker::install(inside.string(), live.string(), staging.string()));
    EXPECT_EQ(treeOf(live), newTree);
}

struct ClashCase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> installed; // "a/" makes a folder
    std::vector<ZipEntry> entries;
};

// Entries that cannot take their place fail the zip before anything moved, both ways of
// unpacking; many entries come before them, in whatever order the folder lists them.
TEST_F(FolderSwitchTest, AnEntryOfTheOtherKindFailsWithTheFolderAsItWas) {
    std::vector<ZipEntry> many;
    for (int i = 0; i < 40; ++i)
        many.push_back({"f" + std::to_string(i) + ".txt", "new " + std::to_string(i)});
    const ClashCase cases[] = {
        {"a file where a folder is", {{"res/", ""}, {"res/a.png", "old png"}}, {{"res", "a file"}}},
        {"a folder where a file is", {{"cfg", "old cfg"}}, {{"cfg/", ""}, {"cfg/x.txt", "x"}}},
        {"a file under a file", {{"cfg", "old cfg"}}, {{"cfg/x.txt", "x"}}},
    };
    for (const ClashCase& c : cases) {
        for (const bool switching : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (switching ? ", install" : ", unpack"));
            fs::remove_all(live);
            fs::create_directories(live);
            for (int i = 0; i < 40; ++i) writeFile(live / ("f" + std::to_string(i) + ".txt"), "old");
            for (const auto& [name, bytes] : c.installed)
                if (name.back() == '/')
                    fs::create_directories(live / name);
                else
                    writeFile(live / name, bytes);
            std::vector<ZipEntry> entries = many;
            entries.insert(entries.end(), c.entries.begin(), c.entries.end());
            const std::string archive = switching ? zip : (live / "pack.zip").string();
            fs::remove(archive);
            writeZip(archive, entries);
            const Tree before = treeOf(live);
            std::string error;
            const bool unpacked = switching ? ZipUnpacker::install(archive, live.string(), staging.string(),
                                                                   ZipUnpacker::kDefaultMaxTotalBytes, &error)
                                            : ZipUnpacker::unpack(archive, staging.string(),
                                                                  ZipUnpacker::kDefaultMaxTotalBytes, &error);
            EXPECT_FALSE(unpacked);
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(treeOf(live), before);
            EXPECT_TRUE(fs::is_empty(staging));
        }
    }
}

} // namespace
} // namespace kite::test
