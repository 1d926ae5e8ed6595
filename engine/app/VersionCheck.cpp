#include "app/GameLogic.h"

#include "app/AppHelpers.h"
#include "app/Global.h"
#include "app/LauncherTexts.h"
#include "app/SizeSum.h"
#include "app/StartScene.h"
#include "base/Log.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

// The app version against the offered ones, the packs to fetch and the hall server.
namespace kite::app {

namespace {

// The first two numbers of a dotted version; 0 and 0 without a dot.
std::pair<int, int> majorMinor(const std::string& version) {
    const std::vector<std::string> pieces = splitString(version, ".");
    if (pieces.size() < 2) return {0, 0};
    return {std::atoi(pieces[0].c_str()), std::atoi(pieces[1].c_str())};
}

// The bound no usable hall server reaches.
constexpr int kWorstHallQuality = 10000;

} // namespace

int GameLogic::compareAppVersion(const std::string& target) {
    const std::string& app = Global::getInstance()->mAppCppVersion;
    const std::pair<int, int> mine = majorMinor(app);
    const std::pair<int, int> theirs = majorMinor(target);
    // Ordered by the major number, then the minor one.
    const int result = mine == theirs ? 0 : (mine < theirs ? -1 : 1);
    log("cver =%s tcver=%s == %d ", app.c_str(), target.c_str(), result);
    return result;
}

void GameLogic::checkVersion() {
    Global* global = Global::getInstance();
    log("----------\n checkVersion---");
    // Every reply decides the offer afresh: one without a client update offers none.
    global->mUpdateMode = 0;
    if (mVersionData && !mVersionData->uploadUrl.empty()) {
        if (compareAppVersion(mVersionData->uploadVersion) <= 0) global->mUpdateMode = 1;
        if (compareAppVersion(mVersionData->forceUploadVersion) <= 0) global->mUpdateMode = 2;
    }

    mDownloadList.clear();
    const int localVersion = std::atoi(global->mResVersion.c_str());
    int64_t total = 0;
    if (mVersionData && !stringEquals(global->mVersion, mVersionData->clientVersion)) {
        for (ResVersionInfo* pack : mVersionData->res) {
            log("checkVersion---%d-%d", pack->currVersion, localVersion);
            if (pack->currVersion <= localVersion) continue;
            mDownloadList.pushBack(pack);
            total = addSizes(total, pack->size);
        }
    }
    const std::string sizeText = getSizeText(total);
    log("allsize ==%lld", static_cast<long long>(total));
    log("sss size ==%s", sizeText.c_str());
    mResAllSize = total;
    mResuploadsize = 0;
    const LauncherTexts& texts = LauncherTexts::get();
    mDownloadText = texts.summaryTotal + std::to_string(mDownloadList.size()) + texts.summaryFiles + sizeText;
    mHasNewRes = !mDownloadList.empty();
    mVersionChecked = true;
    log("----------\n");
    if (!mHasNewRes && global->mStartScene) global->mStartScene->showLoadText(texts.loadingScreen);
}

HallServer* GameLogic::getBestHallServer() {
    HallServer* best = nullptr;
    int bestQuality = kWorstHallQuality;
    for (HallServer* hall : mHallList) {
        if (hall->quality < bestQuality) {
            best = hall;
            bestQuality = hall->quality;
        }
    }
    return best;
}

} // namespace kite::app
