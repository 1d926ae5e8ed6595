/*
 * Exercises the variant type Value: its type tags and constructors, the conversions between types,
 * the printed description, copying, moving, assignment and equality. The readings as byte, int,
 * float, double, bool and string run as a parameterized suite over one table, where a row pairs a
 * value with its six expected readings; the remaining tests build their own values. Small helpers
 * make vectors, bytes and maps for both. Container reuse and takeover can't be seen in contents,
 * so those tests compare addresses. The tests share no mutable state and can run in any order.
 */
#include "base/Value.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace kite {
namespace {

using Type = Value::Type;

// Each int goes through emplace_back into the Value constructor for int, so the elements are
// INTEGER values in list order; an empty list gives an empty vector.
ValueVector makeVector(std::initializer_list<int> ints) {
    ValueVector vector;
    for (int i : ints) vector.emplace_back(i);
    return vector;
}

// ---------------------------------------------------------------------------------------------
// Types, layout, constants

TEST(ValueTest, TypeTags) {
    // The other tests use the enumerator names and would still pass after a reordering, so the
    // numbers themselves are pinned here.
    EXPECT_EQ(static_cast<int>(Type::NONE), 0);
    EXPECT_EQ(static_cast<int>(Type::BYTE), 1);
    EXPECT_EQ(static_cast<int>(Type::INTEGER), 2);
    EXPECT_EQ(static_cast<int>(Type::FLOAT), 3);
    EXPECT_EQ(static_cast<int>(Type::DOUBLE), 4);
    EXPECT_EQ(static_cast<int>(Type::BOOLEAN), 5);
    EXPECT_EQ(static_cast<int>(Type::STRING), 6);
    EXPECT_EQ(static_cast<int>(Type::VECTOR), 7);
    EXPECT_EQ(static_cast<int>(Type::MAP), 8);
    EXPECT_EQ(static_cast<int>(Type::INT_KEY_MAP), 9);
    static_assert(sizeof(Type) == 4);
    // Eight bytes of payload and four of tag make 12, which the payload's 8-byte alignment rounds
    // up to 16. A member added beyond the 4 padding bytes stops the build here.
    static_assert(sizeof(Value) == 16, "8-byte payload, then the 32-bit type (padded)");
}

TEST(ValueTest, Constants) {
    EXPECT_TRUE(Value::Null.isNull());
    EXPECT_EQ(Value::Null.getType(), Type::NONE);
    // The const container accessors return references to these shared objects when the type
    // doesn't match, so they have to stay empty.
    EXPECT_TRUE(ValueVectorNull.empty());
    EXPECT_TRUE(ValueMapNull.empty());
    EXPECT_TRUE(ValueMapIntKeyNull.empty());
    EXPECT_FLOAT_EQ(ValueMapNull.max_load_factor(), 1.0f);
    EXPECT_FLOAT_EQ(ValueMapIntKeyNull.max_load_factor(), 1.0f);
}

TEST(ValueTest, Construction) {
    EXPECT_EQ(Value().getType(), Type::NONE);
    EXPECT_TRUE(Value().isNull());
    // The cast selects the constructor for unsigned char; a bare 7 is an int and gives INTEGER, as
    // on the next line.
    EXPECT_EQ(Value(static_cast<unsigned char>(7)).getType(), Type::BYTE);
    EXPECT_EQ(Value(7).getType(), Type::INTEGER);
    EXPECT_EQ(Value(7.0f).getType(), Type::FLOAT);
    EXPECT_EQ(Value(7.0).getType(), Type::DOUBLE);
    EXPECT_EQ(Value(true).getType(), Type::BOOLEAN);
    // This needs a constructor for const char*. Without one, the literal would turn into bool,
    // since a pointer-to-bool conversion beats the user-defined one to std::string, and the tag
    // would be BOOLEAN.
    EXPECT_EQ(Value("text").getType(), Type::STRING);
    EXPECT_EQ(Value(std::string("text")).getType(), Type::STRING);
    EXPECT_EQ(Value(ValueVector()).getType(), Type::VECTOR);
    EXPECT_EQ(Value(ValueMap()).getType(), Type::MAP);
    EXPECT_EQ(Value(ValueMapIntKey()).getType(), Type::INT_KEY_MAP);
    // Being null is a matter of type and not of content: a zero is still an INTEGER.
    EXPECT_FALSE(Value(0).isNull());

    // A null C string gives an empty STRING and not NONE. The cast is needed to pick the const
    // char* overload.
    Value fromNull(static_cast<const char*>(nullptr));
    EXPECT_EQ(fromNull.getType(), Type::STRING);
    EXPECT_EQ(fromNull.asString(), "");

    ValueVector vector = makeVector({1, 2});
    Value copiedVector(vector);
    // Emptying the source after the copy shows that the value holds its own elements.
    vector.clear();
    EXPECT_EQ(copiedVector.asValueVector().size(), 2u);

    ValueMap map{{"a", Value(1)}};
    Value copiedMap(map);
    // Added after the copy was made, so copiedMap stays at one entry while the map moved below
    // brings two.
    map["b"] = Value(2);
    EXPECT_EQ(copiedMap.asValueMap().size(), 1u);

    Value movedMap(std::move(map));
    EXPECT_EQ(movedMap.asValueMap().size(), 2u);
}

TEST(ValueTest, MapsStartWithLoadFactorOneAndCopiesCarryTheSource) {
    Value fresh;
    fresh.reset(Type::MAP);
    EXPECT_FLOAT_EQ(fresh.asValueMap().max_load_factor(), 1.0f);
    // Resetting from one map kind to the other replaces the container, so the factor has to be set
    // up again for the new one.
    fresh.reset(Type::INT_KEY_MAP);
    EXPECT_FLOAT_EQ(fresh.asIntKeyMap().max_load_factor(), 1.0f);

    ValueMap source{{"a", Value(1)}, {"b", Value(2)}};
    // Any factor other than 1.0 would do: a copy that took the elements and forgot the factor
    // would read 1.0 below.
    source.max_load_factor(0.5f);
    Value constructed(source);
    EXPECT_FLOAT_EQ(constructed.asValueMap().max_load_factor(), 0.5f);
    Value copied(constructed);
    EXPECT_FLOAT_EQ(copied.asValueMap().max_load_factor(), 0.5f);

    Value assigned;
    assigned.reset(Type::MAP); // an existing map at 1.0 is reused and takes the source's factor
    assigned = constructed;
    EXPECT_FLOAT_EQ(assigned.asValueMap().max_load_factor(), 0.5f);

    // The braces matter: with ValueMap() in their place the line would parse as a function
    // declaration.
    Value fromContainer(Value(ValueMap{}));
    // Assigning a bare container takes another overload than assigning a Value, and it too has to
    // carry both the factor and the elements.
    fromContainer = source;
    EXPECT_FLOAT_EQ(fromContainer.asValueMap().max_load_factor(), 0.5f);
    EXPECT_EQ(fromContainer.asValueMap().size(), 2u);

    ValueMapIntKey intSource{{1, Value(1)}};
    intSource.max_load_factor(0.25f);
    Value intConstructed(intSource);
    EXPECT_FLOAT_EQ(intConstructed.asIntKeyMap().max_load_factor(), 0.25f);
    Value intCopied;
    // As with the string-keyed map above, the target already owns a map at 1.0, so the assignment
    // has to overwrite the factor of an existing container.
    intCopied.reset(Type::INT_KEY_MAP);
    intCopied = intConstructed;
    EXPECT_FLOAT_EQ(intCopied.asIntKeyMap().max_load_factor(), 0.25f);
}

// ---------------------------------------------------------------------------------------------
// The conversion table

struct ConversionRow {
    // Becomes the end of the test's name, so it must be unique and keep to letters, digits and
    // underscores: Float1_5 and not Float1.5.
    std::string name;
    Value value;
    // The value cut toward zero, then reduced to its low 8 bits: 300 is 256 + 44 and gives 44,
    // while -5 gives 256 - 5 = 251.
    unsigned char asByte;
    int asInt;
    float asFloat;
    double asDouble;
    // Numbers are true when they differ from zero, so -0.5 is true though its int reading is 0.
    // Strings are true unless they are exactly "0" or "false"; the empty string, "0.0" and "False"
    // all read as true. NONE and containers are false.
    bool asBool;
    // Floats print seven digits after the point and doubles sixteen. A byte gives the one
    // character with that code, not its decimal digits.
    std::string asString;
};

// GoogleTest finds this overload through the namespace of its argument and prints the row's name
// in failure messages in place of a dump of the object's bytes.
void PrintTo(const ConversionRow& row, std::ostream* os) {
    *os << row.name;
}

// The parameter type does the conversion, so callers can write byteValue(65) without a cast.
Value byteValue(unsigned char b) {
    return Value(b);
}

// Holds one entry on purpose: the Map row expects zeros, false and an empty string, which shows
// that neither the size nor the content of a map leaks into the scalar readings.
Value mapValue() {
    ValueMap map{{"one", Value(1)}};
    return Value(map);
}

Value intKeyMapValue() {
    ValueMapIntKey map{{1, Value(1)}};
    return Value(map);
}

std::vector<ConversionRow> conversionRows() {
    // Kept as named floats because the rows need their exact widening to double. The double
    // nearest to -2.7 differs from static_cast<double>(-2.7f), and the comparison in the test is
    // exact.
    const float f27 = -2.7f;
    // The nearest float to 300.9 lies slightly below it, which is why the string column shows
    // 300.8999939.
    const float f3009 = 300.9f;
    // Columns follow the field order: byte, int, float, double, bool, string. Worked rows: -2.7f
    // cuts to -2, whose low byte is 256 - 2 = 254; 257.75 cuts to 257, whose low byte is 1.
    // Strings are read up to the first character that doesn't fit a number, with leading spaces
    // and a sign allowed, so "12abc" gives 12, "+7x" gives 7 and "abc" gives 0. Byte0 expects a
    // string of length one holding a NUL, built with std::string(1, '\0') because a plain literal
    // would end at the NUL and come out empty.
    return {
        {"None", Value(), 0, 0, 0.0f, 0.0, false, ""},

        {"Byte65", byteValue(65), 65, 65, 65.0f, 65.0, true, "A"},
        {"Byte0", byteValue(0), 0, 0, 0.0f, 0.0, false, std::string(1, '\0')},
        {"Byte255", byteValue(255), 255, 255, 255.0f, 255.0, true, "\xff"},

        {"Int300", Value(300), 44, 300, 300.0f, 300.0, true, "300"},
        {"IntMinus5", Value(-5), 251, -5, -5.0f, -5.0, true, "-5"},
        {"Int0", Value(0), 0, 0, 0.0f, 0.0, false, "0"},
        {"IntMin", Value(INT_MIN), 0, INT_MIN, -2147483648.0f, -2147483648.0, true, "-2147483648"},

        {"Float1_5", Value(1.5f), 1, 1, 1.5f, 1.5, true, "1.5000000"},
        {"FloatMinus2_7", Value(f27), 254, -2, f27, static_cast<double>(f27), true, "-2.7000000"},
        {"Float300_9", Value(f3009), 44, 300, f3009, static_cast<double>(f3009), true, "300.8999939"},
        {"Float0", Value(0.0f), 0, 0, 0.0f, 0.0, false, "0.0000000"},
        {"FloatHalfNegative", Value(-0.5f), 0, 0, -0.5f, -0.5, true, "-0.5000000"},

        {"Double0_1", Value(0.1), 0, 0, 0.1f, 0.1, true, "0.1000000000000000"},
        {"DoubleMinus1_25", Value(-1.25), 255, -1, -1.25f, -1.25, true, "-1.2500000000000000"},
        {"Double257_75", Value(257.75), 1, 257, 257.75f, 257.75, true, "257.7500000000000000"},
        {"Double0", Value(0.0), 0, 0, 0.0f, 0.0, false, "0.0000000000000000"},

        {"BoolTrue", Value(true), 1, 1, 1.0f, 1.0, true, "true"},
        {"BoolFalse", Value(false), 0, 0, 0.0f, 0.0, false, "false"},

        {"String12abc", Value("12abc"), 12, 12, 12.0f, 12.0, true, "12abc"},
        {"StringLetters", Value("abc"), 0, 0, 0.0f, 0.0, true, "abc"},
        {"StringEmpty", Value(""), 0, 0, 0.0f, 0.0, true, ""},
        {"StringZero", Value("0"), 0, 0, 0.0f, 0.0, false, "0"},
        {"StringFalse", Value("false"), 0, 0, 0.0f, 0.0, false, "false"},
        {"StringCapitalFalse", Value("False"), 0, 0, 0.0f, 0.0, true, "False"},
        {"StringZeroPointZero", Value("0.0"), 0, 0, 0.0f, 0.0, true, "0.0"},
        {"StringTrue", Value("true"), 0, 0, 0.0f, 0.0, true, "true"},
        {"String300", Value("300"), 44, 300, 300.0f, 300.0, true, "300"},
        {"StringMinus3_75", Value("-3.75"), 253, -3, -3.75f, -3.75, true, "-3.75"},
        {"StringLeadingSpace", Value("  42"), 42, 42, 42.0f, 42.0, true, "  42"},
        {"StringPlusSign", Value("+7x"), 7, 7, 7.0f, 7.0, true, "+7x"},
        // kite::utils::atof keeps seven digits after the point.
        {"StringLongFraction", Value("1.123456789"), 1, 1, static_cast<float>(1.1234567), 1.1234567, true,
         "1.123456789"},

        {"Vector", Value(makeVector({1, 2})), 0, 0, 0.0f, 0.0, false, ""},
        {"EmptyVector", Value(ValueVector()), 0, 0, 0.0f, 0.0, false, ""},
        {"Map", mapValue(), 0, 0, 0.0f, 0.0, false, ""},
        {"IntKeyMap", intKeyMapValue(), 0, 0, 0.0f, 0.0, false, ""},
    };
}

// The fixture adds no state; it ties the parameter type to a name that TEST_P and the
// instantiation below both refer to.
class ValueConversionTest : public ::testing::TestWithParam<ConversionRow> {};

TEST_P(ValueConversionTest, MatchesTheTable) {
    const ConversionRow& row = GetParam();
    // Reading through a const reference also requires all six conversions to be const members.
    const Value& v = row.value;
    EXPECT_EQ(v.asByte(), row.asByte);
    EXPECT_EQ(v.asInt(), row.asInt);
    // Float and double are compared exactly and not within a tolerance, so the table's literals
    // must have the very type and value expected: 0.1f in the float column, 0.1 in the double
    // column.
    EXPECT_EQ(v.asFloat(), row.asFloat);
    EXPECT_EQ(v.asDouble(), row.asDouble);
    EXPECT_EQ(v.asBool(), row.asBool);
    // The std::string comparison includes the length, which tells the one-NUL string of Byte0 from
    // an empty one.
    EXPECT_EQ(v.asString(), row.asString);
}

// The lambda turns the row's name into the test name, so a failing row shows up as
// Table/ValueConversionTest.MatchesTheTable/Int300 and can be selected by a filter.
INSTANTIATE_TEST_SUITE_P(Table, ValueConversionTest, ::testing::ValuesIn(conversionRows()),
                         [](const ::testing::TestParamInfo<ConversionRow>& info) { return info.param.name; });

TEST(ValueTest, ConversionsOfValuesOutsideTheIntRange) {
    // Implementation choices where a C++ cast would be undefined: saturate, NaN gives 0.
    EXPECT_EQ(Value(1e10).asInt(), INT_MAX);
    EXPECT_EQ(Value(-1e10).asInt(), INT_MIN);
    EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).asInt(), 0);
    // Infinity saturates like a large finite number here, while asByte below turns it into 0.
    EXPECT_EQ(Value(std::numeric_limits<float>::infinity()).asInt(), INT_MAX);
    // asByte keeps the low 8 bits of the truncated value: 1e10 = 0x2540BE400.
    EXPECT_EQ(Value(1e10).asByte(), 0x00);
    // The low byte of 1e10 is 0, so adding 0x41 makes the low byte 0x41. Doubles hold integers of
    // this size exactly, so the sum isn't rounded.
    EXPECT_EQ(Value(1e10 + 0x41).asByte(), 0x41);
    // Since 1e10 is a multiple of 256, -1e10 - 1 is congruent to -1, whose low byte is 0xFF.
    // Saturating to the int range first would give 0x00 here.
    EXPECT_EQ(Value(-1e10 - 1).asByte(), 0xFF);
    EXPECT_EQ(Value(std::numeric_limits<double>::infinity()).asByte(), 0);
    EXPECT_EQ(Value(std::numeric_limits<double>::quiet_NaN()).asByte(), 0);
    // NaN compares unequal to zero and so counts as true, even though its int and byte readings
    // are 0.
    EXPECT_TRUE(Value(std::numeric_limits<double>::quiet_NaN()).asBool());

    std::string huge = Value(std::numeric_limits<double>::max()).asString();
    // The largest double has 309 digits before the point; with the point and 16 decimals the text
    // is 326 characters. The notation is fixed and not exponential, so whatever buffer the
    // conversion uses must have room for that.
    EXPECT_EQ(huge.size(), 309u + 1 + 16);
    EXPECT_EQ(huge.substr(0, 6), "179769");
    // One sign, 39 digits before the point, the point and 7 decimals: 48 characters for the most
    // negative float.
    EXPECT_EQ(Value(-std::numeric_limits<float>::max()).asString().size(), 1u + 39 + 1 + 7);
}

