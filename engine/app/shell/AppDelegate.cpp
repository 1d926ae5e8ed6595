/*
 * Brings the app up and passes background and foreground changes on to the director, the sound
 * engine and the game logic. Launching runs in a fixed order: the view, the global data and paths,
 * leftover files, the game logic with its search paths, the script host with its boot scripts, the
 * native service and last the launcher scene. The GameLogic object lives in Global, not in the
 * delegate, and the later steps rely on it.
 */
#include "app/shell/AppDelegate.h"

#include "app/AppHelpers.h"
#include "app/GameJSB.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/PackUnzip.h"
#include "app/StartScene.h"
#include "app/shell/AppRegistrations.h"
#include "app/shell/AppShell.h"
#include "audio/SimpleAudioEngine.h"
#include "base/FileIO.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/ScriptEngineManager.h"
#include "bindings/ScriptingCore.h"
#include "core/Director.h"
#include "core/GLView.h"

namespace kite::app {

// The hooks reach this object later through Application::getInstance().
AppDelegate::AppDelegate() {
    shell::installLifecycleHooks();
}

AppDelegate::~AppDelegate() {
    ScriptEngineManager::destroyInstance();
}

// A 1334 by 750 frame gives 1334 / 750 * 640 = 1138.3, cut to 1138 by 640. The height must not be
// zero.
Size AppDelegate::designSizeFor(const Size& frame) {
    const float width = frame.width / frame.height * 640.0f;
    return Size(static_cast<float>(static_cast<int>(width)), 640.0f);
}

bool AppDelegate::applicationDidFinishLaunching() {
    Director* director = Director::getInstance();
    GLView* glView = director->getOpenGLView();
    const Size design = designSizeFor(director->getWinSize());
    // A view that is already set is kept; either way it gets the design size below.
    if (!glView) {
        glView = GLView::createWithRect("hellojs", Rect(0.0f, 0.0f, design.width, design.height), 1.0f);
        director->setOpenGLView(glView);
    }
    glView->setDesignResolutionSize(design.width, design.height, ResolutionPolicy::SHOW_ALL);
    director->setAnimationInterval(1.0 / 30.0);
    log("cpp start---");

    Global* global = Global::getInstance();
    global->initData();
    const std::string updatePath = getUpdatePath();
    const std::string resPath = getResPath();
    log("scriptpath==%s", updatePath.c_str());
    log("mOpenUrlData=%s", global->mOpenUrlData.c_str());
    // The pack folders whole (old or new) before any script is looked up in them.
    cleanStaleStaging();
    // A kill during a store's save leaves its temporary file beside the store.
    const platform::Folders& folders = platform::folders();
    for (const std::string& folder :
         {folders.preferences(), folders.keychain(), folders.dataRoot + "Library/"})
        platform::removeStaleTemporaryFiles(folder);
    // Made once and kept in Global, so another launch would not add the search paths again. Each
    // call puts its path in front: updatePath, added last, is searched before resPath.
    if (!global->mGameLogic) {
        global->mGameLogic = new GameLogic();
        global->mGameLogic->addSearchPathFront(resPath);
        global->mGameLogic->addSearchPathFront(updatePath);
    }

    ScriptingCore* host = ScriptingCore::getInstance();
    // The registrations must be added before start(), and the boot script needs a started host.
    addAppRegisterCallbacks(host);
    host->start();
    host->runScript("script/jsb_boot.js");
    ScriptEngineManager::getInstance()->setScriptEngine(host);
    host->runScript("src/GameConfig.js");

    // Making the shared instance clears the service pointer: set it after.
    GameJSB::sharedGJSB();
    GameJSB::setService(global->mGameLogic);
    global->mGameLogic->initGameData();

    // On failure the shell's finishLaunching is skipped, and the status 1 is left for
    // launchStatus().
    if (!StartScene::scene()) {
        log("the launcher could not be made; the app stops");
        _launchStatus = 1;
        return false;
    }
    shell::finishLaunching();
    return true;
}

// The game logic is told last, when animation and sound are already halted. It is null until the
// launch has created it, hence the check.
void AppDelegate::applicationDidEnterBackground() {
    Director::getInstance()->stopAnimation();
    sound::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
    sound::SimpleAudioEngine::getInstance()->pauseAllEffects();
    if (GameLogic* logic = Global::getInstance()->mGameLogic) logic->applicationDidEnterBackground();
}

void AppDelegate::applicationWillEnterForeground() {
    Director::getInstance()->startAnimation();
    sound::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
    sound::SimpleAudioEngine::getInstance()->resumeAllEffects();
    if (GameLogic* logic = Global::getInstance()->mGameLogic) logic->applicationWillEnterForeground();
}

} // namespace kite::app
