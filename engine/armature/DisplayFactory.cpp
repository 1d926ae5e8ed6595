/*
 * Builds the node that shows a bone's display data and refreshes it on each update, choosing the
 * sprite, armature or particle routine by display type. The add functions put a copy of the data
 * into the slot and then run the matching create function, which reads it back from there;
 * createDisplay starts from data the slot already holds. updateDisplay works on the manager's
 * current node and, when the bone is dirty, also moves the collider points of the current slot.
 */
#include "2d/particles/ParticleSystemQuad.h"
#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "armature/ArmatureTransform.h"
#include "armature/Bone.h"
#include "armature/DisplayManager.h"
#include "armature/Skin.h"
#include "math/AffineTransform.h"

namespace kite::studio::DisplayFactory {
namespace {

// Cuts at the last dot only: "a.b.png" gives "a.b", and a name without a dot comes back whole.
std::string withoutExtension(const std::string& name) {
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

template <typename T>
void addCopied(Bone* bone, DecorativeDisplay* display, DisplayData* displayData,
               void (*make)(Bone*, DecorativeDisplay*)) {
    T* copy = T::create();
    copy->copy(displayData);
    // The copy must be in the slot before make runs, since make receives only the bone and the
    // slot and takes the data from there.
    display->setDisplayData(copy);
    make(bone, display);
}

void adoptParticles(Bone* bone, kite::Node* system) {
    system->removeFromParent();
    system->cleanup();
    // Only the parent pointer is set, without adding a child. The display manager's destructor
    // clears it again if it still names the bone's armature.
    if (bone && bone->getArmature()) system->setParent(bone->getArmature());
}

} // namespace

void addDisplay(Bone* bone, DecorativeDisplay* display, DisplayData* displayData) {
    switch (displayData->displayType) {
    case CS_DISPLAY_SPRITE:
        addSpriteDisplay(bone, display, displayData);
        break;
    case CS_DISPLAY_ARMATURE:
        addArmatureDisplay(bone, display, displayData);
        break;
    case CS_DISPLAY_PARTICLE:
        addParticleDisplay(bone, display, displayData);
        break;
    default:
        break;
    }
}

void createDisplay(Bone* bone, DecorativeDisplay* display) {
    DisplayData* data = display->getDisplayData();
    if (!data) return;
    switch (data->displayType) {
    case CS_DISPLAY_SPRITE:
        createSpriteDisplay(bone, display);
        break;
    case CS_DISPLAY_ARMATURE:
        createArmatureDisplay(bone, display);
        break;
    case CS_DISPLAY_PARTICLE:
        createParticleDisplay(bone, display);
        break;
    default:
        break;
    }
}

void updateDisplay(Bone* bone, float dt, bool dirty) {
    DisplayManager* manager = bone->getDisplayManager();
    kite::Node* display = manager->getDisplayRenderNode();
    if (!display) return;
    // A skin is recomputed only for a dirty bone, whereas particles and child armatures run on
    // every call because they also advance by dt.
    switch (manager->getDisplayRenderNodeType()) {
    case CS_DISPLAY_SPRITE:
        if (dirty) static_cast<Skin*>(display)->updateArmatureTransform();
        break;
    case CS_DISPLAY_PARTICLE:
        updateParticleDisplay(bone, display, dt);
        break;
    case CS_DISPLAY_ARMATURE:
        updateArmatureDisplay(bone, display, dt);
        break;
    default: {
        const kite::Mat4 transform = bone->getNodeToArmatureTransform();
        display->setAdditionalTransform(&transform);
        break;
    }
    }
    if (!dirty || !bone->getArmature()) return;
    DecorativeDisplay* current = manager->getCurrentDecorativeDisplay();
    ColliderDetector* detector = current ? current->getColliderDetector() : nullptr;
    if (!detector) return;
    // The matrix's translation is replaced by the place where the anchor lands, so contour points
    // are taken relative to the anchor. With a pure translation of (10, 20) and an anchor at (5,
    // 5), m[12] and m[13] become 15 and 25.
    kite::Mat4 displayTransform = display->getNodeToParentTransform();
    const kite::Vec2 anchor = kite::PointApplyTransform(display->getAnchorPointInPoints(), displayTransform);
    displayTransform.m[12] = anchor.x;
    displayTransform.m[13] = anchor.y;
    detector->updateTransform(
        kite::TransformConcat(bone->getArmature()->getNodeToParentTransform(), displayTransform));
}

void addSpriteDisplay(Bone* bone, DecorativeDisplay* display, DisplayData* displayData) {
    addCopied<SpriteDisplayData>(bone, display, displayData, &createSpriteDisplay);
}

void createSpriteDisplay(Bone* bone, DecorativeDisplay* display) {
    auto* data = static_cast<SpriteDisplayData*>(display->getDisplayData());
    const std::string textureName = withoutExtension(data->displayName);
    // The frame is looked up as .png whatever extension the data has, so "arm.psd" and "arm" both
    // ask for "arm.png". An empty name makes a skin without a frame name.
    Skin* skin = textureName.empty() ? Skin::create() : Skin::createWithSpriteFrameName(textureName + ".png");
    // Stored even when null, so that a node built from earlier data does not stay in the slot.
    display->setDisplay(skin);
    if (!skin) return;
    skin->setBone(bone);
    initSpriteDisplay(bone, display, data->displayName, skin);
    if (Armature* armature = bone->getArmature()) {
        ArmatureData* armatureData = armature->getArmatureData();
        // From data version 0.3 on, the skin's placement comes from the display's own record;
        // older data, or an armature without data, uses the bone's record.
        if (armatureData && armatureData->dataVersion >= 0.3f)
            skin->setSkinData(data->skinData);
        else
            skin->setSkinData(*bone->getBoneData());
    }
}

void initSpriteDisplay(Bone* bone, DecorativeDisplay* display, const std::string& displayName, Skin* skin) {
    // Texture records are looked up by name without extension. When there is none, the skin keeps
    // its anchor and no detector is made.
    TextureData* texture = ArmatureDataManager::getInstance()->getTextureData(withoutExtension(displayName));
    if (!texture) return;
    skin->setAnchorPoint(kite::Vec2(texture->pivotX, texture->pivotY));
    if (texture->contourDataList.empty()) return;
    ColliderDetector* detector = ColliderDetector::create(bone);
    detector->addContourDataList(texture->contourDataList);
    // The new detector starts inactive; DisplayManager switches it on when this slot becomes
    // current.
    display->setColliderDetector(detector);
}

void addArmatureDisplay(Bone* bone, DecorativeDisplay* display, DisplayData* displayData) {
    addCopied<ArmatureDisplayData>(bone, display, displayData, &createArmatureDisplay);
}

void createArmatureDisplay(Bone* bone, DecorativeDisplay* display) {
    display->setDisplay(Armature::create(display->getDisplayData()->displayName, bone));
}

void updateArmatureDisplay(Bone*, kite::Node* display, float dt) {
    auto* armature = static_cast<Armature*>(display);
    armature->sortAllChildren();
    armature->update(dt);
}

void addParticleDisplay(Bone* bone, DecorativeDisplay* display, DisplayData* displayData) {
    addCopied<ParticleDisplayData>(bone, display, displayData, &createParticleDisplay);
}

void createParticleDisplay(Bone* bone, DecorativeDisplay* display) {
    kite::ParticleSystemQuad* system =
        kite::ParticleSystemQuad::create(display->getDisplayData()->displayName);
    // A system that could not be created skips the adoption but is still stored as null, leaving
    // the slot without a node.
    if (system) adoptParticles(bone, system);
    display->setDisplay(system);
}

void updateParticleDisplay(Bone* bone, kite::Node* display, float dt) {
    BaseData record;
    // Only position and scale are taken over from the bone's matrix; the particle node's rotation
    // is not touched.
    ArmatureTransform::matrixToRecord(bone->getNodeToArmatureTransform(), record);
    display->setPosition(record.x, record.y);
    display->setScaleX(record.scaleX);
    display->setScaleY(record.scaleY);
    display->update(dt);
}

} // namespace kite::studio::DisplayFactory
