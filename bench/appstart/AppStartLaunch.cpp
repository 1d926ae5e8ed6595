/*
 * Runs one of two start-ups on the process-wide director and script host and reports success as a
 * bool. Whether AppDelegate.h is found at compile time decides how: with it, launchApp goes
 * through the delegate and launchFloor borrows the app's design size and registrations; without
 * it, local versions serve both. Where a launch is spelled out here, the design resolution comes
 * first, then registrations, host start, a script and the engine's installation, and the scene
 * last. Nothing is torn down afterwards.
 */
#include "AppStartLaunch.h"

#include "2d/Sprite.h"
#include "base/ScriptEngineManager.h"
#include "base/linux/Folders.h"
#include "bindings/ScriptingCore.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "renderer/Texture2D.h"

#include <fstream>
#include <string>

#if __has_include("app/shell/AppDelegate.h")
#include "app/shell/AppDelegate.h"
#include "app/shell/AppRegistrations.h"
#define KITE_BENCH_HAS_APP_DELEGATE 1
#else
// Before the app's shell exists: its start-up spelled out from the app library's names, and the
// registrations that exist, padded to 21 with empty ones.
#include "app/AppHelpers.h"
#include "app/GameJSB.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/StartScene.h"
#include "bindings/auto/core/CoreModule.h"
#include "bindings/manual/JavaScriptObjCBridge.h"
#include "bindings/manual/LocalStorageScript.h"
#include "bindings/manual/ManualRegistration.h"
#include "bindings/manual/OpenGLManual.h"
#include "bindings/network/NetworkBindings.h"
#endif

namespace kite::bench {

namespace {

// With the delegate present only launchFloor uses this rate, so it has to match the delegate's own
// for the two launches to stay comparable.
constexpr int kFrameRate = 30;

#ifdef KITE_BENCH_HAS_APP_DELEGATE
Size designSize(const Size& frame) {
    return app::AppDelegate::designSizeFor(frame);
}

// A registration added to the app's own function enters the floor too.
void addRegistrations(ScriptingCore* host) {
    app::addAppRegisterCallbacks(host);
}
#else
// The height is fixed at 640 and the width follows the frame's aspect, cut to a whole number: 1920
// x 1080 gives 1137.78, so 1137 x 640. The frame's height must not be zero.
Size designSize(const Size& frame) {
    return Size(static_cast<float>(static_cast<int>(frame.width / frame.height * 640.0f)), 640.0f);
}

void emptyRegistration(JSContext*, JS::HandleObject) {}

void addRegistrations(ScriptingCore* host) {
    const ScriptingCore::RegisterCallback present[] = {
        register_all_kite,           register_all_kite_manual,
        register_all_system,         register_all_opengl,
        register_all_XMLHttpRequest, register_all_websocket,
        register_all_socketio,       register_all_javascript_objc_bridge,
    };
    for (ScriptingCore::RegisterCallback callback : present) host->addRegisterCallback(callback);
    // One callback is added once only, so the padding is a single empty registration.
    host->addRegisterCallback(emptyRegistration);
}
#endif

// Needs the GL view already set on the director, as both the window size and the view are used
// unchecked.
void setDesignResolution() {
    Director* director = Director::getInstance();
    const Size design = designSize(director->getWinSize());
    director->getOpenGLView()->setDesignResolutionSize(design.width, design.height,
                                                       ResolutionPolicy::SHOW_ALL);
    // The 1.0 keeps the division in floating point; 1 / 30 in integers would be 0.
    director->setAnimationInterval(1.0 / kFrameRate);
}

} // namespace

bool launchApp() {
#ifdef KITE_BENCH_HAS_APP_DELEGATE
    // Kept to the process's end, which the benchmark's child reaches without teardown.
    auto* delegate = new app::AppDelegate();
    // The status is read only once the delegate has reported success, and only 0 passes.
    return delegate->applicationDidFinishLaunching() && delegate->launchStatus() == 0;
#else
    setDesignResolution();
    app::Global* global = app::Global::getInstance();
    global->initData();
    // Assigned before the search paths, setService and initGameData, which all go through this
    // pointer.
    global->mGameLogic = new app::GameLogic();
    global->mGameLogic->addSearchPathFront(app::getResPath());
    global->mGameLogic->addSearchPathFront(app::getUpdatePath());
    ScriptingCore* host = ScriptingCore::getInstance();
    addRegistrations(host);
    host->start();
    host->runScript("script/jsb_boot.js");
    ScriptEngineManager::getInstance()->setScriptEngine(host);
    host->runScript("src/GameConfig.js");
    GameJSB::sharedGJSB();
    GameJSB::setService(global->mGameLogic);
    global->mGameLogic->initGameData();
    // The result rests on the scene alone; what the two runScript calls return plays no part.
    return app::StartScene::scene() != nullptr;
#endif
}

bool launchFloor(bool withSprite) {
    setDesignResolution();
    // The name is appended directly, so dataRoot has to end in a separator.
    const std::string empty = platform::folders().dataRoot + "empty.js";
    // The temporary stream creates or empties the file and closes it at the end of this statement,
    // before the script is run.
    std::ofstream(empty).flush();
    ScriptingCore* host = ScriptingCore::getInstance();
    addRegistrations(host);
    host->start();
    const bool ran = host->runScript(empty.c_str());
    ScriptEngineManager::getInstance()->setScriptEngine(host);
    Scene* scene = Scene::create();
    if (withSprite) {
        // Four RGBA pixels of 4 bytes each, white and opaque black in a 2 x 2 checker.
        static const unsigned char kPixels[16] = {255, 255, 255, 255, 0,   0,   0,   255,
                                                  0,   0,   0,   255, 255, 255, 255, 255};
        auto* texture = new Texture2D();
        texture->initWithData(kPixels, sizeof kPixels, Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
        Sprite* sprite = Sprite::createWithTexture(texture);
        // Gives up the reference from new, leaving the texture to the sprite.
        texture->release();
        const Size size = Director::getInstance()->getWinSize();
        sprite->setPosition(size.width / 2, size.height / 2);
        // The 2 x 2 texture becomes 128 units a side.
        sprite->setScale(64);
        scene->addChild(sprite);
    }
    Director::getInstance()->runWithScene(scene);
    // A failed script run still gets its scene; the failure is reported only here.
    return ran;
}

} // namespace kite::bench
