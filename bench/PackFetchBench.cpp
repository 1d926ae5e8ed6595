// A launcher pack fetched from an in-process server and unpacked by the app's pack path
// (GameLogic::startUpdateRes, HttpDownload, GameLogic::resLoadEnd, unzipPack), against bare
// libcurl and bare minizip doing the same work: the body fetched into memory, the archive saved
// into the folder it unpacks into, its entries written into a staging folder there, moved into
// place and the archive deleted. The app saves the archive before unpacking and unpacks staged,
// so a floor without those steps would leave out disk work the app cannot skip; the floor's
// phases are printed so the fetch and extraction alone can be read too. Both sides run in
// interleaved rounds (PairedRounds.h); the peak memory each side adds is printed against the
// pack's size.
#include "LocalHttpServer.h"
#include "PackArchives.h"
#include "PairedRounds.h"
#include "RoundSpread.h"
#include "Targets.h"

#include "app/AppHelpers.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/HttpDownload.h"
#include "app/ResVersionInfo.h"
#include "app/VersionData.h"
#include "base/AutoreleasePool.h"
#include "base/Scheduler.h"
#include "base/linux/Folders.h"
#include "core/Director.h"
#include "platform/linux/DeviceProfile.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <minizip/unzip.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using PackClock = std::chrono::steady_clock;

double packSecondsSince(PackClock::time_point start) {
    return std::chrono::duration<double>(PackClock::now() - start).count();
}

// ---- memory ----

// A /proc/self/status figure in bytes ("VmRSS", "VmHWM").
int64_t statusBytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t keyLength = std::strlen(key);
    while (std::getline(status, line)) {
        // The colon has to follow the key directly, so a key never matches a longer field name
        // that merely starts with it. A line "VmRSS:    1234 kB" gives 1234, since stoll skips the
        // blanks and stops at the unit, and 1234 * 1024 = 1263616 bytes.
        if (line.compare(0, keyLength, key) == 0 && line.size() > keyLength && line[keyLength] == ':')
            return std::stoll(line.substr(keyLength + 1)) * 1024;
    }
    return 0;
}

// The resident bytes a step adds at its peak: the peak mark reset before it (clear_refs 5) and
// read after it, less what was resident before.
class PeakGrowth {
public:
    // The temporary stream closes at the end of its statement, so the reset reaches the kernel
    // before the baseline is read. The figures are for the whole process, so what the in-process
    // server allocates meanwhile counts too.
    PeakGrowth() {
        std::ofstream("/proc/self/clear_refs") << "5";
        _before = statusBytes("VmRSS");
    }
    // Reads the mark at the moment of the call, so call it right after the measured step; later
    // work could raise the mark further.
    int64_t bytes() const { return statusBytes("VmHWM") - _before; }

private:
    int64_t _before = 0;
};

// ---- the fixture ----

struct PackFetchFixture {
    fs::path root = fs::temp_directory_path() / ("kite-pack-fetch-bench-" + std::to_string(getpid()));
    const kite::bench::PackArchive* big = &kite::bench::bigPackArchive();
    const kite::bench::PackArchive* small = &kite::bench::smallFilesPackArchive();
    // Declared after the pack pointers its handler reads through this, so it is built last and
    // destroyed first. Any other path gets a null body.
    kite::bench::LocalHttpServer server{[this](const std::string& path) -> const std::string* {
        if (path == "/packs/hall-200mb.zip") return &big->bytes;
        if (path == "/packs/hall-10000.zip") return &small->bytes;
        return nullptr;
    }};

    PackFetchFixture() {
        fs::create_directories(root);
        kite::platform::setFolders(root.string() + "/", "");
        kite::platform::ensureFolders();
        kite::Director::getInstance();
    }
    ~PackFetchFixture() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    // Built on first use and kept until exit, so both benchmarks share one server and one root
    // folder, which the destructor then deletes.
    static PackFetchFixture& get() {
        static PackFetchFixture fixture;
        return fixture;
    }
    // An empty folder under the caches, ending with "/".
    static std::string freshFolder(const std::string& path) {
        std::error_code ignored;
        fs::remove_all(path, ignored);
        fs::create_directories(path);
        return path.back() == '/' ? path : path + "/";
    }
};

