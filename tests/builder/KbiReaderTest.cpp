/*
 * Tests the reading of binary node documents from the bottom up: first the number and string
 * codings of KBCursor on bare bytes, then documents built as KbiDocument, turned into bytes and
 * read through KBReader, and last documents found on disk by name. Successful loads are judged by
 * the nodes, sequences and keyframes they produce, failed ones by a null root and by the exact
 * number of log lines. The fixture's reader belongs to the latest read call, so checks on it have
 * to come before the next read.
 */
#include "builder/KBAnimationManager.h"
#include "builder/KBFile.h"
#include "builder/KbiFixture.h"

#include <gmock/gmock.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using ::testing::ElementsAre;

namespace kite::test {
namespace {

using builder::KBCursor;
using builder::KBReader;
using F = KbiField;

// Codings.

struct IntCase {
    std::vector<uint8_t> bytes;
    // Read as signed, an even code n means n / 2 and an odd one -(n + 1) / 2, so 200 gives 100 and
    // 1 gives -1.
    bool sign;
    int value;
    // How many bytes the value must use up; in the last case the 0xFF behind it stays unread.
    int endByte;
};

TEST(KbiCodings, GammaIntegersEndOnAByteBoundary) {
    // Bits are taken from the lowest of each byte upwards: z zeros, a one, then z value bits with
    // the highest first, for 2^z + bits - 1. 0x0C gives 0, 0, 1, 1, 0, so z is 2, the bits are 2
    // and the value is 4 + 2 - 1 = 5. 0x80 0x49 has seven zeros and the bits 1001001, or 73, for
    // 128 + 73 - 1 = 200. The unused bits of the last byte are skipped.
    const IntCase cases[] = {
        {{0x80, 0x49}, false, 200, 2}, {{0x80, 0x49}, true, 100, 2}, {{0x01}, false, 0, 1},
        {{0x0C}, false, 5, 1},         {{0x02}, false, 1, 1},        {{0x02}, true, -1, 1},
        {{0x06}, false, 2, 1},         {{0x06}, true, 1, 1},         {{0x01, 0xFF}, true, 0, 1},
    };
    for (const IntCase& c : cases) {
        KBCursor cursor(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(cursor.readInt(c.sign), c.value);
        EXPECT_EQ(cursor.currentByte(), c.endByte);
        EXPECT_EQ(cursor.currentBit(), 0);
        EXPECT_FALSE(cursor.failed());
    }
}

TEST(KbiCodings, TheWriterAndTheCursorAgreeOverTheWholeRange) {
    const int values[] = {0, 1, -1, 2, 63, 64, 65, 1000, -1000, 123456789, INT_MAX, INT_MIN + 1, INT_MIN};
    // The ends of the range need the longest codes: INT_MIN as signed and -1 as unsigned both
    // become 2^32 - 1, which takes 32 leading zeros. The plain byte written after the two integers
    // is found only if both sides round up to a byte boundary in the same way.
    for (int value : values) {
        KbiBits bits;
        bits.sint(value);
        bits.uint(static_cast<uint32_t>(value));
        bits.byte(0x5A);
        KBCursor cursor(bits.bytes().data(), bits.bytes().size());
        EXPECT_EQ(cursor.readInt(true), value);
        EXPECT_EQ(cursor.readInt(false), value);
        EXPECT_EQ(cursor.readByte(), 0x5A);
        EXPECT_FALSE(cursor.failed());
    }
}

TEST(KbiCodings, FloatsByTypeByte) {
    struct Case {
        std::vector<uint8_t> bytes;
        float value;
    };
    // Types 0 to 3 are whole values in one byte, and type 4 is followed by a signed integer, so
    // 0x02 after it means -1. Types 5 and 0xFF here are followed by four bytes of an IEEE float,
    // lowest byte first: 00 00 20 C1 is 0xC1200000, or -10.
    const Case cases[] = {
        {{0x00}, 0.0f},
        {{0x01}, 1.0f},
        {{0x02}, -1.0f},
        {{0x03}, 0.5f},
        {{0x04, 0x02}, -1.0f},
        {{0x04, 0x80, 0x49}, 100.0f},
        {{0x05, 0x00, 0x00, 0x80, 0x3F}, 1.0f},
        {{0xFF, 0x00, 0x00, 0x20, 0xC1}, -10.0f},
    };
    for (const Case& c : cases) {
        KBCursor cursor(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(cursor.readFloat(), c.value);
        EXPECT_EQ(cursor.remaining(), 0u);
        EXPECT_FALSE(cursor.failed());
    }
}

TEST(KbiCodings, StringTableEntriesHaveABigEndianLength) {
    // The second length, 0x01 0x00, tells the byte orders apart: it is 256 with the high byte
    // first and would be 1 the other way round.
    std::vector<uint8_t> bytes = {0x00, 0x03, 'a', 'b', 'c', 0x01, 0x00};
    bytes.resize(bytes.size() + 256, 'x');
    KBCursor cursor(bytes.data(), bytes.size());
    EXPECT_EQ(cursor.readUTF8(), "abc");
    EXPECT_EQ(cursor.readUTF8(), std::string(256, 'x'));
    EXPECT_FALSE(cursor.failed());
}

TEST(KbiCodings, AFailureSticksAndEveryLaterReadGivesNothing) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int (*read)(KBCursor&);
    };
    // The cases fail for different reasons. 0x00 0x80 has fifteen zeros and the one bit but no
    // value bits left, whereas the 33 zeros case has plenty of data behind its prefix, so there
    // the length of the prefix itself must be refused. The float cases with all four bytes present
    // must be refused for their value, as neither NaN nor infinity is accepted.
    const Case cases[] = {
        {"byte past the end", {}, [](KBCursor& c) { return static_cast<int>(c.readByte()); }},
        {"integer without its one bit", {0x00, 0x00}, [](KBCursor& c) { return c.readInt(false); }},
        {"integer cut in its bits", {0x00, 0x80}, [](KBCursor& c) { return c.readInt(false); }},
        {"33 zeros",
         {0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
         [](KBCursor& c) { return c.readInt(false); }},
        {"float cut", {0x05, 0x00, 0x00}, [](KBCursor& c) { return static_cast<int>(c.readFloat()); }},
        {"not a number",
         {0x05, 0x00, 0x00, 0xC0, 0x7F},
         [](KBCursor& c) { return static_cast<int>(c.readFloat()); }},
        {"infinity",
         {0x09, 0x00, 0x00, 0x80, 0x7F},
         [](KBCursor& c) { return static_cast<int>(c.readFloat()); }},
        {"string longer than the data",
         {0x00, 0x05, 'a'},
         [](KBCursor& c) { return static_cast<int>(c.readUTF8().size()); }},
    };
    for (const Case& c : cases) {
        KBCursor cursor(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(c.read(cursor), 0) << c.what;
        EXPECT_TRUE(cursor.failed()) << c.what;
        // A failed cursor must stay where it is, otherwise later reads would go on from a place in
        // the middle of a broken value.
        int at = cursor.currentByte();
        EXPECT_EQ(cursor.readInt(false), 0);
        EXPECT_EQ(cursor.readByte(), 0);
        EXPECT_EQ(cursor.currentByte(), at) << c.what;
    }
}

TEST(KbiCodings, ThirtyTwoZerosStillCodeAValue) {
    // 2^32 + 0 - 1 as a 32-bit int.
    std::vector<uint8_t> bytes = {0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
    // This is the longest prefix allowed. Four zero bytes hold the 32 zeros, the fifth byte holds
    // the one bit and seven value bits, and the other 25 come from the last four bytes.
    KBCursor cursor(bytes.data(), bytes.size());
    EXPECT_EQ(cursor.readInt(false), -1);
    EXPECT_FALSE(cursor.failed());
}

TEST(KbiCodings, CountsAreCheckedAgainstTheBytesLeft) {
    std::vector<uint8_t> bytes(10, 0);
    KBCursor cursor(bytes.data(), bytes.size());
    // Five records of at least two bytes just fit the ten bytes; six would need twelve, and that
    // refusal also puts the cursor in its failed state.
    EXPECT_TRUE(cursor.checkCount(5, 2));
    EXPECT_FALSE(cursor.checkCount(6, 2));
    EXPECT_TRUE(cursor.failed());
}

// Header.

TEST_F(KbiTest, TheHeaderChecksMagicAndVersion) {
    KbiDocument document;
    std::vector<uint8_t> bytes = document.bytes();
    ASSERT_GE(bytes.size(), 6u);
    EXPECT_THAT(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6),
                ElementsAre(0x69, 0x62, 0x63, 0x63, 0x0C, 0x00));
    EXPECT_NE(read(bytes), nullptr);

    std::vector<uint8_t> version4 = bytes;
    // The version is a coded integer: 0x0C is 5, and 0x14 gives 0, 0, 1, 0, 1, which is 4 + 1 - 1
    // = 4.
    version4[4] = 0x14;
    LogCapture log;
    EXPECT_EQ(read(version4), nullptr);
    EXPECT_THAT(log.logLines(), ElementsAre("WARNING! Incompatible kbi file version (file: 4 reader: 5)"));

    std::vector<uint8_t> badMagic = bytes;
    badMagic[0] = 0x68;
    // Data without the right magic number, empty data included, is turned down without a log line,
    // unlike a wrong version.
    LogCapture quiet;
    EXPECT_EQ(read(badMagic), nullptr);
    EXPECT_EQ(read(std::vector<uint8_t>{}), nullptr);
    EXPECT_TRUE(quiet.logLines().empty());
}

// The node graph.

TEST_F(KbiTest, AChildReadAfterAFloatPropertyKeepsTheStreamInStep) {
    KbiDocument document;
    KbiNode child = kbiNode({kbi::position("position", 7, 9), kbi::integer("tag", 42)});
    // The floats come before the position and the child, so a float that took the wrong number of
    // bytes would shift what is read after it and spoil the child's position or tag.
    document.root = kbiNode({kbi::floatValue("speed", 2.75f), kbi::floatValue("one", 1.0f),
                             kbi::floatValue("big", 1e6f), kbi::position("position", 10.5f, -3)},
                            {child});
    Node* root = read(document);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getPosition(), Vec2(10.5f, -3));
    ASSERT_EQ(root->getChildrenCount(), 1);
    Node* first = root->getChildren().at(0);
    EXPECT_EQ(first->getPosition(), Vec2(7, 9));
    EXPECT_EQ(first->getTag(), 42);
    EXPECT_EQ(reader->getAnimationManager()->getRootNode(), root);
}

// Every read error stops the load with one line.
TEST_F(KbiTest, EveryReadErrorStopsTheLoadWithOneLogLine) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        // Null where only the start of the line is checked.
        const char* line;
    };
    KbiDocument good;
    // Callbacks, a sound, a float and a child are all present so that the cuts further down fall
    // inside many kinds of record.
    good.sequences.push_back({1, "intro", 0, -1, {{0.5f, "cb", 1}}, {{0.2f, "a.wav"}}});
    good.root = kbiNode({kbi::position("position", 1, 2), kbi::floatValue("f", 3.5f)},
                        {kbiNode({kbi::check("visible", false)})});
    std::vector<uint8_t> goodBytes = good.bytes();

