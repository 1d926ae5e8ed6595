/*
 * Exercises manifests parsed from JSON files: which values are taken or replaced by defaults,
 * which paths are refused, how two manifests compare and what is written back. Each test writes
 * its documents into a temporary folder, loads them, then checks the parsed fields, the shared
 * search paths or the text of a saved file. That folder is also the manifest root, so expected
 * storage and search paths begin with it. Download states set after parsing are followed through
 * saves and through a second parse.
 */
#include "update/Manifest.h"

#include "base/FileUtils.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using kite::extension::Manifest;

namespace kite::test {
namespace {

class ManifestTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/kite-manifest-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The slash is part of folder, so file names are appended to it directly and it compares
        // equal to getManifestRoot().
        folder = std::string(pattern) + "/";
        savedPaths = FileUtils::getInstance()->getSearchPaths();
    }
    void TearDown() override {
        // The search paths belong to the shared FileUtils instance; without this, later tests
        // would look in a folder that is about to be removed.
        FileUtils::getInstance()->setSearchPaths(savedPaths);
        std::filesystem::remove_all(folder);
    }
    std::string write(const std::string& name, const std::string& text) {
        // The temporary stream is closed at the end of this statement, so the text is in the file
        // before the path reaches a parser.
        std::ofstream(folder + name, std::ios::binary) << text;
        return folder + name;
    }
    Manifest* load(const std::string& text) {
        // Each load overwrites project.manifest, so a test that needs a second document beside it
        // writes that one under another name. The autorelease pool owns the result; manifests the
        // tests create with new are released by hand.
        auto* manifest = new Manifest(write("project.manifest", text));
        manifest->autorelease();
        return manifest;
    }
    // Returns the saved file's exact bytes, final newline included, so callers can compare whole
    // documents.
    std::string saveAndRead(Manifest* manifest, const std::string& name) {
        manifest->saveToFile(folder + name);
        std::ifstream file(folder + name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(file)), {});
    }

    std::string folder;
    std::vector<std::string> savedPaths;
};

