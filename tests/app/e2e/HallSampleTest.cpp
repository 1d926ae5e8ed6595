// The sample hall's scripts on their own: the bundle's boot and configuration scripts and the
// hall pack the build zips, unpacked into the update folder, run on the engine headless (GameJSB
// without its service, so the configuration's commands go nowhere).
#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrame.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "app/AppHelpers.h"
#include "app/e2e/AppE2E.h"
#include "base/FileUtils.h"
#include "base/ScriptEngineManager.h"
#include "bindings/ScriptingCore.h"
#include "core/Director.h"
#include "kit/TouchInjector.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "update/ZipUnpacker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace kite::app::e2e {
namespace {

// The hall's scripts: the pack unpacked into the update folder, in front of the search paths.
bool startHallScripts(AppE2E& run) {
    // The view comes first because the scripts need a Director with a view. Each later step relies
    // on the one before it, so the first failure ends the start.
    if (!run.setUpView()) return false;
    const std::string update = run.cachesDir() + "updatefiles_v10100/";
    std::filesystem::create_directories(update);
    const std::string zip = update + "hall-1.zip";
    // copy_file throws when the target exists, so this start works once per data root. Each test
    // has its own AppE2E and with it a fresh root.
    std::filesystem::copy_file(hallSampleDir() + "/packs/hall-1.zip", zip);
    std::string error;
    if (!extension::ZipUnpacker::unpack(zip, run.cachesDir(), extension::ZipUnpacker::kDefaultMaxTotalBytes,
                                        &error)) {
        ADD_FAILURE() << "the hall pack does not unpack: " << error;
        return false;
    }
    std::vector<std::string> paths = FileUtils::getInstance()->getSearchPaths();
    // In front, so a file from the pack wins over a bundle file of the same name.
    paths.insert(paths.begin(), update);
    FileUtils::getInstance()->setSearchPaths(paths);
    ScriptingCore* host = run.startScriptHost();
    if (!host) return false;
    // The boot script runs before the configuration, and main.js comes last, when both are loaded
    // and the host is installed as the engine.
    if (!host->runScript("script/jsb_boot.js")) return false;
    ScriptEngineManager::getInstance()->setScriptEngine(host);
    if (!host->runScript("src/GameConfig.js")) return false;
    // The result is not looked at here; an exception inside would be cleared by evaluate and the
    // start would go on.
    run.evaluate("sGameConfig.getConfigData(); 1");
    return host->runScript("main.js");
}

// Holds one run per test. The run's destructor shuts the app down and deletes its data, so a test
// that stops at a failed assertion leaves nothing behind.
class HallSampleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running at all when there is no sample to
        // launch.
        if (hallSampleDir().empty()) GTEST_SKIP() << "needs the sample hall the build makes";
    }

    // Taps the centre of a node that a script expression gives, through the touch path.
    void tapNode(const std::string& expression) {
        // The script returns the centre as "x y" in whole numbers, since evaluate can hand back
        // text only. The expression is pasted into the code and must give a node with a size.
        const std::string at = run.evaluate("(function () { var n = " + expression +
                                            "; var s = n.getContentSize();"
                                            " var p = n.convertToWorldSpace(cc.p(s.width / 2, s.height / 2));"
                                            " return Math.round(p.x) + ' ' + Math.round(p.y); })()");
        std::istringstream words(at);
        float x = 0, y = 0;
        // When the expression throws, evaluate returns an empty text and the extraction fails
        // here. The assertion leaves this helper, not the calling test.
        ASSERT_TRUE(words >> x >> y) << expression << " gives no position: " << at;
        const float height = Director::getInstance()->getWinSize().height;
        test::TouchInjector touches;
        // Node positions count up from the bottom, touches down from the top, so y is flipped: at
        // a height of 640 a node at y = 100 is touched at 540.
        touches.injectTouchBegan(1, x, height - y);
        // A frame between press and release lets the scene handle them one after the other, as
        // with a real finger.
        run.stepper().step();
        touches.injectTouchEnded(1, x, height - y);
        run.stepper().step();
    }

    AppE2E run;
};

