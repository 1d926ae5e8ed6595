/*
 * Runs native actions for the scripts: a numeric code picks the action and five texts carry its
 * arguments, converted to numbers where the target needs them. Answers travel back through the
 * CallJS object held in Global, which also carries addresses, payment ids and versions from one
 * command to later ones. CallJS, the download and the HTTP client may be null, so each use is
 * guarded and the command then does less or nothing. The reload command raises the stored resource
 * version before it resets the game and starts the launcher scene again.
 */
#include "app/GameLogic.h"

#include "app/AppHelpers.h"
#include "app/CallJS.h"
#include "app/ChannelSeams.h"
#include "app/Global.h"
#include "app/HttpDownload.h"
#include "app/ServerAddress.h"
#include "app/StartScene.h"
#include "app/WebHttpClient.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/UserDefault.h"
#include "base/WritableArea.h"
#include "bindings/ScriptingCore.h"
#include "core/Director.h"
#include "renderer/Renderer.h"

// Slot 7: the scripts' command channel, one code per command and five texts of arguments.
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
    // Only the server address goes through resolveServerAddress(); the login address is kept as
    // received.
    global->mServerUrl = resolveServerAddress(serverUrl);
    // Plain joining, so resUrl must bring its own final slash: "res/" gives "res/avatar/" and
    // "res/upAvatar.do".
    global->mAvatarUrl = resUrl + "avatar/";
    global->mUpAvatarUrl = resUrl + "upAvatar.do";
    global->mVersionInfo = versionInfo;
    global->mLoginUrl = loginUrl;
}

// Code 3: the scripts' init data, and the clean-up of game pack versions after a new update folder.
void sendInitData() {
    Global* global = Global::getInstance();
    // Leaving here keeps mNewUpdateDir set, so the clean-up still happens on a later call once
    // CallJS exists.
    if (!global->mCallJS) return;
    global->mCallJS->setDataToScript();
    // initGameData() sets this flag when it creates the update folder. Clearing it here limits the
    // clean-up to one run for each new folder.
    if (global->mNewUpdateDir) {
        global->mNewUpdateDir = false;
        global->mCallJS->cleanLocalGameResVersion();
    }
}

// Code 9: kind "1" text, "2" bool (true unless exactly "0"), "3" int; flushed in every case.
void setUserDefault(const std::string& kind, const std::string& key, const std::string& value) {
    UserDefault* defaults = UserDefault::getInstance();
    // The bool is compared as text, so "", "00" and "false" all store true. An unknown kind
    // matches no branch and leaves the key unchanged.
    if (kind == "1")
        defaults->setStringForKey(key.c_str(), value);
    else if (kind == "2")
        defaults->setBoolForKey(key.c_str(), value != "0");
    else if (kind == "3")
        defaults->setIntegerForKey(key.c_str(), readInt(value));
    defaults->flush();
}

// Codes 101, 191, 192: the two pieces of a pair, or two empty texts.
std::vector<std::string> pairOf(const std::string& text) {
    std::vector<std::string> pieces = splitString(text, "|");
    // Callers index the result directly, so it must hold two items: "a|b" gives "a" and "b", while
    // "a" or "a|b|c" gives two empty texts.
    if (pieces.size() != 2) pieces.assign(2, std::string());
    return pieces;
}

// Sharing is not offered: only the first text's first piece is logged (s5 is not used).
void showShare(const std::string& first) {
    log("showShare==%s", pairOf(first)[0].c_str());
}

// Code 50: the Alipay addresses, logged only.
void setAlipayAddresses(const std::string& partner, const std::string& seller, const std::string& base) {
    log("mUrl_Sign_ali==%s", (base + "alipaySign.go").c_str());
    log("mUrl_notifypay_ali==%s", (base + "alipayNotify.go").c_str());
    log("aliPartner==%s", partner.c_str());
    log("aliSeller==%s", seller.c_str());
}

// Code 201: only files inside the app's writable folders.
void removeScriptFile(const std::string& path) {
    // The path comes from the scripts, so this check has to stay ahead of the delete; a refused
    // path ends the command here.
    if (!platform::checkWritablePath(path, "deleteFile")) return;
    deleteFile(platform::absolutePath(path));
}

// Code 889: the bytes of the transfer under way; a game pack's reach the scripts.
void reportLoadedSize() {
    Global* global = Global::getInstance();
    HttpDownload* download = global->mHttpDownload;
    // Without a download object the size is 0, and that is still logged.
    const int64_t loaded = download ? download->getLoadedSize() : 0;
    log("loadsize==%lld", static_cast<long long>(loaded));
    ResVersionInfo* pack = download ? download->getGameResDownload() : nullptr;
    if (pack && global->mCallJS) global->mCallJS->setGameResDownSize(pack->gameId, pack->gameInfo, loaded);
}

// The "js_" prefix sets script requests apart by tag: "rank" is queued as "js_rank". Without a
// client the request is dropped.
void addScriptRequest(const std::string& tag, const std::string& url, const std::string& method,
                      const std::string& data) {
    if (WebHttpClient* client = Global::getInstance()->mWebHttpClient)
        client->addRequest("js_" + tag, url, method, data);
}

} // namespace

