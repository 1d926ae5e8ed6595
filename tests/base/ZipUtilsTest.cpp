/*
 * Tests the unpacking of zlib and gzip streams and of CCZ containers, plain and enciphered.
 * Helpers generate repeatable payloads and pack them, and the tests unpack the result and compare
 * bytes, or expect a failure that leaves no buffer behind. Small owner structs free the returned
 * buffers. The key for enciphered containers is static state inside ZipUtils, so the fixture for
 * those tests clears it before and after each one.
 */
#include "base/ZipUtils.h"

#include "support/Deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace kite {
namespace {

using test::deflateBytes;

using Bytes = std::vector<unsigned char>;

constexpr size_t kMiB = 1024 * 1024;

// Compressible bytes: words drawn from a small vocabulary.
Bytes sampleData(size_t size) {
    static const char* const words[] = {"sprite ", "node ", "label ", "texture ", "atlas ", "scene\n"};
    // The fixed seed and the generator's standardized output give the same bytes on every run.
    std::mt19937 random(7);
    Bytes data;
    data.reserve(size);
    while (data.size() < size) {
        const char* word = words[random() % 6];
        data.insert(data.end(), word, word + strlen(word));
    }
    // Whole words are appended, so the last one may run past the requested size and is cut here.
    data.resize(size);
    return data;
}

// Random bytes barely compress, so their streams stay about as long as the input; sampleData is
// the counterpart that shrinks well.
Bytes randomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    Bytes data(size);
    for (unsigned char& b : data) b = static_cast<unsigned char>(random());
    return data;
}

Bytes zlibStream(const Bytes& data) {
    // 15 window bits select the zlib wrapper in zlib's convention; the 31 below adds 16 to ask for
    // a gzip wrapper.
    return deflateBytes(data, 15);
}
Bytes gzipStream(const Bytes& data) {
    return deflateBytes(data, 31);
}

// A gzip stream of `count` zero bytes, deflated a chunk at a time.
Bytes gzipZeros(size_t count) {
    // Zero-initialized, so the allocator fields are null and zlib uses its default allocation
    // functions.
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // One block of zeros is fed again and again, which avoids holding the whole input in memory.
    const Bytes zeros(kMiB, 0);
    Bytes out, chunk(64 * 1024);
    int status = Z_OK;
    while (status != Z_STREAM_END) {
        // Refills when deflate has used up its input, since next_in must not be replaced while
        // bytes are pending.
        if (stream.avail_in == 0 && count > 0) {
            const size_t n = std::min(count, zeros.size());
            stream.next_in = const_cast<Bytef*>(zeros.data());
            stream.avail_in = static_cast<uInt>(n);
            count -= n;
        }
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        // count drops when a chunk is handed over, so zero means the last one is already in the
        // stream. From then on Z_FINISH is passed until deflate reports the end, which may take
        // several output chunks.
        status = deflate(&stream, count == 0 ? Z_FINISH : Z_NO_FLUSH);
        // deflate advances next_out, so the range holds exactly the bytes written in this pass.
        out.insert(out.end(), chunk.data(), stream.next_out);
    }
    deflateEnd(&stream);
    return out;
}

// An inflate result that frees its buffer.
struct Inflated {
    unsigned char* buffer = nullptr;
    ssize_t length = 0;
    ~Inflated() { free(buffer); }
    // Failed calls leave the buffer null, which reads as no bytes.
    Bytes bytes() const { return buffer ? Bytes(buffer, buffer + length) : Bytes{}; }
};

ssize_t inLength(const Bytes& b) {
    return static_cast<ssize_t>(b.size());
}

TEST(ZipUtilsInflate, ZlibAndGzipRoundTripFromAnyFirstBufferSize) {
    const Bytes data = sampleData(kMiB);
    // From 1 byte, 20 doublings reach 1 MiB, while 4 MiB holds the whole output from the start and
    // must still report the true length.
    const ssize_t hints[] = {1, 4096, 256 * 1024, static_cast<ssize_t>(kMiB), 4 * static_cast<ssize_t>(kMiB)};
    for (const Bytes& stream : {zlibStream(data), gzipStream(data)}) {
        // Makes sure the data really expands; otherwise the growth of the buffer wouldn't be
        // tested.
        ASSERT_LT(stream.size(), data.size() / 2);
        {
            SCOPED_TRACE("inflateMemory: 256 KiB, 512 KiB, 1 MiB");
            Inflated result;
            result.length = ZipUtils::inflateMemory(stream.data(), inLength(stream), &result.buffer);
            EXPECT_EQ(result.length, 1048576);
            EXPECT_EQ(result.bytes(), data);
        }
        for (ssize_t hint : hints) {
            SCOPED_TRACE(hint);
            Inflated result;
            result.length =
                ZipUtils::inflateMemoryWithHint(stream.data(), inLength(stream), &result.buffer, hint);
            EXPECT_EQ(result.bytes(), data);
        }
    }
}

