/*
 * Prepares the local game data at start-up: it reads the app version, deletes old resource
 * folders, creates the services kept in Global, makes missing folders and then settles the version
 * numbers. The settings "haslocalverinfo" and "resversion" link the steps, since deleting an old
 * folder or creating a new update folder clears the flag and so leads to the first-run branch.
 * cleanUpdateRes() clears the same settings after removing the update folder.
 */
#include "app/GameLogic.h"

#include "app/AppHelpers.h"
#include "app/CallJS.h"
#include "app/DeviceServices.h"
#include "app/Global.h"
#include "app/HttpDownload.h"
#include "app/ResData.h"
#include "app/WebHttpClient.h"
#include "app/sql/SqliteManager.h"
#include "base/Log.h"
#include "base/UserDefault.h"

#include <cstdlib>

// Start-up preparation of the local game data.
namespace kite::app {

namespace {

// A service object kept in Global for the life of the process.
template <typename T>
T* keepService(T* object) {
    // This reference is not released here, so the raw pointer stored in Global stays valid.
    object->retain();
    return object;
}

// The client and resource versions of "client|res"; false unless there are exactly two pieces.
bool splitVersionInfo(const std::string& info, std::string* client, std::string* res) {
    const std::vector<std::string> pieces = splitString(info, "|");
    // On failure the outputs are left untouched, so a default set by the caller survives.
    if (pieces.size() != 2) return false;
    if (client) *client = pieces[0];
    if (res) *res = pieces[1];
    return true;
}

// Deletes the folders older installs used, logging each.
void deleteOldResDirs(GameLogic* logic, bool clearStoredFlag) {
    for (const std::string& name : Global::getInstance()->mOldResDirs) {
        const std::string path = getCachesPath() + name;
        if (!pathExists(path)) continue;
        log("notice*****: del old res path:%s", path.c_str());
        if (logic->deletePath(path)) {
            log("del ok");
            // The flag is cleared only after a successful delete. cleanUpdateRes() passes false
            // because it resets the flag itself.
            if (clearStoredFlag) {
                UserDefault::getInstance()->setBoolForKey("haslocalverinfo", false);
                UserDefault::getInstance()->flush();
            }
        } else {
            log("del fail");
        }
    }
}

} // namespace

void GameLogic::initGameData() {
    Global* global = Global::getInstance();
    UserDefault* defaults = UserDefault::getInstance();
    log("---------initGameData---");
    // Must come first, as mAppCppVersion is used below as the client version.
    initAppVersion();
    // Has to run before "haslocalverinfo" is read further down, because it may clear it.
    deleteOldResDirs(this, true);

    // The null test lets this function run again without creating a second object. CallJS is
    // initialised on each run, SqliteManager only when it is created.
    if (!global->mCallJS) global->mCallJS = keepService(CallJS::create());
    global->mCallJS->init();

    if (!global->mSqliteManager) {
        global->mSqliteManager = keepService(SqliteManager::create());
        global->mSqliteManager->init();
    }
    if (!global->mResDownload) global->mResDownload = keepService(ResDownload::create());
    if (!global->mResData) global->mResData = keepService(ResData::create());
    if (!global->mWebHttpClient) global->mWebHttpClient = keepService(WebHttpClient::create());
    if (!global->mHttpDownload) global->mHttpDownload = keepService(HttpDownload::create());

    if (!pathExists(getImgsPath())) makeFolder(getImgsPath());
    const std::string updatePath = getUpdatePath();
    if (!pathExists(updatePath)) {
        log("create res path:%s", updatePath.c_str());
        makeFolder(updatePath);
        // A new folder holds no downloaded resources, so the stored version goes back to "0" and
        // the first-run branch follows. mNewUpdateDir later tells sendInitData() to clean the game
        // pack versions.
        defaults->setBoolForKey("haslocalverinfo", false);
        defaults->setStringForKey("resversion", "0");
        defaults->flush();
        global->mNewUpdateDir = true;
    }
    if (!pathExists(getResPath())) makeFolder(getResPath());

    if (defaults->getBoolForKey("haslocalverinfo", false)) {
        log("it has local version info");
        // Stays "0" when mVersionInfo is not of the form "client|res".
        std::string builtIn = "0";
        splitVersionInfo(global->mVersionInfo, nullptr, &builtIn);
        std::string stored = defaults->getStringForKey("resversion");
        // The higher number wins, compared as numbers so that "10" beats "9": built-in "9" with
        // stored "7" gives "9". On a tie the stored text is kept.
        if (std::atoi(builtIn.c_str()) > std::atoi(stored.c_str())) stored = builtIn;
        global->mResVersion = stored;
        global->mClientVersion = global->mAppCppVersion;
    } else {
        log("it is first init");
        initFirstRun();
        // Replaces the client version that initFirstRun() may have taken from mVersionInfo, so
        // both branches end with the app's own.
        global->mClientVersion = global->mAppCppVersion;
        defaults->setStringForKey("resversion", global->mResVersion);
        defaults->setStringForKey("clientversion", global->mClientVersion);
        defaults->setBoolForKey("haslocalverinfo", true);
        defaults->flush();
    }
    log("localresVersion==%s", global->mResVersion.c_str());
    log("localclientVersion==%s", global->mClientVersion.c_str());
    global->mVersion = global->mClientVersion + "." + global->mResVersion;
    global->mShowVersion = "v" + global->mClientVersion + "." + global->mResVersion;
    log("---------\n");
}

void GameLogic::initAppVersion() {
    Global* global = Global::getInstance();
    const std::vector<std::string> pieces = splitString(getAppBaseVersion(), "_");
    // "1.2_45_x" gives version "1.2" and build "45"; the rest is ignored. With fewer than two
    // pieces both fields keep their earlier values.
    if (pieces.size() >= 2) {
        global->mAppCppVersion = pieces[0];
        global->mAppCppbuild = pieces[1];
    }
    log("mAppCppVersion--%s mAppCppbuild==%s", global->mAppCppVersion.c_str(), global->mAppCppbuild.c_str());
}

void GameLogic::initFirstRun() {
    Global* global = Global::getInstance();
    splitVersionInfo(global->mVersionInfo, &global->mClientVersion, &global->mResVersion);
    UserDefault* defaults = UserDefault::getInstance();
    // Runs whenever initGameData() finds "haslocalverinfo" unset, so music and sound are also
    // switched on again after a clean-up.
    defaults->setBoolForKey("musicon", true);
    defaults->setBoolForKey("soundon", true);
    defaults->flush();
}

void GameLogic::cleanUpdateRes() {
    log("---------cleanUpdateRes---");
    deleteOldResDirs(this, false);
    const std::string updatePath = getUpdatePath();
    log("notice*****: del res path:%s", updatePath.c_str());
    if (deletePath(updatePath))
        log("del ok");
    else
        log("del fail");
    UserDefault* defaults = UserDefault::getInstance();
    // Reset whether or not the delete succeeded, so the next initGameData() takes the first-run
    // branch.
    defaults->setBoolForKey("haslocalverinfo", false);
    defaults->setStringForKey("resversion", "0");
    defaults->flush();
}

bool GameLogic::deletePath(const std::string& path) {
    return iosRemoveFile(path);
}

} // namespace kite::app
