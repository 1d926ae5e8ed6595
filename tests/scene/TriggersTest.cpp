/*
 * Feeds trigger scenes, as JSON or as a binary image built from the same JSON, to a singleton
 * manager and checks what comes out. Without a script engine, parsing makes native triggers that
 * listen on the Director's dispatcher, and a custom event named by a decimal id sets them off; the
 * test conditions and actions then write to a static journal. With an engine installed, the
 * trigger array goes to a recorder instead. Manager, engine, autorelease pool and journal outlive
 * a single test, so the fixture resets them. An engine must be in place before parsing, and
 * parsing must come before dispatch.
 */
#include "TriggerTestClasses.h"

#include "base/AutoreleasePool.h"
#include "base/ScriptEngineManager.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "document/StudioBinaryLoader.h"
#include "kit/StudioBinaryWriter.h"
#include "scene/TriggerBinaryConverter.h"
#include "scene/TriggerMng.h"
#include "scene/TriggerObj.h"
#include "support/FrameStepper.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

namespace kite::test {
namespace {

using studio::stExpStudioNode;
using studio::StudioBinaryLoader;
using studio::TriggerMng;
using studio::TriggerObj;
using Lines = std::vector<std::string>;

// The entry is assembled by pasting, with no escaping, so names and class names must hold no
// quotes or backslashes. holds goes in without quotes and is therefore a JSON number:
// condition("A", 1) ends in {"key":"holds","value":1}]}.
std::string condition(const std::string& name, int holds,
                      const std::string& className = "TriggerTestCondition") {
    return R"({"classname":")" + className + R"(","dataitems":[{"key":"name","value":")" + name +
           R"("},{"key":"holds","value":)" + std::to_string(holds) + "}]}";
}

// Written without spaces because ScriptEngineReceivesTheJsonArrayOnce uses this same text both as
// input and as part of the compact output it expects.
std::string action(const std::string& name, const std::string& className = "TriggerTestAction") {
    return R"({"classname":")" + className + R"(","dataitems":[{"key":"name","value":")" + name + R"("}]})";
}

// A scene whose "Triggers" is the root's child 13, as binary scenes place it.
std::string scene(const std::string& triggers) {
    // The fillers "m0" to "m12" take child positions 0 to 12, which leaves position 13 for
    // "Triggers". JSON parsing finds the member in such a scene too, so one text serves both
    // forms.
    std::string text = "{";
    for (int i = 0; i < 13; ++i) text += "\"m" + std::to_string(i) + "\":0,";
    return text + "\"Triggers\":" + triggers + "}";
}

class TriggersTest : public ::testing::Test {
protected:
    // Runs again for NativeTriggersTest, which inherits it as a suite of its own, so registering
    // the same classes twice in one process has to be harmless.
    static void SetUpTestSuite() { registerTriggerTestClasses(); }

    // The journal is static and would otherwise still hold the last test's lines. The made and
    // alive counters are not reset here, so tests that use them compare against values taken
    // beforehand.
    void SetUp() override { TriggerJournal::lines().clear(); }

    // Some tests have ended the manager already, so destroyInstance must accept being called with
    // none. The engine has to go here because it holds a pointer to the fixture's calls, which
    // dies right after. The pool is drained last, to let go of what the first two steps left in
    // it.
    void TearDown() override {
        TriggerMng::destroyInstance();
        ScriptEngineManager::getInstance()->removeScriptEngine();
        drain();
    }

    // Stands in for the end of a frame: an object held by nothing but the pool dies here. Whatever
    // can still be used afterwards was therefore retained by someone.
    static void drain() { PoolManager::getInstance()->getCurrentPool()->clear(); }
    static Lines& journal() { return TriggerJournal::lines(); }

    // The recorder writes through a bare pointer into calls, so it must not stay installed longer
    // than this fixture lives.
    void installRecorder() {
        ScriptEngineManager::getInstance()->setScriptEngine(new TriggerRecordingEngine(&calls));
    }

    // Names are compared as text, not as numbers: "05" does not reach a trigger that listens for
    // id 5.
    static void dispatch(const std::string& name) {
        Director::getInstance()->getEventDispatcher()->dispatchCustomEvent(name);
    }

