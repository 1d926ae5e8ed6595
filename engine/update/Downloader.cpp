/*
 * Runs single downloads, into a file or a caller's buffer, on detached threads, and starts
 * batches. Each asynchronous call builds its reporter and copies its settings on the calling
 * thread; the worker then performs one blocking curl transfer and hands the outcome to the
 * reporter, which brings it to the main thread. Workers also hold a shared pointer to the
 * downloader, so it must be owned by one before any asynchronous call. The size query is
 * different: it blocks its caller and returns the answer directly.
 */
#include "update/Downloader.h"

#include "base/Log.h"
#include "update/DownloaderTransfer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace kite::extension {

namespace {

// Lives on the worker's stack for the length of one transfer; curl holds a bare pointer to it and
// to nothing that outlives the call.
struct ProgressRecord {
    const Downloader::Reporter* reporter;
    std::string url;
    std::string customId;
    curl_off_t downloaded = 0;
};

int reportProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* record = static_cast<ProgressRecord*>(user);
    // Curl calls this often even when no data moved, so only a changed byte count is passed on.
    // Returning anything but 0 would abort the transfer.
    if (now != record->downloaded) {
        record->downloaded = now;
        record->reporter->progress(static_cast<double>(total), static_cast<double>(now), record->url,
                                   record->customId);
    }
    return 0;
}

size_t writeFile(char* bytes, size_t size, size_t count, void* file) {
    // fwrite counts items while curl expects bytes, hence the multiplication. A smaller result
    // than curl handed over, as on a full disk, ends the transfer with a write error.
    return std::fwrite(bytes, size, count, static_cast<FILE*>(file)) * size;
}

struct BufferSink {
    unsigned char* buffer;
    size_t capacity;
    size_t offset = 0;
};

size_t writeBuffer(char* bytes, size_t size, size_t count, void* user) {
    auto* sink = static_cast<BufferSink*>(user);
    const size_t n = size * count;
    // offset never exceeds capacity, so the subtraction cannot wrap. With a capacity of 10 and an
    // offset of 8, a chunk of 3 is more than the 2 left: nothing of it is copied, and the 0 makes
    // curl fail the transfer.
    if (n > sink->capacity - sink->offset) return 0; // would pass the buffer's end
    std::memcpy(sink->buffer + sink->offset, bytes, n);
    sink->offset += n;
    return n;
}

// One transfer into a write function; the easy result code.
CURLcode transfer(const std::string& url, const TransferSettings& settings, curl_write_callback write,
                  void* sink, ProgressRecord* progress) {
    CURL* curl = curl_easy_init();
    if (!curl) return CURLE_FAILED_INIT;
    CURLcode code = CURLE_FAILED_INIT;
    // One refused option skips the transfer and leaves CURLE_FAILED_INIT as the result.
    // CURLOPT_FAILONERROR turns HTTP statuses from 400 up into errors, so an error page is not
    // taken for the file.
    if (configureTransfer(curl, url, settings) &&
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, write) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, sink) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, reportProgress) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, progress) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L) == CURLE_OK)
        code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return code;
}

std::string downloadFailure(CURLcode code) {
    return std::string("Unable to download file: [curl error]") + curl_easy_strerror(code);
}

} // namespace

Downloader::Downloader() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

Downloader::~Downloader() = default;

void Downloader::setConnectionTimeout(int seconds) {
    if (seconds >= 0) _connectionTimeout = seconds;
}

long Downloader::getContentSize(const std::string& srcUrl) {
    const TransferSettings settings = TransferSettings::current(*this);
    CURL* curl = curl_easy_init();
    if (!curl) return -1;
    // Stays -1 when any step before the length query fails. CURLOPT_NOBODY asks for the headers
    // alone, and curl itself gives -1 when the server announces no length.
    curl_off_t length = -1;
    if (configureTransfer(curl, srcUrl, settings) && curl_easy_setopt(curl, CURLOPT_NOBODY, 1L) == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L) == CURLE_OK && curl_easy_perform(curl) == CURLE_OK &&
        curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) != CURLE_OK)
        length = -1;
    curl_easy_cleanup(curl);
    return static_cast<long>(length);
}

