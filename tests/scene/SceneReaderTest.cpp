/*
 * Checks how scene files become node trees: which file kinds are read, what a malformed file
 * gives, how game objects, components and triggers are built, and who owns the result. A typical
 * case writes a scene text with load and then asks the reader for nodes by tag, which searches the
 * tree of the last scene loaded. The SceneFormTest cases run twice, on JSON and on the binary form
 * made from the same text, while the sections for one form cover what the other does differently.
 * Several cases install a script engine or a notifier in a shared object and take it out again
 * before they end.
 */
#include "SceneReaderFixture.h"

#include "2d/sprites/Sprite.h"
#include "base/AutoreleasePool.h"
#include "base/ObjectFactory.h"
#include "base/ScriptEngineManager.h"
#include "core/Component.h"
#include "core/Node.h"
#include "document/StudioBinaryLoader.h"
#include "kit/StudioBinaryWriter.h"
#include "scene/ComAttribute.h"
#include "scene/ComController.h"
#include "scene/ComRender.h"
#include "scene/TriggerMng.h"
#include "support/LogCapture.h"
#include "support/MockScriptEngine.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace kite::test {
namespace {

using studio::ComAttribute;
using studio::ComController;
using studio::ComRender;
using studio::SceneReader;
namespace text = scenetext;

// Names the two instances of each parameterized case; without it gtest would number them 0 and 1.
std::string formName(const ::testing::TestParamInfo<bool>& info) {
    return info.param ? "Binary" : "Json";
}

// ---- File kinds

TEST_F(SceneReaderTest, ExtensionIsTheUpperCasedPartAfterTheLastDot) {
    const std::string scene = text::root(R"("objecttag": 7)", "");
    // The three spellings hold the same text, so a file system that ignores case does no harm by
    // letting one overwrite another.
    write("level.json", scene);
    write("level.JSON", scene);
    write("level.Json", scene);
    // csb stands before the last dot here while the file holds JSON. Choosing the kind by the
    // first dot would hand this text to the binary loader.
    write("level.csb.json", scene);
    write("level.CsB", studioBinaryFromJson(scene, true));
    for (const char* name : {"level.json", "level.JSON", "level.Json", "level.csb.json", "level.CsB"}) {
        Node* root = reader()->createNodeWithSceneFile(name);
        ASSERT_NE(root, nullptr) << name;
        EXPECT_EQ(root->getTag(), 7) << name;
    }
}

TEST_F(SceneReaderTest, OtherExtensionsLogAndGiveNullLeavingTheLastRoot) {
    Node* root = load(false, text::root(R"("objecttag": 7)", ""));
    ASSERT_NE(root, nullptr);
    write("level.xml", text::root("", ""));
    write("level", text::root("", ""));
    // No file named level.json.xml was written, yet it must give the same message as the two that
    // exist: the extension alone decides.
    for (const char* name : {"level.xml", "level", "level.json.xml"}) {
        LogCapture capture;
        EXPECT_EQ(reader()->createNodeWithSceneFile(name), nullptr) << name;
        // The message ends in its own line feed, the log adds one.
        EXPECT_EQ(capture.stop(), std::string("kite: read file [") + name + "] error!\n\n");
        // A refused extension leaves the previous tree reachable, unlike a file of a known kind
        // that fails to load, which clears it in the failure tests below. Nothing empties the
        // autorelease pool in between, so root is still alive.
        EXPECT_EQ(reader()->getNodeByTag(7), root) << name;
    }
}

TEST_F(SceneReaderTest, VersionAndAttachTypeMember) {
    EXPECT_STREQ(SceneReader::sceneReaderVersion(), "1.0.0.0");
    EXPECT_EQ(reader()->getAttachComponentType(), SceneReader::NEW_NODE);
    load(false, text::root("", ""), SceneReader::RENDER_COMPONENT_NODE);
    // The attach type given to a load holds for that load and is not stored, so the getter still
    // reports NEW_NODE.
    EXPECT_EQ(reader()->getAttachComponentType(), SceneReader::NEW_NODE);
}

// ---- Failures

TEST_F(SceneReaderTest, JsonFailuresGiveNullAndClearTheRoot) {
    const std::vector<std::string> cases = {
        "{\"classname\": \"CCNode\", ",                 // not JSON
        R"({"objecttag": 3})",                          // no class name
        R"({"classname": "CCSprite", "objecttag": 3})", // another class
        R"({"classname": 5})",
        "",
    };
    for (const std::string& scene : cases) {
        // A good scene with tag 3 is loaded before each bad one. The null lookup afterwards then
        // shows that the failed load dropped the old tree, and not merely that there was none.
        // Some of the bad texts use tag 3 as well, so a root kept in spite of the failure would be
        // found too.
        ASSERT_NE(load(false, text::root(R"("objecttag": 3)", "")), nullptr);
        EXPECT_EQ(load(false, scene), nullptr) << scene;
        EXPECT_EQ(reader()->getNodeByTag(3), nullptr) << scene;
    }
}

TEST_F(SceneReaderTest, BinaryFailuresGiveNull) {
    const std::vector<unsigned char> good = studioBinaryFromJson(text::root("", ""));
    std::vector<unsigned char> zeroFirst = good;
    zeroFirst[0] = 0;
    // Needs an image longer than 40 bytes, or the iterator would run past the end or nothing would
    // be cut off. The padded root with its sixteen members provides that.
    std::vector<unsigned char> truncated(good.begin(), good.begin() + 40);
    const std::vector<std::pair<std::string, std::vector<unsigned char>>> cases = {
        {"empty", {}},
        {"first byte 0", zeroFirst},
        {"truncated", truncated},
        {"array root", studioBinaryFromJson(R"([{"classname": "CCNode"}])")},
        {"empty object root", studioBinaryFromJson("{}")},
        {"number root", studioBinaryFromJson("5")},
    };
    for (const auto& [name, bytes] : cases) {
        // The scene loaded first is JSON and the one that fails is binary, so the clearing is
        // shown to work across the two kinds of file.
        ASSERT_NE(load(false, text::root(R"("objecttag": 3)", "")), nullptr);
        write("bad.csb", bytes);
        EXPECT_EQ(reader()->createNodeWithSceneFile("bad.csb"), nullptr) << name;
        EXPECT_EQ(reader()->getNodeByTag(3), nullptr) << name;
    }
    EXPECT_EQ(reader()->createNodeWithSceneFile("missing.csb"), nullptr);
    EXPECT_EQ(reader()->createNodeWithSceneFile("missing.json"), nullptr);
}

TEST_F(SceneReaderTest, ARejectedJsonRootStillHandsOverItsTriggers) {
    auto* engine = new ::testing::NiceMock<MockScriptEngine>();
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    // The expectation has to stand before the load, as gmock does not count earlier calls. The
    // array reaches the engine written anew, without the space of the source: {"id": 4} becomes
    // {"id":4}.
    EXPECT_CALL(*engine, parseConfig(ConfigType::STUDIO, ::testing::StrEq(R"([{"id":4}])")));
    // The class CCLayer makes the load give null, but the triggers are handed over all the same. A
    // caller can't conclude from a null result that nothing happened.
    EXPECT_EQ(load(false, R"({"classname": "CCLayer", "Triggers": [{"id": 4}]})"), nullptr);
    ScriptEngineManager::getInstance()->removeScriptEngine();
}

// ---- Properties and both forms

TEST_P(SceneFormTest, PropertiesAndTheirDefaults) {
    // The first game object sets the properties checked below and the second sets none, so what
    // the second reports are the defaults.
    const std::string scene = text::root(
        R"("x": 5, "objecttag": 1)",
        text::object(R"("x": 10.5, "y": -20, "visible": 0, "objecttag": 2, "zorder": 3, "scalex": 2,
                        "scaley": 0.5, "rotation": 45)") +
            "," + text::object(""));
    Node* root = load(GetParam(), scene);
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->getPositionX(), 5);
    ASSERT_EQ(root->getChildrenCount(), 2);
    Node* set = root->getChildren().at(0);
    Node* plain = root->getChildren().at(1);
    EXPECT_FLOAT_EQ(set->getPositionX(), 10.5f);
    EXPECT_FLOAT_EQ(set->getPositionY(), -20);
    EXPECT_FALSE(set->isVisible());
    EXPECT_EQ(set->getTag(), 2);
    EXPECT_EQ(set->getLocalZOrder(), 3);
    EXPECT_FLOAT_EQ(set->getScaleX(), 2);
    EXPECT_FLOAT_EQ(set->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(set->getRotation(), 45);

    // -1 is the tag of a game object without "objecttag". Scale defaults to 1 and not to 0, which
    // would make the object invisible.
    EXPECT_EQ(plain->getTag(), -1);
    EXPECT_TRUE(plain->isVisible());
    EXPECT_FLOAT_EQ(plain->getScaleX(), 1);
    EXPECT_FLOAT_EQ(plain->getScaleY(), 1);
    EXPECT_FLOAT_EQ(plain->getRotation(), 0);
    EXPECT_EQ(plain->getLocalZOrder(), 0);
    EXPECT_EQ(plain->getPosition(), Vec2(0, 0));
}

TEST_P(SceneFormTest, GameObjectsOfAnotherClassAreSkippedWithTheirSubtree) {
    std::string other = text::object(R"("objecttag": 2)", "", text::object(R"("objecttag": 3)"));
    // text::object always writes CCNode, so the class is changed in the finished text. The 8
    // covers the six letters and both quotes. find hits the outer object, whose class name comes
    // before its children; the inner one with tag 3 keeps CCNode and would be built if the walk
    // went on below a skipped parent.
    other.replace(other.find("\"CCNode\""), 8, "\"CCSprite\"");
    Node* root = load(GetParam(), text::root("", other + "," + text::object(R"("objecttag": 4)")));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 1);
    EXPECT_EQ(root->getChildren().at(0)->getTag(), 4);
    EXPECT_EQ(reader()->getNodeByTag(3), nullptr);
}

