// Armature JSON: rest transforms, skins and colours, radians, rules by the armature's version.
// This reader walks the parsed document; the event reader (JsonEventReader.h) reads the usual
// layout without one.
#include "document/Json.h"

#include "armature/JsonArmatureReaders.h"
#include "document/DictionaryHelper.h"

#include <GLES2/gl2.h>

#include <string_view>
#include <vector>

namespace kite::studio {
namespace {

using Json = rapidjson::Value;

// Type-checked reads with defaults: a member of another type reads as absent.
DictionaryHelper& dictionary() {
    return *DictionaryHelper::getInstance();
}

bool has(const Json& object, const char* key) {
    return dictionary().checkObjectExist(object, key);
}

float floatOf(const Json& object, const char* key, float fallback) {
    return dictionary().getFloatValue(object, key, fallback);
}

int intOf(const Json& object, const char* key, int fallback) {
    return dictionary().getIntValue(object, key, fallback);
}

bool boolOf(const Json& object, const char* key, bool fallback) {
    return dictionary().getBooleanValue(object, key, fallback);
}

// When the helper returns null, out keeps the value it had, so a record keeps whatever its
// constructor gave that member.
void readString(const Json& object, const char* key, std::string& out) {
    if (const char* text = dictionary().getStringValue(object, key)) out = text;
}

// Null stands for a missing member and for one that is not an array alike, so callers need one
// test. The pointer leads into the parsed document and is good only while that document lives.
const Json* arrayOf(const Json& object, const char* key) {
    const Json& value = dictionary().getSubDictionary(object, key);
    return value.IsArray() ? &value : nullptr;
}

// A missing list means no calls. Elements are handed on in document order and unchecked, so
// whatever each does must cope with an element that is not an object.
template <typename Each>
void forEach(const Json& object, const char* key, Each each) {
    if (const Json* list = arrayOf(object, key))
        for (const Json& element : list->GetArray()) each(element);
}

// Walks the tree from the root down, building one record per object. The context carries the
// content scale and the armature's version from one step to later ones, so the order of the reads
// in here matters.
class JsonReader {
public:
    explicit JsonReader(ParseContext* context) : _context(context) {}

    void read(const Json& root) {
        // Has to come before any record: readPlacement and readFrame multiply positions by it as
        // they read. With a scale of 0.5, an x of 40 is stored as 20.
        _context->contentScale = floatOf(root, "content_scale", 1.0f);
        forEach(root, "armature_data",
                [&](const Json& e) { DataReaderHelper::insertArmature(readArmature(e), _context); });
        // Needs the armatures read first, since readFrame goes by the version readArmature leaves
        // in the context. With several armatures in one file, the last one's version governs the
        // frames of every animation.
        forEach(root, "animation_data",
                [&](const Json& e) { DataReaderHelper::insertAnimation(readAnimation(e), _context); });
        forEach(root, "texture_data",
                [&](const Json& e) { DataReaderHelper::insertTexture(readTexture(e), _context); });
        if (!DataReaderHelper::autoLoadsSheets(_context)) return;
        if (const Json* sheets = arrayOf(root, "config_file_path"))
            for (const Json& sheet : sheets->GetArray()) {
                // The first entry that is not a string ends the list rather than being passed
                // over: ["a", 3, "b"] adds only "a".
                if (!sheet.IsString()) break;
                DataReaderHelper::addSheet(sheet.GetString(), _context);
            }
    }

private:
    ArmatureData* readArmature(const Json& object) {
        auto* armature = new ArmatureData();
        readString(object, "name", armature->name);
        // An armature with no version counts as 0.1, which puts it under the oldest rules: bone
        // and frame colours are ignored and frames are placed by duration.
        armature->dataVersion = floatOf(object, "version", 0.1f);
        // Set before the bones are read, because readTransform looks at it to decide whether a
        // bone's colour counts.
        _context->dataVersion = armature->dataVersion;
        forEach(object, "bone_data",
                [&](const Json& e) { adoptRecord(armature, &ArmatureData::addBoneData, readBone(e)); });
        return armature;
    }

    // Position, skew and scale; a skin's skews default to 1.
    void readPlacement(BaseData& record, const Json& object, float skewFallback) const {
        // Only the position takes the content scale; skews and scale factors are stored as the
        // file gives them.
        record.x = floatOf(object, "x", 0) * _context->contentScale;
        record.y = floatOf(object, "y", 0) * _context->contentScale;
        record.skewX = floatOf(object, "kX", skewFallback);
        record.skewY = floatOf(object, "kY", skewFallback);
        record.scaleX = floatOf(object, "cX", 1.0f);
        record.scaleY = floatOf(object, "cY", 1.0f);
    }

    void readTransform(BaseData& record, const Json& object) {
        readPlacement(record, object, 0);
        record.zOrder = intOf(object, "z", 0);
        // Below version 1.1 a colour is ignored even if the file has one, and the record keeps its
        // default colour fields.
        if (_context->dataVersion >= 1.1f) readColour(record, dictionary().getSubDictionary(object, "color"));
    }

