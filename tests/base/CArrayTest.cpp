/*
 * Exercises two growable C arrays: ccArray, which holds references to Ref objects, and ccCArray,
 * which holds bare pointers. The fixture fills a ccArray with three counted objects, and the tests
 * read reference counts and the order of destruction to see who owns what. Objects that live on
 * the stack must leave the array before they go out of scope.
 */
#include "base/CArray.h"

#include "support/CountedRef.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite {
namespace {

using test::CountedRef;

// Three tagged objects owned by the test; each holds one reference of its own.
class CArrayTest : public ::testing::Test {
protected:
    // The array starts with objects 0, 1, 2, each at a count of 2: one reference for the test and
    // one for the array.
    void SetUp() override {
        for (int tag = 0; tag < 3; ++tag) objects.push_back(new CountedRef(&deaths, tag));
        arr = ccArrayNew(0);
        for (Ref* object : objects) ccArrayAppendObjectWithResize(arr, object);
    }
    void TearDown() override {
        // Runs before the test's own references go. It also accepts the null pointer left behind
        // by a test that has already freed the array.
        ccArrayFree(arr);
        for (Ref* object : objects) object->release();
    }

    std::vector<Ref*> contents() const { return {arr->items, arr->items + arr->count}; }

    // Tags of destroyed objects, in the order they died.
    std::vector<int> deaths;
    std::vector<Ref*> objects;
    ccArray* arr = nullptr;
};

// Three objects and five more make 8, one above the capacity of 7, so the storage doubles once to
// 14.
TEST_F(CArrayTest, GrowsFromSevenByDoubling) {
    EXPECT_EQ(arr->capacity, 7);
    std::vector<CountedRef> extra(5);
    for (CountedRef& object : extra) ccArrayAppendObjectWithResize(arr, &object);
    EXPECT_EQ(arr->count, 8);
    EXPECT_EQ(arr->capacity, 14);

    // 8 + 21 = 29 does not fit in 28, so 14 doubles twice.
    ASSERT_TRUE(ccArrayEnsureExtraCapacity(arr, 21));
    EXPECT_EQ(arr->capacity, 56) << "doubles until count + extra fits";
    // Also needed for lifetime: the elements of extra die with this scope, and TearDown would
    // otherwise release them afterwards.
    ccArrayRemoveAllObjects(arr);
    EXPECT_EQ(arr->capacity, 56) << "removing keeps the storage";
}

TEST_F(CArrayTest, AppendRetainsAndEveryElementIsReleasedOnFree) {
    for (Ref* object : objects) EXPECT_EQ(object->getReferenceCount(), 2u);
    ccArrayFree(arr);
    EXPECT_EQ(arr, nullptr);
    for (Ref* object : objects) EXPECT_EQ(object->getReferenceCount(), 1u);
    ccArrayFree(arr); // null is left alone
}

TEST_F(CArrayTest, RemoveAtIndexKeepsOrderAndReleasesOnlyWhenAsked) {
    for (bool release : {true, false}) {
        SCOPED_TRACE(release);
        ccArrayRemoveAllObjects(arr);
        // This append does not ask for room; the capacity of 7 already covers three objects.
        for (Ref* object : objects) ccArrayAppendObject(arr, object);

        ccArrayRemoveObjectAtIndex(arr, 1, release);
        EXPECT_EQ(contents(), (std::vector<Ref*>{objects[0], objects[2]}));
        EXPECT_EQ(objects[1]->getReferenceCount(), release ? 1u : 2u);
        if (!release) objects[1]->release(); // the reference the array gave up

        ccArrayRemoveObjectAtIndex(arr, 2, true); // out of range: ignored
        ccArrayRemoveObjectAtIndex(arr, -1, true);
        EXPECT_EQ(arr->count, 2);
    }
}

TEST_F(CArrayTest, RemoveAllReleasesFromLastToFirst) {
    // Counts drop from 2 to 1, so the array's release destroys each object.
    for (Ref* object : objects) object->release(); // the array holds the only references
    ccArrayRemoveAllObjects(arr);
    // The pointers now dangle; TearDown must not release them again.
    objects.clear();
    EXPECT_EQ(deaths, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(arr->count, 0);
}

TEST_F(CArrayTest, LooksUpAndRemovesTheFirstOccurrence) {
    ccArrayAppendObjectWithResize(arr, objects[0]);
    EXPECT_EQ(ccArrayGetIndexOfObject(arr, objects[0]), 0);
    EXPECT_EQ(ccArrayGetIndexOfObject(arr, objects[2]), 2);
    CountedRef stranger;
    EXPECT_EQ(ccArrayGetIndexOfObject(arr, &stranger), -1);
    EXPECT_FALSE(ccArrayContainsObject(arr, &stranger));

    ccArrayRemoveObject(arr, objects[0], true);
    EXPECT_EQ(contents(), (std::vector<Ref*>{objects[1], objects[2], objects[0]}));
    ccArrayRemoveObject(arr, &stranger, true); // missing: ignored
    EXPECT_EQ(arr->count, 3);
    EXPECT_EQ(stranger.getReferenceCount(), 1u);
}

TEST_F(CArrayTest, InsertMovesTheTailUp) {
    CountedRef inserted;
    ccArrayInsertObjectAtIndex(arr, &inserted, 1);
    ccArrayInsertObjectAtIndex(arr, &inserted, 5); // beyond the end: ignored
    EXPECT_EQ(contents(), (std::vector<Ref*>{objects[0], &inserted, objects[1], objects[2]}));
    EXPECT_EQ(inserted.getReferenceCount(), 2u);
    // The object is a local, so the array has to give up its reference here.
    ccArrayRemoveObject(arr, &inserted, true);
}

// Parentheses: braces would make a list of the two pointers themselves.
std::vector<void*> values(const ccCArray* arr) {
    return std::vector<void*>(arr->items, arr->items + arr->count);
}
void* value(intptr_t v) {
    return reinterpret_cast<void*>(v);
}

TEST(CCArrayTest, GrowsBeforeTheLastFreePlaceIsUsed) {
    ccCArray* arr = ccCArrayNew(0);
    EXPECT_EQ(arr->capacity, 7);
    // Six inserts leave one place free; the seventh takes count + 1 to 7 and triggers the growth
    // early.
    for (intptr_t i = 0; i < 6; ++i) ccCArrayInsertValueAtIndex(arr, value(i), arr->count);
    EXPECT_EQ(arr->capacity, 7);
    ccCArrayInsertValueAtIndex(arr, value(6), 6);
    EXPECT_EQ(arr->capacity, 14) << "count + 1 reached the capacity";
    EXPECT_EQ(arr->count, 7);
    ccCArrayFree(arr);
    ccCArrayFree(nullptr);
}

TEST(CCArrayTest, InsertAndRemoveShiftTheTail) {
    ccCArray* arr = ccCArrayNew(1);
    for (intptr_t v : {1, 3}) ccCArrayInsertValueAtIndex(arr, value(v), arr->count);
    ccCArrayInsertValueAtIndex(arr, value(2), 1);
    // The contents go {1, 3}, {1, 2, 3}, {0, 1, 2, 3}. value(0) is a null pointer, which is stored
    // like any other value.
    ccCArrayInsertValueAtIndex(arr, value(0), 0);
    ccCArrayInsertValueAtIndex(arr, value(9), 9); // out of range: ignored
    EXPECT_EQ(values(arr), (std::vector<void*>{value(0), value(1), value(2), value(3)}));
    EXPECT_GT(arr->capacity, arr->count);

    ccCArrayRemoveValueAtIndex(arr, 1);
    ccCArrayRemoveValueAtIndex(arr, 3); // out of range: ignored
    EXPECT_EQ(values(arr), (std::vector<void*>{value(0), value(2), value(3)}));
    ccCArrayFree(arr);
}

} // namespace
} // namespace kite
