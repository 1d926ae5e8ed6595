/*
 * Checks the FileUtils operations that change the disk: writing plists, renaming, removing and
 * creating directories. Changes are allowed inside Documents/ and Library/Caches/; elsewhere a
 * call must return false, log a refusal and leave the disk as it was. The tests therefore look at
 * the return value, at the files themselves through std::filesystem, and at captured stdout, where
 * the log lines go. Each capture has to be ended before the next begins, as gtest allows one at a
 * time.
 */
#include "FileUtilsFixture.h"

#include <gmock/gmock.h>

#include <fcntl.h>
#include <functional>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

namespace kite::filetest {
namespace {

using ::testing::HasSubstr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// Runs in the data root, so that relative paths land inside it.
class FileUtilsWrite : public FileUtilsFixture {
protected:
    // The base runs first because it creates the data root and the FileUtils instance used here.
    void SetUp() override {
        FileUtilsFixture::SetUp();
        savedDirectory = std::filesystem::current_path();
        std::filesystem::current_path(dataRoot);
        documents = fu->getWritablePath();
    }
    void TearDown() override {
        // Leaves the data root before the base class deletes it; otherwise the process would be
        // left in a folder that no longer exists.
        std::filesystem::current_path(savedDirectory);
        FileUtilsFixture::TearDown();
    }
    std::filesystem::path savedDirectory;
    std::string documents;
};

// Makes removing a file fail: the immutable flag for root, a read-only folder otherwise.
class RemovalBlocker {
public:
    explicit RemovalBlocker(const std::string& file)
        : _file(file), _folder(std::filesystem::path(file).parent_path()) {
        // Deleting a file needs write permission on its folder, which mode 0555 takes away. Root
        // is not held back by that, hence the immutable flag on the file itself.
        _blocked = geteuid() == 0 ? setImmutable(true) : chmod(_folder.c_str(), 0555) == 0;
    }
    ~RemovalBlocker() {
        // Undoes a block that took effect and nothing else. As a local of the test, the blocker is
        // destroyed before TearDown, which can then delete the tree.
        if (!_blocked) return;
        if (geteuid() == 0) {
            setImmutable(false);
        } else {
            chmod(_folder.c_str(), 0755);
        }
    }
    bool blocked() const { return _blocked; }

private:
    // Reads the current flags, changes the one bit and writes them back, so other attributes stay
    // as they are. The result is false if the file cannot be opened or either ioctl fails, for
    // example on a file system without such flags.
    bool setImmutable(bool on) {
        int fd = open(_file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            ok = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        close(fd);
        return ok;
    }
    std::string _file;
    std::string _folder;
    bool _blocked = false;
};

TEST_F(FileUtilsWrite, CreateDirectoriesMakesEveryMissingPrefix) {
    writeFile(documents + "file.txt", "x");
    // The cases build on one another: the second names a directory that the first has just made,
    // this time with a trailing slash. Both file.txt cases fail because a regular file stands
    // where a directory is needed, once as a prefix and once as the target.
    struct Case {
        std::string path;
        bool created;
    } cases[] = {
        {documents + "a/b/c", true}, {documents + "a/b/c/", true},        {"Documents/relative/x", true},
        {"Documents/single", true},  {documents + "file.txt/sub", false}, {documents + "file.txt", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(fu->createDirectories(c.path), c.created) << c.path;
        EXPECT_EQ(fu->isDirectoryExist(c.path), c.created) << c.path;
    }
    EXPECT_FALSE(fu->createDirectory(documents + "file.txt")) << "a file of that name is no directory";
    // The parent folder a is there from the first case of the table.
    EXPECT_TRUE(fu->createDirectory(documents + "a/new"));
    // The relative path ended up under Documents because the working directory is the data root.
    EXPECT_TRUE(std::filesystem::is_directory(documents + "relative/x"));
}

TEST_F(FileUtilsWrite, PrefixesOutsideTheDataRootAreMadeWhenTheTargetIsInside) {
    const std::string nested = (root / "not-yet" / "data").string();
    // Moves the folders after fu was created. The calls below must go by the new data root, since
    // under the old one the first target would lie outside and be refused.
    platform::setFolders(nested, "");
    EXPECT_TRUE(fu->createDirectories(nested + "/Documents/x"));
    EXPECT_TRUE(std::filesystem::is_directory(nested + "/Documents/x"));
    CaptureStdout();
    // Has the same parent as the data root but is not inside it, so it is refused although not-yet
    // may be passed on the way to a permitted target.
    EXPECT_FALSE(fu->createDirectory((root / "not-yet" / "sibling").string()));
    EXPECT_THAT(GetCapturedStdout(), HasSubstr("createDirectory: refused"));
}

TEST_F(FileUtilsWrite, RemoveDirectoryNeedsATrailingSlashAndRemovesDepthFirst) {
    const std::string tree = documents + "tree/";
    writeFile(tree + "a/b/c.txt", "c");
    writeFile(tree + "e.txt", "e");
    writeFile(outside + "kept/f.txt", "f");
    // If the removal followed this link, it would delete kept/f.txt, which is outside the data
    // root.
    std::filesystem::create_directory_symlink(outside + "kept", tree + "link");

    // Without the slash the call returns false and the tree stays whole.
    EXPECT_FALSE(fu->removeDirectory(documents + "tree"));
    EXPECT_TRUE(exists(tree + "a/b/c.txt"));

    EXPECT_TRUE(fu->removeDirectory(tree));
    EXPECT_FALSE(exists(tree));
    EXPECT_TRUE(exists(outside + "kept/f.txt")) << "symbolic links are removed, not followed";
    EXPECT_FALSE(fu->removeDirectory(tree)) << "nothing left to walk";
}

TEST_F(FileUtilsWrite, RemoveDirectoryLogsTheEntryItCannotRemoveAndStops) {
    const std::string tree = documents + "tree/";
    writeFile(tree + "sub/locked.txt", "x");
    // The locked file lies one level down, so the walk meets it before it can remove sub or tree.
    RemovalBlocker blocker(tree + "sub/locked.txt");
    if (!blocker.blocked()) GTEST_SKIP() << "cannot make a removal fail here";

    CaptureStdout();
    EXPECT_FALSE(fu->removeDirectory(tree));
    // The line gives the full path of the entry that failed, not the directory that was passed in,
    // and has a space before the newline.
    EXPECT_EQ(GetCapturedStdout(), "kite: Fail to remove:" + tree + "sub/locked.txt \n");
    EXPECT_TRUE(exists(tree + "sub"));
}

TEST_F(FileUtilsWrite, RemoveAndRenameWorkInsideTheDataRoot) {
    writeFile(documents + "a.txt", "a");
    EXPECT_TRUE(fu->renameFile(documents, "a.txt", "b.txt"));
    EXPECT_TRUE(exists(documents + "b.txt"));
    // The first rename moved a.txt away, so the source is missing now.
    EXPECT_FALSE(fu->renameFile(documents, "a.txt", "c.txt"));
    EXPECT_TRUE(fu->removeFile(documents + "b.txt"));
    EXPECT_FALSE(exists(documents + "b.txt"));
    EXPECT_FALSE(fu->removeFile(documents + "b.txt"));
}

// Writes, renames and removals outside Documents/ and Library/Caches/ (the data root, its other
// folders, the bundle, escapes) are refused with a log line and touch nothing.
TEST_F(FileUtilsWrite, PathsOutsideTheWritableFoldersAreRefused) {
    writeFile(outside + "keep.txt", "keep");
    writeFile(documents + "mine.txt", "mine");
    writeFile(dataRoot + "Keychain/secret", "secret");
    writeFile(dataRoot + "Library/Preferences/UserDefaults.plist", "prefs");
    writeFile(bundleRoot + "shipped.txt", "shipped");
    // Climbs out of Documents and then out of the data root, ending in the temp root. The name
    // outside/keep.txt behind it is thus a real file, and a false result cannot be put down to a
    // missing one.
    const std::string escape = dataRoot + "Documents/../../";
    const std::string caches = dataRoot + "Library/Caches/";
    const ValueMap save{{"k", Value(1)}};

    // The logged path is the one that was passed, with its ".." kept. A rename logs the folder
    // joined with the offending name: moving mine.txt to ../../outside/stolen.txt logs the target,
    // as the source is permitted. The two writable folders may be changed inside but not removed
    // themselves, so Documents/ and Library/Caches/ appear here too.
    struct Case {
        const char* operation;
        std::string loggedPath;
        std::function<bool(FileUtils*)> call;
    } cases[] = {
        {"writeToFile", outside + "save.plist",
         [&](FileUtils* f) { return f->writeToFile(save, outside + "save.plist"); }},
        {"writeToFile", documents + "../../x.plist",
         [&](FileUtils* f) { return f->writeToFile(save, documents + "../../x.plist"); }},
        {"removeFile", outside + "keep.txt",
         [&](FileUtils* f) { return f->removeFile(outside + "keep.txt"); }},
        {"removeFile", escape + "outside/keep.txt",
         [&](FileUtils* f) { return f->removeFile(escape + "outside/keep.txt"); }},
        {"removeFile", "../outside/keep.txt",
         [](FileUtils* f) { return f->removeFile("../outside/keep.txt"); }},
        {"renameFile", outside + "keep.txt",
         [&](FileUtils* f) { return f->renameFile(outside, "keep.txt", "moved.txt"); }},
        {"renameFile", documents + "../../outside/keep.txt",
         [&](FileUtils* f) { return f->renameFile(documents, "../../outside/keep.txt", "taken.txt"); }},
        {"renameFile", documents + "../../outside/stolen.txt",
         [&](FileUtils* f) { return f->renameFile(documents, "mine.txt", "../../outside/stolen.txt"); }},
        {"removeDirectory", outside, [&](FileUtils* f) { return f->removeDirectory(outside); }},
        {"createDirectory", outside + "new",
         [&](FileUtils* f) { return f->createDirectory(outside + "new"); }},
        {"createDirectory", "Documents/../../x",
         [](FileUtils* f) { return f->createDirectory("Documents/../../x"); }},
        {"createDirectories", escape + "x/y",
         [&](FileUtils* f) { return f->createDirectories(escape + "x/y"); }},
        {"removeDirectory", documents + "../",
         [&](FileUtils* f) { return f->removeDirectory(documents + "../"); }},
        {"removeDirectory", documents, [&](FileUtils* f) { return f->removeDirectory(documents); }},
        {"removeDirectory", caches, [&](FileUtils* f) { return f->removeDirectory(caches); }},
        {"removeDirectory", documents + "..",
         [&](FileUtils* f) { return f->removeDirectory(documents + ".."); }},
        {"writeToFile", documents + "../Keychain/x.plist",
         [&](FileUtils* f) { return f->writeToFile(save, documents + "../Keychain/x.plist"); }},
        {"removeFile", dataRoot + "Keychain/secret",
         [&](FileUtils* f) { return f->removeFile(dataRoot + "Keychain/secret"); }},
        {"writeToFile", dataRoot + "Library/Preferences/UserDefaults.plist",
         [&](FileUtils* f) {
             return f->writeToFile(save, dataRoot + "Library/Preferences/UserDefaults.plist");
         }},
        {"renameFile", documents + "../Library/Preferences/x",
         [&](FileUtils* f) { return f->renameFile(documents, "mine.txt", "../Library/Preferences/x"); }},
        {"createDirectory", dataRoot + "fresh",
         [&](FileUtils* f) { return f->createDirectory(dataRoot + "fresh"); }},
        {"writeToFile", dataRoot + "top.plist",
         [&](FileUtils* f) { return f->writeToFile(save, dataRoot + "top.plist"); }},
        {"writeToFile", bundleRoot + "shipped.txt",
         [&](FileUtils* f) { return f->writeToFile(save, bundleRoot + "shipped.txt"); }},
        {"removeFile", bundleRoot + "shipped.txt",
         [&](FileUtils* f) { return f->removeFile(bundleRoot + "shipped.txt"); }},
    };
    for (const Case& c : cases) {
        CaptureStdout();
        EXPECT_FALSE(c.call(fu)) << c.operation << " " << c.loggedPath;
        std::string logged = GetCapturedStdout();
        EXPECT_THAT(logged, HasSubstr(std::string(c.operation) + ": refused")) << c.loggedPath;
        // The quotes make the whole path count; a longer path that merely contains it would not
        // match.
        EXPECT_THAT(logged, HasSubstr("'" + c.loggedPath + "'")) << c.operation;
    }
    // Runs after the whole table, to catch a call that logged a refusal and returned false but
    // changed a file all the same.
    for (const auto& [path, text] : std::vector<std::pair<std::string, std::string>>{
             {outside + "keep.txt", "keep"},
             {documents + "mine.txt", "mine"},
             {dataRoot + "Keychain/secret", "secret"},
             {dataRoot + "Library/Preferences/UserDefaults.plist", "prefs"},
             {bundleRoot + "shipped.txt", "shipped"}})
        EXPECT_EQ(contents(path), text) << path;
    EXPECT_TRUE(std::filesystem::is_directory(caches));
    // These are the places where the refused calls would have left something once ".." is
    // followed: Documents/../../x.plist is x.plist in the temp root, and both Documents/../../x
    // and the first prefix of the x/y case are x there.
    for (const std::string& path :
         {outside + "save.plist", (root / "x.plist").string(), outside + "moved.txt", documents + "taken.txt",
          outside + "stolen.txt", outside + "new", (root / "x").string(), dataRoot + "Keychain/x.plist",
          dataRoot + "Library/Preferences/x", dataRoot + "fresh", dataRoot + "top.plist"})
        EXPECT_FALSE(exists(path)) << path;
}

// Where the directory is already there, nothing needs to be created, so the answer is true and no
// refusal is logged, even for the file system root.
TEST_F(FileUtilsWrite, ExistingDirectoriesAnswerTrueWherever) {
    CaptureStdout();
    EXPECT_TRUE(fu->createDirectory(outside));
    EXPECT_TRUE(fu->createDirectories(outside));
    EXPECT_TRUE(fu->createDirectories("/"));
    EXPECT_EQ(GetCapturedStdout(), "");
}

} // namespace
} // namespace kite::filetest
