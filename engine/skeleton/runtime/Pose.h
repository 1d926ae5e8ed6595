#pragma once

#include "skeleton/runtime/SkeletonData.h"

#include <memory>
#include <string>
#include <vector>

namespace spine {

class spSkeleton;

struct spBone {
    spBone(const spBoneData& boneData, spBone* parentBone) : data(&boneData), parent(parentBone) {
        setToSetupPose();
    }
    void setToSetupPose();
    // World point of a local (x, y): (m00 x + m01 y + worldX, m10 x + m11 y + worldY).
    void updateWorldTransform();

    const spBoneData* data;
    spBone* parent;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float m00 = 1, m01 = 0, m10 = 0, m11 = 1;
    float worldX = 0, worldY = 0, worldRotation = 0, worldScaleX = 1, worldScaleY = 1;
};

struct spSlot {
    spSlot(const spSlotData& slotData, spBone* slotBone, spSkeleton* owner)
        : data(&slotData), bone(slotBone), skeleton(owner) {}
    void setToSetupPose();
    void setAttachment(spAttachment* newAttachment);

    const spSlotData* data;
    spBone* bone;
    spSkeleton* skeleton;
    float r = 1, g = 1, b = 1, a = 1;
    spAttachment* attachment = nullptr;
};

// One posed instance of skeleton data. The data must outlive it.
class spSkeleton {
public:
    explicit spSkeleton(const spSkeletonData& skeletonData);
    spSkeleton(const spSkeleton&) = delete;
    spSkeleton& operator=(const spSkeleton&) = delete;

    int boneCount() const { return static_cast<int>(bones.size()); }
    int slotCount() const { return static_cast<int>(slots.size()); }

    // Parents come before children, so one pass in bone order suffices.
    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();
    void update(float delta) { time += delta; }

    spBone* findBone(const std::string& name);
    spSlot* findSlot(const std::string& name);
    int findSlotIndex(const std::string& name) const;
    // Attaches the new skin's attachments where the old skin's (or, without one, the setup
    // attachments) were; false when there is no skin of that name. An empty name removes the skin.
    bool setSkin(const std::string& skinName);
    void setSkin(spSkin* newSkin);
    // The skin's attachment, else the default skin's; null when neither has it.
    spAttachment* getAttachment(int slotIndex, const std::string& attachmentName) const;
    spAttachment* getAttachment(const std::string& slotName, const std::string& attachmentName) const;
    // An empty attachment name clears the slot; false when the slot or attachment is missing.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    const spSkeletonData* data;
    // Made once in the constructor and never resized: pointers to them stay valid.
    std::vector<spBone> bones;
    std::vector<spSlot> slots;
    std::vector<spSlot*> drawOrder;
    spSkin* skin = nullptr;
    float r = 1, g = 1, b = 1, a = 1;
    float time = 0;
    float x = 0, y = 0;
};

} // namespace spine
