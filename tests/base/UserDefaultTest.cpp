/*
 * Checks the key-value settings over real files: a property list store in the preferences folder
 * and an older XML file in the caches folder. A lookup first consults the XML file; a value found
 * there is moved into the store and its node removed, otherwise the store or the caller's default
 * answers. Writes stay in memory until a flush or the instance's teardown, so tests reopen the
 * instance to prove that a value reached the disk. Two tests drive the store directly to see when
 * it writes and what a failed write leaves.
 */
#include "base/UserDefault.h"

#include "base/Folders.h"
#include "base/PropertyList.h"
#include "base/UserDefaultsStore.h"
#include "base/Value.h"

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
using ::testing::Not;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

// A missing file reads as an empty string, since the iterators of an unopened stream are at their
// end from the start.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

// A fresh data root per test, and a fresh instance over it.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("kite-userdefault-" + std::to_string(getpid()));
        fs::remove_all(root);
        platform::setFolders(root.string(), "");
        ASSERT_TRUE(platform::ensureFolders());
        // Comes after the folders are set, so that the next getInstance builds its store below the
        // new root.
        UserDefault::destroyInstance();
    }
    void TearDown() override {
        // Teardown writes pending values, so it has to run before the root is removed; the other
        // way round it would write after the clean-up.
        UserDefault::destroyInstance();
        fs::remove_all(root);
    }

    // Destroying the instance saves what is pending and drops what is in memory, so values read
    // afterwards come from the files.
    static UserDefault* reopen() {
        UserDefault::destroyInstance();
        return UserDefault::getInstance();
    }
    static std::string legacyPath() { return platform::folders().caches() + "UserDefault.xml"; }
    static std::string storePath() { return platform::folders().preferences() + "UserDefaults.plist"; }
    static void writeLegacy(const std::string& children) {
        writeFile(legacyPath(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<userDefaultRoot>" + children +
                                    "</userDefaultRoot>\n");
    }
    // The store file as a property list; NONE when it is missing or not one.
    static Value storedValues() {
        std::string text = readFile(storePath());
        Value values;
        plist::parse(text.data(), text.size(), values);
        return values;
    }

    fs::path root;
};

TEST_F(UserDefaultTest, UnwrittenKeysGiveTheDefault) {
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_FALSE(ud->getBoolForKey("never"));
    EXPECT_TRUE(ud->getBoolForKey("never", true));
    EXPECT_EQ(ud->getIntegerForKey("never"), 0);
    EXPECT_EQ(ud->getIntegerForKey("never", -3), -3);
    EXPECT_EQ(ud->getStringForKey("never"), "");
    EXPECT_EQ(ud->getStringForKey("never", "fallback"), "fallback");
    // A null key is answered with the default, like a key that was not written.
    EXPECT_EQ(ud->getStringForKey(nullptr, "fallback"), "fallback");
}

