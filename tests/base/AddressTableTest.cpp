// The address table against a std::unordered_map under random inserts, erasures and rekeying:
// erasures shift entries back across the end of the slot array, where runs wrap.
#include "base/AddressTable.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

namespace kite {
namespace {

struct Record {
    int id = 0;
};

TEST(AddressTable, AgreesWithAMapUnderRandomChanges) {
    // Addresses 16 bytes apart, as GC cells are, from a small range so that keys come back.
    std::vector<Record> records(4096);
    for (size_t i = 0; i < records.size(); ++i) records[i].id = int(i);
    auto key = [](size_t n) { return reinterpret_cast<const void*>(uintptr_t(0x7f0000000000) + n * 16); };

    AddressTable<Record> table;
    std::unordered_map<const void*, Record*> expected;
    std::mt19937 random(19);
    for (int step = 0; step < 200000; ++step) {
        const size_t n = random() % 600;
        Record* record = &records[random() % records.size()];
        switch (random() % 3) {
        case 0:
            table.insert(key(n), record);
            expected[key(n)] = record;
            break;
        case 1: {
            auto entry = expected.find(key(n));
            const bool held = entry != expected.end();
            // Erasing with another value leaves the entry.
            ASSERT_FALSE(held && entry->second != record && table.erase(key(n), record));
            if (held) {
                ASSERT_TRUE(table.erase(key(n), entry->second));
                expected.erase(entry);
            } else {
                ASSERT_FALSE(table.erase(key(n), record));
            }
            break;
        }
        default:
            ASSERT_EQ(table.find(key(n)), expected.count(key(n)) ? expected[key(n)] : nullptr) << step;
        }
        ASSERT_EQ(table.size(), expected.size());
        if (step % 5000 == 0) {
            for (size_t k = 0; k < 600; ++k)
                ASSERT_EQ(table.find(key(k)), expected.count(key(k)) ? expected[key(k)] : nullptr);
            size_t visited = 0;
            table.forEach([&](const void* k, Record* value) {
                ++visited;
                EXPECT_EQ(expected[k], value);
            });
            ASSERT_EQ(visited, expected.size());
        }
    }
}

TEST(AddressTable, EmptyAndClearedTablesFindNothing) {
    AddressTable<Record> table;
    Record record;
    EXPECT_EQ(table.find(&record), nullptr);
    EXPECT_FALSE(table.erase(&record, &record));
    table.insert(nullptr, &record);
    EXPECT_TRUE(table.empty());
    for (int i = 0; i < 1000; ++i)
        table.insert(reinterpret_cast<const void*>(uintptr_t(16 * (i + 1))), &record);
    EXPECT_EQ(table.size(), 1000u);
    table.clear();
    EXPECT_EQ(table.find(reinterpret_cast<const void*>(uintptr_t(16))), nullptr);
    table.insert(&record, &record);
    EXPECT_EQ(table.find(&record), &record);
}

} // namespace
} // namespace kite