TEST_P(SceneFormTest, NestedGameObjectsAndDepthFirstLookup) {
    // root(1) -> a(2) -> a1(5); root -> b(5): the first 5 depth-first is a1.
    const std::string scene =
        text::root(R"("objecttag": 1)",
                   text::object(R"("objecttag": 2)", "", text::object(R"("objecttag": 5, "x": 1)")) + "," +
                       text::object(R"("objecttag": 5, "x": 2)"));
    Node* root = load(GetParam(), scene);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(reader()->getNodeByTag(1), root);
    Node* first = reader()->getNodeByTag(5);
    ASSERT_NE(first, nullptr);
    // Both objects with tag 5 exist and x tells them apart: 1 for the nested one, 2 for the root's
    // own child. A breadth-first search would return the second.
    EXPECT_FLOAT_EQ(first->getPositionX(), 1);
    EXPECT_EQ(first->getParent(), reader()->getNodeByTag(2));
    EXPECT_EQ(reader()->getNodeByTag(99), nullptr);
}

TEST_P(SceneFormTest, AttachTypeZeroKeepsAnEmptyNodeHoldingTheRenderComponent) {
    writeImage("a.png", 8, 4);
    const std::string scene =
        text::root("", text::object(R"("objecttag": 2, "x": 30)",
                                    text::sprite("a.png", "look") + "," + text::controller()));
    Node* root = load(GetParam(), scene, SceneReader::NEW_NODE);
    ASSERT_NE(root, nullptr);
    Node* object = reader()->getNodeByTag(2);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(dynamic_cast<Sprite*>(object), nullptr);
    EXPECT_FLOAT_EQ(object->getPositionX(), 30);
    // With NEW_NODE the game object stays a plain node. The component refers to the sprite, and
    // the sprite also hangs in the tree as a child of the object, so it moves along when the
    // object is placed at x 30.
    auto* render = dynamic_cast<ComRender*>(object->getComponent("look"));
    ASSERT_NE(render, nullptr);
    ASSERT_NE(dynamic_cast<Sprite*>(render->getNode()), nullptr);
    EXPECT_EQ(render->getNode()->getParent(), object);
    EXPECT_EQ(render->getNode()->getContentSize(), Size(8, 4));
    EXPECT_NE(dynamic_cast<ComController*>(object->getComponent("CCComController")), nullptr);
}

