/*
 * Runs AssetsManager through whole updates against a test server and a temporary folder tree, and
 * judges it by the events it fires, the files it leaves and the requests the server recorded. A
 * test ships a manifest as the installed version, publishes another on the server, makes a manager
 * and steps frames until a closing event is heard. Events go into one shared list and requests
 * into one record, so a test clears them before the part it measures. Faults are staged through
 * server settings such as pack_missing and pack_drop, then lifted with mendServer().
 */
#include "update/AssetsManager.h"

#include "UpdateFiles.h"
#include "base/FileUtils.h"
#include "base/Folders.h"
#include "core/EventDispatcher.h"
#include "support/LogCapture.h"
#include "support/NetworkFixture.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using kite::extension::AssetsManager;
using kite::extension::EventAssetsManager;
using kite::extension::EventListenerAssetsManager;
using Code = kite::extension::EventAssetsManager::EventCode;
using State = kite::extension::AssetsManager::State;
namespace fs = std::filesystem;

namespace kite::test {
namespace {

// A copy of what one event carried, made inside the listener, so that tests can look at it later
// without holding on to the event.
struct Heard {
    Code code;
    std::string assetId;
    std::string message;
    float percent;
    float percentByFile;
    int curle;
};

// One asset of a published version.
struct Asset {
    // Relative to both ends: sub/b.txt is published below the server's files folder and, once
    // fetched, expected at storage + "sub/b.txt".
    std::string path;
    std::string content;
    bool compressed = false;
    std::string md5 = "auto"; // "auto": the content's digest; "": none
};
using Assets = std::map<std::string, Asset>;

// Adds the quotes and escapes nothing, so the text must not itself contain quotes or backslashes
// if the JSON around it is to parse.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

class AssetsManagerTest : public NetworkFixture {
protected:
    void SetUp() override {
        NetworkFixture::SetUp();
        allowHttp(true);
        // An array rather than a pointer to a literal, because mkdtemp() writes the generated name
        // over the X's.
        char pattern[] = "/tmp/kite-assets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = fs::path(pattern);
        // Read before setFolders() replaces the value, since TearDown() needs the old folders to
        // put back.
        savedFolders = platform::folders();
        platform::setFolders((root / "data").string() + "/", "");
        // Lies below Library/Caches/ of the data folder, one of the places where the manager
        // accepts storage. The trailing slash matters: tests append names directly, as in storage
        // + "a.txt".
        storage = (root / "data" / "Library" / "Caches" / "update").string() + "/";
        remote = root / "remote";
        shipped = (root / "bundle" / "project.manifest").string();
        // The setting takes a JSON value, so a string has to bring its own quotes.
        server()->set("pack_root", quoted(remote.string()));
        savedPaths = FileUtils::getInstance()->getSearchPaths();
    }
    void TearDown() override {
        // The managers go first, while the folders and search paths they worked with are still set
        // and their files still exist. The temporary tree is deleted after the global settings are
        // back.
        for (AssetsManager* manager : managers) manager->release();
        managers.clear();
        FileUtils::getInstance()->setSearchPaths(savedPaths);
        platform::setFolders(savedFolders.dataRoot, savedFolders.bundleRoot);
        fs::remove_all(root);
        NetworkFixture::TearDown();
    }
    void allowHttp(bool allowed) {
        // Reads the whole profile, changes one field and writes it back, so that the other fields
        // keep their values.
        platform::DeviceProfile profile = platform::deviceProfile();
        profile.allowHttpDownloads = allowed;
        platform::setDeviceProfile(profile);
    }

    // The manifest text of a version served from the port.
    std::string manifest(const std::string& version, const Assets& assets,
                         const std::string& extra = "") const {
        // The JSON is put together by hand. The extra text is inserted between the last URL and
        // the assets, so it has to start with a comma, as in ", \"searchPaths\": [\"res\"]".
        std::string text =
            "{\"version\": " + quoted(version) +
            ", \"packageUrl\": " + quoted(server()->url(port, "/pack/files")) +
            ", \"remoteManifestUrl\": " + quoted(server()->url(port, "/pack/project.manifest")) +
            ", \"remoteVersionUrl\": " + quoted(server()->url(port, "/pack/version.manifest")) + extra +
            ", \"assets\": {";
        bool first = true;
        for (const auto& [id, asset] : assets) {
            text += (first ? "" : ", ") + quoted(id) + ": {\"path\": " + quoted(asset.path);
            // "auto" becomes the MD5 of the content. Other text goes in as it stands, which lets a
            // test publish a wrong or malformed digest, and an empty string leaves the key out of
            // the manifest altogether.
            const std::string md5 = asset.md5 == "auto" ? hexDigest(asset.content, EVP_md5()) : asset.md5;
            if (!md5.empty()) text += ", \"md5\": " + quoted(md5);
            if (asset.compressed) text += ", \"compressed\": true";
            text += "}";
            first = false;
        }
        return text + "}}";
    }
    // What the server offers: the files, the manifest and the version file.
    void publish(const std::string& version, const Assets& assets, const std::string& extra = "") {
        // Files of earlier versions are left on the server. After version 3 is published gone.txt
        // can still be served, so its absence from storage shows that the manager deleted it, not
        // that it was unavailable.
        for (const auto& [id, asset] : assets) writeFile(remote / "files" / asset.path, asset.content);
        writeFile(remote / "project.manifest", manifest(version, assets, extra));
        writeFile(remote / "version.manifest", "{\"version\": " + quoted(version) + "}");
    }
    void ship(const std::string& version, const Assets& assets, const std::string& extra = "") {
        // Writes the manifest alone, without the asset files. An asset that never changed is
        // therefore recognised by its absence from the storage folder, not by content read from
        // the bundle.
        writeFile(shipped, manifest(version, assets, extra));
    }

