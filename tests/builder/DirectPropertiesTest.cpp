// The default loaders apply the common node properties without their parse and handle
// operations; loaders of subclasses go through them. Both must build the same tree, and fail
// the same way on a damaged document.
#include "2d/layers/Layer.h"
#include "2d/sprites/Sprite.h"
#include "builder/KBAnimationManager.h"
#include "builder/KBFile.h"
#include "builder/KbiFixture.h"
#include "builder/LayerLoader.h"
#include "builder/NodeLoaderLibrary.h"
#include "builder/SpriteLoader.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace kite::test {
namespace {

using builder::KBReader;
using builder::NodeLoaderLibrary;
using F = KbiField;

// Loaders of subclasses: same handlers, never the direct path.
class NodeViaHandlers : public builder::NodeLoader {};
class LayerViaHandlers : public builder::LayerLoader {};
class LayerColorViaHandlers : public builder::LayerColorLoader {};
class SpriteViaHandlers : public builder::SpriteLoader {};

// Creates a loader, registers it under `className` and drops the creating reference, so the
// library has to hold its own for the loader to outlive this call.
template <class Loader>
void registerLoader(NodeLoaderLibrary* library, const char* className) {
    auto* loader = new Loader();
    library->registerNodeLoader(className, loader);
    loader->release();
}

// Names whose base values are compared between the two reads. The same list builds the animated
// sequences in the documents below, so a name added here is both animated and checked.
const char* const kAnimated[] = {"position", "scale", "rotation", "visible", "color", "opacity"};

// Holds two loader libraries for the same class names and compares what they read. A test builds a
// document, turns it into bytes and hands them to `expectSameRead` or one of the failure helpers;
// values that both paths could get wrong together are checked by hand in the tests themselves.
class DirectPropertiesTest : public KbiTest {
protected:
    void SetUp() override {
        KbiTest::SetUp();
        direct = new NodeLoaderLibrary();
        direct->registerDefaultNodeLoaders();
        viaHandlers = new NodeLoaderLibrary();
        registerLoader<NodeViaHandlers>(viaHandlers, "CCNode");
        registerLoader<LayerViaHandlers>(viaHandlers, "CCLayer");
        registerLoader<LayerColorViaHandlers>(viaHandlers, "CCLayerColor");
        registerLoader<SpriteViaHandlers>(viaHandlers, "CCSprite");
        // The KBFile loader is shared, not subclassed, so placeholders take the same loader in
        // both libraries. Only the nodes of the other four classes, inside embedded documents too,
        // differ in path.
        viaHandlers->registerNodeLoader("KBFile", direct->getNodeLoader("KBFile"));
    }
    void TearDown() override {
        direct->release();
        viaHandlers->release();
        KbiTest::TearDown();
    }

    // The outcome of one read. `root` is null when the read failed. `reader` is kept because the
    // base values are asked of its animation manager; it is autoreleased, so a Read owns neither
    // pointer and must not be kept past the pool that holds them.
    struct Read {
        Node* root = nullptr;
        KBReader* reader = nullptr;
        std::vector<std::string> lines;
    };
    // Reads `bytes` with a fresh reader, so no state of one read reaches the next. The two
    // libraries and any listener are the only things that differ between calls with the same
    // bytes.
    Read readWith(NodeLoaderLibrary* loaders, const std::vector<uint8_t>& bytes,
                  builder::NodeLoaderListener* listener = nullptr) {
        Read result;
        result.reader = new KBReader(loaders, nullptr, nullptr, listener);
        result.reader->autorelease();
        // Embedded documents come from the fixture's `documents` map. A name that is not in it
        // yields a document with empty bytes, which is how a missing file looks to the reader.
        result.reader->setDocumentSource([this](const std::string& name) {
            auto found = documents.find(name);
            return builder::KBDocument{
                name, kbiData(found == documents.end() ? std::vector<uint8_t>{} : found->second)};
        });
        // The capture begins only after the reader is set up, and the lines are copied out while
        // it is still in scope, so `lines` holds what this one read logged.
        LogCapture log;
        result.root = result.reader->readNodeGraphFromData(kbiData(bytes), nullptr, Size(kWidth, kHeight));
        result.lines = log.logLines();
        return result;
    }

    // Reads with both libraries: the same tree, base values and log lines.
    void expectSameRead(const std::vector<uint8_t>& bytes) {
        // Both results stay in scope together because the tree comparison goes back to each reader
        // for base values.
        Read fast = readWith(direct, bytes);
        Read slow = readWith(viaHandlers, bytes);
        EXPECT_EQ(fast.lines, slow.lines);
        // Both reads must fail or both succeed. An ASSERT in a helper leaves only the helper, so
        // the calling test carries on after a mismatch here.
        ASSERT_EQ(fast.root == nullptr, slow.root == nullptr);
        if (fast.root) expectSameTree(fast, fast.root, slow, slow.root);
    }