TEST_P(SceneFormTest, AttachTypeOneMakesTheRenderNodeTheGameObject) {
    writeImage("a.png", 8, 4);
    // The controller is listed before the sprite, so it comes up before the node that will be the
    // game object is known. It still has to end up on that node.
    const std::string scene =
        text::root("", text::object(R"("objecttag": 2, "x": 30, "y": 40, "rotation": 10)",
                                    text::controller() + "," + text::sprite("a.png", "look"),
                                    text::object(R"("objecttag": 3)")));
    Node* root = load(GetParam(), scene, SceneReader::RENDER_COMPONENT_NODE);
    ASSERT_NE(root, nullptr);
    auto* object = dynamic_cast<Sprite*>(reader()->getNodeByTag(2));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getParent(), root);
    EXPECT_EQ(object->getContentSize(), Size(8, 4));
    EXPECT_EQ(object->getPosition(), Vec2(30, 40));
    EXPECT_FLOAT_EQ(object->getRotation(), 10);
    // The sprite is the game object itself now, so the component that brought it is not attached.
    // The properties, the other components and the child objects go to the sprite instead of a
    // node around it.
    EXPECT_EQ(object->getComponent("look"), nullptr);
    EXPECT_NE(dynamic_cast<ComController*>(object->getComponent("CCComController")), nullptr);
    ASSERT_EQ(object->getChildrenCount(), 1);
    EXPECT_EQ(object->getChildren().at(0)->getTag(), 3);
    // The game object lives in the tree alone once the reader's leftovers are gone.
    root->retain();
    // The root has no parent, so the retain above keeps it alive while the pool drops its
    // references. The sprite must then be left with the one reference its parent holds; a count of
    // 2 would mean that the reader still keeps one.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(object->getReferenceCount(), 1u);
    root->release();
}

TEST_P(SceneFormTest, AttachTypeOneWithoutUsableRenderKeepsANewNode) {
    // The image file does not exist, so there is no sprite to take the object's place. The object
    // must not vanish with it: a plain node is used, and the controller is attached to that.
    const std::string scene =
        text::root("", text::object(R"("objecttag": 2)",
                                    text::sprite("missing.png", "look") + "," + text::controller()));
    Node* root = load(GetParam(), scene, SceneReader::RENDER_COMPONENT_NODE);
    ASSERT_NE(root, nullptr);
    Node* object = reader()->getNodeByTag(2);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(dynamic_cast<Sprite*>(object), nullptr);
    EXPECT_EQ(object->getComponent("look"), nullptr);
    EXPECT_NE(object->getComponent("CCComController"), nullptr);
}

TEST_P(SceneFormTest, TheRootsOwnRenderComponentIsNeverUsed) {
    writeImage("a.png", 8, 4);
    for (auto attach : {SceneReader::NEW_NODE, SceneReader::RENDER_COMPONENT_NODE}) {
        Node* root = load(
            GetParam(),
            text::root(R"("objecttag": 1)", "", text::sprite("a.png", "look") + "," + text::controller()),
            attach);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(dynamic_cast<Sprite*>(root), nullptr);
        // With NEW_NODE a game object would get the sprite as a child, so a count of 0 shows that
        // the root's sprite is not placed in the tree either. The controller in the same list is
        // attached, so the list itself is read.
        EXPECT_EQ(root->getChildrenCount(), 0);
        EXPECT_EQ(root->getComponent("look"), nullptr);
        EXPECT_NE(root->getComponent("CCComController"), nullptr);
    }
}

TEST_P(SceneFormTest, OfTwoRenderComponentsTheLastSerializedCounts) {
    writeImage("a.png", 8, 4);
    writeImage("b.png", 2, 6);
    // The third sprite can't be loaded, so the last one that works is b.png. Its size of 2 by 6
    // tells it from a.png with 8 by 4.
    const std::string components = text::sprite("a.png", "first") + "," + text::sprite("b.png", "second") +
                                   "," + text::sprite("missing.png", "third");
    Node* root = load(GetParam(), text::root("", text::object(R"("objecttag": 2)", components)),
                      SceneReader::RENDER_COMPONENT_NODE);
    ASSERT_NE(root, nullptr);
    Node* object = reader()->getNodeByTag(2);
    ASSERT_NE(dynamic_cast<Sprite*>(object), nullptr);
    EXPECT_EQ(object->getContentSize(), Size(2, 6));

    // The same list with NEW_NODE: the sprite of "first" must be gone along with its component. A
    // single child shows that the replaced one was not left in the tree.
    root = load(GetParam(), text::root("", text::object(R"("objecttag": 2)", components)),
                SceneReader::NEW_NODE);
    object = reader()->getNodeByTag(2);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getComponent("first"), nullptr);
    EXPECT_NE(object->getComponent("second"), nullptr);
    EXPECT_EQ(object->getComponent("third"), nullptr);
    EXPECT_EQ(object->getChildrenCount(), 1);
}

TEST_P(SceneFormTest, TwoUnnamedAttributesShareTheClassNameAndTheFirstStays) {
    write("one.json", R"({"which": 1})");
    write("two.json", R"({"which": 2})");
    Node* root =
        load(GetParam(), text::root("", text::object(R"("objecttag": 2)", text::attribute("one.json") + "," +
                                                                              text::attribute("two.json"))));
    ASSERT_NE(root, nullptr);
    // Both entries lack a name and fall back to the class name, and a node holds one component per
    // name. The second is therefore refused and "which" reads 1; had it replaced the first, it
    // would read 2.
    auto* attribute = dynamic_cast<ComAttribute*>(reader()->getNodeByTag(2)->getComponent("CCComAttribute"));
    ASSERT_NE(attribute, nullptr);
    EXPECT_EQ(attribute->getInt("which", 0), 1);
}

TEST_P(SceneFormTest, UnknownAndFailingComponentsAreDropped) {
    // Three ways for an entry to give no component: a class unknown to the reader, a class that is
    // known but is no component, and an attribute whose file does not exist. The controller comes
    // last to show that the walk goes on after each of them.
    const std::string components = R"({"id": 0, "classname": "CCUnknown", "name": "u"},)"
                                   R"({"id": 0, "classname": "CCScene", "name": "s"},)" +
                                   text::attribute("missing.json", "broken") + "," + text::controller();
    Node* root = load(GetParam(), text::root("", text::object(R"("objecttag": 2)", components)));
    ASSERT_NE(root, nullptr);
    Node* object = reader()->getNodeByTag(2);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getComponent("u"), nullptr);
    EXPECT_EQ(object->getComponent("s"), nullptr);
    EXPECT_EQ(object->getComponent("broken"), nullptr);
    EXPECT_NE(object->getComponent("CCComController"), nullptr);
}

// A render component of a class of its own, made by a creator registered under "ComRender".
class DerivedRender : public ComRender {
public:
    // Follows the create pattern of the engine's reference-counted classes: the object is handed
    // over autoreleased, so the factory's caller does not own it.
    static Ref* make() {
        auto* render = new DerivedRender();
        render->init();
        render->autorelease();
        return render;
    }
};

