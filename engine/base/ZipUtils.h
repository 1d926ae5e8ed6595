#pragma once

#include <cstddef>
#include <cstdint>
#include <sys/types.h>

namespace kite {

// Inflation of zlib and gzip data and the CCZ container. Output buffers are malloc'd and belong
// to the caller, who frees them; after a failure the output pointer is null and nothing is
// left allocated.
//
// CCZ: a 16-byte big-endian header ("CCZ!" plain or "CCZp" enciphered, compression type,
// version, reserved, uncompressed length) followed by a zlib stream.
class ZipUtils {
public:
    // Largest output an inflate produces unless the caller passes another cap.
    static constexpr size_t kDefaultInflateCap = size_t{64} << 20;
    // First output buffer size of inflateMemory.
    static constexpr ssize_t kDefaultInflateHint = 256 * 1024;

    // Inflates a zlib or gzip stream (detected from its header) into a buffer that starts at
    // `outLengthHint` bytes and doubles, never beyond `outLengthCap`. Returns a zlib status:
    // Z_OK with *out and *outLength set; Z_DATA_ERROR for corrupt or truncated input;
    // Z_BUF_ERROR when the output would exceed the cap; Z_MEM_ERROR when out of memory.
    static int inflateToBuffer(const unsigned char* in, ssize_t inLength, unsigned char** out,
                               ssize_t* outLength, ssize_t outLengthHint,
                               size_t outLengthCap = kDefaultInflateCap);
    // inflateToBuffer reporting the number of bytes produced, or 0 with *out null.
    static ssize_t inflateMemoryWithHint(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                         ssize_t outLengthHint, size_t outLengthCap = kDefaultInflateCap);
    static ssize_t inflateMemory(const unsigned char* in, ssize_t inLength, unsigned char** out,
                                 size_t outLengthCap = kDefaultInflateCap);

    // At least 16 bytes starting with "CCZ!" or "CCZp".
    static bool isCCZBuffer(const unsigned char* buffer, ssize_t length);
    // At least 2 bytes starting with 0x1F 0x8B.
    static bool isGZipBuffer(const unsigned char* buffer, ssize_t length);

    // Unwraps a CCZ container and returns the uncompressed length, or -1 with *out null when
    // the header is not accepted (plain: type 0, version <= 2; enciphered: type 0, version 0),
    // the declared length exceeds the cap, the stream is corrupt or its real length differs
    // from the declared one. An enciphered container is deciphered in place (the buffer is
    // modified) and is refused while no key is set.
    static int inflateCCZBuffer(unsigned char* buffer, ssize_t length, unsigned char** out,
                                size_t outLengthCap = kDefaultInflateCap);

    // The 128-bit key of enciphered containers; setting it drops the key stream derived so far.
    static void setPvrEncryptionKey(uint32_t k1, uint32_t k2, uint32_t k3, uint32_t k4);
    // Forgets the key; enciphered containers are refused again.
    static void clearPvrEncryptionKey();
    // XORs the key stream over the words from offset 12 on: the first 512 words, then every
    // 64th. The operation is its own inverse, so it also enciphers. False, with the buffer
    // untouched, while no key is set.
    static bool decipherCCZ(unsigned char* buffer, ssize_t length);
};

} // namespace kite