    // Walks the two trees in step, depth first. Floats are compared for equality, not nearness:
    // the two paths must arrive at the same value, so a different order of rounding in one of them
    // shows up here.
    void expectSameTree(const Read& fast, Node* a, const Read& slow, Node* b) {
        // The traces nest with the recursion, so a failure prints the tags from the root down to
        // the node that differs.
        SCOPED_TRACE(a->getTag());
        // `typeid` on the dereferenced pointers gives the dynamic class, so a CCSprite record
        // built as a plain node fails even if its properties agree.
        EXPECT_EQ(typeid(*a), typeid(*b));
        EXPECT_EQ(a->getPosition(), b->getPosition());
        EXPECT_EQ(a->getContentSize(), b->getContentSize());
        EXPECT_EQ(a->getAnchorPoint(), b->getAnchorPoint());
        EXPECT_EQ(a->getScaleX(), b->getScaleX());
        EXPECT_EQ(a->getScaleY(), b->getScaleY());
        EXPECT_EQ(a->getRotation(), b->getRotation());
        EXPECT_EQ(a->getTag(), b->getTag());
        EXPECT_EQ(a->isVisible(), b->isVisible());
        EXPECT_EQ(a->getColor(), b->getColor());
        EXPECT_EQ(a->getOpacity(), b->getOpacity());
        // Base values are looked up by node, so each manager is asked about the node of its own
        // tree. Names without a base value are compared too: both managers must then give the same
        // answer.
        for (const char* name : kAnimated) {
            EXPECT_EQ(fast.reader->getAnimationManager()->getBaseValue(a, name),
                      slow.reader->getAnimationManager()->getBaseValue(b, name))
                << name;
        }
        // The counts must agree before the loop, which indexes both child lists with one `i`. On a
        // mismatch only this subtree is given up; the callers go on with the siblings.
        ASSERT_EQ(a->getChildrenCount(), b->getChildrenCount());
        for (ssize_t i = 0; i < a->getChildrenCount(); ++i)
            expectSameTree(fast, a->getChildren().at(i), slow, b->getChildren().at(i));
    }

    // A damaged document and its one log line; null for a corrupt-document line.
    struct Damaged {
        // Label of the case, put in the failure trace.
        const char* what;
        std::vector<uint8_t> bytes;
        const char* line;
    };
    // Checks each case against its expected line on the direct path first, then against the other
    // library. The comparison alone would accept two reads that were wrong in the same way.
    void expectFailures(const std::vector<Damaged>& cases) {
        for (const Damaged& c : cases) {
            SCOPED_TRACE(c.what);
            Read read = readWith(direct, c.bytes);
            EXPECT_EQ(read.root, nullptr);
            // Exactly one line is needed before `lines[0]` is read. A miss returns from the
            // helper, so the cases after it are not run.
            ASSERT_EQ(read.lines.size(), 1u);
            if (c.line)
                EXPECT_EQ(read.lines[0], c.line);
            else
                EXPECT_THAT(read.lines[0], ::testing::StartsWith("KBReader: corrupt document: "));
            expectSameRead(c.bytes);
        }
    }

    // Every cut of a good document past its header fails with one log line; the whole reads
    // as through the handlers.
    void expectEveryCutFails(const std::vector<uint8_t>& good) {
        // The shortest cut keeps 6 bytes and the longest lacks only the last one. The whole
        // document is left out of the loop, since it must succeed, and is read after it.
        for (size_t size = 6; size < good.size(); ++size) {
            Read read =
                readWith(direct, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size)));
            EXPECT_EQ(read.root, nullptr) << size;
            EXPECT_EQ(read.lines.size(), 1u) << size;
        }
        expectSameRead(good);
    }

    // The same, each cut failing with the line the handlers give (the byte it names included).
    void expectEveryCutFailsAsThroughTheHandlers(const std::vector<uint8_t>& good) {
        // Equal results on each cut are not enough, as both paths could succeed or stay silent
        // together. The call after the loop adds that the root is null and that one line was
        // logged. It makes three reads for each cut, so long documents make this slow.
        for (size_t size = 6; size < good.size(); ++size) {
            SCOPED_TRACE(size);
            expectSameRead(std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size)));
        }
        expectEveryCutFails(good);
    }

    // Both libraries are created in `SetUp` and released in `TearDown`; tests and helpers borrow
    // them.
    NodeLoaderLibrary* direct = nullptr;
    NodeLoaderLibrary* viaHandlers = nullptr;
};

