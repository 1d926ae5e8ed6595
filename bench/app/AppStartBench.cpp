// The app's start to the launcher's first frame, against the script host with the same 21
// registrations started, an empty script run and one frame drawn. Each start runs in a fresh
// process of bench/app/appstart (kite_bench_app_start) with a fresh data root; the time runs from
// the spawn to the end of the first frame (GL work finished), so both sides pay the process
// start, the engine's static set-up and the headless view alike.
#include "harness/PairedRounds.h"
#include "harness/RoundSpread.h"
#include "harness/Targets.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

fs::path appStartBinaryFolder() {
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) return {};
    path[length] = '\0';
    return fs::path(path).parent_path();
}

// A bundle with what the launch reads, for a tree that has no sample hall yet.
std::string writeAppStartMinimalBundle(const fs::path& root) {
    const fs::path bundle = root / "bundle";
    fs::create_directories(bundle / "script");
    fs::create_directories(bundle / "src");
    std::ofstream(bundle / "Info.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<plist version=\"1.0\"><dict></dict></plist>\n";
    std::ofstream(bundle / "script" / "jsb_boot.js") << "var cc = cc || {};\n";
    std::ofstream(bundle / "src" / "GameConfig.js") << "var GameConfig = {};\n";
    return bundle.string() + "/";
}

// KITE_BENCH_APP_BUNDLE, else the build tree's sample hall bundle, else the source tree's, else
// a minimal one.
std::string appStartBundle(const fs::path& scratch, bool* minimal) {
    if (const char* given = std::getenv("KITE_BENCH_APP_BUNDLE")) return std::string(given) + "/";
    const fs::path built = appStartBinaryFolder().parent_path() / "samples" / "hall" / "bundle";
    if (fs::is_directory(built)) return built.string() + "/";
    const fs::path source = fs::path(KITE_BENCH_SOURCE_DIR) / "samples" / "hall" / "bundle";
    if (fs::is_directory(source / "script")) return source.string() + "/";
    *minimal = true;
    return writeAppStartMinimalBundle(scratch);
}

struct AppStartRun {
    double seconds = 0;  // spawn to the end of the first frame
    double inChild = 0;  // main to the end of the first frame
    double childCpu = 0; // the child's CPU seconds, its exit included
    int ticks = 0;
    bool ok = false;
};

struct AppStartSetup {
    fs::path scratch = fs::temp_directory_path() / ("kite-app-start-bench-" + std::to_string(getpid()));
    std::string child = (appStartBinaryFolder() / "kite_bench_app_start").string();
    std::string bundle;
    int round = 0;
    std::string lastFailure;

    bool minimalBundle = false;

    AppStartSetup() {
        fs::create_directories(scratch);
        bundle = appStartBundle(scratch, &minimalBundle);
    }
    ~AppStartSetup() {
        std::error_code ignored;
        fs::remove_all(scratch, ignored);
    }
    static AppStartSetup& get() {
        static AppStartSetup setup;
        return setup;
    }

    // One start in a fresh process with a fresh data root.
    AppStartRun start(const char* mode) {
        AppStartRun run;
        const fs::path root = scratch / (std::string(mode) + "-" + std::to_string(round++));
        std::error_code ignored;
        fs::remove_all(root, ignored);
        fs::create_directories(root);
        const std::string dataRoot = root.string() + "/";
        const std::string log = (scratch / (std::string(mode) + ".log")).string();

        int result[2];
        if (pipe(result) != 0) return run;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, result[0]);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const std::string fd = std::to_string(result[1]);
        std::vector<char*> argv = {const_cast<char*>(child.c_str()),  const_cast<char*>(mode),
                                   const_cast<char*>(bundle.c_str()), const_cast<char*>(dataRoot.c_str()),
                                   const_cast<char*>(fd.c_str()),     nullptr};

        timespec spawned{};
        clock_gettime(CLOCK_MONOTONIC, &spawned);
        pid_t pid = 0;
        const int spawnError = posix_spawn(&pid, child.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(result[1]);
        std::string line;
        char buffer[256];
        ssize_t n;
        while (spawnError == 0 && (n = read(result[0], buffer, sizeof buffer)) > 0)
            line.append(buffer, size_t(n));
        close(result[0]);
        int status = 0;
        rusage usage{};
        if (spawnError == 0) wait4(pid, &status, 0, &usage);

        long long endNs = 0, inChildNs = 0;
        int ok = 0;
        if (std::sscanf(line.c_str(), "%lld %lld %d %d", &endNs, &inChildNs, &run.ticks, &ok) == 4 &&
            ok == 1) {
            const long long spawnedNs = (long long)spawned.tv_sec * 1000000000 + spawned.tv_nsec;
            run.seconds = double(endNs - spawnedNs) * 1e-9;
            run.inChild = double(inChildNs) * 1e-9;
            run.childCpu = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
            run.ok = true;
        } else {
            lastFailure =
                std::string(mode) + " start failed (status " + std::to_string(status) + "), its log: " + log +
                (minimalBundle ? " (no sample hall bundle: give one in KITE_BENCH_APP_BUNDLE)" : "");
        }
        fs::remove_all(root, ignored);
        return run;
    }
};

void BM_AppStartToLauncherFrameVsEmptyScript(benchmark::State& state) {
    AppStartSetup& setup = AppStartSetup::get();
    if (!fs::exists(setup.child)) return state.SkipWithError("no kite_bench_app_start beside kite_bench");
    std::vector<double> appSeconds, floorSeconds, appInChild, floorInChild, appCpu, floorCpu;
    bool failed = false;
    auto step = [&](const char* mode, std::vector<double>& seconds, std::vector<double>& inChild,
                    std::vector<double>& cpu) {
        const AppStartRun run = setup.start(mode);
        if (!run.ok) failed = true;
        seconds.push_back(run.ok ? run.seconds : 1.0);
        inChild.push_back(run.inChild);
        cpu.push_back(run.childCpu);
        return seconds.back();
    };
    // The floor with one sprite runs beside the plain one, timed apart: its ratio shows how much
    // of the difference is the GL driver's first draw, which the empty scene never makes.
    std::vector<double> spriteSeconds, spriteInChild, spriteCpu;
    kite::bench::PairedRounds rounds([&] { return step("app", appSeconds, appInChild, appCpu); },
                                     [&] {
                                         step("floor-sprite", spriteSeconds, spriteInChild, spriteCpu);
                                         return step("floor", floorSeconds, floorInChild, floorCpu);
                                     });
    rounds.run(state, 1);
    if (failed) return state.SkipWithError(setup.lastFailure.c_str());
    using kite::bench::median;
    kite::bench::setRoundSpread(state, appSeconds, floorSeconds);
    state.counters["app_main_to_frame_ms"] = median(appInChild) * 1e3;
    state.counters["floor_main_to_frame_ms"] = median(floorInChild) * 1e3;
    state.counters["app_cpu_ms"] = median(appCpu) * 1e3;
    state.counters["floor_cpu_ms"] = median(floorCpu) * 1e3;
    state.counters["floor_sprite_ms"] = median(spriteSeconds) * 1e3;
    state.counters["ratio_to_floor_sprite"] = median(appSeconds) / median(spriteSeconds);
    std::printf(
        "app start: bundle %s; each side a fresh process and data root, timed from the spawn to the end "
        "of the first drawn frame; app %.0f ms (%.0f in the process), floor (21 registrations, an empty "
        "script, an empty scene) %.0f ms (%.0f), the floor with one sprite %.0f ms (app / it %.2f)\n",
        setup.bundle.c_str(), median(appSeconds) * 1e3, median(appInChild) * 1e3, median(floorSeconds) * 1e3,
        median(floorInChild) * 1e3, median(spriteSeconds) * 1e3, median(appSeconds) / median(spriteSeconds));
}
BENCHMARK(BM_AppStartToLauncherFrameVsEmptyScript)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

const bool kAppStartTarget = kite::bench::addRatioTarget(
    {"BM_AppStartToLauncherFrameVsEmptyScript/iterations:10/manual_time", "", 1.3, 0, true});

} // namespace
