#pragma once

#include "PackArchives.h"
#include "harness/LocalHttpServer.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>

// What the pack fetch benchmarks share: the server of the packs, the data root, the main-thread
// frame, the peak memory of a step and the floor's bare steps.
namespace kite::bench::pack {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline constexpr const char* kBigPath = "/packs/hall-200mb.zip";
inline constexpr const char* kSmallFilesPath = "/packs/hall-10000.zip";

// The packs' server and a data root of the process's own, made on first use.
class Fixture {
public:
    static Fixture& get();
    ~Fixture();
    Fixture(const Fixture&) = delete;
    Fixture& operator=(const Fixture&) = delete;

    bool running() const { return _server.running(); }
    std::string url(const std::string& path) const { return _server.url(path); }

private:
    Fixture();
    std::filesystem::path _root;
    LocalHttpServer _server;
};

// An empty folder at path, ending with "/".
std::string freshFolder(const std::string& path);

// One main-thread frame: the Scheduler (which hands the HTTP callbacks over) and the pool.
void frame();

// The resident bytes a step adds at its peak: the peak mark reset before it (clear_refs 5) and
// read after it, less what was resident before.
class PeakGrowth {
public:
    PeakGrowth();
    int64_t bytes() const;

private:
    int64_t _before = 0;
};

// Bare libcurl into memory, appending as the data comes.
bool bareFetch(const std::string& url, std::string* body);
// The body written to a file, as the app saves a pack.
bool saveArchive(const std::string& path, const std::string& body);

struct BareUnpackPhases {
    double extract = 0;
    double sync = 0;
    double move = 0;
};

// Bare minizip: every entry in 8 KiB chunks into a staging folder made in folder, the file
// system synced (one syncfs, as the app's install does before it names a new tree live, so that
// a power cut cannot leave renamed files without their data), each of the staging folder's
// top-level entries renamed into folder (the folder holds nothing else), the staging folder and
// the archive removed.
bool bareUnpack(const std::string& zipPath, const std::string& folder, BareUnpackPhases* phases);

} // namespace kite::bench::pack
