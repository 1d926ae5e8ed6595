/*
 * Compresses test data in memory with a single zlib call, optionally primed with a preset
 * dictionary.
 */
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace kite::test {

// The bytes compressed by zlib: windowBits 15 gives a zlib header, 31 a gzip header.
inline std::vector<unsigned char> deflateBytes(const std::vector<unsigned char>& data, int windowBits,
                                               const std::vector<unsigned char>& dictionary = {}) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY),
              Z_OK);
    // The dictionary must be set before the first deflate call, and zlib refuses one for a gzip
    // stream, so use it with windowBits 15.
    if (!dictionary.empty()) {
        EXPECT_EQ(deflateSetDictionary(&stream, dictionary.data(), static_cast<uInt>(dictionary.size())),
                  Z_OK);
    }
    // The worst-case size, asked for after initialisation, lets one Z_FINISH call reach
    // Z_STREAM_END.
    std::vector<unsigned char> out(deflateBound(&stream, static_cast<uLong>(data.size())));
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    // Trims the bound to the bytes really written.
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

} // namespace kite::test
