/*
 * Exercises the Socket.IO client against the local test server, from the handshake through
 * messages and events to the close, and checks URI parsing on its own at the end. Delegate
 * callbacks are recorded as strings, so a test can compare both their content and their order.
 * Clients for different endpoints of one host and port share a single registered connection.
 * Notifications from the connection's thread are delivered when the Scheduler is stepped, which is
 * why most tests wait through waitFor() and some step a little longer to catch a surplus event.
 */
#include "network/SocketIO.h"

#include "support/LogCapture.h"
#include "support/NetworkFixture.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

using kite::network::SIOClient;
using kite::network::SIOClientImpl;
using kite::network::SocketIO;

namespace kite::test {
namespace {

// Turns each callback into one line made of its kind, the client's path and any payload, for
// example "message / hi". It is passed to connect() by reference and lives on the test's stack, so
// connections should be ended before it goes out of scope.
struct RecordingSIODelegate : SocketIO::SIODelegate {
    std::vector<std::string> events;
    std::function<void(SIOClient*)> onCloseHook;

    void onConnect(SIOClient* client) override { events.push_back("connect " + client->getPath()); }
    void onMessage(SIOClient* client, const std::string& data) override {
        events.push_back("message " + client->getPath() + " " + data);
    }
    void onClose(SIOClient* client) override {
        events.push_back("close " + client->getPath());
        // The event is recorded before the hook runs, so a second close caused by the hook would
        // show up as an additional entry.
        if (onCloseHook) onCloseHook(client);
    }
    void onError(SIOClient* client, const std::string& data) override {
        // Without a text there is no trailing space, so the entry is exactly "error /".
        events.push_back("error " + client->getPath() + (data.empty() ? "" : " " + data));
    }
    void fireEventToScript(SIOClient* client, const std::string& name, const std::string& data) override {
        events.push_back("event " + client->getPath() + " " + name + " " + data);
    }
    bool has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
    // For events whose payload is not spelled out, such as "event / news" followed by JSON.
    bool hasPrefix(const std::string& prefix) const {
        for (const std::string& e : events)
            if (e.compare(0, prefix.size(), prefix) == 0) return true;
        return false;
    }
};

class SocketIOTest : public NetworkFixture {
protected:
    // A case may end just after a disconnect whose close frame the connection thread met first:
    // its close notice, posted a moment later, runs before the Director goes and frees the
    // connection.
    void TearDown() override {
        for (int i = 0; i < 5; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            stepper.step();
        }
        NetworkFixture::TearDown();
    }
    std::string uri(const std::string& port, const std::string& path = "/",
                    const std::string& scheme = "") const {
        return server()->url(port, path, scheme);
    }
    // The registry key is host and port without scheme or path, so "/" and "/chat" on one port
    // lead to the same connection.
    std::string key(const std::string& port) const {
        return "127.0.0.1:" + std::to_string(server()->port(port));
    }
    SIOClientImpl* registered(const std::string& port) {
        // Null means that no connection is registered for this port, which the tests use to see
        // whether one has been given up.
        return SocketIO::getInstance()->getSocket(key(port));
    }
};

TEST_F(SocketIOTest, MessagesEventsAndEndpointsOverOneConnection) {
    for (const char* port : {"plain", "good"}) {
        SCOPED_TRACE(port);
        RecordingSIODelegate delegate;
        SIOClient* root = SocketIO::connect(uri(port), delegate);
        ASSERT_TRUE(waitFor([&] { return delegate.has("connect /"); })) << delegate.events.size();
        ASSERT_NE(registered(port), nullptr);
        root->send("hi");
        root->emit("news", "[1,2]");
        ASSERT_TRUE(waitFor([&] { return delegate.hasPrefix("event / news"); }));
        // No separate wait is needed: the message was sent before the event on the same
        // connection, so its echo is expected ahead of the event's.
        EXPECT_TRUE(delegate.has("message / hi"));
        EXPECT_TRUE(delegate.has("event / news {\"name\":\"news\",\"args\":[1,2]}"));

        // This overload takes the delegate first. The endpoint joins the connection already open
        // for the port instead of starting another.
        SIOClient* chat = SocketIO::connect(delegate, uri(port, "/chat"));
        ASSERT_TRUE(waitFor([&] { return delegate.has("connect /chat"); }));
        // Connecting again to an endpoint that is already open returns the existing client.
        EXPECT_EQ(SocketIO::connect(uri(port, "/chat"), delegate), chat);
        chat->emit("news", "[3]");
        ASSERT_TRUE(waitFor([&] { return delegate.hasPrefix("event /chat news"); }));

        // Leaving "/" ends the whole connection: /chat hears it first.
        delegate.events.clear();
        root->disconnect();
        // Checked without stepping: disconnect() delivers both close callbacks before it returns.
        EXPECT_EQ(delegate.events, (std::vector<std::string>{"close /chat", "close /"}))
            << server()->record();
        EXPECT_EQ(registered(port), nullptr);
        stepper.steps(3);
    }
    const std::string record = server()->record();
    // The leading digit of a packet is its type: 3 for a message, 5 for an event, 1 for a connect
    // and 0 for a disconnect. The endpoint stands before the payload and is empty for "/". Quotes
    // in the payload appear escaped because the record is itself JSON.
    EXPECT_NE(record.find("\"packet\": \"3:::hi\""), std::string::npos) << record;
    EXPECT_NE(record.find("\"packet\": \"5:::{\\\"name\\\":\\\"news\\\",\\\"args\\\":[1,2]}\""),
              std::string::npos);
    EXPECT_NE(record.find("\"packet\": \"1::/chat\""), std::string::npos);
    EXPECT_NE(record.find("\"packet\": \"5::/chat:{"), std::string::npos);
    EXPECT_NE(record.find("\"packet\": \"0::\""), std::string::npos);
    // One handshake for each of the two ports, although two endpoints were opened on both.
    EXPECT_EQ(countInRecord("\"path\": \"/socket.io/1\""), 2);
}

TEST_F(SocketIOTest, EventNamesAreEscaped) {
    RecordingSIODelegate delegate;
    SIOClient* client = SocketIO::connect(uri("plain"), delegate);
    ASSERT_TRUE(waitFor([&] { return delegate.has("connect /"); }));
    client->emit("a\"b\\c\n", "[]");
    ASSERT_TRUE(waitFor([&] { return countInRecord("\"packet\": \"5:::") == 1; }));
    // The name is escaped twice here, once by emit() and once by the JSON record. The quote thus
    // appears as three backslashes and a quote, the backslash as four, and the newline as two
    // backslashes and an n.
    EXPECT_NE(server()->record().find("{\\\"name\\\":\\\"a\\\\\\\"b\\\\\\\\c\\\\n\\\",\\\"args\\\":[]}"),
              std::string::npos)
        << server()->record();
    client->disconnect();
}

TEST_F(SocketIOTest, HeartbeatFromTheHandshake) {
    struct Case {
        const char* handshake;
        // Expected value from the second colon-separated field of the handshake:
        // "hb:25:60:websocket" gives 25, while an empty, missing, non-numeric or negative field
        // gives 0.
        int heartbeat;
    } cases[] = {
        {"\"hb:1:60:websocket\"", 1},
        {"\"hb:25:60:websocket\"", 25},
        {"\"hb::60\"", 0},
        {"\"hb:abc:60\"", 0},
        {"\"hb:-5:60\"", 0},
        {"\"hb\"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handshake);
        // Clears the packets of the previous case, which would otherwise be counted as heartbeats
        // of this one.
        server()->resetRecord();
        server()->set("sio_handshake", c.handshake);
        RecordingSIODelegate delegate;
        SIOClient* client = SocketIO::connect(uri("plain"), delegate);
        ASSERT_TRUE(waitFor([&] { return delegate.has("connect /"); }));
        ASSERT_NE(registered("plain"), nullptr);
        EXPECT_EQ(registered("plain")->getHeartbeat(), c.heartbeat);
        // Three steps of 1.0 pass an interval of 1 but not one of 25, and an interval of 0 must
        // send nothing at all.
        stepper.steps(3, 1.0f);
        // The steps advance the Scheduler's time only; the packet needs real time to reach the
        // server.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(countInRecord("\"packet\": \"2::\"") > 0, c.heartbeat == 1);
        client->disconnect();
    }
}

TEST_F(SocketIOTest, FailuresReachErrorAndEndTheClients) {
    struct Case {
        std::string uri;
        const char* status;
    } cases[] = {
        {uri("other"), "200"},
        {uri("self"), "200"},
        {uri("plain", "/", "https"), "200"}, // TLS spoken to a plain port: no retry in the clear
        {uri("plain"), "500"},
        {"http://127.0.0.1:1/", "200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri + " " + c.status);
        server()->resetRecord();
        server()->set("sio_status", c.status);
        RecordingSIODelegate delegate;
        SIOClient* client = SocketIO::connect(c.uri, delegate);
        ASSERT_TRUE(waitFor([&] { return delegate.has("close /"); }));
        // Exactly one error followed by one close, whatever the cause of the failure.
        ASSERT_EQ(delegate.events.size(), 2u);
        EXPECT_EQ(delegate.events[0].compare(0, 7, "error /"), 0);
        // Only the 500 case gets as far as an HTTP request; the others fail while connecting or
        // during the TLS handshake.
        EXPECT_EQ(countInRecord("\"path\": \"/socket.io/1\""), std::string(c.status) == "500" ? 1 : 0);
        (void)client;
    }
}

TEST_F(SocketIOTest, SendingBeforeTheServerConfirmsIsAnError) {
    RecordingSIODelegate delegate;
    SIOClient* client = SocketIO::connect(uri("plain"), delegate);
    client->send("early");
    client->emit("early", "[]");
    // Both errors are reported from inside the calls, before any step has run.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"error / Client not yet connected",
                                                         "error / Client not yet connected"}));
    ASSERT_TRUE(waitFor([&] { return delegate.has("connect /"); }));
    client->disconnect();
    // The rejected packets are not kept back and sent once the connection is up.
    EXPECT_EQ(countInRecord("early"), 0);
}

TEST_F(SocketIOTest, ServerCloseEndsClientsOnceAndFreesTheRegistry) {
    RecordingSIODelegate delegate;
    SIOClient* client = SocketIO::connect(uri("plain"), delegate);
    ASSERT_TRUE(waitFor([&] { return delegate.has("connect /"); }));
    client->retain(); // keep the ended client to call it afterwards
    client->send("bye");
    ASSERT_TRUE(waitFor([&] { return delegate.has("close /"); }));
    // The registry entry outlasts the close event; it is gone after the disconnect() below, which
    // must not report a second close.
    EXPECT_NE(registered("plain"), nullptr);
    client->disconnect();
    client->release();
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "close /"), 1);
    EXPECT_EQ(registered("plain"), nullptr);
    // The next connect makes a new connection.
    RecordingSIODelegate again;
    SIOClient* second = SocketIO::connect(uri("plain"), again);
    ASSERT_TRUE(waitFor([&] { return again.has("connect /"); }));
    second->disconnect();
}

