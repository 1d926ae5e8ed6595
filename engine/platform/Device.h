#pragma once

#include "base/Data.h"
#include "platform/FontDefinition.h"

#include <cstdint>

namespace kite {

// Device facilities: screen density, the accelerometer switch and interval, and text in a
// platform font rendered into an RGBA bitmap. Static functions only; main thread.
class Device {
public:
    // Alignment code: high four bits vertical, low four bits horizontal;
    // 1 top / left, 2 bottom / right, 3 centre.
    enum class TextAlign : uint8_t {
        CENTER = 0x33,
        TOP = 0x13,
        TOP_RIGHT = 0x12,
        RIGHT = 0x32,
        BOTTOM_RIGHT = 0x22,
        BOTTOM = 0x23,
        BOTTOM_LEFT = 0x21,
        LEFT = 0x31,
        TOP_LEFT = 0x11,
    };

    // Dots per inch of the device profile's screen: (content scale x 132) on a pad,
    // (content scale x 163) on a phone, truncated.
    static int getDPI();

    // Starts or stops the delivery of accelerometer samples as acceleration events through the
    // Director's event dispatcher. Samples come from platform::AccelerometerDispatcher's sample
    // source; there is none by default.
    static void setAccelerometerEnabled(bool isEnabled);
    // Seconds between samples.
    static void setAccelerometerInterval(float interval);

    // Renders the text (UTF-8) with the definition's font name, size, dimensions, fill colour
    // and stroke into rows of premultiplied R, G, B, A bytes, top row first, width x 4 bytes a
    // row. On success sets width, height and hasPremultipliedAlpha (true); on failure (null
    // text, no usable font, an empty canvas, or one wider or taller than 32767 pixels or the
    // maximum texture size) returns empty data and leaves the outputs as they were.
    static Data getTextureDataForText(const char* text, const FontDefinition& textDefinition, TextAlign align,
                                      int& width, int& height, bool& hasPremultipliedAlpha);

    Device() = delete;
};

} // namespace kite