    KbiDocument noLoader;
    // The valid sibling after CCFoo would be reached if the load went on past the first error.
    noLoader.root = kbiNode({}, {kbiNode({}, {}, "CCFoo"), kbiNode()});
    KbiDocument badType;
    badType.root = kbiNode({KbiProperty{28, "x", 0, {F::f(1)}}}, {kbiNode()});
    KbiDocument hugeChildren;
    hugeChildren.root = kbiNode();
    std::vector<uint8_t> hugeBytes = hugeChildren.bytes();
    // A root without children ends the document with its child count, zero in a single byte. It is
    // replaced by a count of 1000000 with no bytes behind it, so the count must be refused before
    // children are read.
    hugeBytes.pop_back();
    KbiBits count;
    count.uint(1000000);
    hugeBytes.insert(hugeBytes.end(), count.bytes().begin(), count.bytes().end());

    // The root's class name index is the first byte after the sequences block.
    KbiDocument indexDocument;
    indexDocument.root = kbiNode();
    indexDocument.root.className = "CCNode";
    std::vector<uint8_t> indexBytes = indexDocument.bytes();
    // Header (4 + 1 + 1), table count 1, "CCNode" (2 + 6), sequence count, auto-play.
    size_t classAt = 6 + 1 + 8 + 1 + 1;
    ASSERT_LT(classAt, indexBytes.size());
    indexBytes[classAt] = 0x0C; // index 5

