/*
 * Maps a property name to its enum value by an exact, case-sensitive scan of a small constant
 * table. The reader does this once per string-table entry, so reading a property needs an index
 * and no string comparison.
 */
#include "builder/KBNodeProperty.h"

namespace kite::builder {

KBNodeProperty nodePropertyNamed(std::string_view name) {
    struct Entry {
        std::string_view name;
        KBNodeProperty property;
    };
    static constexpr Entry kNames[] = {
        {"position", KBNodeProperty::POSITION},        {"contentSize", KBNodeProperty::CONTENT_SIZE},
        {"anchorPoint", KBNodeProperty::ANCHOR_POINT}, {"scale", KBNodeProperty::SCALE},
        {"rotation", KBNodeProperty::ROTATION},        {"tag", KBNodeProperty::TAG},
        {"visible", KBNodeProperty::VISIBLE},          {"color", KBNodeProperty::COLOR},
        {"opacity", KBNodeProperty::OPACITY},
    };
    for (const Entry& entry : kNames) {
        if (entry.name == name) return entry.property;
    }
    return KBNodeProperty::NONE;
}

} // namespace kite::builder