TEST_F(SocketIOTest, DisconnectRightAfterTheServerClosedKeepsTheOrder) {
    RecordingSIODelegate delegate;
    SIOClient* root = SocketIO::connect(uri("plain"), delegate);
    ASSERT_TRUE(waitFor([&] { return delegate.has("connect /"); }));
    SocketIO::connect(uri("plain", "/chat"), delegate);
    ASSERT_TRUE(waitFor([&] { return delegate.has("connect /chat"); }));
    root->send("bye");
    // The close is seen by the socket's thread; its notification waits in the Scheduler's queue.
    for (int i = 0; i < 500 && countInRecord("\"kind\": \"close\"") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Plain sleeps instead of waitFor(), which would step the Scheduler and deliver the close
    // before disconnect() is called.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    delegate.events.clear();
    root->disconnect();
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"close /chat", "close /"}));
    stepper.steps(3);
    // The steps let the waiting notification run; since the clients have already been told, it
    // must add nothing.
    EXPECT_EQ(delegate.events.size(), 2u);
    EXPECT_EQ(registered("plain"), nullptr);
}

TEST_F(SocketIOTest, DisconnectInsideOnCloseGivesNoSecondClose) {
    RecordingSIODelegate delegate;
    // Calls back into the client while its close is still being delivered, so ending a client has
    // to tolerate re-entry.
    delegate.onCloseHook = [](SIOClient* client) { client->disconnect(); };
    SIOClient* client = SocketIO::connect(uri("plain"), delegate);
    ASSERT_TRUE(waitFor([&] { return delegate.has("connect /"); }));
    client->send("bye");
    ASSERT_TRUE(waitFor([&] { return delegate.has("close /"); }));
    stepper.steps(3);
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "close /"), 1);
    EXPECT_EQ(registered("plain"), nullptr);
}

