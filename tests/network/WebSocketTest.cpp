/*
 * Drives a WebSocket client against the fixture's test server and compares two views of each
 * connection: the notifications a recording delegate collects and the record the server keeps.
 * Notifications reach the delegate through the Scheduler while a test waits or steps, whereas a
 * call to close() notifies before it returns. That is why many tests compare the event list
 * straight after close() but have to wait for what the server saw. The tests cover URLs,
 * handshake, framing, compression, TLS trust, size limits and the lifetime of client, delegate and
 * Director.
 */
#include "network/WebSocket.h"

#include "core/EventDispatcher.h"
#include "support/FileBytes.h"
#include "support/NetworkFixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using kite::network::WebSocket;
using kite::network::WebSocketUrl;

namespace kite::test {
namespace {

// Records every notification in order; hooks may act inside them.
struct RecordingDelegate : WebSocket::Delegate {
    std::vector<std::string> events;
    std::vector<std::string> texts;
    std::vector<bool> binaries;
    // Stays true until a text message arrives without a zero byte right after its data; one bad
    // message is enough to clear it for good.
    bool zeroAfterText = true;
    std::function<void(WebSocket*)> onOpenHook;
    std::function<void(WebSocket*)> onMessageHook;
    std::function<void(WebSocket*)> onCloseHook;

