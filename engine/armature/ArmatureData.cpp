/*
 * Creates the description records and implements the work on them that goes beyond field access:
 * copying, differences, colour conversion and the storage of easing parameters. The create
 * functions share one helper that autoreleases the new object, so a caller that wants to keep it
 * must retain it or hand it to an owner. Derived copy methods run the base copy first and then
 * check the source's type before taking their own fields.
 */
#include "armature/ArmatureData.h"

#include <cstring>
#include <new>
#include <numbers>

namespace kite::studio {
namespace {

constexpr float kTwoPi = 6.2831855f;

template <typename T>
T* made() {
    // The nothrow form reports a failed allocation as null, hence the test before autorelease;
    // create can therefore return null.
    T* object = new (std::nothrow) T();
    if (object) object->autorelease();
    return object;
}

// Shifts by one full turn at most, enough for the difference of two angles that each lie within
// half a turn of zero. For 3.0 - (-3.0) = 6.0 the result is about -0.283, the short way round.
float wrapSkew(float skew) {
    // Compared in double because the float nearest to pi, 3.1415927, lies slightly above it. That
    // value goes to -3.1415927 here and back on the next line, so both signs end as +3.1415927.
    if (static_cast<double>(skew) > std::numbers::pi) skew -= kTwoPi;
    if (static_cast<double>(skew) < -std::numbers::pi) skew += kTwoPi;
    return skew;
}

} // namespace

BaseData* BaseData::create() {
    return made<BaseData>();
}
DisplayData* DisplayData::create() {
    return made<DisplayData>();
}
SpriteDisplayData* SpriteDisplayData::create() {
    return made<SpriteDisplayData>();
}
ArmatureDisplayData* ArmatureDisplayData::create() {
    return made<ArmatureDisplayData>();
}
ParticleDisplayData* ParticleDisplayData::create() {
    return made<ParticleDisplayData>();
}
BoneData* BoneData::create() {
    return made<BoneData>();
}
ArmatureData* ArmatureData::create() {
    return made<ArmatureData>();
}
FrameData* FrameData::create() {
    return made<FrameData>();
}
MovementBoneData* MovementBoneData::create() {
    return made<MovementBoneData>();
}
MovementData* MovementData::create() {
    return made<MovementData>();
}
AnimationData* AnimationData::create() {
    return made<AnimationData>();
}
ContourData* ContourData::create() {
    return made<ContourData>();
}
TextureData* TextureData::create() {
    return made<TextureData>();
}

// A null source changes nothing. Only the shared fields move, so a BoneData target keeps its name
// and displays.
void BaseData::copy(const BaseData* source) {
    if (!source) return;
    x = source->x;
    y = source->y;
    zOrder = source->zOrder;
    skewX = source->skewX;
    skewY = source->skewY;
    scaleX = source->scaleX;
    scaleY = source->scaleY;
    tweenRotate = source->tweenRotate;
    isUseColorInfo = source->isUseColorInfo;
    a = source->a;
    r = source->r;
    g = source->g;
    b = source->b;
}

void BaseData::subtract(BaseData* from, BaseData* to, bool limit) {
    x = to->x - from->x;
    y = to->y - from->y;
    scaleX = to->scaleX - from->scaleX;
    scaleY = to->scaleY - from->scaleY;
    skewX = to->skewX - from->skewX;
    skewY = to->skewY - from->skewY;

    // The record's own flag takes part, so a reused result that once had colour keeps the flag
    // from then on.
    if (isUseColorInfo || from->isUseColorInfo || to->isUseColorInfo) {
        a = to->a - from->a;
        r = to->r - from->r;
        g = to->g - from->g;
        b = to->b - from->b;
        isUseColorInfo = true;
    } else {
        // Zero means no change; the default of 255 would be wrong in a difference.
        a = r = g = b = 0;
        isUseColorInfo = false;
    }

    if (limit) {
        skewX = wrapSkew(skewX);
        skewY = wrapSkew(skewY);
    }
    // Added after the wrap, which would otherwise take a turn away again. A tweenRotate of 1 adds
    // about 6.283 to skewX and takes as much from skewY; opposite skews make a rotation.
    if (to->tweenRotate != 0) {
        const double turns = static_cast<double>(to->tweenRotate) * std::numbers::pi * 2;
        skewX = static_cast<float>(skewX + turns);
        skewY = static_cast<float>(skewY - turns);
    }
}

void BaseData::setColor(const kite::Color4B& color) {
    r = color.r;
    g = color.g;
    b = color.b;
    a = color.a;
}

kite::Color4B BaseData::getColor() {
    // The casts keep the low eight bits and do not clamp: 300 becomes 44.
    return kite::Color4B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b),
                         static_cast<uint8_t>(a));
}

void DisplayData::copy(const DisplayData* source) {
    if (!source) return;
    displayName = source->displayName;
    displayType = source->displayType;
}

void SpriteDisplayData::copy(const DisplayData* source) {
    DisplayData::copy(source);
    if (const auto* sprite = dynamic_cast<const SpriteDisplayData*>(source)) skinData.copy(&sprite->skinData);
}

DisplayData* BoneData::getDisplayData(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= displayDataList.size()) return nullptr;
    return displayDataList.at(static_cast<size_t>(index));
}

FrameData::~FrameData() {
    delete[] easingParams;
}

void FrameData::setEasingParams(const float* params, int count) {
    // The old array goes before the new one is read, so params must not point into this record's
    // own array.
    delete[] easingParams;
    easingParams = nullptr;
    easingParamCount = 0;
    if (count <= 0 || !params) return;
    easingParams = new float[static_cast<size_t>(count)];
    std::memcpy(easingParams, params, sizeof(float) * static_cast<size_t>(count));
    easingParamCount = count;
}

void FrameData::copy(const BaseData* source) {
    BaseData::copy(source);
    const auto* frame = dynamic_cast<const FrameData*>(source);
    // A source that is no FrameData stops here with transform and colour copied. The self test
    // keeps setEasingParams from reading the array it has just freed.
    if (!frame || frame == this) return;
    duration = frame->duration;
    displayIndex = frame->displayIndex;
    tweenEasing = frame->tweenEasing;
    setEasingParams(frame->easingParams, frame->easingParamCount);
    blendFunc = frame->blendFunc;
    isTween = frame->isTween;
}

// The movement must already have its name, which becomes both the lookup key and the next entry of
// the ordered name list.
void AnimationData::addMovement(MovementData* movData) {
    movementDataDic.insert(movData->name, movData);
    movementNames.push_back(movData->name);
}

} // namespace kite::studio
