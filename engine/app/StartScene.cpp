/*
 * Shows the start screen and walks the launch from the network check to main.js. init() builds the
 * picture and labels, onEnter() starts the tick, and update() then moves the launch along by
 * testing flags on the GameLogic object that Global holds. One-shot flags are cleared as they are
 * taken, and a flag raised early in a tick can be picked up further down in the same tick, so the
 * order of the tests matters. The steps report back through showLoadText() and showNotice().
 */
#include "app/StartScene.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "2d/text/LabelTTF.h"
#include "app/AppHelpers.h"
#include "app/AppStatus.h"
#include "app/DeviceServices.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/HttpDownload.h"
#include "app/LauncherTexts.h"
#include "app/NoticeAutoAnswer.h"
#include "app/NoticeLayer.h"
#include "app/SizeSum.h"
#include "app/StoreChannel.h"
#include "app/WebHttpClient.h"
#include "base/Log.h"
#include "bindings/ScriptingCore.h"
#include "core/Director.h"
#include "core/Scene.h"

#include <cstdio>

namespace kite::app {
namespace {

constexpr EventKeyboard::KeyCode kBackKey = 6;
// Two back-key releases count as a double press when less than this apart: 699 ms does, 700 ms
// does not.
constexpr int64_t kDoubleClickMillis = 700;
// A new speed is worked out only after more than this time; showProgress() repeats the last one in
// between.
constexpr int64_t kSpeedSampleMillis = 200;

// Returns false so that init() can log the missing resource and fail in one statement.
bool launcherMissing(const char* name) {
    kite::log("launcher: missing %s", name);
    return false;
}

// The result can be null, which is logged with the step's name; callers must test it before use.
GameLogic* launcherLogic(const char* step) {
    GameLogic* logic = Global::getInstance()->mGameLogic;
    if (!logic) kite::log("launcher: no GameLogic for %s", step);
    return logic;
}

LabelTTF* makeLauncherLabel(const std::string& text, int fontSize) {
    return LabelTTF::create(text, "Arial", static_cast<float>(fontSize), Size::ZERO, TextHAlignment::CENTER,
                            TextVAlignment::TOP);
}

} // namespace

// Both objects are made before the director is touched, so a failed layer leaves the running scene
// as it was. runWithScene() serves only the first scene; later ones have to replace the running
// one.
Scene* StartScene::scene() {
    Scene* scene = Scene::create();
    StartScene* layer = create();
    if (!scene || !layer) {
        kite::log("launcher: the launcher layer cannot be made");
        return nullptr;
    }
    scene->addChild(layer);
    Director* director = Director::getInstance();
    if (director->getRunningScene())
        director->replaceScene(scene);
    else
        director->runWithScene(scene);
    return scene;
}

// When init() fails the layer is deleted here, and its destructor takes it out of Global again. On
// success it is autoreleased, so the caller has to add it to a parent or retain it to keep it.
StartScene* StartScene::create() {
    auto* layer = new StartScene();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

StartScene::StartScene() {
    kite::log("StartScene---");
    Global::getInstance()->mStartScene = this;
}

StartScene::~StartScene() {
    kite::log("StartScene---over");
    unschedule(static_cast<SEL_SCHEDULE>(&StartScene::update)); // a layer dropped without cleanup
    // Cleared only while it still points here: a newer StartScene may have registered itself
    // before this one goes.
    if (Global::getInstance()->mStartScene == this) Global::getInstance()->mStartScene = nullptr;
}

// Stops at the first missing resource and returns false; create() then discards the half-built
// layer along with the children added so far.
bool StartScene::init() {
    if (!Layer::init()) return false;
    kite::log("RELEASE");
    resetKeyTime();
    Director* director = Director::getInstance();
    const Size win = director->getWinSize();

    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("res/game/gameui_scale9.plist");
    frames->addSpriteFramesWithFile("res/mains/mainbg.plist");

    // The frame is looked up by name first, so a missing one ends in the logged failure below
    // instead of reaching the sprite factory.
    Sprite* background = frames->getSpriteFrameByName("mainbg.png")
                             ? Sprite::createWithSpriteFrameName("mainbg.png")
                             : nullptr;
    if (!background) return launcherMissing("mainbg.png");
    background->setPosition(win.width * 0.5f, win.height * 0.5f);
    const Size& backgroundSize = background->getContentSize();
    // Width and height are scaled separately to fill the window, without keeping the proportions:
    // a 640x480 picture in a 1280x720 window gets 2 and 1.5. The test keeps an empty picture from
    // dividing by zero.
    if (backgroundSize.width > 0 && backgroundSize.height > 0) {
        background->setScaleX(win.width / backgroundSize.width);
        background->setScaleY(win.height / backgroundSize.height);
    }
    addChild(background, 0);

    Sprite* logo = Sprite::create("res/init/init_logo.png");
    if (!logo) return launcherMissing("res/init/init_logo.png");
    logo->setAnchorPoint(Vec2(0.5f, 0.5f));
    logo->setPosition(win.width * 0.5f, win.height * 0.5f);
    addChild(logo, 0);

    const float scale = director->getContentScaleFactor();
    kite::log("screen size=%f-%f", win.width, win.height);
    kite::log("scale=%f", scale);
    // Divided by the content scale and cut to a whole number: a scale of 2 gives 12, a scale of
    // 1.5 gives 16.
    const int fontSize = static_cast<int>(24 / scale);

    const std::string& first = LauncherTexts::get().initializing;
    LabelTTF* status = makeLauncherLabel(first, fontSize);
    if (!status) return launcherMissing("status label");
    status->setAnchorPoint(Vec2(0.5f, 0.0f));
    status->setPosition(win.width * 0.5f, win.height * 0.01f);
    status->setVisible(true);
    status->setColor(Color3B(255, 255, 255));
    // showLoadText() finds the label again by this tag; no pointer to it is kept.
    addChild(status, 1, kStatusTag);
    reportStatus(first);

    Global* global = Global::getInstance();
    std::string versionText = global->mShowVersion;
    const size_t local = global->mServerUrl.find("192.168.");
    kite::log("local index==%d", local == std::string::npos ? -1 : static_cast<int>(local));
    // A local-network server address also marks the run as local, which makes update() skip the
    // pack download. Both suffixes then apply: "1.0" becomes "1.0_local_test", while a run already
    // marked local by other means shows "1.0_test".
    if (local != std::string::npos) {
        versionText += "_local";
        global->mIsLocal = true;
    }
    if (global->mIsLocal) versionText += "_test";

    LabelTTF* version = makeLauncherLabel(versionText, fontSize);
    if (!version) return launcherMissing("version label");
    version->setAnchorPoint(Vec2(0.0f, 0.0f));
    version->setPosition(0, 0);
    version->setColor(Color3B(255, 255, 255));
    addChild(version, 1, kVersionTag);
    return true;
}

void StartScene::onEnter() {
    Layer::onEnter();
    // The tick starts here and not in init(), so no launch step runs before the layer has entered
    // a scene.
    schedule(static_cast<SEL_SCHEDULE>(&StartScene::update), 0.1f);
}

// One tick of the launch. The retain() at the top keeps the layer alive through every step, so
// each way out, the early returns included, needs its own release().
void StartScene::update(float) {
    retain(); // a step may replace the scene
    Global* global = Global::getInstance();
    const LauncherTexts& texts = LauncherTexts::get();
    // Runs before the GameLogic test below, so a missing GameLogic does not hold it back, and it
    // is not repeated on later ticks.
    if (mFirstUpdate) {
        mFirstUpdate = false;
        initInSecondFrame();
    }
    GameLogic* logic = global->mGameLogic;
    if (!logic) {
        release();
        return;
    }
    // mVersionReceived stays set; mVersionHandled is what keeps the same reply from being checked
    // again on the next tick. It is set before checkVersion() is called.
    if (logic->mVersionReceived && !logic->mVersionHandled) {
        logic->mVersionHandled = true;
        logic->checkVersion();
        if (logic->mVersionData) logic->savePortalUrl(logic->mVersionData->portalUrl);
    }
    if (logic->mVersionChecked) {
        logic->mVersionChecked = false;
        // Mode 0 or below goes straight to the pack check, which the next block takes up in this
        // same tick. Mode 2 shows the forced notice and other positive modes the optional one;
        // neither raises mGoDownloadCheck here.
        if (global->mUpdateMode <= 0) {
            logic->mGoDownloadCheck = true;
        } else {
            showLoadText(texts.versionChecked);
            showNotice(texts.title, logic->mVersionData ? logic->mVersionData->uploadMsg : std::string(),
                       global->mUpdateMode == 2 ? NoticeLayer::kUpdateForced : NoticeLayer::kUpdateOffered,
                       0);
        }
    }
    if (logic->mGoDownloadCheck) {
        logic->mGoDownloadCheck = false;
        if (logic->mHasNewRes) {
            logic->mHasNewRes = false;
            // A local run drops the new packs and goes on to the scripts. The early return leaves
            // mStartScript set, so startLoadScript() runs on the next tick.
            if (global->mIsLocal) {
                logic->mStartScript = true;
                release();
                return;
            }
            showLoadText(texts.versionChecked);
            showNotice(texts.title, texts.needDownload + logic->mDownloadText, NoticeLayer::kDownload, 0);
        } else {
            logic->mStartScript = true;
        }
    }
    if (logic->mStartDownload) {
        logic->mStartDownload = false;
        showLoadText(texts.downloadStarting);
        logic->startUpdateRes();
    }
    // A failed load asks for the version again. The reload text is reported but soon replaced,
    // since loadVersionInfo() sets its own status line.
    if (logic->mLoadError) {
        logic->mLoadError = false;
        showLoadText(texts.reload);
        loadVersionInfo();
    }
    if (logic->mDownloading) showProgress();
    // mStartScript is not cleared, so mScriptsNotStarted is what limits main.js to one start per
    // layer.
    if (logic->mStartScript && mScriptsNotStarted) {
        mScriptsNotStarted = false;
        startLoadScript();
    }
    release();
}

// Adds the bytes of the running download to those counted in mResuploadsize, then shows the sum as
// a percentage of mResAllSize together with the latest speed.
void StartScene::showProgress() {
    Global* global = Global::getInstance();
    GameLogic* logic = global->mGameLogic;
    if (!logic) return;
    const int64_t now = getCurrentMillis();
    // Zero means that no sample has been taken yet; loadVersionInfo() puts it back to zero.
    if (mSpeedTime == 0) {
        mSpeedTime = now;
        mSpeedBytes = 0;
        if (!global->mHttpDownload) kite::log("launcher: no HttpDownload to count the bytes of");
    }
    const int64_t loaded = global->mHttpDownload ? global->mHttpDownload->getLoadedSize() : 0;
    const int64_t done = addSizes(logic->mResuploadsize, loaded);
    if (now - mSpeedTime > kSpeedSampleMillis) {
        // Bytes per millisecond divided by 1.024 gives units of 1024 bytes per second: 204800
        // bytes in 250 ms are 819.2, shown as 800.0 k/s. A byte count that has dropped since the
        // last sample would give a negative speed, shown as 0.
        const double speed =
            static_cast<double>(done - mSpeedBytes) / static_cast<double>(now - mSpeedTime) / 1.024;
        mSpeed = speed < 0 ? 0.0f : static_cast<float>(speed);
        mSpeedBytes = done;
        mSpeedTime = now;
    }
    // A total of zero counts as complete, which also avoids the division. Otherwise 300 of 1200
    // bytes show as 25.00%, and anything beyond the total is held at 100.
    float percent = 100.0f;
    if (logic->mResAllSize != 0)
        percent =
            static_cast<float>(static_cast<double>(done) / static_cast<double>(logic->mResAllSize) * 100.0);
    if (percent > 100.0f) percent = 100.0f;
    char line[256];
    // snprintf() cuts a long text to fit the buffer, so the figures at the end are the first to
    // go.
    std::snprintf(line, sizeof line, "%s %.02f%%  %.01f k/s", LauncherTexts::get().downloading.c_str(),
                  static_cast<double>(percent), static_cast<double>(mSpeed));
    showLoadText(line);
}

void StartScene::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
    kite::log("onKeyReleased==%d", keyCode);
    if (keyCode != kBackKey) return;
    kite::log("onKeyReleased1==%d", keyCode);
    const int64_t now = getCurrentMillis();
    const int64_t apart = now - mLastBackKeyTime;
    // The gap is tested on both sides of zero because a clock set back between two presses makes
    // it negative.
    if (apart < kDoubleClickMillis && apart > -kDoubleClickMillis) kite::log("isdoubleclick");
    mLastBackKeyTime = now;
}

void StartScene::resetKeyTime() {
    mLastBackKeyTime = 0;
}

// Keeps at most one panel on the layer: an existing one is shown again and refilled, so a new
// notice takes the place of the last. The type goes to setTexts() each time because create() sees
// only the first one.
void StartScene::showNotice(const std::string& title, const std::string& text, int type, int subValue) {
    kite::log("showNotice---");
    // The runner follows the launch by this line.
    kite::log("notice %d: %s | %s", type, title.c_str(), text.c_str());
    auto* notice = dynamic_cast<NoticeLayer*>(getChildByTag(kNoticeTag));
    if (notice) {
        notice->setVisible(true);
    } else {
        notice = NoticeLayer::create(type);
        if (!notice) {
            kite::log("launcher: the notice panel cannot be made");
            return;
        }
        const Size& win = Director::getInstance()->getWinSize();
        notice->setPosition(win.width * 0.5f, win.height * 0.5f);
        addChild(notice, 50, kNoticeTag);
    }
    notice->setTexts(title, text, type, subValue);
    scheduleAutoAnswer(notice);
}

void StartScene::showLoadText(const std::string& text) {
    auto* label = dynamic_cast<LabelTTF*>(getChildByTag(kStatusTag));
    if (!label) return;
    if (text.empty()) {
        label->setVisible(false);
        return;
    }
    // An empty text hides the label but leaves its string, so showing the same text again is
    // reported as a change without a new layout.
    const bool textChanged = label->getString() != text;
    const bool changed = !label->isVisible() || textChanged;
    label->setVisible(true);
    // The progress line comes every tick; the label is laid out again only for a new text.
    if (textChanged) label->setString(text);
    if (changed) reportStatus(text);
}

// Only a state other than 0 and 1 sends the version request from here; 1 and 0 put up a notice and
// stop.
void StartScene::checknet() {
    kite::log("checknet---");
    GameLogic* logic = launcherLogic("the network check");
    if (!logic) return;
    const int state = logic->getNetState();
    kite::log("NetState==%d", state);
    const LauncherTexts& texts = LauncherTexts::get();
    if (state == 1) {
        showNotice(texts.title, texts.cellular, NoticeLayer::kCellular, 0);
    } else if (state == 0) {
        // The count alternates the two messages: 1 picks noNetworkCheck, 2 picks noNetwork. Going
        // back to 0 after 100 keeps it small.
        if (++logic->mNetCheckCount > 100) logic->mNetCheckCount = 0;
        const std::string& message = logic->mNetCheckCount % 2 ? texts.noNetworkCheck : texts.noNetwork;
        showNotice(texts.title, message, NoticeLayer::kNoNetwork, 0);
        showLoadText(texts.noNetwork);
    } else {
        loadVersionInfo();
    }
}

// The portal setting wins over the choice between server and login address. Without a GameLogic
// the portal address is empty.
std::string StartScene::versionRequestBase() {
    Global* global = Global::getInstance();
    if (global->mUsePortal) {
        GameLogic* logic = launcherLogic("the portal address");
        return logic ? logic->getPortalUrl(global->mPortalIndex) : std::string();
    }
    return global->mUseServerUrl ? global->mServerUrl : global->mLoginUrl;
}

// The values are encoded so that a character such as & inside one cannot start a new parameter.
// The base and the path are joined as they are, with no slash put between them.
std::string StartScene::versionRequestUrl(const std::string& base) {
    const Global* global = Global::getInstance();
    return base + global->mVersionPath + "?version=" + urlEncode(global->mVersion) +
           "&agent=" + urlEncode(global->mAgent) + "&deviceType=" + urlEncode(global->mDevicePlatfrom);
}

// Also the way back in after a load error, so the speed sample is cleared first; the next download
// then starts a fresh one.
void StartScene::loadVersionInfo() {
    mSpeedBytes = 0;
    mSpeedTime = 0;
    mSpeed = 0;
    kite::log("loadVersionInfo");
    showLoadText(LauncherTexts::get().checkingVersion);
    Global* global = Global::getInstance();
    const std::string base = versionRequestBase();
    const std::string url = versionRequestUrl(base);
    // Both avatar addresses follow the base chosen for this request and are set even when no
    // client is there to send it. The base must bring its own closing slash.
    global->mAvatarUrl = base + "avatar/";
    global->mUpAvatarUrl = base + "upAvatar.do";
    if (!global->mWebHttpClient) {
        kite::log("launcher: no WebHttpClient for the version request");
        return;
    }
    global->mWebHttpClient->addRequest("version", url, "get", "");
}

void StartScene::startLoadScript() {
    kite::log("startLoadScript---");
    Global* global = Global::getInstance();
    GameLogic* logic = global->mGameLogic;
    // The notice and the choice of hall depend on version data; without it the scripts are started
    // all the same.
    if (logic && logic->mVersionData) {
        if (!logic->mVersionData->msg.empty()) logic->showSysNotice(logic->mVersionData->msg);
        logic->setCurHall(logic->getBestHallServer());
        kite::log("HallList len==%ld", static_cast<long>(logic->mHallList.size()));
    }
    // Set before runScript(), so whatever main.js calls already sees the scripts as running.
    global->mScriptRunning = true;
    if (!ScriptingCore::hasInstance()) {
        kite::log("launcher: no script host to run main.js");
        return;
    }
    ScriptingCore::getInstance()->runScript("main.js");
}

// Called from the first update(), once the start screen is already built.
void StartScene::initInSecondFrame() {
    kite::log("---------------\ninitInSecondFrame");
    checknet();
    if (Global::getInstance()->mAgent == "apple") {
        iosInitIAP();
        iosInitSDK();
    }
}

} // namespace kite::app