// Growth stops at the cap: exactly the cap succeeds, one byte past it fails.
TEST(ZipUtilsInflate, OutputIsCapped) {
    const Bytes data = sampleData(kMiB);
    const Bytes stream = zlibStream(data);
    // The cap is inclusive. A hint of 256 KiB doubles to 512 and then 1024 KiB, the cap itself;
    // 384 KiB doubles to 768 and would go to 1536, so it is clamped to 1024. A hint above the cap
    // is no error as long as the output fits.
    struct Case {
        const char* name;
        ssize_t hint;
        size_t cap;
        int status;
    } cases[] = {
        {"doubling reaches the cap exactly", 256 * 1024, kMiB, Z_OK},
        {"doubling clamped to the cap", 384 * 1024, kMiB, Z_OK},
        {"hint above the cap", 8 * static_cast<ssize_t>(kMiB), kMiB, Z_OK},
        {"cap one byte short", 256 * 1024, kMiB - 1, Z_BUF_ERROR},
        {"hint and cap one byte short", static_cast<ssize_t>(kMiB), kMiB - 1, Z_BUF_ERROR},
        {"cap of zero", 256 * 1024, 0, Z_BUF_ERROR},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inflated result;
        EXPECT_EQ(ZipUtils::inflateToBuffer(stream.data(), inLength(stream), &result.buffer, &result.length,
                                            c.hint, c.cap),
                  c.status);
        if (c.status == Z_OK) {
            EXPECT_EQ(result.bytes(), data);
        } else {
            EXPECT_EQ(result.buffer, nullptr);
            EXPECT_EQ(result.length, 0);
        }
    }
}

