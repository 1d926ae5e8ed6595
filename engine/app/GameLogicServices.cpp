#include "app/GameLogic.h"

#include "app/CallJS.h"
#include "app/Global.h"
#include "app/ServerAddress.h"
#include "base/Log.h"

// The service slots scripts reach through GameJSB.
namespace kite::app {

namespace {

// Code 1: the configuration script's addresses and versions.
void setConfigData(const std::string& serverUrl, const std::string& versionInfo, const std::string& resUrl,
                   const std::string& versionFor, const std::string& loginUrl) {
    log("serverurl==%s", serverUrl.c_str());
    log("versioninfo==%s", versionInfo.c_str());
    log("serverloginUrlIp==%s", loginUrl.c_str());
    log("serverResUrl==%s", resUrl.c_str());
    log("versionfor==%s", versionFor.c_str());
    Global* global = Global::getInstance();
    global->mServerUrl = resolveServerAddress(serverUrl);
    global->mAvatarUrl = resUrl + "avatar/";
    global->mUpAvatarUrl = resUrl + "upAvatar.do";
    global->mVersionInfo = versionInfo;
    global->mLoginUrl = loginUrl;
}

// Code 3: the scripts' init data, and the clean-up of game pack versions after a new update folder.
void sendInitData() {
    Global* global = Global::getInstance();
    if (!global->mCallJS) return;
    global->mCallJS->setDataToScript();
    if (global->mNewUpdateDir) {
        global->mNewUpdateDir = false;
        global->mCallJS->cleanLocalGameResVersion();
    }
}

} // namespace

void GameLogic::reservedHook() {}
void GameLogic::openSdkView(int) {}
void GameLogic::loadPic(const std::string&, const std::string&, const std::string&) {}
void GameLogic::gotoPay(const std::string&, const std::string&, int, int, const std::string&) {}
std::string GameLogic::getVerifyOrderNos(int, const std::string&) {
    return "";
}
void GameLogic::setVPaylogState(const std::string&, int) {}
void GameLogic::sendLocalPushMsg(const std::string&) {}

void GameLogic::doSomeString(int code, const std::string& s1, const std::string& s2, const std::string& s3,
                             const std::string& s4, const std::string& s5) {
    log("GameLogic=doSomeString=%d", code);
    switch (code) {
    case 1:
        setConfigData(s1, s2, s3, s4, s5);
        break;
    case 3:
        sendInitData();
        break;
    default:
        // The other commands are not served yet; an unknown code does nothing more.
        break;
    }
}

int GameLogic::pixelReadFromRenderTexture(RenderTexture*, const Rect&) {
    return 255;
}
void GameLogic::getHttpSignResult(const std::string&) {}

} // namespace kite::app
