/*
 * Checks how a reader turns binary documents, built in memory, into trees of nodes, and which
 * loader handler, node, owner or helper object is offered the values met on the way. A test
 * describes a KbiDocument, loads it with the fixture's read() or a reader from newReader(), then
 * looks at the tree, the captured log lines and what the recording classes noted. SetUp registers
 * three loaders, and a node record picks one of them by its class name. Later tests cover
 * documents embedded in others, with limits on depth and number, and the lifetimes of readers,
 * owners, managers and nodes.
 */
#include "base/AutoreleasePool.h"
#include "base/WeakRef.h"
#include "builder/KBAnimationManager.h"
#include "builder/KBFile.h"
#include "builder/KbiFixture.h"

#include <gmock/gmock.h>

#include <functional>

using ::testing::ElementsAre;

namespace kite::test {
namespace {

using builder::BlockControlData;
using builder::BlockData;
using builder::KBReader;
using builder::NodeLoader;
using F = KbiField;

// Records the handler calls it gets, then lets the base handle them.
class RecordingLoader : public NodeLoader {
public:
    // One entry per handler call, in call order, made of the value kind, a colon and the property
    // name, as in "float:other". The loader lives through the whole test, so a test that loads
    // twice clears this in between when it compares the list again.
    std::vector<std::string> calls;
    // Values of the latest scale-lock or float-scale call only. After a scale lock of (3, 2) and
    // then a float scale of 6 it holds just {6}.
    std::vector<float> floats;
    BlockData lastBlock;
    // Overwritten by each plain block call, so it tells of the last one. It starts false, so a
    // false value means something only when a call is known to have come; tests check calls for
    // that.
    bool blockWasNull = false;
    BlockControlData lastControl;
    std::string lastFnt;

protected:
    void onHandlePropTypePosition(Node* n, Node* p, const char* name, const Vec2& v, KBReader* r) override {
        calls.push_back(std::string("position:") + name);
        NodeLoader::onHandlePropTypePosition(n, p, name, v, r);
    }
    void onHandlePropTypeScaleLock(Node* n, Node* p, const char* name, const float* v, KBReader* r) override {
        calls.push_back(std::string("scaleLock:") + name);
        // A scale lock arrives as a pointer to two floats, x then y. They are copied because only
        // the pointer is passed.
        floats.assign(v, v + 2);
        NodeLoader::onHandlePropTypeScaleLock(n, p, name, v, r);
    }
    // Ends here instead of going to the base, which logs a float-scale name it does not claim as
    // an unexpected property.
    void onHandlePropTypeFloatScale(Node*, Node*, const char* name, float v, KBReader*) override {
        calls.push_back(std::string("floatScale:") + name);
        floats = {v};
    }
    void onHandlePropTypeFloat(Node* n, Node* p, const char* name, float v, KBReader* r) override {
        calls.push_back(std::string("float:") + name);
        NodeLoader::onHandlePropTypeFloat(n, p, name, v, r);
    }
    void onHandlePropTypeBlock(Node*, Node*, const char* name, BlockData* block, KBReader*) override {
        calls.push_back(std::string("block:") + name);
        blockWasNull = block == nullptr;
        // Copied so that a test can compare target and handler after the load. A null block leaves
        // the earlier copy in place, so blockWasNull has to be read together with it.
        if (block) lastBlock = *block;
    }
    void onHandlePropTypeBlockControl(Node*, Node*, const char* name, BlockControlData* block,
                                      KBReader*) override {
        calls.push_back(std::string("blockControl:") + name);
        // Read without a null test: unlike a plain block, a control block whose selector resolves
        // to nothing does not get as far as the handler.
        lastControl = *block;
    }
    void onHandlePropTypeFntFile(Node*, Node*, const char* name, const char* file, KBReader*) override {
        calls.push_back(std::string("fntFile:") + name);
        lastFnt = file;
    }
};

// A node that takes its own custom properties and member variables, and hears of its loading.
class AssigningNode : public Node,
                      public builder::KBMemberVariableAssigner,
                      public builder::NodeLoaderListener {
public:
    static AssigningNode* create() {
        // The pool takes over the single reference from new, so the caller owns nothing and the
        // node lives on only if something retains it, such as the parent it is added to.
        auto* node = new AssigningNode();
        node->init();
        node->autorelease();
        return node;
    }
    bool onAssignMemberVariable(Ref*, const char* name, Node* node) override {
        // Recorded before the answer is given, so a refused member is listed too. Returning false
        // passes the assignment on to the reader's own assigner.
        members.emplace_back(name, node);
        return takeMembers;
    }
    bool onAssignCustomProperty(Ref*, const char* name, const Value& value) override {
        // Stored even when takeCustom is false. An empty map therefore proves that nothing was
        // offered, not merely that it was refused.
        custom[name] = value;
        return takeCustom;
    }
    void onNodeLoaded(Node* node, NodeLoader*) override { loaded.push_back(node); }

    // Name and node of each assignment, in order. The pointers are not retained, so they are good
    // only while the tree lives.
    std::vector<std::pair<std::string, Node*>> members;
    ValueMap custom;
    std::vector<Node*> loaded;
    bool takeMembers = true;
    bool takeCustom = true;
};

// Makes nodes that are assigner and listener at once, so a document can show when the node itself
// is preferred to the reader's helpers.
class AssigningLoader : public NodeLoader {
public:
    // Whether the nodes made take what they are given.
    bool take = true;

protected:
    Node* createNode(Node*, KBReader*) override {
        AssigningNode* node = AssigningNode::create();
        // The flag is copied into the node as it is made. Changing take therefore affects later
        // loads only, and has to be done before the load it is meant for.
        node->takeCustom = node->takeMembers = take;
        return node;
    }
};

// The placeholder of embedded documents, handling "kbFile".
class FileLoader : public NodeLoader {
protected:
    // The cast in the handler below relies on this: each node this loader makes is a KBFile.
    Node* createNode(Node*, KBReader*) override { return builder::KBFile::create(); }
    void onHandlePropTypeKBFile(Node* node, Node* parent, const char* name, Node* root,
                                KBReader* reader) override {
        if (std::string_view(name) == "kbFile")
            static_cast<builder::KBFile*>(node)->setKBFileNode(root);
        else
            NodeLoader::onHandlePropTypeKBFile(node, parent, name, root, reader);
    }
};

// An owner (or outside helper) with every protocol, counting its own death.
class Owner : public Ref,
              public builder::KBMemberVariableAssigner,
              public builder::KBSelectorResolver,
              public builder::NodeLoaderListener {
public:
    // The flag must outlive the object, since the destructor writes through the pointer. Tests
    // that do not ask about lifetime pass nothing.
    explicit Owner(bool* died = nullptr) : _died(died) {}
    ~Owner() override {
        if (_died) *_died = true;
    }
    // Empty on purpose: tests compare the address of this handler with the one resolved and do not
    // call it.
    void tap(Ref*) {}
    void touched(Ref*, extension::Control::EventType) {}

    bool onAssignMemberVariable(Ref* target, const char* name, Node* node) override {
        // The target is kept beside the name, because the reader's assigner is offered members
        // that belong to another object, such as the owner or the document root.
        members.push_back({target, name, node});
        return takeMembers;
    }
    bool onAssignCustomProperty(Ref* target, const char* name, const Value& value) override {
        custom.push_back({target, name, value});
        return true;
    }
    builder::KBMenuHandler onResolveMenuItemSelector(Ref*, const char* name) override {
        // The question is noted before it is answered, so a test can see that a resolver was asked
        // even when it gave null. The cast turns the pointer to an Owner member into the handler
        // type declared for its base.
        asked.push_back(name);
        return resolves && std::string_view(name) == "onTap"
                   ? static_cast<builder::KBMenuHandler>(&Owner::tap)
                   : nullptr;
    }
    extension::Control::Handler onResolveControlSelector(Ref*, const char* name) override {
        asked.push_back(name);
        // Knows only "onTouch", as the menu resolver knows only "onTap". Any other name, such as
        // "nobody", stays unresolved even while resolves is true.
        return resolves && std::string_view(name) == "onTouch"
                   ? static_cast<extension::Control::Handler>(&Owner::touched)
                   : nullptr;
    }
    void onNodeLoaded(Node* node, NodeLoader*) override { loaded.push_back(node); }

    struct Member {
        Ref* target;
        std::string name;
        Node* node;
    };
    struct Custom {
        Ref* target;
        std::string name;
        Value value;
    };
    std::vector<Member> members;
    std::vector<Custom> custom;
    std::vector<std::string> asked;
    std::vector<Node*> loaded;
    bool takeMembers = true;
    // Set to false to make both resolvers answer null, which sends the question on from the owner
    // to the reader's resolver.
    bool resolves = true;

private:
    // Null when nobody wants to hear of the destruction.
    bool* _died;
};

// An owner on the heap: readers retain their owners, so they may outlive the test's scope.
Owner& autoreleasedOwner() {
    // Objects passed only as helpers can live on the stack, because the reader does not retain
    // those; an owner is retained and so needs the heap. The pool drops the first reference later,
    // after the test has used the returned object.
    auto* owner = new Owner();
    owner->autorelease();
    return *owner;
}

class NodeLoaderTest : public KbiTest {
protected:
    void SetUp() override {
        KbiTest::SetUp();
        // The library takes a reference of its own on registration, so the release() after it
        // gives up only ours. The raw pointers kept in the fixture stay good for as long as the
        // library keeps the entries.
        recording = new RecordingLoader();
        // The first loader under a name stays, so a name registered here must still be free;
        // otherwise the document would reach another loader and the recordings would stay empty.
        library->registerNodeLoader("Recording", recording);
        recording->release();
        assigning = new AssigningLoader();
        library->registerNodeLoader("Assigning", assigning);
        assigning->release();
        auto* files = new FileLoader();
        library->registerNodeLoader("KBFile", files);
        files->release();
    }

