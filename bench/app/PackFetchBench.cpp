// A launcher pack fetched from an in-process server and unpacked by the app's pack path
// (GameLogic::startUpdateRes, HttpDownload, GameLogic::resLoadEnd, unzipPack), against bare
// libcurl and bare minizip doing the same work: the body fetched into memory, the archive saved
// into the folder it unpacks into, its entries written into a staging folder there, synced, moved
// into place and the archive deleted. The app saves the archive before unpacking, unpacks staged
// and syncs the file system once before the new tree goes live (a power cut must not leave it
// without its data), so a floor without those steps would leave out disk work the app cannot
// skip; the floor's phases are printed so the fetch and extraction alone can be read too. Both
// sides run in interleaved rounds (PairedRounds.h); the peak memory each side adds is printed
// against the pack's size.
#include "PackArchives.h"
#include "PackFetchSupport.h"
#include "harness/PairedRounds.h"
#include "harness/RoundSpread.h"
#include "harness/Targets.h"

#include "app/AppHelpers.h"
#include "app/GameLogic.h"
#include "app/Global.h"
#include "app/HttpDownload.h"
#include "app/ResVersionInfo.h"
#include "app/VersionData.h"
#include "base/Folders.h"
#include "platform/DeviceProfile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
namespace pack = kite::bench::pack;

struct PackStep {
    double seconds = 0;
    int64_t peakBytes = 0;
    bool ok = false;
    // The app's side: the longest frame (the one that saves and unpacks the pack) and the time
    // before it (the transfer and its hand-over).
    double longestFrame = 0;
    double beforeLongestFrame = 0;
};

// ---- the app's pack path ----

