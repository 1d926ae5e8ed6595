/*
 * Builds and removes the surroundings of the launcher tests: a temporary resource folder, a
 * headless view, and a Global holding a GameLogic and a WebHttpClient. SetUp makes these in order
 * of dependence and TearDown takes them down from the running scene outwards, putting back search
 * paths and device profile. The images are solid colours written as PNG files and sheets, so a
 * test can tell from one pixel which image was drawn. The remaining helpers start a launcher, step
 * time and find its notice, labels and buttons.
 */
#include "LauncherFixture.h"

#include "2d/sprites/SpriteFrameCache.h"
#include "2d/text/LabelTTF.h"
#include "base/AutoreleasePool.h"
#include "base/FileUtils.h"
#include "core/Director.h"
#include "platform/DeviceProfile.h"
#include "platform/PngWriter.h"
#include "support/HeadlessScene.h"

#include <filesystem>
#include <fstream>

namespace kite::app::launchertest {
namespace {

using SheetRgba = std::array<uint8_t, 4>;

// A sheet image: frames side by side, each one solid colour.
struct LauncherSheetFrame {
    const char* name;
    int width;
    int height;
    SheetRgba colour;
};

// Writes the same four RGBA bytes for each pixel and makes the parent folder first, since the
// fixture folder starts empty.
void writeSolidPng(const std::string& path, int width, int height, const SheetRgba& colour) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < width * height; ++i) pixels.insert(pixels.end(), colour.begin(), colour.end());
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_TRUE(platform::writePng(path, pixels.data(), width, height)) << path;
}

// <stem>.png with the frames in a row and <stem>.plist naming them.
void writeSheet(const std::string& stem, const std::vector<LauncherSheetFrame>& frames) {
    // The sheet is as wide as all frames together and as high as the tallest; space below a
    // shorter frame stays zero, which is transparent.
    int width = 0, height = 0;
    for (const LauncherSheetFrame& frame : frames) {
        width += frame.width;
        height = std::max(height, frame.height);
    }
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 0);
    std::string plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                        "<key>frames</key>\n<dict>\n";
    int x = 0;
    for (const LauncherSheetFrame& frame : frames) {
        // Pixels are stored row by row over the full sheet width. With two frames of 24 x 24 the
        // sheet is 48 wide, so row 1, column 0 of the second frame is pixel 1 * 48 + 24 = 72, at
        // byte 288.
        for (int row = 0; row < frame.height; ++row)
            for (int column = 0; column < frame.width; ++column)
                std::copy(frame.colour.begin(), frame.colour.end(),
                          pixels.begin() + (static_cast<ptrdiff_t>(row) * width + x + column) * 4);
        // Zero offsets and an original size equal to the frame size describe a frame that was not
        // trimmed, so it is placed without any shift.
        plist += "<key>" + std::string(frame.name) + "</key>\n<dict>\n<key>x</key><real>" +
                 std::to_string(x) + "</real>\n<key>y</key><real>0</real>\n<key>width</key><real>" +
                 std::to_string(frame.width) + "</real>\n<key>height</key><real>" +
                 std::to_string(frame.height) +
                 "</real>\n<key>offsetX</key><real>0</real>\n<key>offsetY</key><real>0</real>\n"
                 "<key>originalWidth</key><integer>" +
                 std::to_string(frame.width) + "</integer>\n<key>originalHeight</key><integer>" +
                 std::to_string(frame.height) + "</integer>\n</dict>\n";
        x += frame.width;
    }
    plist += "</dict>\n</dict>\n</plist>\n";
    std::filesystem::create_directories(std::filesystem::path(stem).parent_path());
    ASSERT_TRUE(platform::writePng(stem + ".png", pixels.data(), width, height)) << stem;
    std::ofstream(stem + ".plist") << plist;
}

} // namespace

void LauncherTest::SetUp() {
    // A fatal assertion here skips the test body, but TearDown still runs; that is why it checks
    // _client, _logic and root.
    ASSERT_TRUE(context.isReady());
    Global::resetForTest();
    platform::resetDeviceProfile();
    root = kite::test::makeTempFolder("kite-launcher");
    ASSERT_FALSE(root.empty());
    // Saved before the fixture folder is added, so that TearDown can restore the list without it.
    _savedSearchPaths = FileUtils::getInstance()->getSearchPaths();
    FileUtils::getInstance()->addSearchPath(root, true);

    GLView* view = GLView::createWithPlatformView(context.view());
    ASSERT_NE(view, nullptr);
    // The design size equals the view size, so design units and pixels coincide and tests can use
    // one set of numbers for both.
    view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::SHOW_ALL);
    stepper.director()->setOpenGLView(view);
    stepper.director()->setContentScaleFactor(1.0f);

    // new leaves one reference with the fixture, which TearDown releases; the client below comes
    // from create() and needs its own retain for the same purpose.
    _logic = new GameLogic();
    global()->mGameLogic = _logic;
    _client = WebHttpClient::create();
    _client->retain();
    // Queued, not sent: the tests read the queue.
    _client->mBusy = true;
    global()->mWebHttpClient = _client;
}

