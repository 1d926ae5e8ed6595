#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace kite::test {

// The Python test server (tests/support/server/test_server.py) as a GoogleTest environment:
// started with every port chosen by the system, stopped with SIGTERM (SIGKILL after 2 s). It also
// exits when its stdin closes, so a crashed test leaves no server behind.
class TestServer : public ::testing::Environment {
public:
    // The one registered environment; null before registration.
    static TestServer* instance();
    // Registers the environment once; call from a static initializer of the test executable.
    static TestServer* registerEnvironment();
    // Registers it to start only when a test calls start() (executables where few tests need it).
    static TestServer* registerOnDemand();
    // Starts the server unless it runs.
    void start();

    void SetUp() override;
    void TearDown() override;

    // Ports by name: "plain", "good" (TLS for 127.0.0.1 under the test CA), "other" (another
    // name, same CA), "self" (self-signed), "deflate" (the deflate WebSocket echo).
    int port(const std::string& name) const;
    // "http://127.0.0.1:<port of name>" with "https" for the TLS ports; scheme may be replaced.
    std::string url(const std::string& name, const std::string& path, const std::string& scheme = "") const;
    // The test CA's certificate file.
    const std::string& caFile() const { return _caFile; }

    // The control requests, made with bare libcurl on the plain port.
    std::string record() const;
    void resetRecord() const;
    // Sets a server setting to a JSON value.
    void set(const std::string& key, const std::string& jsonValue) const;
    // The streamed bodies of the record (the "stream" route and streamed scripted replies), in
    // order: the bytes written and whether all of them went.
    struct Streamed {
        long long sent;
        bool whole;
    };
    std::vector<Streamed> streamed() const;

private:
    pid_t _pid = -1;
    int _stdin = -1;
    std::map<std::string, int> _ports;
    std::string _caFile;
    bool _onDemand = false;
};

// GETs a URL with bare libcurl; the body, or "" on failure.
std::string fetchText(const std::string& url);

} // namespace kite::test