    // A failed ASSERT leaves this helper but not the test that called it. The document is local,
    // so nothing that is kept after parse returns may point into it.
    void parseJson(const std::string& text) {
        rapidjson::Document document;
        ASSERT_TRUE(studio::parseJson(document, text)) << text;
        TriggerMng::getInstance()->parse(document);
    }

    // Loads the binary form of text; the loader and image stay for the nodes' lifetime.
    const stExpStudioNode* loadBinary(const std::string& text) {
        // A second call replaces both image and loader, which makes nodes from an earlier call
        // unusable. Null comes back when the image cannot be loaded, so callers check before they
        // touch the root.
        image = studioBinaryFromJson(text);
        loader = std::make_unique<StudioBinaryLoader>();
        if (!loader->loadBinaryBuffer(image.data(), image.size())) return nullptr;
        return loader->getRootNode();
    }

    // The manager is given the root's first child, not the root itself, and finds the triggers by
    // position from there.
    void parseBinary(const std::string& text) {
        const stExpStudioNode* root = loadBinary(text);
        ASSERT_NE(root, nullptr);
        TriggerMng::getInstance()->parse(loader.get(), root->getChildArray(loader.get()));
    }

    // Lets one parameterised test body cover both forms; the flag is the test's parameter.
    void parse(bool binary, const std::string& text) {
        if (binary)
            parseBinary(text);
        else
            parseJson(text);
    }

    // Parses the triggers, lets the pool go, and starts the journal afresh.
    void parseTriggers(bool binary, const std::string& triggers) {
        // Draining leaves the triggers to the manager's own references, as they would be a frame
        // later. The journal is emptied last to remove the "json:", "binary:" and "init:" lines,
        // so a test sees just what its events caused.
        parse(binary, scene(triggers));
        drain();
        journal().clear();
    }

    FrameStepper stepper;
    std::vector<ConfigCall> calls;
    // Declared before loader and so destroyed after it, since the loader's nodes depend on these
    // bytes.
    std::vector<unsigned char> image;
    std::unique_ptr<StudioBinaryLoader> loader;
};

// The test writer keeps the JSON types: a number and a string of the same text differ.
TEST_F(TriggersTest, BinaryWriterKeepsNumberAndStringTypes) {
    // getValue returns the text "12" for both members, so the type is the one thing that tells
    // them apart. The conversion for script engines depends on it to decide between a number and a
    // string.
    const stExpStudioNode* root = loadBinary(R"({"n":12,"s":"12"})");
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildNum(loader.get()), 2);
    const stExpStudioNode* members = root->getChildArray(loader.get());
    EXPECT_EQ(members[0].getType(loader.get()), static_cast<int>(studio::BinaryType::Number));
    EXPECT_EQ(members[1].getType(loader.get()), static_cast<int>(studio::BinaryType::String));
    EXPECT_STREQ(members[0].getValue(loader.get()), "12");
    EXPECT_STREQ(members[1].getValue(loader.get()), "12");
}

// With a script engine the whole array goes over once, as compact text, and no native trigger
// is made.
TEST_F(TriggersTest, ScriptEngineReceivesTheJsonArrayOnce) {
    installRecorder();
    parseJson(R"({ "Triggers" : [ { "id" : 1, "events" : [ { "id" : 4 } ],
                   "actions" : [ )" +
              action("X") + R"( ] },
                 { "id": 2, "conditions": [], "name": "caf\u00e9" } ] })");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].type, 1);
    EXPECT_EQ(calls[0].text, R"([{"id":1,"events":[{"id":4}],"actions":[)" + action("X") +
                                 R"(]},{"id":2,"conditions":[],"name":"café"}])");
    EXPECT_EQ(TriggerMng::getInstance()->getTriggerCount(), 0u);
    drain();
    journal().clear();
    // Event 4 is named in the parsed array, so a native trigger made by mistake would show up as
    // "run:X".
    dispatch("4");
    EXPECT_EQ(journal(), Lines{});
}

