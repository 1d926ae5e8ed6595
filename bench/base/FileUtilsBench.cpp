// Name resolution over 4 search paths x 2 resolution orders: a cache hit, and a miss that probes
// every candidate, against the 8 bare stat calls a miss cannot avoid.
#include "base/FileUtils.h"
#include "base/Folders.h"
#include "harness/Targets.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace file_utils_bench {

namespace fs = std::filesystem;

// A sandbox of its own with three search folders beside the bundle; removed at exit.
struct Sandbox {
    Sandbox() {
        root = fs::temp_directory_path() / ("kite-fileutils-bench-" + std::to_string(getpid()));
        fs::remove_all(root);
        for (const char* folder : {"bundle", "data", "p1", "p2", "p3/img/hd"})
            fs::create_directories(root / folder);
        std::ofstream(root / "p3/img/hd/hero.png") << "png";
        kite::platform::setFolders((root / "data").string(), (root / "bundle").string());
    }
    ~Sandbox() {
        kite::FileUtils::destroyInstance();
        fs::remove_all(root);
    }

    // Fresh lists: p1, p2, p3 and the bundle; "hd" then the empty order.
    kite::FileUtils* fileUtils() const {
        kite::FileUtils::destroyInstance();
        kite::FileUtils* fu = kite::FileUtils::getInstance();
        fu->setSearchPaths({(root / "p1").string(), (root / "p2").string(), (root / "p3").string()});
        fu->setSearchResolutionsOrder({"hd"});
        return fu;
    }
    fs::path root;
};

const Sandbox& sandbox() {
    static Sandbox s;
    return s;
}

void BM_FullPathCacheHit(benchmark::State& state) {
    kite::FileUtils* fu = sandbox().fileUtils();
    if (fu->fullPathForFilename("img/hero.png") == "img/hero.png") state.SkipWithError("hero.png not found");
    for (auto _ : state) benchmark::DoNotOptimize(fu->fullPathForFilename("img/hero.png"));
}
BENCHMARK(BM_FullPathCacheHit);

void BM_FullPathMiss(benchmark::State& state) {
    kite::FileUtils* fu = sandbox().fileUtils();
    if (fu->getSearchPaths().size() * fu->getSearchResolutionsOrder().size() != 8)
        state.SkipWithError("expected 4 x 2 candidates");
    for (auto _ : state) benchmark::DoNotOptimize(fu->fullPathForFilename("img/missing.png"));
}
BENCHMARK(BM_FullPathMiss);

// The probes of a miss without any string building: one stat per candidate.
void BM_StatEightMissingPaths(benchmark::State& state) {
    const kite::FileUtils* fu = sandbox().fileUtils();
    std::vector<std::string> candidates;
    for (const std::string& searchPath : fu->getSearchPaths())
        for (const std::string& order : fu->getSearchResolutionsOrder())
            candidates.push_back((searchPath.empty() ? kite::platform::folders().bundleRoot : searchPath) +
                                 "img/" + order + "missing.png");
    for (auto _ : state) {
        for (const std::string& candidate : candidates) {
            struct stat st {};
            benchmark::DoNotOptimize(stat(candidate.c_str(), &st));
        }
    }
}
BENCHMARK(BM_StatEightMissingPaths);

// A miss is the file-system probes plus the joining of each candidate path.
const bool kFileUtilsTarget =
    kite::bench::addRatioTarget({"BM_FullPathMiss", "BM_StatEightMissingPaths", 1.5});

} // namespace file_utils_bench