    void onOpen(WebSocket* client) override {
        // The event is recorded before the hook runs, so whatever the hook causes comes later in
        // the list. A close() inside onOpenHook gives "open", then "close".
        events.push_back("open");
        if (onOpenHook) onOpenHook(client);
    }
    void onMessage(WebSocket* client, const WebSocket::Payload& message) override {
        events.push_back("message");
        // The length is passed along because a payload may hold zero bytes; building from the
        // pointer alone would cut "a\0b" to "a".
        texts.emplace_back(message.data, static_cast<size_t>(message.length));
        binaries.push_back(message.binary);
        // Reads one byte past the message's length, which is only done for text; binary payloads
        // are not looked at beyond their end.
        if (!message.binary && message.data[message.length] != '\0') zeroAfterText = false;
        if (onMessageHook) onMessageHook(client);
    }
    void onClose(WebSocket* client) override {
        events.push_back("close");
        // The hook may delete the client, so nothing here may touch the pointer after this call.
        if (onCloseHook) onCloseHook(client);
    }
    void onError(WebSocket*, const WebSocket::ErrorKind& error) override {
        events.push_back(error == WebSocket::ErrorKind::CONNECT_ERROR ? "error" : "other-error");
    }
    bool has(const std::string& event) const {
        return std::find(events.begin(), events.end(), event) != events.end();
    }
};

class WebSocketTest : public NetworkFixture {
protected:
    // The "plain" and "deflate" ports speak clear text and get the ws scheme; every other port
    // name gets wss.
    std::string wsUrl(const std::string& port, const std::string& path) const {
        return server()->url(port, path, port == "plain" || port == "deflate" ? "ws" : "wss");
    }
    // A connected client on the path; nullptr when it did not open.
    std::unique_ptr<WebSocket> open(RecordingDelegate& delegate, const std::string& url,
                                    const std::vector<std::string>* protocols = nullptr) {
        // The client reports to the delegate by reference, so callers declare the delegate before
        // the client and it is destroyed after it.
        auto client = std::make_unique<WebSocket>();
        client->connect(delegate, url, protocols);
        EXPECT_TRUE(waitFor([&] { return !delegate.events.empty(); })) << url;
        // A failed connection records "error" first, so checking the first event tells an opened
        // connection from a failed one.
        EXPECT_EQ(delegate.events.at(0), "open") << url;
        return client;
    }
    bool waitForMessages(RecordingDelegate& delegate, size_t count) {
        // A close also ends the wait, so that a lost connection fails quickly instead of using up
        // the time limit. True therefore does not prove that the messages came; callers check the
        // texts afterwards.
        return waitFor([&] { return delegate.texts.size() >= count || delegate.has("close"); });
    }
};

TEST(WebSocketUrlTest, PartsOfTheUrl) {
    // Without a port the scheme decides: 443 for wss, 80 for ws or no scheme at all. A port that
    // is not a number gives 0, as in "h:abc/x", and a missing path becomes "/". The query stays
    // part of the path.
    struct Case {
        const char* url;
        const char* host;
        int port;
        const char* path;
        bool secure;
    } cases[] = {
        {"ws://h", "h", 80, "/", false},
        {"wss://h", "h", 443, "/", true},
        {"ws://h:9000/socket.io/1/websocket/abc", "h", 9000, "/socket.io/1/websocket/abc", false},
        {"h:abc/x", "h", 0, "/x", false},
        {"h:8080/a?b=c", "h", 8080, "/a?b=c", false},
        {"wss://h:8443/p", "h", 8443, "/p", true},
        {"h/only/path", "h", 80, "/only/path", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const WebSocketUrl url = WebSocketUrl::parse(c.url);
        EXPECT_EQ(url.host, c.host);
        EXPECT_EQ(url.port, c.port);
        EXPECT_EQ(url.path, c.path);
        EXPECT_EQ(url.secure, c.secure);
    }
}

TEST_F(WebSocketTest, EchoesTextAndBinaryInTheClearAndOverVerifiedTls) {
    for (const char* port : {"plain", "good"}) {
        SCOPED_TRACE(port);
        RecordingDelegate delegate;
        auto client = open(delegate, wsUrl(port, "/ws/echo"));
        ASSERT_TRUE(client);
        client->send("hello");
        const unsigned char bytes[] = {0, 1, 2, 255};
        // The overload with pointer and length sends a binary message, the string overload a text
        // message.
        client->send(bytes, sizeof bytes);
        ASSERT_TRUE(waitForMessages(delegate, 2));
        ASSERT_EQ(delegate.texts.size(), 2u);
        EXPECT_EQ(delegate.texts[0], "hello");
        EXPECT_FALSE(delegate.binaries[0]);
        // The explicit length is needed because the expected bytes begin with a zero, which would
        // otherwise end the string at once.
        EXPECT_EQ(delegate.texts[1], std::string("\0\1\2\xff", 4));
        EXPECT_TRUE(delegate.binaries[1]);
        EXPECT_TRUE(delegate.zeroAfterText);
        client->close();
        // There is no wait after close(): the "close" event must already be recorded when the call
        // returns.
        EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "message", "message", "close"}));
        EXPECT_EQ(client->getReadyState(), WebSocket::ReadyState::CLOSED);
    }
    // The client's close frame carried the normal code.
    EXPECT_TRUE(waitFor([] { return countInRecord("\"kind\": \"close\", \"code\": 1000") == 2; }, 5));
}

TEST_F(WebSocketTest, HandshakeOffersProtocolsAndOnlyPermessageDeflate) {
    const std::vector<std::string> two = {"a", "b"};
    // A null list of protocols still sends the header, with "default-protocol" in it; several
    // protocols are joined into one value, so a and b become "a, b".
    struct Case {
        const std::vector<std::string>* protocols;
        const char* offered;
    } cases[] = {{nullptr, "\"default-protocol\""}, {&two, "\"a, b\""}};
    for (const Case& c : cases) {
        // Each case starts with an empty record, so the headers found below belong to its own
        // handshake and not to the one before.
        server()->resetRecord();
        RecordingDelegate delegate;
        auto client = open(delegate, wsUrl("plain", "/ws/echo"), c.protocols);
        client->close();
        const std::string record = server()->record();
        EXPECT_NE(record.find(std::string("[\"Sec-WebSocket-Protocol\", ") + c.offered + "]"),
                  std::string::npos)
            << record;
        // The match runs through the closing quote and bracket, so an additional extension in the
        // same header would make it fail.
        EXPECT_NE(
            record.find("[\"Sec-WebSocket-Extensions\", \"permessage-deflate; client_max_window_bits\"]"),
            std::string::npos)
            << record;
        EXPECT_EQ(record.find("deflate-frame"), std::string::npos);
    }
}