// A child of each class with each form of the common properties, many times over.
KbiDocument everyForm() {
    const char* const classes[] = {"CCNode", "CCLayer", "CCLayerColor", "CCSprite"};
    // The third form repeats one name with different types within a node. The paths must agree on
    // the outcome of the whole run of records, not just on a single one, so the order inside a
    // form matters.
    const std::vector<std::vector<KbiProperty>> forms = {
        {kbi::position("position", 12.5f, -3, 0), kbi::size("contentSize", 40, 20, 0),
         kbi::point("anchorPoint", 0.25f, 1), kbi::scaleLock("scale", 1.5f, 0.75f, 0),
         kbi::degrees("rotation", 33.3f), kbi::integer("tag", -7), kbi::check("visible", false),
         kbi::color3("color", 200, 100, 50), kbi::byteValue("opacity", 128)},
        {kbi::position("position", 50, 25, 4), kbi::size("contentSize", 50, 10, 1),
         kbi::scaleLock("scale", 2, 3, 1), kbi::integer("tag", 123456789)},
        {kbi::position("position", 10, 20, 1), kbi::position("position", 10, 20, 2),
         kbi::position("position", 10, 20, 3), kbi::position("position", 7, 9, 5),
         kbi::size("contentSize", 30, 40, 2), kbi::size("contentSize", 30, 40, 3),
         kbi::size("contentSize", 30, 40, 4), kbi::size("contentSize", 3, 4, 5),
         kbi::size("contentSize", 1, 1, 9)},
        // Raw words, a value of 32 zeros, a platform that is not applied, names of other types.
        {KbiProperty{0, "position", 0, {F::fRaw(1e9f), F::fRaw(-0.125f), F::u(0)}},
         KbiProperty{6, "tag", 0, {F::bytes({0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00})}},
         KbiProperty{0, "position", 2, {F::f(99), F::f(98), F::u(0)}},
         KbiProperty{5, "rotation", 3, {F::f(45)}},
         KbiProperty{1, "contentSize", 2, {F::f(1), F::f(1), F::u(9)}}, kbi::floatValue("tag", 4.5f),
         kbi::integer("visible", 3), kbi::check("opacity", true), kbi::degrees("position", 1)},
    };
    KbiDocument document;
    document.sequences.push_back({1, "s", 0, -1, {}, {}});
    document.root = kbiNode({kbi::size("contentSize", 300, 200)});
    int tag = 0;
    // Three rounds of 4 classes by 4 forms give 48 children. The child at index i has running tag
    // i + 1, class (i / 4) % 4 and form i % 4; index 9, for example, is a CCLayerColor with the
    // second form. Tests that pick children by index depend on this order.
    for (int round = 0; round < 3; ++round) {
        for (const char* className : classes) {
            for (const auto& form : forms) {
                KbiNode child = kbiNode(form, {}, className);
                // The running tag goes in front, so a tag inside the form comes later and wins:
                // the first child is given 1 and ends with -7.
                child.properties.insert(child.properties.begin(), kbi::integer("tag", ++tag));
                // With four forms to a class, even tags fall on the second and fourth forms. Those
                // children are animated and the first and third are not, in every round.
                if (tag % 2 == 0) {
                    KbiAnimatedSequence animated;
                    for (const char* name : kAnimated)
                        animated.properties.push_back({name, 5, {{0, 1, 0, {F::f(1)}}}});
                    child.animated.push_back(animated);
                }
                document.root.children.push_back(child);
            }
        }
    }
    return document;
}

TEST_F(DirectPropertiesTest, TheDefaultLoadersBuildTheTreeTheirHandlersBuild) {
    // The factor is static, so it is set before either library reads and applies to both. It shows
    // below in the second form's scale: 2 with type 1 becomes 4.
    KBReader::setResolutionScale(2.0f);
    std::vector<uint8_t> bytes = everyForm().bytes();
    // Stops the test if a change to the forms shrinks the document, as the comparison would then
    // cover far less.
    ASSERT_GT(bytes.size(), 2000u);
    expectSameRead(bytes);

    Read read = readWith(direct, bytes);
    ASSERT_NE(read.root, nullptr);
    // A few values by hand: the first child of the first round, and a percent position.
    Node* first = read.root->getChildren().at(0);
    EXPECT_EQ(first->getPosition(), Vec2(12.5f, -3));
    EXPECT_EQ(first->getContentSize(), Size(40, 20));
    EXPECT_EQ(first->getAnchorPoint(), Vec2(0.25f, 1));
    EXPECT_EQ(first->getScaleX(), 1.5f);
    EXPECT_EQ(first->getRotation(), 33.3f);
    EXPECT_EQ(first->getTag(), -7);
    EXPECT_FALSE(first->isVisible());
    Node* percent = read.root->getChildren().at(1);
    // Position type 4 is a percentage of the parent's content size. The root is 300 by 200, so 50
    // and 25 percent give 150 and 50.
    EXPECT_EQ(percent->getPosition(), Vec2(150, 50));
    EXPECT_EQ(percent->getScaleX(), 4.0f);
    // Index 8 is the third class with the first form, a CCLayerColor that carries a color and an
    // opacity.
    auto* layer = dynamic_cast<LayerColor*>(read.root->getChildren().at(8));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getColor(), Color3B(200, 100, 50));
    EXPECT_EQ(layer->getOpacity(), 128);
    const ValueVector& base = read.reader->getAnimationManager()
                                  ->getBaseValue(read.root->getChildren().at(9), "position")
                                  .asValueVector();
    // Index 9 has tag 10, which is even, so it is animated and has a base value. Its third entry
    // is the position type from the second form, 4, kept although the node's own position is
    // already worked out in points.
    ASSERT_EQ(base.size(), 3u);
    EXPECT_EQ(base[2].asInt(), 4);
}

