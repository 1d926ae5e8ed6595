/*
 * Turns a JSON skeleton document into spSkeletonData, or into null with a reason in error. The
 * text is first parsed into a JSON tree; a Reader made for that one call then walks the tree
 * section by section, each section looking up names in lists filled by the sections before it.
 * Small typed helpers fetch members and throw Malformed on a wrong type or value, so the walking
 * code passes no error codes upwards. The throw destroys the Reader with its half-built data and
 * ends in readSkeletonData. A finished result holds raw pointers into itself and into the atlas.
 */
#include "skeleton/runtime/SkeletonJson.h"

#include "skeleton/runtime/Animation.h"
#include "skeleton/runtime/Atlas.h"
#include "skeleton/runtime/Glue.h"
#include "skeleton/runtime/Names.h"

#include <jsoncpp/json/json.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace spine {
namespace {

using Json = ::Json::Value;

// The value is a reference into the parsed document, so a Member must not outlive that document.
struct Member {
    std::string name;
    const Json& value;
};

// An object's members, in the document's key order as the parser keeps it.
std::vector<Member> members(const Json& object) {
    std::vector<Member> list;
    for (auto it = object.begin(); it != object.end(); ++it) list.push_back({it.name(), *it});
    return list;
}

// Thrown inside the reader only; readSkeletonData turns it into a null result.
struct Malformed {
    std::string reason;
};

// Being noreturn, it lets callers use a pointer or a digit straight after the check, with no dummy
// value for the failed case.
[[noreturn]] void fail(const std::string& reason) {
    throw Malformed{reason};
}

// Callers have checked that object is an object.
const Json* member(const Json& object, const char* key) {
    // An absent key gives a null pointer, but an explicit JSON null gives a pointer to a null
    // value. The helpers number, integer and flag refuse such a null, while text treats it as
    // absent.
    return object.find(key, key + std::strlen(key));
}

// The fallback serves only for a missing key; a present value of the wrong type is an error. Whole
// numbers such as 3 pass isDouble too.
float number(const Json& object, const char* key, float fallback) {
    const Json* value = member(object, key);
    if (!value) return fallback;
    if (!value->isDouble()) fail(std::string("not a number: ") + key);
    const double read = value->asDouble();
    // The limit lies far below the largest float, about 3.4e38, so the narrowing cannot overflow
    // and a later product with the scale has headroom: 1e30 times 100 is still finite.
    if (!std::isfinite(read) || std::fabs(read) > 1e30) fail(std::string("number out of range: ") + key);
    return static_cast<float>(read);
}

int integer(const Json& object, const char* key, int fallback) {
    const Json* value = member(object, key);
    if (!value) return fallback;
    // A real without a fraction passes isInt, so 2.0 reads as 2, while 2.5 or a value beyond the
    // int range fails.
    if (!value->isInt()) fail(std::string("not an integer: ") + key);
    return value->asInt();
}

bool flag(const Json& object, const char* key, bool fallback) {
    const Json* value = member(object, key);
    if (!value) return fallback;
    if (!value->isBool()) fail(std::string("not a boolean: ") + key);
    return value->asBool();
}

std::string text(const Json& object, const char* key, const std::string& fallback) {
    const Json* value = member(object, key);
    if (!value || value->isNull()) return fallback;
    if (!value->isString()) fail(std::string("not a string: ") + key);
    return value->asString();
}

std::string requiredName(const Json& object) {
    std::string name = text(object, "name", "");
    // A missing, a null and an empty name all arrive here as an empty string and are refused
    // alike.
    if (name.empty()) fail("missing name");
    return name;
}

// Returns its argument so that the check can sit inside a call or a loop header; what only names
// the place in the error.
const Json& objectOf(const Json& value, const char* what) {
    if (!value.isObject()) fail(std::string("not an object: ") + what);
    return value;
}

const Json& arrayOf(const Json& value, const char* what) {
    if (!value.isArray()) fail(std::string("not an array: ") + what);
    return value;
}

// "rrggbbaa" into four components 0..1.
void color(const Json& object, const char* key, float* out) {
    const Json* value = member(object, key);
    // An absent key leaves out as it was, so callers must fill it with their default first.
    if (!value) return;
    if (!value->isString() || value->asString().size() != 8) fail("bad colour");
    const std::string hex = value->asString();
    for (int i = 0; i < 4; ++i) {
        int byte = 0;
        for (int j = 0; j < 2; ++j) {
            const char c = hex[i * 2 + j];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                fail("bad colour");
            // The high digit comes first: "80" gives 8 * 16 + 0 = 128, stored as about 0.502, and
            // "ff" gives 255, stored as exactly 1.
            byte = byte * 16 + digit;
        }
        out[i] = static_cast<float>(byte) / 255.0f;
    }
}

// Only the string "stepped" is recognised. A missing curve, another string or an array gives
// Linear without an error.
spCurve curveOf(const Json& frame) {
    const Json* curve = member(frame, "curve");
    return curve && curve->isString() && curve->asString() == "stepped" ? spCurve::Stepped : spCurve::Linear;
}

// Builds one skeleton. It owns both the data and the animation under construction, so an exception
// thrown at any depth frees them along with the Reader.
class Reader {
public:
    Reader(const spAtlas* atlas, float scale) : _atlas(atlas), _scale(scale) {}

