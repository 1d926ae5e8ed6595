/*
 * Makes GL contexts current in turn and checks the number that currentGLContextId gives: non-zero
 * and stable for a live context, 0 when none is current, and not repeated for a context created
 * after another was destroyed.
 */
#include "platform/GLContextIdentity.h"

#include "platform/PlatformView.h"
#include "support/GLTestContext.h"

#include <EGL/egl.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace kite {
namespace {

using test::GLTestContext;

// Call this while a context is current, as the display is taken from that context.
void releaseCurrent() {
    eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

TEST(GLContextIdentityTest, EachLiveContextKeepsItsOwnNumber) {
    GLTestContext first(4, 4), second(4, 4);
    ASSERT_TRUE(first.makeCurrent());
    const uint64_t firstId = platform::currentGLContextId();
    ASSERT_TRUE(second.makeCurrent());
    const uint64_t secondId = platform::currentGLContextId();
    EXPECT_NE(firstId, 0u);
    EXPECT_NE(secondId, 0u);
    EXPECT_NE(firstId, secondId);
    ASSERT_TRUE(first.makeCurrent());
    EXPECT_EQ(platform::currentGLContextId(), firstId);
    releaseCurrent();
    EXPECT_EQ(platform::currentGLContextId(), 0u);
}

// Contexts made one after another often reuse the address of the one before.
TEST(GLContextIdentityTest, AContextMadeAfterOneWentGetsANewNumber) {
    std::set<uint64_t> seen;
    for (int i = 0; i < 4; ++i) {
        // Each pass destroys its context before the next is made, which invites address reuse. The
        // insertion reports false for a number already seen.
        GLTestContext context(4, 4);
        ASSERT_TRUE(context.makeCurrent());
        EXPECT_TRUE(seen.insert(platform::currentGLContextId()).second) << "a number was given again";
    }
    releaseCurrent();
}

} // namespace
} // namespace kite
