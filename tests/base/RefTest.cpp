/*
 * Checks reference counting, the numbering of objects and the autorelease pools that hold objects
 * until a later release. Pools nest: a new one becomes current, and closing it makes the one
 * outside current again. Clearing or destroying a pool releases each entry it holds, and a
 * destroyed object appends its tag to a vector, from which the tests read what died and in which
 * order. The pool manager is shared, so the fixture first empties the current pool.
 */
#include "base/Ref.h"
#include "base/AutoreleasePool.h"
#include "support/CountedRef.h"

#include <gtest/gtest.h>

namespace kite {
namespace {

using test::CountedRef;

// Built during static initialisation, before any test constructs an object.
const uint32_t kFirstObjectId = [] {
    // The first id can be seen just once per process, so it is taken here; an object built even
    // earlier would make the check for 1 fail.
    Ref* first = new CountedRef();
    uint32_t id = first->getObjectId();
    first->release();
    return id;
}();

TEST(Ref, ObjectIdsStartAtOneAndAreNeverReused) {
    EXPECT_EQ(kFirstObjectId, 1u);
    auto* a = new CountedRef();
    auto* b = new CountedRef();
    EXPECT_EQ(b->getObjectId(), a->getObjectId() + 1);
    a->release();
    // Since a is already gone, a reused id would show up as c getting a's old number.
    auto* c = new CountedRef();
    EXPECT_EQ(c->getObjectId(), b->getObjectId() + 1);
    b->release();
    c->release();
}

TEST(Ref, LastReleaseDeletes) {
    std::vector<int> deaths;
    auto* object = new CountedRef(&deaths, 7);
    // A new object starts with one reference held by its creator, so the retain below calls for a
    // second release.
    EXPECT_EQ(object->getReferenceCount(), 1u);
    object->retain();
    EXPECT_EQ(object->getReferenceCount(), 2u);
    object->release();
    EXPECT_TRUE(deaths.empty());
    object->release();
    EXPECT_EQ(deaths, std::vector<int>{7});
}

class AutoreleasePoolTest : public ::testing::Test {
protected:
    AutoreleasePool* current() { return PoolManager::getInstance()->getCurrentPool(); }
    void SetUp() override { current()->clear(); }
    // Tags in order of destruction. Objects keep a pointer to this vector, so they must die before
    // the fixture does.
    std::vector<int> deaths;
};

TEST_F(AutoreleasePoolTest, FirstPoolIsNamedAndReserved) {
    AutoreleasePool* pool = current();
    EXPECT_EQ(PoolManager::getInstance()->getPoolCount(), 1u);
    EXPECT_EQ(pool->getName(), "kite autorelease pool");
    EXPECT_GE(pool->capacity(), 150u);
}

TEST_F(AutoreleasePoolTest, ClearReleasesInOrderOfEntryAndKeepsRetainedObjects) {
    auto* unowned = new CountedRef(&deaths, 1);
    auto* kept = new CountedRef(&deaths, 2);
    auto* twice = new CountedRef(&deaths, 3);
    EXPECT_EQ(unowned->autorelease(), unowned);
    kept->autorelease();
    kept->retain(); // an owner took it during the frame
    // This object ends up with a count of 2 and two pool entries, so the clear has to release it
    // twice.
    twice->retain();
    twice->autorelease();
    twice->autorelease();
    EXPECT_EQ(unowned->getReferenceCount(), 1u) << "autorelease leaves the count alone";
    EXPECT_TRUE(PoolManager::getInstance()->isObjectInPools(twice));

    current()->clear();
    // Object 1 dies at its only entry, object 2 falls from 2 references to 1 and lives, and object
    // 3 dies at its second entry.
    EXPECT_EQ(deaths, (std::vector<int>{1, 3}));
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    EXPECT_EQ(current()->size(), 0u);
    kept->release();
}

TEST_F(AutoreleasePoolTest, ClearKeepsStorageAndAnEmptyClearDoesNothing) {
    current()->clear();
    for (int i = 0; i < 1000; ++i) (new CountedRef())->autorelease();
    current()->clear();
    for (int i = 0; i < 1000; ++i) (new CountedRef())->autorelease();
    current()->clear();
    EXPECT_GE(current()->capacity(), 1000u);
}

// Autoreleases another object from its destructor, as a node releasing children may.
class AutoreleasingOnDeath : public CountedRef {
public:
    AutoreleasingOnDeath(std::vector<int>* deaths, int tag) : CountedRef(deaths, tag) {}
    // When the pool's release is the last one, this runs in the middle of a clear and adds an
    // entry to the current pool.
    ~AutoreleasingOnDeath() override { (new CountedRef(lateDeaths, 99))->autorelease(); }
    // Shared by all instances, so a test must point it at its own vector before any of them dies.
    static inline std::vector<int>* lateDeaths = nullptr;
};

TEST_F(AutoreleasePoolTest, EntriesAddedDuringAClearWaitForTheNextOne) {
    AutoreleasingOnDeath::lateDeaths = &deaths;
    for (int i = 0; i < 200; ++i) (new AutoreleasingOnDeath(&deaths, i))->autorelease();
    current()->clear();
    // The 200 destructors each added an object, but those must wait in the pool; the second clear
    // brings the total to 400.
    EXPECT_EQ(deaths.size(), 200u);
    EXPECT_EQ(current()->size(), 200u);
    current()->clear();
    EXPECT_EQ(deaths.size(), 400u);
    EXPECT_EQ(deaths.back(), 99);
}

TEST_F(AutoreleasePoolTest, NestedPoolBecomesCurrentAndClearsWhenDestroyed) {
    auto* outer = new CountedRef(&deaths, 1);
    outer->autorelease();
    {
        AutoreleasePool inner("inner");
        EXPECT_EQ(current(), &inner);
        EXPECT_EQ(PoolManager::getInstance()->getPoolCount(), 2u);
        (new CountedRef(&deaths, 2))->autorelease();
    }
    // Only the object from the inner scope has died; the other still waits in the outer pool.
    EXPECT_EQ(deaths, std::vector<int>{2});
    EXPECT_EQ(PoolManager::getInstance()->getPoolCount(), 1u);
    current()->clear();
    EXPECT_EQ(deaths, (std::vector<int>{2, 1}));
}

// A pool opened per scope grows its storage once: the next one opened takes it over, and a
// late entry made while the first closed is still released.
TEST_F(AutoreleasePoolTest, ReopenedPoolTakesOverTheStorageOfAClosedOne) {
    AutoreleasingOnDeath::lateDeaths = &deaths;
    {
        AutoreleasePool scope("scope");
        for (int i = 0; i < 5000; ++i) (new CountedRef(&deaths, i))->autorelease();
        (new AutoreleasingOnDeath(&deaths, -1))->autorelease();
    }
    // That is 5000 plain objects, the one with tag -1, and the object its destructor added while
    // the pool was closing.
    EXPECT_EQ(deaths.size(), 5002u);
    EXPECT_EQ(deaths.back(), 99);
    AutoreleasePool again("again");
    EXPECT_EQ(current(), &again);
    EXPECT_EQ(again.size(), 0u);
    // Nothing has been added yet, so this capacity can only come from the closed pool.
    EXPECT_GE(again.capacity(), 5000u);
    (new CountedRef(&deaths, 7))->autorelease();
    again.clear();
    EXPECT_EQ(deaths.back(), 7);
}

TEST_F(AutoreleasePoolTest, DestroyInstanceClearsPoolsAndAFreshManagerFollows) {
    (new CountedRef(&deaths, 5))->autorelease();
    PoolManager::destroyInstance();
    EXPECT_EQ(deaths, std::vector<int>{5});
    // Asking for the instance again builds a new manager with its first pool, so pool pointers
    // taken before the destruction must not be used any more.
    EXPECT_EQ(PoolManager::getInstance()->getPoolCount(), 1u);
    EXPECT_EQ(current()->getName(), "kite autorelease pool");
}

} // namespace
} // namespace kite
