/*
 * Builds and poses a skeleton from its shared data. Bones hold local values that setToSetupPose
 * restores, and updateWorldTransform turns them into world matrices; after changing local values,
 * call it again before using the world ones. Slots point at a bone and at the attachment they
 * show, which is looked up through the current skin and then the default skin.
 */
#include "skeleton/runtime/Pose.h"
#include "math/MathBase.h"

#include <cmath>

namespace spine {

void spBone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
}

// The parent must already be up to date. Its matrix places only this bone's origin; rotation and
// scale are combined as separate numbers and the matrix is rebuilt from them, so no shear is
// passed down. With a parent at (10, 0) turned by 90 degrees at scale 1, a child at local (5, 0)
// lands at (10, 5).
void spBone::updateWorldTransform() {
    if (parent) {
        worldX = x * parent->m00 + y * parent->m01 + parent->worldX;
        worldY = x * parent->m10 + y * parent->m11 + parent->worldY;
        worldScaleX = data->inheritScale ? parent->worldScaleX * scaleX : scaleX;
        worldScaleY = data->inheritScale ? parent->worldScaleY * scaleY : scaleY;
        worldRotation = data->inheritRotation ? parent->worldRotation + rotation : rotation;
    } else {
        worldX = x;
        worldY = y;
        worldScaleX = scaleX;
        worldScaleY = scaleY;
        worldRotation = rotation;
    }
    const float radians = worldRotation * kite::kDegreesToRadians;
    const float cosine = std::cos(radians), sine = std::sin(radians);
    m00 = cosine * worldScaleX;
    m10 = sine * worldScaleX;
    m01 = -sine * worldScaleY;
    m11 = cosine * worldScaleY;
}

// The attachment is looked up through the skeleton, so the same setup name can give different
// attachments under different skins.
void spSlot::setToSetupPose() {
    r = data->r;
    g = data->g;
    b = data->b;
    a = data->a;
    attachment =
        data->attachmentName.empty() ? nullptr : skeleton->getAttachment(data->index, data->attachmentName);
}

void spSlot::setAttachment(spAttachment* newAttachment) {
    attachment = newAttachment;
}

spSkeleton::spSkeleton(const spSkeletonData& skeletonData) : data(&skeletonData) {
    // Reserving is essential: children point at their parents and drawOrder at the slots, and a
    // reallocation while adding would leave those pointers dangling.
    bones.reserve(skeletonData.bones.size());
    for (const auto& boneData : skeletonData.bones) {
        // The parent's index must be lower than this bone's own, or it would refer to an element
        // not yet made.
        spBone* parent = boneData->parent ? &bones[static_cast<size_t>(boneData->parent->index)] : nullptr;
        bones.emplace_back(*boneData, parent);
    }
    slots.reserve(skeletonData.slots.size());
    drawOrder.reserve(skeletonData.slots.size());
    for (const auto& slotData : skeletonData.slots) {
        spBone* bone = &bones[static_cast<size_t>(slotData->boneData->index)];
        slots.emplace_back(*slotData, bone, this);
        drawOrder.push_back(&slots.back());
    }
    // Bones took their setup pose in their own constructor, so only slots still need it. This has
    // to wait until every slot and its drawOrder entry exist.
    setSlotsToSetupPose();
    updateWorldTransform();
}

void spSkeleton::updateWorldTransform() {
    for (spBone& bone : bones) bone.updateWorldTransform();
}

void spSkeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void spSkeleton::setBonesToSetupPose() {
    for (spBone& bone : bones) bone.setToSetupPose();
}

void spSkeleton::setSlotsToSetupPose() {
    // Also undoes changes to the draw order.
    for (size_t i = 0; i < slots.size(); ++i) drawOrder[i] = &slots[i];
    for (spSlot& slot : slots) slot.setToSetupPose();
}

spBone* spSkeleton::findBone(const std::string& name) {
    for (spBone& bone : bones)
        if (bone.data->name == name) return &bone;
    return nullptr;
}

spSlot* spSkeleton::findSlot(const std::string& name) {
    const int index = findSlotIndex(name);
    return index < 0 ? nullptr : &slots[static_cast<size_t>(index)];
}

// The position found here is also used as the slot index in skin lookups, so slots must stay in
// the order of the data.
int spSkeleton::findSlotIndex(const std::string& name) const {
    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].data->name == name) return static_cast<int>(i);
    return -1;
}

bool spSkeleton::setSkin(const std::string& skinName) {
    if (skinName.empty()) {
        // Picks the pointer overload, since nullptr converts to spSkin* by a standard conversion,
        // which ranks ahead of building a string.
        setSkin(nullptr);
        return true;
    }
    spSkin* found = data->findSkin(skinName);
    if (!found) return false;
    setSkin(found);
    return true;
}

// A null skin only clears the pointer, and slots keep what they show. Otherwise the swap must
// finish before skin is replaced, because the old skin supplies the names to look up.
void spSkeleton::setSkin(spSkin* newSkin) {
    if (newSkin) {
        for (spSlot& slot : slots) {
            const std::string* name = nullptr;
            if (skin) {
                // Where the old skin had the slot's attachment, the new skin's of that name.
                for (const auto& [key, attachment] : skin->attachments)
                    if (key.first == slot.data->index && attachment.get() == slot.attachment)
                        name = &key.second;
            } else if (!slot.data->attachmentName.empty()) {
                name = &slot.data->attachmentName;
            }
            // A slot showing something the old skin does not hold, such as a default skin's
            // attachment, is left alone. So is one for which the new skin has no attachment of
            // that name.
            if (!name) continue;
            if (spAttachment* attachment = newSkin->getAttachment(slot.data->index, *name))
                slot.setAttachment(attachment);
        }
    }
    skin = newSkin;
}

spAttachment* spSkeleton::getAttachment(int slotIndex, const std::string& attachmentName) const {
    if (skin)
        if (spAttachment* found = skin->getAttachment(slotIndex, attachmentName)) return found;
    return data->defaultSkin ? data->defaultSkin->getAttachment(slotIndex, attachmentName) : nullptr;
}

spAttachment* spSkeleton::getAttachment(const std::string& slotName,
                                        const std::string& attachmentName) const {
    const int index = findSlotIndex(slotName);
    return index < 0 ? nullptr : getAttachment(index, attachmentName);
}

bool spSkeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    const int index = findSlotIndex(slotName);
    if (index < 0) return false;
    spSlot& slot = slots[static_cast<size_t>(index)];
    if (attachmentName.empty()) {
        slot.setAttachment(nullptr);
        return true;
    }
    spAttachment* attachment = getAttachment(index, attachmentName);
    if (!attachment) return false;
    slot.setAttachment(attachment);
    return true;
}

} // namespace spine
