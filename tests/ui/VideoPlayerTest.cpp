/*
 * Runs a video player on the stepper's time and checks the codes it reports: 0 for playing, 1 for
 * paused, 2 for stopped and 3 for completed. The player works through a view wrapper, whose state
 * the tests read for the position, the visibility and the content path. Codes pile up in one list
 * for the length of a test, so the expected lists hold the whole record so far.
 */
#include "WidgetsFixture.h"

#include "support/LogCapture.h"
#include "ui/VideoPlayer.h"
#include "ui/VideoViewWrapperLinux.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite::test {
namespace {

using experimental::ui::VideoPlayer;
using experimental::ui::VideoViewWrapperLinux;
using Codes = std::vector<int>;

// A player of a stand-in clip half a second long, recording the codes it reports.
class VideoPlayerTest : public WidgetsScene {
protected:
    void SetUp() override {
        WidgetsScene::SetUp();
        VideoViewWrapperLinux::setClipLength(0.5f);
        player = VideoPlayer::create();
        player->setContentSize(Size(32, 16));
        player->setPosition(Vec2(32, 32));
        scene->addChild(player);
        player->addEventListener(
            [this](Ref*, VideoPlayer::EventType type) { codes.push_back(static_cast<int>(type)); });
        player->setFileName(solidImage(kRed, 2, 2));
    }
    void TearDown() override {
        // The clip length is static and outlives the test; without this, later players would get
        // the half-second clip.
        VideoViewWrapperLinux::setClipLength(1.0f);
        WidgetsScene::TearDown();
    }

    const VideoViewWrapperLinux::MovieView& view() const { return player->getVideoView()->getView(); }

    VideoPlayer* player = nullptr;
    Codes codes;
};

TEST_F(VideoPlayerTest, PlaysOnATimerAndCompletes) {
    player->play();
    EXPECT_TRUE(player->isPlaying());
    // Ten frames of 0.04 s reach 0.4 s of the 0.5 s clip; the four that follow reach 0.56 s and
    // pass its end.
    stepper.steps(10, 0.04f);
    EXPECT_EQ(codes, (Codes{0}));
    stepper.steps(4, 0.04f);
    EXPECT_EQ(codes, (Codes{0, 3}));
    EXPECT_FALSE(player->isPlaying());
    // The view sits over the widget: 16..48 x 24..40 in points from the top left.
    EXPECT_EQ(view().left, 16);
    // The widget's top edge is 32 + 8 = 40 points above the bottom, which is 24 from the top of a
    // scene 64 points high.
    EXPECT_EQ(view().top, 24);
    EXPECT_EQ(view().width, 32);
    EXPECT_EQ(view().height, 16);
}

TEST_F(VideoPlayerTest, PauseResumeAndStopReportTheirCodesButNoCompletion) {
    struct Step {
        const char* operation;
        Codes codes;
    };
    const Step steps[] = {
        {"resume", {}},                     // nothing to resume
        {"play", {0}},     {"resume", {0}}, // playing: nothing
        {"pause", {0, 1}}, {"resume", {0, 1, 0}}, {"stop", {0, 1, 0, 2}},
    };
    // A row that equals the one before it means that the operation reported nothing.
    for (const Step& step : steps) {
        const std::string operation = step.operation;
        if (operation == "play") player->play();
        if (operation == "pause") player->pause();
        if (operation == "resume") player->resume();
        if (operation == "stop") player->stop();
        EXPECT_EQ(codes, step.codes) << operation;
    }
    // One second is twice the clip's length, enough for a completion to show up if stopping had
    // left the timer running.
    stepper.steps(20, 0.05f);
    EXPECT_EQ(codes, (Codes{0, 1, 0, 2}));
}

TEST_F(VideoPlayerTest, HidingTheWidgetHidesTheView) {
    player->setVisible(false);
    EXPECT_TRUE(view().hidden);
    player->setVisible(true);
    EXPECT_FALSE(view().hidden);
}

TEST_F(VideoPlayerTest, NetworkSourcesAreRefusedWithALogLine) {
    std::string before = player->getFileName();
    LogCapture capture;
    player->setURL("http://example.invalid/movie.mp4");
    // This call goes to the wrapper directly, past the player. Both levels refuse the address with
    // one log line apiece and keep the former source.
    player->getVideoView()->setURL(VideoViewWrapperLinux::kSourceURL, "https://example.invalid/a.mp4");
    std::vector<std::string> lines = capture.logLines();
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(player->getFileName(), before);
    EXPECT_EQ(player->getVideoView()->getContentPath(), before);
}

TEST_F(VideoPlayerTest, RelativePathsGoThroughTheSearchPathsAndAbsoluteOnesStay) {
    EXPECT_EQ(VideoViewWrapperLinux::fullPathFromRelativePath("/abs/movie.mp4"), "/abs/movie.mp4");
    EXPECT_EQ(VideoViewWrapperLinux::fullPathFromRelativePath("no/such/movie.mp4").empty(), false);
}

TEST_F(VideoPlayerTest, PlayerRemovedInItsCompletionReportGoesQuietly) {
    // This listener takes the place of the one from SetUp; with both in force the codes would come
    // twice. Removing the sender drops the scene's reference in the middle of the player's own
    // report, so the test must not use the player after the run.
    player->addEventListener([this](Ref* sender, VideoPlayer::EventType type) {
        codes.push_back(static_cast<int>(type));
        if (type == VideoPlayer::EventType::COMPLETED) static_cast<Node*>(sender)->removeFromParent();
    });
    player->play();
    stepper.steps(20, 0.05f);
    EXPECT_EQ(codes, (Codes{0, 3}));
}

} // namespace
} // namespace kite::test