TEST_F(WebSocketTest, OutgoingMessagesAreCutIntoFragments) {
    // Pieces hold at most 65536 bytes. One byte more makes a text frame (opcode 1) without FIN,
    // then a continuation (opcode 0) with FIN and length 1. An empty message is still sent, as one
    // frame of length 0.
    struct Case {
        size_t size;
        const char* frames; // opcode, FIN and length of each frame the server saw
    } cases[] = {
        {0, "1/1/0 "},
        {65536, "1/1/65536 "},
        {65537, "1/0/65536 0/1/1 "},
        {65536 * 2 + 5, "1/0/65536 0/0/65536 0/1/5 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        server()->resetRecord();
        RecordingDelegate delegate;
        auto client = open(delegate, wsUrl("plain", "/ws/echo"));
        client->send(std::string(c.size, 'q'));
        ASSERT_TRUE(waitForMessages(delegate, 1));
        // The echo has to equal the whole text, so the cuts must not lose, repeat or reorder
        // bytes.
        EXPECT_EQ(delegate.texts.at(0), std::string(c.size, 'q'));
        client->close();
        // Rebuild the frame list from the record.
        std::string frames, record = server()->record();
        for (size_t at = record.find("\"kind\": \"frame\""); at != std::string::npos;
             at = record.find("\"kind\": \"frame\"", at + 1)) {
            // Gives the raw text between the name and the next comma or brace, searching from the
            // current frame's entry. For an entry with "opcode": 1, the result is "1".
            auto field = [&](const char* name) {
                const size_t from = record.find(name, at) + strlen(name);
                return record.substr(from, record.find_first_of(",}", from) - from);
            };
            // Opcode 8 is the close frame from the close() above; it is not part of the message,
            // and whether it is already in the record depends on timing.
            if (field("\"opcode\": ") == "8") continue;
            frames += field("\"opcode\": ") + "/" + (field("\"fin\": ") == "true" ? "1" : "0") + "/" +
                      field("\"length\": ") + " ";
        }
        EXPECT_EQ(frames, c.frames);
    }
}

TEST_F(WebSocketTest, ReceivedMessagesAreWholeAndKeepTheirKind) {
    // The first path sends two messages, a text and then a binary one, and each must arrive as a
    // single notification. The second has a zero byte inside a text, which must not end it early.
    struct Case {
        const char* path;
        std::vector<std::string> texts;
        std::vector<bool> binaries;
    } cases[] = {
        {"/ws/fragments", {"hello world", std::string("\1\2\3")}, {false, true}},
        {"/ws/zero", {std::string("a\0b", 3)}, {false}},
        {"/ws/big/200000", {std::string(200000, 'x')}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RecordingDelegate delegate;
        auto client = open(delegate, wsUrl("plain", c.path));
        ASSERT_TRUE(waitForMessages(delegate, c.texts.size()));
        EXPECT_EQ(delegate.texts, c.texts);
        EXPECT_EQ(delegate.binaries, c.binaries);
        EXPECT_TRUE(delegate.zeroAfterText);
        client->close();
    }
}

TEST_F(WebSocketTest, DeflateEchoRoundTrips) {
    RecordingDelegate delegate;
    auto client = open(delegate, wsUrl("deflate", "/"));
    ASSERT_TRUE(client);
    std::string big;
    // The lines add up to 157930 bytes, more than two of the 65536-byte pieces that outgoing
    // messages are cut into, and they repeat enough to compress well.
    for (int i = 0; i < 20000; ++i) big += "line " + std::to_string(i % 97) + "\n";
    client->send(big);
    // A second message on the same connection shows that compression still works after the large
    // one.
    client->send("small");
    ASSERT_TRUE(waitForMessages(delegate, 2));
    ASSERT_EQ(delegate.texts.size(), 2u);
    EXPECT_EQ(delegate.texts[0], big);
    EXPECT_EQ(delegate.texts[1], "small");
    client->close();
    // An uncompressed echo would pass all the checks above, so the record has to show that the
    // extension was agreed on.
    EXPECT_NE(server()->record().find("\"extensions\": \"permessage-deflate"), std::string::npos);
}

TEST_F(WebSocketTest, FailedConnectionsGiveErrorThenClose) {
    const std::string urls[] = {
        "ws://127.0.0.1:1/", // refused
        wsUrl("other", "/ws/echo"), wsUrl("self", "/ws/echo"),
        server()->url("plain", "/ws/echo", "wss"), // TLS spoken to a plain port
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        RecordingDelegate delegate;
        WebSocket client;
        client.connect(delegate, url);
        ASSERT_TRUE(waitFor([&] { return delegate.has("close"); }));
        // Further steps give a late or repeated notification the chance to show up before the list
        // is compared.
        stepper.steps(3);
        EXPECT_EQ(delegate.events, (std::vector<std::string>{"error", "close"}));
        EXPECT_EQ(client.getReadyState(), WebSocket::ReadyState::CLOSED);
        // After the failure both calls must be harmless: the event count stays at 2, so close()
        // does not notify a second time.
        client.send("ignored");
        client.close();
        EXPECT_EQ(delegate.events.size(), 2u);
    }
    // No request for the path may reach the server: the TLS failures have to come before the
    // client sends its HTTP handshake.
    EXPECT_EQ(countInRecord("\"path\": \"/ws/echo\""), 0);
}

// Each connection has a library context of its own; one made while another lives leaves that
// one's TLS alone.
TEST_F(WebSocketTest, AConnectionMadeDuringAnotherOnesTlsHandshakeLeavesItVerified) {
    server()->set("tls_hold", "0.5");
    RecordingDelegate handshaking;
    WebSocket held;
    held.connect(handshaking, wsUrl("good", "/ws/echo"));
    // Waits until the server has recorded the held handshake, so that the plain connection below
    // is really made in the middle of it.
    ASSERT_TRUE(waitFor([] { return countInRecord("\"kind\": \"tls-held\"") == 1; }));
    RecordingDelegate delegate;
    auto other = open(delegate, wsUrl("plain", "/ws/echo"));
    ASSERT_TRUE(waitFor([&] { return !handshaking.events.empty(); }));
    // "open" as the sole event means the held handshake finished and its certificate check passed,
    // though another context was created meanwhile.
    EXPECT_EQ(handshaking.events, (std::vector<std::string>{"open"}));
    held.close();
    other->close();
}

// Under LeakSanitizer: the TLS state of every context goes with it, whichever closes first.
TEST_F(WebSocketTest, OverlappingTlsConnectionsFreeTheirTlsInEitherOrder) {
    for (bool firstClosesFirst : {true, false}) {
        SCOPED_TRACE(firstClosesFirst);
        RecordingDelegate firstDelegate;
        RecordingDelegate secondDelegate;
        auto first = open(firstDelegate, wsUrl("good", "/ws/echo"));
        auto second = open(secondDelegate, wsUrl("good", "/ws/echo"));
        // The array only sets the order of the close() calls. The clients themselves are destroyed
        // in the same order in both rounds, second before first.
        WebSocket* order[] = {first.get(), second.get()};
        if (!firstClosesFirst) std::swap(order[0], order[1]);
        for (WebSocket* client : order) client->close();
        EXPECT_EQ(firstDelegate.events, (std::vector<std::string>{"open", "close"}));
        EXPECT_EQ(secondDelegate.events, (std::vector<std::string>{"open", "close"}));
    }
}

TEST_F(WebSocketTest, ServerCloseAndOversizedMessagesEndTheConnection) {
    // 2000000 bytes exceed the limit of 1 << 20 = 1048576 set below, so the client ends the
    // connection with 1009, the protocol's code for a message too big. In every case the delegate
    // sees a plain close, with neither a message nor an error.
    struct Case {
        const char* path;
        const char* serverSaw;
    } cases[] = {
        {"/ws/close/4001", "\"code\": 4001"},
        // The server may lose the close frame in the flood it sends; it sees the connection end.
        {"/ws/endless", "\"path\": \"/ws/endless\", \"time"},
        {"/ws/big/2000000", "\"code\": 1009"},
    };
    platform::DeviceProfile profile = platform::deviceProfile();
    profile.webSocketMaxMessageBytes = 1 << 20;
    platform::setDeviceProfile(profile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server()->resetRecord();
        RecordingDelegate delegate;
        auto client = open(delegate, wsUrl("plain", c.path));
        ASSERT_TRUE(waitFor([&] { return delegate.has("close"); }));
        EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "close"}));
        // The client's "close" can come before the server has written its side to the record, so
        // this needs a wait of its own.
        EXPECT_TRUE(waitFor([&] { return countInRecord(c.serverSaw) >= 1; }, 5)) << server()->record();
        client.reset();
    }
}

