// Skeleton JSON from memory over a fixed atlas; seeded with the skeletonjson corpus. After a good
// read every animation plays for 60 frames on two tracks, mixed with the next one.
#include "skeleton/runtime/AnimationState.h"
#include "skeleton/runtime/Atlas.h"
#include "skeleton/runtime/Pose.h"
#include "skeleton/runtime/SkeletonJson.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// Resolves the input's skeleton against a three-region atlas, then runs the pose and the animation
// state together in frame steps. The state data holds the mix times that the state uses when one
// animation gives way to another. Tracks and pose are reset after each animation, and the region
// attachments left in the slots are finally turned into vertices.
constexpr const char* kAtlas =
    "page.png\nsize: 16,16\n"
    "red\n  xy: 0, 0\n  size: 4, 4\n"
    "green\n  xy: 4, 0\n  size: 4, 4\n"
    "white\n  rotate: true\n  xy: 8, 0\n  size: 4, 8\n  orig: 6, 10\n  offset: 1, 1\n";

// Some notifications may come without an event, so only one that is present must have its data.
void listen(spine::spAnimationState*, int, spine::spEventType, spine::spEvent* event, int) {
    if (event && !event->data) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Read once and kept for the whole process, since each input's reader gets a plain pointer to
    // it.
    static const auto atlas = spine::spAtlas::read(kAtlas, std::strlen(kAtlas), "");
    spine::spSkeletonJson reader(atlas.get());
    auto skeletonData = reader.readSkeletonData(reinterpret_cast<const char*>(data), size);
    if (!skeletonData) return 0;
    spine::spSkeleton skeleton(*skeletonData);
    spine::spAnimationStateData stateData(*skeletonData);
    spine::spAnimationState state(stateData, nullptr, listen);
    const auto& animations = skeletonData->animations;
    for (size_t i = 0; i < animations.size(); ++i) {
        spine::spAnimation* animation = animations[i].get();
        // The last animation wraps to the first, and a lone one is mixed with itself. With none
        // the loop is skipped, so the remainder never divides by zero.
        spine::spAnimation* next = animations[(i + 1) % animations.size()].get();
        stateData.setMix(animation, next, 0.25f);
        state.setAnimation(0, animation, true);
        state.setAnimation(1, animation, false);
        state.addAnimation(0, next, false, 0);
        for (int frame = 0; frame < 60; ++frame) {
            skeleton.update(1.0f / 60);
            state.update(1.0f / 60);
            state.apply(skeleton);
            // Bone world transforms derive from the local pose, so they are updated after apply
            // has changed it.
            skeleton.updateWorldTransform();
            if (frame == 30) state.setAnimation(1, next, true);
        }
        state.clearTracks();
        skeleton.setToSetupPose();
    }
    for (const spine::spSlot& slot : skeleton.slots) {
        if (slot.attachment && slot.attachment->type == spine::SP_ATTACHMENT_REGION) {
            // Four corners with x and y each.
            float vertices[8];
            static_cast<const spine::spRegionAttachment*>(slot.attachment)
                ->computeWorldVertices(skeleton.x, skeleton.y, *slot.bone, vertices);
        }
    }
    return 0;
}
