/*
 * Pins down what typed reads from a JSON document give when a value is missing, null, out of range
 * or of another type. The fixture parses one document covering these situations, and its tests
 * read it through the shared helper with defaults that tell a fallback from a real value. Two
 * separate tests replace the shared helper and parse very deep input.
 */
#include "document/DictionaryHelper.h"

#include <gtest/gtest.h>

#include <climits>

namespace kite::studio {
namespace {

class DictionaryHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parseJson(doc, R"({"i": 3, "f": 2.5, "neg": -7.9, "big": 1e20, "small": -1e20,
            "u": 4000000000, "i64": -9000000000, "t": true, "no": false, "one": 1, "s": "text", "n": null,
            "arr": [1.5, "x", null, 4], "obj": {"k": 1}, "empty": ""})"));
    }
    // Fetched anew for each test, as the fixture is rebuilt each time, so no test keeps a helper
    // that another has destroyed.
    DictionaryHelper* helper = DictionaryHelper::getInstance();
    rapidjson::Document doc;
};

// Fractions are cut towards zero, so -7.9 gives -7, and numbers beyond int stop at its limits:
// 4000000000 gives INT_MAX. Null, text, arrays and even true give the default 42.
TEST_F(DictionaryHelperTest, IntegersConvertTruncatedAndSaturated) {
    struct Case {
        const char* key;
        int expected;
    } cases[] = {{"i", 3},           {"f", 2},       {"neg", -7},      {"big", INT_MAX},
                 {"small", INT_MIN}, {"u", INT_MAX}, {"i64", INT_MIN}, {"missing", 42},
                 {"n", 42},          {"s", 42},      {"t", 42},        {"arr", 42}};
    for (const Case& c : cases) EXPECT_EQ(helper->getIntValue(doc, c.key, 42), c.expected) << c.key;
}

TEST_F(DictionaryHelperTest, FloatsAndTheirDefaults) {
    EXPECT_FLOAT_EQ(helper->getFloatValue(doc, "i", 9), 3.0f);
    EXPECT_FLOAT_EQ(helper->getFloatValue(doc, "f", 9), 2.5f);
    EXPECT_FLOAT_EQ(helper->getFloatValue(doc, "n", 9), 9.0f);
    EXPECT_FLOAT_EQ(helper->getFloatValue(doc, "s", 9), 9.0f);
    EXPECT_FLOAT_EQ(helper->getFloatValue(doc, "missing", 9), 9.0f);
}

// The default applies to null and missing members only. A value of another type, such as 1 or
// "text", is false even when the default is true.
TEST_F(DictionaryHelperTest, BooleansAreTrueOnlyForJsonTrue) {
    EXPECT_TRUE(helper->getBooleanValue(doc, "t", false));
    EXPECT_FALSE(helper->getBooleanValue(doc, "no", true));
    EXPECT_FALSE(helper->getBooleanValue(doc, "one", true));
    EXPECT_FALSE(helper->getBooleanValue(doc, "s", true));
    EXPECT_TRUE(helper->getBooleanValue(doc, "n", true));
    EXPECT_TRUE(helper->getBooleanValue(doc, "missing", true));
}

TEST_F(DictionaryHelperTest, StringsAndArrays) {
    EXPECT_STREQ(helper->getStringValue(doc, "s", "d"), "text");
    // An empty text is a value and does not give way to the default, whereas a number is not
    // converted to text.
    EXPECT_STREQ(helper->getStringValue(doc, "empty", "d"), "");
    EXPECT_STREQ(helper->getStringValue(doc, "i", "d"), "d");
    EXPECT_EQ(helper->getStringValue(doc, "n"), nullptr);
    EXPECT_EQ(helper->getArrayCount(doc, "arr", -1), 4);
    EXPECT_EQ(helper->getArrayCount(doc, "obj", -1), -1);
    EXPECT_FLOAT_EQ(helper->getFloatValueFromArray(doc, "arr", 0, 9), 1.5f);
    EXPECT_FLOAT_EQ(helper->getFloatValueFromArray(doc, "arr", 1, 9), 9.0f);
    EXPECT_FLOAT_EQ(helper->getFloatValueFromArray(doc, "arr", 3, 9), 4.0f);
    EXPECT_FLOAT_EQ(helper->getFloatValueFromArray(doc, "arr", 4, 9), 9.0f);
    EXPECT_STREQ(helper->getStringValueFromArray(doc, "arr", 1, "d"), "x");
    EXPECT_STREQ(helper->getStringValueFromArray(doc, "arr", 2, "d"), "d");
    EXPECT_STREQ(helper->getStringValueFromArray(doc, "arr", 100, "d"), "d");
    EXPECT_STREQ(helper->getStringValueFromArray(doc, "s", 0, "d"), "d");
}