    std::vector<uint8_t> gamma = goodBytes;
    gamma.resize(20);
    // The header stays whole, so the first integer after it meets 14 zero bytes, far more than the
    // 32 zeros a prefix may have.
    std::fill(gamma.begin() + 6, gamma.end(), 0x00);

    const Case cases[] = {
        {"a class without a loader", noLoader.bytes(), "no corresponding node loader for CCFoo"},
        {"a type id above 27", badType.bytes(), "Unexpected property type: '28'!"},
        {"a string index outside the table", indexBytes,
         "KBReader: string index 5 outside the string table of 1"},
        {"a count larger than the data", hugeBytes, nullptr},
        {"a prefix of 33 zeros", gamma, nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        EXPECT_EQ(read(c.bytes), nullptr) << c.what;
        std::vector<std::string> lines = log.logLines();
        ASSERT_EQ(lines.size(), 1u) << c.what;
        if (c.line)
            EXPECT_EQ(lines[0], c.line) << c.what;
        else
            EXPECT_THAT(lines[0], ::testing::StartsWith("KBReader: corrupt document: ")) << c.what;
        EXPECT_TRUE(reader->hasFailed()) << c.what;
    }

    // Every cut of a good document past its magic number.
    for (size_t size = 4; size < goodBytes.size(); ++size) {
        // Cuts start at 4 bytes because a shorter document lacks the full magic number and is
        // refused silently. From there on each cut must log exactly one line, and the complete
        // document read afterwards shows that the cuts alone caused the failures.
        LogCapture log;
        EXPECT_EQ(read(std::vector<uint8_t>(goodBytes.begin(), goodBytes.begin() + static_cast<long>(size))),
                  nullptr)
            << size;
        EXPECT_EQ(log.logLines().size(), 1u) << size;
    }
    EXPECT_NE(read(goodBytes), nullptr);
}

TEST_F(KbiTest, DeepNodeNestingIsAnError) {
    KbiDocument document;
    document.root = kbiNode();
    KbiNode* at = &document.root;
    // Each children list receives a single element, so the pointer to its last one stays valid
    // while the chain grows below it. The loop adds one level more than kMaxNodeDepth beneath the
    // root, and the error must be logged once, not again for each level on the way back up.
    for (int i = 0; i < KBReader::kMaxNodeDepth + 1; ++i) {
        at->children.push_back(kbiNode());
        at = &at->children.back();
    }
    LogCapture log;
    EXPECT_EQ(read(document), nullptr);
    EXPECT_THAT(log.logLines(), ElementsAre("KBReader: node records nested deeper than 512"));
}

// Sequences and keyframes.

TEST_F(KbiTest, SequencesWithTheirChannels) {
    KbiDocument document;
    // Ids 3 and 4 differ from the positions 0 and 1, so a lookup by position instead of by id
    // would not find these sequences.
    document.sequences.push_back({2.5f, "intro", 3, -1, {{0.5f, "onStart", 1}, {1.25f, "onEnd", 2}}, {}});
    document.sequences.push_back({1.0f, "loop", 4, 3, {}, {{0.25f, "boom.wav", 1.5f, -0.5f, 0.75f}}});
    document.autoPlaySequenceId = -1;
    document.root = kbiNode();
    ASSERT_NE(read(document), nullptr);
    builder::KBAnimationManager* manager = reader->getAnimationManager();
    ASSERT_EQ(manager->getSequences().size(), 2u);
    builder::KBSequence* intro = manager->getSequence(3);
    ASSERT_NE(intro, nullptr);
    EXPECT_STREQ(intro->getName(), "intro");
    EXPECT_EQ(intro->getDuration(), 2.5f);
    EXPECT_EQ(intro->getChainedSequenceId(), -1);
    // A channel without keyframes is reported as null, not as an empty channel.
    EXPECT_EQ(intro->getSoundChannel(), nullptr);
    ASSERT_NE(intro->getCallbackChannel(), nullptr);
    auto& callbacks = intro->getCallbackChannel()->getKeyframes();
    ASSERT_EQ(callbacks.size(), 2u);
    EXPECT_EQ(callbacks.at(1)->getTime(), 1.25f);
    EXPECT_EQ(callbacks.at(1)->getValue().asValueVector()[0].asString(), "onEnd");
    EXPECT_EQ(callbacks.at(1)->getValue().asValueVector()[1].asInt(), 2);
    builder::KBSequence* loop = manager->getSequence(4);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->getChainedSequenceId(), 3);
    ASSERT_NE(loop->getSoundChannel(), nullptr);
    const ValueVector& sound = loop->getSoundChannel()->getKeyframes().at(0)->getValue().asValueVector();
    ASSERT_EQ(sound.size(), 4u);
    EXPECT_EQ(sound[0].asString(), "boom.wav");
    EXPECT_EQ(sound[1].asFloat(), 1.5f);
    EXPECT_EQ(sound[2].asFloat(), -0.5f);
    EXPECT_EQ(sound[3].asFloat(), 0.75f);
    EXPECT_EQ(manager->getAutoPlaySequenceId(), -1);
    EXPECT_EQ(manager->getRunningSequenceName(), nullptr);
    // The callbacks of intro are not listed as keys here, because the document is not script
    // controlled; the next test shows the other case.
    EXPECT_TRUE(manager->getKeyframeCallbacks().empty());
}

TEST_F(KbiTest, ScriptControlledDocumentsCarryControllerNamesAndCallbackKeys) {
    KbiDocument document;
    document.jsControlled = true;
    document.sequences.push_back({1, "s", 0, -1, {{0.5f, "onEnd", 2}, {0.75f, "onStart", 1}}, {}});
    document.root = kbiNode({}, {kbiNode()});
    document.root.jsController = "MainController";
    // Only the root's controller name becomes the document's, so this one on a child must leave no
    // trace.
    document.root.children[0].jsController = "ignored";
    // Type 1 assigns the child to the document itself, which puts its member name among the
    // document's outlet names.
    document.root.children[0].assignmentType = 1;
    document.root.children[0].memberName = "rootOutlet";
    ASSERT_NE(read(document), nullptr);
    EXPECT_TRUE(reader->isJSControlled());
    builder::KBAnimationManager* manager = reader->getAnimationManager();
    EXPECT_TRUE(manager->isJSControlled());
    EXPECT_EQ(manager->getDocumentControllerName(), "MainController");
    // A key joins the callback's type and name, so type 2 with onEnd gives "2:onEnd". The keys
    // keep the order of the keyframes.
    const ValueVector& keys = manager->getKeyframeCallbacks();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].asString(), "2:onEnd");
    EXPECT_EQ(keys[1].asString(), "1:onStart");
    ASSERT_EQ(manager->getDocumentOutletNames().size(), 1u);
    EXPECT_EQ(manager->getDocumentOutletNames()[0].asString(), "rootOutlet");
    EXPECT_EQ(reader->getNodesWithAnimationManagers().size(), 1u);
    EXPECT_EQ(reader->getAnimationManagersForNodes().at(0), manager);
}

