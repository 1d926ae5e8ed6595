/*
 * Checks how the core behaves when linked without the libraries that plug into it. Each test
 * destroys any existing Director first, because that singleton would otherwise carry state from
 * test to test. The tests then look at the hooks themselves: the render host, the physics hooks,
 * the cache handlers, the statistics labels and touch conversion.
 */
#include "base/Touch.h"
#include "core/Director.h"
#include "core/GLView.h"
#include "core/PhysicsHooks.h"
#include "core/Scene.h"
#include "renderer/RenderHost.h"
#include "support/FrameStepper.h"
#include "support/GLTestContext.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::GLTestContext;
using test::LogCapture;
using test::purgeAnyDirector;

// This executable links the core and what lies below it, nothing above.

TEST(LowerLayerHooks, TheRendererFindsTheDirectorOnlyWhileOneExists) {
    // current() only looks, while get() further down creates, so the null check has to come first.
    purgeAnyDirector();
    EXPECT_EQ(RenderHost::current(), nullptr);
    EXPECT_FALSE(Director::hasInstance());
    // The made-on-demand form makes the Director, as Director::getInstance does.
    RenderHost* host = RenderHost::get();
    ASSERT_TRUE(Director::hasInstance());
    EXPECT_EQ(host, static_cast<RenderHost*>(Director::getInstance()));
    EXPECT_EQ(RenderHost::current(), host);
    EXPECT_EQ(RenderHost::renderer(), Director::getInstance()->getRenderer());
    purgeAnyDirector();
    EXPECT_EQ(RenderHost::current(), nullptr);
}

TEST(LowerLayerHooks, WithoutThePhysicsLibraryNoSceneHasAWorld) {
    purgeAnyDirector();
    EXPECT_EQ(physicsHooks(), nullptr);
    EXPECT_FALSE(physics::anyBodies());
    Director::getInstance();
    // Without the hooks, asking for a physics scene yields null, while an ordinary scene is made
    // and merely has no world.
    EXPECT_EQ(Scene::createWithPhysics(), nullptr);
    Scene* scene = Scene::create();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->getPhysicsWorld(), nullptr);
    purgeAnyDirector();
}

// Counted at namespace scope because the registered handlers stay behind after the test body
// returns.
int s_purges = 0;
int s_releases = 0;

TEST(LowerLayerHooks, CacheHandlersRunAtPurgeAndAtTheEnd) {
    purgeAnyDirector();
    // The static makes the registration happen once per process; running the test again would
    // otherwise add a second handler and double the counts.
    static const bool added =
        Director::addCacheHandler({[](Director*) { ++s_purges; }, [] { ++s_releases; }});
    ASSERT_TRUE(added);
    s_purges = 0;
    s_releases = 0;
    Director::getInstance()->purgeCachedData();
    EXPECT_EQ(s_purges, 1);
    EXPECT_EQ(s_releases, 0);
    // Destroying the Director runs the release handler but not the purge handler, so s_purges
    // stays at 1.
    purgeAnyDirector();
    EXPECT_EQ(s_purges, 1);
    EXPECT_EQ(s_releases, 1);
}

TEST(LowerLayerHooks, WithoutALabelFactoryStatisticsSayWhyOnce) {
    purgeAnyDirector();
    GLTestContext context;
    ASSERT_TRUE(context.isReady());
    LogCapture capture;
    Director* director = Director::getInstance();
    // Statistics are switched on before there is a view. The view and then a new scale factor
    // follow, and the message must still appear once in all.
    director->setDisplayStats(true);
    director->setOpenGLView(GLView::createWithPlatformView(context.view()));
    director->setContentScaleFactor(2.0f);
    const std::vector<std::string> lines = capture.logLines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("Director: no statistics labels") != std::string::npos;
                            }),
              1);
    // Done here because the context is a local and must still exist while the Director goes.
    purgeAnyDirector();
}

TEST(LowerLayerHooks, TouchesConvertThroughTheDirector) {
    purgeAnyDirector();
    Touch touch;
    touch.setTouchInfo(1, 10.0f, 20.0f);
    // The Director with no window leaves the point as it is; the conversion still runs through it.
    EXPECT_EQ(touch.getLocation(), Vec2(10.0f, 20.0f));
    // No Director existed before getLocation, so finding one now proves that the conversion asked
    // for it.
    EXPECT_TRUE(Director::hasInstance());
    purgeAnyDirector();
}

} // namespace
} // namespace kite
