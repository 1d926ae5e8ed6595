/*
 * Keeps the portal addresses in local storage and, when a version request fails, picks the next
 * address and asks again. The list is stored as a count plus one numbered entry for each address.
 * The progress of the fallback lives in Global, so it carries over from one failure to the next:
 * first the server address flag is dropped, then the portal index rises by one per failure until
 * it reaches the stored count.
 */
#include "app/GameLogic.h"

#include "app/Global.h"
#include "app/LauncherTexts.h"
#include "app/StartScene.h"
#include "base/LocalStorage.h"
#include "base/Log.h"

#include <cstdlib>

// Portal addresses and the fallback from one version-service address to the next.
namespace kite::app {

namespace {

std::string portalKey(int index) {
    return "portalurl_" + std::to_string(index);
}

int storedPortalCount() {
    return std::atoi(localStorageGetItem("portalurllen").c_str());
}

void repeatVersionRequest() {
    if (StartScene* launcher = Global::getInstance()->mStartScene) launcher->loadVersionInfo();
}

} // namespace

void GameLogic::savePortalUrl(const std::vector<std::string>& urls) {
    log("savePortalUrl----%d", static_cast<int>(urls.size()));
    localStorageSetItem("portalurllen", std::to_string(urls.size()));
    for (size_t i = 0; i < urls.size(); ++i) localStorageSetItem(portalKey(static_cast<int>(i)), urls[i]);
}

std::string GameLogic::getPortalUrl(int index) {
    // The count decides what is valid: saving a shorter list leaves older entries in storage past
    // its end, and those must not be returned.
    if (index < 0 || index >= storedPortalCount()) return "";
    return localStorageGetItem(portalKey(index));
}

void GameLogic::httpVisitFail(const std::string& tag) {
    log("httpVisitFail----%s", tag.c_str());
    // A script's own request failed: the version service's address order is not concerned.
    if (tag.rfind("js_", 0) == 0) return;
    Global* global = Global::getInstance();
    if (global->mIsLocal) {
        mStartScript = true;
        return;
    }
    const LauncherTexts& texts = LauncherTexts::get();
    if (global->mStartScene) global->mStartScene->showLoadText(texts.serverDown);
    if (global->mUseServerUrl) {
        global->mUseServerUrl = false;
        repeatVersionRequest();
        return;
    }
    const int count = storedPortalCount();
    // With two portals stored, the first failure to get here selects index 0 and the second index
    // 1; the third makes it 2, which ends the retries with a notice.
    if (global->mUsePortal) {
        ++global->mPortalIndex;
    } else {
        global->mUsePortal = true;
        global->mPortalIndex = 0;
    }
    log("SqliteUrlIndex/len----%d/%d", global->mPortalIndex, count);
    if (global->mPortalIndex < count)
        repeatVersionRequest();
    else
        showSysNotice(texts.serverDown);
}

} // namespace kite::app
