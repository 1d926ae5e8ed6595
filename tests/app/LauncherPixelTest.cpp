/*
 * Runs the launcher in a headless view and checks what was drawn by reading pixels back. Solid
 * fixture colours identify background, logo, panel and button at chosen points, while text is
 * checked by counting bright pixels in a box. A change to the scene needs a further step before
 * reading, because only a new frame shows it.
 */
#include "LauncherFixture.h"

#include "2d/text/LabelTTF.h"
#include "platform/DeviceProfile.h"

#include <cstdlib>

namespace kite::app::launchertest {
namespace {

using PixelRgba = std::array<uint8_t, 4>;

// Allows a difference of 3 in red, green and blue, which absorbs small rounding in drawing, and
// ignores alpha.
bool nearColour(const PixelRgba& a, const PixelRgba& b) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > 3) return false;
    return true;
}

std::string describePixel(const PixelRgba& p) {
    return std::to_string(p[0]) + "," + std::to_string(p[1]) + "," + std::to_string(p[2]) + "," +
           std::to_string(p[3]);
}

class LauncherPixelTest : public QuietLauncherTest {
protected:
    PixelRgba at(const Vec2& point) const {
        return context.readPixel(static_cast<int>(point.x), static_cast<int>(point.y));
    }
    // Pixels of the box that are far brighter than the background.
    int inkIn(const Rect& box) const {
        // The box is cut to whole pixels, and coordinates count from the bottom left as in world
        // space.
        const std::vector<uint8_t> pixels =
            context.readPixels(static_cast<int>(box.getMinX()), static_cast<int>(box.getMinY()),
                               static_cast<int>(box.size.width), static_cast<int>(box.size.height));
        int ink = 0;
        // All three channels must exceed 150. The background (20, 40, 120) and the logo (200, 30,
        // 30) both fail this, so only light text counts.
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            if (pixels[i] > 150 && pixels[i + 1] > 150 && pixels[i + 2] > 150) ++ink;
        return ink;
    }
};

TEST_F(LauncherPixelTest, TheStartScreenShowsBackgroundLogoAndStatusInk) {
    StartScene* launcher = runLauncher();
    ASSERT_NE(launcher, nullptr);
    stepper.step();
    // The corner lies far outside the logo, which is 40 x 40 around the centre.
    EXPECT_TRUE(nearColour(at({kWidth - 10.0f, kHeight - 10.0f}), LauncherColours::kBackground))
        << describePixel(at({kWidth - 10.0f, kHeight - 10.0f}));
    EXPECT_TRUE(nearColour(at({kWidth / 2.0f, kHeight / 2.0f}), LauncherColours::kLogo))
        << describePixel(at({kWidth / 2.0f, kHeight / 2.0f}));

    Node* status = launcher->getChildByTag(StartScene::kStatusTag);
    const Size& size = status->getContentSize();
    // The node's own origin in world space is the lower left corner of its box, whatever its
    // anchor.
    const Vec2 origin = status->convertToWorldSpace(Vec2::ZERO);
    const Rect box(origin.x, origin.y, size.width, size.height);
    ASSERT_GT(box.size.width, 20);
    ASSERT_GT(box.size.height, 10);
    EXPECT_GT(inkIn(box), 20) << "the status text is drawn";
    // Nothing of it above its box.
    EXPECT_EQ(inkIn(Rect(box.getMinX(), box.getMaxY() + 2, box.size.width, 20)), 0);

    // Hidden, the status line leaves only the background.
    launcher->showLoadText("");
    stepper.step();
    EXPECT_EQ(inkIn(box), 0);
}

TEST_F(LauncherPixelTest, ThePanelDrawsOneOrTwoButtons) {
    StartScene* launcher = runLauncher();
    ASSERT_NE(launcher, nullptr);
    launcher->mFirstUpdate = false;
    const Vec2 centre(kWidth / 2.0f, kHeight / 2.0f);
    // The button's green left of its caption.
    const Vec2 offCaption(-42, 0);
    // The download notice has one button and the offered update has two.
    for (int type : {NoticeLayer::kDownload, NoticeLayer::kUpdateOffered}) {
        SCOPED_TRACE(type);
        launcher->showNotice("提示", "text", type, 0);
        stepper.step();
        NoticeLayer* shown = notice(launcher);
        ASSERT_NE(shown, nullptr);
        const Vec2 ok = buttonPixel(shown, NoticeLayer::kOkTag);
        // 320 * 0.37 is 118.4, so OK sits at y = 121.6: at x = 360 when alone, or at x = 240
        // beside a cancel button.
        const Vec2 okPlace = type == NoticeLayer::kDownload ? Vec2(centre.x, centre.y - 320 * 0.37f)
                                                            : Vec2(centre.x - 120, centre.y - 320 * 0.37f);
        EXPECT_LT(ok.distance(okPlace), 0.01f);
        EXPECT_TRUE(nearColour(at(ok + offCaption), LauncherColours::kButton))
            << describePixel(at(ok + offCaption));
        const Vec2 cancelPlace(centre.x + 120, centre.y - 320 * 0.38f);
        // Works both ways: the cancel place must be green for an offered update and must not be
        // green for a download.
        EXPECT_EQ(nearColour(at(cancelPlace + offCaption), LauncherColours::kButton),
                  type == NoticeLayer::kUpdateOffered)
            << describePixel(at(cancelPlace + offCaption));
        // Frame and inner frame around them.
        EXPECT_TRUE(nearColour(at({centre.x + 280, centre.y - 140}), LauncherColours::kPanel))
            << describePixel(at({centre.x + 280, centre.y - 140}));
        EXPECT_TRUE(nearColour(at({centre.x + 280, centre.y + 16}), LauncherColours::kInner))
            << describePixel(at({centre.x + 280, centre.y + 16}));
        // Outside the panel, the start screen.
        EXPECT_TRUE(nearColour(at({centre.x, centre.y + 200}), LauncherColours::kBackground))
            << describePixel(at({centre.x, centre.y + 200}));
    }
}

} // namespace
} // namespace kite::app::launchertest