    // A document whose root has the properties, with a child after them for the stream.
    KbiDocument withProperties(std::vector<KbiProperty> properties, const std::string& className = "CCNode") {
        KbiDocument document;
        // The child acts as a marker. If a property parser consumed too few or too many bytes, the
        // child record would start at the wrong place and its tag would not come out as 99.
        document.root = kbiNode(std::move(properties), {kbiNode({kbi::integer("tag", 99)})}, className);
        return document;
    }
    static void expectChildInStep(Node* root) {
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->getChildrenCount(), 1);
        EXPECT_EQ(root->getChildren().at(0)->getTag(), 99);
    }

    RecordingLoader* recording = nullptr;
    AssigningLoader* assigning = nullptr;
};

// Base handlers.

TEST_F(NodeLoaderTest, BaseHandlersApplyTheCommonNodeProperties) {
    // check receives the finished root and the custom properties it was offered; each case looks
    // at one of the two.
    struct Case {
        KbiProperty property;
        std::function<void(Node*, const ValueMap&)> check;
    };
    const Case cases[] = {
        {kbi::position("position", 10, 20),
         [](Node* n, const ValueMap&) { EXPECT_EQ(n->getPosition(), Vec2(10, 20)); }},
        {kbi::point("anchorPoint", 0.25f, 0.75f),
         [](Node* n, const ValueMap&) { EXPECT_EQ(n->getAnchorPoint(), Vec2(0.25f, 0.75f)); }},
        {kbi::size("contentSize", 30, 40),
         [](Node* n, const ValueMap&) { EXPECT_EQ(n->getContentSize(), Size(30, 40)); }},
        {kbi::scaleLock("scale", 2, 3),
         [](Node* n, const ValueMap&) {
             EXPECT_EQ(n->getScaleX(), 2);
             EXPECT_EQ(n->getScaleY(), 3);
         }},
        {kbi::degrees("rotation", 30), [](Node* n, const ValueMap&) { EXPECT_EQ(n->getRotation(), 30); }},
        {kbi::degrees("rotationX", 30),
         [](Node* n, const ValueMap&) {
             // Each of the two one-axis names must move its own axis only, so the other is checked
             // for zero. Plain "rotation" is read back through getRotation() instead.
             EXPECT_EQ(n->getRotationSkewX(), 30);
             EXPECT_EQ(n->getRotationSkewY(), 0);
         }},
        {kbi::degrees("rotationY", 40),
         [](Node* n, const ValueMap&) {
             EXPECT_EQ(n->getRotationSkewY(), 40);
             EXPECT_EQ(n->getRotationSkewX(), 0);
         }},
        {kbi::integer("tag", 7), [](Node* n, const ValueMap&) { EXPECT_EQ(n->getTag(), 7); }},
        {kbi::floatXY("skew", 5, 6),
         [](Node* n, const ValueMap&) {
             EXPECT_EQ(n->getSkewX(), 5);
             EXPECT_EQ(n->getSkewY(), 6);
         }},
        {kbi::check("visible", false), [](Node* n, const ValueMap&) { EXPECT_FALSE(n->isVisible()); }},
        {kbi::check("ignoreAnchorPointForPosition", true),
         [](Node* n, const ValueMap&) { EXPECT_TRUE(n->isIgnoreAnchorPointForPosition()); }},
        {kbi::floatValue("speed", 2.5f),
         [](Node*, const ValueMap& c) {
             ASSERT_EQ(c.count("speed"), 1u);
             // The stored type matters as well as the number: a float property must become a FLOAT
             // value, an integer an INTEGER and a check a BOOLEAN.
             EXPECT_EQ(c.at("speed").getType(), Value::Type::FLOAT);
             EXPECT_EQ(c.at("speed").asFloat(), 2.5f);
         }},
        {kbi::integer("count", -4),
         [](Node*, const ValueMap& c) {
             ASSERT_EQ(c.count("count"), 1u);
             EXPECT_EQ(c.at("count").getType(), Value::Type::INTEGER);
             EXPECT_EQ(c.at("count").asInt(), -4);
         }},
        {kbi::check("flag", true),
         [](Node*, const ValueMap& c) {
             ASSERT_EQ(c.count("flag"), 1u);
             EXPECT_EQ(c.at("flag").getType(), Value::Type::BOOLEAN);
         }},
        {kbi::string("label", "hello"),
         [](Node*, const ValueMap& c) {
             ASSERT_EQ(c.count("label"), 1u);
             EXPECT_EQ(c.at("label").asString(), "hello");
         }},
    };
    // Each turn captures its own log, and an empty one shows that the name was claimed. Floats,
    // integers, checks and strings with unknown names are claimed too, as custom properties, so
    // they leave no line.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property.name);
        LogCapture log;
        KbiDocument document = withProperties({c.property}, "Assigning");
        document.root.children[0].className = "Assigning";
        Node* root = read(document);
        expectChildInStep(root);
        c.check(root, static_cast<AssigningNode*>(root)->custom);
        EXPECT_TRUE(log.logLines().empty());
    }
}