// ---------------------------------------------------------------------------------------------
// Description

TEST(ValueTest, DescriptionOfScalars) {
    EXPECT_EQ(Value(5).getDescription(), "\n5\n");
    // The text of NONE is empty, which leaves just the line breaks placed before and after it.
    EXPECT_EQ(Value().getDescription(), "\n\n");
    EXPECT_EQ(Value(1.5f).getDescription(), "\n1.5000000\n");
    EXPECT_EQ(Value(true).getDescription(), "\ntrue\n");
    EXPECT_EQ(Value("hi").getDescription(), "\nhi\n");
    EXPECT_EQ(byteValue(66).getDescription(), "\nB\n");
}

TEST(ValueTest, DescriptionOfContainers) {
    // Vector elements are listed under their index, one tab deeper than the brackets.
    EXPECT_EQ(Value(makeVector({1, 2})).getDescription(), "\n[\n\t0: 1\n\t1: 2\n]\n");
    EXPECT_EQ(Value(ValueMap{{"a", Value(1)}}).getDescription(), "\n{\n\ta: 1\n}\n");
    EXPECT_EQ(Value(ValueMapIntKey{{-7, Value("x")}}).getDescription(), "\n{\n\t-7: x\n}\n");
    // An empty container still prints both brackets on lines of their own.
    EXPECT_EQ(Value(ValueVector()).getDescription(), "\n[\n]\n");
    EXPECT_EQ(Value(ValueMap()).getDescription(), "\n{\n}\n");
}

