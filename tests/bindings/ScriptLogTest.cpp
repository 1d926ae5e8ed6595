/*
 * These tests cover the script log from both ends: the text kept by js_log, which is cut at a byte
 * limit, and the sink chosen by configureScriptLogSink from KITE_JS_LOG and a fallback. The sink
 * tests go through probe(), which configures the sink, writes one line and returns what reached
 * each stream. The variable and the sink belong to the whole process, so TearDown resets both
 * after each test.
 */
#include "bindings/ScriptLog.h"

#include "base/StringUtils.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

namespace kite::test {
namespace {

using ::testing::internal::CaptureStderr;
using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStderr;
using ::testing::internal::GetCapturedStdout;

// The most bytes of one logged text that are kept.
constexpr size_t kLimit = 16384;

// The last bytes of a text, in hex.
std::string tail(const std::string& text) {
    std::string hex;
    char byte[4];
    // Texts shorter than four bytes start at 0, because the unsigned subtraction would wrap
    // around.
    for (size_t i = text.size() < 4 ? 0 : text.size() - 4; i < text.size(); ++i) {
        // The cast keeps bytes from 80 up from being sign-extended, which would print as FFFFFFC3
        // instead of C3. Two digits, a space and the terminator fill the four bytes of the buffer.
        std::snprintf(byte, sizeof byte, "%02X ", static_cast<unsigned char>(text[i]));
        hex += byte;
    }
    return hex;
}

// A character that the byte limit would split is left out whole; one that ends at the limit stays.
TEST(ScriptLogBuffer, CutsLongTextsBetweenCharacters) {
    struct Case {
        const char* character;
        size_t before; // bytes of 'x' in front of it
        size_t kept;   // bytes of the logged text
    };
    // For example, € takes three bytes. After 16382 bytes only two of them fit, so the text is cut
    // to 16382; after 16381 it ends exactly at 16384 and is kept.
    const Case cases[] = {
        {"\xC3\xA9", kLimit - 1, kLimit - 1},         // é, one byte in
        {"\xC3\xA9", kLimit - 2, kLimit},             // é, ends at the limit
        {"\xE2\x82\xAC", kLimit - 1, kLimit - 1},     // €, one byte in
        {"\xE2\x82\xAC", kLimit - 2, kLimit - 2},     // €, two bytes in
        {"\xE2\x82\xAC", kLimit - 3, kLimit},         // €, ends at the limit
        {"\xF0\x9F\x98\x80", kLimit - 1, kLimit - 1}, // U+1F600, one byte in
        {"\xF0\x9F\x98\x80", kLimit - 2, kLimit - 2}, // two bytes in
        {"\xF0\x9F\x98\x80", kLimit - 3, kLimit - 3}, // three bytes in
        {"\xF0\x9F\x98\x80", kLimit - 4, kLimit},     // ends at the limit
    };
    for (const Case& c : cases) {
        // The 100 trailing bytes push every case over the limit, including those where the
        // character itself still fits.
        const std::string text = std::string(c.before, 'x') + c.character + std::string(100, 'y');
        js_log("%s", text.c_str());
        const std::string logged = script::lastScriptLogText();
        EXPECT_EQ(logged.size(), c.kept) << c.before << " bytes before " << tail(text.substr(c.before, 4));
        EXPECT_TRUE(logged == text.substr(0, c.kept)) << "ends in " << tail(logged);
        // The count serves as a check of the encoding: a text that ends in part of a character
        // does not give a positive count.
        EXPECT_GT(StringUtils::getCharacterCountInUTF8String(logged), 0)
            << "ill-formed, ends in " << tail(logged);
    }
    // Multibyte text throughout: only whole characters.
    std::string euros;
    while (euros.size() < 2 * kLimit) euros += "\xE2\x82\xAC";
    // 16384 is not a multiple of three, so the cut falls at 16383 bytes, which is 5461 whole
    // characters.
    js_log("%s", euros.c_str());
    const std::string logged = script::lastScriptLogText();
    EXPECT_TRUE(logged == euros.substr(0, kLimit / 3 * 3))
        << logged.size() << " bytes, ending in " << tail(logged);
}

// Where a probe line written to the sink ends up, for KITE_JS_LOG and the fallback.
class ScriptLogSink : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's folders.
        folder = std::filesystem::temp_directory_path() /
                 ("kite-script-log-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        // The variable goes first, because configuring reads it. With no variable and no fallback
        // the sink is off, so no log file is in use when the folder is removed.
        unsetenv("KITE_JS_LOG");
        script::configureScriptLogSink(nullptr);
        std::filesystem::remove_all(folder);
    }

