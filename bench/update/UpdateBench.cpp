// The hot updater: a batch against curl multi by hand, the main thread's cost per progress report
// at two update sizes, and a large zip against bare minizip, all on an in-process HTTP server.
// The batch's floor was bare curl multi on the calling thread, which skips steps the downloader
// must take (a thread of its own, .temp files, digests, reports between frames); it takes them by
// hand now, and the bare figure is still printed without a target.
#include "base/AutoreleasePool.h"
#include "base/Folders.h"
#include "base/Scheduler.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "floors/BatchFloors.h"
#include "harness/LocalHttpServer.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "platform/DeviceProfile.h"
#include "update/AssetsManager.h"
#include "update/ZipUnpacker.h"

#include <benchmark/benchmark.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <openssl/evp.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using kite::extension::AssetsManager;
using kite::extension::Downloader;
using Clock = std::chrono::steady_clock;

namespace update_bench {

constexpr int kBatchFiles = 200;
constexpr size_t kBatchFileSize = 4096;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string md5Of(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    std::string hex;
    static const char* digits = "0123456789abcdef";
    for (unsigned int i = 0; i < length; ++i) hex += {digits[digest[i] >> 4], digits[digest[i] & 15]};
    return hex;
}

// A data root for the run, http allowed, and the Director's Scheduler for the reports.
struct Sandbox {
    fs::path root = fs::temp_directory_path() / ("kite-update-bench-" + std::to_string(getpid()));

