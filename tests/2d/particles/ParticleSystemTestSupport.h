/*
 * Supplies the particle tests with an emitter at rest, a probe that shows what an update does, and
 * images built in memory. steady() sets the common starting state, and ParticleProbe applies it
 * through makeSteady(). For images, solidPng() assembles a file from chunks, and embeddedImage()
 * compresses and encodes it into the text form that a property list carries.
 */
#pragma once

#include "2d/particles/ParticleSystem.h"
#include "base/Base64.h"
#include "support/Deflate.h"

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace kite::test {

using Bytes = std::vector<unsigned char>;

// No variance anywhere, long life, size 4, opaque white, gravity mode at rest, no emission.
inline void steady(ParticleSystem* system) {
    system->setLife(10);
    system->setStartSize(4);
    system->setEndSize(ParticleSystem::START_SIZE_EQUAL_TO_END_SIZE);
    system->setStartColor(Color4F(1, 1, 1, 1));
    system->setEndColor(Color4F(1, 1, 1, 1));
    system->setDuration(ParticleSystem::DURATION_INFINITY);
}

// A plain emitter that records what it hands to the quad hook.
class ParticleProbe : public ParticleSystem {
public:
    static ParticleProbe* create(int capacity) {
        auto* probe = new ParticleProbe();
        if (!probe->initWithTotalParticles(capacity)) {
            // The object has not been handed to the autorelease pool yet, so it can be deleted
            // directly.
            delete probe;
            return nullptr;
        }
        probe->autorelease();
        return probe;
    }

    void updateQuadWithParticle(ParticleRecord* /*particle*/, const Vec2& newPosition) override {
        positions.push_back(newPosition);
    }
    void postStep() override { ++postSteps; }

    void makeSteady() { steady(this); }
    // Gives write access to the record, so tests can set a life or position by hand. The index is
    // not checked.
    ParticleRecord& record(int index) { return _particles[index]; }

    std::vector<Vec2> positions;
    int postSteps = 0;
};

inline void appendBigEndian(Bytes& out, uint32_t value) {
    // The highest byte goes first, as PNG requires: 258 is written as 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

inline void appendPngChunk(Bytes& out, const char* type, const Bytes& data) {
    appendBigEndian(out, static_cast<uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    // The checksum covers the type and the data but not the length written before them, which is
    // why those two are joined in body first.
    appendBigEndian(out, static_cast<uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
}

// An RGBA8 PNG file of width x height copies of one texel.
inline Bytes solidPng(int width, int height, const Bytes& rgba) {
    Bytes raw;
    for (int y = 0; y < height; ++y) {
        // Each row starts with a filter byte, and 0 means that the pixels follow unchanged.
        raw.push_back(0);
        for (int x = 0; x < width; ++x) raw.insert(raw.end(), rgba.begin(), rgba.end());
    }
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes header;
    appendBigEndian(header, static_cast<uint32_t>(width));
    appendBigEndian(header, static_cast<uint32_t>(height));
    // Eight bits per channel and colour type 6, which is RGBA, so the texel passed in must have
    // four bytes.
    header.insert(header.end(), {8, 6, 0, 0, 0});
    appendPngChunk(png, "IHDR", header);
    appendPngChunk(png, "IDAT", deflateBytes(raw, 15));
    appendPngChunk(png, "IEND", {});
    return png;
}

inline std::string base64(const Bytes& in) {
    char* out = nullptr;
    base64Encode(in.data(), static_cast<unsigned>(in.size()), &out);
    std::string text = out ? out : "";
    // The encoder's buffer is freed here, after its text has been copied; a null buffer gives an
    // empty string.
    std::free(out);
    return text;
}

// What a property list's "textureImageData" holds: the file gzipped, then Base64.
inline std::string embeddedImage(const Bytes& file, bool gzip = true) {
    // In zlib's window setting, 15 gives a zlib wrapper and the extra 16 in 31 asks for a gzip
    // one.
    return base64(deflateBytes(file, gzip ? 31 : 15));
}

} // namespace kite::test