// One property of each listed kind, all with names the base does not know. Kinds that become
// custom properties, such as plain floats and strings, are left out because they would log
// nothing.
TEST_F(NodeLoaderTest, UnclaimedNamesLogAndChangeNothing) {
    std::vector<KbiProperty> properties = {
        kbi::position("where", 1, 2),
        kbi::point("pivot", 1, 1),
        kbi::pointLock("lock", 1, 1),
        kbi::size("dims", 3, 4),
        kbi::scaleLock("zoom", 2, 2),
        kbi::degrees("turn", 9),
        kbi::floatScale("fs", 2),
        kbi::integerLabeled("il", 3),
        kbi::floatVar("fv", 1, 2),
        kbi::floatXY("xy", 1, 2),
        kbi::spriteFrame("sf", "", ""),
        kbi::texture("tex", ""),
        kbi::byteValue("opacity", 3),
        kbi::color3("color", 1, 2, 3),
        kbi::color4FVar("c4", {1, 0, 0, 1, 0, 0, 0, 0}),
        kbi::flip("flip", true, false),
        kbi::blendFunc("blend", 1, 771),
        kbi::fntFile("fnt", "a.fnt"),
        kbi::text("txt", "t"),
        kbi::fontTTF("font", "Arial"),
        kbi::block("blk", "x", 0),
        kbi::animation("anim", "a.plist", ""),
        kbi::kbFile("kb", "nothing"),
    };
    // Built from the same list, so the comparison asks for exactly one line per property and in
    // document order. That includes "kb", whose document cannot be found: the handler is still
    // called.
    std::vector<std::string> expected;
    for (const KbiProperty& property : properties)
        expected.push_back("Unexpected property: '" + property.name + "'!");
    LogCapture log;
    Node* root = read(withProperties(properties));
    expectChildInStep(root);
    EXPECT_EQ(log.logLines(), expected);
    EXPECT_EQ(root->getPosition(), Vec2(1, 2)); // the position parser moves the node anyway
    EXPECT_EQ(root->getScaleX(), 2);            // and so does the scale-lock parser
    EXPECT_EQ(root->getRotation(), 0);
    EXPECT_EQ(root->getAnchorPoint(), Vec2::ZERO);
    // A float scale with an unknown name is logged and does not fall back to being a custom
    // property, as a plain float would.
    EXPECT_TRUE(library->getNodeLoader("CCNode")->getCustomProperties().count("fs") == 0);
}

// Parsing and applying are separate steps here. Position and scale change although no handler is
// called, because their parsers set the node themselves; "speed" has no such effect and leaves no
// trace. Only "other", with platform byte 1, reaches its handler, and the marker child shows that
// the skipped values were still consumed.
TEST_F(NodeLoaderTest, APlatformByteOtherThanZeroOrOneReadsTheValueWithoutApplyingIt) {
    KbiProperty moved = kbi::position("position", 5, 6);
    moved.platform = 2;
    KbiProperty scaled = kbi::scaleLock("scale", 2, 3);
    scaled.platform = 7;
    KbiProperty speed = kbi::floatValue("speed", 2.5f);
    speed.platform = 2;
    KbiProperty applied = kbi::floatValue("other", 1.5f);
    applied.platform = 1;
    Node* root = read(withProperties({moved, scaled, speed, applied}, "Recording"));
    expectChildInStep(root);
    EXPECT_EQ(root->getPosition(), Vec2(5, 6));
    EXPECT_EQ(root->getScaleX(), 2);
    EXPECT_EQ(root->getScaleY(), 3);
    EXPECT_THAT(recording->calls, ElementsAre("float:other"));
    EXPECT_EQ(recording->getCustomProperties().count("speed"), 0u);
}

// Units.

TEST_F(NodeLoaderTest, PositionsAndSizesFollowTheirUnitsInTheParent) {
    KbiDocument document;
    KbiNode child = kbiNode({kbi::position("position", 10, 20, 1), kbi::size("contentSize", 50, 50, 1)});
    KbiNode second = kbiNode({kbi::position("position", 50, 50, 4)});
    document.root =
        kbiNode({kbi::size("contentSize", 200, 100), kbi::position("position", 10, 20, 2)}, {child, second});
    Node* root = read(document);
    ASSERT_NE(root, nullptr);
    // The root's container is the reader's 480 x 320.
    EXPECT_EQ(root->getPosition(), Vec2(470, 300));
    // Type 1 measures from the top left: x stays 10 and y is 100 - 20 = 80. This needs the root's
    // content size to be set before its children are read.
    EXPECT_EQ(root->getChildren().at(0)->getPosition(), Vec2(10, 80));
    // A size of type 1 is in percent of the parent: half of 200 and half of 100. The second
    // child's position of type 4 works in the same way.
    EXPECT_EQ(root->getChildren().at(0)->getContentSize(), Size(100, 50));
    EXPECT_EQ(root->getChildren().at(1)->getPosition(), Vec2(100, 50));
}

// With a factor of 2, the scales 1.5 and 1 become 3 and 2, the font size 3 becomes 6, and the
// position (3, 4) of type 5 becomes (6, 8).
TEST_F(NodeLoaderTest, TheResolutionScaleMultipliesScalesOfTypeOne) {
    KBReader::setResolutionScale(2);
    EXPECT_EQ(KBReader::getResolutionScale(), 2);
    KbiDocument document =
        withProperties({kbi::scaleLock("scale", 1.5f, 1, 1), kbi::floatScale("fontSize", 3, 1),
                        kbi::position("position", 3, 4, 5)},
                       "Recording");
    document.sequences.push_back({1, "s", 0, -1, {}, {}});
    // Naming "scale" as animated makes the animation manager keep a base value for it, which the
    // end of the test reads.
    document.root.animated.push_back({0, {{"scale", 4, {}}}});
    Node* root = read(document);
    expectChildInStep(root);
    EXPECT_EQ(root->getScaleX(), 3);
    EXPECT_EQ(root->getScaleY(), 2);
    EXPECT_EQ(root->getPosition(), Vec2(6, 8));
    ASSERT_THAT(recording->calls, ElementsAre("scaleLock:scale", "floatScale:fontSize", "position:position"));
    EXPECT_EQ(recording->floats, std::vector<float>{6});
    // The base value holds the numbers as the document gives them, 1.5 and 1, followed by the type
    // 1. They are not yet multiplied, so whoever uses them later has to apply the factor, and must
    // not assume it was done.
    const ValueVector& base = reader->getAnimationManager()->getBaseValue(root, "scale").asValueVector();
    ASSERT_EQ(base.size(), 3u);
    EXPECT_EQ(base[0].asFloat(), 1.5f);
    EXPECT_EQ(base[1].asFloat(), 1);
    EXPECT_EQ(base[2].asInt(), 1);
}

// Owner protocols.

TEST_F(NodeLoaderTest, CustomPropertiesGoToNodesThatAssignThenToTheReadersAssigner) {
    // Shared by the first two blocks and expected to be empty after the first, so the single entry
    // after the second must come from the refusal.
    Owner helper;
    // Taken by the node.
    {
        KbiDocument document =
            withProperties({kbi::floatValue("speed", 2), kbi::string("name", "x")}, "Assigning");
        document.root.children[0] =
            kbiNode({kbi::integer("tag", 99), kbi::integer("level", 3)}, {}, "Assigning");
        reader = newReader(&helper);
        Node* root = reader->readNodeGraphFromData(document.data(), nullptr, Size(kWidth, kHeight));
        expectChildInStep(root);
        auto* node = static_cast<AssigningNode*>(root);
        EXPECT_EQ(node->custom.size(), 2u);
        EXPECT_EQ(node->custom.at("speed").asFloat(), 2);
        // The child's own, not mixed with its parent's.
        auto* child = static_cast<AssigningNode*>(root->getChildren().at(0));
        EXPECT_EQ(child->custom.size(), 1u);
        EXPECT_EQ(child->custom.at("level").asInt(), 3);
        EXPECT_TRUE(helper.custom.empty());
    }
    // Refused by the node: the reader's assigner gets it.
    {
        // Stays false for the next block as well. That does no harm there, because a node records
        // what it is offered even when it refuses.
        assigning->take = false;
        reader = newReader(&helper);
        Node* root =
            reader->readNodeGraphFromData(withProperties({kbi::floatValue("speed", 2)}, "Assigning").data(),
                                          nullptr, Size(kWidth, kHeight));
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(helper.custom.size(), 1u);
        EXPECT_EQ(helper.custom[0].target, root);
        EXPECT_EQ(helper.custom[0].name, "speed");
    }
    // Script-controlled documents keep them to themselves.
    {
        KbiDocument document = withProperties({kbi::floatValue("speed", 2)}, "Assigning");
        document.jsControlled = true;
        Node* root = read(document);
        ASSERT_NE(root, nullptr);
        EXPECT_TRUE(static_cast<AssigningNode*>(root)->custom.empty());
    }
}