// A well-compressing message reaches the client in small pieces of the inflater.
TEST_F(WebSocketTest, DeflatedZerosArriveWholeUpToTheCapAndPastItAreRefused) {
    // 16 MiB is exactly the limit set below and must be delivered; 64 MiB is four times the limit
    // and must be refused. The limit applies to the inflated size, as zeros take up very little
    // room on the wire.
    struct Case {
        size_t size;
        bool delivered;
    } cases[] = {{16u << 20, true}, {64u << 20, false}};
    platform::DeviceProfile profile = platform::deviceProfile();
    profile.webSocketMaxMessageBytes = 16u << 20;
    platform::setDeviceProfile(profile);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        server()->resetRecord();
        RecordingDelegate delegate;
        auto client = open(delegate, wsUrl("plain", "/ws/deflate-zeros/" + std::to_string(c.size)));
        // Waits for either outcome, so a wrongly refused or wrongly delivered message fails the
        // checks below rather than running out the time.
        ASSERT_TRUE(waitFor([&] { return !delegate.texts.empty() || delegate.has("close"); }));
        if (c.delivered) {
            ASSERT_EQ(delegate.texts.size(), 1u);
            EXPECT_EQ(delegate.texts[0].size(), c.size);
            // npos here means that no byte differs from zero, so the content is checked without
            // building a second 16 MiB string.
            EXPECT_EQ(delegate.texts[0].find_first_not_of('\0'), std::string::npos);
            EXPECT_TRUE(delegate.binaries[0]);
            client->close();
        } else {
            EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "close"}));
            EXPECT_TRUE(waitFor([] { return countInRecord("\"code\": 1009") == 1; }, 5))
                << server()->record();
        }
    }
}

