/*
 * Follows keyboard input from a platform view through the GLView to an attached input delegate.
 * The tests inject text, marked text and keyboard rectangles on the platform side, then check what
 * the delegate recorded or whether the view holds the keyboard. The delegate must be attached
 * first, which the fixture does.
 */
#include "base/AutoreleasePool.h"
#include "base/IMEDelegate.h"
#include "base/IMEDispatcher.h"
#include "core/GLView.h"
#include "platform/PlatformView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite {
namespace {

class TypingDelegate : public IMEDelegate {
public:
    bool canAttachWithIME() override { return true; }
    bool canDetachWithIME() override { return true; }
    // Builds the string from the given length and records even empty text, so an empty insert that
    // got through would show up as an extra entry.
    void insertText(const char* text, size_t len) override { typed.push_back(std::string(text, len)); }
    void deleteBackward() override { typed.push_back("<del>"); }
    // Copies the info so that the test can read it after the notification has returned.
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override { shown = info; }

    std::vector<std::string> typed;
    IMEKeyboardNotificationInfo shown;
};

class GLViewIMETest : public ::testing::Test {
protected:
    void SetUp() override {
        platformView = PlatformView::create(Rect(0, 0, 1136, 640), 1.0f);
        ASSERT_NE(platformView, nullptr);
        glView = GLView::createWithPlatformView(platformView);
        ASSERT_NE(glView, nullptr);
        ASSERT_TRUE(delegate.attachWithIME());
    }
    void TearDown() override {
        delegate.detachWithIME();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    TypingDelegate delegate;
    PlatformView* platformView = nullptr;
    GLView* glView = nullptr;
};

TEST_F(GLViewIMETest, InjectedTextReachesTheAttachedDelegate) {
    platformView->insertText("h\xC3\xA9");
    platformView->insertText("");
    platformView->deleteBackward();
    // Marked text is delivered once, when unmarked, so the second unmarkText adds nothing.
    // Inserting "x" discards the pending "dropped".
    platformView->setMarkedText("ni");
    platformView->unmarkText();
    platformView->unmarkText();
    platformView->setMarkedText("dropped");
    platformView->insertText("x");
    platformView->unmarkText();
    EXPECT_EQ(delegate.typed, (std::vector<std::string>{"h\xC3\xA9", "<del>", "ni", "x"}));
}

TEST_F(GLViewIMETest, KeyboardStateFollowsTheGLView) {
    EXPECT_FALSE(platformView->canBecomeFirstResponder());
    glView->setIMEKeyboardState(true);
    EXPECT_TRUE(platformView->isFirstResponder());
    glView->setIMEKeyboardState(false);
    EXPECT_FALSE(platformView->isFirstResponder());
    EXPECT_FALSE(platformView->canBecomeFirstResponder());
}

TEST_F(GLViewIMETest, KeyboardRectanglesArriveInDesignPoints) {
    // The scale is 1136 / 568 = 2, so a height of 400 arrives as 200 and a y of -400 as -200. The
    // duration is not scaled.
    glView->setDesignResolutionSize(568, 320, ResolutionPolicy::SHOW_ALL); // scale 2
    platformView->injectKeyboardDidShow(Rect(0, -400, 1136, 400), Rect(0, 0, 1136, 400), 0.25f);
    EXPECT_TRUE(platformView->isKeyboardShown());
    EXPECT_FLOAT_EQ(delegate.shown.end.size.width, 568.0f);
    EXPECT_FLOAT_EQ(delegate.shown.end.size.height, 200.0f);
    EXPECT_FLOAT_EQ(delegate.shown.begin.origin.y, -200.0f);
    EXPECT_FLOAT_EQ(delegate.shown.duration, 0.25f);
    platformView->injectKeyboardDidHide(Rect(), Rect(), 0.25f);
    EXPECT_FALSE(platformView->isKeyboardShown());
}

} // namespace
} // namespace kite