    std::unique_ptr<spSkeletonData> read(const Json& root) {
        objectOf(root, "document");
        _data = std::make_unique<spSkeletonData>();
        // An absent section leaves its list empty. The order of these steps matters: slots need
        // bones, skins need slots, and animations need bones, slots and events, or their name
        // lookups would fail.
        if (const Json* bones = member(root, "bones")) readBones(arrayOf(*bones, "bones"));
        if (const Json* slots = member(root, "slots")) readSlots(arrayOf(*slots, "slots"));
        if (const Json* skins = member(root, "skins")) readSkins(objectOf(*skins, "skins"));
        if (const Json* events = member(root, "events")) readEvents(objectOf(*events, "events"));
        if (const Json* animations = member(root, "animations"))
            for (const auto& animation : members(objectOf(*animations, "animations")))
                readAnimation(animation.name, objectOf(animation.value, "animation"));
        return std::move(_data);
    }

private:
    void readBones(const Json& bones) {
        for (const Json& entry : bones) {
            objectOf(entry, "bone");
            auto bone = std::make_unique<spBoneData>();
            bone->name = requiredName(entry);
            // Other entries refer to a bone by name alone, so two bones of one name would make
            // those references ambiguous.
            if (_data->findBone(bone->name)) fail("duplicate bone: " + bone->name);
            const std::string parent = text(entry, "parent", "");
            if (!parent.empty()) {
                // Only bones read before: a parent that comes later, or the bone itself, is refused.
                bone->parent = _data->findBone(parent);
                if (!bone->parent) fail("parent not before bone: " + bone->name);
            }
            // The index is the bone's position in the list. As parents are read first, a parent's
            // index is smaller than its children's, so a pass in list order meets parents first.
            bone->index = static_cast<int>(_data->bones.size());
            // The scale applies to distances only: with a scale of 0.5 an x of 10 becomes 5, while
            // rotation and the scale factors stay as written.
            bone->length = number(entry, "length", 0) * _scale;
            bone->x = number(entry, "x", 0) * _scale;
            bone->y = number(entry, "y", 0) * _scale;
            bone->rotation = number(entry, "rotation", 0);
            bone->scaleX = number(entry, "scaleX", 1);
            bone->scaleY = number(entry, "scaleY", 1);
            bone->inheritScale = flag(entry, "inheritScale", true);
            bone->inheritRotation = flag(entry, "inheritRotation", true);
            // Only the owning pointer moves. The bone keeps its address, so parent pointers to it
            // stay valid when the vector grows.
            _data->bones.push_back(std::move(bone));
        }
    }

