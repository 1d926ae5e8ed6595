/*
 * Builds the launcher's start scene and checks it from creation through its first updates. Images
 * are written to disk first, because creation fails without them; the shared Global and GameLogic
 * objects are set before or between frames, and the scene's children, flags and captured log are
 * read afterwards. Frames are stepped by hand, so a scene change or a scheduled update happens
 * only when a test steps the director.
 */
#include "LauncherFixture.h"

#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "2d/text/LabelTTF.h"
#include "base/FileUtils.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "renderer/TextureCache.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <filesystem>

namespace kite::app::launchertest {
namespace {

class StartSceneInitTest : public LauncherTest {};

// The first three fields are set before the launcher is created; the rest is what creation must
// produce from them.
struct VersionLabelCase {
    const char* serverUrl;
    bool localBefore;
    float contentScale;
    const char* versionText;
    bool localAfter;
    float fontSize;
    const char* localIndexLine;
};

TEST_F(StartSceneInitTest, BuildsTheStartScreen) {
    // The font size is 24 divided by the content scale: 24 / 2 = 12 and 24 / 3 = 8. The second
    // row's private address turns local mode on by itself; its host begins at offset 7, the index
    // that row logs. The third row finds no such address and logs -1, but keeps the local mode it
    // was given and gets a different suffix.
    const VersionLabelCase cases[] = {
        {"https://hall.example/", false, 1.0f, "v0.1.0", false, 24, "local index==-1"},
        {"http://192.168.1.5:8080/", false, 2.0f, "v0.1.0_local_test", true, 12, "local index==7"},
        {"", true, 3.0f, "v0.1.0_test", true, 8, "local index==-1"},
    };
    writeImages({});
    for (const VersionLabelCase& c : cases) {
        SCOPED_TRACE(c.serverUrl);
        // Creation reads these values to choose the version text and the font size, so they have
        // to be set before create.
        global()->mServerUrl = c.serverUrl;
        global()->mIsLocal = c.localBefore;
        stepper.director()->setContentScaleFactor(c.contentScale);
        // Capturing starts just before creation, so lines from an earlier case cannot satisfy the
        // checks.
        kite::test::LogCapture capture;
        StartScene* launcher = StartScene::create();
        ASSERT_NE(launcher, nullptr);
        const std::vector<std::string> lines = capture.logLines();
        EXPECT_TRUE(hasLine(lines, "StartScene---"));
        EXPECT_TRUE(hasLine(lines, "RELEASE"));
        EXPECT_TRUE(hasLine(lines, c.localIndexLine));
        EXPECT_TRUE(hasLine(lines, "status: 正在初始化,请稍候..."));
        // The layer registers itself while it is being created, before any scene holds it.
        EXPECT_EQ(global()->mStartScene, launcher);
        EXPECT_EQ(global()->mIsLocal, c.localAfter);

        const Size win = stepper.director()->getWinSize();
        ASSERT_EQ(launcher->getChildrenCount(), 4u);
        // Background and logo are fetched by position. They share z-order 0, so the order in which
        // they were added keeps the logo in front.
        auto* background = dynamic_cast<Sprite*>(launcher->getChildren().at(0));
        auto* logo = dynamic_cast<Sprite*>(launcher->getChildren().at(1));
        ASSERT_NE(background, nullptr);
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(background->getLocalZOrder(), 0);
        EXPECT_EQ(background->getPosition(), Vec2(win.width / 2, win.height / 2));
        // Width and height are scaled separately, so the image fills the window whatever its
        // proportions.
        EXPECT_FLOAT_EQ(background->getContentSize().width * background->getScaleX(), win.width);
        EXPECT_FLOAT_EQ(background->getContentSize().height * background->getScaleY(), win.height);
        EXPECT_EQ(logo->getLocalZOrder(), 0);
        EXPECT_EQ(logo->getPosition(), Vec2(win.width / 2, win.height / 2));
        EXPECT_EQ(logo->getAnchorPoint(), Vec2(0.5f, 0.5f));

        auto* status = dynamic_cast<LabelTTF*>(launcher->getChildByTag(StartScene::kStatusTag));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->getLocalZOrder(), 1);
        EXPECT_EQ(status->getString(), "正在初始化,请稍候...");
        EXPECT_EQ(status->getFontName(), "Arial");
        EXPECT_EQ(status->getFontSize(), c.fontSize);
        // Anchored at the middle of its bottom edge, the label grows upwards and to both sides
        // from a point 1% above the window's bottom.
        EXPECT_EQ(status->getAnchorPoint(), Vec2(0.5f, 0.0f));
        EXPECT_EQ(status->getPosition(), Vec2(win.width * 0.5f, win.height * 0.01f));
        EXPECT_EQ(status->getHorizontalAlignment(), TextHAlignment::CENTER);
        EXPECT_EQ(status->getVerticalAlignment(), TextVAlignment::TOP);
        // Zero dimensions mean no fixed box: the label takes the size of its text.
        EXPECT_EQ(status->getDimensions(), Size::ZERO);
        EXPECT_TRUE(status->isVisible());
        EXPECT_EQ(status->getColor(), Color3B(255, 255, 255));

        auto* version = dynamic_cast<LabelTTF*>(launcher->getChildByTag(StartScene::kVersionTag));
        ASSERT_NE(version, nullptr);
        EXPECT_EQ(version->getLocalZOrder(), 1);
        EXPECT_EQ(version->getString(), c.versionText);
        EXPECT_EQ(version->getFontSize(), c.fontSize);
        EXPECT_EQ(version->getAnchorPoint(), Vec2::ZERO);
        EXPECT_EQ(version->getPosition(), Vec2::ZERO);
        EXPECT_EQ(version->getColor(), Color3B(255, 255, 255));
        // The notice panel is not part of the initial screen; it appears once something has to be
        // asked or told.
        EXPECT_EQ(launcher->getChildByTag(StartScene::kNoticeTag), nullptr);
    }
}

struct LauncherMissingCase {
    LauncherImages images;
    const char* line;
};

TEST_F(StartSceneInitTest, AMissingImageLeavesNoLauncher) {
    // Each case switches off one image and leaves the other at its default, so the logged name
    // must be that of the image left out.
    const LauncherMissingCase cases[] = {
        {{.background = false}, "launcher: missing mainbg.png"},
        {{.logo = false}, "launcher: missing res/init/init_logo.png"},
    };
    for (const LauncherMissingCase& c : cases) {
        SCOPED_TRACE(c.line);
        // The files alone are not enough to clear: sprite frames, textures and file lookups are
        // cached too, and an image left from an earlier case could still be found there.
        std::filesystem::remove_all(root + "res");
        SpriteFrameCache::destroyInstance();
        stepper.director()->getTextureCache()->removeAllTextures();
        FileUtils::getInstance()->purgeCachedEntries();
        writeImages(c.images);
        kite::test::LogCapture capture;
        EXPECT_EQ(StartScene::scene(), nullptr);
        const std::vector<std::string> lines = capture.logLines();
        EXPECT_TRUE(hasLine(lines, c.line));
        EXPECT_TRUE(hasLine(lines, "StartScene---over")) << "the half-made layer is deleted";
        // A layer that registered itself and then failed must also take itself out of Global, or
        // the pointer would dangle.
        EXPECT_EQ(global()->mStartScene, nullptr);
        EXPECT_EQ(stepper.director()->getRunningScene(), nullptr);
    }
}

TEST_F(StartSceneInitTest, TheSceneRunsFirstThenReplaces) {
    writeImages({});
    StartScene* first = runLauncher();
    ASSERT_NE(first, nullptr);
    Scene* firstScene = stepper.director()->getRunningScene();
    ASSERT_NE(firstScene, nullptr);
    EXPECT_EQ(first->getParent(), firstScene);

    // A new pass: the new layer is the launcher; the old one goes with its scene.
    Scene* second = StartScene::scene();
    ASSERT_NE(second, nullptr);
    // scene() has already registered the new layer although the first scene is still the running
    // one. Both layers are alive here, so the two pointers must differ.
    StartScene* secondLayer = global()->mStartScene;
    EXPECT_NE(secondLayer, first);
    // The director swaps scenes while frames run, so the new scene is not the running one until
    // some steps have passed.
    stepper.steps(3);
    EXPECT_EQ(stepper.director()->getRunningScene(), second);
    // The old layer is destroyed after the new one has registered. Its end may clear mStartScene
    // only while that still points to itself.
    EXPECT_EQ(global()->mStartScene, secondLayer) << "the old layer's end leaves the new one";

    // Another scene: the launcher layer dies and Global forgets it.
    kite::test::LogCapture capture;
    // No new launcher takes over this time, so the pointer has to end up null.
    stepper.director()->replaceScene(Scene::create());
    stepper.steps(3);
    EXPECT_TRUE(hasLine(capture.logLines(), "StartScene---over"));
    EXPECT_EQ(global()->mStartScene, nullptr);
}

TEST_F(StartSceneInitTest, TheFirstUpdateChecksTheNetworkAfterEntering) {
    writeImages({});
    kite::test::LogCapture capture;
    StartScene* launcher = runLauncher();
    ASSERT_NE(launcher, nullptr);
    // The network check waits for the first scheduled update, which clears this flag; creating and
    // entering the scene leaves it set.
    EXPECT_TRUE(launcher->mFirstUpdate) << "not in init";
    stepSeconds(0.2f);
    const std::vector<std::string> lines = capture.logLines();
    EXPECT_FALSE(launcher->mFirstUpdate);
    // This message spans two lines, so it is searched in the raw text and not among the split
    // lines.
    EXPECT_NE(capture.stop().find("---------------\ninitInSecondFrame\n"), std::string::npos);
    EXPECT_TRUE(hasLine(lines, "checknet---"));
    // State 2 goes straight on to the version request; states 0 and 1 put up a notice first.
    EXPECT_TRUE(hasLine(lines, "NetState==2"));
    EXPECT_TRUE(hasLine(lines, "loadVersionInfo"));
    EXPECT_TRUE(hasLine(lines, "status: 正在检测资源版本信息,请稍候..."));
    EXPECT_EQ(labelText(launcher, StartScene::kStatusTag), "正在检测资源版本信息,请稍候...");
}

TEST_F(StartSceneInitTest, UpdateRunsEveryTenthOfASecond) {
    writeImages({});
    StartScene* launcher = runLauncher();
    ASSERT_NE(launcher, nullptr);
    // Gets the first update, with its network check, out of the way before the counting starts.
    stepSeconds(0.2f);
    // Each tick clears the download flag: the ticks are the frames that cleared it.
    int ticks = 0;
    for (int frame = 0; frame < 60; ++frame) {
        // The flag is set again before each frame, so a frame without an update leaves it set and
        // is not counted.
        logic()->mStartDownload = true;
        stepper.step();
        if (!logic()->mStartDownload) ++ticks;
    }
    // Sixty frames should hold ten updates, one in six. One more or less is allowed for where the
    // frames fall against the interval.
    EXPECT_GE(ticks, 9);
    EXPECT_LE(ticks, 11);
}

TEST_F(StartSceneInitTest, ANullServiceIsLoggedNotFollowed) {
    writeImages({});
    StartScene* launcher = runLauncher();
    ASSERT_NE(launcher, nullptr);
    // The services are taken away after the launcher is built, so the scheduled updates and the
    // direct calls below both meet null pointers.
    global()->mWebHttpClient = nullptr;
    global()->mGameLogic = nullptr;
    kite::test::LogCapture capture;
    stepSeconds(0.5f);
    launcher->loadVersionInfo();
    launcher->checknet();
    launcher->startLoadScript();
    const std::vector<std::string> lines = capture.logLines();
    EXPECT_TRUE(hasLine(lines, "launcher: no GameLogic for the network check"));
    EXPECT_TRUE(hasLine(lines, "launcher: no WebHttpClient for the version request"));
    // Starting the scripts still sets its flag although both services are missing.
    EXPECT_TRUE(global()->mScriptRunning);
}

} // namespace
} // namespace kite::app::launchertest
