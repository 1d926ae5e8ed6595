#pragma once

#include <functional>
#include <string>
#include <vector>

// The floors of the downloader's batch benchmark: the same files fetched with bare curl multi,
// 20 in flight (Downloader::kGroupSize).
namespace kite::bench {

struct BatchFile {
    std::string url;
    std::string path;
    std::string md5; // lower-case hex of the body
};

// Bare curl multi on the calling thread, each body written straight to its path: seconds.
double bareMultiBatch(const std::vector<BatchFile>& files);

// The steps the downloader must take and bare multi skips: the transfers run on a thread of their
// own, each into path + ".temp" with its md5 taken as it is written, and only a complete file
// whose digest matches is renamed into place; each arrival is handed to the main thread, which
// runs `frame` and sleeps `pause` microseconds between looks until every file is in. Seconds, or
// -1 when a file did not arrive.
double handedOverMultiBatch(const std::vector<BatchFile>& files, const std::function<void()>& frame,
                            int pause);

} // namespace kite::bench
