/*
 * Answers a launcher notice after a short delay by injecting a touch on one of its buttons.
 * Scheduling reads the mode from the device profile and the headless flag, then hangs a delayed
 * callback on the notice itself. When that runs, it picks the button and sends a touch begin and
 * end through the GL view, so the press takes the same route as a finger. The headless flag should
 * therefore be set before the first notice is scheduled.
 */
#include "app/NoticeAutoAnswer.h"

#include "actions/CallFunc.h"
#include "actions/DelayTime.h"
#include "actions/Sequence.h"
#include "app/NoticeLayer.h"
#include "base/Log.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "platform/DeviceProfile.h"

#include <cstdint>

namespace kite::app {
namespace {

bool gHeadlessRun = true;
// The platform id of the injected touch, far from the ids real touches get.
constexpr intptr_t kAutoAnswerTouchId = 0x41414e53;

bool buttonShown(NoticeLayer* notice, int tag) {
    Node* menu = notice->getChildByTag(NoticeLayer::kMenuTag);
    Node* button = menu ? menu->getChildByTag(tag) : nullptr;
    return button && button->isVisible();
}

void answerNotice(NoticeLayer* notice, AutoAnswer mode) {
    if (!notice->isVisible()) return;
    int tag = NoticeLayer::kOkTag;
    // Cancel is chosen only where it can be seen; a notice that offers just OK gets OK even in
    // cancel mode.
    if (mode == AutoAnswer::kCancel && buttonShown(notice, NoticeLayer::kCancelTag))
        tag = NoticeLayer::kCancelTag;
    kite::log("auto-answer: %s", tag == NoticeLayer::kOkTag ? "ok" : "cancel");
    tapNoticeButton(notice, tag);
}

} // namespace

void setHeadlessRun(bool headless) {
    gHeadlessRun = headless;
}

bool isHeadlessRun() {
    return gHeadlessRun;
}

AutoAnswer autoAnswerMode() {
    const std::string& setting = platform::deviceProfile().autoAnswer;
    if (setting == "ok") return AutoAnswer::kOk;
    if (setting == "cancel") return AutoAnswer::kCancel;
    if (setting == "none") return AutoAnswer::kNone;
    // Reached by an empty setting and equally by an unknown word, which is not reported.
    return gHeadlessRun ? AutoAnswer::kOk : AutoAnswer::kNone;
}

void scheduleAutoAnswer(NoticeLayer* notice) {
    if (!notice) return;
    // Comes before the mode check, so that a change to none also withdraws a tap already waiting.
    notice->stopActionByTag(kAutoAnswerActionTag);
    const AutoAnswer mode = autoAnswerMode();
    if (mode == AutoAnswer::kNone) return;
    // The action manager keeps the notice alive while the action waits; cleanup drops both.
    auto* tap = CallFunc::create([notice, mode] { answerNotice(notice, mode); });
    auto* pending = Sequence::createOfTwo(DelayTime::create(kAutoAnswerDelay), tap);
    pending->setTag(kAutoAnswerActionTag);
    notice->runAction(pending);
}

bool tapNoticeButton(NoticeLayer* notice, int buttonTag) {
    Node* menu = notice ? notice->getChildByTag(NoticeLayer::kMenuTag) : nullptr;
    Node* button = menu ? menu->getChildByTag(buttonTag) : nullptr;
    if (!button) {
        kite::log("auto-answer: the notice has no button %d", buttonTag);
        return false;
    }
    Director* director = Director::getInstance();
    GLView* view = director->getOpenGLView();
    if (!view) {
        kite::log("auto-answer: no GL view to tap");
        return false;
    }
    const Size& size = button->getContentSize();
    const Vec2 ui =
        director->convertToUI(button->convertToWorldSpace(Vec2(size.width * 0.5f, size.height * 0.5f)));
    // The view scale and the viewport's origin turn UI coordinates into window coordinates. With x
    // 100, scale 0.5 and origin 20, the touch lands at 70.
    const Rect& viewport = view->getViewPortRect();
    float x = ui.x * view->getScaleX() + viewport.origin.x;
    float y = ui.y * view->getScaleY() + viewport.origin.y;
    const intptr_t id = kAutoAnswerTouchId;
    notice->retain(); // the tap may remove the notice
    view->handleTouchesBegin(1, &id, &x, &y);
    view->handleTouchesEnd(1, &id, &x, &y);
    notice->release();
    // True means that the touch was sent, not that the button reacted to it.
    return true;
}

} // namespace kite::app
