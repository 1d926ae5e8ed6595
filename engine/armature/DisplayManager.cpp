/*
 * Keeps a bone's display slots, each with data, a node and perhaps a collider detector, and makes
 * at most one of them current. Selection runs through changeDisplayWithIndex to
 * setCurrentDecorativeDisplay, which retires the old node, switches the detectors and prepares the
 * new node. The current slot and its render node are retained apart from the list, so both outlive
 * changes to it. Because the render node is a separate pointer, refilling the current slot must be
 * followed by reselect, or the old node would stay on show.
 */
#include "armature/DisplayManager.h"

#include "2d/particles/ParticleSystemQuad.h"
#include "armature/Armature.h"
#include "armature/ArmatureTransform.h"
#include "armature/Bone.h"
#include "armature/Skin.h"
#include "base/CreateAutoreleased.h"
#include "base/Log.h"

#include <new>

namespace kite::studio {
namespace {

template <typename T>
void swapRetained(T*& slot, T* value) {
    // Returning early makes storing the same object a no-op. Otherwise the new value is retained
    // before the old one is released, in case the old object held the last other reference to it.
    if (slot == value) return;
    if (value) value->retain();
    if (slot) slot->release();
    slot = value;
}

} // namespace

DecorativeDisplay* DecorativeDisplay::create() {
    auto* display = new (std::nothrow) DecorativeDisplay();
    if (display) display->autorelease();
    return display;
}

DecorativeDisplay::~DecorativeDisplay() {
    if (_displayData) _displayData->release();
    if (_display) _display->release();
    if (_colliderDetector) _colliderDetector->release();
}

void DecorativeDisplay::setDisplay(kite::Node* display) {
    swapRetained(_display, display);
}
void DecorativeDisplay::setDisplayData(DisplayData* data) {
    swapRetained(_displayData, data);
}
void DecorativeDisplay::setColliderDetector(ColliderDetector* detector) {
    swapRetained(_colliderDetector, detector);
}

DisplayManager* DisplayManager::create(Bone* bone) {
    return kite::createAutoreleased<DisplayManager>(
        [&](DisplayManager* manager) { return manager->init(bone); });
}

DisplayManager::~DisplayManager() {
    // The current display may have left the list (new bone data): it lets go of the bone too.
    if (_currentDecoDisplay && !_decoDisplayList.contains(_currentDecoDisplay))
        _decoDisplayList.pushBack(_currentDecoDisplay);
    for (DecorativeDisplay* display : _decoDisplayList) {
        // Nodes and detectors may be retained elsewhere and outlive this manager, so their links
        // back to the bone are cut first.
        if (auto* skin = dynamic_cast<Skin*>(display->getDisplay())) skin->forgetBone();
        if (ColliderDetector* detector = display->getColliderDetector()) detector->setBone(nullptr);
        // Particle systems point at the armature without being its children.
        kite::Node* node = display->getDisplay();
        if (dynamic_cast<kite::ParticleSystemQuad*>(node) && _bone &&
            node->getParent() == _bone->getArmature())
            node->setParent(nullptr);
    }
    // The render node survives this, even if its slot is destroyed, through the reference taken in
    // setCurrentDecorativeDisplay.
    _decoDisplayList.clear();
    if (_currentDecoDisplay) _currentDecoDisplay->release();
    if (_displayRenderNode) {
        _displayRenderNode->removeFromParentAndCleanup(true);
        // Only this manager's own reference.
        _displayRenderNode->release();
        _displayRenderNode = nullptr;
    }
}

bool DisplayManager::init(Bone* bone) {
    _bone = bone;
    initDisplayList(bone ? bone->getBoneData() : nullptr);
    return true;
}

void DisplayManager::initDisplayList(BoneData* boneData) {
    // Only the list is rebuilt. The current slot stays alive through its own reference, and the
    // selected index is not changed.
    _decoDisplayList.clear();
    if (!boneData) return;
    for (DisplayData* displayData : boneData->displayDataList) {
        DecorativeDisplay* display = DecorativeDisplay::create();
        // The slot shares the bone data's record here, while DisplayFactory::addDisplay stores a
        // copy. It must be set before createDisplay, which does nothing for a slot without data.
        display->setDisplayData(displayData);
        DisplayFactory::createDisplay(_bone, display);
        _decoDisplayList.pushBack(display);
    }
}

DecorativeDisplay* DisplayManager::slotFor(int index) {
    // An index outside the list, negative ones included, appends a slot at the end: with 3 slots,
    // index 7 yields the new slot 3.
    if (index >= 0 && static_cast<size_t>(index) < _decoDisplayList.size())
        return _decoDisplayList.at(static_cast<size_t>(index));
    DecorativeDisplay* display = DecorativeDisplay::create();
    _decoDisplayList.pushBack(display);
    return display;
}

void DisplayManager::reselect(int index) {
    if (index != _displayIndex) return;
    // changeDisplayWithIndex returns early for an unchanged index, so the index is first set to -1
    // to make the switch run again. The call also resets the force flag to false.
    _displayIndex = -1;
    changeDisplayWithIndex(index, false);
}

void DisplayManager::addDisplay(DisplayData* displayData, int index) {
    if (!displayData) return;
    DecorativeDisplay* display = slotFor(index);
    DisplayFactory::addDisplay(_bone, display, displayData);
    reselect(index);
}

void DisplayManager::addDisplay(kite::Node* node, int index) {
    // Which slot held a description before: the one given, else the last one holding any.
    DisplayData* previous = nullptr;
    if (index >= 0 && static_cast<size_t>(index) < _decoDisplayList.size())
        previous = _decoDisplayList.at(static_cast<size_t>(index))->getDisplayData();
    if (!previous)
        for (size_t i = _decoDisplayList.size(); i-- > 0 && !previous;)
            previous = _decoDisplayList.at(i)->getDisplayData();
    DecorativeDisplay* display = slotFor(index);

    DisplayData* data = nullptr;
    if (auto* skin = dynamic_cast<Skin*>(node)) {
        skin->setBone(_bone);
        auto* sprite = SpriteDisplayData::create();
        data = sprite;
        // The texture is looked up by the skin's own display name, which supplies its anchor and,
        // if the texture has contours, a detector for the slot.
        DisplayFactory::initSpriteDisplay(_bone, display, skin->getDisplayName(), skin);
        // The placement of the earlier sprite goes to both the skin and the new record, so
        // exchanging the picture keeps its offset. With no sprite data before, the skin gets a
        // default BaseData.
        if (auto* previousSprite = dynamic_cast<SpriteDisplayData*>(previous)) {
            skin->setSkinData(previousSprite->skinData);
            sprite->skinData.copy(&previousSprite->skinData);
        } else {
            skin->setSkinData(BaseData());
        }
    } else if (dynamic_cast<kite::ParticleSystemQuad*>(node)) {
        data = ParticleDisplayData::create();
        // The node leaves its old parent first, then gets the armature as a bare parent pointer,
        // as the factory does for systems it creates.
        node->removeFromParent();
        node->cleanup();
        if (_bone && _bone->getArmature()) node->setParent(_bone->getArmature());
    } else if (auto* armature = dynamic_cast<Armature*>(node)) {
        data = ArmatureDisplayData::create();
        data->displayName = armature->getName();
        armature->setParentBone(_bone);
    } else {
        data = DisplayData::create();
    }
    display->setDisplay(node);
    display->setDisplayData(data);
    // Comes after the node and its data are both stored, because the switch reads the render node
    // and the display type from the slot.
    reselect(index);
}

void DisplayManager::removeDisplay(int index) {
    if (index < 0 || static_cast<size_t>(index) >= _decoDisplayList.size()) {
        kite::log("armature: no display %d to remove", index);
        return;
    }
    // Removing the current slot leaves nothing selected; no neighbour takes its place. With slot 2
    // current, removing slot 0 changes the index to 1 and keeps the node on show.
    if (index == _displayIndex) {
        setCurrentDecorativeDisplay(nullptr);
        _displayIndex = -1;
    } else if (index < _displayIndex) {
        // The current display moves down one slot with the list.
        --_displayIndex;
    }
    _decoDisplayList.erase(static_cast<size_t>(index));
}

DecorativeDisplay* DisplayManager::getDecorativeDisplayByIndex(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= _decoDisplayList.size()) return nullptr;
    return _decoDisplayList.at(static_cast<size_t>(index));
}

