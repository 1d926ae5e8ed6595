/*
 * Runs one enter test twice, with a mock script engine that either claims the event or declines
 * it, and checks whether the node and its two kinds of children enter. The engine must be
 * installed before the node is created, so SetUp does it ahead of the test body.
 */
#include "ProtectedNodeProbe.h"
#include "base/ScriptEngineManager.h"
#include "support/MockScriptEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace kite {
namespace {

using test::EventLog;
using test::MockScriptEngine;
using ::testing::_;
using ::testing::NiceMock;

// A script engine that answers every node event with `handled`.
class ProtectedNodeScript : public test::NodeFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        engine = new NiceMock<MockScriptEngine>(kScriptTypeJavascript);
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
        ON_CALL(*engine, sendEvent(_)).WillByDefault([this](ScriptEventRecord*) {
            // A non-zero answer means the script handled the event, so the native enter is
            // skipped.
            return GetParam() ? 1 : 0;
        });
    }
    void TearDown() override {
        // The pool is cleared while the engine is still installed; destroying the manager comes
        // last.
        pool.clear();
        ScriptEngineManager::destroyInstance();
    }

    NiceMock<MockScriptEngine>* engine = nullptr;
};

TEST_P(ProtectedNodeScript, EnterHandledByTheScriptEntersNoChild) {
    const bool handled = GetParam();
    // Made after the engine, so that it is a node of the script runtime.
    auto* node = test::ProbeProtectedNode::create("self", &log);
    node->addChild(test::ProbeNode::create("child", &log));
    node->addProtectedChild(test::ProbeNode::create("prot", &log));
    node->onEnter();
    // When handled, neither list is entered and the node does not run; otherwise ordinary children
    // enter before protected ones.
    EXPECT_EQ(log, handled ? EventLog{} : (EventLog{"child:enter", "prot:enter"}));
    EXPECT_EQ(node->isRunning(), !handled);
}

INSTANTIATE_TEST_SUITE_P(Answers, ProtectedNodeScript, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Handled" : "Unhandled"; });

} // namespace
} // namespace kite