// In a child process, since the factory is rebuilt without the other classes' registrations: the
// creators come from the factory of each load, and what they make is cast as a whole.
TEST_P(SceneFormTest, EachLoadTakesTheCreatorsOfTheFactoryItFinds) {
    writeImage("a.png", 2, 2);
    const std::string scene = text::root(
        "", text::object(R"("objecttag": 2)", text::sprite("a.png", "look") + "," + text::controller()));
    // The child process tells its verdict by the exit code, 0 when every condition held, because
    // an EXPECT failing inside it would not reach the parent. _Exit ends it without static
    // destructors or exit handlers, which would otherwise run over the rebuilt factory.
    EXPECT_EXIT(
        {
            auto components = [&] {
                // Called three times, with the factory as it stands each time: first with the real
                // creators, then with none after destroyInstance, and last with DerivedRender
                // under "ComRender" and a plain node under "ComController". The object itself must
                // load in each round; a null pair in the second or third would otherwise prove
                // nothing about the components.
                Node* object = load(GetParam(), scene) ? reader()->getNodeByTag(2) : nullptr;
                return std::make_pair(object ? object->getComponent("look") : nullptr,
                                      object ? object->getComponent("CCComController") : nullptr);
            };
            const auto original = components();
            const bool made = dynamic_cast<ComRender*>(original.first) != nullptr &&
                              dynamic_cast<ComController*>(original.second) != nullptr;
            ObjectFactory::destroyInstance();
            const auto none = components();
            // A subclass of the component class counts as one; an object of another class is none.
            ObjectFactory::TInfo render("ComRender", &DerivedRender::make);
            ObjectFactory::TInfo controller("ComController",
                                            [] { return static_cast<Ref*>(Node::create()); });
            const auto replaced = components();
            auto* derived = dynamic_cast<DerivedRender*>(replaced.first);
            const bool ok = made && none.first == nullptr && none.second == nullptr && derived != nullptr &&
                            dynamic_cast<Sprite*>(derived->getNode()) != nullptr &&
                            replaced.second == nullptr;
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A "Scene" class of the factory is not a component: the scene reader never makes it.
int s_scenesMade = 0;
// The mapping is exact: a name one letter short, one letter long, in lower case, or already a
// component class gives an empty text. CCScene does map, to "Scene", which is no component; the
// next test shows that the reader refuses to build it. No fixture is needed, as the mapping is a
// static function.
TEST(SceneReaderClassNames, EachSceneClassMapsToItsComponentClassAndNoOtherTextDoes) {
    const struct {
        const char* scene;
        const char* component;
    } cases[] = {
        {"CCSprite", "ComRender"},
        {"CCTMXTiledMap", "ComRender"},
        {"CCParticleSystemQuad", "ComRender"},
        {"CCArmature", "ComRender"},
        {"GUIComponent", "ComRender"},
        {"CCComAudio", "ComAudio"},
        {"CCBackgroundAudio", "ComAudio"},
        {"CCComController", "ComController"},
        {"CCComAttribute", "ComAttribute"},
        {"CCScene", "Scene"},
        {"", ""},
        {"CCSprit", ""},
        {"CCSpriteX", ""},
        {"ccsprite", ""},
        {"ComRender", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SceneReader::mapComponentClassName(c.scene), c.component) << c.scene;
}

TEST_F(SceneReaderTest, ASceneClassNamedByAComponentEntryIsNeverConstructed) {
    // Constructing a TInfo registers its creator, so a temporary is enough. The registration
    // outlasts the test, hence the check, which keeps a repeated run from registering the class
    // again.
    if (!ObjectFactory::getInstance()->isRegistered("Scene"))
        ObjectFactory::TInfo("Scene", [] {
            ++s_scenesMade;
            return static_cast<Ref*>(Scene::create());
        });
    // The creator and its counter live on between runs, so the count starts afresh just before the
    // load.
    s_scenesMade = 0;
    Node* root = load(false, text::root("", text::object("", R"({"classname": "CCScene", "name": "s"})")));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(s_scenesMade, 0);
}

TEST_P(SceneFormTest, TheNotifierHearsEveryComponentEntry) {
    // Holds one pair for each entry, in the order of the list: the component made, or null if
    // there was none, and whether the data pointer was set.
    std::vector<std::pair<Ref*, bool>> heard;
    reader()->setComponentNotifier(
        [&](Ref* component, void* data) { heard.emplace_back(component, data != nullptr); });
    Node* root =
        load(GetParam(), text::root("", text::object(R"("objecttag": 2)",
                                                     R"({"id": 0, "classname": "CCUnknown", "name": "u"},)" +
                                                         text::controller())));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].first, nullptr);
    EXPECT_EQ(heard[1].first, reader()->getNodeByTag(2)->getComponent("CCComController"));
    // The data pointer is set for the binary form and null for JSON, so it must agree with the
    // test parameter, even for the entry that gave no component.
    EXPECT_EQ(heard[0].second, GetParam());
    EXPECT_EQ(heard[1].second, GetParam());
    // The notifier refers to the local heard, and the reader lives on until TearDown, so the
    // notifier has to go before this function returns.
    reader()->setComponentNotifier(nullptr);
}

TEST_P(SceneFormTest, GameObjectsNestedTooDeepAreDroppedWithOneLogLine) {
    // The nesting is built from the inside out: tag 1000 is the innermost object, and the loop
    // wraps it in the tags kMaxDepth + 5 down to 2. Tag 2 ends up outermost, as the child of the
    // root.
    std::string nested = text::object(R"("objecttag": 1000)");
    for (int depth = SceneReader::kMaxDepth + 5; depth > 1; --depth)
        nested = text::object("\"objecttag\": " + std::to_string(depth), "", nested);
    LogCapture capture;
    Node* root = load(GetParam(), text::root("", nested));
    std::vector<std::string> lines = capture.logLines();
    ASSERT_NE(root, nullptr);
    // Tag t sits at depth t - 1 (the root's children at 1).
    EXPECT_NE(reader()->getNodeByTag(SceneReader::kMaxDepth + 1), nullptr);
    // Tag kMaxDepth + 1 sits at depth kMaxDepth, the last that is kept, and this one is a level
    // deeper. What lies below goes with it unvisited, which is why one log line is expected
    // although several levels are lost.
    EXPECT_EQ(reader()->getNodeByTag(SceneReader::kMaxDepth + 2), nullptr);
    EXPECT_EQ(lines.size(), 1u);
}

TEST_P(SceneFormTest, BackgroundMusicStartsWhileTheSceneLoads) {
    // The content does not matter, since the recording engine never opens the file. It has to
    // exist so that its name resolves to a full path in the test folder.
    write("music.ogg", "not sound");
    const std::string music = R"({"id": 0, "classname": "CCBackgroundAudio", "name": "music", "f3": 0,
        "fileData": {"path": "music.ogg", "plistFile": "", "resourceType": 0}, "loop": 1})";
    Node* root = load(GetParam(), text::root("", text::object(R"("objecttag": 2)", music)));
    ASSERT_NE(root, nullptr);
    EXPECT_NE(reader()->getNodeByTag(2)->getComponent("music"), nullptr);
    // No frame has run since the load, so the call must come from the load itself. The line holds
    // the full path, not the relative one of the scene, and ends in 1 for the loop flag.
    EXPECT_THAT(audio.calls, ::testing::Contains("playBackgroundMusic " + folder + "music.ogg 1"));
}

