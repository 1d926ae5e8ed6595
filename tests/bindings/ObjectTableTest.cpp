// The script object table: entries found after compacting collections, keys kept alive by the
// table, null keys, insertion order, and an entry leaving the index before its value dies.
#include "ScriptHarness.h"

#include "bindings/manual/ObjectTable.h"

#include <gtest/gtest.h>

#include <vector>

namespace kite::test {
namespace {

using script::ObjectTable;

// GoogleTest builds a new fixture, and with it a new harness, for each test. The tables are locals
// of the test bodies, so they are destroyed before the harness.
class ObjectTableTest : public ::testing::Test {
protected:
    JSContext* cx() const { return harness.cx(); }
    // The Shrink option asks for a compacting collection, which may move live objects. A raw
    // JSObject* taken before this call must be read again from a root afterwards.
    void collect() {
        JS::PrepareForFullGC(cx());
        JS::NonIncrementalGC(cx(), JS::GCOptions::Shrink, JS::GCReason::API);
    }

    ScriptHarness harness;
};

TEST_F(ObjectTableTest, EntriesFollowTheirObjectsAndKeepThemAlive) {
    constexpr int kCount = 300; // enough for the index to grow several times
    ObjectTable<int> table;
    JS::RootedValueVector kept(cx());
    for (int i = 0; i < kCount; ++i) {
        JS::RootedObject object(cx(), JS_NewPlainObject(cx()));
        ASSERT_TRUE(object);
        *table.findOrAdd(cx(), object) = i;
        // Every third object is held by the table alone.
        if (i % 3 != 0) {
            // Skipped for i = 0, 3, ... 297, so 100 of the 300 objects have no root but the table
            // once `object` leaves its scope.
            ASSERT_TRUE(kept.append(JS::ObjectValue(*object)));
        }
    }
    for (int i = 0; i < 3; ++i) collect();
    ASSERT_EQ(table.size(), size_t(kCount));
    // The value stored with each key was its loop counter and nothing has been erased, so the
    // entry at position k must hold k.
    int index = 0;
    for (auto& entry : table.entries()) {
        // Null is a legal key in this table, so a key that had been cleared would turn the look-up
        // below into a different question instead of a plain miss.
        ASSERT_NE(entry.object(), nullptr) << "the table keeps its keys alive";
        int* value = table.find(entry.object());
        ASSERT_NE(value, nullptr) << "found at the object's new address";
        EXPECT_EQ(*value, index++) << "insertion order";
    }
    // The vector is traced by the collector, so toObject() gives each object's present address.
    for (const JS::Value& value : kept) EXPECT_NE(table.find(&value.toObject()), nullptr);
    JS::RootedObject stranger(cx(), JS_NewPlainObject(cx()));
    EXPECT_EQ(table.find(stranger), nullptr);
    table.erase(stranger); // nothing there: nothing happens
    // Neither the missed look-up nor the erase of an absent key may add or drop an entry.
    EXPECT_EQ(table.size(), size_t(kCount));
}

TEST_F(ObjectTableTest, NullKeysErasureAndTakingAll) {
    ObjectTable<int> table;
    JS::RootedObject a(cx(), JS_NewPlainObject(cx())), b(cx(), JS_NewPlainObject(cx())),
        c(cx(), JS_NewPlainObject(cx()));
    *table.findOrAdd(cx(), a) = 1;
    *table.findOrAdd(cx(), nullptr) = 2;
    *table.findOrAdd(cx(), b) = 3;
    *table.findOrAdd(cx(), c) = 4;
    EXPECT_EQ(*table.findOrAdd(cx(), nullptr), 2) << "an existing entry is found, not made again";
    table.erase(b);
    EXPECT_EQ(table.find(b), nullptr);
    // The change decides whether the entry goes.
    table.changeOrErase(a, [](int& value) { return ++value == 0; });
    // c still holds 4, so the callback returns true and the entry is erased.
    table.changeOrErase(c, [](int& value) { return value == 4; });
    EXPECT_EQ(table.find(c), nullptr);
    ASSERT_NE(table.find(a), nullptr);
    // The callback works on the stored value itself: it raised 1 to 2, then returned false because
    // 2 is not 0, so the entry stayed with its new value.
    EXPECT_EQ(*table.find(a), 2);

    std::vector<int> taken;
    for (auto& entry : table.takeAll()) taken.push_back(entry.value);
    // a was raised from 1 to 2 and the null key holds 2; b and c were erased before.
    EXPECT_EQ(taken, (std::vector<int>{2, 2}));
    EXPECT_TRUE(table.empty());
    EXPECT_EQ(table.find(a), nullptr);
    EXPECT_EQ(table.find(nullptr), nullptr);
    *table.findOrAdd(cx(), a) = 5; // usable again
    EXPECT_EQ(*table.find(a), 5);
}

TEST_F(ObjectTableTest, EntriesAreFoundByTheHashTheyReportedAfterObjectsMove) {
    constexpr int kCount = 200;
    ObjectTable<int> table;
    JS::RootedValueVector objects(cx());
    std::vector<ObjectTable<int>::Hash> hashes;
    for (int i = 0; i < kCount; ++i) {
        JS::RootedObject object(cx(), JS_NewPlainObject(cx()));
        ASSERT_TRUE(object && objects.append(JS::ObjectValue(*object)));
        ObjectTable<int>::Entry* entry = table.findOrAddEntry(cx(), object);
        ASSERT_NE(entry, nullptr);
        entry->value = i;
        hashes.push_back(entry->hash);
    }
    ObjectTable<int>::Entry* nullEntry = table.findOrAddEntry(cx(), nullptr);
    ASSERT_NE(nullEntry, nullptr);
    // The null key has the fixed hash 0, which the look-up near the end of the test passes by
    // hand.
    EXPECT_EQ(nullEntry->hash, 0u);
    for (int i = 0; i < 3; ++i) collect();
    for (int i = 0; i < kCount; ++i) {
        JSObject* object = &objects[i].toObject();
        ObjectTable<int>::Entry* entry = table.findEntry(object, hashes[size_t(i)]);
        ASSERT_NE(entry, nullptr) << "the hash holds after the object moved";
        EXPECT_EQ(entry->value, i);
        // The one-argument form gets no hash from the caller and must still arrive at the very
        // same entry.
        EXPECT_EQ(entry, table.findEntry(object));
        // Another object's hash finds nothing for this one.
        EXPECT_EQ(table.findEntry(object, hashes[size_t((i + 1) % kCount)]), nullptr);
    }
    // Erasing by entry takes that entry alone, its neighbours in the index stay reachable.
    for (int i = 0; i < kCount; i += 2) table.eraseEntry(table.findEntry(&objects[i].toObject()));
    for (int i = 0; i < kCount; ++i) {
        int* value = table.find(&objects[i].toObject());
        if (i % 2 == 0) {
            EXPECT_EQ(value, nullptr);
        } else {
            ASSERT_NE(value, nullptr);
            EXPECT_EQ(*value, i);
        }
    }
    // This pointer was taken before three collections and 100 erasures, so the check also demands
    // that an entry keeps its address while others go.
    EXPECT_EQ(table.findEntry(nullptr, 0), nullEntry);
    // The 100 odd-numbered objects remain, plus the null key: 101.
    EXPECT_EQ(table.size(), size_t(kCount / 2 + 1));
}

// A value whose destruction looks its own key up in the table.
struct Prober {
    // Without a table the destructor does nothing, so a default-made value can die without writing
    // through the null flag pointer.
    ObjectTable<Prober>* table = nullptr;
    JSObject* key = nullptr;
    bool* foundWhileDying = nullptr;
    ~Prober() {
        if (table) *foundWhileDying = table->find(key) != nullptr;
    }
};

TEST_F(ObjectTableTest, AnErasedEntryIsGoneBeforeItsValueDies) {
    ObjectTable<Prober> table;
    JS::RootedObject object(cx(), JS_NewPlainObject(cx())), other(cx(), JS_NewPlainObject(cx()));
    bool erasedFound = true, changedFound = true;
    *table.findOrAdd(cx(), object) = {&table, object, &erasedFound};
    *table.findOrAdd(cx(), other) = {&table, other, &changedFound};
    // The temporaries assigned above also ran the destructor, while their keys were in the table,
    // and so wrote true. Only the death of the stored value after its entry has left the index
    // turns the flag false.
    table.erase(object);
    EXPECT_FALSE(erasedFound);
    table.changeOrErase(other, [](Prober&) { return true; });
    EXPECT_FALSE(changedFound);
    // The table is declared before the flags and so dies after them. An entry left here would
    // write to a flag whose lifetime is over.
    EXPECT_TRUE(table.empty());
}

} // namespace
} // namespace kite::test
