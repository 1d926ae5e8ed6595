/*
 * Checks how paths are made absolute and resolved, how the sandbox folders are created and
 * repaired, and which paths count as writable. The folder roots are shared by the whole process,
 * so the fixture points them at a fresh place under the system's temporary directory before each
 * of its tests. Those tests then call ensureFolders and either examine the disk or ask
 * resolvedPath and isInWritableArea about paths and links below the roots.
 */
#include "base/Folders.h"
#include "base/WritableArea.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace kite::platform {
namespace {

namespace fs = std::filesystem;

// A `..` at the root stays there: /a/b/../../../x climbs three levels from a depth of two and
// still gives /x. A slash at the end survives, while /a/b/.. gives /a without one.
TEST(Folders, AbsolutePathResolvesDotsAndKeepsTrailingSlash) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/a/b/../c", "/a/c"},     {"/a/./b//c/", "/a/b/c/"}, {"/../..", "/"}, {"/a/b/..", "/a"}, {"/", "/"},
        {"/a/b/../../../x", "/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(absolutePath(c.path), c.expected) << c.path;
    // A relative path counts from the current working directory.
    EXPECT_EQ(absolutePath("x/y"), (fs::current_path() / "x/y").string());
}

class FoldersInTempRoot : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time apart. The folder is
        // removed first in case an earlier process with the same id left one.
        root = fs::temp_directory_path() / ("kite-folders-" + std::to_string(getpid()));
        fs::remove_all(root);
        // Both roots are given without a slash at the end, and neither folder exists yet.
        setFolders((root / "data").string(), (root / "bundle").string());
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(FoldersInTempRoot, SandboxFoldersEndInSlashAndAreCreated) {
    const Folders& f = folders();
    EXPECT_EQ(f.dataRoot, (root / "data").string() + "/");
    EXPECT_EQ(f.bundleRoot, (root / "bundle").string() + "/");
    EXPECT_EQ(f.documents(), f.dataRoot + "Documents/");
    ASSERT_TRUE(ensureFolders());
    for (const std::string& dir : {f.documents(), f.caches(), f.preferences(), f.keychain()})
        EXPECT_TRUE(fs::is_directory(dir)) << dir;
    struct stat st {};
    ASSERT_EQ(stat(f.keychain().c_str(), &st), 0);
    // The mask drops the file type and leaves the permission bits: the owner may do everything,
    // others nothing.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FoldersInTempRoot, StrayFilesGoAsideAndEveryFolderIsTheUsersOnly) {
    const Folders& f = folders();
    fs::create_directories(f.dataRoot + "Library");
    // Made open by an earlier version; a stray file in place of another folder.
    fs::create_directories(f.caches());
    // Mode 0777 on a folder that already exists: ensureFolders has to tighten it to 0700, not just
    // accept that it is there.
    fs::permissions(f.caches(), fs::perms::all);
    // A regular file takes the name that is needed for a folder. Its text is looked for later
    // under Preferences.damaged.
    std::ofstream(f.dataRoot + "Library/Preferences") << "stray";
    // A link to a folder elsewhere stays, and so does its folder's mode.
    fs::create_directories(root / "elsewhere");
    fs::permissions(root / "elsewhere", fs::perms::all);
    fs::create_directory_symlink(root / "elsewhere", f.dataRoot + "Documents");
    ASSERT_TRUE(ensureFolders());
    // Documents is not in this list, because here it is a link and keeps the mode of its target.
    for (const std::string& dir : {f.dataRoot + "Library/", f.caches(), f.preferences(), f.keychain()}) {
        struct stat st {};
        ASSERT_EQ(lstat(dir.c_str(), &st), 0) << dir;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << dir;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
    }
    std::ifstream aside(f.dataRoot + "Library/Preferences.damaged");
    std::string text;
    std::getline(aside, text);
    EXPECT_EQ(text, "stray");
    EXPECT_TRUE(fs::is_symlink(f.dataRoot + "Documents"));
    // A chmod through the link would have changed the target to 0700.
    EXPECT_EQ(fs::status(root / "elsewhere").permissions(), fs::perms::all);
}

TEST_F(FoldersInTempRoot, LinksOfTheExistingPartAreResolved) {
    ASSERT_TRUE(ensureFolders());
    const std::string data = folders().dataRoot;
    const std::string docs = folders().documents();
    fs::create_directories(root / "out" / "deep");
    fs::create_directory_symlink(root / "out", docs + "abs");
    // A relative target counts from the folder that holds the link, so this one leads from
    // Documents to the data root's Keychain.
    fs::create_directory_symlink("../Keychain", docs + "rel");
    // Followed link by link, this goes to out/deep and then up two levels to `root`. Shortened as
    // text, it would end in Documents itself.
    fs::create_directory_symlink("abs/deep/../..", docs + "chain");
    // The target does not exist, yet a path through the link is still resolved to where it points.
    fs::create_symlink(root / "nowhere", docs + "dangling");
    // Two links that point at each other never reach an end, so following them has to stop by
    // itself.
    fs::create_symlink(docs + "loop-b", docs + "loop-a");
    fs::create_symlink(docs + "loop-a", docs + "loop-b");
    const std::string out = (root / "out").string();
    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {docs + "abs/deep/x", out + "/deep/x"},
        {docs + "abs/", out + "/"},
        {docs + "abs/../x", docs + "x"}, // lexical first: the path a caller then acts on
        {docs + "rel/k", data + "Keychain/k"},
        {docs + "chain/x", root.string() + "/x"},
        {docs + "dangling/x", root.string() + "/nowhere/x"},
        {docs + "missing/abs/x", docs + "missing/abs/x"},
        {docs + "loop-a", ""},
        {"/", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(resolvedPath(c.path), c.expected) << c.path;
}

// Scripts change files only strictly inside Documents/ and Library/Caches/; making folders and
// keeping updates may also name the two folders themselves.
TEST_F(FoldersInTempRoot, OnlyDocumentsAndCachesAreWritable) {
    ASSERT_TRUE(ensureFolders());
    const std::string data = folders().dataRoot;
    const std::string docs = folders().documents();
    const std::string caches = folders().caches();
    fs::create_directories(root / "out");
    // One link leads out of the writable area and the other to its second folder, so paths of the
    // same form are refused or allowed by where they really end.
    fs::create_directory_symlink(root / "out", docs + "out");
    fs::create_directory_symlink(caches, docs + "cached");
    // `inside` is the answer for a path strictly within the area, `orAreaItself` the answer when
    // the two folders themselves also count. Documents-other begins with the same text as
    // Documents but lies beside it, so comparing prefixes without the slash would wrongly let it
    // in.
    struct Case {
        std::string path;
        bool inside;
        bool orAreaItself;
    } cases[] = {
        {docs + "save.plist", true, true},
        {caches + "update/x", true, true},
        {docs + "a/../b//c/./d", true, true},
        {docs + "cached/x", true, true},
        {docs, false, true},
        {docs + "./", false, true},
        {docs + "a/..", false, true},
        {docs.substr(0, docs.size() - 1), false, true},
        {caches, false, true},
        {data, false, false},
        {data.substr(0, data.size() - 1), false, false},
        {docs + "..", false, false},
        {data + "Documents-other/x", false, false},
        {data + "Keychain/x.plist", false, false},
        {docs + "../Keychain/x.plist", false, false},
        {data + "Library/Preferences/UserDefaults.plist", false, false},
        {data + "Library/x", false, false},
        {docs + "../../escape", false, false},
        {docs + "out/x", false, false},
        {docs + "out/", false, false},
        {folders().bundleRoot + "x", false, false},
        {"/etc/passwd", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isInWritableArea(c.path), c.inside) << c.path;
        EXPECT_EQ(isInWritableArea(c.path, true), c.orAreaItself) << c.path;
    }
}

TEST_F(FoldersInTempRoot, ABundleKeptInAWritableFolderStaysReadOnly) {
    // The bundle now lies at Documents/game, inside a folder that is otherwise writable.
    setFolders("", (root / "data" / "Documents" / "game").string());
    ASSERT_TRUE(ensureFolders());
    const std::string docs = folders().documents();
    EXPECT_FALSE(isInWritableArea(docs + "game/main.js"));
    // The bundle folder itself is refused too, even with the wider question.
    EXPECT_FALSE(isInWritableArea(docs + "game/", true));
    EXPECT_TRUE(isInWritableArea(docs + "save.plist"));
    // A data root inside the bundle folder is writable still.
    setFolders("", root.string());
    // This is the path that was refused above. Now the bundle folder encloses the data root, and
    // if the bundle still won, nothing below the data root could be written.
    EXPECT_TRUE(isInWritableArea(docs + "game/main.js"));
}

} // namespace
} // namespace kite::platform
