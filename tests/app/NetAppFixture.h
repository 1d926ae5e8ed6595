/*
 * Gives network tests an app of their own: a temporary data root, a fresh Global with the service
 * objects, and outlets that write into a record instead of reaching the app. SetUp fixes the
 * folders before any path is asked for and sets the outlets last; TearDown first lets transfers
 * finish, then takes away outlets, objects and storage. The test server hands out packs from a
 * folder inside the same root, so tests can place files there and compare what arrives in the
 * app's folders.
 */
#pragma once

#include "app/AppHelpers.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/HttpDownload.h"
#include "app/NetOutlets.h"
#include "app/ResData.h"
#include "app/WebHttpClient.h"
#include "base/Folders.h"
#include "base/LocalStorage.h"
#include "base/UserDefault.h"
#include "support/NetworkFixture.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kite::test {

// What left the network side through the outlets, in order.
struct NetOutletRecord {
    std::vector<std::string> visitFails;
    std::vector<std::string> signResults;
    // Pairs of tag and body, in the order the outlet receives them.
    std::vector<std::pair<std::string, std::string>> scriptResults;
    struct Picture {
        std::string key, name;
        int code;
        // The defaulted comparison goes member by member, so a test can compare a whole list of
        // results at once.
        bool operator==(const Picture&) const = default;
    };
    std::vector<Picture> pictures;
    struct GamePack {
        int gameId;
        std::string gameInfo;
        int state;
        bool operator==(const GamePack&) const = default;
    };
    std::vector<GamePack> gamePacks;
    std::vector<int> testPacks;
    std::vector<std::string> notices;
};

// A fresh data root with the app's folders, a GameLogic and the network side's service objects
// in Global, the outlets recorded, the test server's record cleared and its pack route serving
// the folder "served".
class NetAppFixture : public NetworkFixture {
protected:
    void SetUp() override {
        server()->start();
        NetworkFixture::SetUp();
        app::Global::resetForTest();
        // mkdtemp writes the chosen name over the XXXXXX, so this has to be a writable array and
        // not a pointer to a literal.
        char pattern[] = "/tmp/kite-net-app-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        // The data root needs its closing slash here because root is kept without one; caches()
        // and served add their own.
        platform::setFolders(root + "/", "");
        ASSERT_TRUE(platform::ensureFolders());
        std::filesystem::create_directories(caches());
        // These paths are asked for only now, after setFolders, so that they lie in the new root.
        for (const std::string& folder : {app::getUpdatePath(), app::getResPath(), app::getImgsPath()})
            std::filesystem::create_directories(folder);
        // Files the test server's pack route serves.
        served = root + "/served";
        std::filesystem::create_directories(served);
        // The quotation marks are part of the value handed to the server.
        server()->set("pack_root", "\"" + served + "\"");
        localStorageInit("");
        // The logic comes from new and already holds the fixture's reference; the four objects
        // below come from create() and need keep() to outlast the pool.
        global()->mGameLogic = logic = new app::GameLogic();
        global()->mHttpDownload = keep(app::HttpDownload::create());
        global()->mWebHttpClient = keep(app::WebHttpClient::create());
        global()->mResDownload = keep(app::ResDownload::create());
        global()->mResData = keep(app::ResData::create());
        // A reference to the shared outlets, not a copy. The functions capture this fixture, so
        // they must be gone before it is destroyed.
        app::NetOutlets& outlets = app::netOutlets();
        outlets.httpVisitFail = [this](const std::string& tag) { seen.visitFails.push_back(tag); };
        outlets.httpSignResult = [this](const std::string& body) { seen.signResults.push_back(body); };
        outlets.httpResultForjs = [this](const std::string& tag, const std::string& body) {
            seen.scriptResults.emplace_back(tag, body);
        };
        outlets.loadPicEnd = [this](const std::string& key, const std::string& name, int code) {
            seen.pictures.push_back({key, name, code});
        };
        outlets.doDownGameResEnd = [this](int gameId, const std::string& info, int state) {
            seen.gamePacks.push_back({gameId, info, state});
        };
        outlets.doDownTestResEnd = [this](int result) { seen.testPacks.push_back(result); };
        outlets.showSysNotice = [this](const std::string& text) { seen.notices.push_back(text); };
    }

    void TearDown() override {
        // Transfers still under way call back into objects that must still be there.
        stepper.steps(3);
        // Assigning fresh outlets drops all the functions that point into this fixture.
        app::netOutlets() = app::NetOutlets();
        app::Global* g = global();
        // Entries can be null when SetUp stopped at an assertion. The pointers are read from
        // Global, so it may be reset only after this loop.
        for (Ref* object :
             std::vector<Ref*>{g->mHttpDownload, g->mWebHttpClient, g->mResDownload, g->mResData})
            if (object) object->release();
        if (logic) logic->release();
        app::Global::resetForTest();
        localStorageFree();
        // Drops the instance so that values held in memory don't reach the next test, whose root
        // is another folder.
        UserDefault::destroyInstance();
        std::error_code ignored;
        // With an error code the removal reports failure without throwing, so the base teardown
        // below still runs.
        std::filesystem::remove_all(root, ignored);
        NetworkFixture::TearDown();
    }

    template <class T>
    static T* keep(T* object) {
        // Adds the reference that TearDown releases and returns the same pointer for direct
        // assignment; the object must not be null.
        object->retain();
        return object;
    }

    static app::Global* global() { return app::Global::getInstance(); }
    std::string caches() const { return root + "/Library/Caches/"; }

    // Files under a folder, relative, sorted.
    static std::vector<std::string> filesUnder(const std::string& folder) {
        std::vector<std::string> names;
        std::error_code failed;
        // For a missing folder the error code is set and the iterator equals the end, so the
        // result is an empty list.
        for (auto it = std::filesystem::recursive_directory_iterator(folder, failed);
             it != std::filesystem::recursive_directory_iterator(); ++it) {
            if (it->is_regular_file())
                names.push_back(std::filesystem::relative(it->path(), folder).string());
        }
        // Directory order is unspecified; sorting lets tests compare against a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string root;
    std::string served;
    app::GameLogic* logic = nullptr;
    NetOutletRecord seen;
};

} // namespace kite::test
