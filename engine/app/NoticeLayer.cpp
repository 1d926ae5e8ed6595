/*
 * Builds the launcher's dialog and turns its buttons into the next step of the start-up. Creation
 * makes the panels, labels and both buttons once; setTexts later swaps wording and type on the
 * same nodes and lays the buttons out again. The type drives everything: whether cancel is visible
 * and what OK does. A press hides the notice, then either raises a flag on GameLogic, calls the
 * launcher scene or opens the client download. Both receivers come from Global at the time of the
 * press and may be absent.
 */
#include "app/NoticeLayer.h"

#include "2d/nodes/Scale9Sprite.h"
#include "2d/sprites/Sprite.h"
#include "2d/text/LabelTTF.h"
#include "actions/menus/Menu.h"
#include "actions/menus/MenuItemSprite.h"
#include "app/AppHelpers.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/LauncherTexts.h"
#include "app/StartScene.h"
#include "base/Log.h"
#include "core/Director.h"

namespace kite::app {
namespace {

constexpr float kNoticeWidth = 600.0f;
constexpr float kNoticeHeight = 320.0f;
const char* const kNoticeButtonImage = "res/init/init_button.png";

// Returns false so that init can log the missing part and fail in a single statement.
bool noticeMissing(const char* name) {
    kite::log("launcher: missing %s", name);
    return false;
}

// The two states need a sprite each, the pressed one tinted darker. The callback holds the notice
// without retaining it, which avoids a cycle, since the button sits in the notice's own tree.
MenuItemSprite* makeNoticeButton(NoticeLayer* notice, const std::string& text, int fontSize, int tag) {
    Sprite* normal = createTextButtonSprite(kNoticeButtonImage, text, fontSize);
    Sprite* selected = createTextButtonSprite(kNoticeButtonImage, text, fontSize);
    if (!normal || !selected) return nullptr;
    selected->setColor(Color3B(200, 200, 200));
    auto* button =
        MenuItemSprite::create(normal, selected, [notice](Ref* sender) { notice->onButton(sender); });
    if (button) button->setTag(tag);
    return button;
}

// The client download: the status line says so and the reply's address opens outside the app.
void openClientDownload() {
    Global* global = Global::getInstance();
    if (global->mStartScene) global->mStartScene->showLoadText(LauncherTexts::get().installNew);
    GameLogic* logic = global->mGameLogic;
    if (!logic) {
        kite::log("launcher: no GameLogic to open the client download");
        return;
    }
    // Without version data an empty address is passed on.
    logic->gotoUrl(logic->mVersionData ? logic->mVersionData->uploadUrl : std::string());
}

} // namespace

NoticeLayer* NoticeLayer::create(int type) {
    auto* notice = new NoticeLayer();
    notice->mType = type;
    if (!notice->init()) {
        delete notice;
        return nullptr;
    }
    // The caller gets no reference of its own: it must add the notice to a parent or retain it.
    notice->autorelease();
    return notice;
}

// Any part that cannot be made ends the set-up; create then deletes the notice with what was
// already added. Children are placed around the point 0, 0, so negative positions lie left of or
// below it.
bool NoticeLayer::init() {
    if (!Node::init()) return false;
    setContentSize(Size(kNoticeWidth, kNoticeHeight));
    const float scale = Director::getInstance()->getContentScaleFactor();
    mTitle = LauncherTexts::get().title;
    mText.clear();

    auto* background = createScale9Panel("bg_panel_new.png", kNoticeWidth, kNoticeHeight);
    if (!background) return noticeMissing("bg_panel_new.png");
    background->setPosition(0, 0);
    addChild(background, 0);
    auto* inner = createScale9Panel("bg_inner1_new.png", 596, 190);
    if (!inner) return noticeMissing("bg_inner1_new.png");
    inner->setPosition(0, 16);
    addChild(inner, 0);

    // Font size and box are divided by the content scale: a factor of 2 gives size 14 in a box of
    // 215 by 17.5. The size is cut to a whole number, so a factor of 3 gives 9.
    auto* title =
        LabelTTF::create(mTitle, "Arial", static_cast<float>(static_cast<int>(28 / scale)),
                         Size(430 / scale, 35 / scale), TextHAlignment::CENTER, TextVAlignment::CENTER);
    if (!title) return noticeMissing("notice title label");
    title->setPosition(0, kNoticeHeight * 0.37f + 10);
    addChild(title, 1, kTitleTag);

    const int fontSize = static_cast<int>(24 / scale);
    auto* text = LabelTTF::create(mText, "Arial", static_cast<float>(fontSize), Size(430 / scale, 0),
                                  TextHAlignment::CENTER, TextVAlignment::CENTER);
    if (!text) return noticeMissing("notice text label");
    text->setColor(Color3B(72, 72, 72));
    text->setPosition(0, kNoticeHeight * 0.1f);
    addChild(text, 1, kTextTag);

    MenuItemSprite* ok = makeNoticeButton(this, LauncherTexts::get().ok, fontSize, kOkTag);
    if (!ok) return noticeMissing(kNoticeButtonImage);
    // Only a first place, which layoutButtons sets anew; cancel keeps the position it gets here.
    ok->setPosition(kNoticeWidth * -0.2f, kNoticeHeight * -0.38f);
    MenuItemSprite* cancel = makeNoticeButton(this, LauncherTexts::get().cancel, fontSize, kCancelTag);
    if (!cancel) return noticeMissing(kNoticeButtonImage);
    cancel->setPosition(kNoticeWidth * 0.2f, kNoticeHeight * -0.38f);
    Menu* menu = Menu::create(ok, cancel, nullptr);
    if (!menu) return noticeMissing("notice menu");
    menu->setPosition(0, 0);
    addChild(menu, 1, kMenuTag);

    // Must follow the adding of the menu, as the buttons are found through its tag.
    layoutButtons();
    return true;
}

// Labels are looked up by tag, and one that is not there is passed over. The type has to be stored
// before the layout call, which reads it.
void NoticeLayer::setTexts(const std::string& title, const std::string& text, int type, int subValue) {
    mTitle = title;
    mText = text;
    mType = type;
    mSubValue = subValue;
    if (auto* label = dynamic_cast<LabelTTF*>(getChildByTag(kTitleTag))) label->setString(title);
    if (auto* label = dynamic_cast<LabelTTF*>(getChildByTag(kTextTag))) label->setString(text);
    layoutButtons();
}

// Cancel shows only for an offered update. OK then moves left to x -120 (600 * -0.2) to make room;
// otherwise it stands in the middle at 0.
void NoticeLayer::layoutButtons() {
    Node* menu = getChildByTag(kMenuTag);
    if (!menu) return;
    Node* ok = menu->getChildByTag(kOkTag);
    Node* cancel = menu->getChildByTag(kCancelTag);
    const Size& size = getContentSize();
    const bool withCancel = mType == kUpdateOffered;
    if (ok) {
        ok->setVisible(true);
        ok->setPosition(withCancel ? size.width * -0.2f : 0.0f, size.height * -0.37f);
    }
    if (cancel) cancel->setVisible(withCancel);
}

void NoticeLayer::onButton(Ref* sender) {
    auto* button = dynamic_cast<Node*>(sender);
    if (!button) return;
    Global* global = Global::getInstance();
    GameLogic* logic = global->mGameLogic;
    StartScene* launcher = global->mStartScene;
    if (button->getTag() == kCancelTag) {
        kite::log(" cancel");
        setVisible(false);
        // Declining an offered update still lets the launcher continue with the packs; for other
        // types cancel just closes the notice.
        if (mType != kUpdateOffered) return;
        if (logic)
            logic->mGoDownloadCheck = true;
        else
            kite::log("launcher: no GameLogic to go on to the packs");
        return;
    }
    if (button->getTag() != kOkTag) return;
    kite::log(" ok");
    // Hidden before the action runs, so that a notice which the action shows again stays visible.
    setVisible(false);
    switch (mType) {
    case kDownload:
        if (logic)
            logic->mStartDownload = true;
        else
            kite::log("launcher: no GameLogic to start the download");
        break;
    case kCellular:
        if (launcher)
            launcher->loadVersionInfo();
        else
            kite::log("launcher: no launcher to make the version request");
        break;
    case kNoNetwork:
        if (launcher)
            launcher->checknet();
        else
            kite::log("launcher: no launcher to check the network");
        break;
    // Both lead to the same download. A forced update differs in having no visible cancel, so OK
    // is its one answer.
    case kUpdateOffered:
    case kUpdateForced:
        openClientDownload();
        break;
    default:
        break;
    }
}

} // namespace kite::app
