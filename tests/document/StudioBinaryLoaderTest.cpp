/*
 * Builds studio binary images in memory, plain or compressed, and checks the tree or the error
 * that the loader gives for them. Good images come from JSON text or are laid out record by
 * record; damaged ones are good images with a few bytes changed or cut off. A loader is given the
 * bytes once, and the nodes are then read by passing that loader to each accessor. Nodes are
 * records inside the loaded body, so the loader, and for a plain image its bytes too, must live as
 * long as they are read.
 */
#include "document/StudioBinaryLoader.h"

#include "kit/StudioBinaryWriter.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <map>
#include <string>

namespace kite::studio {
namespace {

using test::getU32;
using test::putU32;
using test::studioBinaryFromJson;
using test::StudioBinaryImageBuilder;

// Has eight members at the root, the count that the tests expect. The two "null" entries are
// strings and not JSON nulls.
const char* kDocument = R"({"version": "1.2.0.0", "flag": true, "off": false, "name": "null", "count": "null",
    "size": 12.5, "list": [1, "two", {"k": "v"}, [3]], "tree": {"child": {"x": 1}}})";

// name -> node among the root's children.
std::map<std::string, const stExpStudioNode*> children(const StudioBinaryLoader& loader,
                                                       const stExpStudioNode* node) {
    // Children lie side by side, so the first pointer plus an index reaches each of them. Looking
    // up an absent name with [] gives a null pointer, so the names used by the tests must occur in
    // the document.
    std::map<std::string, const stExpStudioNode*> result;
    const stExpStudioNode* first = node->getChildArray(&loader);
    for (int i = 0; i < node->getChildNum(&loader); ++i) result[first[i].getName(&loader)] = first + i;
    return result;
}

// The parameter is true for a compressed image and false for a plain one.
class BinaryTreeTest : public ::testing::TestWithParam<bool> {};

// The type numbers are 1 false, 2 true, 3 object, 4 array, 5 string and 6 number. Numbers are kept
// as text, so 12.5 is read back as "12.5".
TEST_P(BinaryTreeTest, TheTreeMirrorsTheDocument) {
    std::vector<unsigned char> image = studioBinaryFromJson(kDocument, GetParam());
    StudioBinaryLoader loader;
    ASSERT_TRUE(loader.loadBinaryBuffer(image.data(), image.size())) << loader.getError();
    const stExpStudioNode* root = loader.getRootNode();
    EXPECT_EQ(root->getType(&loader), 3);
    EXPECT_EQ(root->getChildNum(&loader), 8);
    auto members = children(loader, root);
    EXPECT_STREQ(members["version"]->getValue(&loader), "1.2.0.0");
    EXPECT_EQ(members["version"]->getType(&loader), 5);
    EXPECT_EQ(members["flag"]->getType(&loader), 2);
    EXPECT_EQ(members["off"]->getType(&loader), 1);
    EXPECT_EQ(members["size"]->getType(&loader), 6);
    EXPECT_STREQ(members["size"]->getValue(&loader), "12.5");
    // A "null" string reads as empty, on later reads too.
    EXPECT_STREQ(members["name"]->getValue(&loader), "");
    EXPECT_STREQ(members["name"]->getValue(&loader), "");
    // A scalar has the count 0 and a null child array, so a loop over the count does not touch the
    // pointer.
    EXPECT_EQ(members["size"]->getChildNum(&loader), 0);
    EXPECT_EQ(members["size"]->getChildArray(&loader), nullptr);

    const stExpStudioNode* list = members["list"];
    ASSERT_EQ(list->getType(&loader), 4);
    ASSERT_EQ(list->getChildNum(&loader), 4);
    const stExpStudioNode* items = list->getChildArray(&loader);
    EXPECT_EQ(items[0].getType(&loader), 6);
    EXPECT_STREQ(items[0].getValue(&loader), "1");
    EXPECT_EQ(items[0].getChildNum(&loader), 0);
    EXPECT_EQ(items[1].getType(&loader), 5);
    EXPECT_STREQ(items[1].getValue(&loader), "two");
    EXPECT_EQ(items[2].getType(&loader), 3);
    EXPECT_STREQ(children(loader, items + 2)["k"]->getValue(&loader), "v");
    EXPECT_EQ(items[3].getType(&loader), 4);
    EXPECT_EQ(items[3].getChildNum(&loader), 1);

    auto tree = children(loader, members["tree"]);
    EXPECT_EQ(tree["child"]->getType(&loader), 3);
    EXPECT_STREQ(children(loader, tree["child"])["x"]->getValue(&loader), "1");
}

