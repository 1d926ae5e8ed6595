/*
 * Carries out a batch of downloads on one thread with a curl multi handle. runBatch first asks
 * each host with resumable units whether it honours ranges, then lets a Window keep up to
 * kGroupSize transfers going. Curl's callbacks find their file through a pointer to its list
 * entry, which must stay at one address until the transfer is finished. A file gets its final name
 * only after its size and any digest check out, and the report for the batch id closes the batch
 * whatever became of the units.
 */
#include "base/Log.h"
#include "update/Downloader.h"
#include "update/DownloaderTransfer.h"

#include <cerrno>
#include <cstdio>
#include <list>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kite::extension {

namespace {

// One file of a running group.
struct BatchFile {
    Downloader::DownloadUnit unit;
    const Downloader::Reporter* reporter = nullptr;
    std::string temporary;
    FILE* file = nullptr;
    CURL* curl = nullptr;
    // Set back to 0 when the file is started over, because finish adds it to the length of the
    // body.
    curl_off_t offset = 0; // bytes already in the temporary file
    curl_off_t downloaded = 0;
    bool firstWrite = true;
    // Keeps this value when no completion message arrives, so a file that run abandons is counted
    // as failed.
    CURLcode result = CURLE_FAILED_INIT;
    // The unit's digest of a file written from its first byte, taken as it is written.
    std::unique_ptr<WrittenDigest> written;
};

curl_off_t fileSize(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 ? static_cast<curl_off_t>(info.st_size) : -1;
}

size_t writeBatchFile(char* bytes, size_t size, size_t count, void* user) {
    auto* entry = static_cast<BatchFile*>(user);
    // The response status is known only once body bytes arrive, so the choice between appending
    // and starting over is made at the first write.
    if (entry->firstWrite) {
        entry->firstWrite = false;
        long status = 0;
        curl_easy_getinfo(entry->curl, CURLINFO_RESPONSE_CODE, &status);
        // A server that ignored the range sends the whole file: start the file over.
        if (entry->offset > 0 && status != 206) {
            std::fflush(entry->file);
            // The file was opened for appending, so after the cut the next write lands at byte 0
            // without a seek. Returning 0 makes curl fail the transfer.
            if (ftruncate(fileno(entry->file), 0) != 0) return 0;
            entry->offset = 0;
        }
        const Downloader::DownloadUnit& unit = entry->unit;
        // Tested after the possible restart above: a file started over gets a running digest too,
        // while a truly resumed one does not, since its earlier bytes never pass through here.
        if (entry->offset == 0 && !(unit.md5.empty() && unit.sha256.empty()))
            entry->written = std::make_unique<WrittenDigest>(unit.md5, unit.sha256);
    }
    const size_t written = std::fwrite(bytes, size, count, entry->file) * size;
    // Only bytes that fwrite accepted enter the digest, so it describes what was stored.
    if (entry->written) entry->written->add(bytes, written);
    return written;
}

int reportBatchProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* entry = static_cast<BatchFile*>(user);
    if (now != entry->downloaded) {
        entry->downloaded = now;
        // The bytes of an earlier attempt are not added, so the progress of a resumed file covers
        // this transfer alone.
        entry->reporter->progress(static_cast<double>(total), static_cast<double>(now), entry->unit.srcUrl,
                                  entry->unit.customId);
    }
    return 0;
}

size_t discardBody(char*, size_t size, size_t count, void*) {
    // Claiming the whole chunk keeps the transfer going; without a write function curl would print
    // the body to standard output.
    return size * count;
}

// scheme://host:port of a URL, the part before its path.
std::string hostOf(const std::string& url) {
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    return url.substr(0, url.find_first_of("/?#", start));
}

// Whether the server answers a one-byte range with 206.
bool supportsRanges(const std::string& url, const TransferSettings& settings) {
    CURL* curl = curl_easy_init();
    if (!curl) return false;
    long status = 0;
    // The range "0-0" asks for the first byte only. A failed request leaves the status at 0, which
    // counts as no support.
    if (configureTransfer(curl, url, settings) && curl_easy_setopt(curl, CURLOPT_RANGE, "0-0") == CURLE_OK &&
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, discardBody) == CURLE_OK &&
        curl_easy_perform(curl) == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return status == 206;
}

std::string multiFailure(CURLMcode code) {
    return std::string("Unable to continue the download process: [curl error]") + curl_multi_strerror(code);
}

// The transfers of one batch on one multi handle.
class Window {
public:
    // The reporter, settings and host set are borrowed and must outlive the window.
    Window(const Downloader::Reporter& reporter, const TransferSettings& settings,
           const std::set<std::string>& resumable)
        : _reporter(reporter), _settings(settings), _resumable(resumable), _multi(curl_multi_init()) {}
    ~Window() { curl_multi_cleanup(_multi); }

