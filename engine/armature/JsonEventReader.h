#pragma once

// Armature JSON read into records as the parser walks the text (see JsonArmatureReaders.h). The
// rules are the document reader's: the first of a member given twice counts (a key frame's
// members apply in order instead), a member of another type reads as absent, and a list element
// that is no object makes a record of defaults. Records reach the cache only once the whole text
// has parsed. The parser's events are taken in JsonEventReader.cpp, the records built in
// JsonEventRecords.cpp.
#include "document/Json.h"

#include "armature/ArmatureData.h"
#include "armature/DataReaderHelper.h"
#include "armature/JsonEventPlaces.h"
#include "document/DictionaryHelper.h"
#include "math/Vec2.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kite::studio::jsonevents {

using Json = rapidjson::Value;

// A string as the document reader's C-string accessors give it: up to its first NUL.
void assignText(std::string& out, const Json& value) {
    out.assign(value.GetString(), strnlen(value.GetString(), value.GetStringLength()));
}

// Position, skews and scales of a skin before they become its record.
struct Placement {
    float x = 0;
    float y = 0;
    float skewX = 1;
    float skewY = 1;
    float scaleX = 1;
    float scaleY = 1;
};

// A display's members: its record's kind hangs on its type, which may come last.
struct DisplayMembers {
    int type = CS_DISPLAY_SPRITE;
    std::string name;
    std::string plist;
    bool skinned = false;
    Placement skin;
};

struct PendingParticle {
    size_t armature;
    DisplayData* display;
    std::string plist;
};

class EventReader {
public:
    explicit EventReader(ParseContext* context) : _context(context) {}
    EventReader(const EventReader&) = delete;
    EventReader& operator=(const EventReader&) = delete;
    ~EventReader() { dropRecords(); }

    enum class Outcome { Read, Failed, GaveUp };

    // The text parsed in place in a copy, by the recursive parser: nesting past kMaxNesting gives
    // up, so the stack stays shallow. The copy starts as the document reader's stream starts,
    // past the bytes of a byte order mark.
    Outcome read(const char* text, size_t length);

    // The parser's events.
    bool Null() { return scalar(Json()); }
    bool Bool(bool b) { return scalar(Json(b)); }
    bool Int(int i) { return number(i); }
    bool Uint(unsigned u) { return number(u); }
    bool Int64(int64_t i) { return number(i); }
    bool Uint64(uint64_t u) { return number(u); }
    bool Double(double d) { return number(d); }
    bool RawNumber(const char*, rapidjson::SizeType, bool) { return giveUp(); }
    bool String(const char* s, rapidjson::SizeType n, bool) { return scalar(Json(s, n)); }
    bool StartObject();
    bool StartArray() { return open(false); }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy);

private:
    struct Level {
        Place place;
        bool list;
        // Members met (a list: elements met).
        uint64_t seen;
    };

    // The deepest place is the tenth: a key frame's colour or easing list.
    static constexpr int kMaxDepth = 16;
    // Deeper values, skipped or not, leave the text to the document reader's iterative parser.
    static constexpr int kMaxNesting = 256;

    Level& top() { return _levels[_depth - 1]; }

    bool giveUp() {
        _gaveUp = true;
        return false;
    }

    // A member or element whose value is skipped, nested values and all.
    bool skip(bool container) {
        if (container) _skip = 1;
        return true;
    }

    // The parser's events, in JsonEventReader.cpp.
    bool enter(Place place);
    bool open(bool object);
    bool openElement(Level& list, bool object);
    bool openMember(Place place, bool object);
    // A colour object sets all four channels, 255 where absent.
    bool openColour(BaseData* record);
    bool close();
    bool scalar(const Json& value);
    bool scalarElement(Level& list, const Json& value);
    // A number: a key frame's position, skew or scale, the bulk of a file, straight from it (the
    // double GetDouble gives); anything else through its value.
    template <typename Number>
    bool number(Number n);
    bool framePlacement(double value);
    void frameMember(const Json& value);

    // The records, in JsonEventRecords.cpp.
    void member(Place place, const Json& value);
    void movementMember(const Json& value);
    bool beginRecord(Place place);
    // The place at the top ends: its record joins its parent.
    void endRecord();
    DisplayData* makeDisplay();
    // The whole text parsed: the records go to the cache in the document reader's order.
    void finish();
    // Records that did not reach the cache.
    void dropRecords();

    // As DictionaryHelper::numberAsFloat, inline: these are most values.
    static void readFloat(const Json& value, float& out) {
        if (value.IsNumber()) out = static_cast<float>(value.GetDouble());
    }
    static void readInt(const Json& value, int32_t& out) { DictionaryHelper::numberAsInt(value, out); }
    static void readText(const Json& value, std::string& out) {
        if (value.IsString()) assignText(out, value);
    }

    // Position, skews and scales of a bone or a skin; positions as read (scaled when it ends).
    template <typename Record>
    static void readPlacement(Member key, const Json& value, Record& record) {
        switch (key) {
        case Member::X:
            readFloat(value, record.x);
            break;
        case Member::Y:
            readFloat(value, record.y);
            break;
        case Member::SkewX:
            readFloat(value, record.skewX);
            break;
        case Member::SkewY:
            readFloat(value, record.skewY);
            break;
        case Member::ScaleX:
            readFloat(value, record.scaleX);
            break;
        case Member::ScaleY:
            readFloat(value, record.scaleY);
            break;
        default:
            break;
        }
    }

    ParseContext* _context;
    Level _levels[kMaxDepth] = {};
    int _depth = 0;
    // Nesting left in a skipped value; 0 when none is being skipped.
    int _skip = 0;
    Member _key = Member::Unknown;
    bool _gaveUp = false;
    bool _done = false;

    // The records being read, owned here until their parents take them.
    ArmatureData* _armature = nullptr;
    BoneData* _bone = nullptr;
    BaseData* _colour = nullptr;
    DisplayMembers _display;
    AnimationData* _animation = nullptr;
    MovementData* _movement = nullptr;
    float _movementScale = 1;
    MovementBoneData* _track = nullptr;
    FrameData* _frame = nullptr;
    // A track's key frames and a movement's tracks, added together when their list ends.
    std::vector<FrameData*> _frames;
    std::vector<MovementBoneData*> _tracks;
    std::vector<float> _easing;
    TextureData* _texture = nullptr;
    ContourData* _contour = nullptr;
    std::vector<kite::Vec2> _vertices;
    kite::Vec2 _vertex;

    // Read, waiting for the end of the text.
    std::vector<ArmatureData*> _armatures;
    std::vector<PendingParticle> _particles;
    std::vector<AnimationData*> _animations;
    std::vector<TextureData*> _textures;
    std::vector<std::string> _sheets;
    bool _sheetsStopped = false;
};

} // namespace kite::studio::jsonevents
