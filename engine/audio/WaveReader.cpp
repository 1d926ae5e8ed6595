/*
 * Reads PCM wave files and yields their samples either as an owned copy or as a short-lived view
 * handed to a callback. withFileBytes brings the file into memory, by reading small files and
 * mapping large ones, and lends the bytes to a callback. parseWaveView then walks the RIFF chunks
 * and points into those bytes without copying. readWaveSamples copies the result, while
 * useWaveSamples passes the view on, so its pointer is valid only during the call. On big-endian
 * machines both go through nativeSamples, which swaps 16-bit samples.
 */
#include "audio/SampleReader.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kite::sound {

namespace {

constexpr uint16_t kFormatPCM = 1;
// Files up to this size are read, larger ones mapped.
constexpr size_t kReadLimit = size_t(1) << 20;
// With this tag the real format is named by the subformat GUID further into the chunk.
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The KSDATAFORMAT_SUBTYPE_PCM GUID after its first two bytes (0x0001).
constexpr unsigned char kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                            0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

uint16_t le16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more shifted by 24
// would not fit.
uint32_t le32(const unsigned char* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct WaveFormat {
    unsigned channels = 0;
    unsigned bits = 0;
    uint32_t rate = 0;
};

// Accepts mono or stereo PCM of 8 or 16 bits, given plainly or in the extensible form; anything
// else gives nullopt. The fields read are the tag at 0, channels at 2, rate at 4 and bits at 14,
// hence the minimum of 16 bytes.
std::optional<WaveFormat> parseFormatChunk(const unsigned char* chunk, size_t size) {
    if (size < 16) return std::nullopt;
    uint16_t tag = le16(chunk);
    if (tag == kFormatExtensible) {
        // cbSize (2), valid bits (2), channel mask (4), subformat GUID (16).
        if (size < 40 || le16(chunk + 16) < 22) return std::nullopt;
        // The GUID follows the 16 basic bytes and 2 + 2 + 4 bytes of extension, so it starts at 24
        // and ends at 40, the size demanded above.
        const unsigned char* guid = chunk + 24;
        if (le16(guid) != kFormatPCM || std::memcmp(guid + 2, kPcmGuidTail, sizeof kPcmGuidTail) != 0) {
            return std::nullopt;
        }
    } else if (tag != kFormatPCM) {
        return std::nullopt;
    }
    WaveFormat format{le16(chunk + 2), le16(chunk + 14), le32(chunk + 4)};
    if (format.channels < 1 || format.channels > 2) return std::nullopt;
    if (format.bits != 8 && format.bits != 16) return std::nullopt;
    // The rate is later cast to ALsizei, a signed 32-bit type, so larger values are refused here.
    if (format.rate == 0 || format.rate > 0x7FFFFFFF) return std::nullopt;
    return format;
}

ALenum alFormatOf(const WaveFormat& format) {
    if (format.channels == 1) return format.bits == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return format.bits == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// The samples of a RIFF image where they lie in it, little-endian as stored.
std::optional<SampleView> parseWaveView(const unsigned char* bytes, size_t size, size_t byteLimit) {
    if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
        return std::nullopt;
    }
    std::optional<WaveFormat> format;
    const unsigned char* data = nullptr;
    size_t dataSize = 0;
    size_t offset = 12;
    // offset stays at or below size, so the unsigned subtraction cannot wrap. The walk ends once
    // both chunks are found, in whichever order they come.
    while (size - offset >= 8 && !(format && data)) {
        const unsigned char* header = bytes + offset;
        size_t declared = le32(header + 4);
        size_t available = size - offset - 8;
        // A chunk that claims more than the file holds is cut to what is there, so a truncated
        // file still yields its samples.
        size_t chunkSize = std::min(declared, available);
        if (std::memcmp(header, "fmt ", 4) == 0 && !format) {
            format = parseFormatChunk(header + 8, chunkSize);
            if (!format) return std::nullopt;
        } else if (std::memcmp(header, "data", 4) == 0 && !data) {
            data = header + 8;
            dataSize = chunkSize;
        }
        // A chunk reaching the end of the file is the last one. Leaving here also keeps a huge
        // declared size out of the addition below.
        if (declared >= available) break;
        // Chunks are padded to an even size.
        offset += 8 + declared + (declared & 1);
        if (offset > size) break;
    }
    if (!format || !data) return std::nullopt;

    size_t frameBytes = format->channels * (format->bits / 8);
    // Drops an incomplete last frame: 16-bit stereo has 4-byte frames, so 10 bytes become 8.
    dataSize -= dataSize % frameBytes;
    if (dataSize > byteLimit) return std::nullopt;
    return SampleView{data, dataSize, alFormatOf(*format), static_cast<ALsizei>(format->rate)};
}

// A copy of stored samples in native byte order.
Samples nativeSamples(const SampleView& view) {
    Samples samples;
    samples.bytes.assign(view.bytes, view.bytes + view.size);
    if constexpr (std::endian::native == std::endian::big) {
        // 8-bit samples are single bytes and need no swap.
        if (view.format == AL_FORMAT_MONO16 || view.format == AL_FORMAT_STEREO16) {
            for (size_t i = 0; i + 1 < view.size; i += 2) std::swap(samples.bytes[i], samples.bytes[i + 1]);
        }
    }
    samples.format = view.format;
    samples.frequency = view.frequency;
    return samples;
}

} // namespace

// The result owns its bytes, so the input may be freed afterwards.
std::optional<Samples> parseWaveSamples(const unsigned char* bytes, size_t size, size_t byteLimit) {
    std::optional<SampleView> view = parseWaveView(bytes, size, byteLimit);
    if (!view) return std::nullopt;
    return nativeSamples(*view);
}

namespace {

// Reads all of `size` bytes from the start of `fd`.
bool readWholeWaveFile(int fd, unsigned char* to, size_t size) {
    size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, to + done, size - done, static_cast<off_t>(done));
        // A signal that interrupts the read is no failure; the same range is asked for again.
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file ended before the size fstat gave, for instance because it shrank
        // meanwhile; the partial content is rejected.
        if (got <= 0) return false;
        done += static_cast<size_t>(got);
    }
    return true;
}

