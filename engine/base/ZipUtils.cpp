/*
 * Inflates zlib and gzip data into malloc'd buffers and unwraps CCZ containers, deciphering them
 * first when needed. The plain inflate functions funnel into inflateToBuffer, which grows its
 * output as it goes; a CCZ container states its length, so inflateCCZBuffer allocates once and
 * requires an exact match. The key lives in one process-wide state behind a mutex. Setting it
 * marks the derived key stream stale, and the next decipherCCZ rebuilds the stream under the same
 * lock, so a key must be set before an enciphered container is opened.
 */
#include "base/ZipUtils.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <mutex>

namespace kite {

namespace {

constexpr size_t kCCZHeaderSize = 16;
constexpr size_t kKeyStreamWords = 1024;
constexpr size_t kFullyEncipheredWords = 512;
constexpr size_t kSparseStride = 64;
constexpr uint32_t kXxteaDelta = 0x9E3779B9u;

// Enciphered-container state. Images may be decoded on the texture loader thread, so the key
// and its derived stream are guarded.
struct CipherState {
    std::mutex mutex;
    bool hasKey = false;
    uint32_t key[4] = {};
    bool streamReady = false;
    uint32_t stream[kKeyStreamWords] = {};
};

CipherState& cipherState() {
    static CipherState state;
    return state;
}

// XXTEA encipherment of one block of n >= 2 words in place, 6 + 52 / n rounds.
void xxteaEncipher(uint32_t* v, size_t n, const uint32_t key[4]) {
    // Integer division: a block of 2 words gets 6 + 26 = 32 rounds, the 1024-word key stream 6 + 0
    // = 6.
    unsigned rounds = 6 + static_cast<unsigned>(52 / n);
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    // Captures sum and z by reference, so each call mixes in the current round's sum and the word
    // written just before.
    auto mx = [&](uint32_t y, size_t p, uint32_t e) {
        return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
    };
    do {
        sum += kXxteaDelta;
        const uint32_t e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n - 1; ++p) z = v[p] += mx(v[p + 1], p, e);
        // p is n - 1 here. The last word's right neighbour wraps round to v[0], already changed in
        // this round.
        z = v[n - 1] += mx(v[0], p, e);
    } while (--rounds);
}

// The key stream is the fixed block word[i] = i * 0x9E3779B9 ^ 0x5A5A5A5A enciphered under
// the key as one XXTEA block.
void deriveKeyStream(CipherState& state) {
    // Multiplication binds before the XOR: word 0 is 0x5A5A5A5A and word 1 is 0x9E3779B9 ^
    // 0x5A5A5A5A = 0xC46D23E3.
    for (size_t i = 0; i < kKeyStreamWords; ++i)
        state.stream[i] = static_cast<uint32_t>(i) * kXxteaDelta ^ 0x5A5A5A5Au;
    xxteaEncipher(state.stream, kKeyStreamWords, state.key);
    state.streamReady = true;
}

// Words of the enciphered area are little-endian.
void xorWord(unsigned char* p, uint32_t mask) {
    // The lowest byte of the mask goes first: 0x11223344 is applied as 44, 33, 22, 11, whatever
    // the host's byte order.
    for (int b = 0; b < 4; ++b) p[b] ^= static_cast<unsigned char>(mask >> (8 * b));
}

uint32_t readBigEndian32(const unsigned char* p) {
    return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

uint16_t readBigEndian16(const unsigned char* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Feeds the rest of the input to zlib, whose counts are 32-bit.
void refillInput(z_stream& stream, const unsigned char*& next, size_t& remaining) {
    const size_t chunk = std::min<size_t>(remaining, UINT_MAX);
    stream.next_in = const_cast<Bytef*>(next);
    stream.avail_in = static_cast<uInt>(chunk);
    next += chunk;
    remaining -= chunk;
}

} // namespace

int ZipUtils::inflateToBuffer(const unsigned char* in, ssize_t inLength, unsigned char** out,
                              ssize_t* outLength, ssize_t outLengthHint, size_t outLengthCap) {
    *out = nullptr;
    *outLength = 0;
    if (inLength < 0) return Z_STREAM_ERROR;

    // Never a zero-sized buffer: doubling it would not grow.
    const size_t cap = std::min<size_t>(outLengthCap, SSIZE_MAX);
    // A hint of zero or less starts at 1 byte, and a hint above the cap starts at the cap.
    size_t size =
        std::clamp<size_t>(outLengthHint > 0 ? size_t(outLengthHint) : 1, 1, std::max<size_t>(cap, 1));
    auto* buffer = static_cast<unsigned char*>(malloc(size));
    if (!buffer) return Z_MEM_ERROR;

    z_stream stream{};
    const unsigned char* nextIn = in;
    size_t remainingIn = static_cast<size_t>(inLength);
    refillInput(stream, nextIn, remainingIn);
    // 15 window bits + 32: zlib or gzip header, detected.
    int status = inflateInit2(&stream, 15 + 32);
    if (status != Z_OK) {
        free(buffer);
        return status;
    }

    size_t written = 0; // bytes before the current output window
    stream.next_out = buffer;
    stream.avail_out = static_cast<uInt>(std::min<size_t>(size, UINT_MAX));
    for (;;) {
        if (stream.avail_in == 0 && remainingIn > 0) refillInput(stream, nextIn, remainingIn);
        // zlib counts avail_out down, so the difference after the call is what it wrote, however
        // large the total grows.
        const uInt window = stream.avail_out;
        status = inflate(&stream, Z_NO_FLUSH);
        written += window - stream.avail_out;
        // Success ends at the first stream's end; input bytes after it are ignored.
        if (status == Z_STREAM_END) {
            status = inflateEnd(&stream);
            if (status != Z_OK) break;
            if (written > cap) { // only a cap of 0 lets one byte through
                free(buffer);
                return Z_BUF_ERROR;
            }
            *out = buffer;
            *outLength = static_cast<ssize_t>(written);
            return Z_OK;
        }
        if (status == Z_NEED_DICT) status = Z_DATA_ERROR;
        // Z_BUF_ERROR from inflate means it could make no progress, not that the data is bad; the
        // checks below then give it more room or report truncated input.
        if (status != Z_OK && status != Z_BUF_ERROR) break;
        if (stream.avail_out == 0) {
            if (written == size) {
                if (size >= cap) {
                    status = Z_BUF_ERROR; // the output would exceed the cap
                    break;
                }
                // Doubling stops at the cap without overflowing: with a cap of 64 MiB, 32 MiB
                // grows to 64, and 40 MiB also to 64 rather than 80.
                const size_t grown = size > cap / 2 ? cap : size * 2;
                auto* bigger = static_cast<unsigned char*>(realloc(buffer, grown));
                if (!bigger) {
                    status = Z_MEM_ERROR;
                    break;
                }
                buffer = bigger;
                size = grown;
            }
            // realloc may have moved the buffer, so the output position is recomputed from the
            // byte count.
            stream.next_out = buffer + written;
            stream.avail_out = static_cast<uInt>(std::min<size_t>(size - written, UINT_MAX));
        } else if (stream.avail_in == 0 && remainingIn == 0) {
            status = Z_DATA_ERROR; // the input ends before the stream does
            break;
        }
    }
    inflateEnd(&stream);
    free(buffer);
    return status;
}

ssize_t ZipUtils::inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                        ssize_t outLengthHint, size_t outLengthCap) {
    ssize_t outLength = 0;
    // An empty stream also returns 0, but with *out set to a buffer the caller must free.
    if (inflateToBuffer(in, inLength, out, &outLength, outLengthHint, outLengthCap) != Z_OK) return 0;
    return outLength;
}

ssize_t ZipUtils::inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                size_t outLengthCap) {
    return inflateMemoryWithHint(in, inLength, out, kDefaultInflateHint, outLengthCap);
}