// Assignment type 1 aims at the document root and type 2 at the owner. Type 3 has no target in an
// ordinary document, yet a script-controlled one still records its name.
TEST_F(NodeLoaderTest, MemberVariablesGoToTheirTargets) {
    Owner& owner = autoreleasedOwner();
    Owner helper;
    KbiDocument document;
    KbiNode toOwner = kbiNode();
    toOwner.assignmentType = 2;
    toOwner.memberName = "button";
    KbiNode toRoot = kbiNode();
    toRoot.assignmentType = 1;
    toRoot.memberName = "label";
    KbiNode toNothing = kbiNode();
    toNothing.assignmentType = 3;
    toNothing.memberName = "lost";
    document.root = kbiNode({}, {toOwner, toRoot, toNothing}, "Assigning");

    // Set before the load, so that the owner records the request and then refuses it.
    owner.takeMembers = false;
    reader = newReader(&helper);
    Node* root = reader->readNodeGraphFromData(document.data(), &owner, Size(kWidth, kHeight));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(owner.members.size(), 1u);
    EXPECT_EQ(owner.members[0].name, "button");
    EXPECT_EQ(owner.members[0].node, root->getChildren().at(0));
    // The owner said no: the reader's assigner is asked with the same target.
    ASSERT_EQ(helper.members.size(), 1u);
    EXPECT_EQ(helper.members[0].target, &owner);
    auto* rootNode = static_cast<AssigningNode*>(root);
    ASSERT_EQ(rootNode->members.size(), 1u);
    EXPECT_EQ(rootNode->members[0].first, "label");
    EXPECT_EQ(rootNode->members[0].second, root->getChildren().at(1));

    // No owner: nothing is assigned for type 2.
    Owner lonely;
    reader = newReader(&lonely);
    ASSERT_NE(reader->readNodeGraphFromData(document.data(), nullptr, Size(kWidth, kHeight)), nullptr);
    EXPECT_TRUE(lonely.members.empty());

    // Script-controlled: outlets are recorded instead.
    document.jsControlled = true;
    Node* scripted = read(document);
    ASSERT_NE(scripted, nullptr);
    ValueVector names = reader->getOwnerOutletNames();
    // "button" and "lost" both land in the owner's list: in a script-controlled document every
    // type here except 1 counts as the owner's. "label", of type 1, goes to the list kept by the
    // animation manager.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].asString(), "button");
    EXPECT_EQ(names[1].asString(), "lost");
    EXPECT_EQ(reader->getOwnerOutletNodes().at(0), scripted->getChildren().at(0));
    ASSERT_EQ(reader->getAnimationManager()->getDocumentOutletNames().size(), 1u);
    EXPECT_EQ(reader->getAnimationManager()->getDocumentOutletNodes().at(0), scripted->getChildren().at(1));
}

// Follows one selector through its possible outcomes: found by the owner, found by the reader's
// resolver after the owner failed, and found by neither. Target type 2 means the owner, as it does
// for member variables.
TEST_F(NodeLoaderTest, SelectorsResolveThroughTheTargetThenTheReadersResolver) {
    Owner& owner = autoreleasedOwner();
    KbiDocument document = withProperties({kbi::block("block", "onTap", 2)}, "Recording");
    Node* root = read(document, &owner);
    expectChildInStep(root);
    ASSERT_THAT(recording->calls, ElementsAre("block:block"));
    EXPECT_FALSE(recording->blockWasNull);
    // The target is the owner in this case, since that is the object the handler will be called
    // on.
    EXPECT_EQ(recording->lastBlock.target, &owner);
    EXPECT_EQ(recording->lastBlock.selMenuHandler, static_cast<builder::KBMenuHandler>(&Owner::tap));

    // Unresolved by the owner, resolved by the reader's resolver.
    owner.resolves = false;
    Owner helper;
    recording->calls.clear();
    reader = newReader(nullptr, &helper);
    ASSERT_NE(reader->readNodeGraphFromData(document.data(), &owner, Size(kWidth, kHeight)), nullptr);
    EXPECT_FALSE(recording->blockWasNull);
    EXPECT_THAT(helper.asked, ElementsAre("onTap"));

    // Resolved by nobody: the handler gets null.
    helper.resolves = false;
    reader = newReader(nullptr, &helper);
    ASSERT_NE(reader->readNodeGraphFromData(document.data(), &owner, Size(kWidth, kHeight)), nullptr);
    // A plain block is still reported when nothing resolves it, with null in place of the data, so
    // a loader's handler has to expect null.
    EXPECT_TRUE(recording->blockWasNull);

    // A control block with its events; unresolved ones never reach the handler.
    owner.resolves = true;
    recording->calls.clear();
    ASSERT_NE(read(withProperties({kbi::blockControl("ccControl", "onTouch", 2, 32),
                                   kbi::blockControl("ccControl", "nobody", 2, 32)},
                                  "Recording"),
                   &owner),
              nullptr);
    // Two control blocks were read but one call arrived. The owner knows "onTouch" and not
    // "nobody", so only the first was reported, with its event mask of 32 unchanged.
    EXPECT_THAT(recording->calls, ElementsAre("blockControl:ccControl"));
    EXPECT_EQ(recording->lastControl.controlEvents, 32);
    EXPECT_EQ(recording->lastControl.target, &owner);
}

// Five selectors on one node are split between two sets of lists. Types 2 and 3 go to the owner's
// lists in the reader, and type 1 to the document's lists in the animation manager.
TEST_F(NodeLoaderTest, ScriptControlledSelectorsAreRecorded) {
    KbiDocument document;
    document.jsControlled = true;
    document.root = kbiNode(
        {},
        {kbiNode({kbi::block("b", "onOwner", 2), kbi::block("b", "onRoot", 1), kbi::block("b", "onOther", 3),
                  kbi::blockControl("c", "onCtl", 3, 64), kbi::blockControl("c", "onDocCtl", 1, 16)},
                 {}, "Recording")});
    Node* root = read(document);
    ASSERT_NE(root, nullptr);
    Node* child = root->getChildren().at(0);
    ValueVector names = reader->getOwnerCallbackNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].asString(), "onOwner");
    EXPECT_EQ(names[1].asString(), "onCtl");
    EXPECT_EQ(reader->getOwnerCallbackNodes().at(0), child);
    // Names, nodes and events are matched by index. A plain block carries no event mask and is
    // recorded with 1, while the control block at the next index keeps its own 64.
    EXPECT_EQ(reader->getOwnerCallbackControlEvents()[0].asInt(), 1);
    EXPECT_EQ(reader->getOwnerCallbackControlEvents()[1].asInt(), 64);
    builder::KBAnimationManager* manager = reader->getAnimationManager();
    ASSERT_EQ(manager->getDocumentCallbackNames().size(), 2u);
    EXPECT_EQ(manager->getDocumentCallbackNames()[0].asString(), "onRoot");
    EXPECT_EQ(manager->getDocumentCallbackControlEvents()[1].asInt(), 16);
    // Nothing is resolved in a script-controlled document, yet the plain block handler still runs
    // and gets null.
    EXPECT_TRUE(recording->blockWasNull);
}

