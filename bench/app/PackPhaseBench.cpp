// Where the app's pack path spends its time beside the floor's (PackFetchBench.cpp), one phase at
// a time, printed only: the transfer through the shared HTTP client (the pack request's settings)
// against bare libcurl, and unzipPack (staged unpacking through the update library's
// ZipUnpacker, the archive removed) against bare minizip with the floor's sync and moves.
#include "PackArchives.h"
#include "PackFetchSupport.h"
#include "harness/PairedRounds.h"

#include "app/AppHelpers.h"
#include "app/Global.h"
#include "base/Folders.h"
#include "network/HttpClient.h"
#include "network/HttpRequest.h"
#include "network/HttpResponse.h"
#include "platform/DeviceProfile.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace pack = kite::bench::pack;
namespace fs = std::filesystem;

// One GET through the shared client with the pack request's time-out and body cap, waited for
// on this thread's frames; seconds, or a negative number on failure.
double clientFetchSeconds(const std::string& url, size_t expected) {
    // The callback fills these two through references, and it runs from pack::frame() below:
    // without those frames the response would not be handed over and the wait would last its full
    // 300 seconds.
    bool done = false, ok = false;
    auto* request = new kite::network::HttpRequest();
    request->setRequestType(kite::network::HttpRequest::Type::GET);
    request->setUrl(url);
    request->setTimeoutForRead(1800);
    request->setMaxBodyBytes(kite::platform::deviceProfile().packMaxBytes);
    request->setResponseCallback([&](kite::network::HttpClient*, kite::network::HttpResponse* response) {
        // A response of the wrong length counts as a failure, so a truncated body cannot pass for
        // a fast transfer.
        ok = response && response->isSucceeded() && response->getResponseData()->size() == expected;
        done = true;
    });
    const auto start = pack::Clock::now();
    kite::network::HttpClient::getInstance()->send(request);
    // Gives up the reference that came with new; this function does not touch the request again.
    request->release();
    while (!done && pack::secondsSince(start) < 300) {
        pack::frame();
        // The pause leaves the processor to the transfer between frames. It also sets the grain of
        // the measurement: completion is noticed up to about 0.1 ms late, plus the length of a
        // frame.
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    const double seconds = pack::secondsSince(start);
    return ok ? seconds : -1;
}

// The string starts empty and grows as data arrives, so its reallocations are part of the measured
// time. The size check also catches an HTTP error page, which libcurl reports as a completed
// transfer.
double bareFetchSeconds(const std::string& url, size_t expected) {
    std::string body;
    const auto start = pack::Clock::now();
    const bool ok = pack::bareFetch(url, &body) && body.size() == expected;
    return ok ? pack::secondsSince(start) : -1;
}

// unzipPack of the archive saved into a fresh update folder; seconds, negative on failure.
double appUnpackSeconds(const kite::bench::PackArchive& archive) {
    // The app's global state is reset before the update path is asked for and again after the run,
    // so that one round does not carry state into the next.
    kite::app::Global::resetForTest();
    const std::string folder = pack::freshFolder(kite::app::getUpdatePath());
    const std::string zipPath = folder + "pack-2.zip";
    if (!pack::saveArchive(zipPath, archive.bytes)) return -1;
    const auto start = pack::Clock::now();
    const bool ok = kite::app::unzipPack(zipPath, "", 0);
    const double seconds = pack::secondsSince(start);
    // Looked up before the folder is removed, and after the clock has stopped. An unpacker that
    // reports success without producing the probe file is counted as failed.
    const bool present = fs::is_regular_file(folder + archive.probeFile);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    kite::app::Global::resetForTest();
    return ok && present ? seconds : -1;
}

// The counterpart of appUnpackSeconds: saving the archive, probing and removing the folder all
// stay outside the clock here too, so the two times cover the unpacking alone.
double bareUnpackSeconds(const kite::bench::PackArchive& archive) {
    const std::string folder = pack::freshFolder(kite::platform::folders().caches() + "floorpack/");
    const std::string zipPath = folder + "pack.zip";
    if (!pack::saveArchive(zipPath, archive.bytes)) return -1;
    pack::BareUnpackPhases phases;
    const auto start = pack::Clock::now();
    const bool ok = pack::bareUnpack(zipPath, folder, &phases);
    const double seconds = pack::secondsSince(start);
    const bool present = fs::is_regular_file(folder + archive.probeFile);
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return ok && present ? seconds : -1;
}

void BM_PackPhases(benchmark::State& state) {
    const bool big = state.range(0) == 0;
    // Asking for the archive here builds it before the first request, as packBody expects, and
    // keeps that work out of the timed rounds.
    const kite::bench::PackArchive& archive =
        big ? kite::bench::bigPackArchive() : kite::bench::smallFilesPackArchive();
    pack::Fixture& fixture = pack::Fixture::get();
    if (!fixture.running() || archive.bytes.empty()) return state.SkipWithError("no server or no pack");
    const std::string url = fixture.url(big ? pack::kBigPath : pack::kSmallFilesPath);
    std::vector<double> clientFetch, bareFetch, appUnpack, bareUnpack;
    bool failed = false;
    for (auto _ : state) {
        // Each pair in both orders across rounds.
        const bool clientFirst = clientFetch.size() % 2 == 0;
        // f1 and f2 are in order of running, not by side. Round 0 finds an empty vector and runs
        // the client first, round 1 runs bare libcurl first; the pushes below sort the results
        // back to their sides.
        const double f1 = clientFirst ? clientFetchSeconds(url, archive.bytes.size())
                                      : bareFetchSeconds(url, archive.bytes.size());
        const double f2 = clientFirst ? bareFetchSeconds(url, archive.bytes.size())
                                      : clientFetchSeconds(url, archive.bytes.size());
        clientFetch.push_back(clientFirst ? f1 : f2);
        bareFetch.push_back(clientFirst ? f2 : f1);
        // clientFirst was fixed before the pushes, so the unpack pair keeps the order of this
        // round's fetch pair.
        const double u1 = clientFirst ? appUnpackSeconds(archive) : bareUnpackSeconds(archive);
        const double u2 = clientFirst ? bareUnpackSeconds(archive) : appUnpackSeconds(archive);
        appUnpack.push_back(clientFirst ? u1 : u2);
        bareUnpack.push_back(clientFirst ? u2 : u1);
        failed = failed || f1 < 0 || f2 < 0 || u1 < 0 || u2 < 0;
        // The time reported to the framework is the app's side only, fetch plus unpack; the bare
        // side shows up in the counters and the printed line.
        state.SetIterationTime(clientFetch.back() + appUnpack.back());
    }
    // Failed phases are stored as -1, so this return has to come before the medians are taken.
    if (failed) return state.SkipWithError("a phase failed");
    using kite::bench::median;
    state.counters["client_fetch_ms"] = median(clientFetch) * 1e3;
    state.counters["bare_fetch_ms"] = median(bareFetch) * 1e3;
    state.counters["unzipPack_ms"] = median(appUnpack) * 1e3;
    state.counters["bare_unpack_ms"] = median(bareUnpack) * 1e3;
    // The ratios are app over bare: 300 ms against 200 ms prints as 1.50x, and a value above 1
    // means the app's side is slower.
    std::printf(
        "%s phases: HTTP client %.0f ms vs bare libcurl %.0f ms (%.2fx); unzipPack %.0f ms vs bare minizip, "
        "sync and moves %.0f ms (%.2fx)\n",
        big ? "200 MB pack" : "10,000-file pack", median(clientFetch) * 1e3, median(bareFetch) * 1e3,
        median(clientFetch) / median(bareFetch), median(appUnpack) * 1e3, median(bareUnpack) * 1e3,
        median(appUnpack) / median(bareUnpack));
}
// Arg 0 selects the big pack and Arg 1 the small files. Six iterations give three rounds in each
// order, and UseManualTime is what makes SetIterationTime count.
BENCHMARK(BM_PackPhases)->Arg(0)->Arg(1)->UseManualTime()->Iterations(6)->Unit(benchmark::kMillisecond);

} // namespace