TEST_F(TriggersTest, ScriptEngineHearsNothingWithoutTriggers) {
    installRecorder();
    // Covers a missing member, an empty array, two values of the wrong type and a root that is no
    // object. As binary these roots have at most one child, so position 13 lies beyond their
    // count.
    const char* scenes[] = {R"({})", R"({"Triggers":[]})", R"({"Triggers":{}})", R"({"Triggers":3})",
                            R"([])"};
    for (const char* text : scenes) {
        parseJson(text);
        EXPECT_TRUE(calls.empty()) << text;
        const stExpStudioNode* root = loadBinary(text);
        ASSERT_NE(root, nullptr) << text;
        TriggerMng::getInstance()->parse(loader.get(), root->getChildArray(loader.get()));
        EXPECT_TRUE(calls.empty()) << "binary " << text;
    }
    // Child 13 present but empty, or absent: 13 children only.
    parseBinary(scene("[]"));
    // The last child, at position 12, is a non-empty array here, so reading one position too low
    // would hand it to the engine and fail the check.
    parseBinary(
        R"({"m0":0,"m1":0,"m2":0,"m3":0,"m4":0,"m5":0,"m6":0,"m7":0,"m8":0,"m9":0,"m10":0,"m11":0,"m12":[1]})");
    EXPECT_TRUE(calls.empty());
}

// Binary triggers are converted member by member in child order; number-typed values become
// integers and string-typed ones stay text.
TEST_F(TriggersTest, ScriptEngineReceivesConvertedBinaryTriggers) {
    installRecorder();
    // The trace: the events {"x":9} and {} are dropped for want of an id, "other" is dropped as an
    // unknown member, and 2.5 is cut to 2. The trigger's id "4" becomes the number 4 although it
    // is a string, while the data item "12" stays a string. An empty condition stays as {}, and
    // "value" before "key" keeps that order.
    parseBinary(scene(R"([
        {"events":[{"id":3},{"id":7},{"x":9},{}],"id":"4",
         "conditions":[{"classname":"C","dataitems":[{"key":"n","value":12},{"key":"s","value":"12"},
                                                     {"value":2.5,"key":"f"}]},
                       {"classname":"B"}, {}],
         "actions":[{"classname":"A","dataitems":[]}], "other":[1,2]},
        {"id":5}])"));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].type, 1);
    EXPECT_EQ(
        calls[0].text,
        R"([{"events":[{"id":3},{"id":7}],"id":4,)"
        R"("conditions":[{"classname":"C","dataitems":[{"key":"n","value":12},{"key":"s","value":"12"},)"
        R"({"value":2,"key":"f"}]},{"classname":"B"},{}],)"
        R"("actions":[{"classname":"A","dataitems":[]}]},{"id":5}])");
}

// A pointer that is not the root's child array, or a loader without a document, reads nothing.
TEST_F(TriggersTest, BinaryParseReadsOnlyTheRootsChildren) {
    installRecorder();
    const stExpStudioNode* root = loadBinary(scene(R"([{"id":1}])"));
    ASSERT_NE(root, nullptr);
    TriggerMng* manager = TriggerMng::getInstance();
    // The pointer must be exactly the first child: one node further on, or the root, is refused
    // just like null.
    manager->parse(loader.get(), root->getChildArray(loader.get()) + 1);
    manager->parse(loader.get(), root);
    manager->parse(loader.get(), nullptr);
    manager->parse(nullptr, root->getChildArray(loader.get()));
    // This loader has loaded nothing, so the nodes passed with it belong to a different loader.
    StudioBinaryLoader empty;
    manager->parse(&empty, root->getChildArray(loader.get()));
    // The last argument is the number of children. With 13 the highest position is 12 and the
    // triggers are out of reach; with 14 they are just within it. The accepted call also shows
    // that the refusals before it were not due to the scene.
    manager->parse(loader.get(), root->getChildArray(loader.get()), 13);
    EXPECT_TRUE(calls.empty());
    manager->parse(loader.get(), root->getChildArray(loader.get()), 14);
    EXPECT_EQ(calls.size(), 1u);
}

