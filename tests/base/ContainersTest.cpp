/*
 * Checks that Vector and Map keep exactly one reference for each element they hold, through
 * inserting, replacing, copying and erasing. The fixture keeps one reference to each of three
 * objects, so a count reads as 1 plus the places that hold the object. The containers are locals,
 * or deleted in the test, and are gone before TearDown checks that each count is back at 1.
 */
#include "base/Map.h"
#include "base/Vector.h"
#include "support/CountedRef.h"

#include <gtest/gtest.h>

#include <string>

namespace kite {
namespace {

using test::CountedRef;

// Three objects owned by the fixture; each test sees their counts move from 1.
class RefContainers : public ::testing::Test {
protected:
    void SetUp() override {
        // The loop variable refers to the array slot itself, so its distance from the start is the
        // object's index, used as its tag.
        for (auto*& object : objects) object = new CountedRef(&deaths, static_cast<int>(&object - objects));
    }
    void TearDown() override {
        for (auto* object : objects) {
            EXPECT_EQ(object->getReferenceCount(), 1u) << "a container leaked or over-released";
            object->release();
        }
    }
    uint32_t count(int i) const { return objects[i]->getReferenceCount(); }

    std::vector<int> deaths;
    CountedRef* objects[3] = {};
};

// The contents go {0, 1, 2, 0}, then {0, 2, 0} after the erase, {1, 2, 0} after the replace, {1,
// 2} after popBack and {1} at the end.
TEST_F(RefContainers, VectorHoldsOneReferencePerElement) {
    Vector<CountedRef*> v;
    v.pushBack(objects[0]);
    v.pushBack(objects[1]);
    v.pushBack(objects[2]);
    v.pushBack(objects[0]);
    EXPECT_EQ(count(0), 3u);
    EXPECT_EQ(v.getIndex(objects[2]), 2);

    v.erase(1);
    EXPECT_EQ(count(1), 1u);
    EXPECT_EQ(v.at(1), objects[2]) << "later elements move forward";

    v.replace(0, objects[1]);
    EXPECT_EQ(count(0), 2u);
    EXPECT_EQ(count(1), 2u);
    v.replace(0, objects[1]); // the same object again stays alive
    EXPECT_EQ(count(1), 2u);

    v.popBack();
    EXPECT_EQ(count(0), 1u);
    v.eraseObject(objects[2]);
    EXPECT_EQ(count(2), 1u);
    v.clear();
    EXPECT_TRUE(v.empty());
}

TEST_F(RefContainers, VectorCopiesShareElements) {
    auto* copy = new Vector<CountedRef*>();
    copy->pushBack(objects[0]);
    copy->pushBack(objects[1]);
    {
        Vector<CountedRef*> second(*copy);
        EXPECT_EQ(count(0), 3u);
        Vector<CountedRef*> third;
        third.pushBack(objects[2]);
        third = *copy; // releases objects[2], retains the copied ones
        EXPECT_EQ(count(2), 1u);
        // One reference for the fixture and one for each of the three vectors.
        EXPECT_EQ(count(1), 4u);
        // Self-assignment must neither drop the elements nor retain them twice.
        third = third;
        EXPECT_EQ(count(1), 4u);
    }
    delete copy;
    EXPECT_TRUE(deaths.empty());
}

TEST_F(RefContainers, VectorEraseAllOccurrences) {
    // Three places and the fixture make 4; erasing all occurrences leaves only objects[1].
    Vector<CountedRef*> v{objects[0], objects[1], objects[0], objects[0]};
    EXPECT_EQ(count(0), 4u);
    v.eraseObject(objects[0], true);
    EXPECT_EQ(v.size(), 1u);
    EXPECT_EQ(count(0), 1u);
}

TEST_F(RefContainers, MapInsertReplacesAndReleasesTheOldValue) {
    Map<std::string, CountedRef*> m;
    EXPECT_FLOAT_EQ(m.maxLoadFactor(), 1.0f);
    m.insert("a", objects[0]);
    m.insert("b", objects[1]);
    EXPECT_EQ(count(0), 2u);
    m.insert("a", objects[2]);
    EXPECT_EQ(count(0), 1u);
    EXPECT_EQ(count(2), 2u);
    m.insert("a", objects[2]); // the value already stored: count unchanged, object alive throughout
    EXPECT_EQ(count(2), 2u);
    EXPECT_EQ(m.at("a"), objects[2]);
    // A missing key gives null and adds no entry, as the size of 2 below confirms.
    EXPECT_EQ(m.at("zz"), nullptr);

    EXPECT_EQ(m.erase("missing"), 0u);
    EXPECT_EQ(m.size(), 2u);
    EXPECT_EQ(m.erase("b"), 1u);
    EXPECT_EQ(count(1), 1u);
}

TEST_F(RefContainers, MapCopiesRetainAndClearReleases) {
    Map<int, CountedRef*> m;
    m.insert(1, objects[0]);
    m.insert(2, objects[1]);
    {
        Map<int, CountedRef*> copy(m);
        EXPECT_EQ(count(0), 3u);
        copy.erase(1);
        EXPECT_EQ(m.at(1), objects[0]) << "copies are independent";
        Map<int, CountedRef*> assigned;
        assigned.insert(9, objects[2]);
        assigned = m;
        EXPECT_EQ(count(2), 1u);
        // Assignment replaces the contents: key 9 is gone, so the size is 2 and not 3.
        EXPECT_EQ(assigned.size(), 2u);
    }
    EXPECT_EQ(count(0), 2u);
    m.clear();
    EXPECT_TRUE(m.empty());
}

} // namespace
} // namespace kite