    // A manager whose events are heard; released at tear-down.
    AssetsManager* makeManager() {
        // The retain() is the reference that the managers list stands for, and dropManager() or
        // TearDown() gives it back. The listener member remembers just the newest listener, so
        // with several managers alive dropManager() fits the one made last.
        AssetsManager* manager = AssetsManager::create(shipped, storage);
        manager->retain();
        managers.push_back(manager);
        listener = EventListenerAssetsManager::create(manager, [this](EventAssetsManager* event) {
            heard.push_back({event->getEventCode(), event->getAssetId(), event->getMessage(),
                             event->getPercent(), event->getPercentByFile(), event->getCURLECode()});
        });
        stepper.director()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
        return manager;
    }
    void dropManager(AssetsManager* manager) {
        // The listener goes before the release, so nothing that the manager's end sets off can
        // reach the heard list.
        stepper.director()->getEventDispatcher()->removeEventListener(listener);
        // Without this TearDown() would release the manager a second time. The manager has to be
        // in the list, since erase() needs a valid position.
        managers.erase(std::find(managers.begin(), managers.end(), manager));
        manager->release();
    }
    bool heardCode(Code code) const {
        return std::any_of(heard.begin(), heard.end(), [code](const Heard& h) { return h.code == code; });
    }
    // Returns the first match, or null if there is none. The pointer leads into the heard vector,
    // so it is good until the list is cleared or another event is added.
    const Heard* find(Code code) const {
        for (const Heard& h : heard)
            if (h.code == code) return &h;
        return nullptr;
    }
    // Steps until one of the codes was heard.
    bool waitForAny(std::initializer_list<Code> codes, double seconds = 15) {
        // Looks at everything heard so far, not just at new events. A code left over from an
        // earlier phase ends the wait at once, so clear the list before starting the next action.
        return waitFor(
            [&] {
                for (Code code : codes)
                    if (heardCode(code)) return true;
                return false;
            },
            seconds);
    }
    // These five codes close an attempt. Errors of single assets and of unpacking do not count,
    // because the batch goes on after them, and NO_LOCAL_MANIFEST is missing too, so a test that
    // expects it must not wait here.
    bool waitForEnd() {
        return waitForAny({Code::UPDATE_FINISHED, Code::UPDATE_FAILED, Code::ALREADY_UP_TO_DATE,
                           Code::MANIFEST_DOWNLOAD_ERROR, Code::MANIFEST_PARSE_ERROR});
    }
    // Every percent finite and within 0-100, never falling within the version download, the
    // manifest download or the batch.
    void expectSanePercents() const {
        std::string phase;
        float last = 0, lastByFile = 0;
        for (const Heard& h : heard) {
            ASSERT_TRUE(std::isfinite(h.percent) && h.percent >= 0 && h.percent <= 100) << h.percent;
            ASSERT_TRUE(std::isfinite(h.percentByFile) && h.percentByFile >= 0 && h.percentByFile <= 100);
            // The two manifest downloads are told by their asset id, and the batch by a message
            // starting with "Start" or "Resum"; rfind() with position 0 tests for a prefix. An
            // event with none of these marks belongs to the phase already running.
            const std::string now = h.assetId == "@version" || h.assetId == "@manifest" ? h.assetId
                                    : h.message.rfind("Start", 0) == 0 || h.message.rfind("Resum", 0) == 0
                                        ? "batch"
                                        : phase;
            if (now != phase) {
                phase = now;
                // Progress may fall back to 0 when a phase begins, so the comparison starts afresh
                // there.
                last = lastByFile = 0;
            }
            EXPECT_GE(h.percent, last) << phase;
            EXPECT_GE(h.percentByFile, lastByFile) << phase;
            last = h.percent;
            lastByFile = h.percentByFile;
        }
    }
    // Installs a version through a first manager, which is then dropped.
    void install(const std::string& version, const Assets& assets) {
        // Leaves the version in storage with the list and the request record empty, so later
        // counts cover the next update alone. A failing ASSERT leaves just this helper and the
        // calling test runs on, so look here first when a later check fails oddly.
        publish(version, assets);
        AssetsManager* first = makeManager();
        first->update();
        ASSERT_TRUE(waitForEnd());
        ASSERT_TRUE(heardCode(Code::UPDATE_FINISHED)) << version;
        dropManager(first);
        mendServer();
    }
    // The N of every "Range: bytes=N-" the server saw, the one-byte probes left out.
    std::vector<long> rangeStarts() const {
        const std::string record = server()->record();
        std::vector<long> starts;
        // The search text is seven characters long, counting the opening quote, so stol() starts
        // right at the number and stops at the dash: "bytes=1024-" yields 1024. The probe is
        // compared over eleven characters, closing quote included, so that a longer range starting
        // at 0 is still reported.
        for (size_t at = record.find("\"bytes="); at != std::string::npos;
             at = record.find("\"bytes=", at + 1))
            if (record.compare(at, 11, "\"bytes=0-0\"") != 0)
                starts.push_back(std::stol(record.substr(at + 7)));
        return starts;
    }
    // The server serves every file again; what was heard and recorded is forgotten.
    void mendServer() {
        heard.clear();
        server()->resetRecord();
        server()->set("pack_root", quoted(remote.string()));
    }
    // Steps frames for a while, so that transfers nobody hears any more run out.
    void letTransfersEnd() {
        // The condition is never true, so this runs for the full 1.5 seconds and the failed wait
        // is ignored.
        waitFor([] { return false; }, 1.5);
    }
    int requestsFor(const std::string& path) {
        // The closing quote makes the match exact: a count for "s1" leaves out a request for
        // "s10".
        return countInRecord("\"path\": \"/pack/files/" + path + "\"");
    }

