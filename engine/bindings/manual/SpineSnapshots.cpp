/*
 * Copies skeletal runtime records into plain script objects made of numbers, text and nested
 * snapshots. A small builder adds the properties, remembers the first failure and hands back
 * either the whole object or null. Nested records are built first and kept in roots, because any
 * later allocation may start a garbage collection. Parent chains are collected into a list and
 * built by a loop, while track entries are followed by recursion that a shared list of visited
 * entries keeps finite. The caller must have entered a realm, as new objects are created in it.
 */
#include "bindings/manual/SpineSnapshots.h"

#include "bindings/Conversions.h"

#include "skeleton/runtime/Animation.h"

#include <string>
#include <vector>

namespace kite::script {

namespace {

// One snapshot object: properties defined in order, enumerable and permanent; any failure makes
// the whole snapshot null.
class Snapshot {
public:
    // If the object cannot be created, ok starts false, the property calls define nothing and done
    // gives null.
    explicit Snapshot(JSContext* cx) : _cx(cx), _object(cx, JS_NewPlainObject(cx)), _value(cx) {
        _ok = _object != nullptr;
    }

    Snapshot& value(const char* name, const JS::Value& v) {
        // The value is put in a root first, because defining a property may allocate and collect
        // an unrooted one.
        _value = v;
        // The first failure sticks: properties after it are not defined, so a half-filled object
        // is never returned.
        if (_ok) _ok = JS_DefineProperty(_cx, _object, name, _value, JSPROP_ENUMERATE | JSPROP_PERMANENT);
        return *this;
    }
    Snapshot& number(const char* name, double v) {
        // The engine packs type tags into the bits of NaN values, so a NaN with unusual bits could
        // be read as another type. Canonicalising replaces it with the one plain NaN.
        return value(name, JS::NumberValue(JS::CanonicalizeNaN(v)));
    }
    Snapshot& integer(const char* name, int v) { return value(name, JS::Int32Value(v)); }
    Snapshot& text(const char* name, const std::string& v) {
        return value(name, std_string_to_jsval(_cx, v));
    }
    // Empty text stands for none.
    Snapshot& optionalText(const char* name, const std::string& v) {
        return v.empty() ? value(name, JS::NullValue()) : text(name, v);
    }

    JS::Value done() {
        if (_ok) return JS::ObjectValue(*_object);
        // The exception is cleared because null is the whole report of a failure. Left pending, it
        // would surface in the caller, which goes on to build other objects.
        JS_ClearPendingException(_cx);
        return JS::NullValue();
    }

private:
    JSContext* _cx;
    // Rooted members must be released in reverse order of creation, so a Snapshot may live only on
    // the stack, as the temporaries below do.
    JS::RootedObject _object;
    JS::RootedValue _value;
    bool _ok = false;
};

bool isRootBoneData(const spine::spBoneData& data) {
    // Either test ends a chain: a record named "root" stops it even if it has a parent, and a
    // record without a parent stops it whatever its name.
    return data.name == "root" || !data.parent;
}

JS::Value boneDataWithParent(JSContext* cx, const spine::spBoneData& data, JS::HandleValue parent) {
    return Snapshot(cx)
        .text("name", data.name)
        .value("parent", parent)
        .number("length", data.length)
        .number("x", data.x)
        .number("y", data.y)
        .number("rotation", data.rotation)
        .number("scaleX", data.scaleX)
        .number("scaleY", data.scaleY)
        .integer("inheritScale", data.inheritScale ? 1 : 0)
        .integer("inheritRotation", data.inheritRotation ? 1 : 0)
        .done();
}

JS::Value boneWithParent(JSContext* cx, const spine::spBone& bone, JS::HandleValue parent) {
    // Every bone carries its own full data chain. For three bones whose data has the same parents,
    // the root's bone data has one level, the next two and the last three: six data snapshots in
    // all.
    JS::RootedValue data(cx, spine_bone_data_to_jsval(cx, bone.data));
    return Snapshot(cx)
        .value("data", data)
        .value("parent", parent)
        .number("x", bone.x)
        .number("y", bone.y)
        .number("rotation", bone.rotation)
        .number("scaleX", bone.scaleX)
        .number("scaleY", bone.scaleY)
        .number("m00", bone.m00)
        .number("m01", bone.m01)
        .number("worldX", bone.worldX)
        .number("m10", bone.m10)
        .number("m11", bone.m11)
        .number("worldY", bone.worldY)
        .number("worldRotation", bone.worldRotation)
        .number("worldScaleX", bone.worldScaleX)
        .number("worldScaleY", bone.worldScaleY)
        .done();
}

// Builds a parent chain from the root down, so no chain is walked by recursion.
template <class Record, class Build, class Parent>
JS::Value chain(JSContext* cx, const Record* record, Parent parentOf, Build build) {
    std::vector<const Record*> records;
    // The starting record goes in first and the root last. For hand, arm and root the list is in
    // that order, and the loop below builds root, arm, hand; the hand's snapshot is the result. A
    // null record leaves the list empty and gives null.
    for (const Record* at = record; at; at = parentOf(*at)) records.push_back(at);
    JS::RootedValue snapshot(cx, JS::NullValue());
    // The index is tested before it is lowered, so the loop ends cleanly at 0 although size_t
    // cannot go negative.
    for (size_t i = records.size(); i-- > 0;) {
        // The snapshot built last becomes the parent of the next. If one build fails, its child
        // gets a null parent and the chain goes on.
        JS::RootedValue parent(cx, snapshot);
        snapshot = build(cx, *records[i], parent);
    }
    return snapshot;
}

// Entries met so far in one track-entry snapshot; a snapshot holds at most kMaxEntries.
struct EntryWalk {
    static constexpr size_t kMaxEntries = 1024;
    std::vector<const spine::spTrackEntry*> seen;

