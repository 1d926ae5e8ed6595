/*
 * Checks a Component's defaults and when its life-cycle calls are sent on to a script engine. The
 * fixture installs a mock engine that copies out every event it gets, and each script test runs
 * once for enter, exit and update. Together they show that an event goes out when the component
 * was made under a JavaScript engine and the call did not come from the script itself.
 */
#include "core/Component.h"
#include "base/AutoreleasePool.h"
#include "base/ScriptEngineManager.h"
#include "support/MockScriptEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::MockScriptEngine;
using ::testing::_;
using ::testing::NiceMock;

TEST(ComponentTest, NewComponentIsEnabledAndNamelessWithoutOwner) {
    AutoreleasePool pool;
    Component* component = Component::create();
    EXPECT_TRUE(component->isEnabled());
    EXPECT_TRUE(component->getName().empty());
    EXPECT_EQ(component->getOwner(), nullptr);
    EXPECT_TRUE(component->serialize(nullptr));
    component->setEnabled(false);
    EXPECT_FALSE(component->isEnabled());
    // The new component is already in the current pool, so the test has nothing to release.
    EXPECT_TRUE(pool.contains(component));
}

struct ComponentEventCase {
    const char* name;
    std::function<void(Component*)> operation;
    int code;
};

// GoogleTest finds this through argument-dependent lookup and prints the case's name instead of
// the raw bytes of the struct.
void PrintTo(const ComponentEventCase& c, std::ostream* os) {
    *os << c.name;
}

class ComponentScriptEvent : public ::testing::TestWithParam<ComponentEventCase> {
protected:
    // The engine goes to the manager, and the returned pointer is for setting it up further. The
    // event code is copied out inside the callback, since the payload only points to it and need
    // not stay valid after the call.
    NiceMock<MockScriptEngine>* install(int type) {
        auto* engine = new NiceMock<MockScriptEngine>(type);
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
        ON_CALL(*engine, sendEvent(_)).WillByDefault([this](ScriptEventRecord* record) {
            auto* payload = static_cast<ScriptEventPayload*>(record->data);
            sent.push_back({record->type, *static_cast<int*>(payload->value)});
            objects.push_back(payload->nativeObject);
            return 1;
        });
        return engine;
    }
    // Removes the manager with its engine, so the next test begins without one.
    void TearDown() override { ScriptEngineManager::destroyInstance(); }

    std::vector<std::pair<int32_t, int>> sent;
    std::vector<void*> objects;
};

TEST_P(ComponentScriptEvent, ScriptComponentSendsItsEvent) {
    install(kScriptTypeJavascript);
    Component component;
    GetParam().operation(&component);
    EXPECT_EQ(sent, (std::vector<std::pair<int32_t, int>>{{kComponentEvent, GetParam().code}}));
    EXPECT_EQ(objects, (std::vector<void*>{&component}));
}

TEST_P(ComponentScriptEvent, CallFromScriptIsNotSentBack) {
    auto* engine = install(kScriptTypeJavascript);
    Component component;
    // The flag covers a single call: the operation sends nothing and leaves the flag cleared, as
    // the last check shows.
    engine->setCalledFromScript(true);
    GetParam().operation(&component);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(engine->isCalledFromScript());
}

TEST_P(ComponentScriptEvent, ComponentMadeWithoutEngineSendsNothing) {
    // Made before the engine on purpose. Installing one later does not turn this into a script
    // component, so the order of these two lines is the point of the test.
    Component component;
    install(kScriptTypeJavascript);
    GetParam().operation(&component);
    EXPECT_TRUE(sent.empty());
}

TEST_P(ComponentScriptEvent, ComponentOfAnotherScriptTypeSendsNothing) {
    install(kScriptTypeLua);
    Component component;
    GetParam().operation(&component);
    EXPECT_TRUE(sent.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Events, ComponentScriptEvent,
    ::testing::Values(ComponentEventCase{"Enter", [](Component* c) { c->onEnter(); }, kComponentOnEnter},
                      ComponentEventCase{"Exit", [](Component* c) { c->onExit(); }, kComponentOnExit},
                      ComponentEventCase{"Update", [](Component* c) { c->update(0.25f); },
                                         kComponentOnUpdate}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kite