// Bool yields false, then true, that is JSON and binary. gtest joins cases and parameters at
// start-up, so SceneFormTest cases further down are covered as well.
INSTANTIATE_TEST_SUITE_P(Forms, SceneFormTest, ::testing::Bool(), formName);

// ---- JSON only

TEST_F(SceneReaderTest, JsonWalksStopAtTheFirstNullEntry) {
    // There is a null in both lists: before attribute "b" among the components, and before the
    // object with tag 3 among the game objects. What stands in front of each null is kept, and
    // nothing after it is read.
    const std::string scene =
        text::root("", text::object(R"("objecttag": 2)",
                                    text::controller() + ", null, " + text::attribute("b.json", "b")) +
                           ", null, " + text::object(R"("objecttag": 3)"));
    // The file exists, so it is the null entry and not a failed load that keeps "b" away.
    write("b.json", "{}");
    Node* root = load(false, scene);
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildrenCount(), 1);
    Node* object = reader()->getNodeByTag(2);
    EXPECT_NE(object->getComponent("CCComController"), nullptr);
    EXPECT_EQ(object->getComponent("b"), nullptr);
    EXPECT_EQ(reader()->getNodeByTag(3), nullptr);
}

TEST_F(SceneReaderTest, JsonTriggersGoToTheScriptEngineOnce) {
    auto* engine = new ::testing::NiceMock<MockScriptEngine>();
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    // Both triggers arrive as one array in one call. Without Times, EXPECT_CALL allows exactly one
    // matching call, so handing them over twice would fail the test; NiceMock merely silences
    // calls that have no expectation.
    EXPECT_CALL(*engine, parseConfig(ConfigType::STUDIO, ::testing::StrEq(R"([{"id":1},{"id":2}])")));
    EXPECT_NE(load(false, text::root("", "", "", R"({"id": 1}, {"id": 2})")), nullptr);
    ScriptEngineManager::getInstance()->removeScriptEngine();
}

TEST_F(SceneReaderTest, JsonGameObjectsTakeTheFirstMemberOfEachName) {
    // The first member of a name decides even if its type does not fit: "x": "5" followed by "x":
    // 7 gives 0, not 7. A JSON false is not a number, so visible keeps its default, while 0 hides
    // the object. Tags are cut to whole numbers and held within int: 2.9 gives 2, 1e10 gives
    // 2147483647 and -4294967296 gives -2147483648. A null tag leaves -1.
    struct Case {
        const char* members;
        int tag;
        float x;
        bool visible;
    } cases[] = {
        {R"("objecttag": 2, "objecttag": 3, "x": 5, "x": 7)", 2, 5, true},
        {R"("objecttag": 2, "x": "5", "x": 7)", 2, 0, true},
        {R"("objecttag": 2, "x": [5], "visible": false)", 2, 0, true},
        {R"("objecttag": 2.9, "x": -1.5e1, "visible": 0)", 2, -15, false},
        {R"("objecttag": 1e10, "x": 1)", 2147483647, 1, true},
        {R"("objecttag": -4294967296, "x": 18446744073709551615)", -2147483647 - 1, 18446744073709551615.0f,
         true},
        {R"("objecttag": null, "x": {"x": 3})", -1, 0, true},
    };
    for (const Case& c : cases) {
        Node* root = load(false, text::root("", text::object(c.members)));
        ASSERT_NE(root, nullptr) << c.members;
        ASSERT_EQ(root->getChildrenCount(), 1) << c.members;
        Node* object = root->getChildren().at(0);
        EXPECT_EQ(object->getTag(), c.tag) << c.members;
        EXPECT_EQ(object->getPositionX(), c.x) << c.members;
        EXPECT_EQ(object->isVisible(), c.visible) << c.members;
    }
    // The first class name, components and game objects count; game objects are found only there.
    const std::string child = text::object(R"("objecttag": 5)");
    // Each scene comes with the tags that must be found; an empty list means that the load gives
    // null. In the second, CCLayer comes first and the root is refused. In the third the first
    // "gameobjects" is no array, and the array after it is not looked at. In the fourth 5, "x" and
    // [] are passed over, tag 5 is built, and null ends the walk before tag 6. In the fifth the
    // lists sit under other members and don't count.
    const std::vector<std::pair<std::string, std::vector<int>>> scenes = {
        {R"({"classname": "CCNode", "classname": "CCLayer", "objecttag": 1, "gameobjects": [)" + child + "]}",
         {1, 5}},
        {R"({"classname": "CCLayer", "classname": "CCNode", "objecttag": 1})", {}},
        {R"({"classname": "CCNode", "objecttag": 1, "gameobjects": {}, "gameobjects": [)" + child + "]}",
         {1}},
        {R"({"classname": "CCNode", "objecttag": 1, "gameobjects": [5, "x", [], )" + child + ", null, " +
             text::object(R"("objecttag": 6)") + "]}",
         {1, 5}},
        {R"({"classname": "CCNode", "objecttag": 1, "f": {"gameobjects": [)" + child + R"(]}, "g": [)" +
             child + "]}",
         {1}},
    };
    for (const auto& [scene, tags] : scenes) {
        Node* root = load(false, scene);
        ASSERT_EQ(root != nullptr, !tags.empty()) << scene;
        // Each tag is asked for whether it is expected or not, so nodes left over from the scene
        // before would show up: the second scene must not find tags 1 and 5 of the first.
        for (int tag : {1, 5, 6}) {
            const bool expected = std::find(tags.begin(), tags.end(), tag) != tags.end();
            EXPECT_EQ(reader()->getNodeByTag(tag) != nullptr, expected) << scene << " tag " << tag;
        }
    }
}

