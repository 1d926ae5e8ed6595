/*
 * Pins down the notice panel: its parts and places, the buttons each type shows, and what a press
 * does to the launcher and the logic. Panels are made alone for the layout tests and through the
 * launcher's showNotice for the behaviour tests. Presses skip touches and timing and go straight
 * to the panel's onButton. Their results are read from the logic's flags, the status label, the
 * observed URLs and the log.
 */
#include "LauncherFixture.h"
#include "ServiceProbes.h"

#include "2d/nodes/Scale9Sprite.h"
#include "2d/sprites/Sprite.h"
#include "2d/sprites/SpriteFrameCache.h"
#include "2d/text/LabelTTF.h"
#include "actions/menus/MenuItemSprite.h"
#include "app/AppHelpers.h"
#include "base/AutoreleasePool.h"
#include "core/Director.h"
#include "platform/DeviceProfile.h"
#include "support/LogCapture.h"

#include <filesystem>

namespace kite::app::launchertest {
namespace {

class NoticeLayerTest : public QuietLauncherTest {
protected:
    void SetUp() override {
        QuietLauncherTest::SetUp();
        // The launcher loads the panel's sheet; a panel made alone needs it too.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("res/game/gameui_scale9.plist");
    }

    // The buttons are children of the menu, not of the panel, so the search takes two steps. The
    // menu has to exist, as nothing here checks for null.
    static Node* button(NoticeLayer* notice, int tag) {
        return notice->getChildByTag(NoticeLayer::kMenuTag)->getChildByTag(tag);
    }
    // Calls the handler with the button as sender, so a hidden button can be pressed too. The
    // button table needs that for the cancel of a download notice.
    static void press(NoticeLayer* notice, int tag) { notice->onButton(button(notice, tag)); }
};

TEST_F(NoticeLayerTest, ThePanelsPartsAndTheirPlaces) {
    struct ScaleCase {
        float scale;
        float titleSize;
        float textSize;
    };
    // Font sizes are divided by the content scale and cut to whole numbers: at scale 3, 28 / 3 =
    // 9.33 gives 9 and 24 / 3 gives 8. The panel's own 600 x 320 does not change with the scale.
    for (const ScaleCase& c : {ScaleCase{1, 28, 24}, ScaleCase{3, 9, 8}}) {
        SCOPED_TRACE(c.scale);
        stepper.director()->setContentScaleFactor(c.scale);
        NoticeLayer* notice = NoticeLayer::create(NoticeLayer::kDownload);
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->mTitle, "提示");
        EXPECT_EQ(notice->mText, "");
        EXPECT_EQ(notice->getContentSize(), Size(600, 320));
        // Two backgrounds, the title, the text and the menu. The backgrounds are reached by index,
        // so the order in which the panel adds them matters here.
        ASSERT_EQ(notice->getChildrenCount(), 5u);
        auto* background = dynamic_cast<extension::Scale9Sprite*>(notice->getChildren().at(0));
        auto* inner = dynamic_cast<extension::Scale9Sprite*>(notice->getChildren().at(1));
        ASSERT_NE(background, nullptr);
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(background->getContentSize(), Size(600, 320));
        EXPECT_EQ(background->getPosition(), Vec2::ZERO);
        EXPECT_EQ(inner->getContentSize(), Size(596, 190));
        EXPECT_EQ(inner->getPosition(), Vec2(0, 16));

        auto* title = dynamic_cast<LabelTTF*>(notice->getChildByTag(NoticeLayer::kTitleTag));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getString(), "提示");
        EXPECT_EQ(title->getFontName(), "Arial");
        EXPECT_EQ(title->getFontSize(), c.titleSize);
        // Cut to whole numbers like the fonts: at scale 3 the box is 143 x 11.
        EXPECT_EQ(title->getDimensions(),
                  Size(static_cast<int>(430 / c.scale), static_cast<int>(35 / c.scale)));
        EXPECT_EQ(title->getHorizontalAlignment(), TextHAlignment::CENTER);
        EXPECT_EQ(title->getVerticalAlignment(), TextVAlignment::CENTER);
        // 320 * 0.37 + 10 is about 128.4, which a float holds only roughly, hence the tolerant
        // comparison.
        EXPECT_FLOAT_EQ(title->getPositionY(), 320 * 0.37f + 10);
        EXPECT_EQ(title->getLocalZOrder(), 1);

