#include "app/StartScene.h"

#include "app/Global.h"

namespace kite::app {

Scene* StartScene::scene() {
    return nullptr;
}
StartScene* StartScene::create() {
    return nullptr;
}
StartScene::StartScene() {
    Global::getInstance()->mStartScene = this;
}
StartScene::~StartScene() {
    if (Global::getInstance()->mStartScene == this) Global::getInstance()->mStartScene = nullptr;
}
bool StartScene::init() {
    return Layer::init();
}
void StartScene::onEnter() {
    Layer::onEnter();
}
void StartScene::update(float) {}
void StartScene::onKeyReleased(EventKeyboard::KeyCode, Event*) {}
void StartScene::resetKeyTime() {
    mLastBackKeyTime = 0;
}
void StartScene::showNotice(const std::string&, const std::string&, int, int) {}
void StartScene::showLoadText(const std::string&) {}
void StartScene::checknet() {}
void StartScene::loadVersionInfo() {}
void StartScene::startLoadScript() {}
void StartScene::initInSecondFrame() {}

} // namespace kite::app