void DisplayManager::changeDisplayWithIndex(int index, bool force) {
    // The flag is stored even when the index turns out to be unchanged or missing.
    _forceChangeDisplay = force;
    if (index == _displayIndex) return;
    if (index >= 0 && static_cast<size_t>(index) >= _decoDisplayList.size()) {
        // The same missing index is logged once, so a request for display 5 repeated on every
        // frame writes one line until another missing index is asked for. The current display
        // stays as it is.
        if (index != _reportedMissingIndex)
            kite::log("armature: bone %s has no display %d", _bone ? _bone->getName().c_str() : "", index);
        _reportedMissingIndex = index;
        return;
    }
    // Negative indices are all stored as -1, the value for no display.
    _displayIndex = index < 0 ? -1 : index;
    if (index < 0) {
        if (_displayRenderNode) {
            _displayRenderNode->removeFromParentAndCleanup(true);
            setCurrentDecorativeDisplay(nullptr);
        }
        return;
    }
    setCurrentDecorativeDisplay(_decoDisplayList.at(static_cast<size_t>(index)));
}

void DisplayManager::changeDisplayWithName(const std::string& name, bool force) {
    for (size_t i = 0; i < _decoDisplayList.size(); ++i) {
        DisplayData* data = _decoDisplayList.at(i)->getDisplayData();
        // The first slot with the name wins. An unknown name changes neither the display nor the
        // force flag.
        if (data && data->displayName == name) {
            changeDisplayWithIndex(static_cast<int>(i), force);
            return;
        }
    }
}