TEST_F(SceneReaderTest, JsonComponentEntriesOfEveryKindReachTheNotifier) {
    std::vector<bool> heard;
    reader()->setComponentNotifier([&](Ref* component, void*) { heard.push_back(component != nullptr); });
    const std::string components = R"(5, "text", [1, {"classname": "CCComController"}], {"classname": 7}, )" +
                                   text::controller() + ", null, " + text::controller();
    std::string scene = text::root("", text::object(R"("objecttag": 2)", components));
    // The last brace of the text is the root's, so this gives the root a second "components"
    // member. Were it read as well, its controller would add a sixth entry to heard.
    scene.insert(scene.rfind('}'), R"(, "components": [)" + text::controller() + "]");
    Node* root = load(false, scene);
    ASSERT_NE(root, nullptr);
    // The number, the text, the array and the object whose class name is a number are each
    // reported without a component, then the controller with one. The null ends the walk, so the
    // second controller is not heard.
    EXPECT_EQ(heard, (std::vector<bool>{false, false, false, false, true}));
    EXPECT_NE(reader()->getNodeByTag(2)->getComponent("CCComController"), nullptr);
    reader()->setComponentNotifier(nullptr);
}

TEST_F(SceneReaderTest, JsonTriggersAreTheRootsFirstOnes) {
    auto* engine = new ::testing::NiceMock<MockScriptEngine>();
    ScriptEngineManager::getInstance()->setScriptEngine(engine);
    EXPECT_CALL(*engine, parseConfig(ConfigType::STUDIO, ::testing::StrEq(R"([{"id":1,"s":"a\"b"}])")));
    std::string object = text::object(R"("objecttag": 2, "Triggers": [{"id": 3}])");
    std::string scene = text::root("", object, "", R"({"id": 1, "s": "a\u0022b"})");
    scene.insert(scene.rfind('}'), R"(, "Triggers": [{"id": 4}])");
    EXPECT_NE(load(false, scene), nullptr);
    ScriptEngineManager::getInstance()->removeScriptEngine();
}

TEST_F(SceneReaderTest, EveryTruncationOfAJsonSceneFailsCleanly) {
    writeImage("a.png", 8, 4);
    const std::string scene = text::root(
        R"("objecttag": 1)", text::object(R"("objecttag": 2, "x": 1.5)", text::sprite("a.png", "look")), "",
        R"({"id": 4, "events": [{"id": 5}]})");
    // The whole scene has to load first, or the nulls below could come from a faulty text instead
    // of the cut.
    ASSERT_NE(load(false, scene), nullptr);
    EXPECT_FLOAT_EQ(reader()->getNodeByTag(2)->getPositionX(), 1.5f);
    for (size_t size = 0; size < scene.size(); ++size) {
        // A refused root can still hand over its triggers, but that must not happen for text that
        // is cut off anywhere, even when the cut lies behind the complete "Triggers" array. The
        // manager is emptied in each round so that the count speaks for this load alone.
        studio::TriggerMng::getInstance()->removeAllTriggers();
        EXPECT_EQ(load(false, scene.substr(0, size)), nullptr) << size;
        EXPECT_EQ(studio::TriggerMng::getInstance()->getTriggerCount(), 0u) << size;
    }
}

// ---- Binary only

TEST_F(SceneReaderTest, BinaryNumbersScaleYThroughTheStandardAtofOthersCutAfterSevenDigits) {
    // The 9 in 0.00000009 is the eighth decimal. The conversion used for x, scalex and rotation
    // stops after the seventh, so they read 0, 0 and 1, while scaley keeps the full value. Moving
    // scaley to the other conversion, or the others to atof, would change what existing scenes
    // show.
    const std::string scene = text::root(
        "", text::object(R"("objecttag": 2, "x": "0.00000009", "scalex": "0.00000009", "scaley": "0.00000009",
                            "rotation": "1.00000009")"));
    ASSERT_NE(load(true, scene), nullptr);
    Node* object = reader()->getNodeByTag(2);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getPositionX(), 0.0f);
    EXPECT_EQ(object->getScaleX(), 0.0f);
    EXPECT_EQ(object->getScaleY(), 0.00000009f);
    EXPECT_EQ(object->getRotation(), 1.0f);
}

TEST_F(SceneReaderTest, BinaryWholeAndOtherNumberTextsReadAsTheCConversionsGive) {
    // number is what the float properties must read and integer what zorder, visible and the tag
    // must read from the same text. "2.5" gives 2.5 and 2, "6abc" gives 6 as the conversion stops
    // at the first letter, and an empty text or a lone minus gives 0 for both.
    struct Case {
        const char* text;
        float number;
        int integer;
    } cases[] = {
        {"12", 12, 12},
        {"-7", -7, -7},
        {"0042", 42, 42},
        {"123456789", 123456789.0f, 123456789},
        {"1234567890", 1234567890.0f, 1234567890},
        {" 5", 5, 5},
        {"+3", 3, 3},
        {"2.5", 2.5f, 2},
        {"6abc", 6, 6},
        {"", 0, 0},
        {"-", 0, 0},
    };
    for (const Case& c : cases) {
        // The quotes make the value a JSON string, so texts such as "0042" or "+3", which are no
        // JSON numbers, can be given to all eight properties.
        const std::string value = std::string("\"") + c.text + "\"";
        const std::string scene =
            text::root("", text::object("\"x\": " + value + ", \"y\": " + value + ", \"scalex\": " + value +
                                        ", \"scaley\": " + value + ", \"rotation\": " + value +
                                        ", \"zorder\": " + value + ", \"visible\": " + value +
                                        ", \"objecttag\": " + value));
        Node* root = load(true, scene);
        ASSERT_NE(root, nullptr) << c.text;
        ASSERT_EQ(root->getChildrenCount(), 1) << c.text;
        Node* object = root->getChildren().at(0);
        EXPECT_EQ(object->getPositionX(), c.number) << c.text;
        EXPECT_EQ(object->getPositionY(), c.number) << c.text;
        EXPECT_EQ(object->getScaleX(), c.number) << c.text;
        EXPECT_EQ(object->getScaleY(), c.number) << c.text;
        EXPECT_EQ(object->getRotation(), c.number) << c.text;
        EXPECT_EQ(object->getLocalZOrder(), c.integer) << c.text;
        // Visibility goes by the whole number, so "" and "-" hide the object: the default applies
        // when the member is absent, not when its text is empty.
        EXPECT_EQ(object->isVisible(), c.integer != 0) << c.text;
        EXPECT_EQ(object->getTag(), c.integer) << c.text;
    }
    // "-0" keeps its sign where the value is a float.
    ASSERT_NE(load(true, text::root("", text::object(R"("objecttag": 3, "scaley": "-0", "x": "-0")"))),
              nullptr);
    // 0.0f == -0.0f holds, so a comparison by value could not show a lost sign.
    EXPECT_TRUE(std::signbit(reader()->getNodeByTag(3)->getScaleY()));
    EXPECT_TRUE(std::signbit(reader()->getNodeByTag(3)->getPositionX()));
}