    // Opens the temporary file and starts one transfer. A unit that cannot start is reported here
    // and leaves no entry behind, so its slot stays free for the next one.
    void add(const Downloader::DownloadUnit& unit) {
        std::string folder, name;
        if (!splitStoragePath(unit.storagePath, &folder, &name)) {
            _reporter.error(Downloader::ErrorCode::INVALID_URL,
                            "Invalid url or filename not exist error: " + unit.srcUrl, unit.customId);
            return;
        }
        // The entry is placed in the list before curl is set up, because the handle receives its
        // address.
        BatchFile& entry = _files.emplace_back();
        entry.unit = unit;
        entry.reporter = &_reporter;
        entry.temporary = unit.storagePath + ".temp";
        // Resuming needs all three: the unit asks for it, its host passed the probe and there are
        // bytes to continue from. Otherwise "wb" empties whatever the temporary file held.
        const bool resume =
            unit.resumeDownload && _resumable.count(hostOf(unit.srcUrl)) && fileSize(entry.temporary) > 0;
        entry.file = std::fopen(entry.temporary.c_str(), resume ? "ab" : "wb");
        if (!entry.file) {
            _reporter.error(Downloader::ErrorCode::CREATE_FILE,
                            "Can not create file " + entry.temporary + ": errno " + std::to_string(errno),
                            unit.customId);
            _files.pop_back();
            return;
        }
        entry.offset = resume ? fileSize(entry.temporary) : 0;
        entry.curl = curl_easy_init();
        // CURLOPT_PRIVATE stores the entry's address, by which run finds the file again when its
        // transfer ends.
        bool ok = entry.curl && configureTransfer(entry.curl, unit.srcUrl, _settings) &&
                  curl_easy_setopt(entry.curl, CURLOPT_WRITEFUNCTION, writeBatchFile) == CURLE_OK &&
                  curl_easy_setopt(entry.curl, CURLOPT_WRITEDATA, &entry) == CURLE_OK &&
                  curl_easy_setopt(entry.curl, CURLOPT_NOPROGRESS, 0L) == CURLE_OK &&
                  curl_easy_setopt(entry.curl, CURLOPT_XFERINFOFUNCTION, reportBatchProgress) == CURLE_OK &&
                  curl_easy_setopt(entry.curl, CURLOPT_XFERINFODATA, &entry) == CURLE_OK &&
                  curl_easy_setopt(entry.curl, CURLOPT_FAILONERROR, 1L) == CURLE_OK &&
                  curl_easy_setopt(entry.curl, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK &&
                  curl_easy_setopt(entry.curl, CURLOPT_MAXREDIRS, 2L) == CURLE_OK &&
                  curl_easy_setopt(entry.curl, CURLOPT_PRIVATE, &entry) == CURLE_OK;
        if (ok && entry.offset > 0)
            ok = curl_easy_setopt(entry.curl, CURLOPT_RESUME_FROM_LARGE, entry.offset) == CURLE_OK;
        // A missing handle or a refused option is given a multi error code too, so the branch
        // below cleans up after all three kinds of failure.
        const CURLMcode added = ok ? curl_multi_add_handle(_multi, entry.curl) : CURLM_BAD_EASY_HANDLE;
        if (added != CURLM_OK) {
            _reporter.error(Downloader::ErrorCode::CURL_MULTI_ERROR,
                            "Unable to add curl handler for " + unit.customId + ": [curl error]" +
                                curl_multi_strerror(added),
                            unit.customId, 0, added);
            std::fclose(entry.file);
            if (entry.curl) curl_easy_cleanup(entry.curl);
            _files.pop_back();
        }
    }

    // Runs every unit, at most kGroupSize at once: each transfer that ends is finished at once
    // and the next unit takes its place.
    void run(const std::vector<const Downloader::DownloadUnit*>& units) {
        size_t next = 0;
        auto refill = [&] {
            // next advances even when add refuses a unit, so bad units cannot stall the loop or
            // take up slots.
            while (_files.size() < static_cast<size_t>(Downloader::kGroupSize) && next < units.size())
                add(*units[next++]);
        };
        refill();
        int running = 0;
        CURLMcode code = curl_multi_perform(_multi, &running);
        if (code != CURLM_OK) {
            _reporter.error(Downloader::ErrorCode::CURL_MULTI_ERROR, multiFailure(code), "", 0, code);
            abandon();
            return;
        }
        while (!_files.empty()) {
            long timeout = -1;
            curl_multi_timeout(_multi, &timeout);
            // Curl answers -1 when it has no timer. -1 and 2500 both become 1000 ms, while 0 and
            // 1500 are used as they are.
            const int wait = timeout < 0 || timeout >= 2000 ? 1000 : static_cast<int>(timeout);
            // With nothing running there is no activity to wait for, only finished transfers to
            // collect. A failed poll leaves the loop, and abandon then closes what is open.
            if (running > 0 && curl_multi_poll(_multi, nullptr, 0, wait, nullptr) != CURLM_OK) break;
            code = curl_multi_perform(_multi, &running);
            if (code != CURLM_OK)
                _reporter.error(Downloader::ErrorCode::CURL_MULTI_ERROR, multiFailure(code), "", 0, code);
            int left = 0;
            while (CURLMsg* message = curl_multi_info_read(_multi, &left)) {
                if (message->msg != CURLMSG_DONE) continue;
                BatchFile* entry = nullptr;
                curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&entry));
                if (!entry) continue;
                // The result is copied before finish, because the message does not survive the
                // removal of its handle.
                entry->result = message->data.result;
                finish(*entry);
                // Compares addresses, so exactly the finished entry goes; the pointer must not be
                // used afterwards.
                _files.remove_if([entry](const BatchFile& file) { return &file == entry; });
            }
            const size_t before = _files.size();
            refill();
            // New transfers start at once rather than after the next wait.
            if (_files.size() != before) curl_multi_perform(_multi, &running);
        }
        abandon();
    }

