#include "app/GameLogic.h"

// Portal addresses and the fallback from one version-service address to the next.
namespace kite::app {

void GameLogic::savePortalUrl(const std::vector<std::string>&) {}
std::string GameLogic::getPortalUrl(int) {
    return "";
}
void GameLogic::httpVisitFail(const std::string&) {}

} // namespace kite::app