    static void readColour(BaseData& record, const Json& colour) {
        // Without a colour object isUseColorInfo is left alone, so the flag tells a record with
        // its own colour from one without.
        if (!colour.IsObject()) return;
        record.isUseColorInfo = true;
        // Each missing channel counts as full: {"r": 10} gives red 10 and 255 for green, blue and
        // alpha.
        record.a = intOf(colour, "a", 255);
        record.r = intOf(colour, "r", 255);
        record.g = intOf(colour, "g", 255);
        record.b = intOf(colour, "b", 255);
    }

    BoneData* readBone(const Json& object) {
        auto* bone = new BoneData();
        readTransform(*bone, object);
        readString(object, "name", bone->name);
        readString(object, "parent", bone->parentName);
        forEach(object, "display_data",
                [&](const Json& e) { adoptRecord(bone, &BoneData::addDisplayData, readDisplay(e)); });
        return bone;
    }

    // The type is settled first because it decides which class of record is made and which members
    // are read. A display with no type is taken as a sprite.
    DisplayData* readDisplay(const Json& object) {
        const int type = intOf(object, "displayType", CS_DISPLAY_SPRITE);
        DisplayData* display = nullptr;
        if (type == CS_DISPLAY_PARTICLE) {
            display = new ParticleDisplayData();
            std::string plist;
            readString(object, "plist", plist);
            // With no plist the particle record is still returned, just with no file set, so the
            // bone's display indices do not shift.
            if (!plist.empty()) DataReaderHelper::setParticleFile(display, plist, _context);
        } else if (type == CS_DISPLAY_ARMATURE) {
            display = new ArmatureDisplayData();
            readString(object, "name", display->displayName);
        } else {
            // Also takes type numbers that match none of the cases. Such a display gets a sprite
            // record whose name and skin keep their defaults.
            auto* sprite = new SpriteDisplayData();
            display = sprite;
            if (type == CS_DISPLAY_SPRITE) {
                readString(object, "name", sprite->displayName);
                const Json* skins = arrayOf(object, "skin_data");
                // Only the first skin is used and later ones are ignored. The emptiness test must
                // come before the index, since rapidjson does not allow indexing past the end of
                // an array.
                if (skins && !skins->Empty() && (*skins)[0].IsObject())
                    readPlacement(sprite->skinData, (*skins)[0], 1.0f);
            }
        }
        // Stored as read, even when the number matched no case, so displayType and not the
        // record's class tells such a display from a sprite.
        display->displayType = type;
        return display;
    }

    AnimationData* readAnimation(const Json& object) {
        auto* animation = new AnimationData();
        readString(object, "name", animation->name);
        forEach(object, "mov_data",
                [&](const Json& e) { adoptRecord(animation, &AnimationData::addMovement, readMovement(e)); });
        return animation;
    }

    MovementData* readMovement(const Json& object) {
        auto* movement = new MovementData();
        readString(object, "name", movement->name);
        movement->loop = boolOf(object, "lp", true);
        movement->durationTween = intOf(object, "drTW", 0);
        movement->durationTo = intOf(object, "to", 0);
        movement->duration = intOf(object, "dr", 0);
        // The scale counts only beside a duration: {"dr": 10, "sc": 2} gives 2, while {"sc": 2}
        // alone gives 1.
        movement->scale = has(object, "dr") ? floatOf(object, "sc", 1.0f) : 1.0f;
        movement->tweenEasing = intOf(object, "twE", 0);
        forEach(object, "mov_bone_data", [&](const Json& e) {
            adoptRecord(movement, &MovementData::addMovementBoneData, readMovementBone(e));
        });
        return movement;
    }

    MovementBoneData* readMovementBone(const Json& object) {
        auto* track = new MovementBoneData();
        track->delay = floatOf(object, "dl", 0);
        readString(object, "name", track->name);
        forEach(object, "frame_data",
                [&](const Json& e) { DataReaderHelper::addFrame(track, readFrame(e), _context); });
        // Comes after the last addFrame and once per track, including a track with no frames.
        DataReaderHelper::finishTrack(track, _context);
        return track;
    }

