/*
 * Checks how GameLogic prepares the game's folders, stored versions and search paths at startup,
 * and how it clears them. A case sets up stored keys and folders, puts a version text into Global,
 * calls initGameData or cleanUpdateRes, and then reads the results from Global, UserDefault, the
 * disk and the log. Whether a run counts as the first one depends on both the stored flag and the
 * folders found on disk, so the cases vary these separately.
 */
#include "AppTestFixture.h"

#include "app/AppHelpers.h"
#include "app/GameLogic.h"
#include "app/sql/SqliteManager.h"

namespace kite::apptest {
namespace {

using app::GameLogic;
using app::Global;

// A bundle whose app version is 1.2 (build 7), a GameLogic in Global, and the stored keys and
// folders a case starts from.
class GameDataFixture : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        writeInfoPlist({{"CFBundleShortVersionString", "1.2"}, {"CFBundleVersion", "7"}});
        logic = new GameLogic();
        Global::getInstance()->mGameLogic = logic;
    }

    // A previous run's state: the update folder and the stored versions.
    void storePreviousRun(const std::string& resVersion) {
        std::filesystem::create_directories(app::getUpdatePath());
        UserDefault* defaults = UserDefault::getInstance();
        defaults->setBoolForKey("haslocalverinfo", true);
        defaults->setStringForKey("resversion", resVersion);
        defaults->flush();
    }

    static bool isFolder(const std::string& path) { return std::filesystem::is_directory(path); }

    GameLogic* logic = nullptr;
};

TEST_F(GameDataFixture, FirstRunStoresTheBuiltInVersionsAndMakesTheFolders) {
    Global* global = Global::getInstance();
    // The resource version is the part after the bar, 3. The client version comes from the
    // bundle's 1.2, not from the 1.0 here, and the full version joins them as "1.2.3".
    global->mVersionInfo = "1.0|3";
    logic->initGameData();

    UserDefault* defaults = UserDefault::getInstance();
    EXPECT_TRUE(defaults->getBoolForKey("haslocalverinfo"));
    EXPECT_EQ(defaults->getStringForKey("resversion"), "3");
    EXPECT_EQ(defaults->getStringForKey("clientversion"), "1.2");
    EXPECT_TRUE(defaults->getBoolForKey("musicon"));
    EXPECT_TRUE(defaults->getBoolForKey("soundon"));
    EXPECT_EQ(global->mAppCppVersion, "1.2");
    EXPECT_EQ(global->mAppCppbuild, "7");
    EXPECT_EQ(global->mResVersion, "3");
    EXPECT_EQ(global->mClientVersion, "1.2");
    EXPECT_EQ(global->mVersion, "1.2.3");
    EXPECT_EQ(global->mShowVersion, "v1.2.3");
    // No update folder existed before this run, so initGameData had to make it and says so in this
    // flag.
    EXPECT_TRUE(global->mNewUpdateDir);
    EXPECT_TRUE(isFolder(app::getImgsPath()));
    EXPECT_TRUE(isFolder(app::getUpdatePath()));
    EXPECT_TRUE(isFolder(app::getResPath()));
    EXPECT_NE(global->mCallJS, nullptr);
    EXPECT_NE(global->mWebHttpClient, nullptr);
    EXPECT_NE(global->mHttpDownload, nullptr);
    // The payment log is made on the first run and left closed.
    ASSERT_NE(global->mSqliteManager, nullptr);
    EXPECT_FALSE(global->mSqliteManager->isOpen());
    EXPECT_TRUE(std::filesystem::is_regular_file(platform::folders().documents() + "zkgame_wc.db"));
    EXPECT_TRUE(defaults->getBoolForKey("_IS_EXISTED_ZKGAME_DATABASE_1"));
    EXPECT_NE(global->mResDownload, nullptr);
    EXPECT_NE(global->mResData, nullptr);

    const int first = lineIndex("---------initGameData---");
    // A negative index would pass the comparison below without the line being there, so it is
    // ruled out first.
    ASSERT_GE(first, 0);
    EXPECT_LT(first, lineIndex("mAppCppVersion--1.2 mAppCppbuild==7"));
    EXPECT_LT(lineIndex("CallJS-init"), lineIndex("create res path:" + app::getUpdatePath()));
    EXPECT_LT(lineIndex("it is first init"), lineIndex("localresVersion==3"));
    EXPECT_TRUE(hasLine("localclientVersion==1.2"));
}

// One row: the resource version left by the previous run, the built-in version text, and the
// resource version expected to win.
struct StoredVersionCase {
    const char* stored;
    const char* versionInfo;
    const char* resVersion;
};

TEST_F(GameDataFixture, TheLargerOfStoredAndBuiltInResourceVersionsWins) {
    // Stored 5 loses to built-in 7, and stored 9 beats it. Built-in text with two bars or none at
    // all gives no usable version, so stored 5 stays. A stored "abc" loses to 2, and equal values
    // change nothing.
    const StoredVersionCase cases[] = {
        {"5", "1.0|7", "7"},   {"9", "1.0|7", "9"}, {"5", "1.0|7|8", "5"},
        {"abc", "1.0|2", "2"}, {"5", "", "5"},      {"7", "1.0|7", "7"},
    };
    for (const StoredVersionCase& c : cases) {
        // gtest runs SetUp and TearDown once around the whole loop, so every row renews the
        // fixture by hand. Otherwise keys, folders and log lines of one row would reach the next.
        TearDown();
        SetUp();
        storePreviousRun(c.stored);
        Global* global = Global::getInstance();
        global->mVersionInfo = c.versionInfo;
        logic->initGameData();
        EXPECT_EQ(global->mResVersion, c.resVersion) << c.stored << " / " << c.versionInfo;
        EXPECT_EQ(global->mClientVersion, "1.2");
        EXPECT_EQ(global->mVersion, std::string("1.2.") + c.resVersion);
        // storePreviousRun already made the update folder, so it is not reported as new.
        EXPECT_FALSE(global->mNewUpdateDir);
        EXPECT_TRUE(hasLine("it has local version info"));
        // The stored value is only read here.
        EXPECT_EQ(UserDefault::getInstance()->getStringForKey("resversion"), c.stored);
    }
}

