#include "base/linux/Folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace kite::platform {
namespace {

namespace fs = std::filesystem;

TEST(Folders, AbsolutePathResolvesDotsAndKeepsTrailingSlash) {
    struct Case {
        const char* path;
        const char* expected;
    } cases[] = {
        {"/a/b/../c", "/a/c"},     {"/a/./b//c/", "/a/b/c/"}, {"/../..", "/"}, {"/a/b/..", "/a"}, {"/", "/"},
        {"/a/b/../../../x", "/x"},
    };
    for (const Case& c : cases) EXPECT_EQ(absolutePath(c.path), c.expected) << c.path;
    EXPECT_EQ(absolutePath("x/y"), (fs::current_path() / "x/y").string());
}

class FoldersInTempRoot : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kite-folders-" + std::to_string(getpid()));
        fs::remove_all(root);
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
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FoldersInTempRoot, OnlyPathsInsideTheDataRootAreWritable) {
    const std::string data = folders().dataRoot;
    struct Case {
        std::string path;
        bool inside;
    } cases[] = {
        {data + "Documents/save.plist", true},
        {data, true},
        {data.substr(0, data.size() - 1), true},
        {data + "Documents/../../escape", false},
        {data + "../data-sibling/x", false},
        {data.substr(0, data.size() - 1) + "-other/x", false},
        {"/etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isInsideDataRoot(c.path), c.inside) << c.path;
}

} // namespace
} // namespace kite::platform
