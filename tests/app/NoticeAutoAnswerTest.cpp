/*
 * Checks when a shown notice is answered without a hand, and how the answer setting and a headless
 * run decide that. Each test steps a real launcher through simulated time, shows a notice, and
 * then reads the notice's visibility, the captured log and the flags of the logic. A LogCapture is
 * often opened only after the first wait, so that the lines it holds belong to the tap and not to
 * the start-up.
 */
#include "LauncherFixture.h"
#include "ServiceProbes.h"

#include "actions/menus/Menu.h"
#include "app/NoticeAutoAnswer.h"
#include "core/Director.h"
#include "core/Scene.h"
#include "platform/DeviceProfile.h"
#include "support/LogCapture.h"

namespace kite::app::launchertest {
namespace {

class NoticeAutoAnswerTest : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        writeImages({});
    }
    // The table test turns headless off for some of its cases, so it is turned on again before the
    // base teardown.
    void TearDown() override {
        setHeadlessRun(true);
        LauncherTest::TearDown();
    }

    // A running launcher past its first update, its status line cleared.
    StartScene* runQuietLauncher() {
        StartScene* launcher = runLauncher();
        if (!launcher) return nullptr;
        stepSeconds(0.2f);
        // With the status emptied, text found there later must come from the answer.
        launcher->showLoadText("");
        return launcher;
    }
    // The same, answering "ok", showing a download question.
    NoticeLayer* showAnsweredNotice(StartScene** launcher) {
        setAutoAnswer("ok");
        *launcher = runQuietLauncher();
        // The launcher is written out before this check, so the caller's pointer is set, perhaps
        // to null, even when no notice comes back.
        if (!*launcher) return nullptr;
        (*launcher)->showNotice("提示", "text", NoticeLayer::kDownload, 0);
        return notice(*launcher);
    }

    // A hidden label reads as "" whatever text it still holds.
    std::string status(StartScene* launcher) const {
        Node* label = launcher->getChildByTag(StartScene::kStatusTag);
        return label->isVisible() ? labelText(launcher, StartScene::kStatusTag) : "";
    }
};

struct AutoAnswerCase {
    const char* answer;
    bool headless;
    int type;
    // A status line logged after the answer; "": none logged; null: not checked.
    const char* status;
};

TEST_F(NoticeAutoAnswerTest, TheNoticeIsTappedHalfASecondAfterItShows) {
    // An empty answer leaves the choice to the headless flag: OK when headless, no tap in a
    // window. "cancel" presses cancel only where that button is offered; on a download notice it
    // ends as OK, hence the same status as the "ok" row.
    const AutoAnswerCase cases[] = {
        {"ok", true, NoticeLayer::kDownload, "正在下载资源,请稍候..."},
        {"", true, NoticeLayer::kDownload, "正在下载资源,请稍候..."},
        {"ok", false, NoticeLayer::kUpdateOffered, "请下载并安装新版本"},
        {"cancel", true, NoticeLayer::kDownload, "正在下载资源,请稍候..."},
        {"cancel", true, NoticeLayer::kUpdateOffered, nullptr},
        {"none", true, NoticeLayer::kDownload, ""},
        {"", false, NoticeLayer::kDownload, ""},
    };
    for (const AutoAnswerCase& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + (c.headless ? " headless " : " window ") +
                     std::to_string(c.type));
        setAutoAnswer(c.answer);
        setHeadlessRun(c.headless);
        // A cancelled offer sets mScriptRunning, which the last check of each case reads, so both
        // the logic and that flag start over here.
        logic()->reset();
        global()->mScriptRunning = false;
        StartScene* launcher = runQuietLauncher();
        ASSERT_NE(launcher, nullptr);
        launcher->showNotice("提示", "text", c.type, 0);
        NoticeLayer* shown = notice(launcher);
        ASSERT_NE(shown, nullptr);
        // The two waits stand on either side of the half second: 0.45 s is just short of it, and
        // 0.45 + 0.25 = 0.70 s is well past it.
        stepSeconds(0.45f);
        EXPECT_TRUE(shown->isVisible()) << "not before half a second";
        kite::test::LogCapture capture;
        stepSeconds(0.25f);
        const std::vector<std::string> lines = capture.logLines();
        // A given answer wins over the headless flag: everything but "none" taps, and an empty one
        // taps only when headless. So {"ok", false} is answered and {"", false} is not.
        const bool answered = !std::string(c.answer).empty() ? std::string(c.answer) != "none" : c.headless;
        EXPECT_EQ(shown->isVisible(), !answered);
        if (c.status && *c.status) {
            EXPECT_TRUE(hasLine(lines, std::string("status: ") + c.status));
        } else if (c.status) {
            EXPECT_EQ(statusLines(lines), std::vector<std::string>{});
        }
        const bool cancelled = std::string(c.answer) == "cancel" && c.type == NoticeLayer::kUpdateOffered;
        EXPECT_EQ(hasLine(lines, " cancel"), cancelled);
        EXPECT_EQ(hasLine(lines, " ok"), answered && !cancelled);
        // A cancelled offer goes on to the packs: none needed, the scripts start.
        EXPECT_EQ(global()->mScriptRunning, cancelled);
    }
}

