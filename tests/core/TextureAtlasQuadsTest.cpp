/*
 * Checks how TextureAtlas edits its array of quads, without drawing anything. Each quad carries a
 * number in its top-left x, so the array's content and order can be compared as a plain list of
 * ids. A table of edits feeds one parameterised test, which fills an atlas, applies the edit and
 * compares the ids in use. The remaining tests follow longer sequences: moving a tail, resizing,
 * the capacity limit and the hold on the texture.
 */
#include "renderer/TextureAtlas.h"

#include "renderer/Texture2D.h"
#include "renderer/TexturedQuad.h"

#include "support/DrawingTestFixture.h"

#include <functional>
#include <vector>

namespace kite {
namespace {

using Ids = std::vector<float>;

// A quad recognisable by its id (the top-left x); an empty quad has id 0.
TexturedQuad taggedQuad(float id) {
    TexturedQuad quad;
    // Ids are compared exactly as floats, so use small whole numbers.
    quad.tl.vertices.x = id;
    return quad;
}

// The ids of the first count quads (the quads in use when count is negative).
Ids quadIds(TextureAtlas& atlas, ssize_t count = -1) {
    // An explicit count may exceed the number in use, to look at what lies behind it, but must
    // stay within the capacity because the loop reads the array directly.
    if (count < 0) count = atlas.getTotalQuads();
    const TexturedQuad* quads = atlas.getQuads();
    Ids ids;
    for (ssize_t i = 0; i < count; ++i) ids.push_back(quads[i].tl.vertices.x);
    return ids;
}

class TextureAtlasQuadsTest : public test::DrawingTest {
protected:
    void TearDown() override {
        if (atlas) atlas->release();
        DrawingTest::TearDown();
    }

    // An atlas of that capacity holding quads with the given ids.
    TextureAtlas& makeAtlas(ssize_t capacity, const Ids& ids) {
        atlas = new TextureAtlas();
        // No texture is needed, as these tests never draw.
        EXPECT_TRUE(atlas->initWithTexture(nullptr, capacity));
        for (float id : ids) {
            TexturedQuad quad = taggedQuad(id);
            // Updating at the current total appends: with ids {1, 2} the writes go to indices 0
            // and 1 and the total ends at 2. The capacity must hold all the ids, since an update
            // at the capacity is refused.
            atlas->updateQuad(&quad, atlas->getTotalQuads());
        }
        return *atlas;
    }