// Reading stops at the first character that does not fit, so "3.9" gives 3 and "+5x" gives 5.
// Values outside the range stop at the nearest limit, and null counts as empty text.
TEST(TriggerTextToInt, ReadsAsAtoiWithinTheIntRange) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {{"12", 12},
                 {" -7", -7},
                 {"3.9", 3},
                 {"abc", 0},
                 {"", 0},
                 {nullptr, 0},
                 {"+5x", 5},
                 {"99999999999", INT_MAX},
                 {"-99999999999", INT_MIN},
                 {"2147483647", INT_MAX}};
    // The label replaces a null text with "null", because streaming a null char pointer is
    // undefined.
    for (const Case& c : cases)
        EXPECT_EQ(studio::triggerTextToInt(c.text), c.value) << (c.text ? c.text : "null");
}

// The parameter is the binary flag handed to parse: false for JSON, true for binary.
class NativeTriggersTest : public TriggersTest, public ::testing::WithParamInterface<bool> {};

INSTANTIATE_TEST_SUITE_P(Forms, NativeTriggersTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Binary" : "Json"; });

// Without a script engine: custom events named by the decimal ids reach the triggers, whose
// conditions are asked in order until one holds.
TEST_P(NativeTriggersTest, EventsRunActionsWhenAConditionHolds) {
    // In "first holds", A is enough and B is not asked. In "second holds", A fails, B holds, and
    // both actions run in order. A trigger without conditions runs on every event it listens to,
    // so events 2, 3 and 2 give three runs. A negative id gets no listener, so even the event "-1"
    // does nothing.
    struct Case {
        const char* name;
        std::string triggers;
        std::vector<std::string> events;
        Lines heard;
    } cases[] = {
        {"event 5",
         R"([{"id":1,"actions":[)" + action("X") + R"(],"events":[{"id":5}]}])",
         {"5", "6", "05"},
         {"run:X"}},
        {"first holds",
         R"([{"id":1,"conditions":[)" + condition("A", 1) + "," + condition("B", 1) + R"(],"actions":[)" +
             action("X") + R"(],"events":[{"id":1}]}])",
         {"1"},
         {"check:A", "run:X"}},
        {"second holds",
         R"([{"id":1,"conditions":[)" + condition("A", 0) + "," + condition("B", 1) + R"(],"actions":[)" +
             action("X") + "," + action("Y") + R"(],"events":[{"id":1}]}])",
         {"1"},
         {"check:A", "check:B", "run:X", "run:Y"}},
        {"none holds",
         R"([{"id":1,"conditions":[)" + condition("A", 0) + "," + condition("B", 0) + R"(],"actions":[)" +
             action("X") + R"(],"events":[{"id":1}]}])",
         {"1"},
         {"check:A", "check:B"}},
        {"no conditions",
         R"([{"id":1,"actions":[)" + action("X") + R"(],"events":[{"id":2},{"id":3}]}])",
         {"2", "3", "2"},
         {"run:X", "run:X", "run:X"}},
        {"negative id", R"([{"id":1,"actions":[)" + action("X") + R"(],"events":[{"id":-1}]}])", {"-1"}, {}},
        {"two triggers",
         R"([{"id":1,"actions":[)" + action("X") + R"(],"events":[{"id":4}]},{"id":2,"actions":[)" +
             action("Y") + R"(],"events":[{"id":4}]}])",
         {"4"},
         {"run:X", "run:Y"}},
        {"unknown classes skipped",
         R"([{"id":1,"conditions":[{"classname":"Nobody"},{"dataitems":[]}],"actions":[)" + action("X") +
             R"(,{"classname":"Nobody"}],"events":[{"id":8}]}])",
         {"8"},
         {"run:X"}},
        // JSON: a missing event id is 0; binary: an event element without children is absent.
        {"missing event id",
         R"([{"actions":[)" + action("X") + R"(],"events":[{}]}])",
         {"0"},
         GetParam() ? Lines{} : Lines{"run:X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parseTriggers(GetParam(), c.triggers);
        for (const std::string& event : c.events) dispatch(event);
        EXPECT_EQ(journal(), c.heard);
        // The cases reuse trigger id 1, and a stored id makes a later trigger count as a
        // duplicate, so the manager must end between cases. Ending it writes "clear:" lines, which
        // is why the journal is emptied afterwards.
        TriggerMng::destroyInstance();
        journal().clear();
    }
}

// Each condition and action is serialized from its entry (binary: its data node), then
// initialised, in document order.
TEST_P(NativeTriggersTest, ParseSerializesThenInitialises) {
    parse(GetParam(), scene(R"([{"id":3,"conditions":[)" + condition("A", 0) + R"(],"actions":[)" +
                            action("X") + R"(],"events":[{"id":1},{"id":-2},{"id":2}]}])"));
    // The prefix shows which serialize overload was called, so a binary scene that went through
    // the JSON path would fail.
    std::string form = GetParam() ? "binary:" : "json:";
    EXPECT_EQ(journal(), (Lines{form + "A", "init:A", form + "X", "init:X"}));
    drain();
    // Found after the pool was drained, so the manager holds its own reference to the trigger.
    TriggerObj* trigger = TriggerMng::getInstance()->getTriggerObj(3);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->getId(), 3u);
    EXPECT_EQ(trigger->getConditions().size(), 1u);
    EXPECT_EQ(trigger->getActions().size(), 1u);
    // Three events were given, but the one with id -2 gets no listener.
    ASSERT_EQ(trigger->getListeners().size(), 2u);
    for (EventListenerCustom* listener : trigger->getListeners()) EXPECT_TRUE(listener->isRegistered());
    EXPECT_EQ(TriggerMng::getInstance()->getTriggerObj(4), nullptr);
}

// Classes are made only from registrations of their role; anything else the factory makes
// for a trigger is never used and does not stay alive.
TEST_P(NativeTriggersTest, ClassesOutsideTheirRoleAreNotUsed) {
    // The counters run on through the whole process, so only the differences from here mean
    // something.
    int conditions = TriggerJournal::conditionsMade;
    int actions = TriggerJournal::actionsMade;
    int strangers = TriggerJournal::strangersMade;
    int unlisted = TriggerJournal::unlistedMade;
    parseTriggers(GetParam(),
                  R"([{"id":1,"conditions":[{"classname":"TriggerTestStranger"},)"
                  R"({"classname":"TriggerTestUnlisted"},{"classname":"TriggerTestAction"}],)"
                  R"("actions":[{"classname":"TriggerTestCondition"},{"classname":"TriggerTestStranger"},)" +
                      action("X") + R"(],"events":[{"id":1}]}])");
    // The stranger is named twice but made once: it is registered as a condition, so the entry
    // under actions is turned down before anything is created. The one made is discarded because
    // it has no trigger class.
    EXPECT_EQ(TriggerJournal::strangersMade - strangers, 1);
    // Holds because parseTriggers has drained the pool, where a rejected object may still have
    // been waiting.
    EXPECT_EQ(TriggerJournal::strangersAlive, 0);
    // Known to the object factory but registered for no role, so it is not created at all.
    EXPECT_EQ(TriggerJournal::unlistedMade, unlisted);
    EXPECT_EQ(TriggerJournal::conditionsMade, conditions);
    EXPECT_EQ(TriggerJournal::actionsMade - actions, 1);
    TriggerObj* trigger = TriggerMng::getInstance()->getTriggerObj(1);
    ASSERT_NE(trigger, nullptr);
    // With its three entries rejected the trigger counts as having no conditions, so event 1 runs
    // X unasked.
    EXPECT_TRUE(trigger->getConditions().empty());
    dispatch("1");
    EXPECT_EQ(journal(), Lines{"run:X"});
}

// A second trigger of a stored id is cleared and dropped: its listeners go with it.
TEST_P(NativeTriggersTest, DuplicateIdIsClearedAndDropped) {
    parse(GetParam(), scene(R"([{"id":7,"actions":[)" + action("X") +
                            R"(],"events":[{"id":1}]},)"
                            R"({"id":7,"conditions":[)" +
                            condition("B", 1) + R"(],"actions":[)" + action("Y") +
                            R"(],"events":[{"id":1},{"id":2}]}])"));
    std::string form = GetParam() ? "binary:" : "json:";
    // The second trigger is read in full before its id is found to be taken: B and Y are
    // serialized and initialised first and cleared after that.
    EXPECT_EQ(journal(), (Lines{form + "X", "init:X", form + "B", "init:B", form + "Y", "init:Y", "clear:B",
                                "clear:Y"}));
    drain();
    journal().clear();
    EXPECT_EQ(TriggerMng::getInstance()->getTriggerCount(), 1u);
    // Both triggers named event 1, so a listener left over from the dropped one would add "run:Y".
    // Event 2 belonged to the dropped trigger alone and must stay silent.
    dispatch("1");
    dispatch("2");
    EXPECT_EQ(journal(), Lines{"run:X"});
}

// Binary elements are read by position within their child count: an element without data is
// made but not serialized; an element or event without children is skipped.
TEST_F(TriggersTest, BinaryElementsWithMissingChildren) {
    parseBinary(scene(R"([{"id":1,"conditions":[{},{"classname":"TriggerTestCondition"}],)"
                      R"("actions":[{},)" +
                      action("X") + R"(],"events":[{},{"id":6},{"other":"6"}]}])"));
    // The empty condition and the empty action leave no trace. The condition with just a class
    // name is made and initialised, but its name stays empty, hence "init:".
    EXPECT_EQ(journal(), (Lines{"init:", "binary:X", "init:X"}));
    drain();
    TriggerObj* trigger = TriggerMng::getInstance()->getTriggerObj(1);
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->getConditions().size(), 1u);
    // {"id":6} and {"other":"6"} both give a listener for event 6, because the id is taken from
    // the first child whatever its key. One dispatch therefore reaches the trigger twice.
    EXPECT_EQ(trigger->getListeners().size(), 2u);
    journal().clear();
    dispatch("6");
    // The data-less condition (empty name, holds 0) is asked and fails.
    EXPECT_EQ(journal(), (Lines{"check:", "check:"}));
}

// clearAll clears the conditions and actions, removes the listeners and empties the lists.
TEST_F(TriggersTest, RemoveAllTriggersUnhooksTheirListeners) {
    parseTriggers(false, R"([{"id":1,"conditions":[)" + condition("A", 1) + R"(],"actions":[)" + action("X") +
                             R"(],"events":[{"id":1}]}])");
    TriggerObj* trigger = TriggerMng::getInstance()->getTriggerObj(1);
    ASSERT_NE(trigger, nullptr);
    EventListenerCustom* listener = trigger->getListeners().at(0);
    // The trigger gives up its reference when it is cleared, so this extra one keeps the listener
    // alive for the isRegistered check below.
    listener->retain();
    TriggerMng::getInstance()->removeAllTriggers();
    EXPECT_EQ(journal(), (Lines{"clear:A", "clear:X"}));
    EXPECT_FALSE(listener->isRegistered());
    EXPECT_EQ(TriggerMng::getInstance()->getTriggerCount(), 0u);
    listener->release();
    journal().clear();
    dispatch("1");
    EXPECT_EQ(journal(), Lines{});
}

// The manager ending first: its triggers are cleared and later events reach nobody.
TEST_F(TriggersTest, DestroyInstanceWithTriggersRegistered) {
    parseTriggers(false, R"([{"id":1,"conditions":[)" + condition("A", 1) + R"(],"actions":[)" + action("X") +
                             R"(],"events":[{"id":1}]},{"id":2,"actions":[)" + action("Y") +
                             R"(],"events":[{"id":1}]}])");
    TriggerMng::destroyInstance();
    // currentInstance reports without creating, while getInstance would make a new manager and
    // hide the result.
    EXPECT_EQ(TriggerMng::currentInstance(), nullptr);
    // Sorted because the order in which the two triggers are cleared is left open.
    std::sort(journal().begin(), journal().end());
    EXPECT_EQ(journal(), (Lines{"clear:A", "clear:X", "clear:Y"}));
    journal().clear();
    dispatch("1");
    EXPECT_EQ(journal(), Lines{});
    // Checked again after the dispatch, since a leftover callback that asked for the manager could
    // have brought a new one to life.
    EXPECT_EQ(TriggerMng::currentInstance(), nullptr);
}

// A condition or action that ends the manager while its trigger runs: the trigger is cleared
// at once, so nothing after it is asked or run.
TEST_F(TriggersTest, ManagerEndedFromInsideATrigger) {
    // D and B both hold, so a trigger that carried on after the manager's end would reach "run:X".
    // The expected lines show clearing right after D instead, conditions before actions.
    struct Case {
        const char* name;
        std::string triggers;
        Lines heard;
    } cases[] = {
        {"condition",
         R"([{"id":1,"conditions":[)" + condition("D", 1, "TriggerTestDestroyCondition") + "," +
             condition("B", 1) + R"(],"actions":[)" + action("X") + R"(],"events":[{"id":1}]}])",
         {"check:D", "clear:D", "clear:B", "clear:X"}},
        {"action",
         R"([{"id":1,"actions":[)" + action("D", "TriggerTestDestroyAction") + "," + action("X") +
             R"(],"events":[{"id":1}]}])",
         {"run:D", "clear:D", "clear:X"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        parseTriggers(false, c.triggers);
        dispatch("1");
        EXPECT_EQ(journal(), c.heard);
        EXPECT_EQ(TriggerMng::currentInstance(), nullptr);
        journal().clear();
        // The trigger's own condition or action has ended the manager, so the loop does not
        // destroy it; this second event proves the listeners went too.
        dispatch("1");
        EXPECT_EQ(journal(), Lines{});
    }
}

// The Director going first: the manager keeps its dispatcher until it ends.
TEST_F(TriggersTest, DirectorPurgedBeforeTheManager) {
    parseTriggers(false, R"([{"id":1,"actions":[)" + action("X") + R"(],"events":[{"id":1}]}])");
    // After the purge the Director can no longer be asked for the dispatcher, yet the manager
    // still has to unhook its listener and clear X.
    stepper.purge();
    TriggerMng::destroyInstance();
    EXPECT_EQ(journal(), Lines{"clear:X"});
}

// A trigger that dies while its listeners are registered (made by hand, never stored or
// cleared) leaves no callback behind.
TEST_F(TriggersTest, UnstoredTriggerDyingFirst) {
    rapidjson::Document document;
    ASSERT_TRUE(
        studio::parseJson(document, R"({"id":1,"actions":[)" + action("X") + R"(],"events":[{"id":8}]})"));
    // The new trigger is held by the pool alone, so the drain below destroys it without clearAll
    // having been called. Its listener must then be unregistered by the destruction itself.
    TriggerObj* trigger = TriggerObj::create();
    trigger->serialize(document);
    EventListenerCustom* listener = trigger->getListeners().at(0);
    listener->retain();
    EXPECT_TRUE(listener->isRegistered());
    dispatch("8");
    drain();
    EXPECT_FALSE(listener->isRegistered());
    listener->release();
    journal().clear();
    dispatch("8");
    EXPECT_EQ(journal(), Lines{});
}

// An unstored trigger outliving the manager still removes its listeners when cleared.
TEST_F(TriggersTest, UnstoredTriggerClearedAfterTheManager) {
    rapidjson::Document document;
    ASSERT_TRUE(
        studio::parseJson(document, R"({"id":1,"actions":[)" + action("X") + R"(],"events":[{"id":8}]})"));
    TriggerObj* trigger = TriggerObj::create();
    // Keeps the trigger alive through the manager's end, so that clearAll runs with no manager to
    // turn to.
    trigger->retain();
    trigger->serialize(document);
    EventListenerCustom* listener = trigger->getListeners().at(0);
    listener->retain();
    TriggerMng::destroyInstance();
    trigger->clearAll();
    EXPECT_FALSE(listener->isRegistered());
    listener->release();
    trigger->release();
    journal().clear();
    dispatch("8");
    EXPECT_EQ(journal(), Lines{});
}

TEST_F(TriggersTest, MovementDispatcherRemovalWithoutEntries) {
    TriggerMng* manager = TriggerMng::getInstance();
    manager->removeMovementDispatcher(nullptr);
    // Serves as an address that was not registered. No Armature lives there, so removal may
    // compare the pointer but must not look behind it.
    manager->removeMovementDispatcher(reinterpret_cast<studio::Armature*>(this));
    manager->removeAllMovementDispatchers();
    EXPECT_EQ(manager->getTriggerCount(), 0u);
}

} // namespace
} // namespace kite::test