// A node that is a listener itself hears of its own loading, and then the reader's listener is not
// told of that node. The root comes last because its children are finished first, so a listener
// can rely on a complete subtree.
TEST_F(NodeLoaderTest, ListenersHearOfEveryNodeChildrenFirst) {
    Owner listener;
    KbiDocument document;
    document.root = kbiNode({}, {kbiNode(), kbiNode({}, {}, "Assigning")});
    reader = newReader(nullptr, nullptr, &listener);
    Node* root = reader->readNodeGraphFromData(document.data(), nullptr, Size(kWidth, kHeight));
    ASSERT_NE(root, nullptr);
    // The assigning node hears of itself; the reader's listener of the others.
    EXPECT_THAT(listener.loaded, ElementsAre(root->getChildren().at(0), root));
    auto* own = static_cast<AssigningNode*>(root->getChildren().at(1));
    EXPECT_THAT(own->loaded, ElementsAre(own));
}

// Two properties of the same name, one good and one with "..". The bad one is logged and dropped
// before the handler, so a single call arrives, and the name it carries already has the root path
// in front.
TEST_F(NodeLoaderTest, FontFileNamesGetTheRootPathAndClimbingNamesAreRefused) {
    reader = newReader();
    reader->setKBRootPath("res/");
    KbiDocument document =
        withProperties({kbi::fntFile("fntFile", "a.fnt"), kbi::fntFile("fntFile", "../b.fnt")}, "Recording");
    LogCapture log;
    ASSERT_NE(reader->readNodeGraphFromData(document.data(), nullptr, Size(kWidth, kHeight)), nullptr);
    EXPECT_THAT(recording->calls, ElementsAre("fntFile:fntFile"));
    EXPECT_EQ(recording->lastFnt, "res/a.fnt");
    EXPECT_THAT(log.logLines(),
                ElementsAre("KBReader: refused the file name \"../b.fnt\" (absolute or with \"..\")"));
}

// Two frames from one sheet give one entry in the set of loaded sheets. A refused sheet is not
// entered at all, so "res/a.plist" is the only one left.
TEST_F(NodeLoaderTest, SpriteSheetsAreAddedOncePerLoadAndClimbingSheetsRefused) {
    reader = newReader();
    reader->setKBRootPath("res/");
    KbiDocument document = withProperties(
        {kbi::spriteFrame("frame", "a.plist", "f1"), kbi::spriteFrame("frame", "a.plist", "f2"),
         kbi::spriteFrame("frame", "../b.plist", "f3"), kbi::spriteFrame("frame", "", "/abs.png"),
         kbi::texture("tex", "../t.png")});
    LogCapture log;
    ASSERT_NE(reader->readNodeGraphFromData(document.data(), nullptr, Size(kWidth, kHeight)), nullptr);
    EXPECT_THAT(reader->getLoadedSpriteSheet(), ElementsAre("res/a.plist"));
    std::vector<std::string> refused;
    // Other lines can appear too, so only refusals are kept. rfind with position 0 can match only
    // at the start of the line, which makes it a prefix test.
    for (const std::string& line : log.logLines()) {
        if (line.rfind("KBReader: refused", 0) == 0) refused.push_back(line);
    }
    // The second refusal shows that with an empty sheet name the frame name is treated as a file
    // name, and goes through the same check.
    EXPECT_THAT(refused,
                ElementsAre("KBReader: refused the file name \"../b.plist\" (absolute or with \"..\")",
                            "KBReader: refused the file name \"/abs.png\" (absolute or with \"..\")",
                            "KBReader: refused the file name \"../t.png\" (absolute or with \"..\")"));
}

// Embedded documents.

KbiNode placeholder(const std::string& file, std::vector<KbiProperty> more = {}) {
    // The file comes first, followed by the further properties in the order given, all on the
    // placeholder itself. Passing more by value lets its elements be moved out.
    std::vector<KbiProperty> properties = {kbi::kbFile("kbFile", file)};
    for (KbiProperty& property : more) properties.push_back(std::move(property));
    return kbiNode(std::move(properties), {}, "KBFile");
}

// Once loaded, the embedded root stands in the tree instead of the placeholder and takes over its
// position, rotation, scale, tag and visibility.
TEST_F(NodeLoaderTest, AnEmbeddedDocumentTakesThePlaceholdersPlace) {
    KbiDocument sub;
    sub.root = kbiNode({kbi::check("visible", false)}, {kbiNode({kbi::integer("tag", 3)})});
    // Extra properties on the root of an embedded document name what the outside may set. Here
    // that is anchorPoint alone.
    sub.root.extraProperties = {kbi::point("anchorPoint", 0.5f, 0.5f)};
    put("res/sub.kbi", sub);

    KbiDocument document;
    KbiNode holder = placeholder("sub.bin", {kbi::position("position", 11, 12), kbi::degrees("rotation", 45),
                                             kbi::scaleLock("scale", 2, 3), kbi::integer("tag", 8)});
    holder.extraProperties = {kbi::point("anchorPoint", 0.1f, 0.2f), kbi::size("contentSize", 7, 7)};
    document.root =
        kbiNode({kbi::size("contentSize", 300, 200)}, {holder, kbiNode({kbi::integer("tag", 99)})});
    reader = newReader();
    reader->setKBRootPath("res/");
    Node* root = reader->readNodeGraphFromData(document.data(), nullptr, Size(kWidth, kHeight));
    ASSERT_NE(root, nullptr);
    // The name in the document is "sub.bin", but "res/sub.kbi" is asked for: the extension is
    // replaced and the root path put in front.
    EXPECT_THAT(asked, ElementsAre("res/sub.kbi"));
    ASSERT_EQ(root->getChildrenCount(), 2);
    Node* embedded = root->getChildren().at(0);
    EXPECT_EQ(dynamic_cast<builder::KBFile*>(embedded), nullptr);
    EXPECT_EQ(embedded->getChildrenCount(), 1);
    EXPECT_EQ(embedded->getPosition(), Vec2(11, 12));
    EXPECT_EQ(embedded->getRotation(), 45);
    EXPECT_EQ(embedded->getScaleX(), 2);
    EXPECT_EQ(embedded->getScaleY(), 3);
    EXPECT_EQ(embedded->getTag(), 8);
    // The embedded root was saved as hidden and the placeholder is visible. The placeholder's
    // state wins.
    EXPECT_TRUE(embedded->isVisible());
    // The first extra property goes through because the embedded document exposes it; the
    // second goes without the test.
    EXPECT_EQ(embedded->getAnchorPoint(), Vec2(0.1f, 0.2f));
    EXPECT_EQ(embedded->getContentSize(), Size(7, 7));
    EXPECT_EQ(root->getChildren().at(1)->getTag(), 99);
    // Each document root keeps its own manager; the arrays of exposed names are gone.
    auto* embeddedManager = dynamic_cast<builder::KBAnimationManager*>(embedded->getUserObject());
    ASSERT_NE(embeddedManager, nullptr);
    EXPECT_NE(embeddedManager, reader->getAnimationManager());
    // The embedded document is laid out inside its parent, whose content size is 300 x 200, and
    // not inside the 480 x 320 given to the reader.
    EXPECT_EQ(embeddedManager->getRootContainerSize(), Size(300, 200));
    EXPECT_EQ(root->getUserObject(), reader->getAnimationManager());
    EXPECT_EQ(embedded->getChildren().at(0)->getUserObject(), nullptr);
}

// The same two extra properties as in the test above in the opposite order. contentSize now comes
// first, is not exposed and is dropped, while anchorPoint, which is exposed, still arrives.
TEST_F(NodeLoaderTest, AnExtraPropertyTheEmbeddedDocumentDoesNotExposeIsNotApplied) {
    KbiDocument sub;
    sub.root = kbiNode();
    sub.root.extraProperties = {kbi::point("anchorPoint", 0.5f, 0.5f)};
    put("sub.kbi", sub);
    KbiDocument document;
    KbiNode holder = placeholder("sub");
    holder.extraProperties = {kbi::size("contentSize", 7, 7), kbi::point("anchorPoint", 0.1f, 0.2f)};
    document.root = kbiNode({}, {holder});
    Node* root = read(document);
    ASSERT_NE(root, nullptr);
    Node* embedded = root->getChildren().at(0);
    EXPECT_EQ(embedded->getContentSize(), Size::ZERO);
    EXPECT_EQ(embedded->getAnchorPoint(), Vec2(0.1f, 0.2f));
}