// A miss gives a null value instead of failing, so lookups can be nested as in the last line.
TEST_F(DictionaryHelperTest, ElementAccessorsCheckBounds) {
    EXPECT_TRUE(helper->getSubDictionary(doc, "arr", 3).IsInt());
    EXPECT_TRUE(helper->getSubDictionary(doc, "arr", 4).IsNull());
    EXPECT_TRUE(helper->getDictionaryFromArray(doc, "arr", 1).IsString());
    EXPECT_TRUE(helper->getDictionaryFromArray(doc, "obj", 0).IsNull());
    const rapidjson::Value& arr = helper->getSubDictionary(doc, "arr");
    EXPECT_TRUE(helper->getSubItemFromArray(arr, 0).IsDouble());
    // The largest unsigned index, which -1 would become, must not wrap round to a valid element.
    EXPECT_TRUE(helper->getSubItemFromArray(arr, 0xFFFFFFFFu).IsNull());
    EXPECT_TRUE(helper->getSubItemFromArray(doc, 0).IsNull());
    EXPECT_EQ(helper->getIntValue(helper->getSubDictionary(doc, "obj"), "k", 0), 1);
}

// Asked by key, a null member exists; asked about the value itself, null does not. An index counts
// only on an array and a key only on an object.
TEST_F(DictionaryHelperTest, ExistenceChecks) {
    EXPECT_TRUE(helper->checkObjectExist(doc, "n"));
    EXPECT_FALSE(helper->checkObjectExist(doc, "missing"));
    EXPECT_FALSE(helper->checkObjectExist(doc["n"]));
    EXPECT_TRUE(helper->checkObjectExist(doc["obj"]));
    EXPECT_FALSE(helper->checkObjectExist(doc["arr"], -1));
    EXPECT_TRUE(helper->checkObjectExist(doc["arr"], 3));
    EXPECT_FALSE(helper->checkObjectExist(doc["arr"], 4));
    EXPECT_FALSE(helper->checkObjectExist(doc["obj"], 0));
    EXPECT_FALSE(helper->checkObjectExist(doc["s"], "k"));
}

// RapidJSON's own member lookup asserts that it is given an object, so the helper has to look at
// the type first.
TEST_F(DictionaryHelperTest, EveryGetterOnANonObjectGivesItsDefault) {
    for (const rapidjson::Value* root : {&doc["n"], &doc["arr"], &doc["s"], &doc["i"]}) {
        EXPECT_EQ(helper->getIntValue(*root, "i", 5), 5);
        EXPECT_FLOAT_EQ(helper->getFloatValue(*root, "f", 5), 5.0f);
        EXPECT_TRUE(helper->getBooleanValue(*root, "t", true));
        EXPECT_STREQ(helper->getStringValue(*root, "s", "d"), "d");
        EXPECT_EQ(helper->getArrayCount(*root, "arr", 5), 5);
        EXPECT_TRUE(helper->getSubDictionary(*root, "obj").IsNull());
    }
}

TEST(DictionaryHelperInstance, DestroyMakesANewOne) {
    DictionaryHelper* first = DictionaryHelper::getInstance();
    EXPECT_EQ(first, DictionaryHelper::getInstance());
    DictionaryHelper::destroyInstance();
    // Compared with null only, since the new helper may get the address of the old one.
    EXPECT_NE(DictionaryHelper::getInstance(), nullptr);
}

// A parser that calls itself for each bracket would nest 200000 calls here and could exhaust the
// stack.
TEST(JsonParse, DeepNestingParsesWithoutRecursion) {
    std::string text(200000, '[');
    text.append(200000, ']');
    rapidjson::Document doc;
    EXPECT_TRUE(parseJson(doc, text));
    EXPECT_FALSE(parseJson(doc, "{\"a\": "));
}

} // namespace
} // namespace kite::studio
