#include "app/GameLogic.h"

// The app version against the offered ones, the packs to fetch and the hall server.
namespace kite::app {

int GameLogic::compareAppVersion(const std::string&) {
    return 0;
}
void GameLogic::checkVersion() {}
HallServer* GameLogic::getBestHallServer() {
    return nullptr;
}

} // namespace kite::app