    // Names the server port that the manifest URLs point to. It is read when a manifest is
    // written, so change it before ship() and publish().
    std::string port = "plain";
    fs::path root, remote;
    std::string storage, shipped;
    platform::Folders savedFolders;
    std::vector<std::string> savedPaths;
    std::vector<AssetsManager*> managers;
    EventListenerAssetsManager* listener = nullptr;
    std::vector<Heard> heard;
};

// From version to version "a" changes and "b" stays the same; "gone" exists in version 2 alone and
// "c" arrives with version 3. Going from 2 to 3 therefore means two fetches, one deletion and one
// asset left untouched, and going from 1 to 3 also fetches just "a" and "c".
const Assets kVersion1 = {{"a", {"a.txt", "alpha 1"}}, {"b", {"sub/b.txt", "beta 1"}}};
const Assets kVersion2 = {
    {"a", {"a.txt", "alpha 2"}}, {"b", {"sub/b.txt", "beta 1"}}, {"gone", {"gone.txt", "soon gone"}}};
const Assets kVersion3 = {
    {"a", {"a.txt", "alpha 3"}}, {"b", {"sub/b.txt", "beta 1"}}, {"c", {"new/c.txt", "gamma"}}};

TEST_F(AssetsManagerTest, CheckUpdateComparesVersionsWithoutDownloadingAssets) {
    const struct {
        const char* remoteVersion;
        Code code;
        State state;
    } cases[] = {{"1.0", Code::ALREADY_UP_TO_DATE, State::UP_TO_DATE},
                 {"1.1", Code::NEW_VERSION_FOUND, State::UPDATE_NEEDED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.remoteVersion);
        heard.clear();
        ship("1.0", kVersion1);
        // Both cases publish the same changed assets, so the first one shows that the version
        // string decides and a differing asset list does not.
        publish(c.remoteVersion, kVersion2);
        AssetsManager* manager = makeManager();
        EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1.0");
        manager->checkUpdate();
        ASSERT_TRUE(waitForAny({c.code}));
        EXPECT_EQ(manager->getState(), c.state);
        EXPECT_EQ(requestsFor(""), 0) << "no asset is fetched by a check";
        // A later check repeats the answer.
        heard.clear();
        manager->checkUpdate();
        // No frame is stepped after the second call, so the repeated answer has to arrive before
        // checkUpdate() returns.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].code, c.code);
        dropManager(manager);
    }
}

TEST_F(AssetsManagerTest, UpdateFetchesChangesDeletesRemovedAssetsAndPromotesTheManifest) {
    // Over verified https with the default profile too.
    for (const char* scheme : {"plain", "good"}) {
        SCOPED_TRACE(scheme);
        port = scheme;
        // The https round runs with plain http forbidden, so a download that fell back to http
        // would fail.
        allowHttp(port == "plain");
        // Without this the second round would find version 3 cached by the first and have nothing
        // to update.
        fs::remove_all(root / "data");
        fs::remove_all(remote);
        heard.clear();
        ship("1", kVersion1);
        install("2", kVersion2);
        // Shows that the file really was installed, which gives its absence after version 3 a
        // meaning.
        EXPECT_EQ(readFile(storage + "gone.txt"), "soon gone");

        publish("3", kVersion3, ", \"searchPaths\": [\"res\"]");
        AssetsManager* manager = makeManager();
        EXPECT_EQ(manager->getLocalManifest()->getVersion(), "2") << "the cached manifest wins";
        manager->update();
        ASSERT_TRUE(waitForEnd());
        ASSERT_TRUE(heardCode(Code::UPDATE_FINISHED))
            << (find(Code::ASSET_UPDATE_ERROR) ? find(Code::ASSET_UPDATE_ERROR)->message : "");
        EXPECT_EQ(manager->getState(), State::UP_TO_DATE);
        EXPECT_EQ(readFile(storage + "a.txt"), "alpha 3");
        EXPECT_FALSE(fs::exists(storage + "sub/b.txt")) << "b never changed: the shipped one serves";
        EXPECT_EQ(readFile(storage + "new/c.txt"), "gamma");
        EXPECT_FALSE(fs::exists(storage + "gone.txt"));
        EXPECT_FALSE(fs::exists(storage + "project.manifest.temp"));
        EXPECT_FALSE(fs::exists(storage + AssetsManager::kStagingFolder));
        // install() emptied the request record, so these counts cover the update from 2 to 3 and
        // not the earlier one.
        EXPECT_EQ(requestsFor("sub/b.txt"), 0) << "an unchanged asset is not fetched";
        EXPECT_EQ(requestsFor("a.txt"), 1);
        EXPECT_EQ(manager->getRemoteManifest(), nullptr);
        EXPECT_EQ(manager->getLocalManifest()->getVersion(), "3");
        const std::vector<std::string>& paths = FileUtils::getInstance()->getSearchPaths();
        ASSERT_GE(paths.size(), 2u);
        // The manifest's relative "res" is placed inside the storage folder and searched ahead of
        // the storage folder itself.
        EXPECT_EQ(paths[0], storage + "res/");
        EXPECT_EQ(paths[1], storage);

        const Heard* start = find(Code::UPDATE_PROGRESSION);
        std::vector<std::string> updated;
        for (const Heard& h : heard)
            if (h.code == Code::ASSET_UPDATED) updated.push_back(h.assetId);
        // The downloads may finish in any order, so the ids are sorted before they are compared.
        std::sort(updated.begin(), updated.end());
        EXPECT_EQ(updated, (std::vector<std::string>{"a", "c"}));
        int batchStarts = 0;
        // Adds 1 for each matching message. The number 2 in it stands for "a" and "c", and a
        // second announcement of the batch would make the sum wrong.
        for (const Heard& h : heard)
            batchStarts += h.message == "Start to update 2 files from remote package.";
        EXPECT_EQ(batchStarts, 1) << (start ? start->message : "");
        EXPECT_EQ(heard.back().code, Code::UPDATE_FINISHED);
        EXPECT_EQ(heard.back().percent, 100);
        EXPECT_EQ(heard.back().percentByFile, 100);
        expectSanePercents();
        dropManager(manager);

        // The next manager starts from the promoted manifest.
        heard.clear();
        AssetsManager* next = makeManager();
        EXPECT_EQ(next->getLocalManifest()->getVersion(), "3");
        next->checkUpdate();
        EXPECT_TRUE(waitForAny({Code::ALREADY_UP_TO_DATE}));
        dropManager(next);
    }
}

TEST_F(AssetsManagerTest, AFailedUpdateKeepsTheOldVersionWholeAndResumesOnANewManager) {
    ship("1", kVersion1);
    install("2", kVersion2);
    Assets version3 = kVersion3;
    version3["big"] = {"big.bin", std::string(300000, 'q')};
    publish("3", version3);
    // Two different failures in one batch: c.txt is not served at all, while big.bin breaks off
    // partway and leaves a beginning that can be resumed. The changed "a" arrives normally.
    server()->set("pack_missing", "[\"files/new/c.txt\"]");
    server()->set("pack_drop", "[\"files/big.bin\"]");

    AssetsManager* first = makeManager();
    first->update();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(heardCode(Code::UPDATE_FAILED));
    EXPECT_EQ(first->getState(), State::FAILED_TO_UPDATE);
    int errors = 0;
    for (const Heard& h : heard) errors += h.code == Code::ASSET_UPDATE_ERROR;
    // The two faulty assets are the ones reported. "a" was fetched but must stay out of its final
    // place, because the batch as a whole failed.
    EXPECT_EQ(errors, 2);
    // Nothing of version 3 is in place: version 2 stays complete.
    EXPECT_EQ(readFile(storage + "a.txt"), "alpha 2");
    EXPECT_EQ(readFile(storage + "gone.txt"), "soon gone");
    EXPECT_FALSE(fs::exists(storage + "new/c.txt"));
    EXPECT_FALSE(fs::exists(storage + "big.bin"));
    EXPECT_EQ(first->getLocalManifest()->getVersion(), "2");
    EXPECT_NE(readFile(storage + "project.manifest").find("\"version\": \"2\""), std::string::npos);
    // The unfinished version's manifest is kept under its own name beside the one still at version
    // 2. It carries download states, so the progress made outlives this manager.
    const std::string saved = readFile(storage + "project.manifest.temp");
    EXPECT_NE(saved.find("\"version\": \"3\""), std::string::npos);
    EXPECT_NE(saved.find("\"downloadState\": 2"), std::string::npos) << saved;
    expectSanePercents();
    dropManager(first);

    // The server mends; a new manager fetches only what is missing, the dropped file by range.
    mendServer();
    // Knows nothing but what the first manager left on disk, so the message about two remaining
    // files and the missing request for a.txt prove that the saved state was read.
    AssetsManager* second = makeManager();
    second->update();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(heardCode(Code::UPDATE_FINISHED));
    int resumed = 0;
    for (const Heard& h : heard)
        resumed += h.message == "Resuming from previous unfinished update, 2 files remains to be finished.";
    EXPECT_EQ(resumed, 1);
    EXPECT_EQ(requestsFor("a.txt"), 0);
    EXPECT_EQ(requestsFor("new/c.txt"), 1);
    const std::vector<long> ranges = rangeStarts();
    // One range request is expected, for big.bin. c.txt had delivered nothing and is fetched
    // whole, without a range. A start above 0 means that the bytes kept from the broken transfer
    // were used.
    ASSERT_EQ(ranges.size(), 1u) << server()->record();
    EXPECT_GT(ranges[0], 0);
    EXPECT_EQ(readFile(storage + "a.txt"), "alpha 3");
    EXPECT_EQ(readFile(storage + "big.bin"), std::string(300000, 'q'));
    EXPECT_EQ(readFile(storage + "new/c.txt"), "gamma");
    EXPECT_FALSE(fs::exists(storage + "gone.txt"));
    expectSanePercents();
}

TEST_F(AssetsManagerTest, UpdateAfterACheckFetchesTheManifestNamedByTheVersionFile) {
    ship("1", kVersion1);
    install("2", kVersion2);
    publish("3", kVersion3);
    AssetsManager* manager = makeManager();
    manager->checkUpdate();
    ASSERT_TRUE(waitForAny({Code::NEW_VERSION_FOUND}));
    ASSERT_EQ(manager->getState(), State::UPDATE_NEEDED);
    // The version file names no assets: taken for the manifest, it would delete every asset.
    manager->update();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(heardCode(Code::UPDATE_FINISHED));
    // The check read the version file alone, so the one request for the full manifest must come
    // from update().
    EXPECT_EQ(countInRecord("/pack/project.manifest"), 1);
    EXPECT_EQ(readFile(storage + "a.txt"), "alpha 3");
    EXPECT_EQ(readFile(storage + "new/c.txt"), "gamma");
    EXPECT_EQ(manager->getLocalManifest()->getAssets().size(), 3u);
}

TEST_F(AssetsManagerTest, UpdateDuringTheVersionDownloadGoesOnIntoTheUpdate) {
    ship("1", kVersion1);
    publish("2", kVersion3);
    // A cached manifest that does not parse goes; the shipped one serves.
    writeFile(storage + "project.manifest", "{broken");
    AssetsManager* manager = makeManager();
    EXPECT_FALSE(fs::exists(storage + "project.manifest"));
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1");
    manager->checkUpdate();
    // Read before any frame is stepped, so the update() below surely arrives while the version
    // download is still running.
    EXPECT_EQ(manager->getState(), State::VERSION_DOWNLOADING);
    manager->update();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(heardCode(Code::UPDATE_FINISHED));
    EXPECT_EQ(readFile(storage + "new/c.txt"), "gamma");
}

TEST_F(AssetsManagerTest, DownloadFailedAssetsFetchesExactlyTheFailedOnesAfterAFailure) {
    ship("1", kVersion1);
    publish("2", kVersion3);
    AssetsManager* manager = makeManager();
    manager->downloadFailedAssets(); // before any update: nothing
    stepper.steps(3);
    EXPECT_EQ(manager->getState(), State::UNCHECKED);
    EXPECT_TRUE(heard.empty());

    // Set after the first call, so that the same manager goes from having nothing to retry to
    // having one failed asset.
    server()->set("pack_missing", "[\"files/new/c.txt\"]");
    manager->update();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(heardCode(Code::UPDATE_FAILED));
    const Heard* error = find(Code::ASSET_UPDATE_ERROR);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->assetId, "c");
    // 22 is libcurl's CURLE_HTTP_RETURNED_ERROR.
    EXPECT_EQ(error->curle, 22); // the HTTP 404, carried unchanged
    EXPECT_FALSE(error->message.empty());
    EXPECT_FALSE(fs::exists(storage + "a.txt")) << "nothing goes in place before the whole update";
    // The error pointer leads into this list and must not be used from here on.
    heard.clear();
    manager->checkUpdate(); // in the failed state: only the answer again
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].code, Code::NEW_VERSION_FOUND);

    mendServer();
    manager->downloadFailedAssets();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(heardCode(Code::UPDATE_FINISHED));
    // The retry asks for the failed file alone. a.txt was staged by the first attempt and moves
    // into place now, with no second request, as the content checks below show.
    EXPECT_EQ(requestsFor("new/c.txt"), 1);
    EXPECT_EQ(requestsFor("a.txt"), 0);
    EXPECT_EQ(readFile(storage + "a.txt"), "alpha 3");
    EXPECT_EQ(readFile(storage + "new/c.txt"), "gamma");
    EXPECT_EQ(heard.back().percentByFile, 100);
    expectSanePercents();

    heard.clear();
    manager->downloadFailedAssets(); // after success: nothing
    manager->update();
    // Gives an event that was queued or delayed a few frames to show up before the list is checked
    // to be empty.
    stepper.steps(3);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(manager->getState(), State::UP_TO_DATE);
}

