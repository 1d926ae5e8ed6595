/*
 * Fetches a list of files through one curl multi handle in two ways and times each. Both give
 * runMulti a pair of callbacks, one to open a transfer's output and one to finish it, while
 * writeTransfer takes the body in between. The plain way runs on the calling thread and ignores
 * how a transfer ended. The other runs on a worker thread, checks length and md5 before a rename,
 * and reports through two counters under a mutex that the calling thread polls.
 */
#include "floors/BatchFloors.h"

#include "floors/NetworkFloors.h"

#include <curl/curl.h>
#include <openssl/evp.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <thread>

namespace kite::bench {

namespace {

constexpr int kInFlight = 20;

// One transfer of a floor's batch: where its body goes, and its md5 when one is taken.
struct Transfer {
    const BatchFile* file = nullptr;
    FILE* out = nullptr;
    EVP_MD_CTX* digest = nullptr;
    curl_off_t written = 0;
};

// Digests and counts only the bytes that reached the file. After a short fwrite the return is
// below what curl passed in, which makes curl end the transfer with a write error.
size_t writeTransfer(char* bytes, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const size_t written = std::fwrite(bytes, size, count, transfer->out) * size;
    if (transfer->digest) EVP_DigestUpdate(transfer->digest, bytes, written);
    transfer->written += static_cast<curl_off_t>(written);
    return written;
}

// Every file through one multi handle, kInFlight at once: `open` readies each transfer's output
// (false: the file is skipped), `done` gets it back with its easy handle and result.
void runMulti(const std::vector<BatchFile>& files, const std::function<bool(Transfer&)>& open,
              const std::function<void(Transfer&, CURL*, CURLcode)>& done) {
    CURLM* multi = curl_multi_init();
    size_t next = 0;
    // A std::map keeps its elements in place as others come and go, so the pointer given to curl
    // as write data stays good until the erase.
    std::map<CURL*, Transfer> running;
    const auto add = [&] {
        Transfer transfer;
        transfer.file = &files[next++];
        // An output that did not open is reported at once without an easy handle, so `done` has to
        // cope with a null CURL and a half-filled Transfer.
        if (!open(transfer)) return done(transfer, nullptr, CURLE_WRITE_ERROR);
        CURL* curl = curl_easy_init();
        Transfer& kept = running[curl] = transfer;
        curl_easy_setopt(curl, CURLOPT_URL, kept.file->url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeTransfer);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &kept);
        curl_multi_add_handle(multi, curl);
    };
    while (next < files.size() && running.size() < size_t(kInFlight)) add();
    int active = 0;
    do {
        curl_multi_perform(multi, &active);
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            CURL* curl = message->easy_handle;
            // Copied out first, because the message does not survive curl_multi_remove_handle.
            const CURLcode result = message->data.result;
            curl_multi_remove_handle(multi, curl);
            // `done` still needs the live handle for the content length and the map entry for the
            // output, so both go only afterwards.
            done(running[curl], curl, result);
            running.erase(curl);
            curl_easy_cleanup(curl);
            if (next < files.size()) add();
        }
        if (!running.empty()) curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    } while (!running.empty());
    curl_multi_cleanup(multi);
}

std::string hex(const unsigned char* bytes, unsigned int length) {
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) text += {digits[bytes[i] >> 4], digits[bytes[i] & 15]};
    return text;
}

// A transfer that ended well, of the announced length, with the md5 expected.
bool arrivedWhole(Transfer& transfer, CURL* curl, CURLcode result) {
    // Stays -1 without a handle, and curl also gives -1 when no length was announced. `written` is
    // never negative, so both cases fail the comparison.
    curl_off_t length = -1;
    if (curl) curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    const bool digested = transfer.digest && EVP_DigestFinal_ex(transfer.digest, digest, &size) == 1;
    return result == CURLE_OK && length == transfer.written && digested &&
           hex(digest, size) == transfer.file->md5;
}

} // namespace

double bareMultiBatch(const std::vector<BatchFile>& files) {
    const auto start = Clock::now();
    runMulti(
        files,
        [](Transfer& transfer) {
            transfer.out = std::fopen(transfer.file->path.c_str(), "wb");
            return transfer.out != nullptr;
        },
        [](Transfer& transfer, CURL*, CURLcode) {
            if (transfer.out) std::fclose(transfer.out);
        });
    return secondsSince(start);
}

double handedOverMultiBatch(const std::vector<BatchFile>& files, const std::function<void()>& frame,
                            int pause) {
    std::mutex lock;
    size_t arrived = 0, failed = 0;
    const auto start = Clock::now();
    std::thread worker([&] {
        runMulti(
            files,
            [](Transfer& transfer) {
                transfer.out = std::fopen((transfer.file->path + ".temp").c_str(), "wb");
                transfer.digest = EVP_MD_CTX_new();
                return transfer.out && transfer.digest &&
                       EVP_DigestInit_ex(transfer.digest, EVP_md5(), nullptr);
            },
            [&](Transfer& transfer, CURL* curl, CURLcode result) {
                const std::string temporary = transfer.file->path + ".temp";
                // Closing comes before the rename because it flushes the last buffered bytes, and
                // a failure there counts against the file.
                bool whole = transfer.out && std::fclose(transfer.out) == 0;
                whole = arrivedWhole(transfer, curl, result) && whole &&
                        std::rename(temporary.c_str(), transfer.file->path.c_str()) == 0;
                EVP_MD_CTX_free(transfer.digest);
                std::lock_guard<std::mutex> guard(lock);
                ++(whole ? arrived : failed);
            });
    });
    for (;;) {
        // Runs outside the lock, so a long frame does not hold up the worker's count. It runs at
        // least once, even for an empty list.
        frame();
        {
            std::lock_guard<std::mutex> guard(lock);
            if (arrived + failed == files.size()) break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(pause));
    }
    // Taken before the join, so winding down the thread is not in the time. After the join
    // `failed` can be read without the lock.
    const double seconds = secondsSince(start);
    worker.join();
    return failed == 0 ? seconds : -1;
}

} // namespace kite::bench