TEST(ValueTest, DescriptionOfNestedContainers) {
    ValueVector outer;
    outer.emplace_back(1);
    outer.emplace_back(makeVector({2, 3}));
    // A map inside an expected text has a single entry, because with more of them the order of the
    // lines would depend on the container.
    outer.emplace_back(ValueMap{{"k", Value("v")}});
    outer.emplace_back(ValueVector());
    // A nested container starts on the line after its key, with its brackets at the key's
    // indentation and its elements one tab deeper. The space after the colon stays, so the key
    // line is "1: " and then the line break.
    EXPECT_EQ(Value(outer).getDescription(), "\n"
                                             "[\n"
                                             "\t0: 1\n"
                                             "\t1: \n"
                                             "\t[\n"
                                             "\t\t0: 2\n"
                                             "\t\t1: 3\n"
                                             "\t]\n"
                                             "\t2: \n"
                                             "\t{\n"
                                             "\t\tk: v\n"
                                             "\t}\n"
                                             "\t3: \n"
                                             "\t[\n"
                                             "\t]\n"
                                             "]\n");

    ValueVector deepest = makeVector({9});
    ValueMap map;
    // Nests MAP, INT_KEY_MAP, VECTOR and VECTOR with one entry each, so the indentation has to
    // grow by one tab per level whatever the container kind: the 9 stands four tabs in.
    map["m"] = ValueMapIntKey{{7, Value(ValueVector{Value(deepest)})}};
    EXPECT_EQ(Value(map).getDescription(), "\n"
                                           "{\n"
                                           "\tm: \n"
                                           "\t{\n"
                                           "\t\t7: \n"
                                           "\t\t[\n"
                                           "\t\t\t0: \n"
                                           "\t\t\t[\n"
                                           "\t\t\t\t0: 9\n"
                                           "\t\t\t]\n"
                                           "\t\t]\n"
                                           "\t}\n"
                                           "}\n");
}