PackStep appPackFetch(const std::string& url, const kite::bench::PackArchive& pack, std::string* failure) {
    using namespace kite::app;
    PackStep step;
    Global::resetForTest();
    Global* global = Global::getInstance();
    pack::freshFolder(getUpdatePath());
    pack::freshFolder(getResPath());
    auto* logic = new GameLogic();
    HttpDownload* download = HttpDownload::create();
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
    logic->mDownloadList.pushBack(info);
    logic->mResAllSize = info->size;
    pack::frame();

    {
        const pack::PeakGrowth peak;
        const auto start = pack::Clock::now();
        logic->startUpdateRes();
        // A path that never takes the pack up gives up soon; a transfer under way has minutes.
        while (info->state != ResVersionInfo::kUnpacked && info->state != ResVersionInfo::kDownloadFailed &&
               info->state != ResVersionInfo::kUnpackFailed && !logic->mLoadError) {
            const double elapsed = pack::secondsSince(start);
            if (elapsed > 300 || (info->state == ResVersionInfo::kNew && elapsed > 5)) break;
            const auto framing = pack::Clock::now();
            pack::frame();
            if (pack::secondsSince(framing) > step.longestFrame) {
                step.longestFrame = pack::secondsSince(framing);
                step.beforeLongestFrame = elapsed;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        step.seconds = pack::secondsSince(start);
        step.peakBytes = peak.bytes();
    }
    const std::string probe = getUpdatePath() + pack.probeFile;
    step.ok = info->state == ResVersionInfo::kUnpacked && fs::is_regular_file(probe);
    if (!step.ok)
        *failure = "the app's pack path ended with the pack in state " + std::to_string(info->state) +
                   (fs::is_regular_file(probe) ? "" : ", without " + probe);

    global->mGameLogic = nullptr;
    global->mHttpDownload = nullptr;
    logic->release();
    download->release();
    pack::frame();
    Global::resetForTest();
    std::error_code ignored;
    fs::remove_all(getUpdatePath(), ignored);
    return step;
}

// ---- the floor ----

struct FloorPhases {
    double fetch = 0, save = 0, extract = 0, sync = 0, move = 0;
};

PackStep floorPackFetch(const std::string& url, const kite::bench::PackArchive& archive,
                        FloorPhases* phases) {
    PackStep step;
    const std::string folder = pack::freshFolder(kite::platform::folders().caches() + "floorpack/");
    const std::string zipPath = folder + "pack.zip";
    bool ok = true;
    {
        const pack::PeakGrowth peak;
        const auto start = pack::Clock::now();
        {
            std::string body;
            ok = pack::bareFetch(url, &body) && body.size() == archive.bytes.size();
            phases->fetch = pack::secondsSince(start);
            const auto saving = pack::Clock::now();
            ok = ok && pack::saveArchive(zipPath, body);
            phases->save = pack::secondsSince(saving);
        }
        pack::BareUnpackPhases unpack;
        ok = ok && pack::bareUnpack(zipPath, folder, &unpack);
        phases->extract = unpack.extract;
        phases->sync = unpack.sync;
        phases->move = unpack.move;
        step.seconds = pack::secondsSince(start);
        step.peakBytes = peak.bytes();
    }
    step.ok = ok && fs::is_regular_file(folder + archive.probeFile);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return step;
}

// ---- the benchmarks ----

void runPackFetch(benchmark::State& state, const std::string& path, const kite::bench::PackArchive& pack) {
    pack::Fixture& fixture = pack::Fixture::get();
    if (!fixture.running()) return state.SkipWithError("no server");
    if (pack.bytes.empty()) return state.SkipWithError("the pack could not be made");
    const kite::platform::DeviceProfile& profile = kite::platform::deviceProfile();
    const std::string url = fixture.url(path);
    std::vector<double> appSeconds, floorSeconds, appPeak, floorPeak, fetch, save, extract, sync, move,
        appFetch, appSaveAndUnpack;
    std::string failure;
    auto app = [&] {
        const PackStep step = appPackFetch(url, pack, &failure);
        appSeconds.push_back(step.ok ? step.seconds : 1e3);
        appPeak.push_back(double(step.peakBytes));
        appFetch.push_back(step.beforeLongestFrame);
        appSaveAndUnpack.push_back(step.longestFrame);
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
        sync.push_back(phases.sync);
        move.push_back(phases.move);
        return floorSeconds.back();
    };
    // The first step of a run opens the connection, starts the client's worker and, in its sync,
    // flushes what the process wrote before (the packs among it); one untimed pair first, so that
    // the app, which goes first, does not pay that alone.
    {
        std::string ignored;
        FloorPhases phases;
        appPackFetch(url, pack, &ignored);
        floorPackFetch(url, pack, &phases);
    }
    kite::bench::PairedRounds rounds(app, floor);
    rounds.run(state, 1);

    using kite::bench::median;
    const double size = double(pack.bytes.size());
    kite::bench::setRoundSpread(state, appSeconds, floorSeconds);
    state.counters["pack_MB"] = size / 1e6;
    state.counters["app_peak_rss_per_pack"] = median(appPeak) / size;
    state.counters["floor_peak_rss_per_pack"] = median(floorPeak) / size;
    state.counters["app_fetch_ms"] = median(appFetch) * 1e3;
    state.counters["app_save_unpack_ms"] = median(appSaveAndUnpack) * 1e3;
    state.counters["floor_fetch_ms"] = median(fetch) * 1e3;
    state.counters["floor_save_ms"] = median(save) * 1e3;
    state.counters["floor_extract_ms"] = median(extract) * 1e3;
    state.counters["floor_sync_ms"] = median(sync) * 1e3;
    state.counters["floor_move_ms"] = median(move) * 1e3;
    // Against fetch and extraction alone, for reading only: the app must save and move as well.
    state.counters["ratio_to_fetch_and_extract"] = median(appSeconds) / (median(fetch) + median(extract));
    std::printf(
        "%s: %.1f MB archive, %d files, %.1f MB unpacked; pack body cap %llu bytes, unpack cap %llu; "
        "peak RSS added: app %.2f x the pack, floor %.2f x; app = fetch %.0f ms + save and unpack %.0f ms; "
        "floor = fetch %.0f ms + save %.0f ms + extract %.0f ms + sync %.0f ms + move %.0f ms (the app saves "
        "the archive, unpacks staged and syncs before the switch, so the floor does too)\n",
        path.c_str(), size / 1e6, pack.files, double(pack.unpackedBytes) / 1e6,
        static_cast<unsigned long long>(profile.packMaxBytes),
        static_cast<unsigned long long>(profile.zipMaxUnpackedBytes), median(appPeak) / size,
        median(floorPeak) / size, median(appFetch) * 1e3, median(appSaveAndUnpack) * 1e3, median(fetch) * 1e3,
        median(save) * 1e3, median(extract) * 1e3, median(sync) * 1e3, median(move) * 1e3);
    if (!failure.empty()) state.SkipWithError(failure.c_str());
}

void BM_PackFetch200MBVsCurlMinizip(benchmark::State& state) {
    runPackFetch(state, pack::kBigPath, kite::bench::bigPackArchive());
}
BENCHMARK(BM_PackFetch200MBVsCurlMinizip)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_PackFetch10000FilesVsCurlMinizip(benchmark::State& state) {
    runPackFetch(state, pack::kSmallFilesPath, kite::bench::smallFilesPackArchive());
}
BENCHMARK(BM_PackFetch10000FilesVsCurlMinizip)->UseManualTime()->Iterations(7)->Unit(benchmark::kMillisecond);

const bool kPackFetchBigTarget = kite::bench::addRatioTarget(
    {"BM_PackFetch200MBVsCurlMinizip/iterations:5/manual_time", "", 1.2, 0, true});
const bool kPackFetchSmallTarget = kite::bench::addRatioTarget(
    {"BM_PackFetch10000FilesVsCurlMinizip/iterations:7/manual_time", "", 1.2, 0, true});

} // namespace