TEST_F(AssetsManagerTest, ManifestFaultsEndTheCheckInStateZero) {
    const struct {
        const char* name;
        const char* localExtra; // replaces the manifest URL when set
        const char* remoteManifest;
        Code code;
        const char* assetId;
    } cases[] = {
        {"manifest missing", nullptr, nullptr, Code::MANIFEST_DOWNLOAD_ERROR, "@manifest"},
        {"manifest unreadable", nullptr, "{not json", Code::MANIFEST_PARSE_ERROR, ""},
        {"no manifest url", "", "{}", Code::MANIFEST_DOWNLOAD_ERROR, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        // Each case starts without a cached manifest, so the shipped one written below is what the
        // manager loads.
        fs::remove_all(root / "data");
        fs::remove_all(remote);
        std::string local = manifest("1", kVersion1);
        if (c.localExtra) {
            // Cuts from the key up to and including the comma after its value. The version URL
            // follows, so the text stays valid JSON. This relies on the URL having no comma in it.
            const size_t at = local.find("\"remoteManifestUrl\"");
            local.replace(at, local.find(',', at) - at + 1, "");
        }
        writeFile(shipped, local);
        if (c.remoteManifest) writeFile(remote / "project.manifest", c.remoteManifest);
        // No version file: the check goes straight to the manifest. A temporary manifest left by
        // an older attempt is never read in place of a failed download.
        writeFile(storage + "project.manifest.temp", manifest("7", kVersion3));
        AssetsManager* manager = makeManager();
        manager->update();
        ASSERT_TRUE(waitForEnd());
        // The wait stops at the first closing event. A few more frames let a second, unwanted
        // report arrive, which the exact count below would catch.
        stepper.steps(5);
        std::vector<Code> codes;
        for (const Heard& h : heard) codes.push_back(h.code);
        // Deviation: a failed manifest download reports its error only, with no parse error after it.
        ASSERT_EQ(std::count(codes.begin(), codes.end(), c.code), 1);
        EXPECT_FALSE(c.code == Code::MANIFEST_DOWNLOAD_ERROR && heardCode(Code::MANIFEST_PARSE_ERROR));
        EXPECT_EQ(find(c.code)->assetId, c.assetId);
        if (std::string(c.assetId) == "@manifest") {
            EXPECT_EQ(find(c.code)->curle, 22); // the HTTP 404
            EXPECT_FALSE(find(c.code)->message.empty());
        }
        EXPECT_EQ(manager->getState(), State::UNCHECKED);
        EXPECT_FALSE(heardCode(Code::NEW_VERSION_FOUND));
        expectSanePercents();
        dropManager(manager);
    }

    heard.clear();
    fs::remove(shipped);
    fs::remove_all(root / "data");
    AssetsManager* lost = makeManager();
    lost->update();
    lost->checkUpdate();
    // Both calls are answered without a single frame in between, one event each, since there is no
    // manifest to start from.
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heardCode(Code::NO_LOCAL_MANIFEST));
    EXPECT_EQ(lost->getState(), State::UNCHECKED);
}