TEST(ValueTest, DescriptionFollowsMapIterationOrder) {
    ValueMap map;
    for (int i = 0; i < 20; ++i) map["key" + std::to_string(i)] = Value(i);
    Value value(map);
    std::string expected = "\n{\n";
    // Walks the map held by the value and not the local one: a copy with the same entries may
    // iterate in another order, and the description follows the copy.
    for (const auto& [key, element] : value.asValueMap()) {
        expected += "\t" + key + ": " + std::to_string(element.asInt()) + "\n";
    }
    expected += "}\n";
    EXPECT_EQ(value.getDescription(), expected);
}

// ---------------------------------------------------------------------------------------------
// Copies, moves, assignment

TEST(ValueTest, CopiesAreIndependent) {
    ValueMap inner{{"x", Value(1)}};
    ValueMap map{{"inner", Value(inner)}, {"list", Value(makeVector({1, 2, 3}))}, {"s", Value("text")}};
    Value original(map);

    Value copy(original);
    EXPECT_EQ(copy, original);
    // Writes two maps deep. A copy that shared its inner containers would pass the comparison
    // above and change the original here.
    copy.asValueMap()["inner"].asValueMap()["x"] = 2;
    copy.asValueMap()["list"].asValueVector().push_back(Value(4));
    copy.asValueMap()["s"] = "changed";
    // Adds a fourth key to the copy; the original must still count three.
    copy.asValueMap()["new"] = true;

    EXPECT_NE(copy, original);
    EXPECT_EQ(original.asValueMap().size(), 3u);
    EXPECT_EQ(original.asValueMap().at("inner").asValueMap().at("x").asInt(), 1);
    EXPECT_EQ(original.asValueMap().at("list").asValueVector().size(), 3u);
    EXPECT_EQ(original.asValueMap().at("s").asString(), "text");
    EXPECT_NE(&copy.asValueMap(), &original.asValueMap());

    // Starts as a scalar, so the assignment has to create a map before it can copy into it.
    Value assigned(42);
    assigned = original;
    EXPECT_EQ(assigned, original);
    assigned.asValueMap().clear();
    EXPECT_EQ(original.asValueMap().size(), 3u);

    Value vectorOriginal(makeVector({1, 2}));
    Value vectorCopy;
    vectorCopy = vectorOriginal;
    // Turns an INTEGER element into a STRING. Had the original shared it, its asInt below would
    // read "one" as 0 and not 1.
    vectorCopy.asValueVector()[0] = "one";
    EXPECT_EQ(vectorOriginal.asValueVector()[0].asInt(), 1);

    Value stringOriginal("abc");
    Value stringCopy(stringOriginal);
    stringCopy = "xyz"; // same type: the copy's own string is overwritten
    EXPECT_EQ(stringOriginal.asString(), "abc");
    EXPECT_EQ(stringCopy.asString(), "xyz");
}