    bool admits(const spine::spTrackEntry* entry) const {
        // Each nested call adds one entry before going deeper, so this limit also bounds the depth
        // of the recursion. A link beyond it reads null.
        if (seen.size() >= kMaxEntries) return false;
        for (const spine::spTrackEntry* s : seen)
            if (s == entry) return false;
        return true;
    }
};

JS::Value trackEntry(JSContext* cx, const spine::spTrackEntry* entry, EntryWalk& walk) {
    if (!entry || !walk.admits(entry)) return JS::NullValue();
    // Marked before its links are followed, which is what breaks cycles. If A's next is B and B's
    // previous is A, then B's snapshot shows null as its previous.
    walk.seen.push_back(entry);
    JS::RootedValue animation(cx, spine_animation_to_jsval(cx, entry->animation));
    // The next side is walked completely before the previous side. An entry reachable from both
    // therefore appears under next and is null where it is met again.
    JS::RootedValue next(cx, trackEntry(cx, entry->next, walk));
    JS::RootedValue previous(cx, trackEntry(cx, entry->previous, walk));
    return Snapshot(cx)
        .number("delay", entry->delay)
        .number("time", entry->time)
        .number("lastTime", entry->lastTime)
        .number("endTime", entry->endTime)
        .number("timeScale", entry->timeScale)
        .number("mixTime", entry->mixTime)
        .number("mixDuration", entry->mixDuration)
        .value("animation", animation)
        .value("next", next)
        .value("previous", previous)
        .done();
}

int timelineKind(const spine::spTimeline& timeline) {
    // The first matching class decides, and a timeline that matches none of these falls through to
    // the last number.
    if (dynamic_cast<const spine::spRotateTimeline*>(&timeline)) return 0;
    if (dynamic_cast<const spine::spTranslateTimeline*>(&timeline)) return 1;
    if (dynamic_cast<const spine::spScaleTimeline*>(&timeline)) return 2;
    if (dynamic_cast<const spine::spColorTimeline*>(&timeline)) return 3;
    if (dynamic_cast<const spine::spAttachmentTimeline*>(&timeline)) return 4;
    if (dynamic_cast<const spine::spEventTimeline*>(&timeline)) return 5;
    return 6;
}

} // namespace

JS::Value spine_event_data_to_jsval(JSContext* cx, const spine::spEventData* data) {
    if (!data) return JS::NullValue();
    return Snapshot(cx)
        .text("name", data->name)
        .integer("intValue", data->intValue)
        .number("floatValue", data->floatValue)
        .optionalText("stringValue", data->stringValue)
        .done();
}

JS::Value spine_event_to_jsval(JSContext* cx, const spine::spEvent* event) {
    if (!event) return JS::NullValue();
    // The event's own values stand beside those of its data, which stay under "data"; neither
    // overrides the other.
    JS::RootedValue data(cx, spine_event_data_to_jsval(cx, event->data));
    return Snapshot(cx)
        .value("data", data)
        .integer("intValue", event->intValue)
        .number("floatValue", event->floatValue)
        .optionalText("stringValue", event->stringValue)
        .done();
}

JS::Value spine_bone_data_to_jsval(JSContext* cx, const spine::spBoneData* data) {
    return chain(
        cx, data, [](const spine::spBoneData& d) { return isRootBoneData(d) ? nullptr : d.parent; },
        &boneDataWithParent);
}

JS::Value spine_bone_to_jsval(JSContext* cx, const spine::spBone* bone) {
    return chain(
        cx, bone,
        [](const spine::spBone& b) -> const spine::spBone* {
            // Missing data is tested first because the name is read through it. A bone without
            // data ends the chain and shows null as its data.
            return !b.data || b.data->name == "root" ? nullptr : b.parent;
        },
        &boneWithParent);
}

// Holds the numbers of bones and slots, not the records, so a slot's snapshot can include its
// skeleton without copying the whole skeleton.
JS::Value spine_skeleton_to_jsval(JSContext* cx, const spine::spSkeleton* skeleton) {
    if (!skeleton) return JS::NullValue();
    // The runtime keeps no flip flags: they read 0.
    return Snapshot(cx)
        .number("x", skeleton->x)
        .number("y", skeleton->y)
        .number("flipX", 0)
        .number("flipY", 0)
        .number("time", skeleton->time)
        .integer("boneCount", skeleton->boneCount())
        .integer("slotCount", skeleton->slotCount())
        .done();
}

JS::Value spine_attachment_to_jsval(JSContext* cx, const spine::spAttachment* attachment) {
    if (!attachment) return JS::NullValue();
    return Snapshot(cx).text("name", attachment->name).integer("type", int(attachment->type)).done();
}

JS::Value spine_slot_data_to_jsval(JSContext* cx, const spine::spSlotData* data) {
    if (!data) return JS::NullValue();
    JS::RootedValue boneData(cx, spine_bone_data_to_jsval(cx, data->boneData));
    return Snapshot(cx)
        .text("name", data->name)
        .optionalText("attachmentName", data->attachmentName)
        .number("r", data->r)
        .number("g", data->g)
        .number("b", data->b)
        .number("a", data->a)
        .integer("additiveBlending", data->additiveBlending ? 1 : 0)
        .value("boneData", boneData)
        .done();
}

JS::Value spine_slot_to_jsval(JSContext* cx, const spine::spSlot* slot) {
    if (!slot) return JS::NullValue();
    // Each nested snapshot sits in its own root, since building the next one may collect garbage.
    // A slot without an attachment gets null for that property.
    JS::RootedValue bone(cx, spine_bone_to_jsval(cx, slot->bone));
    JS::RootedValue skeleton(cx, spine_skeleton_to_jsval(cx, slot->skeleton));
    JS::RootedValue attachment(cx, spine_attachment_to_jsval(cx, slot->attachment));
    JS::RootedValue data(cx, spine_slot_data_to_jsval(cx, slot->data));
    return Snapshot(cx)
        .number("r", slot->r)
        .number("g", slot->g)
        .number("b", slot->b)
        .number("a", slot->a)
        .value("bone", bone)
        .value("skeleton", skeleton)
        .value("attachment", attachment)
        .value("data", data)
        .done();
}

JS::Value spine_timeline_to_jsval(JSContext* cx, const spine::spTimeline* timeline) {
    if (!timeline) return JS::NullValue();
    return Snapshot(cx).integer("type", timelineKind(*timeline)).done();
}

JS::Value spine_animation_to_jsval(JSContext* cx, const spine::spAnimation* animation) {
    if (!animation) return JS::NullValue();
    // The emptiness test guards the read of element 0. "timelines" is one object, not an array:
    // with three timelines, timelineCount is 3 and "timelines" describes the first.
    JS::RootedValue first(cx, animation->timelines.empty()
                                  ? JS::NullValue()
                                  : spine_timeline_to_jsval(cx, animation->timelines[0].get()));
    return Snapshot(cx)
        .number("duration", animation->duration)
        .integer("timelineCount", int(animation->timelines.size()))
        .text("name", animation->name)
        .value("timelines", first)
        .done();
}

JS::Value spine_track_entry_to_jsval(JSContext* cx, const spine::spTrackEntry* entry) {
    // A fresh walk for each call, so entries shown in one snapshot are not hidden from the next.
    EntryWalk walk;
    return trackEntry(cx, entry, walk);
}

} // namespace kite::script