// The texts are positional and their meaning changes with the code, so check the order in each
// case before changing a call. Unknown codes are logged and otherwise ignored.
void GameLogic::doSomeString(int code, const std::string& s1, const std::string& s2, const std::string& s3,
                             const std::string& s4, const std::string& s5) {
    log("GameLogic=doSomeString=%d", code);
    Global* global = Global::getInstance();
    switch (code) {
    case 1:
        setConfigData(s1, s2, s3, s4, s5);
        break;
    case 2:
    case 15:
        // The uid is stored before setAvatarImg() starts, so it is already in Global for anything
        // that call triggers. Code 2 passes 0 and code 15 passes 1 as the first argument.
        global->mAvatarUid = readInt64(s2);
        setAvatarImg(code == 2 ? 0 : 1, readInt(s1));
        break;
    case 3:
        sendInitData();
        break;
    case 4:
    case 10:
        showWebView(s1, readInt(s2));
        break;
    case 5:
        closeWebView();
        break;
    case 6:
        gotoUrl(s1);
        break;
    case 7:
        gotoPay_Upmp(s1, s2);
        break;
    case 8:
        if (Renderer* renderer = Director::getInstance()->getRenderer()) renderer->render();
        break;
    case 9:
        setUserDefault(s1, s2, s3);
        break;
    case 11:
        // Asking hasInstance() first makes the command do nothing when no scripting core exists.
        if (ScriptingCore::hasInstance()) ScriptingCore::getInstance()->cleanScript(s1.c_str());
        break;
    case 12:
        addSearchPathAt(s1, readInt(s2));
        break;
    case 13:
        if (global->mCallJS) global->mCallJS->getAppBaseVersion();
        break;
    case 14: {
        // The id is fetched before the CallJS test, so getMyUUID() runs even when nobody receives
        // the answer.
        const std::string id = getMyUUID();
        if (global->mCallJS) global->mCallJS->getUUIDEnd(id);
        break;
    }
    case 16:
        removeChoosePic();
        break;
    case 17:
        addScriptRequest(s1, s2, s3, s4);
        break;
    case 20:
        log("gotoSDKLogin---");
        break;
    case 21:
        gotoPayByType(s1, s2, s3, readInt(s4), s5);
        break;
    case 22:
        openSdkView(readInt(s1));
        break;
    case 50:
        setAlipayAddresses(s1, s2, s3);
        break;
    case 70:
        // The scripts send the text first and the type second, the reverse of the parameter order
        // here.
        sendLocalPushMsg(readInt(s2), s1, readInt(s3), readInt(s4), readInt(s5));
        break;
    case 80:
        getPhoneInfoForBatterySignal();
        break;
    case 101:
    case 191:
    case 192:
        showShare(s1);
        break;
    case 102:
        showScoreWall(readInt64(s1), s2);
        break;
    case 103:
        showScoreManagerForScoreWall(readInt64(s1), s2);
        break;
    case 104:
        showBannerAD(s1, readReal(s2));
        break;
    case 105:
        hiddenBannerAD(s1);
        break;
    case 200:
        cleanUpdateRes();
        break;
    case 201:
        removeScriptFile(s1);
        break;
    case 500: {
        // "3_10025" sets zone 3 and uid 10025, and further pieces are ignored. With fewer than two
        // pieces the earlier values stay, and the payment starts either way. The ids must be set
        // before paynew() is called.
        const std::vector<std::string> pieces = splitString(s5, "_");
        if (pieces.size() >= 2) {
            global->mPayZoneId = readInt(pieces[0]);
            global->mPayUid = readInt64(pieces[1]);
        }
        paynew(readInt(s1), s2, s3, s4);
        break;
    }
    case 885:
        break;
    case 888:
        // The third and fourth texts change places on the way, and the first is not passed on.
        downloadGameRes(s2, s4, s3, s5);
        break;
    case 889:
        reportLoadedSize();
        break;
    case 890:
        if (HttpDownload* download = global->mHttpDownload) download->cancelDownload();
        break;
    case 900:
        downloadLocalTestUpdataRes(s1);
        break;
    case 1001:
        reload();
        break;
    default:
        break;
    }
}

// Code 1001: the next resource version, and the launcher again.
void GameLogic::reload() {
    log("reload -------");
    Global* global = Global::getInstance();
    // Widened before adding, so the largest 32-bit version cannot overflow: 2147483647 becomes
    // 2147483648. An ordinary "41" becomes "42".
    const int64_t next = static_cast<int64_t>(readInt(global->mResVersion)) + 1;
    global->mResVersion = std::to_string(next);
    // Must follow the new resource version: client "1.2" with resource "42" gives "1.2.42".
    global->mVersion = global->mClientVersion + "." + global->mResVersion;
    UserDefault* defaults = UserDefault::getInstance();
    defaults->setStringForKey("resversion", global->mResVersion);
    // With this flag set, initGameData() takes the stored version instead of its first-run branch.
    defaults->setBoolForKey("haslocalverinfo", true);
    defaults->flush();
    // The new version is already flushed at this point, so whatever start-up reads after the reset
    // finds the raised number.
    reset();
    if (global->mCallJS) global->mCallJS->getConfigData();
    StartScene::scene();
}

} // namespace kite::app
