/*
 * Steers the parser's events through a stack of places. A key event notes the member in _key, and
 * the value that follows goes to the record of the place on top, opens a deeper place, or is
 * skipped whole by counting its nesting in _skip. Each closing event undoes one opening, either a
 * skipped level or a place. Records wait in lists until read() sees the root close, and finish()
 * then hands them on.
 */
#include "armature/JsonEventReader.h"

#include "armature/JsonArmatureReaders.h"

#include <GLES2/gl2.h>
#include <rapidjson/reader.h>

namespace kite::studio {
namespace jsonevents {

// Runs once per reader, since _depth, _done and _gaveUp are not reset here.
EventReader::Outcome EventReader::read(const char* text, size_t length) {
    const float scale = _context->contentScale;
    const float version = _context->dataVersion;
    // The in-situ parser writes decoded strings over its input, so it gets a copy; the string's
    // closing NUL marks the end for the stream.
    std::string copy(text, length);
    char* start = copy.data();
    // Each byte is tested at the current start, so a partial mark is passed over too. Empty text
    // stops at the NUL, which matches none of the three.
    for (const unsigned char mark : {0xEFu, 0xBBu, 0xBFu})
        if (static_cast<unsigned char>(*start) == mark) ++start;
    rapidjson::InsituStringStream stream(start);
    rapidjson::Reader reader;
    // Parsing stops after the root value, so text behind it is not an error.
    constexpr unsigned kFlags = rapidjson::kParseInsituFlag | rapidjson::kParseStopWhenDoneFlag;
    // A handler that returns false ends the parse with an error, so giving up and malformed text
    // both arrive here as not parsed.
    const bool parsed = !reader.Parse<kFlags>(stream, *this).IsError();
    if (parsed && _done) {
        finish();
        return Outcome::Read;
    }
    // Reading overwrites both values as it goes; a text that did not finish must leave the context
    // as it was.
    _context->contentScale = scale;
    _context->dataVersion = version;
    return _gaveUp ? Outcome::GaveUp : Outcome::Failed;
}

bool EventReader::StartObject() {
    // Most objects are key frames.
    if (_skip == 0 && _depth > 0 && _depth < kMaxNesting && top().place == Place::Frames) {
        ++top().seen;
        _frame = new FrameData;
        // Pushed without enter()'s bound check: a key frame is the ninth place, well inside
        // kMaxDepth.
        _levels[_depth++] = Level{Place::Frame, false, 0};
        _key = Member::Unknown;
        return true;
    }
    return open(true);
}

bool EventReader::Key(const char* s, rapidjson::SizeType n, bool) {
    if (_skip) return true;
    Level& level = top();
    // A key frame's members apply in order; elsewhere the first of a name counts.
    if (level.place == Place::Frame) {
        // A repeated name simply overwrites: X given as 1 and then 2 ends as 2.
        _key = frameKey(s, n);
        return true;
    }
    _key = keyOf(level.place, s, n);
    if (_key == Member::Unknown) return true;
    // Taken before this member's own bit is set, so the checks below see only what came earlier,
    // whatever the type of its value.
    const uint64_t seen = level.seen;
    if (seen & bit(_key)) {
        _key = Member::Unknown;
        return true;
    }
    level.seen |= bit(_key);
    // Members that change how the records before them read.
    if (level.place == Place::Root) {
        // Positions are multiplied as their records are read, so a scale arriving after them would
        // come too late.
        if (_key == Member::ContentScale && (seen & (bit(Member::ArmatureData) | bit(Member::AnimationData))))
            return giveUp();
        // Each armature sets the data version, which decides how key frames read their colour,
        // duration and index.
        if (_key == Member::ArmatureData && (seen & bit(Member::AnimationData))) return giveUp();
    } else if (level.place == Place::Armature && _key == Member::Version && (seen & bit(Member::BoneData))) {
        return giveUp();
    }
    return true;
}

bool EventReader::enter(Place place) {
    if (_depth == kMaxDepth) return giveUp();
    _levels[_depth++] = Level{place, isList(place), 0};
    _key = Member::Unknown;
    return true;
}

// Open places plus skipped levels make up the current nesting: with 4 places and 252 skipped
// levels, the next container is the 257th and gives up.
bool EventReader::open(bool object) {
    if (_depth + _skip >= kMaxNesting) return giveUp();
    if (_skip) {
        ++_skip;
        return true;
    }
    if (_depth == 0) {
        // The root: anything but an object fails the load.
        if (!object) return false;
        // A text without a scale must not inherit the last one's. The data version is kept, so it
        // still applies to animations in a text without armatures.
        _context->contentScale = 1.0f;
        return enter(Place::Root);
    }
    Level& level = top();
    if (level.list) return openElement(level, object);
    return openMember(level.place, object);
}

bool EventReader::openElement(Level& list, bool object) {
    const uint64_t index = list.seen++;
    switch (list.place) {
    case Place::Skins:
        // Only the first skin counts, and only an object.
        if (index == 0 && object) return beginRecord(Place::Skin);
        return skip(true);
    case Place::Easing:
        // A nested container holds its slot as 0, so later parameters keep their positions: 1,
        // [5], 2 becomes 1, 0, 2.
        _easing.push_back(0.0f);
        return skip(true);
    case Place::Sheets:
        // The first element that is no string ends the list; names before it are kept, strings
        // after it are ignored.
        _sheetsStopped = true;
        return skip(true);
    default:
        if (!beginRecord(elementOf(list.place))) return false;
        if (object) return true;
        // An array element: a record of defaults.
        endRecord();
        return skip(true);
    }
}

// Opens a place only where member and container type both fit; everything else drops to the skip
// at the end.
bool EventReader::openMember(Place place, bool object) {
    const Member key = _key;
    const bool array = !object;
    switch (place) {
    case Place::Root:
        if (!array) break;
        if (key == Member::ArmatureData) return enter(Place::Armatures);
        if (key == Member::AnimationData) return enter(Place::Animations);
        if (key == Member::TextureData) return enter(Place::Textures);
        if (key == Member::ConfigFilePath) return enter(Place::Sheets);
        break;
    case Place::Armature:
        if (array && key == Member::BoneData) {
            // Published before the first bone, whose colour depends on it.
            _context->dataVersion = _armature->dataVersion;
            return enter(Place::Bones);
        }
        break;
    case Place::Bone:
        if (object && key == Member::Colour && _context->dataVersion >= 1.1f) return openColour(_bone);
        if (array && key == Member::DisplayData) return enter(Place::Displays);
        break;
    case Place::Display:
        if (array && key == Member::SkinData) return enter(Place::Skins);
        break;
    case Place::Animation:
        if (array && key == Member::MovData) return enter(Place::Movements);
        break;
    case Place::Movement:
        // A container is a present value other than true, so it reads as false and is then
        // skipped.
        if (key == Member::Loop) _movement->loop = false;
        if (array && key == Member::MovBoneData) return enter(Place::Tracks);
        break;
    case Place::Track:
        if (array && key == Member::FrameData) return enter(Place::Frames);
        break;
    case Place::Frame:
        if (key == Member::TweenFrame) _frame->isTween = false;
        if (object && key == Member::Colour && _context->dataVersion >= 1.1f) return openColour(_frame);
        if (array && key == Member::EasingParams) {
            // A repeated list replaces the earlier one instead of adding to it.
            _easing.clear();
            return enter(Place::Easing);
        }
        break;
    case Place::Texture:
        if (array && key == Member::ContourData) return enter(Place::Contours);
        break;
    case Place::Contour:
        if (array && key == Member::Vertex) return enter(Place::Vertices);
        break;
    default:
        break;
    }
    return skip(true);
}

// The channels are filled before any member is read, so an object giving only A as 128 ends as
// 128, 255, 255, 255. _colour merely borrows the bone or key frame, which stays open around it.
bool EventReader::openColour(BaseData* record) {
    record->isUseColorInfo = true;
    record->a = record->r = record->g = record->b = 255;
    _colour = record;
    return enter(Place::Colour);
}

bool EventReader::close() {
    // When the count reaches 0 the skipped container itself has ended, and the place on top is
    // again its parent.
    if (_skip) {
        --_skip;
        return true;
    }
    if (top().place == Place::Frame) {
        --_depth;
        _key = Member::Unknown;
        // Ownership moves to the list, and _frame is cleared so that the record is released only
        // once.
        _frames.push_back(_frame);
        _frame = nullptr;
        return true;
    }
    endRecord();
    return true;
}

// A string value points into the text being parsed, so whatever is kept must be copied during this
// call.
bool EventReader::scalar(const Json& value) {
    if (_skip) return true;
    // A root that is no object fails the load.
    if (_depth == 0) return false;
    Level& level = top();
    // Most values are a key frame's.
    if (level.place == Place::Frame) {
        frameMember(value);
        return true;
    }
    if (level.list) return scalarElement(level, value);
    if (_key != Member::Unknown) member(level.place, value);
    return true;
}

bool EventReader::scalarElement(Level& list, const Json& value) {
    ++list.seen;
    switch (list.place) {
    case Place::Skins:
        // Counted above all the same, so an object after a leading null is not the first skin and
        // is skipped.
        return true;
    case Place::Easing:
        _easing.push_back(value.IsNumber() ? static_cast<float>(value.GetDouble()) : 0.0f);
        return true;
    case Place::Sheets:
        if (!value.IsString()) _sheetsStopped = true;
        if (_sheetsStopped) return true;
        _sheets.emplace_back();
        assignText(_sheets.back(), value);
        return true;
    default:
        // A record of defaults.
        if (!beginRecord(elementOf(list.place))) return false;
        endRecord();
        return true;
    }
}

template <typename Number>
bool EventReader::number(Number n) {
    // The depth test comes before top(), which has no level to return when the root is a bare
    // number.
    if (_skip == 0 && _depth > 0 && top().place == Place::Frame && framePlacement(static_cast<double>(n)))
        return true;
    return scalar(Json(n));
}

// Positions can be scaled at once, since a scale arriving after the animations gives up: 10 at
// scale 0.5 is stored as 5. False sends the number on to frameMember().
bool EventReader::framePlacement(double value) {
    FrameData* frame = _frame;
    switch (_key) {
    case Member::X:
        frame->x = static_cast<float>(value) * _context->contentScale;
        return true;
    case Member::Y:
        frame->y = static_cast<float>(value) * _context->contentScale;
        return true;
    case Member::SkewX:
        frame->skewX = static_cast<float>(value);
        return true;
    case Member::SkewY:
        frame->skewY = static_cast<float>(value);
        return true;
    case Member::ScaleX:
        frame->scaleX = static_cast<float>(value);
        return true;
    case Member::ScaleY:
        frame->scaleY = static_cast<float>(value);
        return true;
    default:
        return false;
    }
}

// Numbers for the position, skews and scales went to framePlacement; any other value of theirs
// reads as absent.
void EventReader::frameMember(const Json& value) {
    // Null leaves the field alone, so a null TweenFrame does not turn tweening off.
    if (value.IsNull()) return;
    FrameData* frame = _frame;
    int whole = 0;
    switch (_key) {
    case Member::Z:
        readInt(value, frame->zOrder);
        break;
    case Member::TweenEasing:
        readInt(value, frame->tweenEasing);
        break;
    case Member::DisplayIndex:
        readInt(value, frame->displayIndex);
        break;
    case Member::BlendSrc:
        if (DictionaryHelper::numberAsInt(value, whole)) frame->blendFunc.src = static_cast<GLenum>(whole);
        break;
    case Member::BlendDst:
        if (DictionaryHelper::numberAsInt(value, whole)) frame->blendFunc.dst = static_cast<GLenum>(whole);
        break;
    case Member::TweenFrame:
        frame->isTween = value.IsTrue();
        break;
    case Member::Event:
        // Takes the full length, so a NUL inside the name is kept, unlike the names read through
        // assignText.
        if (value.IsString()) frame->eventName.assign(value.GetString(), value.GetStringLength());
        break;
    case Member::Duration:
        // Below version 0.3 a key frame takes its duration, from 0.3 on its index; the other
        // member is ignored.
        if (_context->dataVersion < 0.3f) readInt(value, frame->duration);
        break;
    case Member::FrameIndex:
        if (_context->dataVersion >= 0.3f) readInt(value, frame->frameIndex);
        break;
    default:
        break;
    }
}

} // namespace jsonevents

// False means only that the reader gave up, with the context's scale and version restored and no
// record handed on, so the caller can read the text another way. Failed text returns true with
// context->failed set.
bool readJsonEvents(const char* text, size_t length, ParseContext* context) {
    jsonevents::EventReader reader(context);
    switch (reader.read(text, length)) {
    case jsonevents::EventReader::Outcome::Read:
        return true;
    case jsonevents::EventReader::Outcome::Failed:
        context->failed = true;
        return true;
    case jsonevents::EventReader::Outcome::GaveUp:
        break;
    }
    return false;
}

} // namespace kite::studio