    // configureErr is what configuring the sink said; out and err are what the probe line
    // produced.
    struct Written {
        std::string out, err, configureErr;
        bool on = false;
    };
    // An absent variable is unset, which is a different case from an empty one. The sink stays
    // configured after the return.
    static Written probe(const std::optional<std::string>& variable, const char* fallback) {
        if (variable)
            setenv("KITE_JS_LOG", variable->c_str(), 1);
        else
            unsetenv("KITE_JS_LOG");
        Written written;
        CaptureStderr();
        script::configureScriptLogSink(fallback);
        // This capture ends before the next one starts, since only one capture per stream can be
        // active. It also keeps a complaint about the file apart from the probe line.
        written.configureErr = GetCapturedStderr();
        written.on = script::scriptLogSinkOn();
        CaptureStdout();
        CaptureStderr();
        script::writeScriptLog("probe");
        written.err = GetCapturedStderr();
        written.out = GetCapturedStdout();
        return written;
    }
    static std::string readFile(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    std::filesystem::path folder;
};

TEST_F(ScriptLogSink, NamesAndFallbacks) {
    enum class Goes { NOWHERE, OUT, ERR };
    struct Case {
        std::optional<std::string> variable;
        const char* fallback;
        Goes goes;
    };
    // An empty variable counts as unset and leaves the choice to the fallback. A stream name is
    // matched in any letter case and wins over the fallback.
    const Case cases[] = {
        {std::nullopt, nullptr, Goes::NOWHERE},
        {std::nullopt, "stderr", Goes::ERR},
        {"", nullptr, Goes::NOWHERE},
        {"", "stderr", Goes::ERR},
        {"", "stdout", Goes::OUT},
        {"stderr", nullptr, Goes::ERR},
        {"STDERR", nullptr, Goes::ERR},
        {"StdErr", "stdout", Goes::ERR},
        {"stdout", "stderr", Goes::OUT},
        {"Stdout", nullptr, Goes::OUT},
        {"STDOUT", nullptr, Goes::OUT},
    };
    for (const Case& c : cases) {
        const std::string name = (c.variable ? "'" + *c.variable + "'" : std::string("unset")) + " over " +
                                 (c.fallback ? c.fallback : "null");
        const Written written = probe(c.variable, c.fallback);
        EXPECT_EQ(written.on, c.goes != Goes::NOWHERE) << name;
        EXPECT_EQ(written.out, c.goes == Goes::OUT ? "probe\n" : "") << name;
        EXPECT_EQ(written.err, c.goes == Goes::ERR ? "probe\n" : "") << name;
        EXPECT_EQ(written.configureErr, "") << name;
    }
}

TEST_F(ScriptLogSink, AFileIsAppendedTo) {
    const std::filesystem::path file = folder / "script.log";
    // The temporary stream is closed at the end of this statement, so the line is on disk before
    // the sink opens the file.
    std::ofstream(file) << "before\n";
    const Written written = probe(file.string(), "stderr");
    script::configureScriptLogSink(nullptr); // closes the file
    EXPECT_EQ(readFile(file), "before\nprobe\n");
    EXPECT_EQ(written.out + written.err + written.configureErr, "");
}

TEST_F(ScriptLogSink, AFileThatCannotBeOpenedIsSaidOnceAndTheLogGoesToStderr) {
    // One path lies in a folder that does not exist, the other is itself a folder.
    const std::string cases[] = {(folder / "missing" / "script.log").string(), folder.string()};
    for (const std::string& file : cases) {
        // The cast gives both list elements the type const char*, which the loop needs to deduce
        // one. The log must go to stderr even when the fallback is stdout.
        for (const char* fallback : {static_cast<const char*>(nullptr), "stdout"}) {
            const Written written = probe(file, fallback);
            EXPECT_TRUE(written.on) << file;
            EXPECT_EQ(written.err, "probe\n") << file;
            EXPECT_EQ(written.out, "") << file;
            const std::string& said = written.configureErr;
            // The first line break has to be the last character. An empty text would pass too, as
            // both sides wrap to npos, but the searches below fail on it.
            EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
            EXPECT_NE(said.find(file), std::string::npos) << said;
            EXPECT_NE(said.find("stderr"), std::string::npos) << said;
        }
    }
    // Opening the log must not create missing folders.
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

} // namespace
} // namespace kite::test
