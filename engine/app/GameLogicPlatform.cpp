#include "app/GameLogic.h"

// Search paths, notices, the app's life cycle and the device wrappers.
namespace kite::app {

void GameLogic::addSearchPathFront(const std::string&) {}
void GameLogic::addSearchPathAt(const std::string&, int) {}
void GameLogic::showSysNotice(const std::string&) {}
void GameLogic::showLoadIndex(int index) {
    mLoadIndex = index;
}
void GameLogic::applicationDidEnterBackground() {}
void GameLogic::applicationWillEnterForeground() {}
int GameLogic::getNetState() {
    return 2;
}
void GameLogic::gotoUrl(const std::string&) {}
std::string GameLogic::getAppBaseVersion() {
    return "";
}
std::string GameLogic::getMyUUID() {
    return "";
}

} // namespace kite::app