// Secure connections against bundles in a folder of their own; the first is as large as the
// system's (its certificates and the test CA).
class WebSocketTrustTest : public WebSocketTest {
protected:
    void SetUp() override {
        // The base class goes first because the server has to exist before its CA file can be read
        // below.
        WebSocketTest::SetUp();
        std::string pattern = (std::filesystem::temp_directory_path() / "kite-trust-XXXXXX").string();
        // mkdtemp replaces the X's inside the string it is given, so the folder's name can be
        // taken from the pattern only after this call.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        systemBundle = readFileBytes(platform::DeviceProfile::defaults().caBundlePath);
        ASSERT_FALSE(systemBundle.empty());
        bundle = folder / "bundle.pem";
        writeFileBytes(bundle, systemBundle + readFileBytes(server()->caFile()));
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        WebSocketTest::TearDown();
    }
    static void useBundle(const std::filesystem::path& path) {
        // Changes a copy of the current profile, so the other settings stay as they are.
        platform::DeviceProfile profile = platform::deviceProfile();
        profile.caBundlePath = path.string();
        platform::setDeviceProfile(profile);
    }
    // Bytes this process has read through read(2) and its kin so far.
    static uint64_t bytesRead() {
        std::ifstream io("/proc/self/io");
        std::string key;
        uint64_t value = 0;
        // Reading by whitespace leaves the colon on the key, hence the comparison with "rchar:".
        // The figure covers the whole process, so tests compare it with the size of a bundle
        // instead of expecting an exact number.
        while (io >> key >> value)
            if (key == "rchar:") return value;
        return 0;
    }
    // Bytes read while ten connections to the port opened and closed one after another.
    uint64_t bytesReadByTenConnections(const std::string& port) {
        const uint64_t before = bytesRead();
        // The connections follow one another, each client being destroyed before the next is made,
        // so anything saved between them must be kept outside the client.
        for (int i = 0; i < 10; ++i) {
            RecordingDelegate delegate;
            auto client = open(delegate, wsUrl(port, "/ws/echo"));
            client->close();
        }
        return bytesRead() - before;
    }
    // A connection to the TLS port fails: error, then close.
    void expectRefused() {
        RecordingDelegate delegate;
        WebSocket client;
        client.connect(delegate, wsUrl("good", "/ws/echo"));
        // Since "error" comes before "close", waiting for "close" is enough to have both in the
        // list.
        ASSERT_TRUE(waitFor([&] { return delegate.has("close"); }));
        EXPECT_EQ(delegate.events, (std::vector<std::string>{"error", "close"}));
    }