TEST(ValueTest, MoveLeavesTheSourceNone) {
    Value vector(makeVector({1, 2}));
    // Remembered before the move, so that the checks below can tell a handed-over container from
    // an equal copy.
    const ValueVector* storage = &vector.asValueVector();
    Value moved(std::move(vector));
    EXPECT_EQ(vector.getType(), Type::NONE); // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(vector.isNull());
    EXPECT_EQ(&moved.asValueVector(), storage); // the container was taken over, not copied

    Value target("old");
    // The target owns a string that has to be given up before it takes the vector over.
    target = std::move(moved);
    EXPECT_TRUE(moved.isNull());
    EXPECT_EQ(&target.asValueVector(), storage);
    EXPECT_EQ(target.asValueVector().size(), 2u);

    Value map(ValueMap{{"a", Value(1)}});
    Value mapTarget(std::move(map));
    EXPECT_TRUE(map.isNull());
    EXPECT_EQ(mapTarget.asValueMap().size(), 1u);

    Value scalar(3.25);
    Value scalarTarget;
    // Scalars follow the same rule as containers: the source ends as NONE and not as a leftover
    // duplicate, so its double reading falls to 0.0.
    scalarTarget = std::move(scalar);
    EXPECT_TRUE(scalar.isNull());
    EXPECT_EQ(scalar.asDouble(), 0.0);
    EXPECT_EQ(scalarTarget.asDouble(), 3.25);

    // A moved-from value is fully usable.
    vector = 5;
    EXPECT_EQ(vector.asInt(), 5);
}

