#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace spine {

class spAnimation;
struct spAtlasRegion;
struct spBone;

struct spBoneData {
    int index = 0;
    std::string name;
    spBoneData* parent = nullptr;
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    bool inheritScale = true;
    bool inheritRotation = true;
};

struct spSlotData {
    int index = 0;
    std::string name;
    spBoneData* boneData = nullptr;
    float r = 1, g = 1, b = 1, a = 1;
    // The setup attachment; empty for none.
    std::string attachmentName;
    bool additiveBlending = false;
};

enum spAttachmentType { SP_ATTACHMENT_REGION = 0 };

struct spAttachment {
    explicit spAttachment(spAttachmentType kind) : type(kind) {}
    virtual ~spAttachment() = default;
    std::string name;
    spAttachmentType type;
};

// Corner order of offset, uvs and world vertices: 1 bottom-left, 2 top-left, 3 top-right,
// 4 bottom-right, as x, y pairs.
struct spRegionAttachment : spAttachment {
    spRegionAttachment() : spAttachment(SP_ATTACHMENT_REGION) {}

    // The region's corners in bone space, from the placement fields and the region's trim.
    void updateOffset();
    // Texture coordinates from the region.
    void setUVs();
    // World corners: bone transform, then the skeleton position (x, y).
    void computeWorldVertices(float x, float y, const spBone& bone, float* vertices) const;

    std::string path;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, width = 32, height = 32;
    float offset[8] = {};
    float uvs[8] = {};
    // The atlas region (spAtlasRegion*).
    void* rendererObject = nullptr;
};

struct spSkin {
    std::string name;
    // Attachments by slot index and attachment name.
    std::map<std::pair<int, std::string>, std::unique_ptr<spAttachment>> attachments;

    spAttachment* getAttachment(int slotIndex, const std::string& attachmentName) const;
};

struct spEventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
};

struct spSkeletonData {
    spSkeletonData();
    ~spSkeletonData();
    spSkeletonData(const spSkeletonData&) = delete;
    spSkeletonData& operator=(const spSkeletonData&) = delete;

    spBoneData* findBone(const std::string& name) const;
    spSlotData* findSlot(const std::string& name) const;
    spSkin* findSkin(const std::string& name) const;
    spEventData* findEvent(const std::string& name) const;
    spAnimation* findAnimation(const std::string& name) const;

    std::vector<std::unique_ptr<spBoneData>> bones;
    std::vector<std::unique_ptr<spSlotData>> slots;
    std::vector<std::unique_ptr<spSkin>> skins;
    spSkin* defaultSkin = nullptr;
    std::vector<std::unique_ptr<spEventData>> events;
    std::vector<std::unique_ptr<spAnimation>> animations;
};

} // namespace spine
