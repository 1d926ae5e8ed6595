/*
 * Pairs the two factors GL uses to mix a drawn colour with the one already in the framebuffer, and
 * names the common pairs.
 */
#pragma once

#include <GLES2/gl2.h>

namespace kite {

// A {source, destination} pair of GL blend factors; DISABLE means blending off.
struct BlendFunc {
    GLenum src = GL_ONE;
    GLenum dst = GL_ZERO;

    // Only declared here, since the struct is incomplete inside its own body; the definitions
    // follow below.
    static const BlendFunc DISABLE;
    static const BlendFunc ALPHA_PREMULTIPLIED;
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    static const BlendFunc ADDITIVE;

    bool operator==(const BlendFunc& other) const { return src == other.src && dst == other.dst; }
    bool operator!=(const BlendFunc& other) const { return !(*this == other); }
};

static_assert(sizeof(GLenum) == 4);

inline constexpr BlendFunc BlendFunc::DISABLE = {GL_ONE, GL_ZERO};
// For colours already multiplied by their alpha, so the source is not scaled again. The
// non-premultiplied pair does that scaling in the blend.
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED = {GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED = {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
inline constexpr BlendFunc BlendFunc::ADDITIVE = {GL_SRC_ALPHA, GL_ONE};

} // namespace kite