TEST(ValueTest, SelfAssignmentChangesNothing) {
    // One value of each of the ten types, in tag order, since the payload is handled differently
    // for scalars, strings and containers.
    std::vector<Value> values;
    values.emplace_back();
    values.emplace_back(static_cast<unsigned char>(9));
    values.emplace_back(-3);
    values.emplace_back(2.5f);
    values.emplace_back(2.5);
    values.emplace_back(true);
    values.emplace_back("text");
    values.emplace_back(makeVector({1, 2}));
    values.emplace_back(ValueMap{{"a", Value(1)}});
    values.emplace_back(ValueMapIntKey{{1, Value("b")}});

    for (Value& value : values) {
        // Adds the type tag to a failure message, as the loop would otherwise not tell which value
        // broke.
        SCOPED_TRACE(static_cast<int>(value.getType()));
        const std::string before = value.getDescription();
        // Going through a reference keeps compilers from warning about the self-assignment.
        Value& alias = value;
        value = alias;
        EXPECT_EQ(value.getDescription(), before);
        // A move normally leaves its source as NONE. With source and target the same object, that
        // step would wipe the value, so it must be left out.
        value = std::move(alias);
        EXPECT_EQ(value.getDescription(), before);
    }

    // Assigning a value's own container to it.
    Value vector(makeVector({1, 2}));
    // The right side is a reference to the container the value already owns, so emptying or
    // freeing it before the copy would lose the elements.
    vector = vector.asValueVector();
    EXPECT_EQ(vector.asValueVector().size(), 2u);
    // The same with a move: taking the container's contents over from itself must not leave it
    // empty.
    vector = std::move(vector.asValueVector());
    EXPECT_EQ(vector.asValueVector().size(), 2u);
    Value map(ValueMap{{"a", Value(1)}});
    map = map.asValueMap();
    // Runs directly after the copying form, so the single entry has to survive both assignments.
    map = std::move(map.asValueMap());
    EXPECT_EQ(map.asValueMap().size(), 1u);
    Value intMap(ValueMapIntKey{{1, Value(1)}});
    intMap = intMap.asIntKeyMap();
    intMap = std::move(intMap.asIntKeyMap());
    EXPECT_EQ(intMap.asIntKeyMap().size(), 1u);
}

TEST(ValueTest, AssignmentFromSomethingNestedInside) {
    Value value(makeVector({7, 8}));
    value = value.asValueVector()[1]; // the type changes: the element is copied before the vector goes
    EXPECT_EQ(value.getType(), Type::INTEGER);
    EXPECT_EQ(value.asInt(), 8);

    ValueVector inner = makeVector({1, 2, 3});
    Value outer(ValueVector{Value(inner)});
    // The source element lives inside the vector that the assignment gives up, so its payload has
    // to be taken out before that vector is destroyed.
    outer = std::move(outer.asValueVector()[0]); // a move is always safe
    EXPECT_EQ(outer, Value(inner));

    Value wrapped(ValueMap{{"list", Value(inner)}});
    wrapped = wrapped.asValueMap()["list"].asValueVector(); // MAP -> VECTOR from a nested container
    EXPECT_EQ(wrapped, Value(inner));
}