// What the launcher reads from the bundle: the property list's keys, the two sheets' frames, the
// logo and the notice's button.
TEST_F(HallSampleTest, TheBundleHoldsWhatTheLauncherReads) {
    // Starts the view alone, without launcher or scripts, so the files are read with nothing else
    // having loaded them.
    ASSERT_TRUE(run.launchWith([](AppE2E& self) { return self.setUpView(); }));
    const ValueMap info = FileUtils::getInstance()->getValueMapFromFile("Info.plist");
    const std::pair<const char*, const char*> keys[] = {{"app_agent", "apple"},
                                                        {"app_deviceType", "iphone"},
                                                        {"app_promoter", ""},
                                                        {"CFBundleShortVersionString", "1.0"},
                                                        {"CFBundleVersion", "1"}};
    for (const auto& [key, value] : keys) {
        // An assertion rather than an expectation, because at() on the next line throws for a
        // missing key.
        ASSERT_EQ(info.count(key), 1u) << key;
        EXPECT_EQ(info.at(key).asString(), value) << key;
    }
    SpriteFrameCache* frames = SpriteFrameCache::getInstance();
    // The sheets must be loaded before any frame can be looked up by its name.
    frames->addSpriteFramesWithFile("res/game/gameui_scale9.plist");
    frames->addSpriteFramesWithFile("res/mains/mainbg.plist");
    const std::tuple<const char*, float, float> sheetFrames[] = {
        {"bg_panel_new.png", 64, 64}, {"bg_inner1_new.png", 48, 48}, {"mainbg.png", 256, 144}};
    for (const auto& [name, width, height] : sheetFrames) {
        SpriteFrame* frame = frames->getSpriteFrameByName(name);
        // The pointer is used right below, so a missing frame has to end the test here.
        ASSERT_NE(frame, nullptr) << name;
        EXPECT_EQ(frame->getOriginalSize().width, width) << name;
        EXPECT_EQ(frame->getOriginalSize().height, height) << name;
        // A frame's name and size come from the property list; the texture shows that the sheet's
        // image was loaded too.
        EXPECT_NE(frame->getTexture(), nullptr) << name;
    }
    for (const char* image : {"res/init/init_logo.png", "res/init/init_button.png"})
        EXPECT_NE(Sprite::create(image), nullptr) << image;
}

TEST_F(HallSampleTest, TheLobbyOpensAGameAndComesBack) {
    ASSERT_TRUE(run.launchWith([](AppE2E& self) { return startHallScripts(self); })) << run.log();
    // The full text with the game count is waited for, so a lobby that lists another number of
    // games fails here.
    ASSERT_TRUE(run.runUntil("hall: lobby shown (3 games)", 10)) << run.log();
    // The scene enters on the next frames.
    run.runFor(0.2);
    // evaluate turns results into text, so the number is compared as "3".
    EXPECT_EQ(run.evaluate("hall.lobbyMenu.getChildren().length"), "3");
    EXPECT_EQ(run.evaluate("cc.director.getRunningScene().getChildByTag(hall.titleTag).getString()"),
              "游戏大厅");

    // The second entry of the menu, counted from 0, is the one expected to open mahjong.
    tapNode("hall.lobbyMenu.getChildren()[1]");
    ASSERT_TRUE(run.runUntil("hall: game opened mahjong", 5)) << run.log();
    run.runFor(0.2);
    tapNode("cc.director.getRunningScene().getChildByTag(hall.menuTag).getChildren()[0]");
    ASSERT_TRUE(run.runUntil("hall: back to lobby", 5)) << run.log();
    // Counted without the "(3 games)" part. One line stems from the start and one from the return,
    // so the lobby was shown exactly once more.
    EXPECT_EQ(run.countLogged("hall: lobby shown"), 2u);
}

