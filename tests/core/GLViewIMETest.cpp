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
    void insertText(const char* text, size_t len) override { typed.push_back(std::string(text, len)); }
    void deleteBackward() override { typed.push_back("<del>"); }
    void keyboardDidShow(IMEKeyboardNotificationInfo& info) override { shown = info; }

    std::vector<std::string> typed;
    IMEKeyboardNotificationInfo shown;
};

class GLViewIMETest : public ::testing::Test {
protected:
    void SetUp() override {
        eglView = EGLView::create(Rect(0, 0, 1136, 640), 1.0f);
        ASSERT_NE(eglView, nullptr);
        glView = GLView::createWithEGLView(eglView);
        ASSERT_NE(glView, nullptr);
        ASSERT_TRUE(delegate.attachWithIME());
    }
    void TearDown() override {
        delegate.detachWithIME();
        PoolManager::getInstance()->getCurrentPool()->clear();
    }

    TypingDelegate delegate;
    EGLView* eglView = nullptr;
    GLView* glView = nullptr;
};

TEST_F(GLViewIMETest, InjectedTextReachesTheAttachedDelegate) {
    eglView->insertText("h\xC3\xA9");
    eglView->insertText("");
    eglView->deleteBackward();
    eglView->setMarkedText("ni");
    eglView->unmarkText();
    eglView->unmarkText();
    eglView->setMarkedText("dropped");
    eglView->insertText("x");
    eglView->unmarkText();
    EXPECT_EQ(delegate.typed, (std::vector<std::string>{"h\xC3\xA9", "<del>", "ni", "x"}));
}

TEST_F(GLViewIMETest, KeyboardStateFollowsTheGLView) {
    EXPECT_FALSE(eglView->canBecomeFirstResponder());
    glView->setIMEKeyboardState(true);
    EXPECT_TRUE(eglView->isFirstResponder());
    glView->setIMEKeyboardState(false);
    EXPECT_FALSE(eglView->isFirstResponder());
    EXPECT_FALSE(eglView->canBecomeFirstResponder());
}

TEST_F(GLViewIMETest, KeyboardRectanglesArriveInDesignPoints) {
    glView->setDesignResolutionSize(568, 320, ResolutionPolicy::SHOW_ALL); // scale 2
    eglView->injectKeyboardDidShow(Rect(0, -400, 1136, 400), Rect(0, 0, 1136, 400), 0.25f);
    EXPECT_TRUE(eglView->isKeyboardShown());
    EXPECT_FLOAT_EQ(delegate.shown.end.size.width, 568.0f);
    EXPECT_FLOAT_EQ(delegate.shown.end.size.height, 200.0f);
    EXPECT_FLOAT_EQ(delegate.shown.begin.origin.y, -200.0f);
    EXPECT_FLOAT_EQ(delegate.shown.duration, 0.25f);
    eglView->injectKeyboardDidHide(Rect(), Rect(), 0.25f);
    EXPECT_FALSE(eglView->isKeyboardShown());
}

} // namespace
} // namespace kite