TEST_F(UserDefaultTest, WritesAreReadBackAtOnceAndReachTheFileOnFlushOrTeardown) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setBoolForKey("musicon", true);
    ud->setIntegerForKey("version", 1);
    ud->setIntegerForKey("version", -70000);
    ud->setStringForKey("name", "\xE6\x97\xA5 <&> \"x\"");
    EXPECT_TRUE(ud->getBoolForKey("musicon"));
    EXPECT_EQ(ud->getIntegerForKey("version"), -70000);
    EXPECT_EQ(ud->getStringForKey("name"), "\xE6\x97\xA5 <&> \"x\"");

    EXPECT_FALSE(fs::exists(storePath())) << "writing does not flush";

    ud = reopen();
    EXPECT_TRUE(ud->getBoolForKey("musicon")) << "teardown keeps unflushed writes";
    EXPECT_TRUE(fs::exists(storePath()));

    // Writes the values already stored, then flushes: this must neither lose them nor change their
    // types.
    ud->setBoolForKey("musicon", true);
    ud->setIntegerForKey("version", -70000);
    ud->setStringForKey("name", "\xE6\x97\xA5 <&> \"x\"");
    ud->flush();
    ud = reopen();
    EXPECT_TRUE(ud->getBoolForKey("musicon"));
    EXPECT_EQ(ud->getIntegerForKey("version"), -70000);
    EXPECT_EQ(ud->getStringForKey("name"), "\xE6\x97\xA5 <&> \"x\"");

    Value stored = storedValues();
    ASSERT_EQ(stored.getType(), Value::Type::MAP) << readFile(storePath());
    // Values keep their type in the file: the flag is a boolean and the number an integer, not
    // text.
    EXPECT_EQ(stored.asValueMap().at("musicon"), Value(true));
    EXPECT_EQ(stored.asValueMap().at("version"), Value(-70000));
    EXPECT_EQ(stored.asValueMap().at("name"), Value("\xE6\x97\xA5 <&> \"x\""));
    for (const auto& entry : fs::directory_iterator(platform::folders().preferences()))
        EXPECT_EQ(entry.path().filename(), "UserDefaults.plist") << "no temp file is left behind";
}

TEST_F(UserDefaultTest, StoreWritesOnlyWhenSomethingChanged) {
    platform::UserDefaultsStore store;
    store.setInteger("n", 5);
    ASSERT_TRUE(store.synchronize());
    // With the file gone, its return would betray a write, which makes the skipped write visible.
    ASSERT_TRUE(fs::remove(store.path()));

    store.setInteger("n", 5);
    EXPECT_TRUE(store.synchronize());
    EXPECT_FALSE(fs::exists(store.path())) << "the same value again is no change";

    store.setInteger("n", 6);
    EXPECT_TRUE(store.synchronize());
    // A second store object has none of the first one's memory, so the 6 must come from the file.
    EXPECT_EQ(platform::UserDefaultsStore().objectForKey("n")->asInt(), 6);
}

TEST_F(UserDefaultTest, StoreKeepsPendingValuesWhenTheWriteFails) {
    // A plain file takes the folder's place, so the store can not create its file below it and
    // synchronize has to fail.
    fs::remove_all(platform::folders().preferences());
    writeFile(root.string() + "/Library/Preferences", "a file where the folder should be");
    platform::UserDefaultsStore store;
    store.setBool("b", true);
    CaptureStdout();
    EXPECT_FALSE(store.synchronize());
    EXPECT_THAT(GetCapturedStdout(), HasSubstr("can not write"));

    // Only the obstacle is removed and the value is not set again, so a successful write shows
    // that the store still held it as pending.
    fs::remove(root.string() + "/Library/Preferences");
    EXPECT_TRUE(store.synchronize()) << "the next flush tries again";
    EXPECT_TRUE(platform::UserDefaultsStore().objectForKey("b")->asBool());
}

TEST_F(UserDefaultTest, LegacyKeyIsReadOnceAndMovedToTheStore) {
    writeLegacy("<musicon>true</musicon>");
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_TRUE(ud->getBoolForKey("musicon"));
    // The first read removes the node but leaves the file with an empty root; the file itself goes
    // on the next lookup, as checked at the end.
    EXPECT_THAT(readFile(legacyPath()), Not(HasSubstr("musicon")));
    ASSERT_EQ(storedValues().getType(), Value::Type::MAP) << "the import is flushed";
    EXPECT_EQ(storedValues().asValueMap().at("musicon"), Value(true));

    ASSERT_TRUE(fs::exists(legacyPath()));
    EXPECT_TRUE(ud->getBoolForKey("musicon")) << "now answered by the store";
    EXPECT_FALSE(fs::exists(legacyPath())) << "a lookup that finds the root empty deletes the file";
}