bool ZipUtils::isCCZBuffer(const unsigned char* buffer, ssize_t length) {
    if (length < static_cast<ssize_t>(kCCZHeaderSize)) return false;
    return buffer[0] == 'C' && buffer[1] == 'C' && buffer[2] == 'Z' && (buffer[3] == '!' || buffer[3] == 'p');
}

bool ZipUtils::isGZipBuffer(const unsigned char* buffer, ssize_t length) {
    return length >= 2 && buffer[0] == 0x1F && buffer[1] == 0x8B;
}

int ZipUtils::inflateCCZBuffer(unsigned char* buffer, ssize_t length, unsigned char** out,
                               size_t outLengthCap) {
    *out = nullptr;
    if (!isCCZBuffer(buffer, length)) return -1;

    const uint16_t compressionType = readBigEndian16(buffer + 4);
    const uint16_t version = readBigEndian16(buffer + 6);
    if (compressionType != 0) return -1;
    if (buffer[3] == '!') {
        if (version > 2) return -1;
    } else {
        if (version != 0 || !decipherCCZ(buffer, length)) return -1;
    }

    // Read after deciphering, because the enciphered area starts at offset 12 and so includes this
    // length field.
    const uint32_t declared = readBigEndian32(buffer + 12);
    // The length is returned as an int, hence the INT_MAX bound besides the caller's cap.
    if (declared > std::min<size_t>(outLengthCap, INT_MAX)) return -1;
    // One byte at least, so that an empty payload still has a buffer to free.
    auto* result = static_cast<unsigned char*>(malloc(std::max<uint32_t>(declared, 1)));
    if (!result) return -1;
    uLongf produced = declared;
    const int status =
        uncompress(result, &produced, buffer + kCCZHeaderSize, static_cast<uLong>(length) - kCCZHeaderSize);
    // A stream that is valid but shorter than declared is refused too; a longer one already fails
    // inside uncompress.
    if (status != Z_OK || produced != declared) {
        free(result);
        return -1;
    }
    *out = result;
    return static_cast<int>(declared);
}

