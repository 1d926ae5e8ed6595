#pragma once

#include "update/Downloader.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <cstdio>
#include <memory>
#include <string>

namespace kite::extension {

// What a transfer thread needs, copied on the main thread when the operation starts.
struct TransferSettings {
    int connectionTimeout = 0;
    std::string caBundle;
    bool allowHttp = false;

    static TransferSettings current(const Downloader& downloader);
};

// Posts reports to the main thread; each runs only while the downloader lives. The last report
// of an operation (finish) also lets the Scheduler go.
struct Downloader::Reporter {
    std::weak_ptr<Downloader> downloader;
    Scheduler* scheduler = nullptr;

    // Main thread: takes a reference to the running Scheduler.
    static std::shared_ptr<Reporter> make(Downloader& owner);
    ~Reporter();

    void error(ErrorCode code, const std::string& message, const std::string& customId, int curleCode = 0,
               int curlmCode = 0) const;
    void progress(double total, double downloaded, const std::string& url, const std::string& customId) const;
    void success(const std::string& url, const std::string& path, const std::string& customId) const;
    // Runs the function on the main thread while the downloader lives.
    void post(std::function<void(Downloader&)> report) const;
    // The operation's last report; the reporter goes with it, on the main thread.
    static void finish(std::shared_ptr<Reporter>&& self, std::function<void(Downloader&)> report);
};

// The options every transfer shares: protocols, verification, time-outs, no signals.
bool configureTransfer(CURL* curl, const std::string& url, const TransferSettings& settings);

// Splits a storage path at its last "/" or "\": false when there is none.
bool splitStoragePath(const std::string& storagePath, std::string* folder, std::string* name);

// Whether a file's digest matches: sha256 when given, else md5; both empty is a match.
bool digestMatches(const std::string& path, const std::string& md5, const std::string& sha256);

// digestMatches of the bytes a transfer writes, taken as they are written.
class WrittenDigest {
public:
    WrittenDigest(const std::string& md5, const std::string& sha256);
    WrittenDigest(const WrittenDigest&) = delete;
    WrittenDigest& operator=(const WrittenDigest&) = delete;
    void add(const void* bytes, size_t size);
    // Whether the bytes added match; call it once.
    bool matches();

private:
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> _context;
    std::string _expected; // lower case; empty when nothing is checked
    bool _failed = false;
};

} // namespace kite::extension