TEST_F(AssetsManagerTest, ATemporaryManifestOfAnotherVersionIsReplacedAndItsStagedFilesDropped) {
    ship("1", kVersion1);
    // An older attempt at version 9 left its manifest and a staged "b" behind.
    writeFile(storage + "project.manifest.temp", manifest("9", kVersion1));
    // Version 2 does not change "b", so nothing would overwrite this file. If the manager kept it
    // in the staging folder, it could be installed along with the new version.
    writeFile(storage + AssetsManager::kStagingFolder + "sub/b.txt", "stale b");
    Assets version2 = kVersion3;
    publish("2", version2);
    // Makes the update fail on purpose: a finished update removes the temporary manifest, and the
    // test wants to read which version it holds.
    server()->set("pack_missing", "[\"files/new/c.txt\"]");
    AssetsManager* manager = makeManager();
    manager->update();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(heardCode(Code::UPDATE_FAILED));
    const std::string saved = readFile(storage + "project.manifest.temp");
    EXPECT_NE(saved.find("\"version\": \"2\""), std::string::npos) << saved;

    mendServer();
    manager->downloadFailedAssets();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(heardCode(Code::UPDATE_FINISHED));
    // Covers the stale staged copy too: had it survived, it would now be in storage.
    EXPECT_FALSE(fs::exists(storage + "sub/b.txt")) << "b is unchanged and was never fetched";
    EXPECT_EQ(readFile(storage + "project.manifest").find("\"version\": \"9\""), std::string::npos);
}