TEST_F(NoticeAutoAnswerTest, TheTapGoesThroughTheTouchPath) {
    StartScene* launcher = nullptr;
    NoticeLayer* shown = showAnsweredNotice(&launcher);
    ASSERT_NE(shown, nullptr);
    auto* menu = dynamic_cast<Menu*>(shown->getChildByTag(NoticeLayer::kMenuTag));
    ASSERT_NE(menu, nullptr);
    // A menu that takes no touches is not answered.
    menu->setEnabled(false);
    // Twice the delay passes, so the tap has come due while the menu was off.
    stepSeconds(1.0f);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(status(launcher), "");

    // A hand on the same spot, through the GL view, answers it.
    menu->setEnabled(true);
    const Vec2 point = buttonTouchPoint(shown, NoticeLayer::kOkTag);
    float x = point.x, y = point.y;
    const intptr_t id = 7;
    GLView* view = stepper.director()->getOpenGLView();
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    // The capture opens after the touch was handed in, so the test expects the button's effect to
    // come in the steps that follow and not inside the two handleTouches calls.
    kite::test::LogCapture capture;
    stepSeconds(0.2f);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_TRUE(hasLine(capture.logLines(), "status: 正在下载资源,请稍候..."));
}

TEST_F(NoticeAutoAnswerTest, ShowingAgainStartsTheHalfSecondAgain) {
    setAutoAnswer("ok");
    StartScene* launcher = runQuietLauncher();
    ASSERT_NE(launcher, nullptr);
    launcher->showNotice("提示", "first", NoticeLayer::kUpdateOffered, 0);
    stepSeconds(0.3f);
    launcher->showNotice("提示", "second", NoticeLayer::kDownload, 0);
    NoticeLayer* shown = notice(launcher);
    // Now 0.3 + 0.35 = 0.65 s have passed since the first showing but only 0.35 s since the
    // second. A tap left over from the first would have come at 0.5 s and hidden the notice.
    stepSeconds(0.35f);
    EXPECT_TRUE(shown->isVisible()) << "the first tap was dropped";
    kite::test::LogCapture capture;
    stepSeconds(0.3f);
    EXPECT_FALSE(shown->isVisible());
    const std::vector<std::string> lines = capture.logLines();
    // One " ok" in all: the second showing replaces the pending tap and does not add another.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), " ok"), 1);
    EXPECT_TRUE(hasLine(lines, "status: 正在下载资源,请稍候..."));
}

TEST_F(NoticeAutoAnswerTest, AHiddenNoticeIsNotTapped) {
    StartScene* launcher = nullptr;
    NoticeLayer* shown = showAnsweredNotice(&launcher);
    ASSERT_NE(shown, nullptr);
    // Hidden before its tap is due, the notice must let the moment pass with no answer logged and
    // no status set.
    shown->setVisible(false);
    kite::test::LogCapture capture;
    stepSeconds(1.0f);
    EXPECT_FALSE(hasLine(capture.logLines(), "auto-answer: ok"));
    EXPECT_EQ(status(launcher), "");
}