TEST_F(SceneReaderTest, BinaryPropertyKeysMatchWholeNamesAndTextsStartingWithNPassThrough) {
    // Keys one letter short or long of a property are none; so are class names near "CCNode".
    const std::string nearMisses = R"("xx": 5, "y2": 6, "scale": 7, "scalexy": 8, "scaley2": 8, "rotatio": 9,
        "visible_": 0, "objecttags": 9, "zorders": 4, "objecttag": 2)";
    // A game object of class class as child 1.
    auto ofClass = [](const std::string& className, int tag) {
        std::string object = text::object("\"objecttag\": " + std::to_string(tag));
        // The 6 is the length of CCNode, so a longer or shorter name can be put in its place. The
        // first match is the class name, as nothing in front of it contains CCNode.
        return object.replace(object.find("CCNode"), 6, className);
    };
    const std::string scene = text::root("", text::object(nearMisses) + "," + ofClass("CCNodeX", 3) + "," +
                                                 ofClass("CCNod", 4) + "," + ofClass("CCNode", 6));
    Node* root = load(true, scene);
    ASSERT_NE(root, nullptr);
    Node* object = reader()->getNodeByTag(2);
    ASSERT_NE(object, nullptr);
    // Of the keys above "objecttag" alone is spelled in full. It makes the object findable, and
    // the near misses must leave everything else at its default: were "xx" taken for x, the
    // position would be 5.
    EXPECT_EQ(object->getPosition(), Vec2(0, 0));
    EXPECT_EQ(object->getScaleX(), 1.0f);
    EXPECT_EQ(object->getScaleY(), 1.0f);
    EXPECT_EQ(object->getRotation(), 0.0f);
    EXPECT_TRUE(object->isVisible());
    EXPECT_EQ(object->getLocalZOrder(), 0);
    // The children left are tags 2 and 6; CCNodeX and CCNod are skipped, one letter too long and
    // one too short.
    EXPECT_EQ(root->getChildrenCount(), 2);
    EXPECT_EQ(reader()->getNodeByTag(3), nullptr);
    EXPECT_EQ(reader()->getNodeByTag(4), nullptr);
    EXPECT_NE(reader()->getNodeByTag(6), nullptr);

    // A string "null" reads as "", a null as its text "null"; other texts starting with n are
    // converted as they stand ("nan" is not a number's default).
    ASSERT_NE(load(true, text::root("", text::object(R"("objecttag": 5, "x": "null", "y": null,
        "rotation": "nan", "zorder": "n7", "scalex": "2")"))),
              nullptr);
    // x is empty and y holds "null", and both give 0 since no number can be read from them; "n7"
    // gives 0 because the digit does not come first. The plain "2" shows that ordinary texts of
    // the same object are still converted.
    object = reader()->getNodeByTag(5);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getPosition(), Vec2(0, 0));
    // NaN is unequal to itself, so EXPECT_EQ could not check it.
    EXPECT_TRUE(std::isnan(object->getRotation()));
    EXPECT_EQ(object->getLocalZOrder(), 0);
    EXPECT_EQ(object->getScaleX(), 2.0f);
}

TEST_F(SceneReaderTest, EveryByteOfABinarySceneDamagedFailsCleanly) {
    writeImage("a.png", 8, 4);
    const std::string scene =
        text::root(R"("objecttag": 1)",
                   text::object(R"("objecttag": 2, "x": 3, "y": 4, "scalex": 2, "rotation": 30, "zorder": 5)",
                                text::sprite("a.png", "look") + "," + text::controller(),
                                text::object(R"("objecttag": 3, "visible": 0)")));
    // Kept unchanged as the source of the damaged copies, so each round differs from a good scene
    // in exactly one byte.
    const std::vector<unsigned char> image = studioBinaryFromJson(scene);
    // Undamaged, the values as built.
    write("damaged.csb", image);
    ASSERT_NE(reader()->createNodeWithSceneFile("damaged.csb"), nullptr);
    Node* object = reader()->getNodeByTag(2);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->getPosition(), Vec2(3, 4));
    EXPECT_EQ(object->getScaleX(), 2.0f);
    EXPECT_EQ(object->getRotation(), 30.0f);
    EXPECT_EQ(object->getLocalZOrder(), 5);
    ASSERT_NE(object->getComponent("look"), nullptr);
    EXPECT_NE(object->getComponent("CCComController"), nullptr);
    ASSERT_NE(reader()->getNodeByTag(3), nullptr);
    EXPECT_FALSE(reader()->getNodeByTag(3)->isVisible());
    // Each byte past the header flipped: a scene or null, never a read outside the image.
    LogCapture capture;
    for (size_t i = studio::StudioBinaryLoader::kHeaderSize; i < image.size(); ++i) {
        std::vector<unsigned char> damaged = image;
        // Flips all eight bits, so the byte is sure to change: 0x00 becomes 0xff and 0x43 becomes
        // 0xbc.
        damaged[i] ^= 0xff;
        write("damaged.csb", damaged);
        // The result is not checked, because a changed byte inside a name or a number may still
        // give a valid scene. What counts is that each load returns; a stray read that does not
        // crash shows up when the test runs under a memory checker.
        reader()->createNodeWithSceneFile("damaged.csb");
        // Frees the nodes of this round, which would otherwise pile up over one load for each byte
        // of the image. It also runs the destructors of trees built from damaged data.
        PoolManager::getInstance()->getCurrentPool()->clear();
    }
}

