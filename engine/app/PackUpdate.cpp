#include "app/GameLogic.h"

// The launcher's pack run and the scripts' game and test packs.
namespace kite::app {

void GameLogic::startUpdateRes() {}
void GameLogic::resLoadEnd(ResVersionInfo*) {}
void GameLogic::resLoadError() {}
void GameLogic::setGameResVersion(ResVersionInfo*) {}
void GameLogic::downloadGameRes(const std::string&, const std::string&, const std::string&,
                                const std::string&) {}
void GameLogic::downloadLocalTestUpdataRes(const std::string&) {}

} // namespace kite::app
