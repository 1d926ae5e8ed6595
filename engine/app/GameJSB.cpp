/*
 * Passes script calls on to the one service pointer held in this file. The objects keep no state
 * of their own, so the shared one and those from create() behave alike. The pointer is borrowed:
 * whoever sets it must clear it before the service goes away, as GameLogic's destructor does.
 */
#include "app/GameJSB.h"

namespace kite {

namespace {
GameJSB* s_shared = nullptr;
app::BGameLogic* s_service = nullptr;
} // namespace

// Constructions leave the service pointer alone: start-up sets it once, and objects made later
// by scripts reach the same services.
GameJSB::GameJSB() = default;

// Made on the first call and kept by the reference that new gives, so callers must not release it.
GameJSB* GameJSB::sharedGJSB() {
    if (!s_shared) s_shared = new GameJSB();
    return s_shared;
}

// The creation reference goes to the autorelease pool, so a caller that keeps the object longer
// has to retain it.
GameJSB* GameJSB::create() {
    auto* object = new GameJSB();
    object->autorelease();
    return object;
}

app::BGameLogic* GameJSB::service() {
    return s_service;
}
void GameJSB::setService(app::BGameLogic* service) {
    s_service = service;
}

void GameJSB::openSdkView(int kind) {
    if (s_service) s_service->openSdkView(kind);
}
void GameJSB::loadPic(const std::string& key, const std::string& name, const std::string& url) {
    if (s_service) s_service->loadPic(key, name, url);
}
void GameJSB::gotoPay(const std::string& productId, const std::string& text, int n, int zoneId,
                      const std::string& uid) {
    if (s_service) s_service->gotoPay(productId, text, n, zoneId, uid);
}
std::optional<std::string> GameJSB::getVerifyOrderNos(int zoneId, const std::string& uid) {
    // An empty text here reads as no orders; nullopt is left for a log that could not be read.
    if (!s_service) return std::string();
    return s_service->getVerifyOrderNos(zoneId, uid);
}
void GameJSB::setVPaylogState(const std::string& orderNo, int state) {
    if (s_service) s_service->setVPaylogState(orderNo, state);
}
void GameJSB::sendLocalPushMsg(const std::string& text) {
    if (s_service) s_service->sendLocalPushMsg(text);
}
void GameJSB::doSomeString(int code, const std::string& s1, const std::string& s2, const std::string& s3,
                           const std::string& s4, const std::string& s5) {
    if (s_service) s_service->doSomeString(code, s1, s2, s3, s4, s5);
}
int GameJSB::pixelReadFromRenderTexture(RenderTexture* texture, const Rect& rect) {
    // Without a service the texture is not looked at, and the answer is 255 rather than 0.
    return s_service ? s_service->pixelReadFromRenderTexture(texture, rect) : 255;
}

} // namespace kite