TEST_F(SceneReaderTest, BinaryPositionalChildrenAreCheckedAgainstTheCount) {
    // Roots and game objects short of the positional children: no game objects, no components.
    const std::vector<std::string> roots = {
        R"({"name": "root", "classname": "CCNode", "objecttag": 1})",
        R"({"objecttag": 1})",
    };
    // The second root has no class name and still gives a node with tag 1. JSON refuses such a
    // root, so the two forms differ here.
    for (const std::string& scene : roots) {
        Node* root = load(true, scene);
        ASSERT_NE(root, nullptr) << scene;
        EXPECT_EQ(root->getTag(), 1) << scene;
        EXPECT_EQ(root->getChildrenCount(), 0) << scene;
    }
    // A game object with "classname" at 1 and nothing from 12 on; one with too few children for
    // a class name; a component with only its id.
    std::string scene = R"({"f0": 0, "f1": 0, "f2": 0, "f3": 0, "f4": 0, "f5": 0, "f6": 0, "f7": 0, "f8": 0,
        "f9": 0, "f10": 0, "gameobjects": [{"name": "short", "classname": "CCNode", "objecttag": 2},
        {"classname": "CCNode"}, )" +
                        text::object(R"("objecttag": 3)", R"({"id": 0}, )" + text::controller()) + "]}";
    // f0 to f10 fill the places 0 to 10, so "gameobjects" sits at 11, where the reader looks for
    // it in a root. The entry with one child has no child 1 to hold a class name and is dropped,
    // which leaves tags 2 and 3. In the component list {"id": 0} is passed over and the controller
    // behind it is still attached.
    Node* root = load(true, scene);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getChildrenCount(), 2);
    EXPECT_NE(reader()->getNodeByTag(2), nullptr);
    ASSERT_NE(reader()->getNodeByTag(3), nullptr);
    EXPECT_NE(reader()->getNodeByTag(3)->getComponent("CCComController"), nullptr);
}

TEST_F(SceneReaderTest, BinaryRootComponentsNeedTheirNameGameObjectsDoNot) {
    std::string scene =
        text::root(R"("objecttag": 1)", text::object(R"("objecttag": 2)"), text::controller());
    std::string renamed = scene;
    // The search includes "[{" to reach the root's list, the one that is not empty; the game
    // object's own, written as [], comes earlier in the text. The 12 covers the quoted name alone,
    // so the list stays in place under its new name.
    renamed.replace(renamed.find("\"components\": [{"), 12, "\"parts\"");
    renamed.replace(renamed.find("\"gameobjects\""), 13, "\"children\"");
    Node* root = load(true, renamed);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getComponent("CCComController"), nullptr);
    // The list was renamed to "children" but still sits at child 11, and that is enough for game
    // objects. Components have to match in both place and name.
    EXPECT_NE(reader()->getNodeByTag(2), nullptr);
    root = load(true, scene);
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->getComponent("CCComController"), nullptr);
}

TEST_F(SceneReaderTest, BinaryGameObjectComponentsNeedTheirName) {
    std::string object = text::object(R"("objecttag": 2)", text::controller());
    // The list stays at child 13 and keeps its controller, so the name alone makes the difference.
    object.replace(object.find("\"components\""), 12, "\"parts\"");
    ASSERT_NE(load(true, text::root("", object)), nullptr);
    ASSERT_NE(reader()->getNodeByTag(2), nullptr);
    EXPECT_EQ(reader()->getNodeByTag(2)->getComponent("CCComController"), nullptr);
}

TEST_F(SceneReaderTest, BinaryTriggersAreReadFromRootChild13) {
    ASSERT_NE(load(true, text::root("", "", "", R"({"id": 9, "events": [{"id": 3}]})")), nullptr);
    ASSERT_NE(studio::TriggerMng::currentInstance(), nullptr);
    EXPECT_NE(studio::TriggerMng::getInstance()->getTriggerObj(9), nullptr);
    // A root short of child 13 reads none.
    studio::TriggerMng::getInstance()->removeAllTriggers();
    // The list is child 1 here, so a search by name would find it. The count of 0 shows that the
    // place decides; trigger 9 of the first load was removed above, so it can't disturb the count.
    ASSERT_NE(load(true, R"({"f0": 0, "Triggers": [{"id": 9}]})"), nullptr);
    EXPECT_EQ(studio::TriggerMng::getInstance()->getTriggerCount(), 0u);
}

// ---- Ownership

TEST_P(SceneFormTest, TheRootDyingFirstLeavesLookupsNull) {
    Node* root = load(GetParam(), text::root(R"("objecttag": 1)", text::object(R"("objecttag": 2)")));
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    stepper.step();
    // Tag 2 is still found under the root once the scene holds it, so the nulls further down come
    // from the root's death and not from adding it to a scene.
    EXPECT_EQ(reader()->getNodeByTag(2)->getParent(), root);
    scene->removeChild(root);
    // Drops references that may still wait in the pool, so the root is destroyed by now. The local
    // pointer dangles from here on, and the checks go through the reader by tag.
    PoolManager::getInstance()->getCurrentPool()->clear();
    // The root is gone: the reader neither touches it nor hands it out.
    EXPECT_EQ(reader()->getNodeByTag(1), nullptr);
    EXPECT_EQ(reader()->getNodeByTag(2), nullptr);

    // Never added anywhere: it goes with the pool.
    ASSERT_NE(load(GetParam(), text::root(R"("objecttag": 1)", "")), nullptr);
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_EQ(reader()->getNodeByTag(1), nullptr);
}

TEST_F(SceneReaderTest, DestroyInstanceTakesTheTriggerManagerAlong) {
    ASSERT_NE(load(false, text::root("", "", "", R"({"id": 4, "events": [{"id": 5}]})")), nullptr);
    ASSERT_NE(studio::TriggerMng::currentInstance(), nullptr);
    EXPECT_NE(studio::TriggerMng::getInstance()->getTriggerObj(4), nullptr);
    // The lookups come before this call, since the triggers are gone once the manager is destroyed
    // along with the reader.
    SceneReader::destroyInstance();
    EXPECT_EQ(studio::TriggerMng::currentInstance(), nullptr);
    // A new reader starts afresh.
    EXPECT_EQ(reader()->getNodeByTag(-1), nullptr);
    // The -1 asked for above is the tag of a node that sets none, so even an untagged root left
    // from the old reader would have been found. The new reader must also load a scene without
    // further preparation.
    EXPECT_NE(load(false, text::root("", "")), nullptr);
}

} // namespace
} // namespace kite::test