TEST_F(NoticeAutoAnswerTest, WithoutNetworkTheAnswersCheckAgainAndAgain) {
    if (!netStateFollowsProfile()) GTEST_SKIP() << "the network state does not follow the profile yet";
    platform::DeviceProfile profile = platform::deviceProfile();
    profile.autoAnswer = "ok";
    profile.networkUp = false;
    // The profile goes in before the launcher runs, because the first network check already reads
    // it.
    platform::setDeviceProfile(profile);
    kite::test::LogCapture capture;
    StartScene* launcher = runLauncher();
    ASSERT_NE(launcher, nullptr);
    stepSeconds(1.9f); // the first check at 0.1 s, answers at 0.6, 1.1 and 1.6 s
    std::vector<std::string> notices;
    for (const std::string& line : capture.logLines())
        if (line == "showNotice---") notices.push_back(line);
    // Each answer leads to a new check and a new notice, at 0.1, 0.6, 1.1 and 1.6 s. The next
    // would come at 2.1 s, after the 1.9 s stepped here, so both counts are 4.
    EXPECT_EQ(notices.size(), 4u);
    EXPECT_EQ(logic()->mNetCheckCount, 4);
    EXPECT_EQ(notice(launcher)->mText, "当前无网络");
}

// The notice's pending tap belongs to the notice: when the launcher goes first, nothing is tapped
// and nothing dangles.
TEST_F(NoticeAutoAnswerTest, ThePendingTapGoesWithTheLauncher) {
    enum class Ending { kSceneReplaced, kLayerRemoved, kNoticeRemoved, kDirectorPurged };
    for (Ending ending :
         {Ending::kSceneReplaced, Ending::kLayerRemoved, Ending::kNoticeRemoved, Ending::kDirectorPurged}) {
        SCOPED_TRACE(static_cast<int>(ending));
        logic()->reset();
        // Gives the director a view when it has none, so that a case can also follow one that
        // purged it.
        if (!stepper.director()->getOpenGLView()) {
            GLView* view = GLView::createWithPlatformView(context.view());
            view->setDesignResolutionSize(kWidth, kHeight, ResolutionPolicy::SHOW_ALL);
            stepper.director()->setOpenGLView(view);
        }
        StartScene* launcher = nullptr;
        ASSERT_NE(showAnsweredNotice(&launcher), nullptr);
        // Half of the delay: the tap is still pending when the ending comes.
        stepSeconds(0.25f);
        kite::test::LogCapture capture;
        switch (ending) {
        case Ending::kSceneReplaced:
            stepper.director()->replaceScene(Scene::create());
            break;
        case Ending::kLayerRemoved:
            launcher->removeFromParent();
            break;
        case Ending::kNoticeRemoved:
            launcher->removeChildByTag(StartScene::kNoticeTag);
            break;
        case Ending::kDirectorPurged:
            stepper.purge();
            break;
        }
        // One second is far beyond the 0.25 s the tap still had to wait, so a tap that survived
        // would show in the log and in mStartDownload.
        if (ending != Ending::kDirectorPurged) stepSeconds(1.0f);
        const std::vector<std::string> lines = capture.logLines();
        EXPECT_FALSE(hasLine(lines, "auto-answer: ok"));
        EXPECT_FALSE(logic()->mStartDownload);
        // Removing only the notice leaves the launcher alive, so its closing line and the cleared
        // mStartScene are expected for the other endings alone.
        if (ending != Ending::kNoticeRemoved) {
            EXPECT_TRUE(hasLine(lines, "StartScene---over"));
            EXPECT_EQ(global()->mStartScene, nullptr);
        }
        // The launcher that outlived its notice is ended here, so the next round starts without
        // it.
        if (ending == Ending::kNoticeRemoved) stepper.director()->replaceScene(Scene::create());
        stepper.steps(2);
    }
}

} // namespace
} // namespace kite::app::launchertest
