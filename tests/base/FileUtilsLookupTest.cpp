/*
 * Checks how FileUtils turns a name into a full path through the search paths, the resolution
 * orders, the lookup dictionary and the cache of earlier answers. Tests put files under the bundle
 * or a temp folder, set the lists on a fresh instance and compare the path that comes back. The
 * cache is what makes order matter: a name resolved before a list changes can keep its old answer,
 * so files and lists are in place before the first lookup unless a stale answer is the point.
 */
#include "FileUtilsFixture.h"

#include <functional>

namespace kite::filetest {
namespace {

using Paths = std::vector<std::string>;

class FileUtilsLookup : public FileUtilsFixture {};

TEST_F(FileUtilsLookup, InitialListsLookInTheBundle) {
    EXPECT_EQ(fu->getSearchPaths(), Paths{""});
    EXPECT_EQ(fu->getSearchResolutionsOrder(), Paths{""});
    writeFile(bundleRoot + "a.png", "a");
    writeFile(bundleRoot + "ui/a.png", "ui");

    EXPECT_EQ(fu->fullPathForFilename("a.png"), bundleRoot + "a.png");
    EXPECT_EQ(fu->fullPathForFilename("ui/a.png"), bundleRoot + "ui/a.png");
    EXPECT_EQ(fu->fullPathForFilename(""), "");
    // A miss hands the name back unchanged, so a non-empty result does not mean that the file
    // exists.
    EXPECT_EQ(fu->fullPathForFilename("missing.png"), "missing.png");
    EXPECT_EQ(fu->fullPathForFilename("/no/such/file"), "/no/such/file");
    // Five lookups ran before this; the two entries are a.png and ui/a.png, the relative names
    // that were found.
    EXPECT_EQ(fu->getFullPathCache().size(), 2u) << "misses and absolute names are not cached";
    EXPECT_FALSE(fu->isFileExist(""));
    // The folder ui is there in the bundle, but a relative name ending in a slash does not count
    // as a file.
    EXPECT_FALSE(fu->isFileExist("ui/"));
    EXPECT_TRUE(fu->isFileExist("ui/a.png"));
    EXPECT_TRUE(fu->isFileExist(bundleRoot + "ui")) << "an absolute directory exists";
}

// Search paths are the outer loop, resolution orders the inner one, and a resolution directory
// lies inside the name's own directory.
TEST_F(FileUtilsLookup, SearchPathsOuterResolutionOrdersInner) {
    const std::string u = (root / "u").string() + "/", r = (root / "r").string() + "/";
    fu->setSearchPaths({u, r, ""});
    fu->setSearchResolutionsOrder({"hd", ""});
    ASSERT_EQ(fu->getSearchPaths(), (Paths{u, r, ""}));
    ASSERT_EQ(fu->getSearchResolutionsOrder(), (Paths{"hd/", ""}));

    // For img/x.png both orders are tried under u before r is looked at, so the plain file in u
    // beats the hd one in r. For img/z.png the hd candidate in u is img/hd/z.png, so a file at
    // hd/img/z.png is not found and the bare name returns.
    struct Case {
        std::string name;
        std::vector<std::string> files;
        std::string expected;
    } cases[] = {
        {"both.png", {u + "both.png", r + "both.png", bundleRoot + "both.png"}, u + "both.png"},
        {"second.png", {r + "second.png", bundleRoot + "second.png"}, r + "second.png"},
        {"bundled.png", {bundleRoot + "bundled.png"}, bundleRoot + "bundled.png"},
        {"img/x.png", {u + "img/x.png", r + "img/hd/x.png"}, u + "img/x.png"},
        {"img/y.png", {u + "img/y.png", u + "img/hd/y.png"}, u + "img/hd/y.png"},
        {"img/z.png", {u + "hd/img/z.png"}, "img/z.png"},
        {"sub/hd.png", {bundleRoot + "sub/hd/hd.png"}, bundleRoot + "sub/hd/hd.png"},
    };
    // No name occurs twice in the table, so a file or a cached answer of one case cannot serve
    // another.
    for (const Case& c : cases)
        for (const std::string& file : c.files) writeFile(file, c.name);
    for (const Case& c : cases) EXPECT_EQ(fu->fullPathForFilename(c.name), c.expected) << c.name;
}

TEST_F(FileUtilsLookup, EntriesAreNormalised) {
    // The setter adds the missing slash and, when the list has no empty entry, appends one for the
    // default root.
    fu->setSearchPaths({"/x"});
    EXPECT_EQ(fu->getSearchPaths(), (Paths{"/x/", ""}));
    fu->setSearchPaths({"", "/x/"});
    EXPECT_EQ(fu->getSearchPaths(), (Paths{"", "/x/"})) << "the default root is not added twice";
    fu->setSearchPaths({});
    EXPECT_EQ(fu->getSearchPaths(), Paths{""});
    fu->addSearchPath("/y", true);
    fu->addSearchPath("res");
    EXPECT_EQ(fu->getSearchPaths(), (Paths{"/y/", "", "res/"}));
    // If the argument refers to the member list itself, a setter that cleared the list before
    // copying it would lose /y/ and res/.
    fu->setSearchPaths(fu->getSearchPaths());
    EXPECT_EQ(fu->getSearchPaths(), (Paths{"/y/", "", "res/"})) << "setting the list it returned";

    fu->setSearchResolutionsOrder({"hd"});
    EXPECT_EQ(fu->getSearchResolutionsOrder(), (Paths{"hd/", ""}));
    fu->addSearchResolutionsOrder("sd", true);
    // Adding does not look for duplicates: the setter already appended one empty order after hd/,
    // so the list now ends with two.
    fu->addSearchResolutionsOrder("");
    EXPECT_EQ(fu->getSearchResolutionsOrder(), (Paths{"sd/", "hd/", "", ""}));
}

TEST_F(FileUtilsLookup, CachedAnswerOutlivesTheFileUntilPurged) {
    writeFile(bundleRoot + "a.png", "a");
    ASSERT_EQ(fu->fullPathForFilename("a.png"), bundleRoot + "a.png");
    // Removed behind the back of FileUtils, so nothing tells the cache that its entry is stale.
    std::filesystem::remove(bundleRoot + "a.png");

    EXPECT_EQ(fu->fullPathForFilename("a.png"), bundleRoot + "a.png");
    EXPECT_TRUE(fu->isFileExist("a.png")) << "relative names answer from the cache";
    fu->purgeCachedEntries();
    EXPECT_EQ(fu->fullPathForFilename("a.png"), "a.png");
    EXPECT_FALSE(fu->isFileExist("a.png"));
}

// Which operations drop the answers resolved earlier.
TEST_F(FileUtilsLookup, OnlyTheSetOperationsAndPurgeClearTheCache) {
    const std::string front = (root / "front").string() + "/";
    writeFile(bundleRoot + "a.png", "a");
    writeFile(bundleRoot + "b.png", "b");
    writeFile(bundleRoot + "hd/a.png", "hd");
    writeFile(front + "a.png", "front");

    // A case that expects the plain bundle a.png after its change shows that the cached answer
    // survived. The purge case makes the same addSearchPath call as the first one, which proves
    // that the new path was in effect and merely hidden by the cache.
    struct Case {
        const char* what;
        std::function<void(FileUtils*)> change;
        std::string expected;
    } cases[] = {
        {"addSearchPath front", [&](FileUtils* f) { f->addSearchPath(front, true); }, bundleRoot + "a.png"},
        {"addSearchPath front, then purge",
         [&](FileUtils* f) {
             f->addSearchPath(front, true);
             f->purgeCachedEntries();
         },
         front + "a.png"},
        {"setSearchPaths", [&](FileUtils* f) { f->setSearchPaths({front}); }, front + "a.png"},
        {"addSearchResolutionsOrder front", [](FileUtils* f) { f->addSearchResolutionsOrder("hd", true); },
         bundleRoot + "a.png"},
        {"setSearchResolutionsOrder", [](FileUtils* f) { f->setSearchResolutionsOrder({"hd"}); },
         bundleRoot + "hd/a.png"},
        {"setFilenameLookupDictionary",
         [](FileUtils* f) {
             f->setFilenameLookupDictionary({{"a.png", Value("b.png")}});
         },
         bundleRoot + "b.png"},
    };
    for (const Case& c : cases) {
        // A new instance drops the lists, dictionary and cache left by the previous case.
        FileUtils::destroyInstance();
        fu = FileUtils::getInstance();
        // Fills the cache before the change. Without this lookup the added path would be found at
        // once, and the case would say nothing about caching.
        ASSERT_EQ(fu->fullPathForFilename("a.png"), bundleRoot + "a.png");
        c.change(fu);
        EXPECT_EQ(fu->fullPathForFilename("a.png"), c.expected) << c.what;
    }
}

TEST_F(FileUtilsLookup, LookupDictionaryRenamesAndCachesUnderTheRequestedName) {
    writeFile(bundleRoot + "a.png", "a");
    writeFile(bundleRoot + "b.png", "b");
    fu->setFilenameLookupDictionary({{"a.png", Value("b.png")}});

    EXPECT_EQ(fu->fullPathForFilename("a.png"), bundleRoot + "b.png");
    EXPECT_EQ(fu->getFullPathCache().count("a.png"), 1u);
    EXPECT_EQ(fu->getFullPathCache().count("b.png"), 0u);
    // Takes the folder of the second argument, /levels/, and appends the renamed file. No such
    // file has been written, so the result is no proof of existence.
    EXPECT_EQ(fu->fullPathFromRelativeFile("a.png", "/levels/one.plist"), "/levels/b.png");
    EXPECT_EQ(fu->fullPathFromRelativeFile("c.png", "one.plist"), "c.png");
}

TEST_F(FileUtilsLookup, DirectoriesResolveThroughSearchPathsAndAreCached) {
    const std::string u = (root / "u").string() + "/";
    std::filesystem::create_directories(u + "levels/hd");
    writeFile(u + "file.txt", "x");
    fu->setSearchPaths({u});
    fu->setSearchResolutionsOrder({"hd"});

    EXPECT_TRUE(fu->isDirectoryExist("levels/"));
    // The resolution directory goes after the requested one: u, then levels/, then hd/. The cache
    // key keeps the trailing slash of the request.
    EXPECT_EQ(fu->getFullPathCache().at("levels/"), u + "levels/hd/");
    EXPECT_TRUE(fu->isDirectoryExist(u + "levels"));
    EXPECT_FALSE(fu->isDirectoryExist("missing/"));
    EXPECT_FALSE(fu->isDirectoryExist(u + "file.txt"));
}

} // namespace
} // namespace kite::filetest