// One main-thread frame: the Scheduler (which hands the HTTP callbacks over) and the pool.
void packFrame() {
    kite::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    // Objects left to the autorelease pool lose that reference here, so whatever must outlive a
    // frame needs an owner before the next packFrame.
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

// One side's result for one round. The time and peak are filled in even when the round failed, so
// ok has to be checked before seconds is believed.
struct PackStep {
    double seconds = 0;
    int64_t peakBytes = 0;
    bool ok = false;
};

// ---- the app's pack path ----

PackStep appPackFetch(const std::string& url, const kite::bench::PackArchive& pack, std::string* failure) {
    using namespace kite::app;
    // Sets up the state in which one launcher pack is waiting to be downloaded, starts the update,
    // then plays the main loop until the pack reaches an end state or time runs out. Set-up and
    // teardown stay outside the measured time.
    PackStep step;
    Global::resetForTest();
    Global* global = Global::getInstance();
    // Both folders start empty, so the probe file found at the end can only come from this round.
    PackFetchFixture::freshFolder(getUpdatePath());
    PackFetchFixture::freshFolder(getResPath());
    auto* logic = new GameLogic();
    HttpDownload* download = HttpDownload::create();
    // Holds the downloader through the pool clears in packFrame; the release after the loop is its
    // counterpart. The GameLogic made with new already has a reference of its own.
    download->retain();
    global->mGameLogic = logic;
    global->mHttpDownload = download;
    VersionData* reply = VersionData::create();
    reply->clientVersion = "0.1";
    reply->resVersion = "2";
    ResVersionInfo* info = ResVersionInfo::create();
    info->currVersion = 2;
    info->url = url;
    info->size = static_cast<int64_t>(pack.bytes.size());
    info->type = ResVersionInfo::kLauncherPack;
    reply->res.pushBack(info);
    logic->setVersionData(reply);
    // The same object goes into the reply and the download list, so the state polled below is that
    // of the pack being fetched. It gets no retain here and relies on those lists to stay alive
    // across frames.
    logic->mDownloadList.pushBack(info);
    logic->mResAllSize = info->size;
    // Runs one frame before the clock starts, so the pool's leftovers from set-up are not cleared
    // inside the measured time.
    packFrame();

    {
        // Made before the start time is taken, and read after the end time, so the /proc reads do
        // not count as pack work.
        const PeakGrowth peak;
        const auto start = PackClock::now();
        logic->startUpdateRes();
        // A path that never takes the pack up gives up soon; a transfer under way has minutes.
        while (info->state != ResVersionInfo::kUnpacked && info->state != ResVersionInfo::kDownloadFailed &&
               info->state != ResVersionInfo::kUnpackFailed && !logic->mLoadError) {
            const double elapsed = packSecondsSince(start);
            // A pack still in kNew after 5 s ends the wait, while one that has moved on may take
            // up to 300 s. Either way the state check below turns the early exit into a failed
            // round.
            if (elapsed > 300 || (info->state == ResVersionInfo::kNew && elapsed > 5)) break;
            packFrame();
            // Leaves the processor to other threads between frames, yet is short enough that the
            // end is noticed with little delay against a transfer of many milliseconds.
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        step.seconds = packSecondsSince(start);
        step.peakBytes = peak.bytes();
    }
    const std::string probe = getUpdatePath() + pack.probeFile;
    step.ok = info->state == ResVersionInfo::kUnpacked && fs::is_regular_file(probe);
    if (!step.ok)
        *failure = "the app's pack path ended with the pack in state " + std::to_string(info->state) +
                   (fs::is_regular_file(probe) ? "" : ", without " + probe);

    // The globals are cleared before the releases, so the frame that follows cannot reach either
    // object through them.
    global->mGameLogic = nullptr;
    global->mHttpDownload = nullptr;
    logic->release();
    download->release();
    packFrame();
    Global::resetForTest();
    std::error_code ignored;
    fs::remove_all(getUpdatePath(), ignored);
    return step;
}

// ---- the floor ----

struct FloorPhases {
    // Seconds for each phase. Freeing the downloaded body falls between save and extract, so the
    // four add up to slightly less than the step's total.
    double fetch = 0, save = 0, extract = 0, move = 0;
};

size_t appendToString(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    // libcurl takes any other count as a write error and aborts the transfer.
    return size * count;
}

// Every entry in 8 KiB chunks under staging (folder entries made as they come).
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
        // An entry such as "maps/" is a folder. It must come before the files inside it, because
        // fopen makes no parent folders and would fail the extraction. Testing name[0] first keeps
        // an empty name from indexing before the array.
        if (name[0] && name[std::strlen(name) - 1] == '/') {
            std::error_code failed;
            fs::create_directories(destination, failed);
            ok = !failed;
            continue;
        }
        FILE* out = unzOpenCurrentFile(archive) == UNZ_OK ? std::fopen(destination.c_str(), "wb") : nullptr;
        // Starting at -1 makes an entry that could not be opened fail the read == 0 test below.
        int read = out ? 1 : -1;
        while (out &&
               (read = unzReadCurrentFile(archive, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
            ok = std::fwrite(chunk.data(), 1, static_cast<size_t>(read), out) == static_cast<size_t>(read) &&
                 ok;
        if (out) std::fclose(out);
        // A 20,000-byte entry reads as 8192, 8192, 3616 and then 0; only that final 0 means a
        // complete read, as errors are negative. Closing the entry also reports a CRC mismatch.
        ok = ok && read == 0 && unzCloseCurrentFile(archive) == UNZ_OK;
    }
    unzClose(archive);
    return ok;
}

PackStep floorPackFetch(const std::string& url, const kite::bench::PackArchive& pack, FloorPhases* phases) {
    PackStep step;
    const std::string folder =
        PackFetchFixture::freshFolder(kite::platform::folders().caches() + "floorpack/");
    const std::string zipPath = folder + "pack.zip";
    bool ok = true;
    {
        const PeakGrowth peak;
        const auto start = PackClock::now();
        {
            // Scoped so the body is freed before extraction starts and does not add to the memory
            // that extraction needs.
            std::string body;
            CURL* curl = curl_easy_init();
            curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendToString);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
            // An HTTP error reply still gives CURLE_OK with these options, so the size comparison
            // is what catches a wrong body.
            ok = curl_easy_perform(curl) == CURLE_OK && body.size() == pack.bytes.size();
            curl_easy_cleanup(curl);
            phases->fetch = packSecondsSince(start);

            const auto saving = PackClock::now();
            FILE* file = std::fopen(zipPath.c_str(), "wb");
            ok = ok && file && std::fwrite(body.data(), 1, body.size(), file) == body.size();
            if (file) std::fclose(file);
            phases->save = packSecondsSince(saving);
        }

        const auto extracting = PackClock::now();
        // mkdtemp fills in the X's in place and needs them at the very end, hence the slash is
        // added afterwards. Staging sits inside the target folder, so the later renames stay on
        // one file system and copy no data.
        std::string staging = folder + ".unpack-XXXXXX";
        ok = ok && mkdtemp(staging.data()) != nullptr;
        staging += "/";
        ok = ok && extractInto(zipPath, staging);
        phases->extract = packSecondsSince(extracting);

        const auto moving = PackClock::now();
        std::error_code failed;
        // Only top-level entries are renamed; a folder takes its whole contents along in one step.
        for (const fs::directory_entry& entry : fs::directory_iterator(staging, failed))
            fs::rename(entry.path(), folder + entry.path().filename().string(), failed);
        ok = ok && !failed;
        fs::remove_all(staging, failed);
        fs::remove(zipPath, failed);
        phases->move = packSecondsSince(moving);
        step.seconds = packSecondsSince(start);
        step.peakBytes = peak.bytes();
    }
    step.ok = ok && fs::is_regular_file(folder + pack.probeFile);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return step;
}

// ---- the benchmarks ----

void runPackFetch(benchmark::State& state, const std::string& path, const kite::bench::PackArchive& pack) {
    PackFetchFixture& fixture = PackFetchFixture::get();
    if (!fixture.server.running()) return state.SkipWithError("no server");
    if (pack.bytes.empty()) return state.SkipWithError("the pack could not be made");
    const kite::platform::DeviceProfile& profile = kite::platform::deviceProfile();
    const std::string url = fixture.server.url(path);
    std::vector<double> appSeconds, floorSeconds, appPeak, floorPeak, fetch, save, extract, move;
    std::string failure;
    auto app = [&] {
        const PackStep step = appPackFetch(url, pack, &failure);
        // A failed round counts as 1000 s, so a quick failure cannot pass for a fast run.
        appSeconds.push_back(step.ok ? step.seconds : 1e3);
        appPeak.push_back(double(step.peakBytes));
        return appSeconds.back();
    };
    auto floor = [&] {
        FloorPhases phases;
        const PackStep step = floorPackFetch(url, pack, &phases);
        if (!step.ok) failure = "the floor failed";
        floorSeconds.push_back(step.ok ? step.seconds : 1e3);
        floorPeak.push_back(double(step.peakBytes));
        fetch.push_back(phases.fetch);
        save.push_back(phases.save);
        extract.push_back(phases.extract);
        move.push_back(phases.move);
        return floorSeconds.back();
    };
    kite::bench::PairedRounds rounds(app, floor);
    rounds.run(state, 1);

    using kite::bench::median;
    const double size = double(pack.bytes.size());
    kite::bench::setRoundSpread(state, appSeconds, floorSeconds);
    state.counters["pack_MB"] = size / 1e6;
    state.counters["app_peak_rss_per_pack"] = median(appPeak) / size;
    state.counters["floor_peak_rss_per_pack"] = median(floorPeak) / size;
    state.counters["floor_fetch_ms"] = median(fetch) * 1e3;
    state.counters["floor_save_ms"] = median(save) * 1e3;
    state.counters["floor_extract_ms"] = median(extract) * 1e3;
    state.counters["floor_move_ms"] = median(move) * 1e3;
    // Against fetch and extraction alone, for reading only: the app must save and move as well.
    state.counters["ratio_to_fetch_and_extract"] = median(appSeconds) / (median(fetch) + median(extract));
    std::printf("%s: %.1f MB archive, %d files, %.1f MB unpacked; pack body cap %llu bytes, unpack cap %llu; "
                "peak RSS added: app %.2f x the pack, floor %.2f x; floor = fetch %.0f ms + save %.0f ms + "
                "extract %.0f ms + move %.0f ms (the app saves the archive and unpacks staged, so the floor "
                "does too)\n",
                path.c_str(), size / 1e6, pack.files, double(pack.unpackedBytes) / 1e6,
                static_cast<unsigned long long>(profile.packMaxBytes),
                static_cast<unsigned long long>(profile.zipMaxUnpackedBytes), median(appPeak) / size,
                median(floorPeak) / size, median(fetch) * 1e3, median(save) * 1e3, median(extract) * 1e3,
                median(move) * 1e3);
    // One failed round is enough to mark the benchmark as failed, with the latest failure's text,
    // even though the figures above are already printed.
    if (!failure.empty()) state.SkipWithError(failure.c_str());
}

void BM_PackFetch200MBVsCurlMinizip(benchmark::State& state) {
    runPackFetch(state, "/packs/hall-200mb.zip", kite::bench::bigPackArchive());
}
// Manual time is needed because each iteration runs both sides. The iteration count becomes part
// of the benchmark's name, so changing it means changing the target's name below as well.
BENCHMARK(BM_PackFetch200MBVsCurlMinizip)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_PackFetch10000FilesVsCurlMinizip(benchmark::State& state) {
    runPackFetch(state, "/packs/hall-10000.zip", kite::bench::smallFilesPackArchive());
}
BENCHMARK(BM_PackFetch10000FilesVsCurlMinizip)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// Initialising this constant registers the target during static initialisation, before main runs.
const bool kPackFetchBigTarget = kite::bench::addRatioTarget(
    {"BM_PackFetch200MBVsCurlMinizip/iterations:3/manual_time", "", 1.2, 0, true});
const bool kPackFetchSmallTarget = kite::bench::addRatioTarget(
    {"BM_PackFetch10000FilesVsCurlMinizip/iterations:5/manual_time", "", 1.2, 0, true});

} // namespace
