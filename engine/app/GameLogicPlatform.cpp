/*
 * Changes the search path list, passes notices and device questions to the native side, and tells
 * the scripts when the app leaves or returns to the foreground. Most of the methods are thin
 * wrappers; the search path methods hold the logic.
 */
#include "app/GameLogic.h"

#include "app/AppHelpers.h"
#include "app/CallJS.h"
#include "app/DeviceServices.h"
#include "app/Global.h"
#include "base/FileUtils.h"
#include "base/Log.h"

#include <algorithm>

// Search paths, notices, the app's life cycle and the device wrappers.
namespace kite::app {

namespace {

// Compares whole texts, so the same folder written with and without a closing slash counts as two
// paths.
bool hasSearchPath(const std::vector<std::string>& paths, const std::string& path) {
    return std::any_of(paths.begin(), paths.end(),
                       [&](const std::string& entry) { return stringEquals(entry, path); });
}

} // namespace

void GameLogic::addSearchPathFront(const std::string& path) {
    addSearchPathAt(path, 0);
}

// Works on a copy of the list and hands the whole list back. A path already present keeps its
// place, so even addSearchPathFront does not move it forward.
void GameLogic::addSearchPathAt(const std::string& path, int index) {
    FileUtils* files = FileUtils::getInstance();
    std::vector<std::string> paths = files->getSearchPaths();
    if (hasSearchPath(paths, path)) return;
    // A position outside the list is taken as its nearest end.
    const int clamped = std::clamp(index, 0, static_cast<int>(paths.size()));
    // With three paths, index 9 becomes 3 and appends, while -1 becomes 0 and goes in front.
    // Unclamped, begin() plus the index could point outside the vector.
    paths.insert(paths.begin() + clamped, path);
    files->setSearchPaths(paths);
}

void GameLogic::showSysNotice(const std::string& text) {
    log("showSysNotice==%s", text.c_str());
    iosShowNotice(text);
}

void GameLogic::showLoadIndex(int index) {
    // Stored as given, without a check against the list; the total in the log is the current
    // length of mDownloadList.
    mLoadIndex = index;
    log("showLoadIndex------%d/%zd", index, static_cast<ssize_t>(mDownloadList.size()));
}

void GameLogic::applicationDidEnterBackground() {
    log("applicationDidEnterBackground----");
    // The scripts get 2 for going to the background and 1 for coming back. Before mCallJS is set,
    // the event is dropped.
    if (CallJS* call = Global::getInstance()->mCallJS) call->enterForeBackground(2);
}

void GameLogic::applicationWillEnterForeground() {
    log("applicationWillEnterForeground----");
    if (CallJS* call = Global::getInstance()->mCallJS) call->enterForeBackground(1);
}

int GameLogic::getNetState() {
    return iosGetNetState();
}

void GameLogic::gotoUrl(const std::string& url) {
    log("gotoUrl==%s", url.c_str());
    iosGotoUrl(url);
}

std::string GameLogic::getAppBaseVersion() {
    log("getAppBaseVersion--");
    return iosGetAppBaseVersion();
}

std::string GameLogic::getMyUUID() {
    log("getMyUUID--");
    return iosGetMyUUID();
}

} // namespace kite::app