// Finding folders of an older layout makes the run a first one even though the stored flag and the
// current update folder are present. Built-in 3 therefore wins over the larger stored 5.
TEST_F(GameDataFixture, OldFoldersAreDeletedAndTheVersionsStartAgain) {
    storePreviousRun("5");
    writeFile(caches() + "gameres_v10000/main.js", "old");
    std::filesystem::create_directories(caches() + "updatefiles_v10000/src");
    Global::getInstance()->mVersionInfo = "1.0|3";
    logic->initGameData();
    EXPECT_FALSE(app::pathExists(caches() + "gameres_v10000/"));
    EXPECT_FALSE(app::pathExists(caches() + "updatefiles_v10000/"));
    // One line for each of the two old folders.
    EXPECT_EQ(countLine("del ok"), 2);
    EXPECT_TRUE(hasLine("notice*****: del old res path:" + caches() + "gameres_v10000/"));
    // The stored versions no longer count: a first run.
    EXPECT_TRUE(hasLine("it is first init"));
    EXPECT_EQ(Global::getInstance()->mResVersion, "3");
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("resversion"), "3");
    // Only the old folders went; the current update folder stayed and did not have to be made
    // again.
    EXPECT_FALSE(Global::getInstance()->mNewUpdateDir);
}

// The keys are written without storePreviousRun so that the update folder is missing. The stored 8
// described files that are no longer there, so built-in 2 is used although it is smaller.
TEST_F(GameDataFixture, AnUpdateFolderThatHadToBeMadeResetsTheStoredVersion) {
    UserDefault* defaults = UserDefault::getInstance();
    defaults->setBoolForKey("haslocalverinfo", true);
    defaults->setStringForKey("resversion", "8");
    defaults->flush();
    Global::getInstance()->mVersionInfo = "1.0|2";
    logic->initGameData();
    EXPECT_TRUE(Global::getInstance()->mNewUpdateDir);
    EXPECT_TRUE(hasLine("it is first init"));
    EXPECT_EQ(Global::getInstance()->mResVersion, "2");
}

TEST_F(GameDataFixture, CleanUpdateResRemovesTheUpdateFolderAndTheStoredVersion) {
    storePreviousRun("6");
    writeFile(app::getUpdatePath() + "main.js", "new");
    writeFile(caches() + "gameres_v10000/a", "old");
    logic->cleanUpdateRes();
    EXPECT_FALSE(app::pathExists(app::getUpdatePath()));
    EXPECT_FALSE(app::pathExists(caches() + "gameres_v10000/"));
    // The default passed in is true, so a false result shows that the key was stored as false and
    // not merely absent.
    EXPECT_FALSE(UserDefault::getInstance()->getBoolForKey("haslocalverinfo", true));
    EXPECT_EQ(UserDefault::getInstance()->getStringForKey("resversion"), "0");
    EXPECT_TRUE(hasLine("---------cleanUpdateRes---"));
    EXPECT_TRUE(hasLine("notice*****: del res path:" + app::getUpdatePath()));
    // Again: nothing is left to delete.
    clearLog();
    logic->cleanUpdateRes();
    EXPECT_TRUE(hasLine("del fail"));
}

// The path is reduced before deleting: "one/./two/../two" means "one/two", and its parent "one"
// stays. A path that is already gone and an empty path both give false.
TEST_F(GameDataFixture, DeletePathTellsWhetherSomethingWasThere) {
    writeFile(caches() + "one/two/file", "x");
    EXPECT_TRUE(logic->deletePath(caches() + "one/./two/../two"));
    EXPECT_FALSE(app::pathExists(caches() + "one/two"));
    EXPECT_TRUE(app::pathExists(caches() + "one"));
    EXPECT_FALSE(logic->deletePath(caches() + "one/two"));
    EXPECT_FALSE(logic->deletePath(""));
}

// A position past the end appends and a negative one inserts at the front. A path already in the
// list keeps its place, whatever position is asked for.
TEST_F(GameDataFixture, SearchPathsGoInOnceAtAClampedPosition) {
    FileUtils* files = FileUtils::getInstance();
    const std::vector<std::string> start = files->getSearchPaths();
    // The expected lists below are built around exactly one starting entry.
    ASSERT_EQ(start.size(), 1u);
    const std::string a = root.string() + "/a/", b = root.string() + "/b/", c = root.string() + "/c/",
                      d = root.string() + "/d/";
    // Position 5 in a list of one is clamped to 1, so a goes last.
    logic->addSearchPathAt(a, 5);
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{start[0], a}));
    logic->addSearchPathAt(b, -3);
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{b, start[0], a}));
    logic->addSearchPathAt(c, 1);
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{b, c, start[0], a}));
    // Both paths are already in the list, so neither call moves them: a stays last and c stays
    // second.
    logic->addSearchPathAt(a, 0);
    logic->addSearchPathFront(c);
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{b, c, start[0], a}));
    logic->addSearchPathFront(d);
    EXPECT_EQ(files->getSearchPaths(), (std::vector<std::string>{d, b, c, start[0], a}));
}

} // namespace
} // namespace kite::apptest
