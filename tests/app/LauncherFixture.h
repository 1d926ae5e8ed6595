#pragma once

#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/NoticeLayer.h"
#include "app/StartScene.h"
#include "app/WebHttpClient.h"
#include "core/GLView.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kite::platform {
struct DeviceProfile;
}

namespace kite::app::launchertest {

// The colours of the launcher's fixture images.
struct LauncherColours {
    static constexpr std::array<uint8_t, 4> kBackground = {20, 40, 120, 255};
    static constexpr std::array<uint8_t, 4> kLogo = {200, 30, 30, 255};
    static constexpr std::array<uint8_t, 4> kPanel = {90, 90, 90, 255};
    static constexpr std::array<uint8_t, 4> kInner = {230, 230, 200, 255};
    static constexpr std::array<uint8_t, 4> kButton = {40, 200, 60, 255};
};

// Which of the launcher's images the fixture writes.
struct LauncherImages {
    bool background = true;
    bool logo = true;
    bool panel = true;
    bool button = true;
};

// A headless view of kWidth x kHeight pixels showing a design of the same size, the launcher's
// images in a fresh folder in front of the search path, a fresh Global with a GameLogic and a
// WebHttpClient (both released at the end) and a device profile put back at the end.
inline bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& each : lines)
        if (each == line) return true;
    return false;
}

// The texts of the "status: " lines among log lines, in order.
inline std::vector<std::string> statusLines(const std::vector<std::string>& lines) {
    std::vector<std::string> statuses;
    for (const std::string& line : lines)
        if (line.rfind("status: ", 0) == 0) statuses.push_back(line.substr(8));
    return statuses;
}

class LauncherTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 720;
    static constexpr int kHeight = 480;

    void SetUp() override;
    void TearDown() override;

    // Writes the chosen images and their sheets under res/ of the fixture folder.
    void writeImages(const LauncherImages& images);
    // StartScene::scene, then the ticks that let it enter; null when no scene was made.
    StartScene* runLauncher();
    // Steps the Director by `seconds` in frames of 1/60 s.
    void stepSeconds(float seconds);
    // Changes the device profile in force.
    static void changeProfile(const std::function<void(platform::DeviceProfile&)>& change);
    static void setAutoAnswer(const std::string& answer);

    GameLogic* logic() const { return _logic; }
    WebHttpClient* client() const { return _client; }
    Global* global() const { return Global::getInstance(); }
    NoticeLayer* notice(StartScene* launcher) const;
    // Text of a launcher label by tag, "" when missing.
    static std::string labelText(Node* parent, int tag);
    // The button's centre in the view's pixels, origin bottom left (for read-back).
    static Vec2 buttonPixel(NoticeLayer* notice, int tag);
    // The button's centre in the view's pixels, origin top left (for touches).
    static Vec2 buttonTouchPoint(NoticeLayer* notice, int tag);

    kite::test::GLTestContext context{kWidth, kHeight};
    kite::test::FrameStepper stepper;
    std::string root;

private:
    GameLogic* _logic = nullptr;
    WebHttpClient* _client = nullptr;
    std::vector<std::string> _savedSearchPaths;
};

// The launcher's images written, nobody answering notices, and launchers made without running:
// their ticks come only from the test.
class QuietLauncherTest : public LauncherTest {
protected:
    void SetUp() override;
    // A launcher past its first update, outside any scene.
    StartScene* makeLauncher();
};

} // namespace kite::app::launchertest
