/*
 * Drives the HTTP client against a local test server and checks what each request's callback
 * receives. A request goes either through the shared queue, which runs one at a time, or through
 * sendImmediate(); its outcome lands in a reference-counted Reply that the test reads once
 * waitFor() has seen the callback. The server's record shows what arrived there, so a test can
 * also prove that something was not sent. The client is a singleton, so a setting such as the read
 * time-out outlasts one request and has to be put back.
 */
#include "network/HttpClient.h"

#include "support/NetworkFixture.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

using kite::network::HttpClient;
using kite::network::HttpRequest;
using kite::network::HttpResponse;

namespace kite::test {
namespace {

// What one callback saw.
struct Reply {
    bool called = false;
    bool succeeded = false;
    int64_t code = 0;
    std::string body;
    std::string header;
    std::string error;
    // The client passed to the callback; it is null for a reply that arrives after
    // destroyInstance().
    HttpClient* client = nullptr;
};

class HttpClientTest : public NetworkFixture {
protected:
    // A request whose callback fills *reply.
    static HttpRequest* makeRequest(HttpRequest::Type type, const std::string& url,
                                    std::shared_ptr<Reply> reply, std::vector<std::string>* order = nullptr) {
        // The caller owns the returned request and must release it. The callback shares ownership
        // of the reply, so a late call still has somewhere to write, but order is a plain pointer
        // and has to outlive the callback.
        auto* request = new HttpRequest();
        request->setRequestType(type);
        request->setUrl(url);
        request->setResponseCallback([reply, order](HttpClient* client, HttpResponse* response) {
            reply->called = true;
            reply->client = client;
            reply->succeeded = response->isSucceeded();
            reply->code = response->getResponseCode();
            // Body and header are copied into strings so that the test can read them after the
            // callback has returned. The body is taken by range, which keeps zero bytes.
            reply->body.assign(response->getResponseData()->begin(), response->getResponseData()->end());
            reply->header.assign(response->getResponseHeader()->begin(),
                                 response->getResponseHeader()->end());
            reply->error = response->getErrorBuffer();
            if (order) order->push_back(response->getHttpRequest()->getUrl());
        });
        return request;
    }

    std::shared_ptr<Reply> transfer(HttpRequest::Type type, const std::string& url, bool immediate = false,
                                    const std::vector<std::string>& headers = {},
                                    const std::string& data = "") {
        // Sends one request and blocks until its callback has run or the wait gives up. In the
        // second case the reply comes back with called still false and its other fields at their
        // defaults.
        auto reply = std::make_shared<Reply>();
        HttpRequest* request = makeRequest(type, url, reply);
        request->setHeaders(headers);
        // Empty data leaves the request's data unset, which is how the empty POST and DELETE cases
        // are made.
        if (!data.empty()) request->setRequestData(data.data(), data.size());
        if (immediate)
            HttpClient::getInstance()->sendImmediate(request);
        else
            HttpClient::getInstance()->send(request);
        // Only the local reference goes here; the client holds its own while the transfer is
        // pending.
        request->release();
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_TRUE(waitFor([&] { return reply->called; })) << url;
        return reply;
    }