TEST_F(KbiTest, KeyframesCarryTheirValuesByPropertyType) {
    KbiDocument document;
    document.sequences.push_back({2, "s", 0, -1, {}, {}});
    KbiAnimatedSequence animated;
    animated.sequenceId = 0;
    // The values of a keyframe follow the type of its property: two floats for position, one for
    // rotation, a flag for visible, one byte for opacity, three for color and two strings for
    // displayFrame. The custom one carries none, so nothing may be consumed for it.
    animated.properties = {
        {"position", 0, {{0, 1, 0, {F::f(1), F::f(2)}}, {1, 2, 0.25f, {F::f(3), F::f(4)}}}},
        {"rotation", 5, {{0.5f, 14, 0, {F::f(30)}}}},
        {"visible", 9, {{0.5f, 0, 0, {F::flag(true)}}}},
        {"opacity", 12, {{0.5f, 1, 0, {F::b(128)}}}},
        {"color", 13, {{0.5f, 1, 0, {F::b(1), F::b(2), F::b(3)}}}},
        {"custom", 7, {{0.5f, 1, 0, {}}}},
        {"displayFrame", 10, {{0.5f, 1, 0, {F::str(""), F::str("")}}}},
    };
    document.root = kbiNode({kbi::position("position", 5, 6, 1), kbi::degrees("rotation", 10),
                             kbi::check("visible", true), kbi::integer("after", 77)});
    document.root.animated.push_back(animated);
    Node* root = read(document);
    ASSERT_NE(root, nullptr);
    builder::KBAnimationManager* manager = reader->getAnimationManager();
    // Base values of the animated properties.
    const ValueVector& position = manager->getBaseValue(root, "position").asValueVector();
    ASSERT_EQ(position.size(), 3u);
    EXPECT_EQ(position[0].asFloat(), 5);
    EXPECT_EQ(position[1].asFloat(), 6);
    EXPECT_EQ(position[2].asInt(), 1);
    EXPECT_EQ(manager->getBaseValue(root, "rotation").asFloat(), 10);
    EXPECT_TRUE(manager->getBaseValue(root, "visible").asBool());
    // Base values are kept only for properties that a sequence animates, and "after" is not one of
    // them.
    EXPECT_TRUE(manager->getBaseValue(root, "after").isNull());
    // The stream stayed in step through every keyframe form.
    EXPECT_EQ(reader->getAnimatedProperties(), nullptr);
    ASSERT_EQ(document.root.properties.size(), 4u);
    // "after" reached the custom properties of the plain loader, then the reader.
    EXPECT_EQ(library->getNodeLoader("CCNode")->getCustomProperties().at("after").asInt(), 77);
}