        auto* text = dynamic_cast<LabelTTF*>(notice->getChildByTag(NoticeLayer::kTextTag));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getFontSize(), c.textSize);
        // A height of 0 leaves the label free to grow with its lines, while the width makes long
        // text wrap.
        EXPECT_EQ(text->getDimensions(), Size(static_cast<int>(430 / c.scale), 0));
        EXPECT_EQ(text->getColor(), Color3B(72, 72, 72));
        EXPECT_EQ(text->getPosition(), Vec2(0, 32));

        Node* menu = notice->getChildByTag(NoticeLayer::kMenuTag);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->getPosition(), Vec2::ZERO);
        EXPECT_EQ(menu->getLocalZOrder(), 1);
        for (int tag : {NoticeLayer::kOkTag, NoticeLayer::kCancelTag}) {
            auto* item = dynamic_cast<MenuItemSprite*>(button(notice, tag));
            ASSERT_NE(item, nullptr) << tag;
            auto* selected = dynamic_cast<Sprite*>(item->getSelectedImage());
            ASSERT_NE(selected, nullptr);
            // Pressed and normal look differ by tint: the selected sprite is greyed, the normal
            // one keeps its full colour.
            EXPECT_EQ(selected->getColor(), Color3B(200, 200, 200));
            auto* normal = dynamic_cast<Sprite*>(item->getNormalImage());
            ASSERT_NE(normal, nullptr);
            EXPECT_EQ(normal->getColor(), Color3B(255, 255, 255));
            ASSERT_EQ(normal->getChildrenCount(), 1u);
            auto* caption = dynamic_cast<LabelTTF*>(normal->getChildren().at(0));
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(caption->getString(), tag == NoticeLayer::kOkTag ? "确定" : "取消");
            EXPECT_EQ(caption->getFontSize(), c.textSize);
        }
        // The cancel button keeps its first place while hidden.
        EXPECT_EQ(button(notice, NoticeLayer::kCancelTag)->getPosition(), Vec2(600 * 0.2f, 320 * -0.38f));
    }
}

TEST_F(NoticeLayerTest, EachTypeShowsItsButtons) {
    // The cancel flag also decides where OK goes: at x = 600 * -0.2 = -120 beside a visible cancel
    // button, at 0 when it stands alone.
    struct LayoutCase {
        int type;
        bool cancel;
    };
    const LayoutCase cases[] = {{NoticeLayer::kDownload, false},     {NoticeLayer::kCellular, false},
                                {NoticeLayer::kNoNetwork, false},    {NoticeLayer::kUpdateOffered, true},
                                {NoticeLayer::kUpdateForced, false}, {0, false}};
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.type);
        // Made for the type, and set to it afterwards: the same layout.
        NoticeLayer* made = NoticeLayer::create(c.type);
        // This panel starts with two buttons, so for the one-button types setTexts has to hide
        // cancel and move OK back to the centre, not just leave a fresh layout as it is.
        NoticeLayer* set = NoticeLayer::create(NoticeLayer::kUpdateOffered);
        ASSERT_NE(made, nullptr);
        ASSERT_NE(set, nullptr);
        set->setTexts("提示", "text", c.type, 0);
        for (NoticeLayer* notice : {made, set}) {
            Node* ok = button(notice, NoticeLayer::kOkTag);
            EXPECT_TRUE(ok->isVisible());
            EXPECT_EQ(ok->getPosition(), Vec2(c.cancel ? 600 * -0.2f : 0, 320 * -0.37f));
            EXPECT_EQ(button(notice, NoticeLayer::kCancelTag)->isVisible(), c.cancel);
        }
    }
}

TEST_F(NoticeLayerTest, AfterACancelledOfferTheDownloadQuestionHasOnlyOkCentred) {
    StartScene* launcher = makeLauncher();
    ASSERT_NE(launcher, nullptr);
    launcher->showNotice("提示", "新客户端", NoticeLayer::kUpdateOffered, 0);
    NoticeLayer* offer = notice(launcher);
    ASSERT_NE(offer, nullptr);
    EXPECT_TRUE(button(offer, NoticeLayer::kCancelTag)->isVisible());
    kite::test::LogCapture capture;
    // Cancelling an offer is not the end of the start-up: the panel hides and mGoDownloadCheck
    // sends the logic on to the resource packs.
    press(offer, NoticeLayer::kCancelTag);
    EXPECT_TRUE(hasLine(capture.logLines(), " cancel"));
    EXPECT_FALSE(offer->isVisible());
    EXPECT_TRUE(logic()->mGoDownloadCheck);

    launcher->showNotice("提示", "当前版本不是最新版本,需要下载资源.", NoticeLayer::kDownload, 0);
    EXPECT_EQ(notice(launcher), offer) << "the one panel again";
    EXPECT_TRUE(offer->isVisible());
    EXPECT_FALSE(button(offer, NoticeLayer::kCancelTag)->isVisible());
    EXPECT_EQ(button(offer, NoticeLayer::kOkTag)->getPosition(), Vec2(0, 320 * -0.37f));
    EXPECT_EQ(labelText(offer, NoticeLayer::kTextTag), "当前版本不是最新版本,需要下载资源.");
    // A search by tag yields a single node, so a second panel would go unnoticed; the children are
    // counted instead.
    int panels = 0;
    for (Node* child : launcher->getChildren())
        if (child->getTag() == StartScene::kNoticeTag) ++panels;
    EXPECT_EQ(panels, 1);
}

