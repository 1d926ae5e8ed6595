#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

struct MHD_Daemon;

namespace kite::app {

// A version service for running the app without one: an HTTP server on 127.0.0.1 (port chosen
// by the system) that answers "version.do" with a reply offering its packs, and serves the packs.
// The packs are read at start and served from memory; requests are answered on the server's own
// thread. Stop (or destroy) it before anything it serves goes away.
class EmbeddedVersionService {
public:
    // A pack to offer: the zip file and its version.
    struct Pack {
        std::string path;
        int version = 0;
    };

    EmbeddedVersionService() = default;
    ~EmbeddedVersionService();
    EmbeddedVersionService(const EmbeddedVersionService&) = delete;
    EmbeddedVersionService& operator=(const EmbeddedVersionService&) = delete;

    // The packs of a folder: each "<name>-<version>.zip" with a plain name, by version (others
    // are left out).
    static std::vector<Pack> packsInFolder(const std::string& folder);

    // Starts serving; the base address "http://127.0.0.1:<port>/", or "" (with *error) when a
    // pack cannot be read, a name is not a plain file name or the server cannot listen. A
    // running service is stopped first.
    std::string start(const std::string& packsFolder, std::string* error = nullptr);
    std::string start(const std::vector<Pack>& packs, std::string* error = nullptr);
    void stop();

    bool running() const { return _daemon != nullptr; }
    int port() const { return _port; }
    const std::string& baseUrl() const { return _baseUrl; }
    // The client part of the reply's version ("1.0" unless set before start).
    void setClientVersion(const std::string& version) { _clientVersion = version; }
    // The body of every "version.do" reply.
    const std::string& versionReply() const { return _reply; }

    // Requests answered so far: "version.do", and pack bodies.
    int versionRequests() const { return _versionRequests.load(); }
    int packRequests() const { return _packRequests.load(); }

private:
    struct Served {
        std::string name;
        int version = 0;
        std::string bytes;
        std::string sha256;
    };
    std::string buildReply() const;
    // The body for a request path, or null for 404. Called on the server's thread.
    const std::string* answerFor(const std::string& path);
    friend struct EmbeddedRequestHandler;

    MHD_Daemon* _daemon = nullptr;
    int _port = 0;
    std::string _baseUrl;
    std::string _clientVersion = "1.0";
    std::string _reply;
    std::vector<Served> _packs;
    std::atomic<int> _versionRequests{0};
    std::atomic<int> _packRequests{0};
};

} // namespace kite::app
