/*
 * Checks how a Node and its ComponentContainer add, find, update and drop components by name.
 * ProbeComponent writes its life-cycle calls to a log shared with the test, which shows what
 * happened and in what order, while reference counts show who still holds a component. Each probe
 * is autoreleased when made, so the fixture's pool accounts for one reference in the counts. The
 * parameterized test uses a container of its own, separate from the node's, to see when removeAll
 * stops the owner's update.
 */
#include "core/ComponentContainer.h"
#include "base/AutoreleasePool.h"
#include "base/Scheduler.h"
#include "core/Component.h"
#include "core/Node.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kite {
namespace {

// A component that logs its life cycle as "name:event".
class ProbeComponent : public Component {
public:
    // The first reference goes to the current pool, so a caller that needs the component longer
    // must retain it. The log is held by pointer and has to outlive the component.
    static ProbeComponent* create(const std::string& name, std::vector<std::string>* log) {
        auto* component = new ProbeComponent(log);
        component->setName(name);
        component->autorelease();
        return component;
    }
    void onEnter() override { record("enter"); }
    void onExit() override { record("exit"); }
    // Logs a different event when there is no owner, so an update after removal cannot pass for a
    // normal one.
    void update(float /*delta*/) override { record(getOwner() ? "update" : "update without owner"); }

private:
    explicit ProbeComponent(std::vector<std::string>* log) : _log(log) {}
    void record(const char* event) { _log->push_back(getName() + ":" + event); }
    std::vector<std::string>* _log;
};

class ComponentContainerTest : public ::testing::Test {
protected:
    std::vector<std::string> log; // outlives the pool, whose release makes components exit
    AutoreleasePool pool{"component-test"};
    // Members are initialized in order, so the pool already exists when the node is made and lets
    // go of it at the end.
    Node* owner = Node::create();
};

TEST_F(ComponentContainerTest, AddedComponentEntersAtOnceAndKnowsItsOwner) {
    auto* component = ProbeComponent::create("a", &log);
    EXPECT_TRUE(owner->addComponent(component));
    EXPECT_EQ(component->getOwner(), owner);
    EXPECT_EQ(owner->getComponent("a"), component);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter"}));
    // The component has entered although its owner is not running: entering does not wait for the
    // node.
    EXPECT_FALSE(owner->isRunning());
}

TEST_F(ComponentContainerTest, SecondComponentOfTheSameNameIsRefused) {
    auto* first = ProbeComponent::create("a", &log);
    auto* second = ProbeComponent::create("a", &log);
    owner->addComponent(first);
    EXPECT_FALSE(owner->addComponent(second));
    EXPECT_EQ(second->getOwner(), nullptr);
    // The one reference left is the pool's. A refused component must not be retained.
    EXPECT_EQ(second->getReferenceCount(), 1u);
    EXPECT_EQ(owner->getComponent("a"), first);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter"}));
}

TEST_F(ComponentContainerTest, RemovedComponentExitsAndIsReleased) {
    auto* component = ProbeComponent::create("a", &log);
    owner->addComponent(component);
    // One reference belongs to the pool and one to the container. Removal gives back the second,
    // which leaves 1 below.
    EXPECT_EQ(component->getReferenceCount(), 2u);
    EXPECT_TRUE(owner->removeComponent("a"));
    EXPECT_EQ(component->getOwner(), nullptr);
    EXPECT_EQ(component->getReferenceCount(), 1u);
    EXPECT_FALSE(owner->removeComponent("a"));
    EXPECT_EQ(owner->getComponent("a"), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:exit"}));
}

TEST_F(ComponentContainerTest, NodeWithoutComponentsHasNothingToRemoveOrFind) {
    EXPECT_FALSE(owner->removeComponent("a"));
    EXPECT_EQ(owner->getComponent("a"), nullptr);
    owner->removeAllComponents();
    ComponentContainer container(owner);
    EXPECT_TRUE(container.isEmpty());
    EXPECT_EQ(container.get("a"), nullptr);
}

// The number of components is how many are added. The test takes the first one out again, so 1
// leaves an emptied map and 3 leaves two components.
struct RemoveAllCase {
    const char* name;
    int components;
    bool updateStaysScheduled;
};

class ComponentRemoveAll : public ComponentContainerTest,
                           public ::testing::WithParamInterface<RemoveAllCase> {};

TEST_P(ComponentRemoveAll, StopsTheOwnersUpdateOnlyWhenThereWereComponents) {
    const RemoveAllCase& c = GetParam();
    ComponentContainer container(owner);
    for (int i = 0; i < c.components; ++i) container.add(ProbeComponent::create(std::to_string(i), &log));
    if (c.components > 0) {
        // An emptied map still counts as existing.
        container.remove("0");
        // Drops the enter events and the first exit, so that the count below covers only what
        // removeAll causes.
        log.clear();
    }
    owner->scheduleUpdate();
    container.removeAll();
    Scheduler* scheduler = owner->getScheduler();
    // The owner is not running, so its scheduled update waits in a paused state. Asking whether
    // the target is paused therefore tells whether the entry still exists.
    EXPECT_EQ(scheduler->isTargetPaused(owner), c.updateStaysScheduled)
        << "a paused update entry still exists";
    EXPECT_TRUE(container.isEmpty());
    // With three components added and one removed, removeAll logs two exits. The other cases log
    // none.
    EXPECT_EQ(log.size(), size_t(c.components > 0 ? c.components - 1 : 0));
    owner->unscheduleUpdate();
}

INSTANTIATE_TEST_SUITE_P(Cases, ComponentRemoveAll,
                         ::testing::Values(RemoveAllCase{"NeverAdded", 0, true},
                                           RemoveAllCase{"EmptiedMap", 1, false},
                                           RemoveAllCase{"Several", 3, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComponentContainerTest, OwnersUpdateDrivesEveryComponent) {
    auto* a = ProbeComponent::create("a", &log);
    auto* b = ProbeComponent::create("b", &log);
    owner->addComponent(a);
    owner->addComponent(b);
    // A disabled component is still updated: the expected log holds b as well.
    b->setEnabled(false);
    log.clear();
    owner->update(0.5f);
    // The update order of components is not part of what is checked, so the log is sorted before
    // comparing.
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"a:update", "b:update"}));

    owner->removeAllComponents();
    log.clear();
    owner->update(0.5f);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(a->getOwner(), nullptr);
}

TEST_F(ComponentContainerTest, DestroyedOwnerLetsItsComponentsGo) {
    auto* component = ProbeComponent::create("a", &log);
    component->retain();
    {
        // The node belongs to this inner pool and dies with it at the closing brace, which makes
        // its component exit and lose its owner.
        AutoreleasePool inner;
        Node::create()->addComponent(component);
    }
    EXPECT_EQ(component->getOwner(), nullptr);
    // The outer pool and the retain above hold these two references, so the dead node has given
    // its own back.
    EXPECT_EQ(component->getReferenceCount(), 2u);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "a:exit"}));
    component->release();
}

} // namespace
} // namespace kite
