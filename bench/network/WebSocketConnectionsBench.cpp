// 200 WebSocket connections open at once, plain and over TLS, with a CA bundle the size of the
// system's against a bundle of one certificate: the bundle is read once, and only for wss://, so
// its size costs the connections nothing. CPU time of the whole process (the server's included,
// the same on both sides) and the resident memory the open connections add.
#include "SelfSignedCertificate.h"

#include "base/AutoreleasePool.h"
#include "base/Scheduler.h"
#include "core/Director.h"
#include "floors/NetworkFloors.h"
#include "harness/LocalWebSocketServer.h"
#include "harness/PairedRounds.h"
#include "harness/Targets.h"
#include "network/WebSocket.h"
#include "platform/DeviceProfile.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using kite::bench::Clock;
using kite::bench::secondsSince;
using kite::network::WebSocket;

namespace websocket_connections_bench {

constexpr int kConnections = 200;

int acceptCallback(lws*, lws_callback_reasons, void*, void*, size_t) {
    return 0;
}

std::string fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The server's certificate and the two bundles that trust it, in a folder removed afterwards.
struct Bundles {
    Bundles() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kite-bench-ca-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        folder = pattern;
        tls.certificate = (folder / "server.pem").string();
        tls.key = (folder / "server.key").string();
        if (!kite::bench::writeSelfSignedCertificate(tls.certificate, tls.key)) return;
        const std::string certificate = fileBytes(tls.certificate);
        const std::string system = fileBytes(kite::platform::DeviceProfile::defaults().caBundlePath);
        oneCertificate = (folder / "one.pem").string();
        systemSized = (folder / "system.pem").string();
        std::ofstream(oneCertificate, std::ios::binary) << certificate;
        std::ofstream(systemSized, std::ios::binary) << system << certificate;
        ready = !certificate.empty() && !system.empty();
    }
    ~Bundles() {
        if (!folder.empty()) std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    kite::bench::LocalWebSocketServer::Tls tls;
    std::string oneCertificate, systemSized;
    bool ready = false;
};

class CountingDelegate : public WebSocket::Delegate {
public:
    void onOpen(WebSocket*) override { ++opened; }
    void onMessage(WebSocket*, const WebSocket::Payload&) override {}
    void onClose(WebSocket*) override {}
    void onError(WebSocket*, const WebSocket::ErrorKind&) override { ++failed; }
    int opened = 0, failed = 0;
};

double residentMiB() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// Opens the connections with the bundle at once, waits until all are open, closes them: the
// process's CPU seconds, or -1 when one did not open. `rss` gets the MiB they added while open.
double connectAll(const kite::bench::LocalWebSocketServer& server, const std::string& bundle,
                  std::vector<double>& rss) {
    kite::platform::DeviceProfile profile = kite::platform::deviceProfile();
    profile.caBundlePath = bundle;
    kite::platform::setDeviceProfile(profile);
    // Memory the last step freed goes back first, so that both sides start alike.
    malloc_trim(0);
    const double residentBefore = residentMiB();
    const double cpuBefore = kite::bench::processCpuSeconds();
    CountingDelegate delegate;
    std::vector<std::unique_ptr<WebSocket>> clients;
    for (int i = 0; i < kConnections; ++i) {
        clients.push_back(std::make_unique<WebSocket>());
        clients.back()->connect(delegate, server.url("/"));
    }
    const auto start = Clock::now();
    while (delegate.opened + delegate.failed < kConnections && secondsSince(start) < 120) {
        kite::Director::getInstance()->getScheduler()->update(1.0f / 60.0f);
        kite::PoolManager::getInstance()->getCurrentPool()->clear();
        // Sleeps rather than spins: the main thread's CPU is not the figure.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    rss.push_back(residentMiB() - residentBefore);
    for (auto& client : clients) client->close();
    clients.clear();
    const double cpu = kite::bench::processCpuSeconds() - cpuBefore;
    return delegate.opened == kConnections ? cpu : -1;
}

void BM_WebSocket200ConnectionsSystemBundleVsOneCertificate(benchmark::State& state, bool secure) {
    Bundles bundles;
    if (!bundles.ready) return state.SkipWithError("no certificate or no system CA bundle");
    kite::bench::LocalWebSocketServer server(acceptCallback, 0, nullptr, secure ? &bundles.tls : nullptr);
    if (!server.running()) return state.SkipWithError("no local WebSocket server");
    std::vector<double> rss, floorRss;
    kite::bench::PairedRounds rounds([&] { return connectAll(server, bundles.systemSized, rss); },
                                     [&] { return connectAll(server, bundles.oneCertificate, floorRss); });
    rounds.run(state, kConnections, 1);
    kite::platform::resetDeviceProfile();
    state.counters["rss_mib"] = kite::bench::median(rss);
    state.counters["floor_rss_mib"] = kite::bench::median(floorRss);
}
BENCHMARK_CAPTURE(BM_WebSocket200ConnectionsSystemBundleVsOneCertificate, plain, false)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_WebSocket200ConnectionsSystemBundleVsOneCertificate, tls, true)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

const bool kPlainTarget = kite::bench::addRatioTarget(
    {"BM_WebSocket200ConnectionsSystemBundleVsOneCertificate/plain/iterations:3/manual_time", "", 1.2, 0,
     true});
const bool kTlsTarget = kite::bench::addRatioTarget(
    {"BM_WebSocket200ConnectionsSystemBundleVsOneCertificate/tls/iterations:3/manual_time", "", 1.2, 0,
     true});

} // namespace websocket_connections_bench