TEST_F(KbiTest, AnAutoPlayedRotationIsHalfWayAfterHalfItsTime) {
    KbiDocument document;
    document.sequences.push_back({1, "turn", 0, -1, {}, {}});
    document.autoPlaySequenceId = 0;
    KbiAnimatedSequence animated;
    animated.properties = {{"rotation", 5, {{0, 1, 0, {F::f(0)}}, {1, 1, 0, {F::f(90)}}}}};
    document.root = kbiNode({kbi::degrees("rotation", 0)});
    document.root.animated.push_back(animated);
    Node* root = read(document);
    ASSERT_NE(root, nullptr);
    // The root joins the running scene before the frames are stepped, so that its rotation can
    // advance with them.
    scene->addChild(root);
    EXPECT_EQ(root->getUserObject(), reader->getAnimationManager());
    EXPECT_STREQ(reader->getAnimationManager()->getRunningSequenceName(), "turn");
    stepper.steps(30);
    // Thirty steps are half of the one-second sequence, so a step turns the node by 90 / 60 = 1.5
    // degrees. The tolerance of 1.6 leaves room for a single step of difference.
    EXPECT_NEAR(root->getRotation(), 45.0f, 1.6f);
    // Seventy steps in all go past the end, where the angle must rest on the last keyframe
    // exactly.
    stepper.steps(40);
    EXPECT_FLOAT_EQ(root->getRotation(), 90.0f);
}