TEST(ValueTest, ScalarAndContainerAssignments) {
    // The value changes type at nearly every step, so each assignment must first dispose of what
    // the value held, containers included, and then set the new tag.
    Value value(ValueMap{{"a", Value(1)}});
    value = static_cast<unsigned char>(200);
    EXPECT_EQ(value.getType(), Type::BYTE);
    // Reads 200 and not -56: the byte is widened as unsigned.
    EXPECT_EQ(value.asInt(), 200);
    value = 12;
    EXPECT_EQ(value.getType(), Type::INTEGER);
    // 1.25 is exactly representable in binary, so the exact comparison below is sound.
    value = 1.25f;
    EXPECT_EQ(value.getType(), Type::FLOAT);
    EXPECT_EQ(value.asFloat(), 1.25f);
    value = 1.25;
    EXPECT_EQ(value.getType(), Type::DOUBLE);
    value = false;
    EXPECT_EQ(value.getType(), Type::BOOLEAN);
    value = "text";
    EXPECT_EQ(value.getType(), Type::STRING);
    EXPECT_EQ(value.asString(), "text");
    value = std::string("more");
    EXPECT_EQ(value.asString(), "more");
    value = makeVector({1});
    EXPECT_EQ(value.getType(), Type::VECTOR);
    value = ValueMap{{"b", Value(2)}};
    EXPECT_EQ(value.getType(), Type::MAP);
    EXPECT_EQ(value.asValueMap().at("b").asInt(), 2);
    value = ValueMapIntKey{{3, Value(3)}};
    EXPECT_EQ(value.getType(), Type::INT_KEY_MAP);
    EXPECT_EQ(value.asIntKeyMap().at(3).asInt(), 3);

    ValueMap source{{"x", Value(1)}};
    // An lvalue map is copied, which leaves source intact for the comparison that follows.
    value = source;
    EXPECT_EQ(value.asValueMap(), source);
    // Assignment treats a null C string as the constructor does: an empty STRING and not NONE.
    value = static_cast<const char*>(nullptr);
    EXPECT_EQ(value.getType(), Type::STRING);
    EXPECT_EQ(value.asString(), "");
}

// ---------------------------------------------------------------------------------------------
// clear, reset, accessors

TEST(ValueTest, ClearAndReset) {
    Value value("text");
    // Gives NONE and not an empty string: clear drops the type along with the content.
    value.clear();
    EXPECT_TRUE(value.isNull());

    // On a change of type, reset gives the new type's empty state: "" for a string, 0 for an int,
    // no elements for a container.
    value.reset(Type::STRING);
    EXPECT_EQ(value.getType(), Type::STRING);
    EXPECT_EQ(value.asString(), "");
    value.reset(Type::INTEGER);
    EXPECT_EQ(value.getType(), Type::INTEGER);
    EXPECT_EQ(value.asInt(), 0);
    value.reset(Type::VECTOR);
    EXPECT_TRUE(value.asValueVector().empty());
    value.reset(Type::MAP);
    EXPECT_TRUE(value.asValueMap().empty());
    value.reset(Type::INT_KEY_MAP);
    EXPECT_TRUE(value.asIntKeyMap().empty());
    // Resetting to NONE ends in the same state as clear.
    value.reset(Type::NONE);
    EXPECT_TRUE(value.isNull());
}

TEST(ValueTest, ResetReusesContainers) {
    Value value(makeVector({1, 2, 3}));
    ValueVector* storage = &value.asValueVector();
    value.reset(Type::VECTOR); // already a vector: kept as it is
    EXPECT_EQ(&value.asValueVector(), storage);
    EXPECT_EQ(value.asValueVector().size(), 3u);

    // Copying values of the same container kind into it reuses the container and its storage
    // (a move assignment takes over the source's container instead).
    storage->reserve(64);
    // With room for 64 elements, the two copies below, of two elements and of one, fit without
    // reallocation, so this address must stay the same.
    const Value* elements = storage->data();
    // Being const, it can't be moved from, so the assignment below has to copy.
    const Value other(makeVector({4, 5}));
    value = other;
    EXPECT_EQ(&value.asValueVector(), storage);
    EXPECT_EQ(value.asValueVector().data(), elements);
    EXPECT_EQ(value, Value(makeVector({4, 5})));
    const ValueVector six = makeVector({6});
    // Assigning a bare vector takes another overload, which must reuse the storage as well.
    value = six;
    EXPECT_EQ(&value.asValueVector(), storage);
    EXPECT_EQ(value.asValueVector().data(), elements);

    Value map(ValueMap{{"a", Value(1)}});
    ValueMap* mapStorage = &map.asValueMap();
    map.reset(Type::MAP);
    EXPECT_EQ(&map.asValueMap(), mapStorage);
    const Value otherMap(ValueMap{{"b", Value(2)}});
    map = otherMap;
    EXPECT_EQ(&map.asValueMap(), mapStorage);
    // Reuse applies to the container and not to its entries: the old key is gone, so the
    // assignment replaces and doesn't merge.
    EXPECT_EQ(map.asValueMap().count("a"), 0u);
    EXPECT_EQ(map.asValueMap().at("b").asInt(), 2);

    Value intMap(ValueMapIntKey{{1, Value(1)}});
    ValueMapIntKey* intStorage = &intMap.asIntKeyMap();
    const Value otherIntMap(ValueMapIntKey{{2, Value(2)}});
    intMap = otherIntMap;
    EXPECT_EQ(&intMap.asIntKeyMap(), intStorage);
    EXPECT_EQ(intMap.asIntKeyMap().size(), 1u);

    // A string this long exceeds the small-string buffer of the common standard libraries, so the
    // shorter text is assigned over one that owns heap memory.
    Value string("abcdefghijklmnopqrstuvwxyz, long enough to live on the heap");
    const Value shortString("short");
    string = shortString;
    EXPECT_EQ(string.asString(), "short");

    // A different type frees the old container.
    value.reset(Type::MAP);
    EXPECT_EQ(value.getType(), Type::MAP);
    EXPECT_TRUE(value.asValueMap().empty());
}