    // Frames are most of a file: their members are read in one pass, with the checks of the
    // accessors (a member of another type, or null, reads as absent).
    FrameData* readFrame(const Json& object) {
        auto* frame = new FrameData();
        // An element that is not an object still yields a frame, with default values, and the
        // caller adds it to the track like any other.
        if (!object.IsObject()) return frame;
        // Picks which of two members places a frame. At version 0.2 "dr" is read and "fi" ignored;
        // from 0.3 on it is the other way round.
        const bool byDuration = _context->dataVersion < 0.3f;
        const bool withColour = _context->dataVersion >= 1.1f;
        for (const auto& member : object.GetObject()) {
            const Json& value = member.value;
            if (value.IsNull()) continue;
            // Views the name inside the document by pointer and length, so the comparisons below
            // copy nothing.
            const std::string_view key(member.name.GetString(), member.name.GetStringLength());
            // These hold a number that must be scaled or cast before it is stored; the frame is
            // written only if the conversion succeeds, so otherwise its default stays.
            float number = 0;
            int whole = 0;
            if (key == "x") {
                if (DictionaryHelper::numberAsFloat(value, number))
                    frame->x = number * _context->contentScale;
            } else if (key == "y") {
                if (DictionaryHelper::numberAsFloat(value, number))
                    frame->y = number * _context->contentScale;
            } else if (key == "z") {
                if (DictionaryHelper::numberAsInt(value, whole)) frame->zOrder = whole;
            } else if (key == "kX") {
                DictionaryHelper::numberAsFloat(value, frame->skewX);
            } else if (key == "kY") {
                DictionaryHelper::numberAsFloat(value, frame->skewY);
            } else if (key == "cX") {
                DictionaryHelper::numberAsFloat(value, frame->scaleX);
            } else if (key == "cY") {
                DictionaryHelper::numberAsFloat(value, frame->scaleY);
            } else if (key == "color") {
                if (withColour) readColour(*frame, value);
            } else if (key == "twE") {
                DictionaryHelper::numberAsInt(value, frame->tweenEasing);
            } else if (key == "dI") {
                DictionaryHelper::numberAsInt(value, frame->displayIndex);
            } else if (key == "bd_src") {
                if (DictionaryHelper::numberAsInt(value, whole))
                    frame->blendFunc.src = static_cast<GLenum>(whole);
            } else if (key == "bd_dst") {
                if (DictionaryHelper::numberAsInt(value, whole))
                    frame->blendFunc.dst = static_cast<GLenum>(whole);
            } else if (key == "tweenFrame") {
                frame->isTween = value.IsTrue();
            } else if (key == "evt") {
                // Assigned by length, so an escaped null character within the text does not cut it
                // short.
                if (value.IsString()) frame->eventName.assign(value.GetString(), value.GetStringLength());
            } else if (key == "dr") {
                if (byDuration) DictionaryHelper::numberAsInt(value, frame->duration);
            } else if (key == "fi") {
                if (!byDuration) DictionaryHelper::numberAsInt(value, frame->frameIndex);
            } else if (key == "twEP" && value.IsArray()) {
                std::vector<float> values;
                // An element that is not a number becomes 0 instead of being dropped, which keeps
                // later parameters in their positions: [1, "a", 3] gives 1, 0, 3. An empty list
                // passes a count of 0, and data() may then be null.
                for (const Json& p : value.GetArray())
                    values.push_back(p.IsNumber() ? static_cast<float>(p.GetDouble()) : 0.0f);
                frame->setEasingParams(values.data(), static_cast<int>(values.size()));
            }
        }
        return frame;
    }

    // Sizes, pivots and contour points are stored without the content scale, unlike the positions
    // of bones, skins and frames.
    TextureData* readTexture(const Json& object) {
        auto* texture = new TextureData();
        readString(object, "name", texture->name);
        texture->width = floatOf(object, "width", 0);
        texture->height = floatOf(object, "height", 0);
        texture->pivotX = floatOf(object, "pX", 0);
        texture->pivotY = floatOf(object, "pY", 0);
        forEach(object, "contour_data", [&](const Json& e) {
            auto* contour = new ContourData();
            // Adds the vertices last to first, reversing the file's order. The index is unsigned,
            // so it is tested before it is lowered: a size of 3 visits 2, 1, 0 and an empty list
            // visits nothing. A contour with no vertex list is still added, empty.
            if (const Json* vertices = arrayOf(e, "vertex"))
                for (rapidjson::SizeType i = vertices->Size(); i-- > 0;) {
                    const Json& v = (*vertices)[i];
                    contour->addVertex(kite::Vec2(floatOf(v, "x", 0), floatOf(v, "y", 0)));
                }
            adoptRecord(texture, &TextureData::addContourData, contour);
        });
        return texture;
    }

    ParseContext* _context;
};

} // namespace

// A parse error or a root that is not an object, such as [], sets the failed flag before any
// record is inserted. The tree dies on return; names outlive it because readString copies them.
void readJsonDocument(const char* text, size_t length, ParseContext* context) {
    rapidjson::Document document;
    if (!parseJson(document, text, length) || !document.IsObject()) {
        context->failed = true;
        return;
    }
    JsonReader(context).read(document);
}

void DataReaderHelper::parseJsonData(const std::string& text, ParseContext* context) {
    size_t start = 0;
    // Skips a UTF-8 byte order mark: 10 bytes that begin with one are read as 7 from offset 3. The
    // casts matter where char is signed, as 0xEF would then compare as a negative number.
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        start = 3;
    // A false result leaves the context as it was, so the second reader starts afresh on the same
    // text and nothing is added twice.
    if (!readJsonEvents(text.data() + start, text.size() - start, context))
        readJsonDocument(text.data() + start, text.size() - start, context);
}

} // namespace kite::studio
