#include "app/GameLogic.h"

// Start-up preparation of the local game data.
namespace kite::app {

void GameLogic::initGameData() {}
void GameLogic::initAppVersion() {}
void GameLogic::initFirstRun() {}
void GameLogic::cleanUpdateRes() {}
bool GameLogic::deletePath(const std::string&) {
    return false;
}

} // namespace kite::app
