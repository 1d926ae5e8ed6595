/*
 * Serves two prebuilt archives from a local server and supplies the plain reference steps that the
 * app's own fetch and unpack are timed against. The server asks packBody for a body by path, and
 * the Fixture owns that server together with a per-process folder tree, removed when the static
 * instance is destroyed. The bare steps report failure as false and leave checking of the result's
 * contents to their callers.
 */
#include "PackFetchSupport.h"

#include "base/AutoreleasePool.h"
#include "base/Folders.h"
#include "base/Scheduler.h"
#include "core/Director.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <minizip/unzip.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

namespace kite::bench::pack {

namespace fs = std::filesystem;

namespace {

// Each pack is made by its benchmark before the first request for it.
const std::string* packBody(const std::string& path) {
    if (path == kBigPath) return &bigPackArchive().bytes;
    if (path == kSmallFilesPath) return &smallFilesPackArchive().bytes;
    return nullptr;
}

// A /proc/self/status figure in bytes ("VmRSS", "VmHWM").
int64_t statusBytes(const char* key) {
    // The prefix must be followed directly by a colon, so a longer field name that starts with key
    // does not match. stoll skips the blanks and stops at the unit: "VmRSS:  2048 kB" gives 2048 *
    // 1024 = 2097152. A missing field gives 0.
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t keyLength = std::strlen(key);
    while (std::getline(status, line)) {
        if (line.compare(0, keyLength, key) == 0 && line.size() > keyLength && line[keyLength] == ':')
            return std::stoll(line.substr(keyLength + 1)) * 1024;
    }
    return 0;
}

size_t appendToBody(char* data, size_t size, size_t count, void* body) {
    // libcurl takes a result other than size * count as an error and aborts the transfer.
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

bool extractInto(const std::string& zipPath, const std::string& staging) {
    unzFile archive = unzOpen(zipPath.c_str());
    if (!archive) return false;
    std::vector<char> chunk(8192);
    bool ok = true;
    for (int status = unzGoToFirstFile(archive); ok && status == UNZ_OK; status = unzGoToNextFile(archive)) {
        char name[512];
        unz_file_info info;
        if (unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            ok = false;
            break;
        }
        const std::string destination = staging + name;
        if (name[0] && name[std::strlen(name) - 1] == '/') {
            std::error_code failed;
            fs::create_directories(destination, failed);
            ok = !failed;
            continue;
        }
        FILE* out = unzOpenCurrentFile(archive) == UNZ_OK ? std::fopen(destination.c_str(), "wb") : nullptr;
        // An entry that could not be opened starts at -1, so the read loop is skipped and the test
        // for 0 below fails it.
        int read = out ? 1 : -1;
        while (out &&
               (read = unzReadCurrentFile(archive, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
            ok = std::fwrite(chunk.data(), 1, static_cast<size_t>(read), out) == static_cast<size_t>(read) &&
                 ok;
        if (out) std::fclose(out);
        // Reading has to end at exactly 0, the end of the entry; a negative value is a read error.
        // Closing the entry then reports a CRC mismatch, so its status counts as well.
        ok = ok && read == 0 && unzCloseCurrentFile(archive) == UNZ_OK;
    }
    unzClose(archive);
    return ok;
}

} // namespace

Fixture::Fixture()
    : _root(fs::temp_directory_path() / ("kite-pack-fetch-bench-" + std::to_string(getpid()))),
      _server(packBody) {
    fs::create_directories(_root);
    platform::setFolders(_root.string() + "/", "");
    platform::ensureFolders();
    Director::getInstance();
}

Fixture::~Fixture() {
    std::error_code ignored;
    fs::remove_all(_root, ignored);
}

Fixture& Fixture::get() {
    static Fixture fixture;
    return fixture;
}

std::string freshFolder(const std::string& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
    fs::create_directories(path);
    return path.back() == '/' ? path : path + "/";
}

void frame() {
    Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    // Releases what the callbacks autoreleased, once update has returned and they are done with
    // it.
    PoolManager::getInstance()->getCurrentPool()->clear();
}

PeakGrowth::PeakGrowth() {
    // The temporary stream is closed at the end of this statement, so the peak mark is reset
    // before VmRSS is read as the baseline.
    std::ofstream("/proc/self/clear_refs") << "5";
    _before = statusBytes("VmRSS");
}

int64_t PeakGrowth::bytes() const {
    return statusBytes("VmHWM") - _before;
}

bool bareFetch(const std::string& url, std::string* body) {
    CURL* curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, body);
    const bool ok = curl_easy_perform(curl) == CURLE_OK;
    curl_easy_cleanup(curl);
    return ok;
}

bool saveArchive(const std::string& path, const std::string& body) {
    FILE* file = std::fopen(path.c_str(), "wb");
    const bool ok = file && std::fwrite(body.data(), 1, body.size(), file) == body.size();
    // fclose runs even after a short write, so the file is not leaked, and its result counts
    // because buffered bytes may only fail when flushed.
    return (file ? std::fclose(file) == 0 : false) && ok;
}

bool bareUnpack(const std::string& zipPath, const std::string& folder, BareUnpackPhases* phases) {
    const auto extracting = Clock::now();
    // mkdtemp replaces the six X in place and needs them last, so the slash is added only
    // afterwards. Staging inside folder keeps the later renames on one file system, where no data
    // is copied.
    std::string staging = folder + ".unpack-XXXXXX";
    bool ok = mkdtemp(staging.data()) != nullptr;
    staging += "/";
    ok = ok && extractInto(zipPath, staging);
    phases->extract = secondsSince(extracting);

    const auto syncing = Clock::now();
    const int fd = ::open(staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ok = ok && fd >= 0 && ::syncfs(fd) == 0;
    if (fd >= 0) ::close(fd);
    phases->sync = secondsSince(syncing);

    const auto moving = Clock::now();
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator(staging, failed))
        fs::rename(entry.path(), folder + entry.path().filename().string(), failed);
    ok = ok && !failed;
    // ok is settled by now, so a failed clean-up does not change the result.
    fs::remove_all(staging, failed);
    fs::remove(zipPath, failed);
    phases->move = secondsSince(moving);
    return ok;
}

} // namespace kite::bench::pack