// Damages one field at a time in an otherwise good document, first by patching a byte and then by
// swapping a whole property, and finally cuts the document at each length.
TEST_F(DirectPropertiesTest, DamagedDocumentsFailAsThroughTheHandlers) {
    // Many children with two common properties; the first child's tag record comes first.
    KbiDocument document;
    document.root = kbiNode();
    for (int i = 0; i < 30; ++i)
        document.root.children.push_back(
            kbiNode({kbi::integer("tag", i + 1), kbi::position("position", 3, 4)}));
    std::vector<uint8_t> good = document.bytes();

    // The first tag record: type 6, string 1 ("tag"), platform 0.
    const std::vector<uint8_t> tagHeader = {0x1C, 0x02, 0x00};
    // The search stops at the first match, which belongs to the first child because the root has
    // no properties of its own.
    auto at = std::search(good.begin(), good.end(), tagHeader.begin(), tagHeader.end());
    ASSERT_NE(at, good.end());
    size_t tagAt = static_cast<size_t>(at - good.begin());
    // Keeps more than 200 bytes after the damaged record, so the failure comes from the damage and
    // not from the nearby end of the document.
    ASSERT_GT(good.size() - tagAt, 200u);

    std::vector<uint8_t> badIndex = good;
    // One byte replaces one byte, so everything after it stays in place and only the index is
    // wrong. The table has three strings, for the node class, "tag" and "position", so 14 lies
    // outside.
    badIndex[tagAt + 1] = 0x78; // index 14
    // Works on a copy, so the cases do not add up. Property 1 is the position; the tag before it
    // stays good, which puts the damage after a record that has already been read.
    auto withFirst = [&](KbiProperty property) {
        KbiDocument damaged = document;
        damaged.root.children[0].properties[1] = std::move(property);
        return damaged.bytes();
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const std::vector<Damaged> cases = {
        {"a string index outside the table", badIndex,
         "KBReader: string index 14 outside the string table of 3"},
        {"a position that is not a number",
         withFirst(KbiProperty{0, "position", 0, {F::fRaw(nan), F::f(1), F::u(0)}}), nullptr},
        {"an infinite position",
         withFirst(KbiProperty{0, "position", 0, {F::f(1), F::fRaw(infinity), F::u(0)}}), nullptr},
        {"a position type of 33 zeros",
         withFirst(
             KbiProperty{0, "position", 0, {F::f(1), F::f(1), F::bytes({0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF})}}),
         nullptr},
        {"a property type above 27", withFirst(KbiProperty{28, "position", 0, {F::f(1)}}),
         "Unexpected property type: '28'!"},
    };
    expectFailures(cases);

    expectEveryCutFails(good);
}

// Checks that a failure inside an embedded document stays there: the outer read succeeds, the
// placeholder remains, and the nodes after it still get their own values.
TEST_F(DirectPropertiesTest, ADamagedEmbeddedDocumentFailsAloneAndTheRestKeepsItsValues) {
    KbiDocument sub;
    sub.root = kbiNode({kbi::integer("tag", 5)});
    for (int i = 0; i < 20; ++i)
        sub.root.children.push_back(kbiNode({kbi::position("position", 1, 2)}, {}, "CCSprite"));
    std::vector<uint8_t> subBytes = sub.bytes();
    documents["whole.kbi"] = subBytes;
    // Three bytes short, so the damage is met only after most of the embedded nodes have been
    // read.
    documents["cut.kbi"] = std::vector<uint8_t>(subBytes.begin(), subBytes.end() - 3);
    KbiDocument document;
    document.root = kbiNode();
    // Each name adds two children: a placeholder at index 2 * i and a plain node at 2 * i + 1. The
    // plain nodes show whether the outer read still stands at the right byte after each embedded
    // document.
    for (const char* name : {"whole", "cut", "missing", "../up"}) {
        document.root.children.push_back(
            kbiNode({kbi::kbFile("kbFile", name), kbi::position("position", 7, 8)}, {}, "KBFile"));
        document.root.children.push_back(kbiNode({kbi::integer("tag", 99), kbi::scaleLock("scale", 2, 2)}));
    }
    Read read = readWith(direct, document.bytes());
    ASSERT_NE(read.root, nullptr);
    // The two lines come from "cut" and "../up". The missing document, whose bytes are empty,
    // leaves its placeholder in place without a line.
    ASSERT_EQ(read.lines.size(), 2u);
    EXPECT_THAT(read.lines[0], ::testing::StartsWith("KBReader: corrupt document: "));
    EXPECT_THAT(read.lines[1], ::testing::HasSubstr("refused the file name \"../up\""));
    Node* whole = read.root->getChildren().at(0);
    // On success the embedded root takes the place of the KBFile node, so the cast must fail here,
    // while it must succeed for the three names that could not be loaded.
    EXPECT_EQ(dynamic_cast<builder::KBFile*>(whole), nullptr);
    // The placeholder had no tag: the embedded root gets its default.
    EXPECT_EQ(whole->getTag(), Node::INVALID_TAG);
    // The position is the placeholder's, carried over to the embedded root; the embedded document
    // gives its root none.
    EXPECT_EQ(whole->getPosition(), Vec2(7, 8));
    EXPECT_EQ(whole->getChildrenCount(), 20);
    EXPECT_EQ(whole->getChildren().at(19)->getPosition(), Vec2(1, 2));
    for (int i = 1; i < 4; ++i) {
        Node* placeholder = read.root->getChildren().at(2 * i);
        EXPECT_NE(dynamic_cast<builder::KBFile*>(placeholder), nullptr) << i;
        EXPECT_EQ(placeholder->getPosition(), Vec2(7, 8)) << i;
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(read.root->getChildren().at(2 * i + 1)->getScaleX(), 2.0f) << i;
    expectSameRead(document.bytes());
}

// The five header fields of a node record: class, assignment, sequences, regular and extra counts.
std::vector<uint8_t> headerFields(uint32_t classIndex, uint32_t sequences, uint32_t regular, uint32_t extra) {
    // The order of these calls is the order of the fields in the record. Swapping two would still
    // give readable bytes, but for a different record.
    KbiBits bits;
    bits.uint(classIndex);
    bits.uint(0);
    bits.uint(sequences);
    bits.uint(regular);
    bits.uint(extra);
    return bits.bytes();
}

// Replaces the five header fields of one node record and leaves the rest of the document as it
// was, so that bad counts and a bad class index are met before any property of that child.
TEST_F(DirectPropertiesTest, DamagedRecordHeadersFailAsThroughTheHandlers) {
    // Many records: the first child's header fields damaged.
    KbiDocument document;
    document.root = kbiNode();
    for (int i = 0; i < 20; ++i)
        document.root.children.push_back(
            kbiNode({kbi::integer("tag", i + 1), kbi::position("position", 3, 4)}));
    std::vector<uint8_t> good = document.bytes();
    // The first child: a plain node (string 0) with two records, the first a tag (string 1).
    std::vector<uint8_t> first = headerFields(0, 0, 2, 0);
    // The tag record's header is added to the pattern, so a match is a node header followed by
    // that record and not five similar bytes somewhere else.
    first.insert(first.end(), {0x1C, 0x02, 0x00});
    auto at = std::search(good.begin(), good.end(), first.begin(), first.end());
    ASSERT_NE(at, good.end());
    // Kept as an offset rather than an iterator, because the lambda uses it to copy from both
    // sides of the header.
    const long header = at - good.begin();
    auto damaged = [&](const std::vector<uint8_t>& fields) {
        std::vector<uint8_t> bytes(good.begin(), good.begin() + header);
        bytes.insert(bytes.end(), fields.begin(), fields.end());
        // The five good fields take one byte each, so five bytes are skipped. The new fields may
        // be longer, in which case the document grows and the following records move along
        // unchanged.
        bytes.insert(bytes.end(), good.begin() + header + 5, good.end());
        return bytes;
    };
    // Putting the good fields back must give the good document. This proves the offset and the
    // skip of five before any damaged case relies on them.
    ASSERT_EQ(damaged(headerFields(0, 0, 2, 0)), good);
    const std::vector<Damaged> cases = {
        {"a class index outside the table", damaged(headerFields(14, 0, 2, 0)),
         "KBReader: string index 14 outside the string table of 3"},
        {"a class index of 40 zeros", damaged({0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), nullptr},
        {"more sequences than bytes", damaged(headerFields(0, 1000, 2, 0)), nullptr},
        {"more records than bytes", damaged(headerFields(0, 0, 5000, 0)), nullptr},
        {"more extra records than bytes", damaged(headerFields(0, 0, 2, 5000)), nullptr},
    };
    expectFailures(cases);
}

// Documents whose records all lie in their last bytes, where a read finds the end within the
// word it loads.
TEST_F(DirectPropertiesTest, TheLastRecordsOfADocumentReadAsThroughTheHandlers) {
    KbiNode last =
        kbiNode({kbi::position("position", 12.5f, -300), kbi::size("contentSize", 40, 20),
                 kbi::point("anchorPoint", 0.25f, 1), kbi::scaleLock("scale", 1.5f, 0.75f),
                 kbi::degrees("rotation", 100000), kbi::integer("tag", -123456), kbi::check("visible", false),
                 kbi::color3("color", 200, 100, 50), kbi::byteValue("opacity", 128)},
                {}, "CCLayerColor");
    KbiAnimatedSequence animated;
    for (const char* name : kAnimated) animated.properties.push_back({name, 5, {{0, 1, 0, {F::f(1)}}}});
    // Copied before the animation is added, so `last` itself stays plain for the first two cases.
    KbiNode animatedLast = last;
    animatedLast.animated.push_back(animated);
    struct Case {
        const char* what;
        KbiDocument document;
    };
    // The same node is read as the root, as a child, and as a child with animated sequences. Each
    // puts a different set of records at the end of the document.
    std::vector<Case> cases(3);
    cases[0].what = "a root alone";
    cases[0].document.root = last;
    cases[1].what = "a root and a child";
    cases[1].document.root = kbiNode({kbi::integer("tag", 1)}, {last});
    cases[2].what = "an animated child";
    cases[2].document.sequences.push_back({1, "s", 0, -1, {}, {}});
    cases[2].document.root = kbiNode({kbi::integer("tag", 1)}, {animatedLast});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> bytes = c.document.bytes();
        Read read = readWith(direct, bytes);
        ASSERT_NE(read.root, nullptr);
        // In the first case the root has no children and is itself the node under test; in the
        // others it is the only child.
        Node* node = read.root->getChildrenCount() ? read.root->getChildren().at(0) : read.root;
        EXPECT_EQ(node->getPosition(), Vec2(12.5f, -300));
        EXPECT_EQ(node->getContentSize(), Size(40, 20));
        EXPECT_EQ(node->getAnchorPoint(), Vec2(0.25f, 1));
        EXPECT_EQ(node->getScaleY(), 0.75f);
        EXPECT_EQ(node->getRotation(), 100000.0f);
        EXPECT_EQ(node->getTag(), -123456);
        EXPECT_FALSE(node->isVisible());
        EXPECT_EQ(node->getColor(), Color3B(200, 100, 50));
        EXPECT_EQ(node->getOpacity(), 128);
        expectEveryCutFailsAsThroughTheHandlers(bytes);
    }
}

// Whole numbers whose codes take every length, those the cursor decodes in line and past them.
std::vector<int> wholeNumbersOfEveryCodeLength() {
    std::vector<int> values;
    // Each bit length gives three values: the lowest, and two with alternating lower bits, one of
    // them negative. For `bits` 3, `low` is 8 and the values are 8, -10 and 13. The loop ends at
    // 30 because shifting 1 by 31 does not fit an int.
    for (int bits = 0; bits <= 30; ++bits) {
        const int low = 1 << bits;
        values.push_back(low);
        values.push_back(-(low | (0x2AAAAAAA & (low - 1))));
        values.push_back(low | (0x15555555 & (low - 1)));
    }
    // The largest magnitudes are added by hand, which makes 31 * 3 + 2 = 95 values in all.
    values.push_back(2147483647);
    values.push_back(-2147483647);
    return values;
}

TEST_F(DirectPropertiesTest, WholeNumbersOfEveryCodeLengthReadAsThroughTheHandlers) {
    const std::vector<int> values = wholeNumbersOfEveryCodeLength();
    KbiDocument document;
    document.root = kbiNode();
    for (int value : values) {
        // Floats below 1e9 go as whole numbers; the counts and types as the same codes.
        const float whole =
            std::fabs(static_cast<float>(value)) < 1e9f ? static_cast<float>(value) : 12345.0f;
        // The tag carries the exact integer; the floats carry its rounded form. From 1e9 up they
        // fall back to 12345, which happens for the three values of `bits` 30 and the last two.
        // The size uses the absolute value, and odd values, negative ones included, pick CCSprite.
        document.root.children.push_back(
            kbiNode({kbi::integer("tag", value), kbi::position("position", whole, -whole),
                     kbi::size("contentSize", std::fabs(whole), 3), kbi::degrees("rotation", whole),
                     kbi::scaleLock("scale", whole, 7)},
                    {}, value % 2 ? "CCSprite" : "CCNode"));
    }
    const std::vector<uint8_t> bytes = document.bytes();
    expectSameRead(bytes);

    Read read = readWith(direct, bytes);
    ASSERT_NE(read.root, nullptr);
    // One child was added for each value, so the loop below can match child `i` with `values[i]`.
    ASSERT_EQ(read.root->getChildrenCount(), static_cast<ssize_t>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i]);
        Node* child = read.root->getChildren().at(static_cast<ssize_t>(i));
        // Must stay the same expression as in the loop that built the document. Large integers
        // lose digits in a float, but the same cast on both sides loses the same ones, so the
        // equality checks hold.
        const float whole =
            std::fabs(static_cast<float>(values[i])) < 1e9f ? static_cast<float>(values[i]) : 12345.0f;
        EXPECT_EQ(child->getTag(), values[i]);
        EXPECT_EQ(child->getPosition(), Vec2(whole, -whole));
        EXPECT_EQ(child->getContentSize(), Size(std::fabs(whole), 3));
        EXPECT_EQ(child->getRotation(), whole);
        EXPECT_EQ(child->getScaleX(), whole);
        EXPECT_EQ(child->getScaleY(), 7.0f);
    }
}

