/*
 * Checks the base64 functions against small tables of known pairs, a failing input and a round
 * trip over all byte values. Text goes through decode(), which wraps the C-style call and its out
 * parameter in a Decoded. Both directions hand back a heap buffer that the test must free().
 */
#include "base/Base64.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace kite {
namespace {

// Does not own its buffer: whoever calls decode() frees it. bytes() goes by length rather than by
// a terminator, so decoded zero bytes survive the comparison.
struct Decoded {
    int length;
    unsigned char* buffer;
    std::string bytes() const { return buffer ? std::string(reinterpret_cast<char*>(buffer), length) : ""; }
};

Decoded decode(const std::string& text) {
    Decoded result{0, nullptr};
    result.length = base64Decode(reinterpret_cast<const unsigned char*>(text.data()),
                                 static_cast<unsigned int>(text.size()), &result.buffer);
    return result;
}

TEST(Base64Test, Decodes) {
    struct Case {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"AQIDBA==", "\x01\x02\x03\x04"},
        {"AQIDBA", "\x01\x02\x03"}, // the unfinished group is dropped without '='
        {"QQ=", "A"},
        {"QUI=", "AB"},
        {"QUJD", "ABC"},
        {"QU\nJ D\r\n", "ABC"}, // characters outside the alphabet are skipped
        {"QUJD=QUJD", "ABC"},   // decoding stops at the first '='
        {"+/+/", "\xFB\xFF\xBF"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Decoded result = decode(c.text);
        // Even the empty text must give a buffer; null is kept for errors.
        ASSERT_NE(result.buffer, nullptr);
        EXPECT_EQ(result.length, static_cast<int>(c.bytes.size()));
        EXPECT_EQ(result.bytes(), c.bytes);
        free(result.buffer);
    }
}

// "QUJD" decodes to "ABC", but the lone Q carries only 6 of the 8 bits of a byte. The whole call
// then fails, and the three finished bytes are not handed out.
TEST(Base64Test, ALoneCharacterBeforePaddingIsAnError) {
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    Decoded result = decode("QUJDQ=");
    // stdout may be buffered, so it is flushed while the capture is still on.
    fflush(stdout);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Base64Utils: error decoding");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "base64Decode: encoding incomplete: at least 2 bits missing");
    EXPECT_EQ(result.length, 0);
    EXPECT_EQ(result.buffer, nullptr);
}

TEST(Base64Test, EncodingRoundTrips) {
    struct Case {
        std::string bytes;
        std::string text;
    } cases[] = {
        {"", ""},        {"f", "Zg=="},        {"fo", "Zm8="},
        {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xFB\xFF\xBF", "+/+/"},
    };
    for (const Case& c : cases) {
        char* text = nullptr;
        const int length = base64Encode(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                        static_cast<unsigned int>(c.bytes.size()), &text);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(length, static_cast<int>(c.text.size()));
        EXPECT_STREQ(text, c.text.c_str());
        Decoded back = decode(text);
        EXPECT_EQ(back.bytes(), c.bytes);
        free(back.buffer);
        free(text);
    }

    // 256 bytes are 85 full groups and one byte over, so this also covers padding and an embedded
    // zero byte.
    std::string everyByte;
    for (int b = 0; b < 256; ++b) everyByte += static_cast<char>(b);
    char* text = nullptr;
    base64Encode(reinterpret_cast<const unsigned char*>(everyByte.data()), 256, &text);
    Decoded back = decode(text);
    EXPECT_EQ(back.bytes(), everyByte);
    free(back.buffer);
    free(text);
}

} // namespace
} // namespace kite
