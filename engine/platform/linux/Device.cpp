/*
 * Answers the screen density from the device profile and forwards the accelerometer switch and
 * interval to the shared AccelerometerDispatcher, which the first such call creates.
 */
#include "platform/Device.h"

#include "platform/Accelerometer.h"
#include "platform/DeviceProfile.h"

namespace kite {
namespace {

constexpr float kPadDotsPerPoint = 132.0f;
constexpr float kPhoneDotsPerPoint = 163.0f;

} // namespace

int Device::getDPI() {
    // Kept with the profile values it came from, so that a profile set later is honoured.
    static float cachedScale = 0.0f;
    static platform::DeviceIdiom cachedIdiom = platform::DeviceIdiom::PHONE;
    static int dpi = 0;
    const platform::DeviceProfile& profile = platform::deviceProfile();
    // A dpi of 0 means nothing has been computed yet; after that only a changed scale or idiom
    // leads to a new value.
    if (dpi == 0 || cachedScale != profile.contentScale || cachedIdiom != profile.idiom) {
        cachedScale = profile.contentScale;
        cachedIdiom = profile.idiom;
        const float base =
            profile.idiom == platform::DeviceIdiom::PAD ? kPadDotsPerPoint : kPhoneDotsPerPoint;
        // Scale 2 gives 326 on a phone (2 x 163) and 264 on a pad (2 x 132).
        dpi = static_cast<int>(profile.contentScale * base);
    }
    return dpi;
}

void Device::setAccelerometerEnabled(bool isEnabled) {
    platform::AccelerometerDispatcher::getInstance()->setAccelerometerEnabled(isEnabled);
}

void Device::setAccelerometerInterval(float interval) {
    platform::AccelerometerDispatcher::getInstance()->setAccelerometerInterval(interval);
}

} // namespace kite
