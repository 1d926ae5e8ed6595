/*
 * Drives a tickable box drawn by five sprites created once in initRenderer and kept for the
 * widget's life. Loading goes through loadPicture, which fills a sprite, records its source for
 * cloning and marks it dirty; adaptRenderers later fits the dirty ones to the content size.
 * Press-state hooks decide which sprites are visible, while _isSelected decides whether a check
 * mark shows on top. A release flips _isSelected and sends an event, whereas setSelectedState
 * changes only the state and the mark.
 */
#include "ui/CheckBox.h"

#include "2d/sprites/Sprite.h"
#include "base/CreateAutoreleased.h"
#include "ui/PictureRenderer.h"

namespace kite::ui {

CheckBox* CheckBox::create() {
    return createAutoreleased<CheckBox>([](CheckBox* box) { return box->init(); });
}

CheckBox* CheckBox::create(const std::string& backGround, const std::string& backGroundSelected,
                           const std::string& cross, const std::string& backGroundDisabled,
                           const std::string& frontCrossDisabled, TextureResType texType) {
    return createAutoreleased<CheckBox>([&](CheckBox* box) {
        return box->init(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled,
                         texType);
    });
}

Ref* CheckBox::createInstance() {
    return create();
}

CheckBox::CheckBox() {
    setTouchEnabled(true);
}

CheckBox::~CheckBox() = default;

// _isSelected starts as true in the header, so the first call takes the branch below, which leaves
// the box unselected and hides the check mark sprite. Widget::init must come first, because the
// branch needs the sprite to exist.
bool CheckBox::init() {
    if (!Widget::init()) return false;
    if (_isSelected) {
        _isSelected = false;
        _renderers[kFrontCross]->setVisible(false);
    }
    return true;
}

bool CheckBox::init(const std::string& backGround, const std::string& backGroundSelected,
                    const std::string& cross, const std::string& backGroundDisabled,
                    const std::string& frontCrossDisabled, TextureResType texType) {
    // The overload without arguments has to succeed before any loading, since loadPicture
    // dereferences the sprites without a null check.
    if (!init()) return false;
    loadTextures(backGround, backGroundSelected, cross, backGroundDisabled, frontCrossDisabled, texType);
    return true;
}

void CheckBox::initRenderer() {
    for (auto& renderer : _renderers) {
        renderer = Sprite::create();
        addProtectedChild(renderer, -1, -1);
    }
}

void CheckBox::loadTextures(const std::string& backGround, const std::string& backGroundSelected,
                            const std::string& cross, const std::string& backGroundDisabled,
                            const std::string& frontCrossDisabled, TextureResType texType) {
    loadTextureBackGround(backGround, texType);
    loadTextureBackGroundSelected(backGroundSelected, texType);
    loadTextureFrontCross(cross, texType);
    loadTextureBackGroundDisabled(backGroundDisabled, texType);
    loadTextureFrontCrossDisabled(frontCrossDisabled, texType);
}

// Common path of the five loaders. An empty name leaves the sprite, its recorded name and its type
// as they were, so optional pictures can be passed as empty strings.
void CheckBox::loadPicture(Picture picture, const std::string& name, TextureResType texType) {
    if (name.empty()) return;
    _fileNames[picture] = name;
    _textureTypes[picture] = texType;
    picture::fill(_renderers[picture], false, name, static_cast<int>(texType));
    // Both flips are applied again after the fill, to all five sprites, so the new picture matches
    // the widget's current flip state.
    updateFlippedX();
    updateFlippedY();
    // Only the normal background offers its size to the widget; the other four pictures are fitted
    // to whatever content size results.
    if (picture == kBackGround) updateContentSizeWithTextureSize(_renderers[kBackGround]->getContentSize());
    _rendererDirty[picture] = true;
}

void CheckBox::loadTextureBackGround(const std::string& name, TextureResType texType) {
    loadPicture(kBackGround, name, texType);
}

void CheckBox::loadTextureBackGroundSelected(const std::string& name, TextureResType texType) {
    loadPicture(kBackGroundSelected, name, texType);
}

void CheckBox::loadTextureFrontCross(const std::string& name, TextureResType texType) {
    loadPicture(kFrontCross, name, texType);
}

void CheckBox::loadTextureBackGroundDisabled(const std::string& name, TextureResType texType) {
    loadPicture(kBackGroundDisabled, name, texType);
}

void CheckBox::loadTextureFrontCrossDisabled(const std::string& name, TextureResType texType) {
    loadPicture(kFrontCrossDisabled, name, texType);
}

void CheckBox::setSelectedState(bool selected) {
    // An unchanged state returns early, so the visibility of the mark is touched only on a real
    // change.
    if (selected == _isSelected) return;
    _isSelected = selected;
    _renderers[kFrontCross]->setVisible(_isSelected);
}

void CheckBox::addEventListener(Ref* target, Selector selector) {
    _eventTarget.reset(target);
    _eventSelector = selector;
}

// Sets the visibility of four sprites and leaves kFrontCross out, because that one depends on
// _isSelected and is handled by the callers. With {kBackGroundSelected}, index 1 becomes visible,
// 0, 3 and 4 are hidden, and 2 stays as it was.
void CheckBox::showOnly(std::initializer_list<Picture> shown) {
    for (int picture : {kBackGround, kBackGroundSelected, kBackGroundDisabled, kFrontCrossDisabled}) {
        bool visible = false;
        for (Picture candidate : shown) visible = visible || candidate == picture;
        _renderers[picture]->setVisible(visible);
    }
}

void CheckBox::onPressStateChangedToNormal() {
    showOnly({kBackGround});
    _renderers[kFrontCross]->setVisible(_isSelected);
}

// The check mark is not touched here, so a ticked box keeps its tick while held down.
void CheckBox::onPressStateChangedToPressed() {
    showOnly({kBackGroundSelected});
}

void CheckBox::onPressStateChangedToDisabled() {
    showOnly({kBackGroundDisabled});
    // The two check marks exclude each other: the normal one is hidden and the disabled one takes
    // over the selected state.
    _renderers[kFrontCross]->setVisible(false);
    _renderers[kFrontCrossDisabled]->setVisible(_isSelected);
}

void CheckBox::releaseUpEvent() {
    // The base handling runs before the toggle, so code called from it still reads the old state;
    // listeners of sendEvent read the new one.
    Widget::releaseUpEvent();
    _isSelected = !_isSelected;
    _renderers[kFrontCross]->setVisible(_isSelected);
    sendEvent(_isSelected ? EventType::SELECTED : EventType::UNSELECTED);
}

void CheckBox::sendEvent(EventType type) {
    // The extra reference keeps the box alive until both listeners have run, even if one of them
    // drops the last outside reference.
    retain();
    if (_eventCallback) _eventCallback(this, type);
    // The weak target is read only after the callable has returned, so a target destroyed by that
    // callable comes back as null and is skipped.
    Ref* target = _eventTarget.get();
    if (target && _eventSelector) (target->*_eventSelector)(this, static_cast<int>(type));
    release();
}

void CheckBox::onSizeChanged() {
    Widget::onSizeChanged();
    for (bool& dirty : _rendererDirty) dirty = true;
}

// Fits only sprites marked by loadPicture or onSizeChanged, then clears their marks, so an
// unchanged box does no fitting work.
void CheckBox::adaptRenderers() {
    for (int picture = kBackGround; picture < kPictureCount; ++picture) {
        if (!_rendererDirty[picture]) continue;
        Sprite* sprite = _renderers[picture];
        picture::fit(sprite, false, isIgnoreContentAdaptWithSize(), getContentSize(),
                     sprite->getContentSize());
        _rendererDirty[picture] = false;
    }
}

void CheckBox::updateFlippedX() {
    for (Sprite* sprite : _renderers) sprite->setFlippedX(isFlippedX());
}

void CheckBox::updateFlippedY() {
    for (Sprite* sprite : _renderers) sprite->setFlippedY(isFlippedY());
}

Node* CheckBox::getVirtualRenderer() {
    return _renderers[kBackGround];
}

Size CheckBox::getVirtualRendererSize() const {
    return _renderers[kBackGround]->getContentSize();
}

void CheckBox::copySpecialProperties(Widget* widget) {
    auto* model = dynamic_cast<CheckBox*>(widget);
    if (!model) return;
    for (int picture = kBackGround; picture < kPictureCount; ++picture) {
        // Pictures the model never loaded have empty names, which loadPicture ignores, so the
        // clone keeps its own blank sprites there.
        loadPicture(static_cast<Picture>(picture), model->_fileNames[picture], model->_textureTypes[picture]);
    }
    // Restores the tick without sending an event, so cloning a selected box does not notify the
    // listeners copied below.
    setSelectedState(model->_isSelected);
    _eventTarget.reset(model->_eventTarget.get());
    _eventSelector = model->_eventSelector;
    _eventCallback = model->_eventCallback;
}

} // namespace kite::ui
