/*
 * Checks a node that holds several layers but has only the shown one as its child. Switching takes
 * the old layer out of the tree and puts the new one in, so the tests follow parents, child counts
 * and running state. Entries keep their index even after their layer has been released.
 */
#include "2d/NodeProbe.h"
#include "2d/SpriteDrawingFixture.h"
#include "2d/layers/Layer.h"

#include <gtest/gtest.h>

namespace kite::test {
namespace {

class LayerMultiplexSwitch : public SpriteDrawingTest {
protected:
    // The fixture keeps its own hold on the layers, so their pointers stay valid after the
    // multiplex lets one go. No scene is running here, so onEnter() is called by hand, which lets
    // a layer start running when it is shown.
    void SetUp() override {
        SpriteDrawingTest::SetUp();
        for (Layer*& layer : layers) layer = keep(Layer::create());
        multiplex = keep(LayerMultiplex::createWithArray(Vector<Layer*>{layers[0], layers[1], layers[2]}));
        ASSERT_NE(multiplex, nullptr);
        multiplex->onEnter();
    }
    // Pairs with the manual onEnter() and must come before the base fixture is taken down.
    void TearDown() override {
        multiplex->onExit();
        SpriteDrawingTest::TearDown();
    }

    Layer* layers[3] = {};
    LayerMultiplex* multiplex = nullptr;
};

TEST_F(LayerMultiplexSwitch, ShowsOneLayerAtATime) {
    EXPECT_EQ(multiplex->getContentSize(), Size(kSize, kSize));
    EXPECT_EQ(layers[0]->getParent(), multiplex);
    EXPECT_EQ(layers[1]->getParent(), nullptr);
    // The text reports 1 although three layers are held.
    EXPECT_EQ(multiplex->getDescription(), "<LayerMultiplex | Tag = -1, Layers = 1");

    multiplex->switchTo(2);
    EXPECT_EQ(layers[0]->getParent(), nullptr);
    EXPECT_EQ(layers[2]->getParent(), multiplex);
    EXPECT_TRUE(layers[2]->isRunning());
    EXPECT_EQ(multiplex->getChildrenCount(), 1);
}

// The layer ends up with the same parent, so the lost action is what shows that it was removed
// with cleanup and added again.
TEST_F(LayerMultiplexSwitch, SwitchToTheShownLayerRestartsItWithCleanup) {
    CountingAction* action = CountingAction::create();
    layers[0]->runAction(action);
    EXPECT_EQ(layers[0]->getNumberOfRunningActions(), 1);
    multiplex->switchTo(0);
    EXPECT_EQ(layers[0]->getParent(), multiplex);
    EXPECT_EQ(layers[0]->getNumberOfRunningActions(), 0);
}

TEST_F(LayerMultiplexSwitch, ReleasedEntryStaysEmptyAndBadIndicesChangeNothing) {
    // Shows layer 1 and empties entry 0 without shrinking the list, so the other layers keep their
    // indices.
    multiplex->switchToAndReleaseMe(1);
    ASSERT_EQ(multiplex->getLayers().size(), 3u);
    EXPECT_EQ(multiplex->getLayers()[0], nullptr);
    EXPECT_EQ(layers[1]->getParent(), multiplex);

    // An emptied entry, an index past the end and the shown layer's own index are refused.
    multiplex->switchTo(0);
    multiplex->switchTo(3);
    multiplex->switchTo(-1);
    // Were this not refused, the layer on show would itself be released.
    multiplex->switchToAndReleaseMe(1);
    EXPECT_EQ(multiplex->getEnabledLayerIndex(), 1u);
    EXPECT_EQ(layers[1]->getParent(), multiplex);
    EXPECT_EQ(multiplex->getChildrenCount(), 1);
}

TEST(LayerMultiplexEmpty, ShowsNothing) {
    FrameStepper stepper;
    // Declared after the stepper and so destroyed before it: the autoreleased node goes while the
    // stepper still exists.
    AutoreleasePool pool{"multiplex-test"};
    LayerMultiplex* multiplex = LayerMultiplex::createWithArray(Vector<Layer*>{});
    ASSERT_NE(multiplex, nullptr);
    EXPECT_EQ(multiplex->getChildrenCount(), 0);
    multiplex->switchTo(0);
    EXPECT_EQ(multiplex->getChildrenCount(), 0);
}

} // namespace
} // namespace kite::test
