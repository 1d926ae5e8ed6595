#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

namespace kite {
class Scheduler;
}

namespace kite::extension {

struct TransferSettings;

// Fetches files over https (http only when the device profile allows it) with libcurl: one file
// into a file, one into the caller's buffer, batches of files (at most 20 at once, resuming
// partly downloaded ".temp" files), and the size of a remote file. Transfers run on detached
// threads that hold the downloader; reports run on the main thread and do nothing once the
// downloader is gone. Own it through std::shared_ptr. Main thread only.
class Downloader : public std::enable_shared_from_this<Downloader> {
public:
    enum class ErrorCode : int32_t {
        CREATE_FILE = 0,
        NETWORK = 1,
        CURL_MULTI_ERROR = 5,
        CURL_EASY_ERROR = 6,
        INVALID_URL = 7,
    };

    struct Error {
        ErrorCode code = ErrorCode::NETWORK;
        int curlmCode = 0;
        int curleCode = 0;
        std::string message;
        std::string customId;
        std::string url;
    };

    using ErrorCallback = std::function<void(const Error&)>;
    using ProgressCallback = std::function<void(double total, double downloaded, const std::string& url,
                                                const std::string& customId)>;
    using SuccessCallback = std::function<void(const std::string& srcUrl, const std::string& storagePath,
                                               const std::string& customId)>;

    // One file of a batch. A digest, when given, must match before the file is moved into place:
    // sha256 (64 hex digits) is checked when present, else md5 (32 hex digits), any case.
    struct DownloadUnit {
        std::string srcUrl;
        std::string storagePath;
        std::string customId;
        bool resumeDownload = false;
        std::string md5;
        std::string sha256;
    };
    using DownloadUnits = std::unordered_map<std::string, DownloadUnit>;

    static constexpr int kGroupSize = 20;

    Downloader();
    ~Downloader();

    // Seconds; 0 leaves the library's default; negative values are ignored.
    void setConnectionTimeout(int seconds);
    int getConnectionTimeout() const { return _connectionTimeout; }
    void setErrorCallback(const ErrorCallback& callback) { _onError = callback; }
    void setProgressCallback(const ProgressCallback& callback) { _onProgress = callback; }
    void setSuccessCallback(const SuccessCallback& callback) { _onSuccess = callback; }

    // Synchronous header request: the announced length, or -1.
    long getContentSize(const std::string& srcUrl);
    // Into storagePath (through storagePath + ".temp").
    void downloadAsync(const std::string& srcUrl, const std::string& storagePath,
                       const std::string& customId);
    // Into the caller's buffer, which must live until a report arrives.
    void downloadToBufferAsync(const std::string& srcUrl, unsigned char* buffer, const long& size,
                               const std::string& customId);
    // Every unit, then one success report with empty url and path and the batch id.
    void batchDownloadAsync(const DownloadUnits& units, const std::string& batchId);
    // The batch on the calling (main) thread; reports still go through the main-thread queue.
    void batchDownloadSync(const DownloadUnits& units, const std::string& batchId);

    // Used by the transfer code: queue a report for the main thread.
    struct Reporter;

private:
    friend struct DownloaderReports;

    // The batch itself, on any thread.
    void runBatch(const DownloadUnits& units, const std::string& batchId, std::shared_ptr<Reporter> reporter,
                  const TransferSettings& settings);

    int _connectionTimeout = 5;
    ErrorCallback _onError;
    ProgressCallback _onProgress;
    SuccessCallback _onSuccess;
};

} // namespace kite::extension