TEST_F(ManifestTest, KeysAndTheirDefaults) {
    Manifest* empty = load("{}");
    EXPECT_TRUE(empty->isVersionLoaded());
    EXPECT_TRUE(empty->isLoaded());
    EXPECT_EQ(empty->getVersion(), "");
    EXPECT_TRUE(empty->getAssets().empty());
    EXPECT_EQ(empty->getManifestRoot(), folder);

    // A value of the wrong type counts as missing and is not converted: remoteVersionUrl 5 gives
    // "", path 12 falls back to the id "x", compressed 1 stays false and downloadState "2" stays
    // NOT_STARTED. Group version 7 becomes "0", the search path 4 is dropped, and "z": 3 still
    // makes an asset whose path is its id.
    Manifest* full =
        load(R"({"packageUrl": "https://cdn/pack", "remoteManifestUrl": "https://m", "remoteVersionUrl": 5,
        "version": "1.0.2", "groupVersions": {"b": "3", "a": 7},
        "assets": {"x": {"md5": "AB", "path": 12, "compressed": 1, "downloadState": "2"},
                   "y": {"path": "sub/y.zip", "compressed": true, "downloadState": 1, "sha256": "ff"},
                   "z": 3},
        "searchPaths": ["res", 4, "src/"]})");
    // A missing final slash is added, so that an asset's relative path can be appended to the URL.
    EXPECT_EQ(full->getPackageUrl(), "https://cdn/pack/");
    EXPECT_EQ(full->getManifestFileUrl(), "https://m");
    EXPECT_EQ(full->getVersionFileUrl(), "");
    // Groups keep the order of the document, b before a, and are not sorted.
    EXPECT_EQ(full->getGroups(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(full->getGroupVersions().at("a"), "0");
    const auto& assets = full->getAssets();
    EXPECT_EQ(assets.at("x").path, "x");
    EXPECT_EQ(assets.at("x").md5, "AB");
    EXPECT_FALSE(assets.at("x").compressed);
    EXPECT_EQ(assets.at("x").downloadState, Manifest::DownloadState::NOT_STARTED);
    EXPECT_EQ(assets.at("y").path, "sub/y.zip");
    EXPECT_TRUE(assets.at("y").compressed);
    EXPECT_EQ(assets.at("y").downloadState, Manifest::DownloadState::DOWNLOADING);
    EXPECT_EQ(assets.at("y").sha256, "ff");
    EXPECT_EQ(assets.at("z").path, "z");
    EXPECT_EQ(full->getSearchPaths(), (std::vector<std::string>{"res", "src/"}));
}

TEST_F(ManifestTest, UnreadableDocumentsLeaveNothingLoaded) {
    // The last two texts are valid JSON, but their top level is not an object, so they are refused
    // just like the empty and the broken one.
    for (const char* text : {"", "not json", "[1, 2]", "\"text\""}) {
        SCOPED_TRACE(text);
        Manifest* manifest = load(text);
        EXPECT_FALSE(manifest->isVersionLoaded());
        EXPECT_FALSE(manifest->isLoaded());
    }
    // Re-parsing from a missing file forgets an earlier document.
    Manifest* manifest = load(R"({"version": "1"})");
    manifest->parse(folder + "missing.manifest");
    EXPECT_FALSE(manifest->isLoaded());
    EXPECT_EQ(manifest->getVersion(), "");
    // With no document loaded there is no asset to change; the call only has to return.
    manifest->setAssetDownloadState("a", Manifest::DownloadState::SUCCEEDED);
}

TEST_F(ManifestTest, PathsLeavingTheStorageFolderAreRefused) {
    // The capture has to exist before the load, because refusals are logged while the document is
    // parsed.
    LogCapture capture;
    // Backslashes count as separators, so "a\..\..\x" climbs out just as "a/../../x" does, while
    // "a..b/c" passes because its dots are only part of a name. Five assets (up, abs, win, back,
    // mid) and three search paths are refused, which makes the eight log lines expected below. The
    // empty search path is kept.
    Manifest* manifest =
        load(R"({"assets": {"ok": {"path": "a/b.png"}, "up": {"path": "../x"}, "abs": {"path": "/etc/x"},
        "win": {"path": "C:\\x"}, "back": {"path": "a\\..\\..\\x"}, "mid": {"path": "a/../../x"}, "dots": {"path": "a..b/c"}},
        "searchPaths": ["ok", "../up", "/abs", "x\\..\\..", ""]})");
    std::vector<std::string> ids;
    for (const auto& entry : manifest->getAssets()) ids.push_back(entry.first);
    // Sorting keeps the comparison independent of the order in which the asset map is walked.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"dots", "ok"}));
    EXPECT_EQ(manifest->getSearchPaths(), (std::vector<std::string>{"ok", ""}));
    const std::vector<std::string> lines = capture.logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("refused") != std::string::npos; }),
              8);
}

TEST_F(ManifestTest, VersionsAreEqualOnlyWhenEveryPartMatches) {
    // Each case differs from the local manifest in one respect. Versions are compared as exact
    // text, so "1.0 " with a trailing space is unequal, and group order counts: the same two
    // groups listed as b, a do not match a, b.
    struct Case {
        const char* other;
        bool equal;
    } cases[] = {
        {R"({"version": "1.0", "groupVersions": {"a": "1", "b": "2"}})", true},
        {R"({"version": "1.0 ", "groupVersions": {"a": "1", "b": "2"}})", false},
        {R"({"version": "0.9", "groupVersions": {"a": "1", "b": "2"}})", false},
        {R"({"version": "1.0", "groupVersions": {"b": "2", "a": "1"}})", false},
        {R"({"version": "1.0", "groupVersions": {"a": "1", "b": "3"}})", false},
        {R"({"version": "1.0", "groupVersions": {"a": "1"}})", false},
    };
    Manifest* local = load(R"({"version": "1.0", "groupVersions": {"a": "1", "b": "2"}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.other);
        auto* other = new Manifest(write("other.manifest", c.other));
        EXPECT_EQ(local->versionEquals(other), c.equal);
        other->release();
    }
}