// The second load answers true but leaves the first tree in place: true says that a tree is
// loaded, not that it comes from the bytes just passed.
TEST_P(BinaryTreeTest, ALoaderLoadsOnce) {
    std::vector<unsigned char> image = studioBinaryFromJson(kDocument, GetParam());
    std::vector<unsigned char> other = studioBinaryFromJson(R"({"a": 1})", GetParam());
    StudioBinaryLoader loader;
    ASSERT_TRUE(loader.loadBinaryBuffer(image.data(), image.size()));
    const stExpStudioNode* root = loader.getRootNode();
    EXPECT_TRUE(loader.loadBinaryBuffer(other.data(), other.size()));
    EXPECT_EQ(loader.getRootNode(), root);
    EXPECT_EQ(root->getChildNum(&loader), 8);
}

INSTANTIATE_TEST_SUITE_P(PlainAndCompressed, BinaryTreeTest, ::testing::Bool());

// The root points into the caller's buffer, so that buffer has to stay alive and unchanged while
// the nodes are used.
TEST(BinaryLoader, APlainBodyIsReadInPlace) {
    std::vector<unsigned char> image = studioBinaryFromJson(kDocument, false);
    StudioBinaryLoader loader;
    ASSERT_TRUE(loader.loadBinaryBuffer(image.data(), image.size()));
    auto* root = reinterpret_cast<const unsigned char*>(loader.getRootNode());
    EXPECT_GE(root, image.data() + StudioBinaryLoader::kHeaderSize);
    EXPECT_LT(root, image.data() + image.size());
    EXPECT_EQ(loader.getHeader(), image.data());
}

TEST(BinaryLoader, HandWrittenNodeKinds) {
    StudioBinaryImageBuilder b;
    uint32_t empty = b.addString("");
    // The object is given the number of its first attribute, and its nodes name attributes
    // relative to that: 0 is "yes" and 3 is "odd".
    int flagTrue = b.addAttribute('P', "yes");
    b.addAttribute('O', "no");
    b.addAttribute('T', "num");
    b.addAttribute('Z', "odd");
    int described = b.addObject("described", flagTrue);
    // The root is reserved first, as record 0, and its five children follow in one run. A record
    // takes 16 bytes, so the children start at 1 * 16 = 16 in the node area.
    int root = b.reserveNodes(1);
    int first = b.reserveNodes(5);
    b.setNode(root, static_cast<int16_t>(described), -1, 5, "", static_cast<uint32_t>(first) * 16);
    // The value text decides booleans, whatever the letter says.
    b.setNode(first, static_cast<int16_t>(described), 0, 0, "0", 0);
    b.setNode(first + 1, static_cast<int16_t>(described), 1, 0, "yes", 0);
    b.setNode(first + 2, static_cast<int16_t>(described), 2, 0, "null", 0);
    b.setNode(first + 3, static_cast<int16_t>(described), 3, 0, "x", 0);
    // A loose value whose type byte says array has no children.
    b.setNode(first + 4, -1, 0, 4, "v", b.addString("loose"));
    (void)empty;
    std::vector<unsigned char> image = b.build(false);
    StudioBinaryLoader loader;
    ASSERT_TRUE(loader.loadBinaryBuffer(image.data(), image.size())) << loader.getError();
    const stExpStudioNode* rootNode = loader.getRootNode();
    EXPECT_STREQ(rootNode->getName(&loader), "described");
    const stExpStudioNode* items = rootNode->getChildArray(&loader);
    // The letter P with the text "0" reads as false, and O with "yes" as true. The number node
    // keeps its text "null", unlike a string node, and the letter Z gives type 0.
    EXPECT_EQ(items[0].getType(&loader), 1);
    EXPECT_EQ(items[1].getType(&loader), 2);
    EXPECT_EQ(items[2].getType(&loader), 6);
    EXPECT_STREQ(items[2].getValue(&loader), "null");
    EXPECT_EQ(items[3].getType(&loader), 0);
    EXPECT_STREQ(items[4].getName(&loader), "loose");
    EXPECT_EQ(items[4].getType(&loader), 4);
    EXPECT_EQ(items[4].getChildNum(&loader), 0);
    EXPECT_EQ(items[4].getChildArray(&loader), nullptr);
}

