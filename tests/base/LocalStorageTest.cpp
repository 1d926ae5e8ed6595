/*
 * Checks that keys and values come back unchanged, that a file store survives being closed and
 * reopened, and that a failed open leaves the store closed but ready for another try. The store is
 * shared state behind free functions, so the fixture closes it around each test and provides a
 * scratch directory. A test opens it with localStorageInit, works on it, and has to call
 * localStorageFree before another path can take effect.
 */
#include "base/LocalStorage.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace kite {
namespace {

namespace fs = std::filesystem;

using ::testing::HasSubstr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

class LocalStorageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Closes a store left open earlier, because an init on an open store keeps the first
        // database.
        localStorageFree();
        // The process id keeps test processes that run at the same time apart; the removal below
        // clears leftovers from an earlier process with the same id.
        dir = fs::temp_directory_path() / ("kite-localstorage-" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        // The store is closed first, so its database file is no longer in use when the directory
        // goes.
        localStorageFree();
        fs::remove_all(dir);
    }
    std::string file(const char* name) const { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(LocalStorageTest, KeysAndValuesRoundTripAsData) {
    localStorageInit("");
    // The explicit length 3 keeps the NUL and the b; built from the literal alone, the string
    // would end after the a.
    const std::string withNul("a\0b", 3);
    struct Case {
        std::string key, value;
    } cases[] = {
        {"plain", "value"},
        {"x'); DROP TABLE data; --", "'; DELETE FROM data; --"},
        {"quote\"s and %s %d", "?1 ?2"},
        {"\xE6\x97\xA5\xE6\x9C\xAC", "\xF0\x9F\x8E\xAE"},
        {withNul, withNul + "c"},
    };
    // Everything is stored before anything is read, so a key that overwrote another entry shows up
    // in the second loop.
    for (const Case& c : cases) localStorageSetItem(c.key, c.value);
    for (const Case& c : cases) EXPECT_EQ(localStorageGetItem(c.key), c.value) << c.key;
    EXPECT_EQ(localStorageGetItem("a"), "") << "a key is matched whole, not up to a NUL";

    localStorageSetItem("after", "still works");
    EXPECT_EQ(localStorageGetItem("after"), "still works");
}

TEST_F(LocalStorageTest, MissingKeyEmptyValueOverwriteAndRemove) {
    localStorageInit("");
    localStorageSetItem("empty", "");
    // A missing key and a stored empty value read the same, so the getter cannot tell them apart.
    EXPECT_EQ(localStorageGetItem("missing"), "");
    EXPECT_EQ(localStorageGetItem("empty"), "");

    localStorageSetItem("k", "first");
    localStorageSetItem("k", "second");
    EXPECT_EQ(localStorageGetItem("k"), "second");

    localStorageSetItem("other", "kept");
    localStorageRemoveItem("k");
    // Removing an absent key must leave the other entries alone.
    localStorageRemoveItem("never stored");
    EXPECT_EQ(localStorageGetItem("k"), "");
    EXPECT_EQ(localStorageGetItem("other"), "kept");
}

TEST_F(LocalStorageTest, FileStorePersistsAcrossFreeAndInit) {
    localStorageInit(file("jsb.sqlite"));
    localStorageSetItem("score", "42");
    localStorageFree();
    EXPECT_EQ(localStorageGetItem("score"), "") << "a freed store answers nothing";

    localStorageInit(file("jsb.sqlite"));
    EXPECT_EQ(localStorageGetItem("score"), "42");
}

TEST_F(LocalStorageTest, SecondInitKeepsTheFirstDatabase) {
    localStorageInit(file("first.sqlite"));
    localStorageSetItem("k", "v");
    localStorageInit(file("second.sqlite"));
    EXPECT_EQ(localStorageGetItem("k"), "v");
    // The ignored init must not create its file either.
    EXPECT_FALSE(fs::exists(file("second.sqlite")));
}

TEST_F(LocalStorageTest, FailedInitLeavesTheStoreClosedAndCanBeRetried) {
    {
        // The enclosing block closes the stream, so all 4096 bytes are written before the store
        // opens the file.
        std::ofstream garbage(file("garbage.sqlite"), std::ios::binary);
        garbage << std::string(4096, 'x');
    }
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {file("missing-folder/jsb.sqlite"), "Error initializing DB"},
    };
    for (const Case& c : cases) {
        // The capture spans the init and the three calls after it, so both the open error and the
        // complaint about a closed store land in one text.
        CaptureStdout();
        localStorageInit(c.path);
        localStorageSetItem("k", "v");
        std::string value = localStorageGetItem("k");
        localStorageRemoveItem("k");
        std::string out = GetCapturedStdout();
        EXPECT_THAT(out, HasSubstr(c.message)) << c.path;
        EXPECT_THAT(out, HasSubstr("Error initializing DB")) << c.path;
        EXPECT_THAT(out, HasSubstr("not initialized")) << c.path;
        EXPECT_EQ(value, "") << c.path;

        localStorageInit(file("good.sqlite"));
        localStorageSetItem("k", "v");
        EXPECT_EQ(localStorageGetItem("k"), "v") << "retry after " << c.path;
        localStorageFree();
    }
    // A damaged file goes aside whole, and a new store takes its place.
    CaptureStdout();
    localStorageInit(file("garbage.sqlite"));
    EXPECT_TRUE(localStorageSetItem("k", "v"));
    EXPECT_EQ(localStorageGetItem("k"), "v");
    localStorageFree();
    // The comparison is exact, so the set, get and free calls must print nothing of their own.
    EXPECT_EQ(GetCapturedStdout(),
              "kite: localStorage: damaged database (file is not a database): " + file("garbage.sqlite") +
                  " kept aside as " + file("garbage.sqlite") + ".damaged\n");
    std::ifstream aside(file("garbage.sqlite") + ".damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), std::string(4096, 'x'));
}

} // namespace
} // namespace kite
