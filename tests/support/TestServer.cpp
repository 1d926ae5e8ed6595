/*
 * Runs a Python test server as a child process and talks to it over libcurl. One environment
 * object, shared through a file-level pointer, forks the child, waits for its READY line and keeps
 * the ports and CA path announced there. Control requests then go to the "plain" port to read,
 * clear or set the server's state, so start must have succeeded first. Teardown ends and reaps the
 * child.
 */
#include "support/TestServer.h"

#include <curl/curl.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kite::test {

namespace {

TestServer* s_server = nullptr;
constexpr int kReadyTimeoutMs = 30000;

// libcurl may deliver a body in several pieces; returning less than was given would abort the
// transfer.
size_t appendText(char* bytes, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(bytes, size * count);
    return size * count;
}

// Percent-encodes bytes so that JSON survives in a query: '{' is 0x7B, high half 7 and low half
// 11, giving "%7B".
std::string encodeQuery(const std::string& text) {
    std::string out;
    static const char* digits = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

} // namespace

std::string fetchText(const std::string& url) {
    std::string body;
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendText);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 10L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    // A failed or timed-out transfer yields an empty string, even if part of the body had arrived.
    if (curl_easy_perform(curl) != CURLE_OK) body.clear();
    curl_easy_cleanup(curl);
    return body;
}

TestServer* TestServer::instance() {
    return s_server;
}

TestServer* TestServer::registerEnvironment() {
    if (!s_server) {
        // gtest takes ownership on registration, so nothing here deletes the object.
        s_server = new TestServer();
        ::testing::AddGlobalTestEnvironment(s_server);
    }
    return s_server;
}

TestServer* TestServer::registerOnDemand() {
    TestServer* server = registerEnvironment();
    // Must be set before gtest calls SetUp; a test then calls start itself.
    server->_onDemand = true;
    return server;
}

void TestServer::SetUp() {
    if (!_onDemand) start();
}

void TestServer::start() {
    if (_pid > 0) return;
    int input[2], output[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    _pid = fork();
    ASSERT_GE(_pid, 0);
    if (_pid == 0) {
        dup2(input[0], 0);
        dup2(output[1], 1);
        // Were this copy of the write end left open, the server would never see end of input on
        // its stdin.
        close(input[1]);
        close(output[0]);
        execl(KITE_TEST_PYTHON, KITE_TEST_PYTHON, KITE_TEST_SERVER_SCRIPT, static_cast<char*>(nullptr));
        // Reached only when exec fails; skips the exit handlers and stdio buffers copied from the
        // test process.
        _exit(127);
    }
    close(input[0]);
    // Needed for read to return 0 when the child dies early; otherwise the wait would last the
    // full 30 seconds.
    close(output[1]);
    _stdin = input[1];

    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadyTimeoutMs);
    while (line.find('\n') == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd{output[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
        char buffer[512];
        const ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
    }
    close(output[0]);
    std::istringstream words(line.substr(0, line.find('\n')));
    std::string word;
    words >> word;
    ASSERT_EQ(word, "READY") << "test server did not start: " << line;
    // For example, "READY ca=/tmp/ca.pem plain=8080" stores the path and maps "plain" to 8080;
    // values cannot contain spaces.
    while (words >> word) {
        const size_t equals = word.find('=');
        const std::string key = word.substr(0, equals), value = word.substr(equals + 1);
        if (key == "ca")
            _caFile = value;
        else
            _ports[key] = std::stoi(value);
    }
}

void TestServer::TearDown() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // A result of 0 means the child still runs. It gets two seconds to obey SIGTERM; then SIGKILL
    // follows, and the blocking wait reaps it.
    while (waitpid(_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(_pid, SIGKILL);
            waitpid(_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    close(_stdin);
    _pid = -1;
}

int TestServer::port(const std::string& name) const {
    auto it = _ports.find(name);
    return it == _ports.end() ? 0 : it->second;
}

std::string TestServer::url(const std::string& name, const std::string& path,
                            const std::string& scheme) const {
    std::string chosen = scheme;
    if (chosen.empty()) chosen = name == "plain" ? "http" : "https";
    return chosen + "://127.0.0.1:" + std::to_string(port(name)) + path;
}

std::string TestServer::record() const {
    return fetchText(url("plain", "/_control/record"));
}

void TestServer::resetRecord() const {
    fetchText(url("plain", "/_control/reset"));
}

void TestServer::set(const std::string& key, const std::string& jsonValue) const {
    fetchText(url("plain", "/_control/set?" + key + "=" + encodeQuery(jsonValue)));
}

std::vector<TestServer::Streamed> TestServer::streamed() const {
    // The record's events are written by json.dumps in the order their keys were given.
    const std::string text = record();
    std::vector<Streamed> found;
    for (size_t at = text.find("\"kind\": \"streamed\""); at != std::string::npos;
         at = text.find("\"kind\": \"streamed\"", at + 1)) {
        const size_t sent = text.find("\"sent\": ", at);
        const size_t whole = text.find("\"whole\": ", at);
        if (sent == std::string::npos || whole == std::string::npos) break;
        // Offsets 8 and 9 are the lengths of the key texts before the values: "sent": 4096,
        // "whole": true becomes {4096, true}.
        found.push_back({std::stoll(text.substr(sent + 8)), text.compare(whole + 9, 4, "true") == 0});
    }
    return found;
}

} // namespace kite::test
