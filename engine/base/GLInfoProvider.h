#pragma once

namespace kite {

// Where Configuration reads the GL driver's facts; the GL module implements it with
// glGetString and glGetIntegerv on the current context.
class GLInfoProvider {
public:
    // The GL names asked for (the values of the GL constants of the same names).
    static constexpr unsigned VENDOR = 0x1F00;
    static constexpr unsigned RENDERER = 0x1F01;
    static constexpr unsigned VERSION = 0x1F02;
    static constexpr unsigned EXTENSIONS = 0x1F03;
    static constexpr unsigned MAX_TEXTURE_SIZE = 0x0D33;
    static constexpr unsigned MAX_COMBINED_TEXTURE_IMAGE_UNITS = 0x8B4D;
    static constexpr unsigned MAX_SAMPLES = 0x8D57;

    virtual ~GLInfoProvider() = default;

    // The driver's text for a string name, or null; it only needs to live until the call returns.
    virtual const char* getString(unsigned name) = 0;
    virtual int getInteger(unsigned name) = 0;
};

} // namespace kite