// Files.

TEST_F(KbiTest, FileNamesGetTheirEndingAndScenesTheirRoot) {
    // The process id keeps test processes that run at the same time out of each other's folder.
    std::string folder =
        (std::filesystem::temp_directory_path() / ("kite-kbi-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    KbiDocument document;
    document.root = kbiNode({kbi::integer("tag", 5)});
    std::vector<uint8_t> bytes = document.bytes();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the reader opens it.
    std::ofstream(folder + "/doc.kbi", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    auto* fileReader = new KBReader(library);
    Node* root = fileReader->readNodeGraphFromFile((folder + "/doc").c_str());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTag(), 5);
    // No size was passed in, so the container falls back to the size of the view.
    EXPECT_EQ(fileReader->getAnimationManager()->getRootContainerSize(), Size(kWidth, kHeight));
    fileReader->release();

    auto* sceneReader = new KBReader(library);
    Scene* made = sceneReader->createSceneWithNodeGraphFromFile((folder + "/doc.kbi").c_str());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->getChildrenCount(), 1);
    sceneReader->release();

    auto* missingReader = new KBReader(library);
    LogCapture log;
    EXPECT_EQ(missingReader->readNodeGraphFromFile((folder + "/missing").c_str()), nullptr);
    EXPECT_EQ(missingReader->readNodeGraphFromFile(""), nullptr);
    Scene* empty = missingReader->createSceneWithNodeGraphFromFile((folder + "/missing").c_str());
    // A scene is returned even when its document is missing; it merely has no children.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getChildrenCount(), 0);
    // One line for each read of the missing document; the empty name reads nothing.
    const std::string notFound = "file not found: " + folder + "/missing.kbi";
    EXPECT_EQ(log.logLines(), (std::vector<std::string>{notFound, notFound}));
    missingReader->release();
    std::filesystem::remove_all(folder);
}

TEST(KbiPaths, PathHelpers) {
    EXPECT_EQ(KBReader::lastPathComponent("a/b/c.kbi"), "c.kbi");
    EXPECT_EQ(KBReader::lastPathComponent("c.kbi"), "c.kbi");
    // Only the ending of the last component goes; the dot in the folder name b.c must survive.
    EXPECT_EQ(KBReader::deletePathExtension("a/b.c/d.kbi"), "a/b.c/d");
    EXPECT_EQ(KBReader::deletePathExtension("noext"), "noext");
    EXPECT_TRUE(KBReader::endsWith("x.kbi", ".kbi"));
    // The text is shorter than the ending it is compared with, which must give false.
    EXPECT_FALSE(KBReader::endsWith("kbi", ".kbi"));
}

} // namespace
} // namespace kite::test
