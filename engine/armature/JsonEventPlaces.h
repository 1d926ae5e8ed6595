#pragma once

// The objects and lists of armature JSON, and the members the event reader takes of each
// (JsonEventReader.h).
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kite::studio::jsonevents {

// The object or list being read.
enum class Place : uint8_t {
    Root,
    Armatures,
    Armature,
    Bones,
    Bone,
    Colour,
    Displays,
    Display,
    Skins,
    Skin,
    Animations,
    Animation,
    Movements,
    Movement,
    Tracks,
    Track,
    Frames,
    Frame,
    Easing,
    Textures,
    Texture,
    Contours,
    Contour,
    Vertices,
    Vertex,
    Sheets,
};

// The members read, over every place; anything else is skipped.
enum class Member : uint8_t {
    Unknown,
    Name,
    X,
    Y,
    Z,
    SkewX,
    SkewY,
    ScaleX,
    ScaleY,
    Colour,
    ContentScale,
    ArmatureData,
    AnimationData,
    TextureData,
    ConfigFilePath,
    Version,
    BoneData,
    Parent,
    DisplayData,
    A,
    R,
    G,
    B,
    DisplayType,
    Plist,
    SkinData,
    MovData,
    Loop,
    DurationTween,
    DurationTo,
    Duration,
    Scale,
    TweenEasing,
    MovBoneData,
    Delay,
    FrameData,
    DisplayIndex,
    BlendSrc,
    BlendDst,
    TweenFrame,
    Event,
    FrameIndex,
    EasingParams,
    Width,
    Height,
    PivotX,
    PivotY,
    ContourData,
    Vertex,
};

constexpr uint64_t bit(Member key) {
    return uint64_t(1) << static_cast<unsigned>(key);
}

template <size_t N>
bool is(const char* s, const char (&name)[N]) {
    return std::memcmp(s, name, N - 1) == 0;
}

// Key frames are most of a file: their names are told apart by length first.
inline Member frameKey(const char* s, size_t n) {
    switch (n) {
    case 1:
        return *s == 'x' ? Member::X : *s == 'y' ? Member::Y : *s == 'z' ? Member::Z : Member::Unknown;
    case 2:
        if (is(s, "fi")) return Member::FrameIndex;
        if (is(s, "kX")) return Member::SkewX;
        if (is(s, "kY")) return Member::SkewY;
        if (is(s, "cX")) return Member::ScaleX;
        if (is(s, "cY")) return Member::ScaleY;
        if (is(s, "dI")) return Member::DisplayIndex;
        if (is(s, "dr")) return Member::Duration;
        return Member::Unknown;
    case 3:
        if (is(s, "twE")) return Member::TweenEasing;
        if (is(s, "evt")) return Member::Event;
        return Member::Unknown;
    case 4:
        return is(s, "twEP") ? Member::EasingParams : Member::Unknown;
    case 5:
        return is(s, "color") ? Member::Colour : Member::Unknown;
    case 6:
        if (is(s, "bd_src")) return Member::BlendSrc;
        if (is(s, "bd_dst")) return Member::BlendDst;
        return Member::Unknown;
    case 10:
        return is(s, "tweenFrame") ? Member::TweenFrame : Member::Unknown;
    default:
        return Member::Unknown;
    }
}

// The member of that name in an object of the place, Unknown for any other; key frames' come
// from frameKey.
Member keyOf(Place place, const char* s, size_t n);
// The place of a list's elements; the place itself when it is no list of records.
Place elementOf(Place list);
bool isList(Place place);

} // namespace kite::studio::jsonevents
