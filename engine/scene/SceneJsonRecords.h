#pragma once

#include "document/Json.h"

#include <vector>

namespace kite::studio {

// What the scene reader uses of a scene's JSON text, read in place in one pass: per game object
// the first member of each name it reads, its component entries (as JSON values) and its game
// objects; the root's first "Triggers" member. Everything else is checked as JSON, not kept. The
// text must outlive the records (strings point into it).
class SceneJsonRecords {
public:
    enum Property { kX, kY, kVisible, kTag, kZOrder, kScaleX, kScaleY, kRotation, kProperties };

    struct Object {
        // The first "classname", or null when it is absent or no string.
        const char* className = nullptr;
        // The first member of each property name when that is a number; null values otherwise.
        rapidjson::Value properties[kProperties];
        // Entries of the first "components" array up to its first null.
        unsigned firstEntry = 0;
        unsigned entryCount = 0;
        // The objects of the first "gameobjects" array up to its first null.
        int firstChild = -1;
        int nextSibling = -1;
    };

    SceneJsonRecords();

    // False when the text is not JSON (the records are then of no use).
    bool read(char* text);

    // The root game object, or null when the text holds some other value.
    const Object* root() const { return _objects.empty() ? nullptr : &_objects.front(); }
    const Object& object(int index) const { return _objects[static_cast<size_t>(index)]; }
    const rapidjson::Value& entry(unsigned index) const { return _values[index]; }
    // An object whose "Triggers" member is the root's first one (none when the root had none).
    const rapidjson::Value& triggers() const { return _triggers; }

private:
    rapidjson::MemoryPoolAllocator<> _arena;
    std::vector<Object> _objects;
    // The component entries and the triggers, as the elements of one array.
    rapidjson::Document _values;
    rapidjson::Document _triggers;
};

} // namespace kite::studio
