/*
 * Checks what the log functions write to standard output and pass to a registered sink: the
 * prefix, the line feed, the length limit and whole lines under concurrent callers. The sink is
 * shared state holding a raw context pointer, so a test that sets one clears it before its record
 * goes out of scope.
 */
#include "base/Log.h"

#include <gtest/gtest.h>

#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kite {
namespace {

using ::testing::internal::CaptureStdout;
using ::testing::internal::GetCapturedStdout;

TEST(Log, WritesPrefixTextAndLineFeed) {
    CaptureStdout();
    kite::log("x=%d", 5);
    CCLog("%s", "second name");
    EXPECT_EQ(GetCapturedStdout(), "kite: x=5\nkite: second name\n");
}

TEST(Log, CutsLongTextAt16380Characters) {
    std::string text(20000, 'a');
    // Index 16379 is the 16380th character, the last one that fits, so the output ends in b and
    // the 3620 characters after it are gone.
    text[16379] = 'b';
    CaptureStdout();
    kite::log("%s", text.c_str());
    std::string out = GetCapturedStdout();
    EXPECT_EQ(out, "kite: " + std::string(16379, 'a') + "b\n");
}

TEST(Log, CutsLongTextBeforeACharacterItWouldSplit) {
    // [bytes of the cut character, its offset from the limit]: the character spans the limit.
    const struct {
        const char* character;
        int before;
    } cases[] = {{"\xC3\xA9", 1}, {"\xE2\x82\xAC", 1}, {"\xE2\x82\xAC", 2}, {"\xF0\x9F\x98\x80", 3}};
    for (const auto& c : cases) {
        // With the three-byte character and before = 2, two of its bytes would fit and the third
        // would not; the cut has to drop all three.
        std::string text(kMaxLogLength - c.before, 'a');
        text += c.character;
        text += std::string(100, 'z');
        CaptureStdout();
        kite::log("%s", text.c_str());
        EXPECT_EQ(GetCapturedStdout(), "kite: " + std::string(kMaxLogLength - c.before, 'a') + "\n")
            << c.before;
    }
    // This two-byte character ends exactly at the limit, so only the z is cut.
    std::string exact(kMaxLogLength - 2, 'a');
    exact += "\xC3\xA9z";
    CaptureStdout();
    kite::log("%s", exact.c_str());
    EXPECT_EQ(GetCapturedStdout(), "kite: " + exact.substr(0, kMaxLogLength) + "\n")
        << "a whole character stays";
}

// Collects what a sink is given. The static function gets its record back through the context
// pointer, and the mutex guards the vector when several threads log.
struct SinkRecord {
    std::mutex mutex;
    std::vector<std::string> lines;
    static void receive(void* context, const char* text) {
        auto* self = static_cast<SinkRecord*>(context);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->lines.emplace_back(text);
    }
};

TEST(Log, SinkReceivesTheTextWithoutPrefix) {
    SinkRecord record;
    setLogSink(&SinkRecord::receive, &record);
    CaptureStdout();
    kite::log("to the sink %d", 1);
    GetCapturedStdout();
    setLogSink(nullptr, nullptr);
    kite::log("not to the sink");
    // The sink text has no prefix but still carries the line feed, and the line logged after
    // clearing is absent.
    EXPECT_EQ(record.lines, std::vector<std::string>{"to the sink 1\n"});
}

TEST(Log, LinesFromManyThreadsStayWhole) {
    constexpr int kThreads = 8, kLines = 200;
    SinkRecord record;
    setLogSink(&SinkRecord::receive, &record);
    CaptureStdout();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kLines; ++i)
                kite::log("thread %d line %d %s", t, i, std::string(100, 'z').c_str());
        });
    for (auto& thread : threads) thread.join();
    std::string out = GetCapturedStdout();
    setLogSink(nullptr, nullptr);

    std::istringstream lines(out);
    std::set<std::string> seen;
    for (std::string line; std::getline(lines, line);) {
        // Searching backwards from position 0 matches only at the start of the line; together with
        // the check of the last 100 characters, this catches interleaved writes.
        ASSERT_EQ(line.rfind("kite: thread ", 0), 0u) << line;
        ASSERT_EQ(line.substr(line.size() - 100), std::string(100, 'z')) << line;
        seen.insert(line);
    }
    // Thread and line numbers make each text distinct, so 8 * 200 = 1600 set entries mean that no
    // line was lost.
    EXPECT_EQ(seen.size(), size_t(kThreads * kLines));
    EXPECT_EQ(record.lines.size(), size_t(kThreads * kLines));
}

} // namespace
} // namespace kite
