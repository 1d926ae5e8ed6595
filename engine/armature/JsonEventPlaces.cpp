/*
 * Maps member names to Member values for each kind of object in armature JSON, and lists to the
 * objects they hold. keyOf takes a place's table from membersOf and searches it in order, while
 * isList builds on elementOf. One name may stand in several tables, so it means something only
 * together with its place. The tables are constant and no state is kept, so calls may come in any
 * order.
 */
#include "armature/JsonEventPlaces.h"

#include <span>
#include <string_view>

namespace kite::studio::jsonevents {
namespace {

// The name views a string literal, which lasts for the whole program, so entries own nothing.
struct Known {
    std::string_view name;
    Member member;
};

constexpr Known kRootMembers[] = {{"content_scale", Member::ContentScale},
                                  {"armature_data", Member::ArmatureData},
                                  {"animation_data", Member::AnimationData},
                                  {"texture_data", Member::TextureData},
                                  {"config_file_path", Member::ConfigFilePath}};
constexpr Known kArmatureMembers[] = {
    {"name", Member::Name}, {"version", Member::Version}, {"bone_data", Member::BoneData}};
// The same names JsonReader reads from a bone. A member added to one reader has to be added to the
// other, or the two give different records for the same text.
constexpr Known kBoneMembers[] = {{"x", Member::X},
                                  {"y", Member::Y},
                                  {"kX", Member::SkewX},
                                  {"kY", Member::SkewY},
                                  {"cX", Member::ScaleX},
                                  {"cY", Member::ScaleY},
                                  {"z", Member::Z},
                                  {"name", Member::Name},
                                  {"parent", Member::Parent},
                                  {"color", Member::Colour},
                                  {"display_data", Member::DisplayData}};
constexpr Known kColourMembers[] = {{"a", Member::A}, {"r", Member::R}, {"g", Member::G}, {"b", Member::B}};
constexpr Known kDisplayMembers[] = {{"displayType", Member::DisplayType},
                                     {"name", Member::Name},
                                     {"plist", Member::Plist},
                                     {"skin_data", Member::SkinData}};
// No depth or colour here, unlike a bone: these are just the six values readPlacement takes.
constexpr Known kSkinMembers[] = {{"x", Member::X},      {"y", Member::Y},       {"kX", Member::SkewX},
                                  {"kY", Member::SkewY}, {"cX", Member::ScaleX}, {"cY", Member::ScaleY}};
constexpr Known kAnimationMembers[] = {{"name", Member::Name}, {"mov_data", Member::MovData}};
constexpr Known kMovementMembers[] = {{"name", Member::Name},       {"dr", Member::Duration},
                                      {"lp", Member::Loop},         {"drTW", Member::DurationTween},
                                      {"to", Member::DurationTo},   {"sc", Member::Scale},
                                      {"twE", Member::TweenEasing}, {"mov_bone_data", Member::MovBoneData}};
constexpr Known kTrackMembers[] = {
    {"name", Member::Name}, {"dl", Member::Delay}, {"frame_data", Member::FrameData}};
constexpr Known kTextureMembers[] = {{"name", Member::Name},     {"width", Member::Width},
                                     {"height", Member::Height}, {"pX", Member::PivotX},
                                     {"pY", Member::PivotY},     {"contour_data", Member::ContourData}};
constexpr Known kContourMembers[] = {{"vertex", Member::Vertex}};
constexpr Known kVertexMembers[] = {{"x", Member::X}, {"y", Member::Y}};

// The spans refer to arrays at namespace scope, so they stay valid after the return. Lists and key
// frames fall to the default and get an empty span, for which keyOf answers Unknown.
std::span<const Known> membersOf(Place place) {
    switch (place) {
    case Place::Root:
        return kRootMembers;
    case Place::Armature:
        return kArmatureMembers;
    case Place::Bone:
        return kBoneMembers;
    case Place::Colour:
        return kColourMembers;
    case Place::Display:
        return kDisplayMembers;
    case Place::Skin:
        return kSkinMembers;
    case Place::Animation:
        return kAnimationMembers;
    case Place::Movement:
        return kMovementMembers;
    case Place::Track:
        return kTrackMembers;
    case Place::Texture:
        return kTextureMembers;
    case Place::Contour:
        return kContourMembers;
    case Place::Vertex:
        return kVertexMembers;
    default:
        return {};
    }
}

// Names are a few letters: compared in place, with no call.
bool sameName(std::string_view name, const char* s, size_t n) {
    // Checked first so that the loop stays within both texts; s therefore needs no terminating
    // null.
    if (name.size() != n) return false;
    for (size_t i = 0; i < n; ++i)
        if (name[i] != s[i]) return false;
    return true;
}

} // namespace

// Matching is exact and by case: in a bone "kX" gives SkewX, while "KX" gives Unknown, as does
// "plist", which belongs to a display.
Member keyOf(Place place, const char* s, size_t n) {
    for (const Known& known : membersOf(place))
        if (sameName(known.name, s, n)) return known.member;
    return Member::Unknown;
}

Place elementOf(Place list) {
    switch (list) {
    case Place::Armatures:
        return Place::Armature;
    case Place::Bones:
        return Place::Bone;
    case Place::Displays:
        return Place::Display;
    case Place::Animations:
        return Place::Animation;
    case Place::Movements:
        return Place::Movement;
    case Place::Tracks:
        return Place::Track;
    case Place::Frames:
        return Place::Frame;
    case Place::Textures:
        return Place::Texture;
    case Place::Contours:
        return Place::Contour;
    case Place::Vertices:
        return Place::Vertex;
    default:
        // Objects come back unchanged, and so do Skins, Easing and Sheets. isList depends on this,
        // so a new list of records needs its own case above.
        return list;
    }
}

// A place that maps to something else is a list: Bones gives Bone, so true; Bone gives itself, so
// false. The three lists that map to themselves have to be named here, or they would pass for
// objects.
bool isList(Place place) {
    return elementOf(place) != place || place == Place::Skins || place == Place::Easing ||
           place == Place::Sheets;
}

} // namespace kite::studio::jsonevents