    TextureAtlas* atlas = nullptr;
};

// One row of the table: an atlas of the given capacity holds before, edit runs on it, and the ids
// in use must then equal after. A refused edit has the same list in both.
struct EditCase {
    const char* name;
    ssize_t capacity;
    Ids before;
    std::function<void(TextureAtlas&)> edit;
    Ids after;
};

// GoogleTest finds this overload by argument type and prints the case's name on failure instead of
// the object's raw bytes.
void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

// In the insert and update cases 9 is absent from the starting ids, so it marks the new quad.
void insertNine(TextureAtlas& atlas, ssize_t index) {
    TexturedQuad quad = taggedQuad(9);
    atlas.insertQuad(&quad, index);
}

void updateNine(TextureAtlas& atlas, ssize_t index) {
    TexturedQuad quad = taggedQuad(9);
    atlas.updateQuad(&quad, index);
}

// A move takes the source index, the amount, and the index where the block starts afterwards: (0,
// 2, 2) turns {1, 2, 3, 4} into {3, 4, 1, 2}. The limits differ by operation. Insert accepts an
// index up to the quads in use, whereas update may go past them up to the capacity, filling the
// gap with empty quads. Remove is bounded by the quads in use: 3 + 2 = 5 passes 4 even with room
// for 6. Move and fill are checked against the capacity.
const EditCase kEditCases[] = {
    {"insert at the front", 6, {1, 2}, [](TextureAtlas& a) { insertNine(a, 0); }, {9, 1, 2}},
    {"insert at the end", 6, {1, 2}, [](TextureAtlas& a) { insertNine(a, 2); }, {1, 2, 9}},
    {"remove the first", 6, {9, 1, 2}, [](TextureAtlas& a) { a.removeQuadAtIndex(0); }, {1, 2}},
    {"remove the last", 6, {1, 2, 3}, [](TextureAtlas& a) { a.removeQuadAtIndex(2); }, {1, 2}},
    {"remove two inside", 6, {1, 2, 3, 4}, [](TextureAtlas& a) { a.removeQuadsAtIndex(1, 2); }, {1, 4}},
    {"remove two at the end", 6, {1, 2, 3, 4}, [](TextureAtlas& a) { a.removeQuadsAtIndex(2, 2); }, {1, 2}},
    {"move the last to the front",
     6,
     {1, 2, 3, 4},
     [](TextureAtlas& a) { a.moveQuadsFromIndex(3, 1, 0); },
     {4, 1, 2, 3}},
    {"move the first to the end",
     6,
     {1, 2, 3, 4},
     [](TextureAtlas& a) { a.moveQuadsFromIndex(0, 1, 3); },
     {2, 3, 4, 1}},
    {"move a block down",
     6,
     {1, 2, 3, 4},
     [](TextureAtlas& a) { a.moveQuadsFromIndex(2, 2, 0); },
     {3, 4, 1, 2}},
    {"move a block up",
     6,
     {1, 2, 3, 4},
     [](TextureAtlas& a) { a.moveQuadsFromIndex(0, 2, 2); },
     {3, 4, 1, 2}},
    {"move onto itself", 6, {1, 2, 3}, [](TextureAtlas& a) { a.moveQuadsFromIndex(1, 1, 1); }, {1, 2, 3}},
    {"fill with empty quads",
     6,
     {1, 2, 3, 4},
     [](TextureAtlas& a) { a.fillWithEmptyQuadsFromIndex(1, 2); },
     {1, 0, 0, 4}},
    {"update past the end", 10, {}, [](TextureAtlas& a) { updateNine(a, 5); }, {0, 0, 0, 0, 0, 9}},
    {"remove all", 6, {1, 2}, [](TextureAtlas& a) { a.removeAllQuads(); }, {}},
    {"increase the total", 6, {1, 2}, [](TextureAtlas& a) { a.increaseTotalQuadsWith(2); }, {1, 2, 0, 0}},
    // Out of range: refused, nothing changes.
    {"insert into a full atlas", 2, {1, 2}, [](TextureAtlas& a) { insertNine(a, 0); }, {1, 2}},
    {"insert past the quads in use", 6, {1, 2}, [](TextureAtlas& a) { insertNine(a, 4); }, {1, 2}},
    {"insert at a negative index", 6, {1, 2}, [](TextureAtlas& a) { insertNine(a, -1); }, {1, 2}},
    {"update at the capacity", 4, {1, 2}, [](TextureAtlas& a) { updateNine(a, 4); }, {1, 2}},
    {"remove past the quads in use", 6, {1, 2}, [](TextureAtlas& a) { a.removeQuadAtIndex(2); }, {1, 2}},
    {"remove a block reaching past the end",
     6,
     {1, 2, 3, 4},
     [](TextureAtlas& a) { a.removeQuadsAtIndex(3, 2); },
     {1, 2, 3, 4}},
    {"move a block reaching past the capacity",
     4,
     {1, 2, 3, 4},
     [](TextureAtlas& a) { a.moveQuadsFromIndex(3, 2, 0); },
     {1, 2, 3, 4}},
    {"move a block to past the capacity",
     4,
     {1, 2, 3, 4},
     [](TextureAtlas& a) { a.moveQuadsFromIndex(0, 2, 3); },
     {1, 2, 3, 4}},
    {"fill past the capacity",
     4,
     {1, 2, 3, 4},
     [](TextureAtlas& a) { a.fillWithEmptyQuadsFromIndex(2, 3); },
     {1, 2, 3, 4}},
    {"increase the total past the capacity",
     4,
     {1, 2},
     [](TextureAtlas& a) { a.increaseTotalQuadsWith(3); },
     {1, 2}},
};

class TextureAtlasEditTest : public TextureAtlasQuadsTest, public ::testing::WithParamInterface<EditCase> {};

TEST_P(TextureAtlasEditTest, GivesTheQuadsInOrder) {
    const EditCase& c = GetParam();
    TextureAtlas& a = makeAtlas(c.capacity, c.before);
    c.edit(a);
    EXPECT_EQ(quadIds(a), c.after);
    // No edit may change the capacity; inserting into a full atlas is refused rather than making
    // it grow.
    EXPECT_EQ(a.getCapacity(), c.capacity);
}

INSTANTIATE_TEST_SUITE_P(Operations, TextureAtlasEditTest, ::testing::ValuesIn(kEditCases));

TEST_F(TextureAtlasQuadsTest, MovingTheTailShiftsTheQuadsAndLeavesTheTotal) {
    TextureAtlas& a = makeAtlas(6, {1, 2, 3, 4});
    // Without an amount, everything from index 2 to the end moves to start at index 3. Ids 3 and 4
    // land at 3 and 4, and index 2 keeps its old 3. The total stays 4, so the check below asks for
    // five quads explicitly.
    a.moveQuadsFromIndex(2, 3);
    EXPECT_EQ(a.getTotalQuads(), 4);
    EXPECT_EQ(quadIds(a, 5), (Ids{1, 2, 3, 3, 4}));

    // The caller takes the moved tail into use; back down, and a tail that would pass the
    // capacity is refused.
    a.increaseTotalQuadsWith(1);
    // The tail {3, 4} goes down one place, leaving a second 4 at the end.
    a.moveQuadsFromIndex(3, 2);
    EXPECT_EQ(quadIds(a, 5), (Ids{1, 2, 3, 4, 4}));
    // Five quads starting at index 3 would need a capacity of 8, and there are only 6.
    a.moveQuadsFromIndex(0, 3);
    EXPECT_EQ(quadIds(a, 5), (Ids{1, 2, 3, 4, 4}));
}

TEST_F(TextureAtlasQuadsTest, ResizeKeepsTheQuadsThatFit) {
    TextureAtlas& a = makeAtlas(4, {1, 2, 3, 4});
    EXPECT_TRUE(a.resizeCapacity(4));
    EXPECT_EQ(quadIds(a), (Ids{1, 2, 3, 4}));

    // Shrinking also lowers the total, from 4 to 2.
    EXPECT_TRUE(a.resizeCapacity(2));
    EXPECT_EQ(a.getCapacity(), 2);
    EXPECT_EQ(quadIds(a), (Ids{1, 2}));

    EXPECT_TRUE(a.resizeCapacity(5));
    EXPECT_EQ(a.getTotalQuads(), 2);
    // The regained room is empty; the cut-off ids 3 and 4 don't come back.
    EXPECT_EQ(quadIds(a, 5), (Ids{1, 2, 0, 0, 0}));
    // The lists are {9, 1, 2}, then {9, 1, 2, 9}, then {9, 9, 1, 2, 9}, which fills the new
    // capacity exactly.
    insertNine(a, 0);
    insertNine(a, 3);
    insertNine(a, 0);
    EXPECT_EQ(quadIds(a), (Ids{9, 9, 1, 2, 9}));
}

TEST_F(TextureAtlasQuadsTest, CapacityStopsAtTheLimit) {
    constexpr ssize_t tooMany = TextureAtlas::MAX_CAPACITY + 1;
    TextureAtlas& a = makeAtlas(2, {1, 2});
    // A refused resize returns false and leaves both the capacity and the quads as they were.
    EXPECT_FALSE(a.resizeCapacity(-1));
    EXPECT_FALSE(a.resizeCapacity(tooMany));
    EXPECT_EQ(a.getCapacity(), 2);
    EXPECT_EQ(quadIds(a), (Ids{1, 2}));

    EXPECT_EQ(TextureAtlas::create(nullptr, tooMany), nullptr);
    EXPECT_EQ(TextureAtlas::create(nullptr, -1), nullptr);
    // Past the quads one draw call can index.
    TextureAtlas* large = TextureAtlas::create(nullptr, TextureAtlas::QUADS_PER_CHUNK * 2 + 1);
    ASSERT_NE(large, nullptr);
    // One quad more than two chunks, so the capacity isn't tied to what a single chunk holds.
    EXPECT_EQ(large->getCapacity(), TextureAtlas::QUADS_PER_CHUNK * 2 + 1);
}

TEST_F(TextureAtlasQuadsTest, HoldsItsTextureAndDescribesItself) {
    auto* texture = new Texture2D();
    TextureAtlas& a = makeAtlas(3, {1, 2});
    a.setTexture(texture);
    // One reference from new above and one taken by the atlas.
    EXPECT_EQ(texture->getReferenceCount(), 2u);
    EXPECT_EQ(a.getDescription(), "<TextureAtlas | totalQuads = 2>");

    a.setTexture(nullptr);
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    // Set again so that this time the atlas's destruction has to give the reference back. The
    // test's own reference keeps the texture alive for the check that follows.
    a.setTexture(texture);
    atlas->release();
    atlas = nullptr;
    EXPECT_EQ(texture->getReferenceCount(), 1u);
    texture->release();
}

} // namespace
} // namespace kite