    std::filesystem::path folder;
    std::filesystem::path bundle;
    // Holds the contents, not a path. Its size is the measure for the read counts, and written out
    // alone it makes a bundle without the test CA.
    std::string systemBundle;
};

TEST_F(WebSocketTrustTest, PlainConnectionsReadNoBundle) {
    useBundle(bundle);
    // The bundle is this text plus the test CA, so even a single read of it would exceed the
    // bound.
    EXPECT_LT(bytesReadByTenConnections("plain"), systemBundle.size());
    // Nor do they need one.
    useBundle(folder / "missing.pem");
    RecordingDelegate delegate;
    auto client = open(delegate, wsUrl("plain", "/ws/echo"));
    client->send("clear");
    ASSERT_TRUE(waitForMessages(delegate, 1));
    EXPECT_EQ(delegate.texts, (std::vector<std::string>{"clear"}));
    client->close();
    // The same missing bundle makes a secure connection fail, so it is not passed over where
    // certificates must be verified.
    expectRefused();
}

TEST_F(WebSocketTrustTest, SecureConnectionsReadTheBundleOnceUntilItIsReplaced) {
    useBundle(bundle);
    // One read takes slightly more than systemBundle.size() because of the added CA, and two reads
    // take more than twice that. The bound thus leaves room for one read and some unrelated bytes,
    // but not for a second.
    EXPECT_LT(bytesReadByTenConnections("good"), 2 * systemBundle.size());
    // Another file in its place, without the test CA: read again, the server is not trusted.
    writeFileBytes(folder / "next.pem", systemBundle);
    // The rename swaps the file in one step, so the path never names a missing or half-written
    // bundle.
    std::filesystem::rename(folder / "next.pem", bundle);
    expectRefused();
}

// The shared store leaves the cache, for the file put in its place, while a handshake that
// verifies with it is held; that connection keeps the store it started with.
TEST_F(WebSocketTrustTest, AHeldHandshakeKeepsItsStoreWhenAnotherBundleReplacesIt) {
    useBundle(bundle);
    server()->set("tls_hold", "1.0");
    RecordingDelegate heldDelegate;
    WebSocket held;
    held.connect(heldDelegate, wsUrl("good", "/ws/echo"));
    // The first connection must have begun its handshake before the file changes; otherwise it
    // could start with the new bundle and the test would show nothing.
    ASSERT_TRUE(waitFor([] { return countInRecord("\"kind\": \"tls-held\"") == 1; }));
    // The copy has the same contents but is a different file, so it counts as replaced while the
    // server stays trusted and the second connection can still open.
    std::filesystem::copy_file(bundle, folder / "copy.pem");
    std::filesystem::rename(folder / "copy.pem", bundle);
    RecordingDelegate delegate;
    auto other = open(delegate, wsUrl("good", "/ws/echo"));
    ASSERT_TRUE(waitFor([&] { return !heldDelegate.events.empty(); }));
    // "open" shows that verification went through even though the store it began with had been
    // replaced.
    EXPECT_EQ(heldDelegate.events, (std::vector<std::string>{"open"}));
    held.close();
    other->close();
}

