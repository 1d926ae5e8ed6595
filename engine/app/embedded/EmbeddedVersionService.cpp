/*
 * Serves resource packs and a JSON version reply over HTTP from memory, on the loopback address.
 * Starting reads and hashes the packs, opens the listening socket to learn its port, builds the
 * reply around that port and then hands the socket to libmicrohttpd, whose thread looks up a body
 * for GET and HEAD requests. That thread reads the reply and the pack bytes without a lock: they
 * are written before the daemon starts and cleared after it has stopped, so nothing may change
 * them in between. The request counters are atomic because they are raised on the server's thread
 * while other threads may read them.
 */
#include "app/embedded/EmbeddedVersionService.h"

#include "app/DownloadPolicy.h"

#include <arpa/inet.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kite::app {

namespace {

constexpr const char* kPackRoute = "packs/";

// The version of "<name>-<version>.zip"; -1 when the name has none.
int versionOfPackName(const std::string& name) {
    const std::string suffix = ".zip";
    // The name must be longer than the suffix, so a bare ".zip" gives -1 as well. The suffix is
    // matched in lower case only.
    if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return -1;
    // For "base-hd-12.zip" the stem is "base-hd-12"; the search from the end finds the second
    // dash, and the digits after it give 12.
    const std::string stem = name.substr(0, name.size() - suffix.size());
    const size_t dash = stem.rfind('-');
    // One to nine digits must follow the dash: the largest version, 999999999, still fits an int,
    // so the sum below cannot overflow.
    if (dash == std::string::npos || dash + 1 >= stem.size() || dash + 10 < stem.size()) return -1;
    int version = 0;
    for (size_t i = dash + 1; i < stem.size(); ++i) {
        if (stem[i] < '0' || stem[i] > '9') return -1;
        version = version * 10 + (stem[i] - '0');
    }
    return version;
}

// The SHA-256 as lower-case hex, 32 digest bytes giving 64 characters; an empty string when the
// hash cannot be computed.
std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1) return "";
    // snprintf ends each pair with a null character, which the next pair overwrites. The extra
    // character takes the last null, and the resize drops it.
    std::string hex(length * 2 + 1, '\0');
    for (unsigned int i = 0; i < length; ++i) std::snprintf(&hex[i * 2], 3, "%02x", digest[i]);
    hex.resize(length * 2);
    return hex;
}

// False when the file cannot be opened. An empty file counts as read: inserting nothing sets the
// fail bit of the string stream, not of the file.
bool readPackFile(const std::string& path, std::string* bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    std::ostringstream out;
    out << file.rdbuf();
    *bytes = out.str();
    return !file.bad();
}

// A listening TCP socket on 127.0.0.1 at a port the system chooses; -1 on failure.
int listenOnLoopback(int* port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in address;
    // The port stays 0 here, which lets the system pick a free one; getsockname then writes the
    // chosen port back into the same structure.
    std::memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 64) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return -1;
    }
    *port = ntohs(address.sin_port);
    // The open descriptor now belongs to the caller, which hands it to the server or closes it.
    return fd;
}

} // namespace

// The server's request handler, on its thread.
struct EmbeddedRequestHandler {
    // Turns the result of answerFor into a response: 200 with a body, 404 for an unknown path, 405
    // for methods other than GET and HEAD. A HEAD request takes the same path as a GET, so it
    // counts as a request too.
    static MHD_Result answer(void* self, MHD_Connection* connection, const char* url, const char* method,
                             const char*, const char*, size_t*, void**) {
        auto* service = static_cast<EmbeddedVersionService*>(self);
        const bool known = std::strcmp(method, "GET") == 0 || std::strcmp(method, "HEAD") == 0;
        const std::string* body = known ? service->answerFor(url) : nullptr;
        // Persistent memory means the library sends straight from the service's own strings
        // without copying them, so they must stay unchanged until the daemon has stopped.
        MHD_Response* response =
            body ? MHD_create_response_from_buffer(body->size(), const_cast<char*>(body->data()),
                                                   MHD_RESPMEM_PERSISTENT)
                 : MHD_create_response_from_buffer(0, nullptr, MHD_RESPMEM_PERSISTENT);
        if (!response) return MHD_NO;
        MHD_add_response_header(response, "Content-Type",
                                body == &service->_reply ? "application/json" : "application/zip");
        const unsigned status =
            body ? MHD_HTTP_OK : (known ? MHD_HTTP_NOT_FOUND : MHD_HTTP_METHOD_NOT_ALLOWED);
        const MHD_Result result = MHD_queue_response(connection, status, response);
        // Queuing takes a reference of its own, so this only gives up the one held here.
        MHD_destroy_response(response);
        return result;
    }
};

EmbeddedVersionService::~EmbeddedVersionService() {
    stop();
}

// Ordered by version and then by path, so the result does not depend on the order in which the
// file system lists the folder. A folder that cannot be opened gives an empty list.
std::vector<EmbeddedVersionService::Pack> EmbeddedVersionService::packsInFolder(const std::string& folder) {
    std::vector<Pack> packs;
    std::error_code code;
    for (const auto& item : std::filesystem::directory_iterator(folder, code)) {
        const std::string name = item.path().filename().string();
        const int version = versionOfPackName(name);
        if (version < 0 || !isPlainFileName(name) || !item.is_regular_file(code)) continue;
        packs.push_back({item.path().string(), version});
    }
    std::sort(packs.begin(), packs.end(), [](const Pack& a, const Pack& b) {
        return a.version != b.version ? a.version < b.version : a.path < b.path;
    });
    return packs;
}