TEST_F(SocketIOTest, PayloadsAndSidsStayOutOfTheLog) {
    // The session id and the payloads all contain the same marker word, so a single search over
    // the log covers each of them.
    server()->set("sio_handshake", "\"SECRETSID:25:60:websocket\"");
    server()->set(
        "sio_push",
        "[\"3:::SECRETPUSH\", \"5:::{\\\"name\\\":\\\"n\\\",\\\"args\\\":[\\\"SECRETEVENT\\\"]}\"]");
    // Capturing starts before connect() so that lines logged during the handshake are included.
    LogCapture capture;
    RecordingSIODelegate delegate;
    SIOClient* client = SocketIO::connect(uri("plain"), delegate);
    ASSERT_TRUE(waitFor([&] { return delegate.hasPrefix("event / n"); }));
    client->send("SECRETMESSAGE");
    client->emit("e", "[\"SECRETARGS\"]");
    ASSERT_TRUE(waitFor([&] { return delegate.hasPrefix("event / e"); }));
    client->disconnect();
    const std::vector<std::string> lines = capture.logLines();
    // Without this check an empty capture would let the loop below pass without testing anything.
    EXPECT_FALSE(lines.empty());
    for (const std::string& line : lines) EXPECT_EQ(line.find("SECRET"), std::string::npos) << line;
    // The pushed payload still reaches the delegate unchanged; it is kept out of the log only.
    EXPECT_TRUE(delegate.has("message / SECRETPUSH"));
}

} // namespace
} // namespace kite::test

namespace kite::test {
namespace {

// A missing port follows from the scheme, 80 for http and ws and 443 for https, and a missing path
// becomes "/". A URI without a scheme is treated as not secure.
TEST(SocketIOUriTest, PartsOfTheUri) {
    struct Case {
        const char* uri;
        const char* host;
        int port;
        const char* path;
        bool secure;
    } cases[] = {
        {"http://host:3000", "host", 3000, "/", false}, {"host:3000/chat", "host", 3000, "/chat", false},
        {"ws://host/chat", "host", 80, "/chat", false}, {"https://host/chat", "host", 443, "/chat", true},
        {"wss://host:8443", "host", 8443, "/", true},   {"http://host", "host", 80, "/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uri);
        const kite::network::SocketIOUri uri = kite::network::SocketIOUri::parse(c.uri);
        EXPECT_EQ(uri.host, c.host);
        EXPECT_EQ(uri.port, c.port);
        EXPECT_EQ(uri.path, c.path);
        EXPECT_EQ(uri.secure, c.secure);
    }
}

} // namespace
} // namespace kite::test