    void readSlots(const Json& slots) {
        for (const Json& entry : slots) {
            objectOf(entry, "slot");
            auto slot = std::make_unique<spSlotData>();
            slot->name = requiredName(entry);
            if (_data->findSlot(slot->name)) fail("duplicate slot: " + slot->name);
            slot->boneData = _data->findBone(text(entry, "bone", ""));
            if (!slot->boneData) fail("slot without a bone: " + slot->name);
            // Opaque white stands when the slot gives no colour.
            float rgba[4] = {1, 1, 1, 1};
            color(entry, "color", rgba);
            slot->r = rgba[0], slot->g = rgba[1], slot->b = rgba[2], slot->a = rgba[3];
            slot->attachmentName = text(entry, "attachment", "");
            // Either form switches additive blending on; any other blend string is accepted and
            // leaves it off.
            slot->additiveBlending = flag(entry, "additive", false) || text(entry, "blend", "") == "additive";
            slot->index = static_cast<int>(_data->slots.size());
            _data->slots.push_back(std::move(slot));
        }
    }

    // Gives the index that skins, timelines and draw orders store in place of the name. An unknown
    // name ends the whole read, so callers need not check the result.
    int slotIndex(const std::string& name) const {
        const spSlotData* slot = _data->findSlot(name);
        if (!slot) fail("no slot: " + name);
        return slot->index;
    }

    int boneIndex(const std::string& name) const {
        const spBoneData* bone = _data->findBone(name);
        if (!bone) fail("no bone: " + name);
        return bone->index;
    }

    void readSkins(const Json& skins) {
        for (const auto& skinEntry : members(skins)) {
            auto skin = std::make_unique<spSkin>();
            skin->name = skinEntry.name;
            if (_data->findSkin(skin->name)) fail("duplicate skin: " + skin->name);
            for (const auto& slotEntry : members(objectOf(skinEntry.value, "skin"))) {
                const int slot = slotIndex(slotEntry.name);
                for (const auto& attachmentEntry : members(objectOf(slotEntry.value, "skin slot"))) {
                    auto attachment =
                        readAttachment(attachmentEntry.name, objectOf(attachmentEntry.value, "attachment"));
                    // The key is the name listed in the skin, not attachment->name, which the
                    // entry's own "name" may have replaced.
                    if (attachment) skin->attachments[{slot, attachmentEntry.name}] = std::move(attachment);
                }
            }
            // Taken before the owner moves into the list; the skin itself does not move, so the
            // pointer stays good as long as the data lives.
            if (skin->name == "default") _data->defaultSkin = skin.get();
            _data->skins.push_back(std::move(skin));
        }
    }

    // Null for kinds other than regions, which are skipped.
    std::unique_ptr<spAttachment> readAttachment(const std::string& key, const Json& entry) {
        // Tested first, so that a skipped kind needs neither a matching atlas region nor valid
        // placement fields.
        if (text(entry, "type", "region") != "region") return nullptr;
        auto region = std::make_unique<spRegionAttachment>();
        // Names fall back in a chain. An entry "head" with no other names looks for the region
        // "head"; with the name "head2" and no path it looks for "head2", yet stays listed under
        // "head".
        region->name = text(entry, "name", key);
        region->path = text(entry, "path", region->name);
        // The path comes from the document, so it has to pass this check before it is used for a
        // lookup.
        if (!isSafeRelativeName(region->path)) fail("unsafe attachment path: " + region->path);
        spAtlasRegion* atlasRegion = _atlas ? _atlas->findRegion(region->path) : nullptr;
        // Without an atlas every region attachment ends here, so only documents without region
        // attachments can then be read.
        if (!atlasRegion) fail("no region: " + region->path);
        region->rendererObject = atlasRegion;
        region->x = number(entry, "x", 0) * _scale;
        region->y = number(entry, "y", 0) * _scale;
        region->scaleX = number(entry, "scaleX", 1);
        region->scaleY = number(entry, "scaleY", 1);
        region->rotation = number(entry, "rotation", 0);
        // The default is scaled as well: 32 at a scale of 0.5 gives 16.
        region->width = number(entry, "width", 32) * _scale;
        region->height = number(entry, "height", 32) * _scale;
        // Both calls compute from the fields and the region set above, so they have to come last.
        // Code that changes those fields later must call them again.
        region->updateOffset();
        region->setUVs();
        return region;
    }

