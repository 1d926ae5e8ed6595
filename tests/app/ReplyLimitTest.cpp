#include "NetAppFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kite::test {
namespace {

// 32 MiB: far past the cap, and more than the sockets between client and server can hold.
constexpr long long kEndless = 32ll << 20;

class ReplyLimitTest : public NetAppFixture {
protected:
    app::WebHttpClient* client() { return global()->mWebHttpClient; }
    static bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    // The stream's record once the server stopped writing.
    static TestServer::Streamed streamEnd() {
        std::vector<TestServer::Streamed> streams;
        for (int i = 0; i < 500 && streams.empty(); ++i) {
            streams = server()->streamed();
            if (streams.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return streams.empty() ? TestServer::Streamed{-1, false} : streams.back();
    }
};

// Each reply the app reads whole stops arriving past the cap, and its request fails as a lost
// reply does: the version service's next address is tried, the scripts hear nothing.
TEST_F(ReplyLimitTest, AnEndlessReplyStopsAtTheCapAndFailsItsRequest) {
    // A well-formed version reply (with a huge "msg") when read to its end.
    const std::string endless = "/stream?size=" + std::to_string(kEndless) +
                                "&head=" + app::urlEncode(R"({"state":1,"version":"1.0.2","msg":")") +
                                "&tail=" + app::urlEncode(R"("})");
    for (const char* tag : {"version", "sign", "js_big"}) {
        SCOPED_TRACE(tag);
        seen = {};
        logic->mVersionReceived = false;
        server()->resetRecord();
        LogCapture capture;
        client()->addRequest(tag, server()->url("plain", endless), "get", "");
        ASSERT_TRUE(waitFor(
            [&] {
                return !seen.visitFails.empty() || !seen.signResults.empty() || !seen.scriptResults.empty() ||
                       logic->mVersionReceived;
            },
            30.0));
        EXPECT_EQ(seen.visitFails, std::vector<std::string>{tag});
        EXPECT_FALSE(logic->mVersionReceived);
        EXPECT_TRUE(seen.signResults.empty());
        EXPECT_TRUE(seen.scriptResults.empty());
        const std::vector<std::string> lines = capture.logLines();
        EXPECT_TRUE(hasLine(lines, "response failed"));
        EXPECT_TRUE(hasLine(lines, "error buffer: Response body larger than 1048576 bytes"));
        const TestServer::Streamed end = streamEnd();
        EXPECT_FALSE(end.whole);
        EXPECT_GE(end.sent, 1ll << 20);
        EXPECT_LT(end.sent, 16ll << 20);
    }
}

TEST_F(ReplyLimitTest, TheCapIsTheProfilesReplyMaxBytes) {
    EXPECT_EQ(platform::deviceProfile().replyMaxBytes, 1u << 20);
    platform::DeviceProfile profile = platform::deviceProfile();
    ASSERT_TRUE(profile.set("reply-max-bytes", "100"));
    platform::setDeviceProfile(profile);
    // A length announced or not: 100 bytes pass, 101 fail.
    const struct {
        const char* path;
        bool passes;
    } cases[] = {
        {"/bytes/100", true}, {"/bytes/101", false}, {"/stream?size=100", true}, {"/stream?size=101", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        seen = {};
        client()->addRequest("js_t", server()->url("plain", c.path), "get", "");
        ASSERT_TRUE(waitFor([&] { return !seen.visitFails.empty() || !seen.scriptResults.empty(); }));
        if (c.passes) {
            ASSERT_EQ(seen.scriptResults.size(), 1u);
            EXPECT_EQ(seen.scriptResults[0].second, std::string(100, 'x'));
        } else {
            EXPECT_EQ(seen.visitFails, std::vector<std::string>{"js_t"});
        }
    }
}

} // namespace
} // namespace kite::test