// One press and all it may touch: the two flags of the logic, the status text ("" when the label
// is hidden or empty) and the opening of the reply's upload address. Checking every effect in
// every row also catches a button that does too much.
struct NoticeButtonCase {
    const char* name;
    int type;
    int tag;
    bool startDownload;
    bool goDownloadCheck;
    const char* status; // after the press
    bool opensUrl;
};

TEST_F(NoticeLayerTest, EachButtonDoesWhatItsTypeSays) {
    const NoticeButtonCase cases[] = {
        {"download OK", NoticeLayer::kDownload, NoticeLayer::kOkTag, true, false, "", false},
        {"cellular OK: the version request", NoticeLayer::kCellular, NoticeLayer::kOkTag, false, false,
         "正在检测资源版本信息,请稍候...", false},
        {"offer OK", NoticeLayer::kUpdateOffered, NoticeLayer::kOkTag, false, false, "请下载并安装新版本",
         true},
        {"offer cancel", NoticeLayer::kUpdateOffered, NoticeLayer::kCancelTag, false, true, "", false},
        {"forced OK", NoticeLayer::kUpdateForced, NoticeLayer::kOkTag, false, false, "请下载并安装新版本",
         true},
        {"cancel of another type only hides", NoticeLayer::kDownload, NoticeLayer::kCancelTag, false, false,
         "", false},
    };
    // Where the platform does not report opened addresses, the list would stay empty for every
    // row, so that one check is left out.
    const bool urlsSeen = urlOpeningObserved();
    VersionData* reply = VersionData::create();
    reply->uploadUrl = "https://hall.example/client.ipa";
    for (const NoticeButtonCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Flags set by the row before are cleared first, then the same reply is put in again for
        // the address the update buttons open.
        logic()->reset();
        logic()->setVersionData(reply);
        StartScene* launcher = makeLauncher();
        ASSERT_NE(launcher, nullptr);
        // The launcher's own start-up text is removed, so a status after the press was set by the
        // press.
        launcher->showLoadText("");
        launcher->showNotice("提示", "text", c.type, 0);
        NoticeLayer* shown = notice(launcher);
        ASSERT_NE(shown, nullptr);
        std::vector<std::string> opened;
        setUrlObserver([&opened](const std::string& url) { opened.push_back(url); });
        press(shown, c.tag);
        // The observer holds a reference to the local list, so it is taken off before the list
        // goes out of scope at the end of the round.
        setUrlObserver(nullptr);
        EXPECT_FALSE(shown->isVisible());
        EXPECT_EQ(logic()->mStartDownload, c.startDownload);
        EXPECT_EQ(logic()->mGoDownloadCheck, c.goDownloadCheck);
        auto* status = launcher->getChildByTag(StartScene::kStatusTag);
        EXPECT_EQ(status->isVisible() ? labelText(launcher, StartScene::kStatusTag) : "", c.status);
        if (urlsSeen) {
            EXPECT_EQ(opened,
                      c.opensUrl ? std::vector<std::string>{reply->uploadUrl} : std::vector<std::string>{});
        }
    }
}