    void readEvents(const Json& events) {
        for (const auto& entry : members(events)) {
            const Json& body = objectOf(entry.value, "event");
            auto event = std::make_unique<spEventData>();
            event->name = entry.name;
            if (_data->findEvent(event->name)) fail("duplicate event: " + event->name);
            // These values are the fallbacks for event frames that do not give their own.
            event->intValue = integer(body, "int", 0);
            event->floatValue = number(body, "float", 0);
            event->stringValue = text(body, "string", "");
            _data->events.push_back(std::move(event));
        }
    }

    // A frame's time, at or after the frame before it.
    static float frameTime(const Json& frame, float& last) {
        objectOf(frame, "frame");
        const Json* time = member(frame, "time");
        if (!time) fail("frame without time");
        const float value = number(frame, "time", 0);
        // Equal times are allowed, falling ones are not: 0, 0.5, 0.5 passes and 0.5, 0.4 fails.
        // Callers start last at 0 for each timeline and pass the same variable for each of its
        // frames.
        if (value < 0 || value < last) fail("frame times out of order");
        last = value;
        return value;
    }

    // Reads the frames of one timeline in either of two ways. With keys, it takes count numbers
    // per frame, each with its own fallback and multiplied by valueScale; count must not exceed
    // the four places in values. With null keys it reads a colour, and count, fallbacks and
    // valueScale play no part. A translate frame with only x = 10, at a scale of 0.5, gives 5 and
    // 0.
    template <typename Timeline>
    void readCurveFrames(Timeline& timeline, const Json& frames, int count, const char* const* keys,
                         const float* fallbacks, float valueScale) {
        float last = 0;
        for (const Json& frame : arrayOf(frames, "frames")) {
            const float time = frameTime(frame, last);
            // Reset for each frame, so a colour frame without a colour is opaque white rather than
            // a repeat of the frame before.
            float values[4] = {1, 1, 1, 1};
            if (!keys) color(frame, "color", values);
            for (int i = 0; keys && i < count; ++i)
                values[i] = number(frame, keys[i], fallbacks[i]) * valueScale;
            timeline.addFrame(time, values, curveOf(frame));
        }
    }

    void readBoneTimelines(spAnimation& animation, const Json& bones) {
        static const char* const kAngle[] = {"angle"};
        static const char* const kXY[] = {"x", "y"};
        static const float kZero[] = {0, 0};
        static const float kOne[] = {1, 1};
        for (const auto& boneEntry : members(objectOf(bones, "bone timelines"))) {
            const int bone = boneIndex(boneEntry.name);
            for (const auto& timelineEntry : members(objectOf(boneEntry.value, "bone timeline"))) {
                const std::string kind = timelineEntry.name;
                std::unique_ptr<spCurveTimeline> timeline;
                if (kind == "rotate") {
                    auto rotate = std::make_unique<spRotateTimeline>(bone);
                    readCurveFrames(*rotate, timelineEntry.value, 1, kAngle, kZero, 1);
                    timeline = std::move(rotate);
                } else if (kind == "translate") {
                    auto translate = std::make_unique<spTranslateTimeline>(bone);
                    // Translations are distances and take the scale; angles and scale factors are
                    // passed with 1. A missing x or y means 0 here but 1 in a scale timeline.
                    readCurveFrames(*translate, timelineEntry.value, 2, kXY, kZero, _scale);
                    timeline = std::move(translate);
                } else if (kind == "scale") {
                    auto scaleTimeline = std::make_unique<spScaleTimeline>(bone);
                    readCurveFrames(*scaleTimeline, timelineEntry.value, 2, kXY, kOne, 1);
                    timeline = std::move(scaleTimeline);
                } else {
                    // An unknown kind is dropped before its frames are looked at, so errors inside
                    // it go unnoticed.
                    continue;
                }
                add(animation, std::move(timeline));
            }
        }
    }