TEST(ZipUtilsInflate, ABombFailsAtTheCap) {
    const Bytes small = zlibStream(Bytes(100 * 1024, 0));
    // 100 KiB in at most 128 bytes is a ratio of 800 or more, so the length of the input says
    // little about that of the output.
    ASSERT_LE(small.size(), 128u);
    const Bytes large = gzipZeros(ZipUtils::kDefaultInflateCap + 1);
    struct Case {
        const char* name;
        // A reference, so the streams aren't copied into the table; they must outlive it.
        const Bytes& stream;
        size_t cap;
    } cases[] = {
        {"100-byte stream, 64 KiB cap", small, 64 * 1024},
        {"one byte past the default cap", large, ZipUtils::kDefaultInflateCap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inflated result;
        result.length = ZipUtils::inflateMemory(c.stream.data(), inLength(c.stream), &result.buffer, c.cap);
        EXPECT_EQ(result.length, 0);
        EXPECT_EQ(result.buffer, nullptr);
    }
}

// Without the input-exhausted check these loop, doubling the buffer.
TEST(ZipUtilsInflate, TruncatedStreamsAreDataErrors) {
    const Bytes data = sampleData(300 * 1024);
    for (const Bytes& stream : {zlibStream(data), gzipStream(data)}) {
        // Cuts to nothing, inside the header, in the middle and one byte before the end. In the
        // last case the data may be complete, but the trailer isn't, and that is still an error.
        for (size_t keep : {size_t{0}, size_t{1}, size_t{2}, stream.size() / 2, stream.size() - 1}) {
            SCOPED_TRACE(keep);
            // 1 KiB has to grow on the way, while 1 MiB already holds all 300 KiB of output; the
            // missing input must be noticed either way.
            for (ssize_t hint : {ssize_t{1024}, static_cast<ssize_t>(kMiB)}) {
                Inflated result;
                EXPECT_EQ(ZipUtils::inflateToBuffer(stream.data(), static_cast<ssize_t>(keep), &result.buffer,
                                                    &result.length, hint),
                          Z_DATA_ERROR);
                EXPECT_EQ(result.buffer, nullptr);
                EXPECT_EQ(result.length, 0);
            }
        }
    }
}

TEST(ZipUtilsInflate, CorruptInputFailsCleanly) {
    const Bytes data = sampleData(64 * 1024);
    Bytes flipped = zlibStream(data);
    // Starts at offset 10 to leave the two-byte zlib header valid, so the damage is met while
    // inflating and not at the first check.
    for (size_t i = 10; i < flipped.size(); i += 7) flipped[i] ^= 0x5A;
    // A stream packed with a preset dictionary can't be inflated without it, and inflateMemory has
    // no parameter to supply one.
    const Bytes dictionary(32, 'd');
    struct Case {
        const char* name;
        Bytes stream;
    } cases[] = {
        {"random bytes", randomBytes(4096, 42)},
        {"damaged stream", flipped},
        {"stream needing a dictionary", deflateBytes(data, 15, dictionary)},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Inflated result;
        result.length = ZipUtils::inflateMemory(c.stream.data(), inLength(c.stream), &result.buffer);
        EXPECT_EQ(result.length, 0);
        EXPECT_EQ(result.buffer, nullptr);
    }
}

TEST(ZipUtilsSignatures, RecogniseCCZAndGZip) {
    const Bytes ccz = {'C', 'C', 'Z', '!', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Bytes enciphered = ccz;
    enciphered[3] = 'p';
    Bytes otherKind = ccz;
    otherKind[3] = '?';
    const Bytes gzip = gzipStream(sampleData(100));
    EXPECT_TRUE(ZipUtils::isCCZBuffer(ccz.data(), 16));
    EXPECT_TRUE(ZipUtils::isCCZBuffer(enciphered.data(), 16));
    // The signature is present, but 16 bytes, the full header, are required.
    EXPECT_FALSE(ZipUtils::isCCZBuffer(ccz.data(), 15));
    EXPECT_FALSE(ZipUtils::isCCZBuffer(otherKind.data(), 16));
    EXPECT_FALSE(ZipUtils::isCCZBuffer(gzip.data(), inLength(gzip)));
    // Two bytes are enough to recognise gzip, and one isn't.
    EXPECT_TRUE(ZipUtils::isGZipBuffer(gzip.data(), 2));
    EXPECT_FALSE(ZipUtils::isGZipBuffer(gzip.data(), 1));
    EXPECT_FALSE(ZipUtils::isGZipBuffer(ccz.data(), 16));
}

// A container: signature, type, version, reserved, declared length, zlib stream.
Bytes makeCCZ(const Bytes& payload, char kind, uint16_t type, uint16_t version, uint32_t declared) {
    Bytes container = {'C', 'C', 'Z', static_cast<unsigned char>(kind)};
    // Writes the highest byte first: for 0x1234 in two bytes, the shift of 8 gives 0x12 and the
    // shift of 0 gives 0x34.
    auto putBigEndian = [&](uint32_t v, int bytes) {
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) container.push_back(uint8_t(v >> shift));
    };
    auto put16 = [&](uint16_t v) { putBigEndian(v, 2); };
    auto put32 = [&](uint32_t v) { putBigEndian(v, 4); };
    put16(type);
    put16(version);
    // Sits at offsets 8 to 11. Containers with this nonzero value are accepted below, so the field
    // doesn't have to be zero.
    put32(0xDEADBEEF);
    put32(declared);
    const Bytes stream = zlibStream(payload);
    container.insert(container.end(), stream.begin(), stream.end());
    return container;
}

// Declares the payload's true length, which makes the container consistent; the longer overload
// allows a wrong one.
Bytes makeCCZ(const Bytes& payload, char kind = '!', uint16_t type = 0, uint16_t version = 0) {
    return makeCCZ(payload, kind, type, version, static_cast<uint32_t>(payload.size()));
}

struct Unwrapped {
    // -1 marks a failed container, unlike inflateMemory, which returns 0.
    int length = 0;
    unsigned char* buffer = nullptr;
    ~Unwrapped() { free(buffer); }
    Bytes bytes() const { return buffer ? Bytes(buffer, buffer + length) : Bytes{}; }
};

TEST(ZipUtilsCCZ, PlainContainers) {
    const Bytes payload = sampleData(10000);
    const uint32_t size = static_cast<uint32_t>(payload.size());
    Bytes damaged = makeCCZ(payload);
    // Leaves the 16-byte header and the start of the zlib stream intact, so the failure comes from
    // inflating.
    for (size_t i = 20; i < damaged.size(); i += 5) damaged[i] ^= 0xFF;
    Bytes shortHeader = makeCCZ(payload);
    shortHeader.resize(15);
    Bytes badSignature = makeCCZ(payload);
    badSignature[2] = 'X';
    // A declared length equal to the cap passes and one above it is refused. It must also match
    // the stream exactly: one byte less or more fails, though the stream itself is sound.
    struct Case {
        const char* name;
        Bytes container;
        size_t cap;
        bool accepted;
    } cases[] = {
        {"version 0", makeCCZ(payload), ZipUtils::kDefaultInflateCap, true},
        {"version 2", makeCCZ(payload, '!', 0, 2), ZipUtils::kDefaultInflateCap, true},
        {"declared length at the cap", makeCCZ(payload), size, true},
        {"version 3", makeCCZ(payload, '!', 0, 3), ZipUtils::kDefaultInflateCap, false},
        {"compression type 1", makeCCZ(payload, '!', 1, 0), ZipUtils::kDefaultInflateCap, false},
        {"declared shorter than the stream", makeCCZ(payload, '!', 0, 0, size - 1),
         ZipUtils::kDefaultInflateCap, false},
        {"declared longer than the stream", makeCCZ(payload, '!', 0, 0, size + 1),
         ZipUtils::kDefaultInflateCap, false},
        {"declared length above the cap", makeCCZ(payload), size - 1, false},
        {"declared 4 GiB", makeCCZ(payload, '!', 0, 0, 0xFFFFFFFF), ZipUtils::kDefaultInflateCap, false},
        {"damaged stream", damaged, ZipUtils::kDefaultInflateCap, false},
        {"15 bytes", shortHeader, ZipUtils::kDefaultInflateCap, false},
        {"bad signature", badSignature, ZipUtils::kDefaultInflateCap, false},
    };
    // Not const, because inflateCCZBuffer takes a mutable container: it deciphers enciphered ones
    // in place.
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        Unwrapped result;
        result.length =
            ZipUtils::inflateCCZBuffer(c.container.data(), inLength(c.container), &result.buffer, c.cap);
        if (c.accepted) {
            EXPECT_EQ(result.length, static_cast<int>(size));
            EXPECT_EQ(result.bytes(), payload);
        } else {
            EXPECT_EQ(result.length, -1);
            EXPECT_EQ(result.buffer, nullptr);
        }
    }
}

