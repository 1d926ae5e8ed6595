/*
 * Finds skeleton parts by name and computes the quads of region attachments. A quad is prepared in
 * two steps, updateOffset for its corners relative to the bone and setUVs for its texture
 * coordinates; computeWorldVertices then only applies the bone's matrix, so it can run for each
 * pose without repeating them.
 */
#include "skeleton/runtime/SkeletonData.h"

#include "math/MathBase.h"
#include "skeleton/runtime/Animation.h"
#include "skeleton/runtime/Atlas.h"
#include "skeleton/runtime/Pose.h"

#include <cmath>

namespace spine {
namespace {

template <typename T>
T* findNamed(const std::vector<std::unique_ptr<T>>& list, const std::string& name) {
    for (const auto& item : list)
        if (item->name == name) return item.get();
    return nullptr;
}

} // namespace

// Must run again after a change to the size, position, rotation, scale or region, since the
// corners are stored. They are laid out around the centre of the untrimmed image.
void spRegionAttachment::updateOffset() {
    const auto* region = static_cast<const spAtlasRegion*>(rendererObject);
    float regionScaleX = 1, regionScaleY = 1;
    float trimX = 0, trimY = 0, keptWidth = width, keptHeight = height;
    if (region && region->originalWidth > 0 && region->originalHeight > 0) {
        // Atlas pixels are scaled to the attachment's size. With width 100, an original width of
        // 200, offsetX 20, a stored width of 120 and scaleX 1, the factor is 0.5, so the quad runs
        // from -50 + 10 = -40 to -40 + 60 = 20.
        regionScaleX = width / static_cast<float>(region->originalWidth);
        regionScaleY = height / static_cast<float>(region->originalHeight);
        trimX = static_cast<float>(region->offsetX) * regionScaleX;
        trimY = static_cast<float>(region->offsetY) * regionScaleY;
        keptWidth = static_cast<float>(region->width) * regionScaleX;
        keptHeight = static_cast<float>(region->height) * regionScaleY;
    }
    const float localX = -width / 2 * scaleX + trimX * scaleX;
    const float localY = -height / 2 * scaleY + trimY * scaleY;
    const float localX2 = localX + keptWidth * scaleX;
    const float localY2 = localY + keptHeight * scaleY;
    const float radians = rotation * kite::kDegreesToRadians;
    const float cosine = std::cos(radians), sine = std::sin(radians);
    // Corner order is low x low y, low x high y, high x high y, high x low y; setUVs relies on the
    // same order.
    const float corners[8] = {localX, localY, localX, localY2, localX2, localY2, localX2, localY};
    for (int i = 0; i < 8; i += 2) {
        offset[i] = corners[i] * cosine - corners[i + 1] * sine + x;
        offset[i + 1] = corners[i] * sine + corners[i + 1] * cosine + y;
    }
}

void spRegionAttachment::setUVs() {
    const auto* region = static_cast<const spAtlasRegion*>(rendererObject);
    // Without a region the coordinates keep their former values.
    if (!region) return;
    const float u = region->u, v = region->v, u2 = region->u2, v2 = region->v2;
    if (region->rotate) {
        // In a turned region the image's height runs along u, so going from the first corner to
        // the second changes u instead of v.
        const float turned[8] = {u2, v2, u, v2, u, v, u2, v};
        for (int i = 0; i < 8; ++i) uvs[i] = turned[i];
    } else {
        const float upright[8] = {u, v2, u, v, u2, v, u2, v2};
        for (int i = 0; i < 8; ++i) uvs[i] = upright[i];
    }
}

// The bone's world transform must be current. The skeleton's position is added here because bone
// transforms leave it out. Writes eight floats, as x, y pairs.
void spRegionAttachment::computeWorldVertices(float skeletonX, float skeletonY, const spBone& bone,
                                              float* vertices) const {
    const float originX = bone.worldX + skeletonX, originY = bone.worldY + skeletonY;
    for (int i = 0; i < 8; i += 2) {
        vertices[i] = offset[i] * bone.m00 + offset[i + 1] * bone.m01 + originX;
        vertices[i + 1] = offset[i] * bone.m10 + offset[i + 1] * bone.m11 + originY;
    }
}

spAttachment* spSkin::getAttachment(int slotIndex, const std::string& attachmentName) const {
    auto found = attachments.find({slotIndex, attachmentName});
    return found == attachments.end() ? nullptr : found->second.get();
}

spSkeletonData::spSkeletonData() = default;
spSkeletonData::~spSkeletonData() = default;

spBoneData* spSkeletonData::findBone(const std::string& name) const {
    return findNamed(bones, name);
}
spSlotData* spSkeletonData::findSlot(const std::string& name) const {
    return findNamed(slots, name);
}
spSkin* spSkeletonData::findSkin(const std::string& name) const {
    return findNamed(skins, name);
}
spEventData* spSkeletonData::findEvent(const std::string& name) const {
    return findNamed(events, name);
}
spAnimation* spSkeletonData::findAnimation(const std::string& name) const {
    return findNamed(animations, name);
}

} // namespace spine
