/*
 * Checks the notices a node sends to a script engine about its life cycle, and how the engine's
 * answer steers the native code. The fixture installs a mock engine that records each notice and
 * answers with the handled flag. The parameterized tests run the same four operations through
 * three situations: notice unhandled, notice handled, and call coming from script. The rest cover
 * cleanup and nodes whose script type doesn't match the engine.
 */
#include "NodeProbe.h"
#include "base/ScriptEngineManager.h"
#include "core/Node.h"
#include "support/MockScriptEngine.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kite {
namespace {

using test::EventLog;
using test::MockScriptEngine;
using test::ProbeNode;
using ::testing::_;
using ::testing::AnyNumber;
using ::testing::NiceMock;
using ::testing::Return;

// The node event a script engine received.
struct Notice {
    int32_t type;
    void* node;
    // Which life-cycle step it was, such as kNodeOnEnter; the type above is the same kNodeEvent
    // for all of these steps.
    int code;
};

class NodeScriptNotice : public test::NodeFixture {
protected:
    // The engine has to be in place before a test makes its nodes, because a node made without one
    // sends no notices.
    void SetUp() override {
        engine = new NiceMock<MockScriptEngine>(kScriptTypeJavascript);
        ScriptEngineManager::getInstance()->setScriptEngine(engine);
        ON_CALL(*engine, sendEvent(_)).WillByDefault([this](ScriptEventRecord* record) {
            auto* payload = static_cast<ScriptEventPayload*>(record->data);
            // The payload carries the code behind an untyped pointer, so it is read as an int and
            // copied here, during the call.
            notices.push_back({record->type, payload->nativeObject, *static_cast<int*>(payload->value)});
            return handled ? 1 : 0;
        });
    }
    void TearDown() override {
        // Destroys the test's nodes while the engine still exists. The pool is a member of the
        // base fixture and would otherwise release them only after the manager is gone.
        pool.clear();
        ScriptEngineManager::destroyInstance();
    }

    NiceMock<MockScriptEngine>* engine = nullptr;
    std::vector<Notice> notices;
    // The engine's answer to a notice: true makes it return 1, which stops the native operation.
    bool handled = false;
};

struct NoticeCase {
    const char* name;
    std::function<void(Node*)> operation;
    int code;
    const char* nativeEvent; // what the native operation logs on the node's child
};

// GoogleTest finds this by overload and prints the case's name in place of its raw bytes.
void PrintTo(const NoticeCase& c, std::ostream* os) {
    *os << c.name;
}

class NodeNoticeCode : public NodeScriptNotice, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(NodeNoticeCode, UnhandledNoticeLetsTheNativeOperationRun) {
    const NoticeCase& c = GetParam();
    Node* node = Node::create();
    ProbeNode* child = ProbeNode::create("child", &log);
    node->addChild(child);
    c.operation(node);
    // The node's own notice comes first, then the child's, because the native operation that
    // follows an unhandled notice passes the call on to the children.
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].type, kNodeEvent);
    EXPECT_EQ(notices[0].node, node);
    EXPECT_EQ(notices[0].code, c.code);
    EXPECT_EQ(notices[1].node, child);
    EXPECT_EQ(notices[1].code, c.code);
    EXPECT_EQ(log, (EventLog{std::string("child:") + c.nativeEvent}));
}

TEST_P(NodeNoticeCode, HandledNoticeStopsTheNativeOperationButNotTheCallback) {
    const NoticeCase& c = GetParam();
    Node* node = Node::create();
    node->addChild(ProbeNode::create("child", &log));
    int callbacks = 0;
    node->setOnEnterCallback([&] { ++callbacks; });
    node->setOnExitCallback([&] { ++callbacks; });
    node->setonEnterTransitionDidFinishCallback([&] { ++callbacks; });
    node->setonExitTransitionDidStartCallback([&] { ++callbacks; });
    handled = true;
    c.operation(node);
    EXPECT_EQ(notices.size(), 1u);
    EXPECT_TRUE(log.empty());
    // Each operation fires just its own one of the four callbacks, even though the notice was
    // handled.
    EXPECT_EQ(callbacks, 1);
    // With the enter case this shows that the native part was skipped; in the other cases the node
    // never entered.
    EXPECT_FALSE(node->isRunning());
}

// A script override calling the native operation back: its binding sets the flag, which only
// that node's notice consumes; the children are notified as usual.
TEST_P(NodeNoticeCode, CallFromScriptRunsNativelyAndClearsTheFlag) {
    const NoticeCase& c = GetParam();
    Node* node = Node::create();
    ProbeNode* child = ProbeNode::create("child", &log);
    node->addChild(child);
    engine->setCalledFromScript(true);
    c.operation(node);
    EXPECT_FALSE(engine->isCalledFromScript());
    // The node's own notice is left out, since script is already running its override and a notice
    // would call it again.
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].node, child);
    EXPECT_EQ(log, (EventLog{std::string("child:") + c.nativeEvent}));
}

INSTANTIATE_TEST_SUITE_P(
    Operations, NodeNoticeCode,
    ::testing::Values(NoticeCase{"Enter", [](Node* n) { n->onEnter(); }, kNodeOnEnter, "enter"},
                      NoticeCase{"Exit", [](Node* n) { n->onExit(); }, kNodeOnExit, "exit"},
                      NoticeCase{"EnterTransitionDidFinish", [](Node* n) { n->onEnterTransitionDidFinish(); },
                                 kNodeOnEnterTransitionDidFinish, "enterDone"},
                      NoticeCase{"ExitTransitionDidStart", [](Node* n) { n->onExitTransitionDidStart(); },
                                 kNodeOnExitTransitionDidStart, "exitStart"}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike the four operations above, cleanup sends its notice even with the flag set, and leaves
// the flag as it was.
TEST_F(NodeScriptNotice, CleanupNoticeIgnoresTheCalledFromScriptFlag) {
    Node* node = Node::create();
    engine->setCalledFromScript(true);
    node->cleanup();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].code, kNodeOnCleanup);
    EXPECT_TRUE(engine->isCalledFromScript());
}

// A node settles its script type when it is made. The engine installed afterwards gets no event
// from it, not even for cleanup.
TEST_F(NodeScriptNotice, NodeMadeBeforeTheEngineSendsNothingForLife) {
    ScriptEngineManager::getInstance()->setScriptEngine(nullptr);
    Node* node = Node::create();
    engine = new NiceMock<MockScriptEngine>(kScriptTypeJavascript);
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    EXPECT_CALL(*engine, sendEvent(_)).Times(0);
    EXPECT_CALL(*engine, removeScriptObjectByObject(_)).Times(AnyNumber());
    node->onEnter();
    node->onExit();
    node->cleanup();
    EXPECT_FALSE(node->isRunning());
}

TEST_F(NodeScriptNotice, NodeOfAnotherScriptTypeSendsOnlyTheCleanup) {
    ScriptEngineManager::getInstance()->setScriptEngine(new NiceMock<MockScriptEngine>(kScriptTypeLua));
    auto* lua =
        static_cast<NiceMock<MockScriptEngine>*>(ScriptEngineManager::getInstance()->getScriptEngine());
    Node* node = Node::create();
    int sent = 0;
    // The comma expression counts the notice and then returns 0, that is, unhandled.
    ON_CALL(*lua, sendEvent(_)).WillByDefault([&](ScriptEventRecord*) { return ++sent, 0; });
    node->onEnter();
    node->onExit();
    EXPECT_EQ(sent, 0);
    node->cleanup();
    EXPECT_EQ(sent, 1);
}

} // namespace
} // namespace kite