// Every test starts and ends without a key.
class ZipUtilsEncipheredCCZ : public testing::Test {
protected:
    void SetUp() override { ZipUtils::clearPvrEncryptionKey(); }
    void TearDown() override { ZipUtils::clearPvrEncryptionKey(); }

    static void setKeyA() { ZipUtils::setPvrEncryptionKey(0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210); }
    // Differs from the first key in the lowest bit of the last part, the smallest change a key can
    // have.
    static void setKeyB() { ZipUtils::setPvrEncryptionKey(0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543211); }

    // An enciphered container of the payload under the current key.
    static Bytes encipheredCCZ(const Bytes& payload, uint16_t version = 0) {
        Bytes container = makeCCZ(payload, 'p', 0, version);
        // Ciphering is its own inverse, so running the decipher step over a plain container
        // enciphers it. A key must be set first, or the call returns false and this check fails.
        EXPECT_TRUE(ZipUtils::decipherCCZ(container.data(), inLength(container)));
        return container;
    }
};

TEST_F(ZipUtilsEncipheredCCZ, RoundTripsWithTheKey) {
    // Small: fewer than 512 words follow offset 12. Large: the sparse words past 512 too.
    for (const Bytes& payload : {sampleData(300), randomBytes(64 * 1024, 3)}) {
        setKeyA();
        const Bytes plain = makeCCZ(payload, 'p');
        Bytes container = encipheredCCZ(payload);
        EXPECT_TRUE(std::equal(plain.begin(), plain.begin() + 12, container.begin()));
        // Offsets 12 to 15 hold the declared length, which is enciphered along with the stream;
        // the 12 bytes before it stay readable.
        EXPECT_FALSE(std::equal(plain.begin() + 12, plain.begin() + 16, container.begin() + 12));

        Unwrapped result;
        result.length = ZipUtils::inflateCCZBuffer(container.data(), inLength(container), &result.buffer);
        EXPECT_EQ(result.length, static_cast<int>(payload.size()));
        EXPECT_EQ(result.bytes(), payload);
        EXPECT_EQ(container, plain); // deciphered in place
    }
}

