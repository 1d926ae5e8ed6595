/*
 * Builds two zip archives in memory for the pack benchmarks. A writer creates each archive as a
 * temporary file through minizip, taking folder entries and then file entries, and finish() closes
 * it, reads its bytes back and deletes it. The two makers feed that writer generated data and
 * count the files and their sizes before compression as they go. Both use fixed random seeds, so
 * the contents repeat from run to run.
 */
#include "PackArchives.h"

#include <minizip/zip.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

namespace kite::bench {

namespace {

// Writes entries into a zip file and reads it back when closed.
class PackZipWriter {
public:
    // _path is declared before _zip, so it is already built when zipOpen uses it. The process id
    // keeps two processes from writing the same file. If the open fails, _zip is null, the entry
    // calls do nothing and finish() returns an empty string.
    explicit PackZipWriter(const std::string& name)
        : _path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(getpid()) + ".zip")),
          _zip(zipOpen(_path.c_str(), APPEND_STATUS_CREATE)) {}

    // The name must end in a slash to be read as a folder. The Unix mode sits in the upper 16 bits
    // of the external attributes.
    void folder(const std::string& name) {
        zip_fileinfo info = {};
        info.external_fa = 040755u << 16;
        if (_zip) zipOpenNewFileInZip(_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0);
        if (_zip) zipCloseFileInZip(_zip);
    }

    ~PackZipWriter() {
        if (_deflating) deflateEnd(&_stream);
    }

    // Level 0 stores the file. Deflated entries go in raw through one stream of ours, reset
    // between files (a stream per entry costs a heap trim each).
    void file(const std::string& name, const std::string& data, int level) {
        zip_fileinfo info = {};
        info.external_fa = 0100644u << 16;
        if (!_zip) return;
        if (level == 0) {
            zipOpenNewFileInZip(_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0);
            zipWriteInFileInZip(_zip, data.data(), static_cast<unsigned>(data.size()));
            zipCloseFileInZip(_zip);
            return;
        }
        // Before the first deflated entry there is no stream, and a level change needs a new one;
        // otherwise a reset is enough.
        if (!_deflating || _level != level) {
            if (_deflating) deflateEnd(&_stream);
            _stream = {};
            // Negative window bits give raw deflate without the zlib header and trailer, which is
            // the form a zip entry holds.
            _deflating = deflateInit2(&_stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
            _level = level;
        } else {
            deflateReset(&_stream);
        }
        // With room for the worst case, a single deflate call with Z_FINISH can complete the
        // entry.
        _deflated.resize(deflateBound(&_stream, data.size()));
        _stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        _stream.avail_in = static_cast<uInt>(data.size());
        _stream.next_out = reinterpret_cast<Bytef*>(_deflated.data());
        _stream.avail_out = static_cast<uInt>(_deflated.size());
        deflate(&_stream, Z_FINISH);
        // For a raw entry minizip sees only compressed bytes, so the checksum of the original data
        // is computed here and passed in at the close.
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
        // The final 1 selects raw mode: minizip stores the given bytes as they are and only
        // records the method and level.
        zipOpenNewFileInZip2(_zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, level,
                             1);
        zipWriteInFileInZip(_zip, _deflated.data(), static_cast<unsigned>(_stream.total_out));
        zipCloseFileInZipRaw(_zip, data.size(), crc);
    }

    // The archive's bytes; empty when it could not be written.
    std::string finish() {
        // Closing writes the central directory, so the file is a complete archive only after this
        // and must not be read earlier.
        if (!_zip || zipClose(_zip, nullptr) != ZIP_OK) return {};
        _zip = nullptr;
        std::ifstream in(_path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::error_code ignored;
        std::filesystem::remove(_path, ignored);
        return bytes;
    }

private:
    std::filesystem::path _path;
    zipFile _zip;
    z_stream _stream = {};
    bool _deflating = false;
    int _level = 0;
    std::vector<char> _deflated;
};

// Overwrites the whole string in place and keeps its length; the last word is cut where the text
// ends.
void fillText(std::mt19937& random, std::string& text) {
    static const char* const kWords[] = {"var ", "function ", "return ", "this.", "node",   "(",   ")", "{\n",
                                         "}\n",  " = ",       "cc.",     "layer", "sprite", ";\n", "0", "1"};
    size_t i = 0;
    while (i < text.size()) {
        const char* word = kWords[random() % 16];
        for (; *word && i < text.size(); ++word) text[i++] = *word;
    }
}

PackArchive makeBigPack() {
    constexpr int kBinaryFiles = 190, kTextFiles = 40;
    constexpr size_t kFileSize = 1000 * 1000;
    PackArchive pack;
    PackZipWriter zip("kite-bench-pack-200mb");
    zip.folder("data/");
    std::mt19937 random(46);
    std::string data(kFileSize, '\0');
    for (int f = 0; f < kBinaryFiles + kTextFiles; ++f) {
        const bool binary = f < kBinaryFiles;
        if (binary) {
            auto* words = reinterpret_cast<uint32_t*>(data.data());
            // 250,000 words of four bytes fill the 1,000,000 bytes exactly.
            for (size_t w = 0; w < kFileSize / 4; ++w) words[w] = static_cast<uint32_t>(random());
        } else {
            fillText(random, data);
        }
        char name[64];
        // The number runs on across both kinds: blob000 to blob189, then text190 to text229.
        std::snprintf(name, sizeof name, "data/%s%03d.%s", binary ? "blob" : "text", f,
                      binary ? "png" : "js");
        zip.file(name, data, binary ? 0 : Z_BEST_SPEED);
        pack.unpackedBytes += kFileSize;
        ++pack.files;
    }
    // The last entry written, 190 + 40 - 1 = 229; it must follow the counts above if they change.
    pack.probeFile = "data/text229.js";
    pack.bytes = zip.finish();
    return pack;
}

PackArchive makeSmallFilesPack() {
    constexpr int kFolders = 100, kFilesPerFolder = 100;
    PackArchive pack;
    PackZipWriter zip("kite-bench-pack-10000");
    zip.folder("mods/");
    std::mt19937 random(4610);
    std::string data;
    for (int d = 0; d < kFolders; ++d) {
        const std::string folder = "mods/m" + std::to_string(d) + "/";
        zip.folder(folder);
        for (int f = 0; f < kFilesPerFolder; ++f) {
            // The remainder is 0 to 2000, so sizes run from 1000 to 3000 bytes.
            data.assign(1000 + random() % 2001, ' ');
            fillText(random, data);
            // Z_DEFAULT_COMPRESSION is -1, not 0, so these entries take the deflate path.
            zip.file(folder + "f" + std::to_string(f) + ".js", data, Z_DEFAULT_COMPRESSION);
            pack.unpackedBytes += data.size();
            ++pack.files;
        }
    }
    pack.probeFile = "mods/m99/f99.js";
    pack.bytes = zip.finish();
    return pack;
}

} // namespace

const PackArchive& bigPackArchive() {
    // Built on the first call and kept until exit, so later calls return the same archive, or the
    // same empty bytes if writing failed.
    static const PackArchive pack = makeBigPack();
    return pack;
}

const PackArchive& smallFilesPackArchive() {
    static const PackArchive pack = makeSmallFilesPack();
    return pack;
}

} // namespace kite::bench