TEST(ValueTest, ContainerAccessorsOnAnotherType) {
    // Being const selects the const accessors, which can't change the value and so return the
    // shared empty container, checked here by address.
    const Value number(5);
    EXPECT_EQ(&number.asValueVector(), &ValueVectorNull);
    EXPECT_EQ(&number.asValueMap(), &ValueMapNull);
    EXPECT_EQ(&number.asIntKeyMap(), &ValueMapIntKeyNull);
    EXPECT_EQ(number.getType(), Type::INTEGER);

    // A container of another kind counts as a mismatch too; a vector isn't viewed as a map.
    const Value vector(makeVector({1}));
    EXPECT_EQ(&vector.asValueMap(), &ValueMapNull);
    EXPECT_EQ(vector.asValueVector().size(), 1u);

    // The mutable forms turn the value into the requested container.
    Value text("text");
    text.asValueMap()["k"] = 1;
    EXPECT_EQ(text.getType(), Type::MAP);
    EXPECT_EQ(text.asValueMap().at("k").asInt(), 1);
    // The switch from MAP to VECTOR discards the entry "k", so the vector holds just the new
    // element. Calling a mutable accessor of the wrong kind therefore loses data.
    text.asValueVector().emplace_back(2);
    EXPECT_EQ(text.getType(), Type::VECTOR);
    EXPECT_EQ(text.asValueVector().size(), 1u);
    text.asIntKeyMap()[4] = true;
    EXPECT_EQ(text.getType(), Type::INT_KEY_MAP);
    EXPECT_FLOAT_EQ(text.asIntKeyMap().max_load_factor(), 1.0f);

    Value none;
    none.asValueVector().emplace_back("x");
    EXPECT_EQ(none, Value(ValueVector{Value("x")}));
}

// ---------------------------------------------------------------------------------------------
// Equality

TEST(ValueTest, Equality) {
    EXPECT_EQ(Value(), Value());
    EXPECT_EQ(Value(), Value::Null);
    EXPECT_EQ(Value(3), Value(3));
    EXPECT_NE(Value(3), Value(4));
    EXPECT_NE(Value(1), Value(1.0f)); // types differ
    EXPECT_NE(Value(1), Value(true));
    // Both hold exactly one, but no conversion takes place: the types have to agree before the
    // payloads are compared.
    EXPECT_NE(Value(1.0f), Value(1.0));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_NE(Value(), Value(0));
    EXPECT_EQ(byteValue(4), byteValue(4));
    EXPECT_EQ(Value(0.5f), Value(0.5f));
    EXPECT_EQ(Value(0.5), Value(0.5));
    EXPECT_EQ(Value(false), Value(false));
    EXPECT_EQ(Value("a"), Value(std::string("a")));
    EXPECT_NE(Value("a"), Value("b"));
    // NaN is unequal to itself under ==, and Value keeps that rule.
    EXPECT_NE(Value(std::nan("")), Value(std::nan("")));

    EXPECT_EQ(Value(makeVector({1, 2})), Value(makeVector({1, 2})));
    EXPECT_NE(Value(makeVector({1, 2})), Value(makeVector({2, 1})));
    EXPECT_NE(Value(makeVector({1, 2})), Value(makeVector({1})));
    // Both are empty, yet the container kinds differ.
    EXPECT_NE(Value(ValueVector()), Value(ValueMap()));

    ValueMap forward;
    ValueMap backward;
    // The two maps get the same entries in opposite order and may iterate differently, so equality
    // has to look entries up by key and not walk both maps side by side.
    for (int i = 0; i < 50; ++i) forward["k" + std::to_string(i)] = Value(makeVector({i}));
    for (int i = 49; i >= 0; --i) backward["k" + std::to_string(i)] = Value(makeVector({i}));
    EXPECT_EQ(Value(forward), Value(backward));
    // Changes a single number inside a nested vector, from 7 to 8, which a comparison of sizes and
    // keys alone would miss.
    backward["k7"].asValueVector()[0] = 8;
    EXPECT_NE(Value(forward), Value(backward));

    EXPECT_EQ(Value(ValueMapIntKey{{1, Value(1)}, {2, Value(2)}}),
              Value(ValueMapIntKey{{2, Value(2)}, {1, Value(1)}}));
    EXPECT_NE(Value(ValueMapIntKey{{1, Value(1)}}), Value(ValueMapIntKey{{1, Value(2)}}));
    // The integer key 1 and the string key "1" don't match, because the map kinds already differ.
    EXPECT_NE(Value(ValueMapIntKey{{1, Value(1)}}), Value(ValueMap{{"1", Value(1)}}));
}

} // namespace
} // namespace kite
