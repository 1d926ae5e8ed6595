#pragma once

#include "bindings/MozJS.h"

#include "skeleton/runtime/AnimationState.h"
#include "skeleton/runtime/Pose.h"
#include "skeleton/runtime/SkeletonData.h"

// The skeletal runtime's records as snapshots: new plain objects filled by value, no link back.
// A snapshot the script engine fails to build is null (in its property when nested).
namespace kite::script {

JS::Value spine_event_data_to_jsval(JSContext* cx, const spine::spEventData* data);
JS::Value spine_event_to_jsval(JSContext* cx, const spine::spEvent* event);
// Parents run up to the bone (data) named "root".
JS::Value spine_bone_data_to_jsval(JSContext* cx, const spine::spBoneData* data);
JS::Value spine_bone_to_jsval(JSContext* cx, const spine::spBone* bone);
JS::Value spine_skeleton_to_jsval(JSContext* cx, const spine::spSkeleton* skeleton);
JS::Value spine_attachment_to_jsval(JSContext* cx, const spine::spAttachment* attachment);
JS::Value spine_slot_data_to_jsval(JSContext* cx, const spine::spSlotData* data);
JS::Value spine_slot_to_jsval(JSContext* cx, const spine::spSlot* slot);
// The timeline's kind: 0 rotate, 1 translate, 2 scale, 3 colour, 4 attachment, 5 event,
// 6 draw order.
JS::Value spine_timeline_to_jsval(JSContext* cx, const spine::spTimeline* timeline);
JS::Value spine_animation_to_jsval(JSContext* cx, const spine::spAnimation* animation);
// "next" and "previous" follow the entry's links; an entry already in the snapshot is null there.
JS::Value spine_track_entry_to_jsval(JSContext* cx, const spine::spTrackEntry* entry);

} // namespace kite::script