    Sandbox() {
        fs::create_directories(root);
        kite::platform::setFolders(root.string() + "/", "");
        kite::platform::DeviceProfile profile = kite::platform::deviceProfile();
        profile.allowHttpDownloads = true;
        kite::platform::setDeviceProfile(profile);
        kite::Director::getInstance()->getEventDispatcher()->setEnabled(true);
    }
    ~Sandbox() { fs::remove_all(root); }
    static Sandbox& get() {
        static Sandbox sandbox;
        return sandbox;
    }
    // An empty folder in the writable folder (Documents/), where the assets manager may write.
    std::string fresh(const std::string& name) const {
        const fs::path folder = root / "Documents" / name;
        fs::remove_all(folder);
        fs::create_directories(folder);
        return folder.string() + "/";
    }
};

// One frame of the main thread: the Scheduler's update and the pool.
void frame() {
    kite::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
    kite::PoolManager::getInstance()->getCurrentPool()->clear();
}

// ---- 200 files of 4 KiB as one batch ----

struct BatchFixture {
    std::string body = std::string(kBatchFileSize, 'b');
    kite::bench::LocalHttpServer server{[this](const std::string&) { return &body; }};
};

// The batch's files in a fresh folder of `name`.
std::vector<kite::bench::BatchFile> batchFiles(BatchFixture& fixture, const std::string& name) {
    const std::string folder = Sandbox::get().fresh(name);
    const std::string digest = md5Of(fixture.body);
    std::vector<kite::bench::BatchFile> files;
    for (int i = 0; i < kBatchFiles; ++i)
        files.push_back(
            {fixture.server.url("/f/" + std::to_string(i)), folder + "f" + std::to_string(i), digest});
    return files;
}

// The main thread between looks: a frame, then a short sleep.
constexpr int kBatchPauseMicroseconds = 200;

double downloaderBatch(BatchFixture& fixture) {
    auto downloader = std::make_shared<Downloader>();
    bool done = false;
    int arrived = 0;
    downloader->setSuccessCallback([&](const std::string&, const std::string&, const std::string& id) {
        if (id == "batch")
            done = true;
        else
            ++arrived;
    });
    Downloader::DownloadUnits units;
    for (const kite::bench::BatchFile& file : batchFiles(fixture, "batch")) {
        Downloader::DownloadUnit& unit = units[file.path.substr(file.path.rfind('/') + 1)];
        unit.customId = file.path.substr(file.path.rfind('/') + 1);
        unit.srcUrl = file.url;
        unit.storagePath = file.path;
        unit.md5 = file.md5;
    }
    const auto start = Clock::now();
    downloader->batchDownloadAsync(units, "batch");
    for (;;) {
        frame();
        if (done || secondsSince(start) > 60) break;
        std::this_thread::sleep_for(std::chrono::microseconds(kBatchPauseMicroseconds));
    }
    // Every file must have arrived, verified, or the batch did less than the floor.
    return done && arrived == kBatchFiles ? secondsSince(start) : -1;
}

// The downloader must run the transfers off the main thread, write each file through its
// ".temp" file, check its digest and report to the main thread between frames: the floor takes
// those steps by hand (BatchFloors.h). Bare curl multi on the calling thread, the floor before,
// skips them all; its figure is still printed (bare_floor_ns_per_item, without a target).
void BM_DownloaderBatch200x4KiBVsBareCurlMulti(benchmark::State& state) {
    Sandbox::get();
    BatchFixture fixture;
    if (!fixture.server.running()) return state.SkipWithError("no local server");
    kite::bench::PairedRounds rounds([&] { return downloaderBatch(fixture) / kBatchFiles; },
                                     [&] {
                                         return kite::bench::handedOverMultiBatch(
                                                    batchFiles(fixture, "floor"), frame,
                                                    kBatchPauseMicroseconds) /
                                                kBatchFiles;
                                     });
    rounds.run(state, 1, 1);
    std::vector<double> bare;
    for (int i = 0; i < 5; ++i) bare.push_back(kite::bench::bareMultiBatch(batchFiles(fixture, "bare")));
    state.counters["bare_floor_ns_per_item"] = kite::bench::median(bare) * 1e9 / kBatchFiles;
}
BENCHMARK(BM_DownloaderBatch200x4KiBVsBareCurlMulti)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

const bool kBatchTarget = kite::bench::addRatioTarget(
    {"BM_DownloaderBatch200x4KiBVsBareCurlMulti/iterations:15/manual_time", "", 1.2, 0, true});

// ---- main-thread time per progress report ----

// Times the manager's own handling of every progress report of an asset. The manifest's report,
// one per update, is left out: it would weigh ten times more on the smaller update.
class TimedManager : public AssetsManager {
public:
    TimedManager(const std::string& manifest, const std::string& storage)
        : AssetsManager(manifest, storage) {}
    void onProgress(double total, double downloaded, const std::string& url, const std::string& id) override {
        if (id == kVersionId || id == kManifestId)
            return AssetsManager::onProgress(total, downloaded, url, id);
        const double start = kite::bench::threadCpuSeconds();
        AssetsManager::onProgress(total, downloaded, url, id);
        spent += kite::bench::threadCpuSeconds() - start;
        ++reports;
    }
    double spent = 0;
    int reports = 0;
};

struct ProgressFixture {
    std::string body = std::string(64, 'p');
    std::map<std::string, std::string> manifests; // by path
    kite::bench::LocalHttpServer server{[this](const std::string& path) -> const std::string* {
        auto it = manifests.find(path);
        return it != manifests.end() ? &it->second : &body;
    }};