// A record's type, name index and platform.
std::vector<uint8_t> recordHeader(uint32_t type, uint32_t nameIndex) {
    KbiBits bits;
    bits.uint(type);
    bits.uint(nameIndex);
    bits.byte(0);
    return bits.bytes();
}

// Puts codes that are too long into values and into record headers, and one long code that decodes
// well but names no string. The first kind must be reported as corruption, the last as a bad
// index.
TEST_F(DirectPropertiesTest, DamagedWholeNumbersFailAsThroughTheHandlers) {
    // Long codes in the fields of every child; enough children for the direct path. Strings:
    // CCNode, CCSprite, tag, position, rotation.
    KbiDocument document;
    document.root = kbiNode();
    for (int i = 0; i < 20; ++i)
        document.root.children.push_back(
            kbiNode({kbi::integer("tag", 100000 + i), kbi::position("position", 3000, -70000),
                     kbi::degrees("rotation", 359)},
                    {}, "CCSprite"));
    const std::vector<uint8_t> good = document.bytes();
    // `record` follows the order of the properties above: 0 is the tag, 1 the position, 2 the
    // rotation.
    auto withFirst = [&](size_t record, KbiProperty property) {
        KbiDocument damaged = document;
        damaged.root.children[0].properties[record] = std::move(property);
        return damaged.bytes();
    };
    // The first tag record's header with its `field` (0 type, 1 name index) coded as `code`.
    auto withTagHeaderField = [&](int field, const std::vector<uint8_t>& code) {
        // Type 6 and index 2 are the tag record here, since CCNode and CCSprite take the first two
        // places in the string table.
        const std::vector<uint8_t> header = recordHeader(6, 2);
        std::vector<uint8_t> bytes = good;
        auto at = std::search(bytes.begin(), bytes.end(), header.begin(), header.end());
        // The lambda returns a value, so ASSERT cannot be used in it. The mismatch is recorded and
        // the bytes go back unchanged, before `at` could be moved past the end.
        EXPECT_NE(at, bytes.end());
        if (at == bytes.end()) return bytes;
        // Each header field is one byte in the good document, so `field` serves as a byte offset.
        // `erase` returns the place of the byte it removed, and the longer code goes in there.
        at = bytes.erase(at + field);
        bytes.insert(at, code.begin(), code.end());
        return bytes;
    };
    // 40 zeros: longer than any code of a 32-bit value.
    const std::vector<uint8_t> tooLong = {0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
    KbiBits farIndex;
    farIndex.uint(5000);
    const std::vector<Damaged> cases = {
        {"a tag of 40 zeros", withFirst(0, KbiProperty{6, "tag", 0, {F::bytes(tooLong)}}), nullptr},
        {"a whole-number position of 40 zeros",
         withFirst(1, KbiProperty{0, "position", 0, {F::bytes({4}), F::bytes(tooLong), F::f(1), F::u(0)}}),
         nullptr},
        {"a whole-number angle of 40 zeros",
         withFirst(2, KbiProperty{5, "rotation", 0, {F::bytes({4}), F::bytes(tooLong)}}), nullptr},
        {"a property type of 40 zeros", withTagHeaderField(0, tooLong), nullptr},
        {"a name index of 5000 in a long code", withTagHeaderField(1, farIndex.bytes()),
         "KBReader: string index 5000 outside the string table of 5"},
    };
    expectFailures(cases);

    // Through each field of every length.
    expectEveryCutFailsAsThroughTheHandlers(good);
}

// Sets a user object on each node loaded and on its first child.
class MarkingListener : public builder::NodeLoaderListener {
public:
    // Each call marks two nodes, so a node can be marked twice, by its own call and by its
    // parent's. The outer root's first child comes from a KBFile record, so the listener also
    // writes where an embedded document's manager belongs.
    void onNodeLoaded(Node* node, builder::NodeLoader*) override {
        node->setUserObject(marker);
        if (node->getChildrenCount() > 0) node->getChildren().at(0)->setUserObject(marker);
        ++calls;
    }
    // The marker is autoreleased; a test that counts its references has to retain it first.
    Ref* marker = Node::create();
    int calls = 0;
};

// Every node without a user object but the document roots, which hold their managers.
void expectOnlyManagers(Node* node, int& roots) {
    // Adds to `roots` without resetting it, so the caller sets it to zero before each walk. An
    // object of another class is reported and still counted.
    if (Ref* object = node->getUserObject()) {
        EXPECT_NE(dynamic_cast<builder::KBAnimationManager*>(object), nullptr) << node->getTag();
        ++roots;
    }
    for (Node* child : node->getChildren()) expectOnlyManagers(child, roots);
}

// Nodes may carry user objects while the document loads, from exposed properties or from a
// listener. After the read only the document roots may have one, namely their animation manager.
TEST_F(DirectPropertiesTest, UserObjectsSetDuringTheLoadAreCleared) {
    KbiDocument sub;
    sub.root = kbiNode({kbi::integer("tag", 50)});
    sub.root.extraProperties.push_back(kbi::integer("exposed", 1));
    for (int i = 0; i < 12; ++i)
        sub.root.children.push_back(kbiNode({kbi::integer("tag", 60 + i), kbi::position("position", 1, 2)},
                                            {}, i % 2 ? "CCSprite" : "CCLayerColor"));
    documents["sub.kbi"] = sub.bytes();
    KbiDocument document;
    document.root = kbiNode({kbi::integer("tag", 1)});
    // Six pairs: an embedded document at each even index and a sprite with one child at each odd
    // one. The outer root therefore has 12 children.
    for (int i = 0; i < 6; ++i) {
        KbiNode holder =
            kbiNode({kbi::kbFile("kbFile", "sub"), kbi::position("position", 7, 8)}, {}, "KBFile");
        holder.extraProperties.push_back(kbi::integer("exposed", 2));
        document.root.children.push_back(holder);
        document.root.children.push_back(
            kbiNode({kbi::integer("tag", 10 + i)}, {kbiNode({kbi::integer("tag", 20 + i)})}, "CCSprite"));
    }
    const std::vector<uint8_t> bytes = document.bytes();

    // Without a listener: only the exposed names of the roots, cleared.
    Read plain = readWith(direct, bytes);
    ASSERT_NE(plain.root, nullptr);
    int roots = 0;
    expectOnlyManagers(plain.root, roots);
    // One manager for the outer root and one for each of the six embedded documents.
    EXPECT_EQ(roots, 7);
    EXPECT_EQ(plain.root->getUserObject(), plain.reader->getAnimationManager());

    MarkingListener listener;
    listener.marker->retain();
    // Taken after the retain, so it is the count to which each read must return.
    const unsigned int references = listener.marker->getReferenceCount();
    for (NodeLoaderLibrary* loaders : {direct, viaHandlers}) {
        // The listener is reused for both libraries, so its count starts again for each.
        listener.calls = 0;
        Read read = readWith(loaders, bytes, &listener);
        ASSERT_NE(read.root, nullptr);
        // The root, its 12 non-placeholder children and theirs, and the nodes of six documents.
        EXPECT_EQ(listener.calls, 1 + 12 + 6 * 13);
        // Besides the marks being gone, the managers must be back on all seven roots, although the
        // listener was given those nodes as well.
        roots = 0;
        expectOnlyManagers(read.root, roots);
        EXPECT_EQ(roots, 7);
        EXPECT_EQ(read.root->getChildren().at(1)->getTag(), 10);
        // Child 11 of the first embedded document has tag 60 + 11 = 71.
        EXPECT_EQ(read.root->getChildren().at(0)->getChildren().at(11)->getTag(), 71);
        EXPECT_EQ(read.root->getChildren().at(0)->getPosition(), Vec2(7, 8));
        // An unchanged count shows that no node still holds the marker, which a walk over the
        // finished tree could not show for nodes dropped on the way, such as replaced
        // placeholders.
        EXPECT_EQ(listener.marker->getReferenceCount(), references);
    }
    listener.marker->release();
    expectSameRead(bytes);
}

} // namespace
} // namespace kite::test