TEST_F(AssetsManagerTest, AnEmptyDiffPromotesTheRemoteManifestWithItsSearchPaths) {
    ship("1", kVersion1);
    // The version changes and the assets do not, so there is nothing to download. One search path
    // is ordinary and the other climbs out of the storage folder.
    publish("1.1", kVersion1, ", \"searchPaths\": [\"extra\", \"../outside\"]");
    AssetsManager* manager = makeManager();
    // Started before the update, because the refusal of the search path is logged while the
    // manifest is being taken over.
    LogCapture log;
    manager->update();
    ASSERT_TRUE(waitForEnd());
    const std::string lines = log.stop();
    // With nothing to fetch the update closes with this code instead of UPDATE_FINISHED, although
    // the local manifest has moved on to 1.1.
    ASSERT_TRUE(heardCode(Code::ALREADY_UP_TO_DATE));
    EXPECT_EQ(manager->getState(), State::UP_TO_DATE);
    EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1.1");
    EXPECT_EQ(manager->getRemoteManifest(), nullptr);
    EXPECT_NE(readFile(storage + "project.manifest").find("1.1"), std::string::npos);
    const std::vector<std::string>& paths = FileUtils::getInstance()->getSearchPaths();
    EXPECT_EQ(paths.front(), storage + "extra/");
    for (const std::string& path : paths) EXPECT_EQ(path.find("outside"), std::string::npos) << path;
    EXPECT_NE(lines.find("../outside refused"), std::string::npos) << lines;
}

TEST_F(AssetsManagerTest, DigestsAndHostilePathsAreRefused) {
    ship("1", {});
    // One asset for each outcome: a matching digest, a well-formed digest that is wrong, text that
    // is no digest, no digest at all, a path leaving the storage folder and a path into the
    // manager's own staging folder.
    Assets assets = {{"good", {"good.txt", "good"}},
                     {"forged", {"forged.txt", "forged", false, std::string(32, '0')}},
                     {"malformed", {"malformed.txt", "malformed", false, "xyz"}},
                     {"plain", {"plain.txt", "no digest", false, ""}},
                     {"escape", {"../escape.txt", "evil"}},
                     {"staging", {std::string(AssetsManager::kStagingFolder) + "x.txt", "inside staging"}}};
    publish("2", assets);
    AssetsManager* manager = makeManager();
    LogCapture log;
    manager->update();
    ASSERT_TRUE(waitForEnd());
    const std::string lines = log.stop();
    ASSERT_TRUE(heardCode(Code::UPDATE_FAILED));
    std::map<std::string, std::string> errors;
    for (const Heard& h : heard)
        if (h.code == Code::ASSET_UPDATE_ERROR) errors[h.assetId] = h.message;
    // "plain" is not in the list: a missing digest lets the file through with a log line, while a
    // malformed one counts as a mismatch.
    EXPECT_EQ(errors, (std::map<std::string, std::string>{{"forged", "Digest mismatch"},
                                                          {"malformed", "Digest mismatch"}}));
    int starts = 0;
    // The four are good, forged, malformed and plain. The two assets with bad paths are dropped
    // before the batch is counted.
    for (const Heard& h : heard) starts += h.message == "Start to update 4 files from remote package.";
    EXPECT_EQ(starts, 1) << "refused assets are not counted";
    EXPECT_EQ(countInRecord("escape.txt"), 0);
    EXPECT_NE(lines.find("plain arrived unverified"), std::string::npos) << lines;
    EXPECT_FALSE(fs::exists(root / "data" / "Library" / "Caches" / "escape.txt"));
    EXPECT_FALSE(fs::exists(storage + "good.txt")) << "a failed update installs nothing";

    // The forged file's retry, resumed by a new manager, starts from byte 0.
    dropManager(manager);
    mendServer();
    makeManager()->update();
    ASSERT_TRUE(waitForEnd());
    EXPECT_TRUE(heardCode(Code::UPDATE_FAILED));
    // The forged digest fails again, so this attempt ends like the first. One request without a
    // range shows that the rejected bytes were thrown away and not taken as the start of a
    // resumable file.
    EXPECT_EQ(requestsFor("forged.txt"), 1);
    EXPECT_TRUE(rangeStarts().empty()) << server()->record();
}