    // The shipped manifest of an update to `count` assets.
    std::string prepare(int count) {
        const std::string name = "/m" + std::to_string(count) + ".manifest";
        std::string remote =
            "{\"version\": \"2\", \"packageUrl\": \"" + server.url("/f/") + "\", \"assets\": {";
        const std::string digest = md5Of(body);
        for (int i = 0; i < count; ++i)
            remote +=
                std::string(i ? ", " : "") + "\"a" + std::to_string(i) + "\": {\"md5\": \"" + digest + "\"}";
        manifests[name] = remote + "}}";
        const std::string shipped =
            Sandbox::get().root.string() + "/shipped" + std::to_string(count) + ".manifest";
        std::ofstream(shipped) << "{\"version\": \"1\", \"remoteManifestUrl\": \"" << server.url(name)
                               << "\"}";
        return shipped;
    }
};

// Seconds of main-thread CPU time per progress report in an update of `count` assets; -1 when the
// update did not finish.
double progressCost(ProgressFixture& fixture, int count) {
    const std::string shipped = fixture.prepare(count);
    auto* manager = new TimedManager(shipped, Sandbox::get().fresh("progress"));
    manager->update();
    const auto start = Clock::now();
    while (manager->getState() != AssetsManager::State::UP_TO_DATE &&
           manager->getState() != AssetsManager::State::FAILED_TO_UPDATE &&
           manager->getState() != AssetsManager::State::UNCHECKED && secondsSince(start) < 120) {
        frame();
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    // An update that did not finish, or in which an asset did not report, timed less than its work.
    const bool updated = manager->getState() == AssetsManager::State::UP_TO_DATE && manager->reports >= count;
    const double perReport = updated ? manager->spent / manager->reports : -1;
    manager->release();
    return perReport;
}

void BM_AssetsManagerProgress5000VsProgress500(benchmark::State& state) {
    Sandbox::get();
    ProgressFixture fixture;
    if (!fixture.server.running()) return state.SkipWithError("no local server");
    kite::bench::PairedRounds rounds([&] { return progressCost(fixture, 5000); },
                                     [&] { return progressCost(fixture, 500); });
    rounds.run(state, 1);
}
// Nine rounds: a report costs a few microseconds, and a burst of load moves a round of three.
BENCHMARK(BM_AssetsManagerProgress5000VsProgress500)
    ->UseManualTime()
    ->Iterations(9)
    ->Unit(benchmark::kMicrosecond);

const bool kProgressTarget = kite::bench::addRatioTarget(
    {"BM_AssetsManagerProgress5000VsProgress500/iterations:9/manual_time", "", 1.2, 0, true});

// ---- a 100 MB zip ----

constexpr int kZipEntries = 25;
constexpr size_t kZipEntrySize = 4 * 1000 * 1000;

struct ZipFixture {
    std::string zipPath;
    std::string zipBytes;

    ZipFixture() {
        zipPath = Sandbox::get().fresh("zip-source") + "pack.zip";
        zipFile zip = zipOpen(zipPath.c_str(), APPEND_STATUS_CREATE);
        std::mt19937 random(5);
        std::string text(kZipEntrySize, ' ');
        zip_fileinfo folder = {};
        folder.external_fa = 040755u << 16;
        if (zip) {
            zipOpenNewFileInZip(zip, "data/", &folder, nullptr, 0, nullptr, 0, nullptr, 0, 0);
            zipCloseFileInZip(zip);
        }
        for (int e = 0; e < kZipEntries && zip; ++e) {
            for (char& c : text) c = static_cast<char>(random() % 5 ? 'a' + random() % 26 : ' ');
            zip_fileinfo info = {};
            info.external_fa = 0100644u << 16;
            zipOpenNewFileInZip(zip, ("data/file" + std::to_string(e)).c_str(), &info, nullptr, 0, nullptr, 0,
                                nullptr, Z_DEFLATED, Z_BEST_SPEED);
            zipWriteInFileInZip(zip, text.data(), static_cast<unsigned>(text.size()));
            zipCloseFileInZip(zip);
        }
        if (zip) zipClose(zip, nullptr);
        std::ifstream file(zipPath, std::ios::binary);
        zipBytes.assign(std::istreambuf_iterator<char>(file), {});
    }
    static ZipFixture& get() {
        static ZipFixture fixture;
        return fixture;
    }
    // A copy of the zip alone in a fresh folder.
    std::string placeCopy(const std::string& name) const {
        const std::string folder = Sandbox::get().fresh(name);
        fs::copy_file(zipPath, folder + "pack.zip");
        return folder + "pack.zip";
    }
};

double unpackerSeconds() {
    const std::string zip = ZipFixture::get().placeCopy("unpack");
    const auto start = Clock::now();
    const bool ok = kite::extension::ZipUnpacker::unpack(zip, zip.substr(0, zip.rfind('/') + 1));
    const double seconds = secondsSince(start);
    return ok ? seconds : 1e9;
}

// Bare minizip: every entry read in the same 8 KiB chunks and written next to the zip.
double bareMinizipSeconds() {
    const std::string zip = ZipFixture::get().placeCopy("bare-unzip");
    const std::string folder = zip.substr(0, zip.rfind('/') + 1);
    const auto start = Clock::now();
    unzFile archive = unzOpen(zip.c_str());
    std::vector<char> chunk(8192);
    for (int status = unzGoToFirstFile(archive); archive && status == UNZ_OK;
         status = unzGoToNextFile(archive)) {
        char name[512];
        unz_file_info info;
        unzGetCurrentFileInfo(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0);
        if (name[0] && name[std::strlen(name) - 1] == '/') {
            fs::create_directories(folder + name);
            continue;
        }
        unzOpenCurrentFile(archive);
        FILE* out = std::fopen((folder + name).c_str(), "wb");
        int read;
        while ((read = unzReadCurrentFile(archive, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
            std::fwrite(chunk.data(), 1, static_cast<size_t>(read), out);
        std::fclose(out);
        unzCloseCurrentFile(archive);
    }
    if (archive) unzClose(archive);
    return secondsSince(start);
}

void BM_ZipUnpacker100MBVsBareMinizip(benchmark::State& state) {
    if (ZipFixture::get().zipBytes.empty()) return state.SkipWithError("no zip");
    kite::bench::PairedRounds rounds(unpackerSeconds, bareMinizipSeconds);
    rounds.run(state, 1);
}
BENCHMARK(BM_ZipUnpacker100MBVsBareMinizip)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

const bool kZipTarget = kite::bench::addRatioTarget(
    {"BM_ZipUnpacker100MBVsBareMinizip/iterations:2/manual_time", "", 1.2, 0, true});

// The zip as the one compressed asset of an update, frames at 60 per second: the longest frame
// (the unpacking one) and the aggregate progress events, printed.
void BM_AssetsManagerZipUpdateFrames(benchmark::State& state) {
    ZipFixture& zip = ZipFixture::get();
    if (zip.zipBytes.empty()) return state.SkipWithError("no zip");
    std::string remote;
    kite::bench::LocalHttpServer server(
        [&](const std::string& path) { return path == "/project.manifest" ? &remote : &zip.zipBytes; });
    if (!server.running()) return state.SkipWithError("no local server");
    remote = "{\"version\": \"2\", \"packageUrl\": \"" + server.url("/") +
             "\", \"assets\": {\"pack\": {\"path\": \"pack.zip\", \"compressed\": true, \"md5\": \"" +
             md5Of(zip.zipBytes) + "\"}}}";
    const std::string shipped = Sandbox::get().root.string() + "/shipped-zip.manifest";
    std::ofstream(shipped) << "{\"version\": \"1\", \"remoteManifestUrl\": \""
                           << server.url("/project.manifest") << "\"}";
    double longest = 0;
    int aggregate = 0;
    for (auto _ : state) {
        AssetsManager* manager = AssetsManager::create(shipped, Sandbox::get().fresh("zip-update"));
        manager->retain();
        auto* listener = kite::extension::EventListenerAssetsManager::create(
            manager, [&aggregate](kite::extension::EventAssetsManager* event) {
                if (event->getEventCode() ==
                        kite::extension::EventAssetsManager::EventCode::UPDATE_PROGRESSION &&
                    event->getAssetId().empty() && event->getMessage().empty())
                    ++aggregate;
            });
        kite::EventDispatcher* dispatcher = kite::Director::getInstance()->getEventDispatcher();
        dispatcher->addEventListenerWithFixedPriority(listener, 1);
        manager->update();
        const auto start = Clock::now();
        while (manager->getState() != AssetsManager::State::UP_TO_DATE &&
               manager->getState() != AssetsManager::State::FAILED_TO_UPDATE && secondsSince(start) < 120) {
            const auto frameStart = Clock::now();
            frame();
            longest = std::max(longest, secondsSince(frameStart));
            std::this_thread::sleep_for(std::chrono::microseconds(16667) - (Clock::now() - frameStart));
        }
        state.SetIterationTime(secondsSince(start));
        dispatcher->removeEventListener(listener);
        manager->release();
    }
    state.counters["frame_stall_ms"] = longest * 1000;
    state.counters["progress_events"] = aggregate;
}
BENCHMARK(BM_AssetsManagerZipUpdateFrames)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace update_bench
