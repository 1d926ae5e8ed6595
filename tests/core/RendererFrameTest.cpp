/*
 * Checks how Renderer::render works through the commands queued for a frame: the order they run
 * in, the queue left empty afterwards, the drawn counters, and a renderer that has no GL buffers
 * yet. A custom command appends its name to the fixture's ran vector, so comparing that vector
 * shows both which commands ran and in what order.
 */
#include "renderer/CustomCommand.h"
#include "renderer/QuadCommand.h"

#include "RendererTestFixture.h"
#include "support/GLCallRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::GLCallRecorder;

class RendererFrameTest : public test::RendererFixture {};

TEST_F(RendererFrameTest, CommandsRunByGlobalOrderAndZerosInTheOrderAdded) {
    Renderer* r = renderer();
    r->addCommand(&custom("plus one", 1));
    for (int i = 0; i < 5; ++i) r->addCommand(&custom("zero " + std::to_string(i), 0));
    r->addCommand(&custom("minus one", -1));
    r->render();
    EXPECT_EQ(ran, (std::vector<std::string>{"minus one", "zero 0", "zero 1", "zero 2", "zero 3", "zero 4",
                                             "plus one"}));

    ran.clear();
    r->render();
    EXPECT_TRUE(ran.empty()) << "the queue was not emptied by render";
}

TEST_F(RendererFrameTest, UnknownCommandsAreSkipped) {
    RenderCommand unknown;
    renderer()->addCommand(&unknown);
    renderer()->addCommand(&custom("after", 0));
    renderer()->render();
    EXPECT_EQ(ran, (std::vector<std::string>{"after"}));
}

TEST_F(RendererFrameTest, RenderBeforeInitGLViewMakesNoGLCallAndEmptiesTheQueues) {
    // Not the fixture's renderer(), which calls initGLView on its first use.
    auto fresh = std::make_unique<Renderer>();
    // Nonzero counters, so that a reset by the render below would show.
    fresh->addDrawnBatches(5);
    fresh->addDrawnVertices(30);
    const TexturedQuad square = quad(0, 0, 8, 8);
    QuadCommand command;
    command.init(0, texture(kRed), quadState(), BlendFunc::DISABLE, &square, 1, Mat4::IDENTITY);
    fresh->addCommand(&command);
    fresh->addCommand(&custom("not yet", 0));

    {
        GLCallRecorder gl;
        fresh->render();
        EXPECT_TRUE(gl.calls().empty()) << gl.format();
    }
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(fresh->getDrawnBatches(), 5);
    EXPECT_EQ(fresh->getDrawnVertices(), 30);

    fresh->initGLView();
    GLCallRecorder gl;
    fresh->render();
    // No draw here means the earlier render dropped the quad; the batches going from 5 to 0 show
    // that this render did get through.
    EXPECT_EQ(gl.count("glDrawElements"), 0) << "commands of the frame before initGLView were kept";
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(fresh->getDrawnBatches(), 0);
}

TEST_F(RendererFrameTest, PopGroupKeepsTheBottomQueue) {
    Renderer* r = renderer();
    // No group was pushed before this pop.
    r->popGroup();
    r->addCommand(&custom("still queue 0", 0));
    r->render();
    EXPECT_EQ(ran, (std::vector<std::string>{"still queue 0"}));
}

} // namespace
} // namespace kite