TEST_F(ManifestTest, DiffAndResumeList) {
    Manifest* local = load(R"({"assets": {"a": {"md5": "1"}, "b": {"md5": "2"}}})");
    auto* remote = new Manifest(write("remote.manifest", R"({"packageUrl": "https://cdn",
        "assets": {"b": {"md5": "3"}, "c": {"md5": "4", "path": "c/c.bin", "downloadState": 1}, "d": {"downloadState": 2}}})"));
    // Called on the local manifest with the remote one as argument. A DELETED entry carries the
    // local asset (md5 1), a MODIFIED one the remote asset (md5 3), since that is the file to
    // fetch.
    const auto diff = local->genDiff(remote);
    ASSERT_EQ(diff.size(), 4u);
    EXPECT_EQ(diff.at("a").type, Manifest::DiffType::DELETED);
    EXPECT_EQ(diff.at("a").asset.md5, "1");
    EXPECT_EQ(diff.at("b").type, Manifest::DiffType::MODIFIED);
    EXPECT_EQ(diff.at("b").asset.md5, "3");
    EXPECT_EQ(diff.at("c").type, Manifest::DiffType::ADDED);
    EXPECT_EQ(diff.at("d").type, Manifest::DiffType::ADDED);

    kite::extension::Downloader::DownloadUnits units;
    // d is left out because its state 2 means it already succeeded. b has no state and starts
    // afresh, while c, with state 1, was under way and is marked for resuming.
    remote->genResumeAssetsList(&units);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units.at("c").srcUrl, "https://cdn/c/c.bin");
    EXPECT_EQ(units.at("c").storagePath, folder + "c/c.bin");
    EXPECT_TRUE(units.at("c").resumeDownload);
    EXPECT_EQ(units.at("c").md5, "4");
    EXPECT_FALSE(units.at("b").resumeDownload);
    remote->release();
}

TEST_F(ManifestTest, SearchPathsGoInFront) {
    Manifest* manifest = load(R"({"searchPaths": ["x", "y/"]})");
    FileUtils::getInstance()->setSearchPaths({"/p/"});
    // The document's paths come first, in their own order, each under the manifest root and ending
    // in a slash; then the root itself, then the paths set before.
    manifest->prependSearchPaths();
    const std::vector<std::string>& paths = FileUtils::getInstance()->getSearchPaths();
    // The indexing below needs four entries, so this is an ASSERT; further paths after them are
    // allowed.
    ASSERT_GE(paths.size(), 4u);
    EXPECT_EQ(paths[0], folder + "x/");
    EXPECT_EQ(paths[1], folder + "y/");
    EXPECT_EQ(paths[2], folder);
    EXPECT_EQ(paths[3], "/p/");
}

TEST_F(ManifestTest, SavedStatesKeepEveryOtherKey) {
    Manifest* manifest = load(
        R"({"custom": {"keep": true}, "assets": {"a": {"md5": "1", "extra": 5}, "b": {"downloadState": 0}}})");
    manifest->setAssetDownloadState("a", Manifest::DownloadState::DOWNLOADING);
    manifest->setAssetDownloadState("b", Manifest::DownloadState::SUCCEEDED);
    // An unknown id must not create an asset, which is why the saved manifest is expected to hold
    // two.
    manifest->setAssetDownloadState("missing", Manifest::DownloadState::SUCCEEDED);
    manifest->saveToFile(folder + "saved.manifest");
    auto* saved = new Manifest(folder + "saved.manifest");
    EXPECT_EQ(saved->getAssets().at("a").downloadState, Manifest::DownloadState::DOWNLOADING);
    EXPECT_EQ(saved->getAssets().at("b").downloadState, Manifest::DownloadState::SUCCEEDED);
    EXPECT_EQ(saved->getAssets().size(), 2u);
    saved->release();
    std::ifstream file(folder + "saved.manifest");
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    // The search text includes the line break and the eight spaces, so it also fixes the
    // indentation at four spaces a level.
    EXPECT_NE(text.find("\"custom\": {\n        \"keep\": true"), std::string::npos) << text;
    EXPECT_NE(text.find("\"extra\": 5"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    // The folder in this path does not exist; a save that cannot open its file has to return
    // without crashing.
    manifest->saveToFile(folder + "no/such/folder/x.manifest");
}

TEST_F(ManifestTest, SavedDocumentCarriesEveryStateSetInItsOrder) {
    using State = Manifest::DownloadState;
    struct Case {
        const char* what;
        const char* document;
        // A list of pairs keeps the order of the calls and allows the same id twice, which a map
        // would lose.
        std::vector<std::pair<const char*, State>> states;
        const char* saved;
    };
    const Case cases[] = {
        {"an integer state is overwritten, an absent one added last, an unknown id ignored",
         R"({"assets": {"a": {"md5": "1"}, "b": {"downloadState": 0, "md5": "2"}, "c": {}}})",
         {{"a", State::DOWNLOADING}, {"b", State::SUCCEEDED}, {"x", State::SUCCEEDED}},
         R"({
    "assets": {
        "a": {
            "md5": "1",
            "downloadState": 1
        },
        "b": {
            "downloadState": 2,
            "md5": "2"
        },
        "c": {}
    }
}
)"},
        {"the last of an asset's states is the one saved",
         R"({"assets": {"a": {}}})",
         {{"a", State::DOWNLOADING}, {"a", State::SUCCEEDED}},
         R"({
    "assets": {
        "a": {
            "downloadState": 2
        }
    }
}
)"},
        {"an asset listed twice gets the state in both objects",
         R"({"assets": {"a": {"md5": "1"}, "a": {"md5": "2"}}})",
         {{"a", State::DOWNLOADING}},
         R"({
    "assets": {
        "a": {
            "md5": "1",
            "downloadState": 1
        },
        "a": {
            "md5": "2",
            "downloadState": 1
        }
    }
}
)"},
        {"a state that is not an integer stays, and each state set is added after it",
         R"({"assets": {"a": {"downloadState": "2"}}})",
         {{"a", State::DOWNLOADING}, {"a", State::SUCCEEDED}},
         R"({
    "assets": {
        "a": {
            "downloadState": "2",
            "downloadState": 1,
            "downloadState": 2
        }
    }
}
)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Manifest* manifest = load(c.document);
        for (const auto& [id, state] : c.states) manifest->setAssetDownloadState(id, state);
        // Comparing the whole text also checks key order and repeated keys, which reading the file
        // back into a map of assets would hide.
        EXPECT_EQ(saveAndRead(manifest, "saved.manifest"), c.saved);
    }
}