// A failed embedding costs only its own subtree: the outer document loads, the sibling with tag 99
// is read correctly, and a KBFile node remains where the embedded root would have been.
TEST_F(NodeLoaderTest, EmbeddedDocumentsThatCannotLoadLeaveThePlaceholder) {
    struct Case {
        std::string file;
        std::vector<std::string> lines;
        // Names the fixture was asked to supply. Refused names leave this empty, which shows that
        // the check comes before the request.
        std::vector<std::string> asked;
    };
    const Case cases[] = {
        {"missing", {}, {"missing.kbi"}},
        {"../up", {"KBReader: refused the file name \"../up\" (absolute or with \"..\")"}, {}},
        {"/abs/doc", {"KBReader: refused the file name \"/abs/doc\" (absolute or with \"..\")"}, {}},
        {"self", {"KBReader: \"self.kbi\" embeds itself"}, {"self.kbi", "self.kbi"}},
        {"a", {"KBReader: \"a.kbi\" embeds itself"}, {"a.kbi", "b.kbi", "a.kbi"}},
    };
    // These documents are stored once and serve all the cases. Only the outer document is built
    // anew in each turn.
    KbiDocument self;
    self.root = kbiNode({}, {placeholder("self")});
    put("self.kbi", self);
    KbiDocument a;
    a.root = kbiNode({}, {placeholder("b")});
    put("a.kbi", a);
    KbiDocument b;
    b.root = kbiNode({}, {placeholder("a")});
    put("b.kbi", b);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        asked.clear();
        KbiDocument document;
        document.root = kbiNode({}, {placeholder(c.file), kbiNode({kbi::integer("tag", 99)})});
        LogCapture log;
        Node* root = read(document);
        ASSERT_NE(root, nullptr);
        EXPECT_EQ(log.logLines(), c.lines);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(root->getChildren().at(1)->getTag(), 99);
        // The innermost placeholder stays where its document failed.
        Node* at = root->getChildren().at(0);
        // Walks down the first children until it meets a placeholder. The test on the child count
        // ends the walk at a leaf, so a tree without a placeholder fails the expectation after the
        // loop instead of reading past the end.
        while (dynamic_cast<builder::KBFile*>(at) == nullptr && at->getChildrenCount() > 0)
            at = at->getChildren().at(0);
        EXPECT_NE(dynamic_cast<builder::KBFile*>(at), nullptr);
    }
}

// Twenty documents form a chain, d1 embedding d2 and so on. d1 to d16 load, and d17 is refused
// with a single line, since nothing below it is read.
TEST_F(NodeLoaderTest, EmbeddedDocumentsNestAtMostSixteenDeep) {
    for (int i = 1; i <= 20; ++i) {
        KbiDocument level;
        // The width carries the number of the level, so that the walk at the end can tell which
        // document each node came from.
        level.root = kbiNode({kbi::size("contentSize", static_cast<float>(i), 1)},
                             {placeholder("d" + std::to_string(i + 1))});
        put("d" + std::to_string(i) + ".kbi", level);
    }
    KbiDocument document;
    document.root = kbiNode({}, {placeholder("d1")});
    LogCapture log;
    Node* root = read(document);
    ASSERT_NE(root, nullptr);
    EXPECT_THAT(log.logLines(), ElementsAre("KBReader: \"d17.kbi\" is embedded deeper than 16 documents"));
    // Goes down from d1, checking widths 1, 2, 3 and on, and stops at the placeholder left for
    // d17. With sixteen documents loaded, depth ends at 16.
    int depth = 0;
    for (Node* at = root->getChildren().at(0); dynamic_cast<builder::KBFile*>(at) == nullptr;
         at = at->getChildren().at(0)) {
        // The placeholder's tag replaces the embedded root's; its content size stays.
        EXPECT_EQ(at->getContentSize().width, static_cast<float>(++depth));
    }
    EXPECT_EQ(depth, 16);
}

// Nesting stays below sixteen here, so the number of documents is what ends the load. Doubling at
// each level gives 4094 even without counting e12, which is named but not stored, and that is far
// above the limit of 1024.
TEST_F(NodeLoaderTest, OneLoadReadsABoundedNumberOfEmbeddedDocuments) {
    // Each level embeds the next twice: 2 + 4 + ... + 2^11 documents asked for.
    for (int i = 1; i <= 11; ++i) {
        KbiDocument level;
        std::string next = "e" + std::to_string(i + 1);
        level.root = kbiNode({}, {placeholder(next), placeholder(next)});
        put("e" + std::to_string(i) + ".kbi", level);
    }
    KbiDocument document;
    document.root = kbiNode({}, {placeholder("e1"), placeholder("e1")});
    LogCapture log;
    ASSERT_NE(read(document), nullptr);
    EXPECT_EQ(asked.size(), static_cast<size_t>(KBReader::kMaxEmbeddedDocuments));
    std::vector<std::string> lines = log.logLines();
    // Only the first line is compared. How many more follow depends on how many placeholders are
    // still to come once the limit is reached.
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines[0], ::testing::EndsWith("is past the 1024 embedded documents of one load"));
}

// One chain of 300 nodes fits within 512 levels, but the second starts where the first ends and
// would reach about 600. If the count began anew in each document, both would load and c3 would be
// asked for as well.
TEST_F(NodeLoaderTest, NodeDepthCountsAcrossEmbeddedDocuments) {
    // Chains of 300 nested nodes, the deepest holding the next document.
    auto chain = [](const std::string& next) {
        KbiDocument document;
        document.root = kbiNode();
        KbiNode* at = &document.root;
        for (int i = 1; i < 300; ++i) {
            // Taking the address of the new child is sound because later turns add only to that
            // child's own vector, so the vector it sits in does not grow again.
            at->children.push_back(kbiNode());
            at = &at->children.back();
        }
        at->children.push_back(placeholder(next));
        return document;
    };
    put("c1.kbi", chain("c2"));
    put("c2.kbi", chain("c3"));
    KbiDocument outer;
    outer.root = kbiNode({}, {placeholder("c1")});
    LogCapture log;
    Node* root = read(outer);
    ASSERT_NE(root, nullptr);
    EXPECT_THAT(log.logLines(), ElementsAre("KBReader: node records nested deeper than 512"));
    EXPECT_THAT(asked, ElementsAre("c1.kbi", "c2.kbi"));
    // The first chain did load, so its root replaced the placeholder. The failure stays with c2,
    // deep inside it.
    EXPECT_EQ(dynamic_cast<builder::KBFile*>(root->getChildren().at(0)), nullptr);
}

// The class "CCMissing" has no loader, which makes the embedded document fail in the middle of its
// tree. The line naming the class is the only one logged; the outer load adds none.
TEST_F(NodeLoaderTest, ACorruptEmbeddedDocumentFailsAloneWithItsOwnLine) {
    KbiDocument sub;
    sub.root = kbiNode({}, {kbiNode({}, {}, "CCMissing")});
    put("sub.kbi", sub);
    KbiDocument document;
    document.root = kbiNode({}, {placeholder("sub"), kbiNode({kbi::integer("tag", 99)})});
    LogCapture log;
    Node* root = read(document);
    ASSERT_NE(root, nullptr);
    EXPECT_THAT(log.logLines(), ElementsAre("no corresponding node loader for CCMissing"));
    EXPECT_NE(dynamic_cast<builder::KBFile*>(root->getChildren().at(0)), nullptr);
    EXPECT_EQ(root->getChildren().at(1)->getTag(), 99);
}