// Hands a regular file's bytes to `use` (no call when it cannot be read).
void withFileBytes(const std::string& path, const std::function<void(const unsigned char*, size_t)>& use) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    // Directories, pipes and the like are passed over, as are empty files, which mmap would
    // refuse.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        const size_t size = static_cast<size_t>(info.st_size);
        // A file of exactly 1,048,576 bytes is still read; one byte more and it is mapped.
        if (size <= kReadLimit) {
            // Effects are small: read into storage kept per thread. A mapping per file would
            // cost an unmapping that stops every other thread of the process to flush its view.
            thread_local std::vector<unsigned char> buffer;
            // The buffer grows but does not shrink, so bytes past size may be left from an earlier
            // file; that is why size is passed along. Since the storage is shared within the
            // thread, the callback must not start another read through this function while it
            // still needs the bytes.
            if (buffer.size() < size) buffer.resize(size);
            if (readWholeWaveFile(fd, buffer.data(), size)) use(buffer.data(), size);
        } else {
            void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
            if (mapped != MAP_FAILED) {
                // The mapping ends right after this call, so the callback must copy whatever it
                // wants to keep.
                use(static_cast<const unsigned char*>(mapped), size);
                ::munmap(mapped, size);
            }
        }
    }
    ::close(fd);
}

} // namespace

std::optional<Samples> readWaveSamples(const std::string& path) {
    std::optional<Samples> samples;
    withFileBytes(path, [&](const unsigned char* bytes, size_t size) {
        samples = parseWaveSamples(bytes, size, sampleByteLimit());
    });
    return samples;
}

// Returns true once the samples were handed to the callback, whatever it made of them, and false
// when the file could not be read or parsed.
bool useWaveSamples(const std::string& path, const SampleUse& use) {
    bool used = false;
    withFileBytes(path, [&](const unsigned char* bytes, size_t size) {
        std::optional<SampleView> view = parseWaveView(bytes, size, sampleByteLimit());
        if (!view) return;
        used = true;
        if constexpr (std::endian::native == std::endian::big) {
            // This swapped copy lives just until the callback returns, the same lifetime as the
            // view in the other branch.
            const Samples samples = nativeSamples(*view);
            use(SampleView{samples.bytes.data(), samples.bytes.size(), samples.format, samples.frequency});
        } else {
            use(*view);
        }
    });
    return used;
}

} // namespace kite::sound
