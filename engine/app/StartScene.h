#pragma once

#include "2d/layers/Layer.h"

#include <cstdint>
#include <string>

namespace kite {
class Scene;
}

namespace kite::app {

// The app's scene layers.
class CBaseGScene : public Layer {};

// The launcher: the start screen with its status line and version label; its update, every
// 0.1 s, drives the network check, the version request, the update offers, the pack download
// and the start of main.js.
class StartScene : public CBaseGScene {
public:
    static constexpr int kStatusTag = 8888;
    static constexpr int kVersionTag = 8001;
    static constexpr int kNoticeTag = 88888;

    // Runs the launcher: replaces the running scene or runs the first one. Null when the layer
    // cannot be made (the missing resource is logged).
    static Scene* scene();
    static StartScene* create();

    StartScene();
    ~StartScene() override;

    bool init() override;
    void onEnter() override;
    void update(float delta) override;
    void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event) override;

    virtual void resetKeyTime();
    virtual void showNotice(const std::string& title, const std::string& text, int type, int subValue);

    void showLoadText(const std::string& text);
    void checknet();
    void loadVersionInfo();
    void startLoadScript();
    void initInSecondFrame();

    int64_t mLastBackKeyTime = 0;
    int64_t mSpeedBytes = 0;
    int64_t mSpeedTime = 0;
    float mSpeed = 0;
    bool mFirstUpdate = true;
    bool mScriptsNotStarted = true;

    // The version request's base address (server, portal or login address) and its address.
    static std::string versionRequestBase();
    static std::string versionRequestUrl(const std::string& base);

private:
    // The download's percentage and speed on the status line.
    void showProgress();
};

} // namespace kite::app