void LauncherTest::TearDown() {
    // The running scene goes first, while the objects it may use still exist. Then the cached
    // frames and the pooled objects go, and only after that are the client and the logic released.
    stepper.purge();
    SpriteFrameCache::destroyInstance();
    PoolManager::getInstance()->getCurrentPool()->clear();
    FileUtils::getInstance()->setSearchPaths(_savedSearchPaths);
    // Lookups remembered from this test point into a folder that is about to vanish and must not
    // reach the next test.
    FileUtils::getInstance()->purgeCachedEntries();
    if (_client) _client->release();
    if (_logic) _logic->release();
    Global::resetForTest();
    platform::resetDeviceProfile();
    if (!root.empty()) std::filesystem::remove_all(root);
}

void LauncherTest::writeImages(const LauncherImages& images) {
    if (images.background)
        writeSheet(root + "res/mains/mainbg", {{"mainbg.png", 24, 16, LauncherColours::kBackground}});
    // Both panel images share one sheet, the inner one starting at x = 24.
    if (images.panel)
        writeSheet(root + "res/game/gameui_scale9", {{"bg_panel_new.png", 24, 24, LauncherColours::kPanel},
                                                     {"bg_inner1_new.png", 24, 24, LauncherColours::kInner}});
    if (images.logo) writeSolidPng(root + "res/init/init_logo.png", 40, 40, LauncherColours::kLogo);
    if (images.button) writeSolidPng(root + "res/init/init_button.png", 100, 40, LauncherColours::kButton);
}

StartScene* LauncherTest::runLauncher() {
    // scene() may give null, and then nothing is stepped. Otherwise the launcher is read from
    // Global after the frames, not from the scene.
    Scene* scene = StartScene::scene();
    if (!scene) return nullptr;
    stepper.tick();
    stepper.step();
    return global()->mStartScene;
}

void LauncherTest::stepSeconds(float seconds) {
    // Adding 0.5 rounds to the nearest frame instead of cutting off: 0.01 s is 0.6 of a frame and
    // steps one, 0.008 s is 0.48 and steps none.
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    stepper.steps(frames);
}

void LauncherTest::changeProfile(const std::function<void(platform::DeviceProfile&)>& change) {
    // Works on a copy of the whole profile and sets it back, so fields the change doesn't touch
    // keep their values.
    platform::DeviceProfile profile = platform::deviceProfile();
    change(profile);
    platform::setDeviceProfile(profile);
}

void LauncherTest::setAutoAnswer(const std::string& answer) {
    changeProfile([&answer](platform::DeviceProfile& profile) { profile.autoAnswer = answer; });
}

void QuietLauncherTest::SetUp() {
    // Must come first: it resets the device profile, which would wipe the answer set below, and
    // makes the folder the images go into.
    LauncherTest::SetUp();
    setAutoAnswer("none");
    // An empty initializer keeps the defaults of LauncherImages, which are all true, so all four
    // images are written.
    writeImages({});
}

StartScene* QuietLauncherTest::makeLauncher() {
    StartScene* launcher = StartScene::create();
    if (launcher) launcher->mFirstUpdate = false;
    return launcher;
}

NoticeLayer* LauncherTest::notice(StartScene* launcher) const {
    // Gives null for a missing launcher, a missing child and a child of another type alike.
    return launcher ? dynamic_cast<NoticeLayer*>(launcher->getChildByTag(StartScene::kNoticeTag)) : nullptr;
}

std::string LauncherTest::labelText(Node* parent, int tag) {
    auto* label = parent ? dynamic_cast<LabelTTF*>(parent->getChildByTag(tag)) : nullptr;
    return label ? label->getString() : std::string();
}

Vec2 LauncherTest::buttonPixel(NoticeLayer* notice, int tag) {
    // The notice, its menu and the tagged button must exist; callers check the notice before
    // asking.
    Node* button = notice->getChildByTag(NoticeLayer::kMenuTag)->getChildByTag(tag);
    const Size& size = button->getContentSize();
    return button->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f));
}

Vec2 LauncherTest::buttonTouchPoint(NoticeLayer* notice, int tag) {
    const Vec2 world = buttonPixel(notice, tag);
    // Turns the y axis over for touches: a button centre at y = 121.6 in a view 480 high becomes
    // 358.4.
    return Vec2(world.x, kHeight - world.y);
}

} // namespace kite::app::launchertest
