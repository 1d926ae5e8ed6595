/*
 * Premultiplies RGBA8888 pixels in place, four at a time with SSE2 where available, the remainder
 * one by one. Both paths must give identical results, as one image can pass through both.
 */
#include "renderer/PremultiplyAlpha.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kite {

namespace {

void premultiplyScalar(unsigned char* p, size_t count) {
    for (size_t i = 0; i < count; ++i, p += 4) {
        // Adding 1 makes the shift exact at full alpha: 200 at alpha 255 stays 200, at 127 becomes
        // 200 * 128 >> 8 = 100, and at 0 becomes 0.
        const unsigned a = p[3] + 1u;
        p[0] = static_cast<unsigned char>((p[0] * a) >> 8);
        p[1] = static_cast<unsigned char>((p[1] * a) >> 8);
        p[2] = static_cast<unsigned char>((p[2] * a) >> 8);
    }
}

#if defined(__SSE2__)
// Two pixels widened to 16-bit lanes, each lane times its pixel's alpha + 1, shifted back.
inline __m128i premultiplyPair(__m128i wide) {
    __m128i alpha = _mm_shufflelo_epi16(wide, _MM_SHUFFLE(3, 3, 3, 3));
    alpha = _mm_shufflehi_epi16(alpha, _MM_SHUFFLE(3, 3, 3, 3));
    alpha = _mm_add_epi16(alpha, _mm_set1_epi16(1));
    // The largest product, 255 * 256 = 65280, fits an unsigned 16-bit lane, so the low half is
    // enough.
    return _mm_srli_epi16(_mm_mullo_epi16(wide, alpha), 8);
}
#endif

} // namespace

void premultiplyRgba8888(unsigned char* pixels, size_t count) {
    size_t done = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (; done + 4 <= count; done += 4) {
        unsigned char* p = pixels + done * 4;
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i low = premultiplyPair(_mm_unpacklo_epi8(v, zero));
        const __m128i high = premultiplyPair(_mm_unpackhi_epi8(v, zero));
        const __m128i colour = _mm_andnot_si128(alphaMask, _mm_packus_epi16(low, high));
        // The alpha lanes were multiplied too, so the original alpha is put back from v.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_or_si128(colour, _mm_and_si128(v, alphaMask)));
    }
#endif
    premultiplyScalar(pixels + done * 4, count - done);
}

} // namespace kite