TEST_F(UserDefaultTest, LegacyTextConvertsByTheReadingType) {
    // Just the exact text true reads as true. The rows with yes and TRUE pass a default of true,
    // so the false they give must come from the converted text and not from the default.
    writeLegacy("<a>yes</a><b>TRUE</b><c>true</c><n>42</n><s>hello &amp; bye</s><keep>x</keep>");
    UserDefault* ud = UserDefault::getInstance();
    EXPECT_FALSE(ud->getBoolForKey("a", true));
    EXPECT_FALSE(ud->getBoolForKey("b", true));
    EXPECT_TRUE(ud->getBoolForKey("c"));
    EXPECT_EQ(ud->getIntegerForKey("n"), 42);
    EXPECT_EQ(ud->getStringForKey("s"), "hello & bye");

    std::string legacy = readFile(legacyPath());
    for (const char* key : {"<a>", "<b>", "<c>", "<n>", "<s>"}) EXPECT_THAT(legacy, Not(HasSubstr(key)));
    EXPECT_THAT(legacy, HasSubstr("<keep>x</keep>"));

    // The nodes are gone from the old file, so these answers prove that the converted values were
    // stored, including the false for a.
    ud = reopen();
    EXPECT_FALSE(ud->getBoolForKey("a", true));
    EXPECT_EQ(ud->getIntegerForKey("n"), 42);
    EXPECT_EQ(ud->getStringForKey("s"), "hello & bye");
}

TEST_F(UserDefaultTest, LegacyNodeWithoutTextIsDroppedAndTheStoreAnswers) {
    UserDefault* ud = UserDefault::getInstance();
    ud->setBoolForKey("sound", true);
    ud->flush();
    // The instance already exists when this file appears, so it is looked up on each read and not
    // just once at the start.
    writeLegacy("<sound/><title></title><keep>x</keep>");

    // A node without text carries no value: it is removed, and the answer comes from the store for
    // sound and from the default for title, which the store does not have.
    EXPECT_TRUE(ud->getBoolForKey("sound"));
    EXPECT_EQ(ud->getStringForKey("title", "none"), "none");
    std::string legacy = readFile(legacyPath());
    EXPECT_THAT(legacy, Not(HasSubstr("sound")));
    EXPECT_THAT(legacy, Not(HasSubstr("title")));
    EXPECT_THAT(legacy, HasSubstr("<keep>x</keep>"));
}

TEST_F(UserDefaultTest, WriteDropsTheLegacyNodeAndDoesNotFlush) {
    writeLegacy("<name>old</name><keep>x</keep>");
    UserDefault* ud = UserDefault::getInstance();
    ud->setStringForKey("name", "new");
    // The old node has to go at the time of the write, because a lookup asks the XML file first
    // and would otherwise bring back the old value over the new one.
    EXPECT_THAT(readFile(legacyPath()), Not(HasSubstr("name")));
    EXPECT_EQ(ud->getStringForKey("name"), "new");
    EXPECT_FALSE(fs::exists(storePath()));

    ud = reopen();
    EXPECT_EQ(ud->getStringForKey("name"), "new") << "the legacy value does not come back";
}

TEST_F(UserDefaultTest, UnreadableLegacyFileLogsAndTheDefaultAnswers) {
    struct Case {
        const char* text;
        const char* line;
    } cases[] = {
        {"", "kite: can not read xml file\n"},
        {"not xml at all", "kite: read root node error\n"},
        {"<!-- only a comment -->", "kite: read root node error\n"},
    };
    // One instance serves all the rows, since the file is read again at each lookup. An empty file
    // reports a failed read, while text without a root element reports a root node error.
    UserDefault* ud = UserDefault::getInstance();
    for (const Case& c : cases) {
        writeFile(legacyPath(), c.text);
        CaptureStdout();
        EXPECT_EQ(ud->getIntegerForKey("n", 9), 9) << c.text;
        EXPECT_THAT(GetCapturedStdout(), HasSubstr(c.line)) << c.text;
        // A file that can not be parsed stays in place, unlike one whose root is found empty.
        EXPECT_TRUE(fs::exists(legacyPath())) << c.text;
    }
}

} // namespace
} // namespace kite