void ZipUtils::setPvrEncryptionKey(uint32_t k1, uint32_t k2, uint32_t k3, uint32_t k4) {
    CipherState& state = cipherState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.key[0] = k1;
    state.key[1] = k2;
    state.key[2] = k3;
    state.key[3] = k4;
    state.hasKey = true;
    state.streamReady = false;
}

void ZipUtils::clearPvrEncryptionKey() {
    CipherState& state = cipherState();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.hasKey = false;
    state.streamReady = false;
}

bool ZipUtils::decipherCCZ(unsigned char* buffer, ssize_t length) {
    CipherState& state = cipherState();
    std::lock_guard<std::mutex> lock(state.mutex);
    if (!state.hasKey) return false;
    if (!state.streamReady) deriveKeyStream(state);
    if (length < 12 + 4) return true;

    unsigned char* words = buffer + 12;
    // One to three trailing bytes stay as they are: a length of 30 gives 18 / 4 = 4 words and
    // leaves 2 bytes.
    const size_t n = static_cast<size_t>(length - 12) / 4;
    size_t k = 0; // key-stream index, from 0 for every buffer
    const size_t dense = std::min(n, kFullyEncipheredWords);
    for (size_t i = 0; i < dense; ++i, k = (k + 1) % kKeyStreamWords) xorWord(words + 4 * i, state.stream[k]);
    // The stream index counts words touched, not positions: words 512, 576 and 640 take stream
    // words 512, 513 and 514, and word 33280 wraps to stream word 0.
    for (size_t i = kFullyEncipheredWords; i < n; i += kSparseStride, k = (k + 1) % kKeyStreamWords)
        xorWord(words + 4 * i, state.stream[k]);
    return true;
}

} // namespace kite