private:
    // Ends what is still open after a failure of the multi handle: those files did not arrive.
    void abandon() {
        // finish releases each handle and file but leaves the list alone, so the entries are
        // cleared afterwards. After a normal run the list is already empty.
        for (BatchFile& entry : _files) finish(entry);
        _files.clear();
    }

    // A file has arrived only when its transfer ended well, its size matches and its digest checks.
    void finish(BatchFile& entry) {
        curl_off_t length = -1;
        // The length must be read before the handle is cleaned up, and the handle must leave the
        // multi handle before that cleanup.
        curl_easy_getinfo(entry.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        curl_multi_remove_handle(_multi, entry.curl);
        curl_easy_cleanup(entry.curl);
        const bool closed = std::fclose(entry.file) == 0;
        const Downloader::DownloadUnit& unit = entry.unit;
        // Closing first puts buffered bytes on disk, so the size is the real one. With 400 bytes
        // kept and an announced 600, the file must hold 1000. A response without an announced
        // length counts as incomplete.
        const bool complete = closed && entry.result == CURLE_OK && length >= 0 &&
                              fileSize(entry.temporary) == entry.offset + length;
        if (!complete) {
            // The temporary file stays on disk, so a later unit with resumeDownload set can
            // continue it.
            _reporter.error(Downloader::ErrorCode::NETWORK, "Unable to download file", unit.customId,
                            entry.result);
            return;
        }
        if (unit.md5.empty() && unit.sha256.empty())
            log("Downloader: %s arrived unverified (no digest)", unit.customId.c_str());
        // A resumed file's digest covers the bytes it had before: it is read again.
        const bool verified =
            entry.written ? entry.written->matches() : digestMatches(entry.temporary, unit.md5, unit.sha256);
        if (!verified) {
            // Unlike an incomplete file, one with wrong bytes is removed: resuming it would only
            // build on them.
            std::remove(entry.temporary.c_str());
            _reporter.error(Downloader::ErrorCode::NETWORK, "Digest mismatch", unit.customId);
            return;
        }
        if (std::rename(entry.temporary.c_str(), unit.storagePath.c_str()) != 0) {
            _reporter.error(Downloader::ErrorCode::CREATE_FILE,
                            "Can not create file " + unit.storagePath + ": errno " + std::to_string(errno),
                            unit.customId);
            return;
        }
        _reporter.success(unit.srcUrl, unit.storagePath, unit.customId);
    }

    const Downloader::Reporter& _reporter;
    const TransferSettings& _settings;
    const std::set<std::string>& _resumable;
    CURLM* _multi;
    std::list<BatchFile> _files; // stable addresses: the handles point at their entries
};

} // namespace

void Downloader::runBatch(const DownloadUnits& units, const std::string& batchId,
                          std::shared_ptr<Reporter> reporter, const TransferSettings& settings) {
    // One probe per host of the batch.
    std::set<std::string> probed, resumable;
    for (const auto& [id, unit] : units) {
        const std::string host = hostOf(unit.srcUrl);
        // Units that do not resume are passed over before their host is recorded, so they cannot
        // use up the host's single probe.
        if (!unit.resumeDownload || !probed.insert(host).second) continue;
        if (supportsRanges(unit.srcUrl, settings)) resumable.insert(host);
    }
    std::vector<const DownloadUnit*> all;
    all.reserve(units.size());
    // The pointers refer into the caller's map, which must stay unchanged until the window is
    // done.
    for (const auto& [id, unit] : units) all.push_back(&unit);
    // The window is a temporary that is gone at the end of this statement, before the reporter it
    // refers to is moved away below.
    if (!all.empty()) Window(*reporter, settings, resumable).run(all);
    // Sent for an empty batch and after failures as well: this report says that the batch has
    // ended, not that its files arrived.
    Reporter::finish(std::move(reporter), [batchId](Downloader& owner) {
        if (owner._onSuccess) owner._onSuccess("", "", batchId);
    });
}

} // namespace kite::extension