// Outlets and callbacks meant for the owner are found through the top reader, even when they come
// from an embedded document read by a child reader.
TEST_F(NodeLoaderTest, ScriptControlledEmbeddedDocumentsHandTheirOwnerListsUp) {
    KbiDocument sub;
    sub.jsControlled = true;
    KbiNode outlet = kbiNode({kbi::block("b", "onSubTap", 2)});
    outlet.assignmentType = 2;
    outlet.memberName = "subOutlet";
    sub.root = kbiNode({}, {outlet});
    put("sub.kbi", sub);
    KbiDocument document;
    document.jsControlled = true;
    document.root = kbiNode({}, {placeholder("sub")});
    Node* root = read(document);
    ASSERT_NE(root, nullptr);
    ValueVector outlets = reader->getOwnerOutletNames();
    ASSERT_EQ(outlets.size(), 1u);
    EXPECT_EQ(outlets[0].asString(), "subOutlet");
    ValueVector callbacks = reader->getOwnerCallbackNames();
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0].asString(), "onSubTap");
    // Names and nodes are handed up but no control events, so after an embedded load this list
    // cannot be indexed along with the names.
    EXPECT_TRUE(reader->getOwnerCallbackControlEvents().empty());
    Node* subOutlet = root->getChildren().at(0)->getChildren().at(0);
    EXPECT_EQ(reader->getOwnerOutletNodes().at(0), subOutlet);
    // Both document roots and their managers are listed for the scripts.
    EXPECT_EQ(reader->getNodesWithAnimationManagers().size(), 2u);
}

// One child reader is kept and used for all three siblings, so anything it carried over from one
// document would show in the next. Reading plain, spinning and plain again checks the change in
// both directions.
TEST_F(NodeLoaderTest, SiblingDocumentsReadByTheKeptChildGetTheirOwnStringsAndManagers) {
    // The two documents name their properties in different orders, so their string tables differ.
    KbiDocument plain;
    plain.root = kbiNode({}, {kbiNode({kbi::integer("tag", 10), kbi::degrees("rotation", 30)})});
    put("plain.kbi", plain);
    KbiDocument spinning;
    spinning.sequences.push_back({1, "spin", 2, -1, {}, {}});
    spinning.root = kbiNode(
        {}, {kbiNode({kbi::check("visible", false), kbi::degrees("rotation", 60), kbi::integer("tag", 20)})});
    put("spinning.kbi", spinning);
    KbiDocument document;
    document.root = kbiNode({}, {placeholder("plain"), placeholder("spinning"), placeholder("plain")});
    Node* root = read(document);
    ASSERT_NE(root, nullptr);
    EXPECT_THAT(asked, ElementsAre("plain.kbi", "spinning.kbi", "plain.kbi"));
    ASSERT_EQ(root->getChildrenCount(), 3);
    std::vector<builder::KBAnimationManager*> managers;
    for (Node* embedded : root->getChildren()) {
        managers.push_back(dynamic_cast<builder::KBAnimationManager*>(embedded->getUserObject()));
        ASSERT_NE(managers.back(), nullptr);
        EXPECT_EQ(managers.back()->getRootNode(), embedded);
    }
    // Checked for all three before the code below reaches for each first child.
    for (Node* embedded : root->getChildren()) ASSERT_EQ(embedded->getChildrenCount(), 1);
    Node* second = root->getChildren().at(1)->getChildren().at(0);
    EXPECT_FALSE(second->isVisible());
    EXPECT_EQ(second->getRotation(), 60);
    EXPECT_EQ(second->getTag(), 20);
    for (ssize_t i : {0, 2}) {
        Node* first = root->getChildren().at(i)->getChildren().at(0);
        EXPECT_TRUE(first->isVisible());
        EXPECT_EQ(first->getRotation(), 30);
        EXPECT_EQ(first->getTag(), 10);
    }
    // The first and third come from the same file, yet each reading makes a manager of its own.
    // Only the spinning document has a sequence, so the third must again have none.
    EXPECT_NE(managers[0], managers[2]);
    EXPECT_EQ(managers[0]->getSequences().size(), 0u);
    EXPECT_EQ(managers[1]->getSequenceId("spin"), 2);
    EXPECT_EQ(managers[2]->getSequences().size(), 0u);
    EXPECT_NE(reader->getKeptChildReader(), nullptr);
}

// Two documents, each with its own string table, read one after the other by one reader.
TEST_F(NodeLoaderTest, OneReaderReadsDocumentsOneAfterAnother) {
    KbiDocument first;
    first.root = kbiNode({kbi::integer("tag", 1), kbi::degrees("rotation", 30)});
    KbiDocument second;
    second.root = kbiNode({kbi::check("visible", false), kbi::integer("tag", 2)}, {kbiNode()});
    reader = newReader();
    Node* one = reader->readNodeGraphFromData(first.data(), nullptr, Size(kWidth, kHeight));
    ASSERT_NE(one, nullptr);
    Node* two = reader->readNodeGraphFromData(second.data(), nullptr, Size(kWidth, kHeight));
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(one->getTag(), 1);
    EXPECT_EQ(one->getRotation(), 30);
    EXPECT_EQ(two->getTag(), 2);
    EXPECT_FALSE(two->isVisible());
    EXPECT_EQ(two->getRotation(), 0);
    EXPECT_EQ(two->getChildrenCount(), 1);
}

// Ownership.

TEST_F(NodeLoaderTest, TheOwnerReleasedBeforeTheReaderLivesOnInIt) {
    bool died = false;
    auto* owner = new Owner(&died);
    auto* own = new KBReader(library);
    Node* root = own->readNodeGraphFromData(
        withProperties({kbi::block("block", "onTap", 2)}, "Recording").data(), owner, Size(kWidth, kHeight));
    ASSERT_NE(root, nullptr);
    // Keeps the tree, and through it the manager, for the questions asked after the reader is
    // gone.
    root->retain();
    // Gives up the test's own reference. What keeps the owner alive from here on is the reader.
    owner->release();
    EXPECT_FALSE(died);
    EXPECT_EQ(own->getOwner(), owner);
    EXPECT_EQ(own->getAnimationManager()->getOwner(), owner);
    own->release();
    EXPECT_TRUE(died);
    // The tree's manager outlived its reader; its owner reads null.
    auto* manager = dynamic_cast<builder::KBAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->getOwner(), nullptr);
    root->release();
}

// A script-controlled document that lists an outlet and a callback for the owner and plays a
// sequence, and one that embeds it twice.
KbiDocument embeddedScriptDocument() {
    KbiDocument sub;
    sub.jsControlled = true;
    sub.sequences.push_back({1, "turn", 0, -1, {}, {}});
    KbiAnimatedSequence animated;
    // One property, rotation, with two keyframes: 0 at time 0 and 90 at time 1. Once the sequence
    // has run out, 90 is what a test should find.
    animated.properties = {{"rotation", 5, {{0, 1, 0, {KbiField::f(0)}}, {1, 1, 0, {KbiField::f(90)}}}}};
    KbiNode outlet = kbiNode({kbi::block("b", "onSubTap", 2)});
    outlet.assignmentType = 2;
    outlet.memberName = "subOutlet";
    sub.root = kbiNode({kbi::degrees("rotation", 0)}, {outlet});
    sub.root.animated.push_back(animated);
    return sub;
}

KbiDocument embeddingDocument() {
    KbiDocument document;
    document.jsControlled = true;
    document.root = kbiNode({}, {placeholder("sub"), placeholder("sub")});
    return document;
}

