#include "app/GameLogic.h"

// The service slots scripts reach through GameJSB.
namespace kite::app {

void GameLogic::reservedHook() {}
void GameLogic::openSdkView(int) {}
void GameLogic::loadPic(const std::string&, const std::string&, const std::string&) {}
void GameLogic::gotoPay(const std::string&, const std::string&, int, int, const std::string&) {}
std::string GameLogic::getVerifyOrderNos(int, const std::string&) {
    return "";
}
void GameLogic::setVPaylogState(const std::string&, int) {}
void GameLogic::sendLocalPushMsg(const std::string&) {}
void GameLogic::doSomeString(int, const std::string&, const std::string&, const std::string&,
                             const std::string&, const std::string&) {}
int GameLogic::pixelReadFromRenderTexture(RenderTexture*, const Rect&) {
    return 255;
}
void GameLogic::getHttpSignResult(const std::string&) {}

} // namespace kite::app