    void readSlotTimelines(spAnimation& animation, const Json& slots) {
        for (const auto& slotEntry : members(objectOf(slots, "slot timelines"))) {
            const int slot = slotIndex(slotEntry.name);
            for (const auto& timelineEntry : members(objectOf(slotEntry.value, "slot timeline"))) {
                const std::string kind = timelineEntry.name;
                if (kind == "color") {
                    auto timeline = std::make_unique<spColorTimeline>(slot);
                    readCurveFrames(*timeline, timelineEntry.value, 4, nullptr, nullptr, 1);
                    add(animation, std::move(timeline));
                } else if (kind == "attachment") {
                    auto timeline = std::make_unique<spAttachmentTimeline>(slot);
                    float last = 0;
                    for (const Json& frame : arrayOf(timelineEntry.value, "frames")) {
                        // times and names are parallel: entry i of one belongs to entry i of the
                        // other, so both must grow together. A frame with a missing or null name
                        // stores an empty one.
                        timeline->times.push_back(frameTime(frame, last));
                        timeline->names.push_back(text(frame, "name", ""));
                    }
                    add(animation, std::move(timeline));
                }
            }
        }
    }

    void readEventFrames(spAnimation& animation, const Json& frames) {
        auto timeline = std::make_unique<spEventTimeline>();
        float last = 0;
        for (const Json& frame : arrayOf(frames, "event frames")) {
            auto event = std::make_unique<spEvent>();
            event->time = frameTime(frame, last);
            // Points into the skeleton data's own event list, so the animation must not outlive
            // that data.
            event->data = _data->findEvent(text(frame, "name", ""));
            if (!event->data) fail("no event: " + text(frame, "name", ""));
            // A value left out of the frame comes from the event's definition: a definition with
            // int 5 gives 5 unless the frame has its own int.
            event->intValue = integer(frame, "int", event->data->intValue);
            event->floatValue = number(frame, "float", event->data->floatValue);
            event->stringValue = text(frame, "string", event->data->stringValue);
            timeline->events.push_back(std::move(event));
        }
        add(animation, std::move(timeline));
    }

    // Offsets move named slots from their setup place; the others keep their order around them.
    std::vector<int> drawOrder(const Json& offsets) {
        // order maps a draw position to a slot index, with -1 for a free position. Take slots 0 to
        // 3 and one offset of 2 for slot 1: slot 0 goes to unchanged, slot 1 takes position 3,
        // then slots 2 and 3 go to unchanged. Filling the free positions from the back gives 0, 2,
        // 3, 1.
        const int count = static_cast<int>(_data->slots.size());
        std::vector<int> order(static_cast<size_t>(count), -1);
        std::vector<int> unchanged;
        int original = 0;
        for (const Json& offset : arrayOf(offsets, "offsets")) {
            objectOf(offset, "offset");
            const int slot = slotIndex(text(offset, "slot", ""));
            // original has already passed every slot handled so far, so this refuses a slot listed
            // twice as well as one listed too early.
            if (slot < original) fail("draw-order offsets out of slot order");
            while (original != slot) unchanged.push_back(original++);
            // The offset counts from the slot's setup position, not from where earlier moves would
            // have pushed it. An offset of 0 pins the slot in place.
            const long target = static_cast<long>(original) + integer(offset, "offset", 0);
            if (target < 0 || target >= count || order[static_cast<size_t>(target)] != -1)
                fail("draw-order offset out of range");
            order[static_cast<size_t>(target)] = original++;
        }
        while (original < count) unchanged.push_back(original++);
        // Going backwards matches taking from the end of unchanged, which keeps those slots in
        // their setup order.
        for (int i = count - 1; i >= 0; --i) {
            if (order[static_cast<size_t>(i)] != -1) continue;
            if (unchanged.empty()) fail("draw order is not a permutation");
            order[static_cast<size_t>(i)] = unchanged.back();
            unchanged.pop_back();
        }
        // Confirms that each slot appears exactly once, so that users of the order can index the
        // slots with it.
        std::vector<bool> seen(static_cast<size_t>(count), false);
        for (int index : order) {
            if (index < 0 || index >= count || seen[static_cast<size_t>(index)])
                fail("draw order is not a permutation");
            seen[static_cast<size_t>(index)] = true;
        }
        return order;
    }