// Record 0 has record 1 as its child, and record 1 names both records as its children. Loading
// must end although the references form a circle, so a range already checked is not entered again.
// An accepted image can thus be cyclic, and code that walks it cannot count on reaching a leaf.
TEST(BinaryLoader, ChildRangesPointingBackAreCheckedOnce) {
    StudioBinaryImageBuilder b;
    b.addString("");
    int object = b.addObject("loop", 0);
    b.addAttribute('Q', "self");
    b.addNode(static_cast<int16_t>(object), -1, 1, "", 16);
    // The member's children are its own record and the root.
    b.addNode(static_cast<int16_t>(object), 0, 2, "", 0);
    std::vector<unsigned char> image = b.build(true);
    StudioBinaryLoader loader;
    ASSERT_TRUE(loader.loadBinaryBuffer(image.data(), image.size())) << loader.getError();
    EXPECT_EQ(loader.getRootNode()->getChildArray(&loader)->getChildNum(&loader), 2);
}

// With both a and c damaged, the error of c is the one reported. The text therefore depends on the
// order in which siblings are checked, which a change to the loader has to keep.
TEST(BinaryLoader, OfTwoDamagedChildrenTheLastIsReported) {
    struct Case {
        const char* what;
        bool first;
        bool last;
        const char* error;
    } cases[] = {
        {"first", true, false, "value text outside the string area"},
        {"last", false, true, "object index outside the descriptors"},
        {"both", true, true, "object index outside the descriptors"},
        {"neither", false, false, nullptr},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> image =
            studioBinaryFromJson(R"({"a": "x", "b": [1, 2], "c": "z"})", false);
        // The field at byte 80 places the node area after the 88-byte header, and byte 12 of the
        // root record places its children within that area. Patching bytes this way needs a plain
        // image.
        const size_t nodes = 88 + getU32(image, 80);
        const size_t children = nodes + getU32(image, nodes + 12);
        // Byte 8 of a record holds the offset of its value text, while byte 0 begins the object
        // index.
        if (c.first) putU32(image, children + 8, 0x7FFFFFFFu);
        if (c.last) image[children + 2 * 16] = 0x7f;
        StudioBinaryLoader loader;
        EXPECT_EQ(loader.loadBinaryBuffer(image.data(), image.size()), c.error == nullptr) << c.what;
        EXPECT_STREQ(loader.getError(), c.error ? c.error : "") << c.what;
        if (!c.error) {
            const stExpStudioNode* list = loader.getRootNode()->getChildArray(&loader) + 1;
            ASSERT_EQ(list->getChildNum(&loader), 2) << c.what;
            EXPECT_STREQ(list->getChildArray(&loader)[1].getValue(&loader), "2") << c.what;
        }
    }
}