TEST_F(ManifestTest, StatesSetAfterASaveReachOnlyTheNextSave) {
    Manifest* manifest = load(R"({"assets": {"a": {}, "b": {}}})");
    manifest->setAssetDownloadState("a", Manifest::DownloadState::DOWNLOADING);
    // This save sees only a's state 1, so b is still written as an empty object. The two states
    // set after it show up in the second file, where a's 1 has been replaced by 2.
    const std::string first = saveAndRead(manifest, "first.manifest");
    manifest->setAssetDownloadState("b", Manifest::DownloadState::SUCCEEDED);
    manifest->setAssetDownloadState("a", Manifest::DownloadState::SUCCEEDED);
    const std::string second = saveAndRead(manifest, "second.manifest");
    EXPECT_NE(first.find("\"a\": {\n            \"downloadState\": 1\n        }"), std::string::npos)
        << first;
    EXPECT_NE(first.find("\"b\": {}"), std::string::npos) << first;
    EXPECT_NE(second.find("\"a\": {\n            \"downloadState\": 2\n        }"), std::string::npos)
        << second;
    EXPECT_NE(second.find("\"b\": {\n            \"downloadState\": 2\n        }"), std::string::npos)
        << second;
    // No state was set since the second save, so an equal file shows that saving does not add the
    // earlier states again.
    EXPECT_EQ(saveAndRead(manifest, "third.manifest"), second);
}

// The states set on the document read before die with it: none reaches the new one.
TEST_F(ManifestTest, ParsingAgainDropsTheStatesSetOnTheOldDocument) {
    Manifest* manifest = load(R"({"assets": {"a": {"md5": "1"}}})");
    manifest->setAssetDownloadState("a", Manifest::DownloadState::SUCCEEDED);
    // The new document uses the same id, so a state carried over by id would land on its asset.
    manifest->parse(write("other.manifest", R"({"assets": {"a": {"md5": "2"}}})"));
    EXPECT_EQ(manifest->getAssets().at("a").downloadState, Manifest::DownloadState::NOT_STARTED);
    const std::string saved = saveAndRead(manifest, "saved.manifest");
    // The file is checked as well as the parsed asset, because a state still waiting to be saved
    // would appear only here.
    EXPECT_EQ(saved.find("downloadState"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"md5\": \"2\""), std::string::npos) << saved;
}

} // namespace
} // namespace kite::test
