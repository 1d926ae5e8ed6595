#pragma once

#include <cstdint>
#include <string>

namespace kite::bench {

// The packs the pack fetch benchmark serves, made once with minizip, folders listed before
// their files.
struct PackArchive {
    std::string bytes;
    uint64_t unpackedBytes = 0;
    int files = 0;
    // A file the unpacked pack must hold, relative to the folder it unpacks into.
    std::string probeFile;
};

// About 200 MB: 190 files of 1 MB of random bytes stored (pictures and sounds, which deflate
// cannot shrink) and 40 of 1 MB of text deflated, under data/.
const PackArchive& bigPackArchive();

// 10,000 files of 1 to 3 KB of script-like text in 100 folders under mods/, deflated.
const PackArchive& smallFilesPackArchive();

} // namespace kite::bench