TEST_F(AssetsManagerTest, ZipsUnpackOnceTheUpdateIsCompleteAndBadOnesLeaveNothing) {
    // The archives are built outside the published folder and read back as asset content, so
    // publish() computes their digests like those of other files.
    const fs::path zips = root / "zips";
    fs::create_directories(zips);
    writeZip((zips / "good.zip").string(), {{"pack/", ""}, {"pack/in.txt", "inside"}});
    writeZip((zips / "big.zip").string(), {{"large.txt", std::string(5000, 'z')}});
    // The harmless entry comes first, so it could be unpacked before the bad one is met. It must
    // not be left behind either.
    writeZip((zips / "hostile.zip").string(), {{"ok.txt", "fine"}, {"../../evil.txt", "evil"}});
    Assets assets;
    for (const char* name : {"good", "big", "hostile"})
        assets[name] = {std::string(name) + ".zip", readFile(zips / (std::string(name) + ".zip")), true};
    ship("1", {});
    publish("2", assets);
    platform::DeviceProfile profile = platform::deviceProfile();
    // The limit applies to the unpacked size. big.zip unpacks to 5000 bytes, above 4096, however
    // small the archive itself is.
    profile.zipMaxUnpackedBytes = 4096;
    platform::setDeviceProfile(profile);
    AssetsManager* manager = makeManager();
    manager->update();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(heardCode(Code::UPDATE_FINISHED)) << "a zip that fails still lets the update finish";
    std::vector<std::string> failed;
    for (const Heard& h : heard)
        if (h.code == Code::DECOMPRESS_ERROR) failed.push_back(h.message);
    std::sort(failed.begin(), failed.end());
    EXPECT_EQ(failed, (std::vector<std::string>{"Unable to decompress file " + storage + "big.zip",
                                                "Unable to decompress file " + storage + "hostile.zip"}));
    EXPECT_EQ(readFile(storage + "pack/in.txt"), "inside");
    // Covers the archives, including the one that unpacked well, and the contents of the two that
    // were refused.
    for (const char* leftover : {"good.zip", "big.zip", "hostile.zip", "large.txt", "ok.txt"})
        EXPECT_FALSE(fs::exists(storage + leftover)) << leftover;
    // Storage is Library/Caches/update/ in the data folder, so "../../evil.txt" would end up
    // directly in Library/.
    EXPECT_FALSE(fs::exists(root / "data" / "Library" / "evil.txt"));
}

TEST_F(AssetsManagerTest, AggregateProgressIsOnePerWholePercentAndEndsAtOneHundred) {
    Assets assets;
    for (int i = 0; i < 30; ++i)
        assets["f" + std::to_string(i)] = {"f" + std::to_string(i), std::string(40000, 'p')};
    ship("1", {});
    publish("2", assets);
    AssetsManager* manager = makeManager();
    manager->update();
    ASSERT_TRUE(waitForEnd());
    ASSERT_TRUE(heardCode(Code::UPDATE_FINISHED));
    int aggregate = 0, byFile = 0;
    // Below any real percentage, so that a first report of 0 counts as a change.
    float lastPercent = -1;
    for (const Heard& h : heard) {
        // Keeps the batch's own progress reports. Events with an asset id belong to single files,
        // and those with a message announce the start of the batch.
        if (h.code != Code::UPDATE_PROGRESSION || !h.assetId.empty() || !h.message.empty()) continue;
        if (h.percent != lastPercent) ++aggregate;
        byFile += 1;
        lastPercent = h.percent;
    }
    // Whole percentages from 0 to 100 make 101 values at most, however many chunks the 30 files
    // arrive in. The total number of these events has no such limit but must reach at least one
    // per file.
    EXPECT_LE(aggregate, 101);
    EXPECT_GE(byFile, 30);
    EXPECT_EQ(heard.back().percent, 100);
    expectSanePercents();
}