void Downloader::downloadAsync(const std::string& srcUrl, const std::string& storagePath,
                               const std::string& customId) {
    Error error;
    error.customId = customId;
    std::string folder, name;
    if (!splitStoragePath(storagePath, &folder, &name)) {
        error.code = ErrorCode::INVALID_URL;
        error.message = "Invalid url or filename not exist error: " + srcUrl;
        // Errors found before the thread starts go straight to the callback, which therefore runs
        // before this call returns.
        if (_onError) _onError(error);
        return;
    }
    const std::string temporary = storagePath + ".temp";
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file) {
        error.code = ErrorCode::CREATE_FILE;
        error.message = "Can not create file " + temporary + ": errno " + std::to_string(errno);
        if (_onError) _onError(error);
        return;
    }
    std::shared_ptr<Reporter> reporter = Reporter::make(*this);
    const TransferSettings settings = TransferSettings::current(*this);
    // The open file now belongs to the worker, which closes it on every path. shared_from_this
    // throws if no shared pointer owns the downloader.
    std::thread([self = shared_from_this(), reporter = std::move(reporter), settings, srcUrl, storagePath,
                 temporary, customId, file]() mutable {
        ProgressRecord progress{reporter.get(), srcUrl, customId};
        const CURLcode code = transfer(srcUrl, settings, writeFile, file, &progress);
        // Closing flushes the last buffered bytes, so it must precede the rename, and a failed
        // close means an incomplete file.
        const bool written = std::fclose(file) == 0;
        // The checks run in order, so the rename is tried only for a complete file. After a
        // failure the temporary file is removed: single downloads do not resume.
        if (code != CURLE_OK || !written || std::rename(temporary.c_str(), storagePath.c_str()) != 0) {
            std::remove(temporary.c_str());
            reporter->error(ErrorCode::CURL_EASY_ERROR,
                            downloadFailure(code != CURLE_OK ? code : CURLE_WRITE_ERROR), customId,
                            code != CURLE_OK ? code : CURLE_WRITE_ERROR);
            Reporter::finish(std::move(reporter), [](Downloader&) {});
            return;
        }
        Reporter::finish(std::move(reporter), [srcUrl, storagePath, customId](Downloader& owner) {
            // The callback is read when the report runs, so one set during the download receives
            // it.
            if (owner._onSuccess) owner._onSuccess(srcUrl, storagePath, customId);
        });
    }).detach();
}

void Downloader::downloadToBufferAsync(const std::string& srcUrl, unsigned char* buffer, const long& size,
                                       const std::string& customId) {
    if (!buffer) return;
    std::shared_ptr<Reporter> reporter = Reporter::make(*this);
    const TransferSettings settings = TransferSettings::current(*this);
    // The size arrives by reference and is read here, before the thread starts. Zero or a negative
    // value gives a capacity of 0, and then any body at all fails.
    const size_t capacity = size > 0 ? static_cast<size_t>(size) : 0;
    std::thread([self = shared_from_this(), reporter = std::move(reporter), settings, srcUrl, buffer,
                 capacity, customId]() mutable {
        ProgressRecord progress{reporter.get(), srcUrl, customId};
        BufferSink sink{buffer, capacity};
        const CURLcode code = transfer(srcUrl, settings, writeBuffer, &sink, &progress);
        if (code != CURLE_OK) {
            // Nothing was written to disk, so nothing is removed.
            reporter->error(ErrorCode::CURL_EASY_ERROR, downloadFailure(code), customId, code);
            Reporter::finish(std::move(reporter), [](Downloader&) {});
            return;
        }
        Reporter::finish(std::move(reporter), [srcUrl, customId](Downloader& owner) {
            if (owner._onSuccess) owner._onSuccess(srcUrl, "", customId);
        });
    }).detach();
}

void Downloader::batchDownloadAsync(const DownloadUnits& units, const std::string& batchId) {
    std::shared_ptr<Reporter> reporter = Reporter::make(*this);
    const TransferSettings settings = TransferSettings::current(*this);
    // The units are copied, so the caller may change or drop its map while the batch runs.
    std::thread([self = shared_from_this(), units, batchId, reporter = std::move(reporter),
                 settings]() mutable {
        self->runBatch(units, batchId, std::move(reporter), settings);
    }).detach();
}

void Downloader::batchDownloadSync(const DownloadUnits& units, const std::string& batchId) {
    // Blocks until every transfer has ended; the settings temporary lives until runBatch returns.
    runBatch(units, batchId, Reporter::make(*this), TransferSettings::current(*this));
}

} // namespace kite::extension