TEST_F(HallSampleTest, TheLobbyIsDrawnOnTheFeltWithItsTitleInWhite) {
    ASSERT_TRUE(run.launchWith([](AppE2E& self) { return startHallScripts(self); })) << run.log();
    ASSERT_TRUE(run.runUntil("hall: lobby shown", 10)) << run.log();
    run.runFor(0.2);
    // A corner of the backdrop: the felt's dark green.
    const auto corner = run.context().readPixel(20, 20);
    // Compares channels with each other instead of with a fixed colour: green has to lead red by
    // more than 20 and blue by more than 10. The casts make the message print numbers, as uint8_t
    // would print as characters.
    EXPECT_GT(corner[1], corner[0] + 20) << int(corner[0]) << "," << int(corner[1]) << "," << int(corner[2]);
    EXPECT_GT(corner[1], corner[2] + 10);
    // The title's band near the top: white ink on the felt.
    const int width = 1136, top = static_cast<int>(640 * 0.82) - 20;
    const std::vector<uint8_t> band = run.context().readPixels(width / 2 - 120, top, 240, 40);
    int ink = 0;
    // Four bytes make a pixel, and the first three must all be bright, so the green felt does not
    // count as ink. The band has 240 * 40 = 9600 pixels, of which more than 100 must pass.
    for (size_t i = 0; i + 3 < band.size(); i += 4)
        if (band[i] > 200 && band[i + 1] > 200 && band[i + 2] > 200) ++ink;
    EXPECT_GT(ink, 100) << "white pixels in the title's band";
    // The lower corner holds no ink.
    const std::vector<uint8_t> empty = run.context().readPixels(0, 0, 120, 60);
    int stray = 0;
    for (size_t i = 0; i + 3 < empty.size(); i += 4)
        if (empty[i] > 200 && empty[i + 1] > 200 && empty[i + 2] > 200) ++stray;
    EXPECT_EQ(stray, 0);
}

TEST_F(HallSampleTest, EveryCallTheAppMakesIsLoggedWithItsArguments) {
    ASSERT_TRUE(run.launchWith([](AppE2E& self) { return startHallScripts(self); })) << run.log();
    // name, arguments, the line the hall logs
    const std::tuple<const char*, const char*, const char*> calls[] = {
        {"getInitdataFromCpp", "'1', 'apple', '1.0.1', '127.0.0.1', '9001', ''",
         "CppCall.getInitdataFromCpp(1, apple, 1.0.1, 127.0.0.1, 9001, )"},
        {"payok", "'order-7', 'paid'", "CppCall.payok(order-7, paid)"},
        {"getAppBaseVersion", "'1.0_1_Linux', '/caches/'",
         "CppCall.getAppBaseVersion(1.0_1_Linux, /caches/)"},
        {"getPhoneInfoForBatterySignalEnd", "'100', '50'",
         "CppCall.getPhoneInfoForBatterySignalEnd(100, 50)"},
        {"getUUIDEnd", "'uuid-1'", "CppCall.getUUIDEnd(uuid-1)"},
        {"doDownGameResEnd", "'3', 'poker', '5'", "CppCall.doDownGameResEnd(3, poker, 5)"},
        {"setGameResDownSize", "'3', 'poker', '4096'", "CppCall.setGameResDownSize(3, poker, 4096)"},
        {"doDownTestResEnd", "'1'", "CppCall.doDownTestResEnd(1)"},
        {"loadPicEnd", "'k', 'face.png', '0'", "CppCall.loadPicEnd(k, face.png, 0)"},
        {"choosePicEnd", "'1', 'aGk='", "CppCall.choosePicEnd(1, aGk=)"},
        {"httpResultForjs", "'tag', '{}'", "CppCall.httpResultForjs(tag, {})"},
        {"upAvatarEnd", "'1'", "CppCall.upAvatarEnd(1)"},
        {"enterForeBackground", "'2'", "CppCall.enterForeBackground(2)"},
        {"cleanLocalGameResVersion", "", "CppCall.cleanLocalGameResVersion()"},
    };
    for (const auto& [name, args, line] : calls) {
        // Checked before the call, so a function that is missing can be told from one that throws.
        EXPECT_EQ(run.evaluate(std::string("typeof CppCall.") + name), "function") << name;
        // The trailing 'called' becomes the result whatever the function returns. If the call
        // throws, evaluate gives an empty text instead and the comparison fails.
        EXPECT_EQ(run.evaluate(std::string("CppCall.") + name + "(" + args + "); 'called'"), "called")
            << name;
        // Looks through the whole log, which works because each row expects a line of its own.
        EXPECT_TRUE(run.logged(line)) << line << "\n" << run.log();
    }
    // The start script does not check its own call to this function, so its presence is confirmed
    // here.
    EXPECT_EQ(run.evaluate("typeof sGameConfig.getConfigData"), "function");
}

} // namespace
} // namespace kite::app::e2e