// A storage path outside Documents/ and Library/Caches/ is refused: the manager reads, makes and
// removes nothing there, keeps no storage path and answers every check and update with
// NO_LOCAL_MANIFEST. Inside, the path is kept normalised.
TEST_F(AssetsManagerTest, AStoragePathOutsideTheWritableFoldersIsRefused) {
    ship("1", kVersion1);
    publish("2", kVersion2);
    const std::string data = (root / "data").string() + "/";
    fs::create_directories(root / "elsewhere");
    fs::create_directories(data + "Library/Caches");
    // The link lies in a permitted folder but leads out of it, so a check of the path's text alone
    // would let it pass.
    fs::create_directory_symlink(root / "elsewhere", data + "Library/Caches/out");
    // Taken before the first refused manager is made, as the yardstick for showing that a refusal
    // adds no search path.
    const std::vector<std::string> searchPaths = FileUtils::getInstance()->getSearchPaths();
    // Besides a folder elsewhere, the list tries the data folder itself, neighbours and the parent
    // of the permitted folders, a ".." that climbs out of Documents/, the symbolic link, a
    // relative path and an empty one.
    const std::string refused[] = {
        (root / "elsewhere" / "update").string() + "/",
        data,
        data + "Keychain/update/",
        data + "Library/Preferences",
        data + "Documents/../Keychain/",
        data + "Library/Caches/out/update/",
        data + "Library/",
        "update/",
        "",
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        heard.clear();
        server()->resetRecord();
        // Files are planted for absolute paths alone. A relative path would put them into the
        // test's working directory.
        const bool absolute = !path.empty() && path[0] == '/';
        const bool existed = fs::exists(path);
        // What an earlier update left there stays, unread.
        if (absolute) {
            writeFile(path + "project.manifest", "{left");
            writeFile(path + "project.manifest.temp", "{left too");
        }
        storage = path;
        LogCapture log;
        AssetsManager* manager = makeManager();
        const std::vector<std::string> lines = log.logLines();
        // Exactly one line is expected, quoting the path just as it was given and not in a
        // normalised form.
        EXPECT_EQ(std::count(lines.begin(), lines.end(),
                             "AssetsManager: storage path '" + path +
                                 "' refused, outside Documents/ and Library/Caches/"),
                  1);
        EXPECT_EQ(manager->getStoragePath(), "");
        EXPECT_FALSE(manager->getLocalManifest()->isLoaded());
        if (absolute) {
            EXPECT_EQ(readFile(path + "project.manifest"), "{left");
            EXPECT_EQ(readFile(path + "project.manifest.temp"), "{left too");
        } else {
            EXPECT_EQ(fs::exists(path), existed) << "nothing made";
        }
        manager->checkUpdate();
        manager->update();
        manager->downloadFailedAssets();
        stepper.steps(3);
        // Three calls but two events: the check and the update each answer, while
        // downloadFailedAssets() stays silent because nothing has failed.
        ASSERT_EQ(heard.size(), 2u);
        for (const Heard& h : heard) {
            EXPECT_EQ(h.code, Code::NO_LOCAL_MANIFEST);
            EXPECT_EQ(h.message, "Storage path refused");
        }
        EXPECT_EQ(manager->getState(), State::UNCHECKED);
        EXPECT_EQ(countInRecord("/pack/"), 0) << "nothing is fetched";
        EXPECT_FALSE(fs::exists(root / "elsewhere" / "update" / "version.manifest"));
        EXPECT_EQ(FileUtils::getInstance()->getSearchPaths(), searchPaths);
        dropManager(manager);
    }

    // A missing final slash is added, and dots and double slashes are resolved:
    // "Documents/a/..//b/./" is kept as "Documents/b/".
    const struct {
        std::string given;
        std::string kept;
    } accepted[] = {
        {data + "Documents/", data + "Documents/"},
        {data + "Library/Caches", data + "Library/Caches/"},
        {data + "Documents/a/..//b/./", data + "Documents/b/"},
    };
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.given);
        storage = c.given;
        AssetsManager* manager = makeManager();
        EXPECT_EQ(manager->getStoragePath(), c.kept);
        EXPECT_TRUE(fs::is_directory(c.kept));
        // No manifest is cached in these folders, so the shipped version 1 is loaded, which shows
        // that the manager works normally here.
        EXPECT_EQ(manager->getLocalManifest()->getVersion(), "1");
        dropManager(manager);
    }
    // The folder "a" is named in the last path but cancelled by the "..", so the path has to be
    // normalised before folders are made.
    EXPECT_FALSE(fs::exists(data + "Documents/a"));
}

TEST_F(AssetsManagerTest, TheOtherSideGoesFirst) {
    Assets assets;
    for (int i = 0; i < 4; ++i)
        assets["s" + std::to_string(i)] = {"s" + std::to_string(i), std::string(64000, 's')};
    ship("1", {});
    publish("2", assets);
    server()->set("pack_slow", "[\"files/s0\", \"files/s1\", \"files/s2\", \"files/s3\"]");
    // Four recorded requests mean that all four files were asked for, and the slow setting keeps
    // them from finishing before the test acts.
    const auto inFlight = [this] { return countInRecord("/pack/files/s") >= 4; };

    // The manager released mid-download: the transfers run out and report to nobody.
    {
        AssetsManager* manager = makeManager();
        manager->update();
        ASSERT_TRUE(waitFor(inFlight));
        dropManager(manager);
        heard.clear();
        letTransfersEnd();
        EXPECT_TRUE(heard.empty());
    }
    // The listener removed mid-download: the update finishes without it.
    {
        // A new folder keeps this block clear of staged files from the one above. The name is
        // appended, so the next block works in second/third/.
        storage += "second/";
        // Also empties the request record; otherwise the four old requests would make inFlight
        // true before this update has sent any.
        mendServer();
        server()->set("pack_slow", "[\"files/s0\", \"files/s1\", \"files/s2\", \"files/s3\"]");
        AssetsManager* manager = makeManager();
        manager->update();
        ASSERT_TRUE(waitFor(inFlight));
        stepper.director()->getEventDispatcher()->removeEventListener(listener);
        heard.clear();
        // With the listener gone no event can tell when the update ends, so the manager's state is
        // polled instead.
        ASSERT_TRUE(waitFor([&] { return manager->getState() == State::UP_TO_DATE; }));
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(readFile(storage + "s3"), std::string(64000, 's'));
    }
    // A listener that releases the manager from inside an event.
    {
        storage += "third/";
        mendServer();
        // Made without makeManager(), because the listener gives up the reference taken here. In
        // the managers list it would be released once more at tear-down.
        AssetsManager* manager = AssetsManager::create(shipped, storage);
        manager->retain();
        bool released = false;
        auto* dropper = EventListenerAssetsManager::create(manager, [&](EventAssetsManager* event) {
            // Several assets report success, and the flag makes sure that just the first one
            // releases. The release happens while the manager is still sending that event, so it
            // must survive until the call returns.
            if (event->getEventCode() == Code::ASSET_UPDATED && !released) {
                released = true;
                manager->release();
            }
        });
        stepper.director()->getEventDispatcher()->addEventListenerWithFixedPriority(dropper, 1);
        manager->update();
        ASSERT_TRUE(waitFor([&] { return released; }));
        letTransfersEnd();
        // The callback refers to local variables of this block, so it has to be gone before they
        // are.
        stepper.director()->getEventDispatcher()->removeEventListener(dropper);
    }
    // The Director goes before the manager.
    {
        AssetsManager* manager = AssetsManager::create(shipped, storage);
        manager->retain();
        // The manager's last release has to work with the Director already gone. The blocks above
        // step frames and dispatch events through it, so this one must stay the last.
        stepper.purge();
        manager->release();
    }
}

} // namespace
} // namespace kite::test
