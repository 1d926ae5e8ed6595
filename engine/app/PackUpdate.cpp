/*
 * Queues the launcher's resource packs and finishes each one after its transfer. startUpdateRes
 * hands the listed packs to the download service, and resLoadEnd then takes each ended pack
 * through digest check, unpacking and bookkeeping. Game and test packs asked for by the scripts
 * come through the same resLoadEnd, but answer through their own outlets and never count towards
 * the launcher's list. The launcher's pass ends well only when every listed pack is unpacked,
 * which stores the new versions and sets mStartScript; otherwise resLoadError shows the failure
 * and resets the flags.
 */
#include "app/AppHelpers.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/HttpDownload.h"
#include "app/LauncherTexts.h"
#include "app/NetOutlets.h"
#include "app/SizeSum.h"
#include "app/StartScene.h"
#include "base/LocalStorage.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "update/DownloaderTransfer.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

// The launcher's pack run and the scripts' game and test packs.
namespace kite::app {

namespace {

// Versions 3 and 5 give "3|5"; an empty list gives an empty text.
std::string joinVersions(const std::vector<int>& versions) {
    std::string text;
    for (int version : versions) {
        if (!text.empty()) text += "|";
        text += std::to_string(version);
    }
    return text;
}

// Without a start scene the text is dropped.
void showStatus(const std::string& text) {
    if (StartScene* launcher = Global::getInstance()->mStartScene) launcher->showLoadText(text);
}

// The archive against the reply's digest; a pack without one is let through, logged.
bool verifyPack(ResVersionInfo* pack) {
    if (pack->sha256.empty() && pack->md5.empty()) {
        log("pack %d unverified: no digest", pack->currVersion);
        return true;
    }
    if (extension::digestMatches(pack->savePath, pack->md5, pack->sha256)) return true;
    log("pack %d digest mismatch: %s", pack->currVersion, pack->savePath.c_str());
    // The rejected archive is removed here, and the false result keeps resLoadEnd from unpacking
    // it.
    deleteFile(pack->savePath);
    return false;
}

} // namespace

void GameLogic::startUpdateRes() {
    log("startUpdateRes---");
    mDownloading = true;
    Global* global = Global::getInstance();
    global->mCanDownload = true;
    // The notice in resLoadError lists these, so failures of an earlier pass must not stay in it.
    mFailedVersions.clear();
    HttpDownload* download = global->mHttpDownload;
    if (!download) return;
    download->clearQueue();
    int index = 1;
    // The loop walks a copy, so a change to mDownloadList while packs are being added cannot
    // disturb it.
    const Vector<ResVersionInfo*> packs = mDownloadList;
    for (ResVersionInfo* pack : packs) {
        // Counts from 1, so that the last pack's index equals the list's size; resLoadEnd relies
        // on this to know the last one.
        pack->index = index++;
        download->addDownload(pack);
    }
}

void GameLogic::resLoadEnd(ResVersionInfo* pack) {
    log("resLoadEnd---%d==state:%d", pack->currVersion, pack->state);
    // Script packs carry index 1 too, so this can be true for them when one pack is listed; they
    // return before it decides anything.
    const bool last = pack->index == static_cast<int>(mDownloadList.size());
    if (last) log("-----it is the last res");
    if (pack->state == ResVersionInfo::kDownloaded) {
        const int kind = pack->type == ResVersionInfo::kGamePack ? 1 : 0;
        // The order matters: a failed digest check skips the unpacking, and both failures end as
        // kUnpackFailed.
        if (!verifyPack(pack) || !unzipPack(pack->savePath, "", kind)) {
            pack->state = ResVersionInfo::kUnpackFailed;
        } else {
            pack->state = ResVersionInfo::kUnpacked;
            mResuploadsize = addSizes(mResuploadsize, pack->size);
            log("mResuploadsize==%lld/%lld", static_cast<long long>(mResuploadsize),
                static_cast<long long>(mResAllSize));
        }
    }
    // Covers failed transfers as well as failed unpacking. A game pack passes its state on, so the
    // scripts can tell 3 (download) from 4 (unpack); a test pack reports just 2.
    if (pack->state != ResVersionInfo::kUnpacked) {
        mFailedVersions.push_back(pack->currVersion);
        if (pack->type == ResVersionInfo::kGamePack)
            outlet::doDownGameResEnd(pack->gameId, pack->gameInfo, pack->state);
        else if (pack->type == ResVersionInfo::kTestPack)
            outlet::doDownTestResEnd(2);
        else
            resLoadError();
        return;
    }
    if (pack->type == ResVersionInfo::kGamePack) {
        log("-----game base res loadover");
        // The version is stored before the outlet call, so whoever is told of the pack already
        // finds the new value.
        setGameResVersion(pack);
        outlet::doDownGameResEnd(pack->gameId, pack->gameInfo, ResVersionInfo::kUnpacked);
        return;
    }
    if (pack->type == ResVersionInfo::kTestPack) {
        outlet::doDownTestResEnd(1);
        return;
    }
    // A pack not yet unpacked just means waiting, unless this was the last one. With packs 1 and 3
    // unpacked and 2 failed, the scan stops at 2 and the pass ends in resLoadError.
    for (ResVersionInfo* listed : mDownloadList) {
        if (listed->state != ResVersionInfo::kUnpacked) {
            if (last) {
                log("-----load res error");
                resLoadError();
            }
            return;
        }
    }
    log("--------allres is LoadEnd-----");
    showStatus(LauncherTexts::get().loadingScreen);
    Global* global = Global::getInstance();
    if (mVersionData) {
        global->mResVersion = mVersionData->resVersion;
        global->mClientVersion = mVersionData->clientVersion;
    }
    // Written only after the whole list is unpacked, so an unfinished pass leaves the previously
    // stored versions in place.
    UserDefault* defaults = UserDefault::getInstance();
    defaults->setStringForKey("resversion", global->mResVersion);
    defaults->setStringForKey("clientversion", global->mClientVersion);
    defaults->flush();
    // Client version "1.0" and resource version "35" give "1.0.35".
    global->mVersion = global->mClientVersion + "." + global->mResVersion;
    mDownloading = false;
    mStartScript = true;
}

void GameLogic::resLoadError() {
    const std::string& failed = LauncherTexts::get().loadFailed;
    showStatus(failed);
    outlet::showSysNotice(failed + joinVersions(mFailedVersions));
    mLoadError = true;
    mVersionHandled = false;
    // The repeated request's reply is the one checked next, not this pass's.
    mVersionReceived = false;
    // Stays off until startUpdateRes turns it on for the next pass.
    Global::getInstance()->mCanDownload = false;
}

void GameLogic::setGameResVersion(ResVersionInfo* pack) {
    char key[32];
    // Game 12 gives "gres_12_ver". The longest int takes 11 characters, so the key needs at most
    // 21 bytes with its end mark.
    std::snprintf(key, sizeof key, "gres_%d_ver", pack->gameId);
    const std::string value = std::to_string(pack->gameResVersion);
    localStorageSetItem(key, value);
    log("-----setGameResVersion  %s=%s", key, value.c_str());
}

void GameLogic::downloadGameRes(const std::string& gameId, const std::string& gameInfo,
                                const std::string& url, const std::string& version) {
    log("downloadLocalTestUpdataRes===%s---%s", gameId.c_str(), gameInfo.c_str());
    // The pack goes straight to the download service and not into mDownloadList, so the launcher's
    // completeness scan does not see it. gameInfo is handed back unchanged with the result.
    ResVersionInfo* pack = ResVersionInfo::create();
    pack->currVersion = 1;
    pack->index = 1;
    pack->url = url;
    pack->type = ResVersionInfo::kGamePack;
    pack->gameId = readInt(gameId);
    pack->gameInfo = gameInfo;
    pack->gameResVersion = readInt(version);
    if (HttpDownload* download = Global::getInstance()->mHttpDownload) download->addDownload(pack);
}

void GameLogic::downloadLocalTestUpdataRes(const std::string& url) {
    log("downloadLocalTestUpdataRes===");
    ResVersionInfo* pack = ResVersionInfo::create();
    const int local = readInt(Global::getInstance()->mResVersion);
    // One above the local version, so "35" gives 36; at INT_MAX it stays, as adding one would
    // overflow.
    pack->currVersion = local < INT_MAX ? local + 1 : local;
    pack->index = 1;
    pack->url = url;
    pack->type = ResVersionInfo::kTestPack;
    if (HttpDownload* download = Global::getInstance()->mHttpDownload) download->addDownload(pack);
}

} // namespace kite::app