    static int closedPort() {
        return 1; // tcpmux: nothing listens there, so connections are refused
    }
};

struct GetCase {
    const char* path;
    bool succeeded;
    int64_t code;
    const char* body;
};

TEST_F(HttpClientTest, GetRepliesThroughQueueAndImmediateThreads) {
    // A 2xx status counts as success. 404 and 500 count as failure yet still deliver their code
    // and body, while a transfer that breaks off, such as the sixth redirect, reports -1 and no
    // body.
    const GetCase cases[] = {
        {"/bytes/5", true, 200, "xxxxx"},   {"/status/404", false, 404, "status 404"},
        {"/status/204", true, 204, ""},     {"/status/500", false, 500, "status 500"},
        {"/redirect/2", true, 200, "done"}, {"/chunked?parts=3", true, 200, "part0;part1;part2;"},
        {"/redirect/6", false, -1, ""}, // over the limit of 5 redirects
    };
    for (bool immediate : {false, true}) {
        for (const GetCase& c : cases) {
            SCOPED_TRACE(std::string(c.path) + (immediate ? " immediate" : " queued"));
            auto reply = transfer(HttpRequest::Type::GET, server()->url("plain", c.path), immediate);
            EXPECT_EQ(reply->succeeded, c.succeeded);
            EXPECT_EQ(reply->code, c.code);
            EXPECT_EQ(reply->body, c.body);
            EXPECT_EQ(reply->client, HttpClient::getInstance());
            // An HTTP error status is a completed transfer, so the error text stays empty even
            // though succeeded is false.
            if (c.code == 404) {
                EXPECT_TRUE(reply->error.empty()) << reply->error;
            }
        }
    }
}

TEST_F(HttpClientTest, RedirectKeepsEveryHeaderBlock) {
    auto reply = transfer(HttpRequest::Type::GET, server()->url("plain", "/redirect/1"));
    // The header data covers the whole redirect chain, with the 302 block as well as the final 200
    // block, so code that parses it must expect several status lines.
    EXPECT_NE(reply->header.find("HTTP/1.1 302"), std::string::npos) << reply->header;
    EXPECT_NE(reply->header.find("HTTP/1.1 200 OK\r\n"), std::string::npos) << reply->header;
}

TEST_F(HttpClientTest, MethodsAndBodiesReachTheServer) {
    struct Case {
        HttpRequest::Type type;
        const char* data;
        const char* method;
    } cases[] = {
        {HttpRequest::Type::POST, "", "\"method\": \"POST\""},
        {HttpRequest::Type::POST, "a=1&b=2", "\"method\": \"POST\""},
        {HttpRequest::Type::PUT, "payload", "\"method\": \"PUT\""},
        {HttpRequest::Type::DELETE, "", "\"method\": \"DELETE\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        auto reply = transfer(c.type, server()->url("plain", "/echo"), false, {"X-Test: one"}, c.data);
        ASSERT_TRUE(reply->succeeded) << reply->error;
        EXPECT_NE(reply->body.find(c.method), std::string::npos) << reply->body;
        EXPECT_NE(reply->body.find("\"body\": \"" + std::string(c.data) + "\""), std::string::npos)
            << reply->body;
        EXPECT_NE(reply->body.find("\"X-Test\": \"one\""), std::string::npos);
        // A POST without data must still announce a zero length. The test on the first character
        // picks out the case whose data is the empty string.
        if (c.type == HttpRequest::Type::POST && !*c.data) {
            EXPECT_NE(reply->body.find("\"Content-Length\": \"0\""), std::string::npos) << reply->body;
        }
    }
}

TEST_F(HttpClientTest, QueuedRequestsRunOneAtATimeInOrder) {
    std::vector<std::string> order;
    // The slowest request goes first: if the queue ran requests in parallel, /bytes/1 would finish
    // before the 150 ms delay and the order would differ.
    std::vector<std::string> urls = {server()->url("plain", "/delay/150"), server()->url("plain", "/bytes/1"),
                                     server()->url("plain", "/delay/50")};
    std::vector<std::shared_ptr<Reply>> replies;
    for (const std::string& url : urls) {
        replies.push_back(std::make_shared<Reply>());
        HttpRequest* request = makeRequest(HttpRequest::Type::GET, url, replies.back(), &order);
        HttpClient::getInstance()->send(request);
        request->release();
    }
    ASSERT_TRUE(waitFor([&] { return order.size() == 3; }));
    EXPECT_EQ(order, urls);
    const std::string record = server()->record();
    // Positions in the server's record give the order of arrival, which is checked separately from
    // the order of the callbacks above.
    EXPECT_LT(record.find("/delay/150"), record.find("/bytes/1"));
    EXPECT_LT(record.find("/bytes/1"), record.find("/delay/50"));
    EXPECT_LE(countInRecord("\"kind\": \"http\""), 3);
}

TEST_F(HttpClientTest, FailuresStillCallBack) {
    // Refused connection: code -1 and the library's text.
    auto refused = transfer(HttpRequest::Type::GET, "http://127.0.0.1:" + std::to_string(closedPort()) + "/");
    EXPECT_FALSE(refused->succeeded);
    EXPECT_EQ(refused->code, -1);
    EXPECT_FALSE(refused->error.empty());
    // The worker's error buffer starts clean for the next transfer.
    auto notFound = transfer(HttpRequest::Type::GET, server()->url("plain", "/status/404"));
    EXPECT_EQ(notFound->code, 404);
    EXPECT_EQ(notFound->error, "");
    // UNKNOWN: nothing goes on the wire.
    auto unknown = transfer(HttpRequest::Type::UNKNOWN, server()->url("plain", "/bytes/1"));
    EXPECT_FALSE(unknown->succeeded);
    EXPECT_EQ(unknown->code, -1);
    EXPECT_EQ(countInRecord("/bytes/1"), 0);
}

TEST_F(HttpClientTest, HeaderLinesWithLineBreaksAreNotSent) {
    // The third line is built with an explicit length of 8 to keep the zero byte and the X after
    // it; without the length the string would end at "X-A: 1", an ordinary header.
    const std::string bad[] = {std::string("X-A: 1\r\nX-Injected: yes"), std::string("X-A: 1\nX-B: 2"),
                               std::string("X-A: 1\0X", 8)};
    for (const std::string& line : bad) {
        for (bool immediate : {false, true}) {
            auto reply = transfer(HttpRequest::Type::GET, server()->url("plain", "/echo"), immediate, {line});
            EXPECT_FALSE(reply->succeeded);
            EXPECT_EQ(reply->code, -1);
            EXPECT_EQ(reply->error, "Invalid header line");
        }
    }
    // The server saw none of the six attempts, so the whole request is dropped, not just the
    // offending header line.
    EXPECT_EQ(countInRecord("/echo"), 0);
}

TEST_F(HttpClientTest, TlsPeersAreVerifiedAgainstTheProfileBundle) {
    struct Case {
        const char* port;
        bool succeeded;
    } cases[] = {{"good", true}, {"other", false}, {"self", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        auto reply = transfer(HttpRequest::Type::GET, server()->url(c.port, "/bytes/3"));
        EXPECT_EQ(reply->succeeded, c.succeeded) << reply->error;
        // A rejected certificate ends the transfer before any HTTP status exists, hence -1
        // together with a non-empty error text.
        EXPECT_EQ(reply->code, c.succeeded ? 200 : -1);
        if (!c.succeeded) {
            EXPECT_FALSE(reply->error.empty());
        }
    }
    // The system bundle does not know the test CA.
    platform::resetDeviceProfile();
    auto system = transfer(HttpRequest::Type::GET, server()->url("good", "/bytes/3"));
    EXPECT_FALSE(system->succeeded);
}

TEST_F(HttpClientTest, RedirectFromHttpsToHttpIsRefused) {
    const std::string target = server()->url("plain", "/bytes/2");
    auto down = transfer(HttpRequest::Type::GET, server()->url("good", "/redirect-to?url=" + target));
    EXPECT_FALSE(down->succeeded);
    // The search includes the "path" key because the redirecting request itself carries /bytes/2
    // in its query; only a request made to the target may count.
    EXPECT_EQ(countInRecord("\"path\": \"/bytes/2\""), 0);
    // Other schemes are refused outright.
    auto file = transfer(HttpRequest::Type::GET, "file:///etc/hostname");
    EXPECT_FALSE(file->succeeded);
    EXPECT_TRUE(file->body.empty());
    // The opposite direction, from http up to https, is followed.
    auto up = transfer(HttpRequest::Type::GET,
                       server()->url("plain", "/redirect-to?url=" + server()->url("good", "/bytes/2")));
    EXPECT_TRUE(up->succeeded) << up->error;
}

TEST_F(HttpClientTest, OnlyTheCallbackFunctionRunsWhenBothAreSet) {
    struct Target : Ref {
        int calls = 0;
        void onReply(HttpClient*, HttpResponse*) { ++calls; }
    };
    auto* target = new Target();
    auto reply = std::make_shared<Reply>();
    HttpRequest* request = makeRequest(HttpRequest::Type::GET, server()->url("plain", "/bytes/1"), reply);
    // The selector is set second and does not replace the function set by makeRequest(), so the
    // request now holds both.
    request->setResponseCallback(target, httpresponse_selector(Target::onReply));
    HttpClient::getInstance()->send(request);
    request->release();
    ASSERT_TRUE(waitFor([&] { return reply->called; }));
    EXPECT_EQ(target->calls, 0);
    target->release();
}

TEST_F(HttpClientTest, SelectorTargetOutlivesItsOwner) {
    struct Target : Ref {
        // Points at a counter in the test, so the count can be read after the target itself is
        // gone.
        int* calls;
        explicit Target(int* c) : calls(c) {}
        // Success adds 1 and failure adds 100, so a final value of 1 means exactly one successful
        // call; two successes would give 2.
        void onReply(HttpClient*, HttpResponse* response) { *calls += response->isSucceeded() ? 1 : 100; }
    };
    int calls = 0;
    auto* target = new Target(&calls);
    auto* request = new HttpRequest();
    request->setRequestType(HttpRequest::Type::GET);
    request->setUrl(server()->url("plain", "/bytes/1"));
    request->setResponseCallback(target, httpresponse_selector(Target::onReply));
    target->release(); // the request holds the target now
    HttpClient::getInstance()->sendImmediate(request);
    request->release();
    ASSERT_TRUE(waitFor([&] { return calls > 0; }));
    EXPECT_EQ(calls, 1);
}

TEST_F(HttpClientTest, NullRequestsAreIgnored) {
    HttpClient::getInstance()->send(nullptr);
    HttpClient::getInstance()->sendImmediate(nullptr);
    // A few steps give anything the null calls might have queued a chance to run before an
    // ordinary transfer shows that the queue still works.
    stepper.steps(3);
    auto reply = transfer(HttpRequest::Type::GET, server()->url("plain", "/bytes/1"));
    EXPECT_TRUE(reply->succeeded);
}

TEST_F(HttpClientTest, ReceivedBytesAndTimeoutsAreShared) {
    HttpClient* client = HttpClient::getInstance();
    client->setReceivedBytes(0);
    auto reply = transfer(HttpRequest::Type::GET, server()->url("plain", "/bytes/100000"));
    // The counter was reset just before, and the exact match shows that it counts body bytes
    // without the headers.
    EXPECT_EQ(client->getReceivedBytes(), 100000);

    const int read = client->getTimeoutForRead();
    // One second against a reply delayed by three: both the queue and the immediate path must take
    // the limit from the client.
    client->setTimeoutForRead(1);
    for (bool immediate : {false, true}) {
        auto slow = transfer(HttpRequest::Type::GET, server()->url("plain", "/delay/3000"), immediate);
        EXPECT_FALSE(slow->succeeded);
        EXPECT_EQ(slow->code, -1);
        // Leaving out the first letter matches both "Timed out" and "timed out".
        EXPECT_NE(slow->error.find("imed out"), std::string::npos) << slow->error;
    }
    client->setTimeoutForRead(read);
    EXPECT_EQ(client->getTimeoutForRead(), read);
}

TEST_F(HttpClientTest, DestroyedClientDropsQueueAndReleasesEverything) {
    auto running = std::make_shared<Reply>();
    auto queued = std::make_shared<Reply>();
    auto immediate = std::make_shared<Reply>();
    HttpClient* client = HttpClient::getInstance();
    HttpRequest* first = makeRequest(HttpRequest::Type::GET, server()->url("plain", "/delay/300"), running);
    HttpRequest* second = makeRequest(HttpRequest::Type::GET, server()->url("plain", "/bytes/9"), queued);
    HttpRequest* third = makeRequest(HttpRequest::Type::GET, server()->url("plain", "/delay/200"), immediate);
    client->send(first);
    client->send(second);
    client->sendImmediate(third);
    first->retain(); // watch the request outlive the client's reference
    for (HttpRequest* r : {first, second, third}) r->release();
    // Destroying the client only after the server has seen the first request ensures that one
    // transfer is running and the second is still waiting behind it.
    ASSERT_TRUE(waitFor([&] { return countInRecord("/delay/300") == 1; }, 5));
    HttpClient::destroyInstance();
    ASSERT_TRUE(waitFor([&] { return immediate->called; }));
    // The immediate request still calls back after the client is gone, but with a null client, so
    // callbacks must not assume a valid pointer.
    EXPECT_EQ(immediate->client, nullptr);
    // A count of 1 leaves just the reference retained by this test, so the client's side has let
    // go of the running request.
    ASSERT_TRUE(waitFor([&] { return first->getReferenceCount() == 1; }, 5));
    // Extra steps would bring out a late callback from the running or the queued request before
    // the checks that neither was called.
    stepper.steps(5);
    EXPECT_FALSE(running->called);
    EXPECT_FALSE(queued->called);
    EXPECT_EQ(countInRecord("/bytes/9"), 0);
    first->release();
    // A new client starts afresh.
    auto after = transfer(HttpRequest::Type::GET, server()->url("plain", "/bytes/1"));
    EXPECT_TRUE(after->succeeded);
}

} // namespace
} // namespace kite::test