void DisplayManager::setCurrentDecorativeDisplay(DecorativeDisplay* display) {
    if (Armature* armature = _bone ? _bone->getArmature() : nullptr) armature->skinQuadsChanged();
    // The old detector is switched off before the swap, while its slot is certain to be alive.
    // When the same slot is chosen again, its detector goes off and then on.
    if (_currentDecoDisplay && _currentDecoDisplay->getColliderDetector())
        _currentDecoDisplay->getColliderDetector()->setActive(false);
    swapRetained(_currentDecoDisplay, display);
    if (_currentDecoDisplay && _currentDecoDisplay->getColliderDetector())
        _currentDecoDisplay->getColliderDetector()->setActive(true);

    if (_displayRenderNode) {
        // The bone's link to a child armature is dropped before the node is released, so it cannot
        // be left pointing at an armature that this release destroys.
        if (dynamic_cast<Armature*>(_displayRenderNode) && _bone) _bone->setChildArmature(nullptr);
        _displayRenderNode->removeFromParentAndCleanup(true);
        _displayRenderNode->release();
        _displayRenderNode = nullptr;
    }
    _displayRenderNode = _currentDecoDisplay ? _currentDecoDisplay->getDisplay() : nullptr;
    if (!_displayRenderNode) {
        // A slot without a node, or no slot at all, ends here, with the type that stands for
        // nothing to draw.
        _displayType = CS_DISPLAY_MAX;
        return;
    }
    if (auto* armature = dynamic_cast<Armature*>(_displayRenderNode)) {
        if (_bone) _bone->setChildArmature(armature);
        armature->setParentBone(_bone);
    } else if (auto* particles = dynamic_cast<kite::ParticleSystemQuad*>(_displayRenderNode)) {
        particles->resetSystem();
    }
    if (_bone) {
        // The node may have missed changes of colour and opacity while another display was
        // current, so it takes the bone's present values.
        _displayRenderNode->setColor(_bone->getDisplayedColor());
        _displayRenderNode->setOpacity(_bone->getDisplayedOpacity());
    }
    // This reference is the one given back at the next switch or in the destructor.
    _displayRenderNode->retain();
    _displayRenderNode->setVisible(_visible);
    // A node made current outside a tween step takes the bone's transform at once.
    if (auto* skin = dynamic_cast<Skin*>(_displayRenderNode)) skin->updateArmatureTransform();
    if (_bone) _bone->setTransformDirty(true);
    // A node without data gets CS_DISPLAY_MAX. DisplayFactory::updateDisplay then takes its
    // default branch and hands the bone's matrix to the node as an additional transform.
    _displayType = _currentDecoDisplay->getDisplayData() ? _currentDecoDisplay->getDisplayData()->displayType
                                                         : CS_DISPLAY_MAX;
}

void DisplayManager::setVisible(bool visible) {
    if (!_displayRenderNode) return;
    // The flag is kept so that nodes made current later start with the same visibility.
    _visible = visible;
    _displayRenderNode->setVisible(visible);
}

kite::Size DisplayManager::getContentSize() const {
    // Like the other geometry getters below, this answers with zeros when no node is current.
    return _displayRenderNode ? _displayRenderNode->getContentSize() : kite::Size(0, 0);
}

kite::Rect DisplayManager::getBoundingBox() const {
    return _displayRenderNode ? _displayRenderNode->getBoundingBox() : kite::Rect(0, 0, 0, 0);
}

kite::Vec2 DisplayManager::getAnchorPoint() const {
    return _displayRenderNode ? _displayRenderNode->getAnchorPoint() : kite::Vec2(0, 0);
}

kite::Vec2 DisplayManager::getAnchorPointInPoints() const {
    return _displayRenderNode ? _displayRenderNode->getAnchorPointInPoints() : kite::Vec2(0, 0);
}

bool DisplayManager::containPoint(const kite::Vec2& point) {
    // A hidden or unselected display, or one without data, contains no point. Armature and
    // particle displays also answer false, since only sprites are tested.
    if (!_visible || _displayIndex < 0 || !_currentDecoDisplay || !_currentDecoDisplay->getDisplayData())
        return false;
    if (_currentDecoDisplay->getDisplayData()->displayType != CS_DISPLAY_SPRITE) return false;
    // The skin itself is tested: it is the node drawn.
    auto* skin = dynamic_cast<kite::Sprite*>(_currentDecoDisplay->getDisplay());
    return skin && spriteContainsPoint(skin, point);
}

bool DisplayManager::containPoint(float x, float y) {
    return containPoint(kite::Vec2(x, y));
}

} // namespace kite::studio