TEST_F(NoticeLayerTest, TheForcedUpdateStopsTheLauncher) {
    StartScene* launcher = makeLauncher();
    ASSERT_NE(launcher, nullptr);
    // Update mode 2 together with a checked version makes the next update show the forced notice.
    global()->mUpdateMode = 2;
    logic()->setVersionData(VersionData::create());
    logic()->mVersionChecked = true;
    launcher->update(0.1f);
    NoticeLayer* forced = notice(launcher);
    ASSERT_NE(forced, nullptr);
    EXPECT_EQ(forced->mType, NoticeLayer::kUpdateForced);
    EXPECT_FALSE(button(forced, NoticeLayer::kCancelTag)->isVisible());
    press(forced, NoticeLayer::kOkTag);
    // Twenty ticks of 0.1 s are two seconds of launcher time in which neither the scripts nor
    // another status may come up: after a forced update the launcher only waits.
    for (int tick = 0; tick < 20; ++tick) launcher->update(0.1f);
    EXPECT_EQ(labelText(launcher, StartScene::kStatusTag), "请下载并安装新版本");
    EXPECT_FALSE(forced->isVisible());
    EXPECT_FALSE(logic()->mStartScript);
    EXPECT_FALSE(global()->mScriptRunning);
}

TEST_F(NoticeLayerTest, AnotherSenderDoesNothing) {
    NoticeLayer* shown = NoticeLayer::create(NoticeLayer::kDownload);
    ASSERT_NE(shown, nullptr);
    // The sender decides what is done. A node that is neither button, or no sender at all, leaves
    // the panel open and the logic alone.
    shown->onButton(shown->getChildByTag(NoticeLayer::kTitleTag));
    shown->onButton(nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(logic()->mStartDownload);
}

TEST_F(NoticeLayerTest, TheBuilders) {
    // A missing image gives null, not a button with only a caption, so callers have to check the
    // result.
    EXPECT_EQ(createTextButtonSprite("res/init/absent.png", "确定", 24), nullptr);
    Sprite* sprite = createTextButtonSprite("res/init/init_button.png", "OK", 20);
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->getChildrenCount(), 1u);
    auto* label = dynamic_cast<LabelTTF*>(sprite->getChildren().at(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getLocalZOrder(), 1);
    EXPECT_EQ(label->getColor(), Color3B(0, 0, 0));
    EXPECT_EQ(label->getFontSize(), 20);
    EXPECT_EQ(label->getPosition(), Vec2(50, 20)) << "the middle of the 100 x 40 image";

    // Panels are cut from frames in the shared cache; a name no loaded sheet has gives null.
    EXPECT_EQ(createScale9Panel("absent.png", 10, 10), nullptr);
    extension::Scale9Sprite* panel = createScale9Panel("bg_inner1_new.png", 70, 30);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->getContentSize(), Size(70, 30));
}

TEST_F(NoticeLayerTest, APanelThatCannotBeMadeIsLogged) {
    StartScene* launcher = makeLauncher();
    ASSERT_NE(launcher, nullptr);
    // Taking the sheet out of the shared cache after the launcher has loaded it leaves the panel
    // without its frames.
    SpriteFrameCache::getInstance()->removeSpriteFramesFromFile("res/game/gameui_scale9.plist");
    EXPECT_EQ(NoticeLayer::create(NoticeLayer::kDownload), nullptr);
    kite::test::LogCapture capture;
    launcher->showNotice("提示", "text", NoticeLayer::kDownload, 0);
    const std::vector<std::string> lines = capture.logLines();
    // Two lines tell the story from the inside out: the builder names the missing frame, then the
    // launcher reports that it has no panel. No half-made child is left under the notice tag.
    EXPECT_TRUE(hasLine(lines, "launcher: missing bg_panel_new.png"));
    EXPECT_TRUE(hasLine(lines, "launcher: the notice panel cannot be made"));
    EXPECT_EQ(notice(launcher), nullptr);
}

TEST_F(NoticeLayerTest, APanelOutlivingItsLauncherLogsInsteadOfCallingIt) {
    StartScene* launcher = makeLauncher();
    ASSERT_NE(launcher, nullptr);
    launcher->retain();
    launcher->showNotice("提示", "当前网络为3G/4G", NoticeLayer::kCellular, 0);
    NoticeLayer* kept = notice(launcher);
    ASSERT_NE(kept, nullptr);
    // The panel's own reference lets it live on when its parent goes.
    kept->retain();
    launcher->release();
    // Clearing the pool gives up the launcher's last reference, as the null mStartScene below
    // confirms.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(global()->mStartScene, nullptr);
    kite::test::LogCapture capture;
    // OK on a cellular notice asks the launcher for the version request. With the launcher gone,
    // the press must log that and not reach through an old pointer.
    press(kept, NoticeLayer::kOkTag);
    EXPECT_TRUE(hasLine(capture.logLines(), "launcher: no launcher to make the version request"));
    kept->release();
}

} // namespace
} // namespace kite::app::launchertest