TEST_F(WebSocketTest, CloseRunsOnCloseOnceAndFromInsideCallbacks) {
    {
        RecordingDelegate delegate;
        auto client = open(delegate, wsUrl("plain", "/ws/echo"));
        client->close();
        client->close();
        // Gives a second "close" waiting in the queue the chance to arrive; the list must still
        // hold one.
        stepper.steps(5);
        EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "close"}));
    }
    {
        RecordingDelegate delegate;
        // "close" is expected before "closed-in-open", which shows that close() runs onClose
        // before it returns even when called from within onOpen.
        delegate.onOpenHook = [&](WebSocket* client) {
            client->close();
            delegate.events.push_back("closed-in-open");
        };
        WebSocket client;
        client.connect(delegate, wsUrl("plain", "/ws/echo"));
        ASSERT_TRUE(waitFor([&] { return delegate.has("close"); }));
        EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "close", "closed-in-open"}));
    }
    {
        // A message queued behind the close is not delivered.
        RecordingDelegate delegate;
        // The path sends two messages and the first one closes the client, so just one "message"
        // may be recorded.
        delegate.onMessageHook = [](WebSocket* client) { client->close(); };
        auto client = open(delegate, wsUrl("plain", "/ws/fragments"));
        ASSERT_TRUE(waitFor([&] { return delegate.has("close"); }));
        stepper.steps(5);
        EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "message", "close"}));
    }
}

TEST_F(WebSocketTest, DelegateMayDeleteTheClientInOnClose) {
    for (bool serverCloses : {false, true}) {
        RecordingDelegate delegate;
        // A raw pointer, because the hook below deletes the client; a smart pointer would free it
        // a second time.
        auto* client = new WebSocket();
        delegate.onCloseHook = [](WebSocket* closing) { delete closing; };
        client->connect(delegate, wsUrl("plain", serverCloses ? "/ws/close/1000" : "/ws/echo"));
        ASSERT_TRUE(waitFor([&] { return delegate.has("open"); }));
        // The client is deleted while this close() is still running, so close() must not use its
        // own object after notifying. When the server closes, the client may already be gone here
        // and is left alone.
        if (!serverCloses) client->close();
        ASSERT_TRUE(waitFor([&] { return delegate.has("close"); }));
        // Runs what may still be queued for the deleted client; none of it may reach the freed
        // object.
        stepper.steps(3);
    }
}

TEST_F(WebSocketTest, NotificationsOfADeletedClientDoNothing) {
    RecordingDelegate delegate;
    auto client = open(delegate, wsUrl("plain", "/ws/echo"));
    client->send("queued");
    // Let the echo reach the Scheduler's queue without running it.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    client.reset();
    stepper.steps(5);
    // Neither the queued echo nor a "close" appears: destroying the client drops its pending
    // notifications and does not call onClose.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"open"}));
}

TEST_F(WebSocketTest, DirectorResetEventClosesTheClient) {
    RecordingDelegate delegate;
    auto client = open(delegate, wsUrl("plain", "/ws/echo"));
    stepper.director()->getEventDispatcher()->dispatchCustomEvent(Director::EVENT_RESET);
    // The events are compared with no step in between, so the client has to close while the reset
    // event is being dispatched.
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(client->getReadyState(), WebSocket::ReadyState::CLOSED);
}

TEST_F(WebSocketTest, ClientOutlivesTheDirector) {
    RecordingDelegate delegate;
    auto client = open(delegate, wsUrl("plain", "/ws/echo"));
    // From here on the client has to send and close without a Director; close() still notifies the
    // delegate directly.
    stepper.purge();
    client->send("after");
    client->close();
    EXPECT_EQ(delegate.events.back(), "close");
}

} // namespace
} // namespace kite::test