// Records of the root's object and of a nested one, checked in the order c, b, x, a: the
// descriptor checked for one object is not taken for the other's.
TEST(BinaryLoader, EachRecordIsCheckedAgainstItsOwnObject) {
    // Object 1's attributes begin at number 3, so its attribute 0 is 3 (x) and its attribute 1 is
    // 4, past the four that exist. The root's begin at 0, so its attribute 3 is x as well: the
    // index is held to the whole attribute area and not to the object's own members.
    struct Case {
        const char* what;
        // Node record and descriptor numbers: 1 a, 2 b, 3 c, 4 x; object 1 holds attribute 3 (x).
        void (*apply)(std::vector<unsigned char>& image, size_t nodes);
        const char* error;
        const char* firstName;
    } cases[] = {
        {"undamaged", [](auto&, size_t) {}, nullptr, "a"},
        {"a as the nested object's second attribute",
         [](auto& i, size_t nodes) {
             // Record 1 starts 16 bytes into the node area; its bytes 0 and 2 begin the object
             // index and the attribute index.
             i[nodes + 16] = 1;
             i[nodes + 16 + 2] = 1;
         },
         "attribute index outside the attributes", nullptr},
        {"a as the root object's fourth attribute", [](auto& i, size_t nodes) { i[nodes + 16 + 2] = 3; },
         nullptr, "x"},
        {"nested object's name past the strings",
         [](auto& i, size_t) { putU32(i, 88 + 12 + 4, 0x7FFFFFFFu); }, "object name outside the string area",
         nullptr},
        {"a as the nested object's first attribute", [](auto& i, size_t nodes) { i[nodes + 16] = 1; },
         nullptr, "x"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> image = studioBinaryFromJson(R"({"a": 1, "b": {"x": 2}, "c": 3})", false);
        c.apply(image, 88 + getU32(image, 80));
        StudioBinaryLoader loader;
        EXPECT_EQ(loader.loadBinaryBuffer(image.data(), image.size()), c.error == nullptr) << c.what;
        EXPECT_STREQ(loader.getError(), c.error ? c.error : "") << c.what;
        if (c.error) continue;
        const stExpStudioNode* members = loader.getRootNode()->getChildArray(&loader);
        EXPECT_STREQ(members[0].getName(&loader), c.firstName) << c.what;
        // The damage changes only which name is found; the value text belongs to the record itself
        // and stays "1".
        EXPECT_STREQ(members[0].getValue(&loader), "1") << c.what;
        EXPECT_STREQ(members[1].getChildArray(&loader)->getValue(&loader), "2") << c.what;
        EXPECT_STREQ(members[2].getValue(&loader), "3") << c.what;
    }
}

// Damage done to a good image and the error it must give.
struct Damage {
    const char* what;
    void (*apply)(std::vector<unsigned char>& image);
    // Null means that any error text will do, whereas in the tables above it stands for a load
    // that succeeds.
    const char* error;
};

// Byte 64 holds the body size, and 76, 80 and 84 place the attribute, node and string areas,
// counted from the end of the header, where the object descriptors begin. A string area 8 bytes
// after the node area leaves no room for a 16-byte root record. An attribute list set to the
// area's full byte size begins past its last attribute.
const Damage kDamages[] = {
    {"truncated header", [](auto& i) { i.resize(87); }, "shorter than its header"},
    {"plain body past the end", [](auto& i) { i.pop_back(); }, "body runs past the end of the file"},
    {"huge body", [](auto& i) { putU32(i, 64, (64u << 20) + 1); }, "body larger than 64 MiB"},
    {"attribute area after the node area", [](auto& i) { putU32(i, 76, getU32(i, 80) + 1); },
     "areas out of order or outside the body"},
    {"string area past the body", [](auto& i) { putU32(i, 84, getU32(i, 64) + 1); },
     "areas out of order or outside the body"},
    {"no room for the root", [](auto& i) { putU32(i, 84, getU32(i, 80) + 8); }, "no root node"},
    {"string area without its last NUL", [](auto& i) { i.back() = 'x'; }, nullptr},
    {"object index past the descriptors", [](auto& i) { i[88 + getU32(i, 80)] = 0x7f; },
     "object index outside the descriptors"},
    {"children past the node area", [](auto& i) { putU32(i, 88 + getU32(i, 80) + 12, 0xFFFFFFF0u); },
     "children outside the node area"},
    {"value offset past the strings", [](auto& i) { putU32(i, 88 + getU32(i, 80) + 8, 0x7FFFFFFFu); },
     "value text outside the string area"},
    {"attribute list past the attributes", [](auto& i) { putU32(i, 88 + 8, getU32(i, 80) - getU32(i, 76)); },
     "attribute index outside the attributes"},
};

TEST(BinaryLoader, DamagedPlainImagesAreRefused) {
    for (const Damage& damage : kDamages) {
        std::vector<unsigned char> image = studioBinaryFromJson(R"({"a": "b", "c": [1, {"d": 2}]})", false);
        damage.apply(image);
        StudioBinaryLoader loader;
        EXPECT_FALSE(loader.loadBinaryBuffer(image.data(), image.size())) << damage.what;
        if (damage.error) {
            EXPECT_STREQ(loader.getError(), damage.error) << damage.what;
        }
        // A refusal leaves no partial tree behind, so a caller gets null and not a half-checked
        // root.
        EXPECT_EQ(loader.getRootNode(), nullptr) << damage.what;
        // A failed loader stays failed.
        EXPECT_FALSE(loader.loadBinaryBuffer(image.data(), image.size())) << damage.what;
    }
}

TEST(BinaryLoader, DamagedCompressedImagesAreRefused) {
    // Byte 68 holds the compressed size. Deflate expands by at most about 1032 to 1, so a larger
    // body size cannot be true. A body size one too small fails while inflating, for lack of room;
    // one too large lets the stream end a byte short, hence the different texts.
    struct Case {
        const char* what;
        void (*apply)(std::vector<unsigned char>& image);
        const char* error;
    } cases[] = {
        {"compressed body past the end", [](auto& i) { putU32(i, 68, static_cast<uint32_t>(i.size())); },
         "compressed body runs past the end of the file"},
        {"bomb ratio", [](auto& i) { putU32(i, 64, getU32(i, 68) * 1032 + 1); },
         "body size too large for its compressed size"},
        {"smaller body than inflated", [](auto& i) { putU32(i, 64, getU32(i, 64) - 1); },
         "compressed body does not inflate"},
        {"larger body than inflated", [](auto& i) { putU32(i, 64, getU32(i, 64) + 1); },
         "inflated body has the wrong size"},
        {"corrupt stream",
         [](auto& i) {
             // Both bytes lie behind the 88-byte header, so its sizes still fit and the fault is
             // found only on inflating.
             i[90] ^= 0xff;
             i[95] ^= 0xff;
         },
         "compressed body does not inflate"},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> image = studioBinaryFromJson(kDocument, true);
        c.apply(image);
        StudioBinaryLoader loader;
        EXPECT_FALSE(loader.loadBinaryBuffer(image.data(), image.size())) << c.what;
        EXPECT_STREQ(loader.getError(), c.error) << c.what;
    }
}

TEST(BinaryLoader, EveryTruncationOfAnImageFailsCleanly) {
    for (bool compressed : {false, true}) {
        std::vector<unsigned char> image = studioBinaryFromJson(kDocument, compressed);
        for (size_t size = 0; size < image.size(); ++size) {
            // The copy has exactly the shortened length, so a read past the data also leaves the
            // vector's elements, where a memory checker can notice it.
            std::vector<unsigned char> part(image.begin(), image.begin() + static_cast<long>(size));
            StudioBinaryLoader loader;
            EXPECT_FALSE(loader.loadBinaryBuffer(part.data(), part.size())) << size;
        }
    }
}

} // namespace
} // namespace kite::studio
