/*
 * Brings up either the whole app or a minimal script host, so that their start-up times can be
 * compared. Both paths end with a boolean result and leave the drawing of frames to the caller,
 * who must have given the Director its GL view beforehand. The floor uses the app's own design
 * size and registrations, so these costs are present on both sides.
 */
#include "AppStartLaunch.h"

#include "2d/sprites/Sprite.h"
#include "base/Folders.h"
#include "base/ScriptEngineManager.h"
#include "bindings/ScriptingCore.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/Scene.h"
#include "renderer/Texture2D.h"

#include <fstream>
#include <string>

#include "app/shell/AppDelegate.h"
#include "app/shell/AppRegistrations.h"

namespace kite::bench {

namespace {

constexpr int kFrameRate = 30;

Size designSize(const Size& frame) {
    return app::AppDelegate::designSizeFor(frame);
}

void addRegistrations(ScriptingCore* host) {
    app::addAppRegisterCallbacks(host);
}

void setDesignResolution() {
    Director* director = Director::getInstance();
    const Size design = designSize(director->getWinSize());
    director->getOpenGLView()->setDesignResolutionSize(design.width, design.height,
                                                       ResolutionPolicy::SHOW_ALL);
    // The interval is in seconds: 1.0 / 30 is about 33.3 ms per frame.
    director->setAnimationInterval(1.0 / kFrameRate);
}

} // namespace

bool launchApp() {
    // Kept to the process's end, which the benchmark's child reaches without teardown.
    auto* delegate = new app::AppDelegate();
    return delegate->applicationDidFinishLaunching() && delegate->launchStatus() == 0;
}

bool launchFloor(bool withSprite) {
    // Comes first because the sprite's position below is taken from the window size.
    setDesignResolution();
    const std::string empty = platform::folders().dataRoot + "empty.js";
    // Creates or truncates the file; the temporary stream closes at the end of the statement,
    // before runScript opens it.
    std::ofstream(empty).flush();
    ScriptingCore* host = ScriptingCore::getInstance();
    addRegistrations(host);
    host->start();
    const bool ran = host->runScript(empty.c_str());
    ScriptEngineManager::getInstance()->setScriptEngine(host);
    Scene* scene = Scene::create();
    if (withSprite) {
        static const unsigned char kPixels[16] = {255, 255, 255, 255, 0,   0,   0,   255,
                                                  0,   0,   0,   255, 255, 255, 255, 255};
        auto* texture = new Texture2D();
        texture->initWithData(kPixels, sizeof kPixels, Texture2D::PixelFormat::RGBA8888, 2, 2, Size(2, 2));
        Sprite* sprite = Sprite::createWithTexture(texture);
        // Drops the reference from new; the sprite keeps its own.
        texture->release();
        const Size size = Director::getInstance()->getWinSize();
        sprite->setPosition(size.width / 2, size.height / 2);
        sprite->setScale(64);
        scene->addChild(sprite);
    }
    Director::getInstance()->runWithScene(scene);
    // Reports the script's result only; the scene is started even if the script failed.
    return ran;
}

} // namespace kite::bench