// The child reader kept for the next document holds nothing of the one it read: not its nodes,
// manager or owner. Here the tree dies first, while the reader lives on.
TEST_F(NodeLoaderTest, TheTreeDiesBeforeTheReaderThatKeepsAChild) {
    bool ownerDied = false;
    auto* owner = new Owner(&ownerDied);
    put("sub.kbi", embeddedScriptDocument());
    KbiDocument document = embeddingDocument();
    auto* own = newReader();
    // Clearing the pool further down would otherwise take the reader along. With this reference,
    // the release() at the end is what destroys it.
    own->retain();
    Node* root = own->readNodeGraphFromData(document.data(), owner, Size(kWidth, kHeight));
    ASSERT_NE(root, nullptr);
    root->retain();
    KBReader* child = own->getKeptChildReader();
    ASSERT_NE(child, nullptr);
    // A count of 1 means that the top reader alone holds the child. The checks after it show that
    // the child has let go of everything from the last document, so keeping it does not keep a
    // tree alive.
    EXPECT_EQ(child->getReferenceCount(), 1u);
    EXPECT_EQ(child->getAnimationManager(), nullptr);
    EXPECT_EQ(child->getOwner(), nullptr);
    EXPECT_EQ(child->getOwnerOutletNodes().size(), 0u);
    EXPECT_EQ(child->getOwnerCallbackNodes().size(), 0u);
    EXPECT_EQ(child->getAnimationManagers(), nullptr);
    EXPECT_TRUE(child->getStringCache().empty());

    // Weak references watch the objects without adding to their counts. One is an embedded root
    // and one an outlet inside the other copy, so both embeddings are covered.
    WeakRef<Node> embedded(root->getChildren().at(0));
    WeakRef<Node> outlet(root->getChildren().at(1)->getChildren().at(0));
    WeakRef<Ref> manager(root->getChildren().at(0)->getUserObject());
    ASSERT_TRUE(manager);
    // The top reader lists the owner's outlets (owned by the top document); they go with it.
    own->getOwnerOutletNodes().clear();
    own->getOwnerCallbackNodes().clear();
    own->getNodesWithAnimationManagers().clear();
    own->getAnimationManagersForNodes().clear();
    root->release();
    // Autoreleased nodes still have a reference in the pool. Only after both this and the release
    // of the root can the weak references turn null.
    PoolManager::getInstance()->getCurrentPool()->clear();
    EXPECT_FALSE(embedded);
    EXPECT_FALSE(outlet);
    // The top reader's list of the load's managers still holds this one, without its root.
    ASSERT_TRUE(manager);
    EXPECT_EQ(static_cast<builder::KBAnimationManager*>(manager.get())->getRootNode(), nullptr);
    owner->release();
    EXPECT_FALSE(ownerDied);
    // The last reference to the reader goes, and with it the reader's hold on the owner.
    own->release();
    EXPECT_TRUE(ownerDied);
}

// The reverse: the reader and its kept child die first; the embedded documents still play.
TEST_F(NodeLoaderTest, TheReaderThatKeepsAChildDiesBeforeTheTree) {
    put("sub.kbi", embeddedScriptDocument());
    KbiDocument document = embeddingDocument();
    auto* own = newReader();
    own->retain();
    Node* root = own->readNodeGraphFromData(document.data(), nullptr, Size(kWidth, kHeight));
    ASSERT_NE(root, nullptr);
    // From here on the scene holds the tree, so it survives both the clearing of the pool and the
    // end of the reader.
    scene->addChild(root);
    WeakRef<KBReader> child(own->getKeptChildReader());
    ASSERT_TRUE(child);
    // Done before the release, so that no reference from the pool keeps the reader and its child
    // alive beyond it.
    PoolManager::getInstance()->getCurrentPool()->clear();
    own->release();
    EXPECT_FALSE(child);
    for (Node* embedded : root->getChildren()) {
        auto* manager = dynamic_cast<builder::KBAnimationManager*>(embedded->getUserObject());
        ASSERT_NE(manager, nullptr);
        manager->runAnimationsForSequenceNamed("turn");
    }
    // Enough steps to pass the last keyframe at time 1. Both copies must end at 90, which shows
    // that each manager drives its own root.
    stepper.steps(70);
    for (Node* embedded : root->getChildren()) EXPECT_FLOAT_EQ(embedded->getRotation(), 90);
    root->removeFromParent();
}

TEST_F(NodeLoaderTest, NodesOutliveTheirReaderAndStillPlay) {
    KbiDocument document;
    document.sequences.push_back({1, "turn", 0, -1, {}, {}});
    KbiAnimatedSequence animated;
    animated.properties = {{"rotation", 5, {{0, 1, 0, {F::f(0)}}, {1, 1, 0, {F::f(90)}}}}};
    document.root = kbiNode({kbi::degrees("rotation", 0)});
    document.root.animated.push_back(animated);
    // Made directly with new, so there is a single reference and the release() below destroys the
    // reader at once, before the sequence is started.
    auto* own = new KBReader(library);
    Node* root = own->readNodeGraphFromData(document.data(), nullptr, Size(kWidth, kHeight));
    ASSERT_NE(root, nullptr);
    scene->addChild(root);
    own->release();
    auto* manager = dynamic_cast<builder::KBAnimationManager*>(root->getUserObject());
    ASSERT_NE(manager, nullptr);
    manager->runAnimationsForSequenceNamed("turn");
    stepper.steps(70);
    EXPECT_FLOAT_EQ(root->getRotation(), 90);
    root->removeFromParent();
}

// The assigner, resolver and listener are held weakly, unlike the owner. One object plays all
// three parts here and dies before the load.
TEST_F(NodeLoaderTest, CallbackObjectsThatDieBeforeTheLoadAreNotCalled) {
    bool died = false;
    auto* helper = new Owner(&died);
    auto* own = new KBReader(library, helper, helper, helper);
    EXPECT_EQ(own->getNodeLoaderListener(), helper);
    helper->release();
    ASSERT_TRUE(died);
    EXPECT_EQ(own->getNodeLoaderListener(), nullptr);
    EXPECT_EQ(own->getKBMemberVariableAssigner(), nullptr);
    EXPECT_EQ(own->getKBSelectorResolver(), nullptr);
    KbiDocument document = withProperties({kbi::floatValue("speed", 1.5f)}, "Assigning");
    // Makes the nodes refuse both the custom property and the member variable, so the load gets to
    // the point where it would turn to the reader's assigner, which by now is null. The plain
    // child would likewise have been reported to the listener.
    assigning->take = false;
    document.root.children[0].assignmentType = 1;
    document.root.children[0].memberName = "child";
    Node* root = own->readNodeGraphFromData(document.data(), nullptr, Size(kWidth, kHeight));
    EXPECT_NE(root, nullptr);
    own->release();
}

// The registry.

TEST(NodeLoaderLibrary, TheFirstRegistrationStays) {
    auto* registry = new builder::NodeLoaderLibrary();
    auto* first = new NodeLoader();
    auto* second = new NodeLoader();
    registry->registerNodeLoader("CCSprite", first);
    registry->registerNodeLoader("CCSprite", second);
    // An empty name is an ordinary key. As "CCSprite" was already taken, this is the only entry
    // for the second loader, so its count is 2: ours and the library's.
    registry->registerNodeLoader("", second);
    EXPECT_EQ(registry->getNodeLoader("CCSprite"), first);
    EXPECT_EQ(registry->getNodeLoader(""), second);
    EXPECT_EQ(registry->getNodeLoader("CCNever"), nullptr);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    EXPECT_EQ(second->getReferenceCount(), 2u);
    // With false the entries are forgotten but not released, so both counts stay at 2. The two
    // release() calls that follow make up for the references the library left behind.
    registry->purge(false);
    EXPECT_EQ(registry->size(), 0u);
    EXPECT_EQ(first->getReferenceCount(), 2u);
    first->release();
    second->release();
    registry->registerNodeLoader("CCSprite", second);
    // Destroying the library, in contrast, does release what it still holds. The second loader
    // goes from 1 to 2 on registration and back to 1 here, and the first, no longer registered,
    // stays at 1.
    registry->release();
    EXPECT_EQ(first->getReferenceCount(), 1u);
    EXPECT_EQ(second->getReferenceCount(), 1u);
    first->release();
    second->release();
}

} // namespace
} // namespace kite::test
