#include "network/HttpClient.h"

#include "support/NetworkFixture.h"

#include <chrono>
#include <memory>
#include <string>

using kite::network::HttpClient;
using kite::network::HttpRequest;
using kite::network::HttpResponse;

namespace kite::test {
namespace {

struct LimitReply {
    bool called = false;
    bool succeeded = false;
    int64_t code = 0;
    size_t bodySize = 0;
    std::string error;
};

// One GET with the request's own limits, through the queue or a thread of its own.
class HttpRequestLimitsTest : public NetworkFixture {
protected:
    std::shared_ptr<LimitReply> get(const std::string& path, int readTimeout, uint64_t maxBody,
                                    bool immediate, double wait = 15, int stallTimeout = 0) {
        auto reply = std::make_shared<LimitReply>();
        auto* request = new HttpRequest();
        request->setRequestType(HttpRequest::Type::GET);
        request->setUrl(server()->url("plain", path));
        request->setTimeoutForRead(readTimeout);
        request->setMaxBodyBytes(maxBody);
        request->setStallTimeout(stallTimeout);
        request->setResponseCallback([reply](HttpClient*, HttpResponse* response) {
            reply->called = true;
            reply->succeeded = response->isSucceeded();
            reply->code = response->getResponseCode();
            reply->bodySize = response->getResponseData()->size();
            reply->error = response->getErrorBuffer();
        });
        if (immediate)
            HttpClient::getInstance()->sendImmediate(request);
        else
            HttpClient::getInstance()->send(request);
        request->release();
        EXPECT_TRUE(waitFor([&] { return reply->called; }, wait)) << path;
        return reply;
    }

    // Restores the client's read time-out.
    struct ReadTimeoutGuard {
        int saved = HttpClient::getInstance()->getTimeoutForRead();
        ~ReadTimeoutGuard() { HttpClient::getInstance()->setTimeoutForRead(saved); }
    };
};

TEST_F(HttpRequestLimitsTest, RequestTimeoutReplacesTheClientsForThatTransferOnly) {
    ReadTimeoutGuard guard;
    for (bool immediate : {false, true}) {
        // The client allows 1 s; the request's own 5 s lets a 2 s reply through.
        HttpClient::getInstance()->setTimeoutForRead(1);
        auto patient = get("/delay/2000", 5, 0, immediate);
        EXPECT_TRUE(patient->succeeded) << immediate << " " << patient->error;
        // Without a time-out of its own the next request keeps the client's 1 s.
        auto plain = get("/delay/2000", 0, 0, immediate);
        EXPECT_FALSE(plain->succeeded) << immediate;
        EXPECT_NE(plain->error.find("imed out"), std::string::npos) << plain->error;
        // A short own time-out ends a stalled transfer although the client allows 60 s.
        HttpClient::getInstance()->setTimeoutForRead(60);
        const auto start = std::chrono::steady_clock::now();
        auto stalled = get("/stall", 1, 0, immediate);
        EXPECT_FALSE(stalled->succeeded);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8));
    }
}

// A transfer that goes silent fails once the stall limit passes, long before its whole time-out;
// one whose bytes keep coming, slowly, goes through.
TEST_F(HttpRequestLimitsTest, AStallLimitEndsASilentTransferOnly) {
    const struct {
        const char* path;
        bool succeeded;
    } cases[] = {
        {"/silent-body?size=1000", false},
        {"/stall", false},
        {"/delay/3000", false},
        {"/chunked?parts=3", true},
    };
    for (bool immediate : {false, true}) {
        for (const auto& c : cases) {
            const auto start = std::chrono::steady_clock::now();
            auto reply = get(c.path, 600, 0, immediate, 15, 1);
            const auto took = std::chrono::steady_clock::now() - start;
            EXPECT_EQ(reply->succeeded, c.succeeded) << c.path << " " << reply->error;
            EXPECT_LT(took, std::chrono::seconds(6)) << c.path;
            if (c.succeeded) continue;
            EXPECT_NE(reply->error.find("too slow"), std::string::npos) << c.path << " " << reply->error;
        }
    }
    // Without a stall limit the silent body waits for the whole time-out.
    auto patient = get("/silent-body?size=1000", 2, 0, false);
    EXPECT_FALSE(patient->succeeded);
    EXPECT_NE(patient->error.find("imed out"), std::string::npos) << patient->error;
}

struct BodyCapCase {
    const char* path;
    uint64_t cap;
    bool succeeded;
};

TEST_F(HttpRequestLimitsTest, BodyAboveTheCapFailsWithAClearMessage) {
    // With and without a declared length; the cap itself still passes.
    const BodyCapCase cases[] = {
        {"/bytes/1000", 1000, true},
        {"/bytes/1001", 1000, false},
        {"/file?size=5000&mode=nolength", 5000, true},
        {"/file?size=5000&mode=nolength", 4999, false},
        {"/chunked?parts=40", 24, false},
        {"/bytes/300000", 0, true},
    };
    for (bool immediate : {false, true}) {
        for (const BodyCapCase& c : cases) {
            auto reply = get(c.path, 0, c.cap, immediate);
            EXPECT_EQ(reply->succeeded, c.succeeded) << c.path << " " << c.cap;
            if (c.succeeded) continue;
            EXPECT_EQ(reply->error, "Response body larger than " + std::to_string(c.cap) + " bytes")
                << c.path;
            EXPECT_EQ(reply->bodySize, 0u) << c.path;
        }
    }
}

TEST_F(HttpRequestLimitsTest, ReceivedBytesHasA64BitGetter) {
    HttpClient* client = HttpClient::getInstance();
    client->setReceivedBytes(0);
    EXPECT_EQ(client->getReceivedBytes64(), 0);
    auto reply = get("/bytes/250000", 0, 0, false);
    EXPECT_TRUE(reply->succeeded);
    EXPECT_EQ(client->getReceivedBytes64(), 250000);
    EXPECT_EQ(client->getReceivedBytes(), 250000);
}

} // namespace
} // namespace kite::test