TEST_F(ZipUtilsEncipheredCCZ, RefusedWithoutTheKey) {
    const Bytes payload = sampleData(5000);
    // Has to come before the containers are built, as they are enciphered under the current key.
    setKeyA();
    const Bytes enciphered = encipheredCCZ(payload);
    const Bytes versionOne = encipheredCCZ(payload, 1);
    struct Case {
        const char* name;
        void (*key)();
        const Bytes& container;
    } cases[] = {
        {"no key", ZipUtils::clearPvrEncryptionKey, enciphered},
        {"another key", setKeyB, enciphered},
        {"version 1", setKeyA, versionOne},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.key();
        // A fresh copy per case, since a call with a key set rewrites the container even when it
        // is then refused.
        Bytes container = c.container;
        Unwrapped result;
        result.length = ZipUtils::inflateCCZBuffer(container.data(), inLength(container), &result.buffer);
        EXPECT_EQ(result.length, -1);
        EXPECT_EQ(result.buffer, nullptr);
    }
    ZipUtils::clearPvrEncryptionKey();
    Bytes untouched = enciphered;
    // Without a key the call must fail before touching any byte.
    EXPECT_FALSE(ZipUtils::decipherCCZ(untouched.data(), inLength(untouched)));
    EXPECT_EQ(untouched, enciphered);
}

// Over zeros the key stream shows through: words 0-511, then every 64th, the index wrapping
// from 1023 to 0; a new key derives a new stream.
TEST_F(ZipUtilsEncipheredCCZ, KeyStreamLayout) {
    // Sparse word k lies at 512 + 64 * k and uses key-stream word 512 + k. For k = 511 that is
    // 1023, so k = 512, at word 33280, wraps to 0.
    const size_t lastSparse = 512 + 64 * 512; // uses key-stream word 0 again
    const size_t words = lastSparse + 1;
    const Bytes zeros(12 + 4 * words + 3, 0); // the 3 trailing bytes are no whole word
    auto wordAt = [](const Bytes& b, size_t i) {
        uint32_t w;
        // Copied with memcpy, which reads a word from a byte array without alignment or aliasing
        // trouble.
        memcpy(&w, b.data() + 12 + 4 * i, 4);
        return w;
    };

    setKeyA();
    Bytes underA = zeros;
    ASSERT_TRUE(ZipUtils::decipherCCZ(underA.data(), inLength(underA)));
    for (size_t i = 0; i < words; ++i) {
        // Word 576 is enciphered, as 576 - 512 = 64, while words 513 to 575 stay zero.
        const bool enciphered = i < 512 || (i - 512) % 64 == 0;
        ASSERT_EQ(wordAt(underA, i) != 0, enciphered) << "word " << i;
    }
    EXPECT_EQ(wordAt(underA, lastSparse), wordAt(underA, 0));
    EXPECT_TRUE(std::all_of(underA.begin(), underA.begin() + 12, [](unsigned char b) { return b == 0; }));
    EXPECT_TRUE(std::all_of(underA.end() - 3, underA.end(), [](unsigned char b) { return b == 0; }));

    setKeyB();
    Bytes underB = zeros;
    ASSERT_TRUE(ZipUtils::decipherCCZ(underB.data(), inLength(underB)));
    EXPECT_NE(wordAt(underB, 0), wordAt(underA, 0));
    // Word 832 is the sixth sparse one, so the new key has to reach the upper half of the stream
    // too.
    EXPECT_NE(wordAt(underB, 512 + 64 * 5), wordAt(underA, 512 + 64 * 5));

    // Going back to the first key must give the same bytes again, with nothing left over from the
    // second.
    setKeyA();
    Bytes againA = zeros;
    ASSERT_TRUE(ZipUtils::decipherCCZ(againA.data(), inLength(againA)));
    EXPECT_EQ(againA, underA);
}

} // namespace
} // namespace kite