std::string EmbeddedVersionService::start(const std::string& packsFolder, std::string* error) {
    std::error_code code;
    // Checked here because packsInFolder returns an empty list for a missing folder, and an empty
    // list is a valid start: a service that offers no packs.
    if (!std::filesystem::is_directory(packsFolder, code)) {
        if (error) *error = "no pack folder " + packsFolder;
        return "";
    }
    return start(packsInFolder(packsFolder), error);
}

std::string EmbeddedVersionService::start(const std::vector<Pack>& packs, std::string* error) {
    stop();
    // The packs are collected in a local list, so a bad name or an unreadable file returns before
    // any member is filled or a socket opened.
    std::vector<Served> served;
    for (const Pack& pack : packs) {
        Served one;
        one.name = std::filesystem::path(pack.path).filename().string();
        one.version = pack.version;
        if (!isPlainFileName(one.name)) {
            if (error) *error = "not a plain pack name: " + one.name;
            return "";
        }
        if (!readPackFile(pack.path, &one.bytes)) {
            if (error) *error = "cannot read " + pack.path;
            return "";
        }
        one.sha256 = sha256Hex(one.bytes);
        served.push_back(std::move(one));
    }
    _packs = std::move(served);
    _versionRequests = 0;
    _packRequests = 0;

    // The reply names the port: listen first, write the reply, then let the server take the socket.
    const int listener = listenOnLoopback(&_port);
    if (listener < 0) {
        _packs.clear();
        if (error) *error = "cannot listen on 127.0.0.1";
        return "";
    }
    // buildReply reads _port, _baseUrl and _packs, so all three must be set before it runs.
    _baseUrl = "http://127.0.0.1:" + std::to_string(_port) + "/";
    _reply = buildReply();
    _daemon = MHD_start_daemon(MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL, 0, nullptr, nullptr,
                               EmbeddedRequestHandler::answer, this, MHD_OPTION_LISTEN_SOCKET, listener,
                               MHD_OPTION_CONNECTION_LIMIT, 64u, MHD_OPTION_CONNECTION_TIMEOUT, 30u,
                               MHD_OPTION_END);
    if (!_daemon) {
        close(listener);
        // With no daemon to stop, this clears the port, address, reply and packs that were already
        // set, and running() stays false.
        stop();
        if (error) *error = "cannot start the server on 127.0.0.1";
        return "";
    }
    return _baseUrl;
}

// Stopping the daemon ends its thread and closes the listening socket, so it must come before the
// strings that thread may be sending are cleared. Calling it again does no harm, and the request
// counters keep their values until the next start.
void EmbeddedVersionService::stop() {
    if (_daemon) MHD_stop_daemon(_daemon);
    _daemon = nullptr;
    _port = 0;
    _baseUrl.clear();
    _reply.clear();
    _packs.clear();
}

std::string EmbeddedVersionService::buildReply() const {
    // The highest pack version ends the version text: with packs 3 and 12 and the client version
    // "1.0" it is "1.0.12", and with no packs "1.0.0".
    int latest = 0;
    for (const Served& pack : _packs) latest = std::max(latest, pack.version);
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> json(buffer);
    json.StartObject();
    json.Key("state");
    json.Int(0);
    json.Key("version");
    json.String((_clientVersion + "." + std::to_string(latest)).c_str());
    json.Key("msg");
    json.String("");
    json.Key("hallServer");
    json.StartArray();
    json.StartObject();
    json.Key("serverIp");
    json.String("127.0.0.1");
    json.Key("serverPort");
    json.Int(_port);
    json.Key("webSocketPort");
    json.Int(_port);
    json.Key("quality");
    json.Int(1);
    json.EndObject();
    json.EndArray();
    json.Key("res");
    json.StartArray();
    for (const Served& pack : _packs) {
        json.StartObject();
        json.Key("currVersion");
        json.Int(pack.version);
        json.Key("url");
        json.String((_baseUrl + kPackRoute + pack.name).c_str());
        json.Key("size");
        json.Int64(static_cast<int64_t>(pack.bytes.size()));
        json.Key("unZipPath");
        json.String("");
        json.Key("sha256");
        json.String(pack.sha256.c_str());
        json.EndObject();
    }
    json.EndArray();
    json.Key("portalUrl");
    json.StartArray();
    json.EndArray();
    json.EndObject();
    return buffer.GetString();
}

// The returned pointer refers to a member string and holds until stop(). The handler tells the
// version reply from a pack by comparing that address with _reply.
const std::string* EmbeddedVersionService::answerFor(const std::string& path) {
    if (path == "/version.do") {
        ++_versionRequests;
        return &_reply;
    }
    const std::string prefix = std::string("/") + kPackRoute;
    // A path shorter than the prefix also compares unequal here, so the substr below starts within
    // the path.
    if (path.compare(0, prefix.size(), prefix) != 0) return nullptr;
    const std::string name = path.substr(prefix.size());
    // "/packs/base-3.zip" looks for "base-3.zip" among the loaded names, so a request never
    // reaches the file system. If two packs share a name, the first one is served.
    for (const Served& pack : _packs) {
        if (pack.name == name) {
            ++_packRequests;
            return &pack.bytes;
        }
    }
    return nullptr;
}

} // namespace kite::app
