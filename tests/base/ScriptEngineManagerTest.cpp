/*
 * Checks the script engine singleton's ownership of its engine, the notice a dying
 * reference-counted object sends it, and the dispatch of node and component events. The fixture
 * installs a strict mock engine, and the tests then call the manager's static functions or let an
 * object die and look at what reaches the mock. Since the mock is strict, an object that dies
 * while an engine is installed needs an expectation for its removal call. The manager outlives a
 * single test, so tests without the fixture destroy it before they start.
 */
#include "base/ScriptEngineManager.h"
#include "support/CountedRef.h"
#include "support/MockScriptEngine.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using test::CountedRef;
using test::MockScriptEngine;
using ::testing::_;
using ::testing::Return;
using ::testing::StrictMock;

class ScriptEngineManagerTest : public ::testing::Test {
protected:
    // The manager takes over the engine, so tests use the returned pointer but do not delete it.
    // The mock receives the address of deleted, through which a test sees that its engine is gone.
    StrictMock<MockScriptEngine>* install(int type = kScriptTypeJavascript) {
        auto* engine = new StrictMock<MockScriptEngine>(type, &deleted);
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
        return engine;
    }
    // Runs while deleted still exists, which matters because the engine holds a pointer to it; it
    // also keeps the engine from reaching the next test.
    void TearDown() override { ScriptEngineManager::destroyInstance(); }
    bool deleted = false;
};

TEST_F(ScriptEngineManagerTest, SettingTheSameEngineKeepsItAndAnotherReplacesIt) {
    auto* engine = install();
    // Handing over the engine already held must not delete it, or the manager would keep a
    // dangling pointer.
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(ScriptEngineManager::getInstance()->getScriptEngine(), engine);
    ScriptEngineManager::getInstance()->setScriptEngine(nullptr);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(ScriptEngineManager::currentEngine(), nullptr);
}

TEST_F(ScriptEngineManagerTest, DestroyInstanceDeletesTheEngine) {
    install();
    ScriptEngineManager::destroyInstance();
    EXPECT_TRUE(deleted);
}

// One row of the notice rule: a JavaScript engine is told of every death, even with script id 0,
// while a Lua engine is told only when the id is not 0.
struct DeathNotice {
    int engineType;
    int32_t scriptId;
    bool notified;
};

class RefDeathNotice : public ScriptEngineManagerTest, public ::testing::WithParamInterface<DeathNotice> {};

TEST_P(RefDeathNotice, DestructorTellsTheEngineWhenItMust) {
    const DeathNotice& c = GetParam();
    auto* engine = install(c.engineType);
    auto* object = new CountedRef();
    object->_scriptId = c.scriptId;
    // With Times(0) a call fails the test, so the silent rows are checked as firmly as the
    // notified ones.
    EXPECT_CALL(*engine, removeScriptObjectByObject(object)).Times(c.notified ? 1 : 0);
    object->release();
}

INSTANTIATE_TEST_SUITE_P(ScriptTypes, RefDeathNotice,
                         ::testing::Values(DeathNotice{kScriptTypeJavascript, 0, true},
                                           DeathNotice{kScriptTypeJavascript, 5, true},
                                           DeathNotice{kScriptTypeLua, 5, true},
                                           DeathNotice{kScriptTypeLua, 0, false},
                                           DeathNotice{kScriptTypeNone, 0, false}));

TEST(RefWithoutEngine, DiesWithoutCallingOut) {
    ScriptEngineManager::destroyInstance();
    auto* object = new CountedRef();
    object->_scriptId = 3; // no engine installed: nothing to notify
    object->release();
    EXPECT_EQ(ScriptEngineManager::currentEngine(), nullptr);
}

TEST_F(ScriptEngineManagerTest, NodeEventCarriesTypeNodeAndAction) {
    auto* engine = install();
    CountedRef node;
    EXPECT_CALL(*engine, sendEvent(_)).WillOnce([&](ScriptEventRecord* record) {
        EXPECT_EQ(record->type, kNodeEvent);
        // The record carries its payload as an untyped pointer, and the payload's value in turn
        // points to the int action, hence the two casts.
        auto* payload = static_cast<ScriptEventPayload*>(record->data);
        EXPECT_EQ(payload->nativeObject, &node);
        EXPECT_EQ(*static_cast<int*>(payload->value), kNodeOnExitTransitionDidStart);
        return 1;
    });
    EXPECT_TRUE(ScriptEngineManager::sendNodeEventToJS(&node, kNodeOnExitTransitionDidStart));
    // Met when node goes out of scope at the end of the body, before TearDown destroys the engine.
    EXPECT_CALL(*engine, removeScriptObjectByObject(&node));
}

TEST_F(ScriptEngineManagerTest, CalledFromScriptFlagRules) {
    auto* engine = install();
    CountedRef node;
    EXPECT_CALL(*engine, removeScriptObjectByObject(&node));

    // The extended form leaves the flag for the base class's call, which clears it.
    engine->setCalledFromScript(true);
    // No sendEvent expectation exists yet, so an event that slipped out while the flag is set
    // would fail on the strict mock.
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToJSExtended(&node, kNodeOnEnter));
    EXPECT_TRUE(engine->isCalledFromScript());
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToJS(&node, kNodeOnEnter));
    EXPECT_FALSE(engine->isCalledFromScript());

    // With the flag clear the event goes out, and an unhandled one answers false.
    EXPECT_CALL(*engine, sendEvent(_)).WillOnce(Return(0)).WillOnce(Return(1));
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToJSExtended(&node, kNodeOnEnter));
    EXPECT_TRUE(ScriptEngineManager::sendNodeEventToJS(&node, kNodeOnEnter));
}

TEST_F(ScriptEngineManagerTest, ComponentEventsUseTypeTen) {
    auto* engine = install();
    CountedRef component;
    EXPECT_CALL(*engine, removeScriptObjectByObject(&component));
    EXPECT_CALL(*engine, sendEvent(_)).WillOnce([](ScriptEventRecord* record) {
        EXPECT_EQ(record->type, kComponentEvent);
        EXPECT_EQ(*static_cast<int*>(static_cast<ScriptEventPayload*>(record->data)->value),
                  kComponentOnUpdate);
        return 0;
    });
    ScriptEngineManager::sendComponentEventToJS(&component, kComponentOnUpdate);
}

// With no engine both the JS and the script entry points answer false, and node can die without a
// removal expectation.
TEST(ScriptEngineManagerEmpty, EventsWithoutAnEngineAreNotHandled) {
    ScriptEngineManager::destroyInstance();
    CountedRef node;
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToJS(&node, kNodeOnEnter));
    EXPECT_FALSE(ScriptEngineManager::sendNodeEventToScript(&node, kNodeOnEnter));
}

} // namespace
} // namespace kite