    void readDrawOrderFrames(spAnimation& animation, const Json& frames) {
        auto timeline = std::make_unique<spDrawOrderTimeline>();
        float last = 0;
        for (const Json& frame : arrayOf(frames, "draw-order frames")) {
            timeline->times.push_back(frameTime(frame, last));
            const Json* offsets = member(frame, "offsets");
            // Without offsets the stored order is empty; with them, even an empty list, it has one
            // entry per slot. Users of the timeline must handle both.
            timeline->orders.push_back(offsets ? drawOrder(*offsets) : std::vector<int>());
        }
        add(animation, std::move(timeline));
    }

    void readAnimation(const std::string& name, const Json& body) {
        if (_data->findAnimation(name)) fail("duplicate animation: " + name);
        _animation = std::make_unique<spAnimation>();
        _animation->name = name;
        if (const Json* bones = member(body, "bones")) readBoneTimelines(*_animation, *bones);
        if (const Json* slots = member(body, "slots")) readSlotTimelines(*_animation, *slots);
        if (const Json* events = member(body, "events")) readEventFrames(*_animation, *events);
        const Json* order = member(body, "drawOrder");
        // Both spellings of the key are read; "drawOrder" wins when both are present.
        if (!order) order = member(body, "draworder");
        if (order) readDrawOrderFrames(*_animation, *order);
        _data->animations.push_back(std::move(_animation));
    }

    void add(spAnimation& animation, std::unique_ptr<spTimeline> timeline) {
        // The last frame time has to be read before the timeline is moved away. The animation
        // lasts as long as its longest timeline.
        animation.duration = std::max(animation.duration, timeline->lastFrameTime());
        animation.timelines.push_back(std::move(timeline));
    }

    const spAtlas* _atlas;
    float _scale;
    std::unique_ptr<spSkeletonData> _data;
    std::unique_ptr<spAnimation> _animation;
};

} // namespace

std::unique_ptr<spSkeletonData> spSkeletonJson::readSkeletonDataFile(const std::string& path) {
    std::string json;
    if (!readWholeFile(path, json)) {
        error = "cannot read " + path;
        return nullptr;
    }
    // Sets error afresh, so after a successful read it is empty.
    return readSkeletonData(json.data(), json.size());
}

std::unique_ptr<spSkeletonData> spSkeletonJson::readSkeletonData(const char* json, size_t length) {
    error.clear();
    // A NaN or infinite scale would spread into every length and position, so it is refused before
    // parsing, with the same message as a null buffer.
    if (!json || !std::isfinite(scale)) {
        error = "no data";
        return nullptr;
    }
    ::Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // Bounds the nesting depth. The parser throws beyond it instead of returning false, which is
    // why the parse call has a catch of its own.
    builder["stackLimit"] = 200;
    // Text after the end of the document makes the parse fail.
    builder["failIfExtra"] = true;
    // A repeated key is a parse error, so a second entry cannot silently replace the first.
    builder["rejectDupKeys"] = true;
    const std::unique_ptr<::Json::CharReader> parser(builder.newCharReader());
    ::Json::Value document;
    std::string parseErrors;
    try {
        if (!parser->parse(json, json + length, &document, &parseErrors)) {
            error = "not JSON";
            return nullptr;
        }
    } catch (const std::exception&) {
        error = "not JSON";
        return nullptr;
    }
    try {
        // The scale is copied at this point, so it must be set before the call; changing it later
        // does not affect data already read.
        return Reader(_atlas, scale).read(document);
    } catch (const Malformed& malformed) {
        error = malformed.reason;
        return nullptr;
    } catch (const std::exception& wrongType) {
        // Malformed does not derive from std::exception, so this second handler takes what the
        // libraries throw, such as a failed conversion in the JSON tree.
        error = wrongType.what();
        return nullptr;
    }
}

} // namespace spine
