/*
 * Pins the default values of Global after a reset, and the results of the text and size helpers at
 * their edge cases.
 */
#include "app/Global.h"
#include "app/AppHelpers.h"

#include <gtest/gtest.h>

namespace kite::app {
namespace {

TEST(GlobalTest, DefaultsBeforeAnythingIsSet) {
    Global::resetForTest();
    const Global* global = Global::getInstance();
    EXPECT_EQ(global->mAgent, "apple");
    EXPECT_EQ(global->mDevicePlatfrom, "iphone");
    EXPECT_EQ(global->mVersion, "0.1.0");
    EXPECT_EQ(global->mShowVersion, "v0.1.0");
    EXPECT_EQ(global->mUpdateDir, "updatefiles_v10100/");
    EXPECT_TRUE(global->mUseServerUrl);
    EXPECT_TRUE(global->mInitFlag);
    Global::resetForTest();
}

TEST(AppHelpersTest, TextsAndSizes) {
    EXPECT_TRUE(stringEquals("", ""));
    EXPECT_FALSE(stringEquals("ab", "abc"));
    EXPECT_EQ(urlEncode("a b+c"), "a+b%2Bc");
    // Empty pieces are dropped, between two separators as well as before a leading one.
    EXPECT_EQ(splitString("1||2", "|"), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(splitString("|a", "|"), (std::vector<std::string>{"a"}));
    // Inserted text is not searched again: three letters become six, and the replacement ends.
    EXPECT_EQ(replaceAll("aaa", "a", "aa"), "aaaaaa");
    // Below 1024 the text is "1K"; 1048575 is still shown in K, rounded up to 1024.0.
    const std::pair<int64_t, const char*> sizes[] = {
        {1023, "1K"}, {1024, "1.0K"}, {1048575, "1024.0K"}, {1048576, "1.0M"}};
    for (const auto& [bytes, text] : sizes) EXPECT_EQ(getSizeText(bytes), text) << bytes;
}

} // namespace
} // namespace kite::app
