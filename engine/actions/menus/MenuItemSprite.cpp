/*
 * Menu items that draw themselves through child nodes: a set of up to three images, the same set
 * built from files or sprite frames, and a rotating list of whole items. An image item keeps its
 * pictures as children and switches between them by visibility: enabling or changing an image goes
 * through updateImagesVisibility, while a touch is handled directly in selected and unselected.
 * The toggle instead has one sub-item as its child and swaps it in setSelectedIndex, which both
 * its set-up and activate go through.
 */
#include "actions/menus/MenuItemSprite.h"

#include "2d/sprites/Sprite.h"
#include "base/CreateAutoreleased.h"

#include <limits>

namespace kite {

namespace {

constexpr int kNormalTag = 1;
constexpr int kSelectedTag = 2;
constexpr int kDisabledTag = 3;

void show(Node* image, bool visible) {
    if (image) image->setVisible(visible);
}

// A sprite of the file, or none for an empty name or an unreadable file.
Node* spriteOfFile(const std::string& file) {
    return file.empty() ? nullptr : Sprite::create(file);
}

} // namespace

// --- MenuItemSprite ----------------------------------------------------------------------------

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, Callback());
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, const Callback& callback) {
    return create(normal, selected, nullptr, callback);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled,
                                       const Callback& callback) {
    // The lambda's result tells the helper whether the item was set up; the captures by reference
    // are used only during this call.
    return createAutoreleased<MenuItemSprite>([&](MenuItemSprite* item) {
        return item->initWithNormalSprite(normal, selected, disabled, callback);
    });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled,
                                          const Callback& callback) {
    initWithCallback(callback);
    // The normal image goes in first because the other two setters compare their argument with it
    // and ignore the same node.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (_normalImage) setContentSize(_normalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    // Without this return, an image already in its slot would be added a second time and then
    // removed as the old one.
    if (image == slot) return;
    if (image) {
        addChild(image, 0, tag);
        image->setAnchorPoint(Vec2::ZERO);
    }
    // The slot is a plain pointer to a child the parent keeps alive, so it must be overwritten
    // straight after the removal, which may destroy the node.
    if (slot) removeChild(slot, true);
    slot = image;
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (image == _normalImage) return;
    replaceImage(_normalImage, image, kNormalTag);
    // Only the normal image sets the item's size; the selected and disabled images leave it as it
    // is.
    setContentSize(image ? image->getContentSize() : Size::ZERO);
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    // A node can't fill two slots, since it would be added as a child twice. Null skips this test
    // so that it still clears the slot when there is no normal image either.
    if (image && image == _normalImage) return;
    replaceImage(_selectedImage, image, kSelectedTag);
    updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    if (image && image == _normalImage) return;
    replaceImage(_disabledImage, image, kDisabledTag);
    updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    if (!_normalImage) return;
    show(_disabledImage, false);
    // Without a selected image the normal one stays up, so a touched item does not vanish.
    if (_selectedImage) {
        _normalImage->setVisible(false);
        _selectedImage->setVisible(true);
    } else {
        _normalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    if (!_normalImage) return;
    _normalImage->setVisible(true);
    show(_selectedImage, false);
    show(_disabledImage, false);
}

void MenuItemSprite::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    // The base call comes first because updateImagesVisibility reads the enabled state to choose
    // the image.
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Restores the untouched look. The disabled image shows only if the item is disabled and has one;
// a disabled item without one keeps showing its normal image.
void MenuItemSprite::updateImagesVisibility() {
    const bool showDisabled = !_enabled && _disabledImage;
    show(_normalImage, !showDisabled);
    show(_selectedImage, false);
    show(_disabledImage, showDisabled);
}

// --- MenuItemImage -----------------------------------------------------------------------------

MenuItemImage* MenuItemImage::create() {
    return createAutoreleased<MenuItemImage>([](MenuItemImage* item) { return item->init(); });
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage) {
    return create(normalImage, selectedImage, disabledImage, Callback());
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const Callback& callback) {
    return create(normalImage, selectedImage, "", callback);
}

MenuItemImage* MenuItemImage::create(const std::string& normalImage, const std::string& selectedImage,
                                     const std::string& disabledImage, const Callback& callback) {
    return createAutoreleased<MenuItemImage>([&](MenuItemImage* item) {
        return item->initWithNormalImage(normalImage, selectedImage, disabledImage, callback);
    });
}

bool MenuItemImage::init() {
    return initWithNormalImage("", "", "", Callback());
}

bool MenuItemImage::initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                                        const std::string& disabledImage, const Callback& callback) {
    // A file that gives no sprite leaves its slot empty, and the set-up still succeeds, so callers
    // get an item lacking that image rather than no item.
    return initWithNormalSprite(spriteOfFile(normalImage), spriteOfFile(selectedImage),
                                spriteOfFile(disabledImage), callback);
}

void MenuItemImage::setNormalSpriteFrame(SpriteFrame* frame) {
    // A null frame is passed on as a null image, which empties the slot.
    setNormalImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setSelectedSpriteFrame(SpriteFrame* frame) {
    setSelectedImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

void MenuItemImage::setDisabledSpriteFrame(SpriteFrame* frame) {
    setDisabledImage(frame ? Sprite::createWithSpriteFrame(frame) : nullptr);
}

// --- MenuItemToggle ----------------------------------------------------------------------------

MenuItemToggle* MenuItemToggle::create() {
    return createAutoreleased<MenuItemToggle>(
        [](MenuItemToggle* item) { return item->initWithItem(nullptr); });
}

MenuItemToggle* MenuItemToggle::createWithCallback(const Callback& callback, const Vector<MenuItem*>& items) {
    MenuItemToggle* toggle = create();
    if (!toggle) return nullptr;
    toggle->setCallback(callback);
    toggle->setSubItems(items);
    // The largest index matches no sub-item, so the next call can't return early as "already
    // selected" and really puts item 0 on show.
    toggle->_selectedIndex = std::numeric_limits<unsigned int>::max();
    toggle->setSelectedIndex(0);
    return toggle;
}

MenuItemToggle::~MenuItemToggle() {
    // Sub-items not on show are not children of the toggle, so cleaning up its children would not
    // reach them; each one is cleaned up here.
    for (MenuItem* item : _subItems) item->cleanup();
}

bool MenuItemToggle::initWithItem(MenuItem* item) {
    initWithCallback(Callback());
    if (item) _subItems.pushBack(item);
    // The field starts at 0, which would make setSelectedIndex(0) a no-op. With no item given, the
    // index stays at this maximum and getSelectedItem returns null.
    _selectedIndex = std::numeric_limits<unsigned int>::max();
    setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (item) _subItems.pushBack(item);
}

void MenuItemToggle::setSubItems(const Vector<MenuItem*>& items) {
    _subItems = items;
}

MenuItem* MenuItemToggle::getSelectedItem() const {
    return _selectedIndex < _subItems.size() ? _subItems.at(_selectedIndex) : nullptr;
}

// Takes the shown sub-item out, puts the one at the index in under the same tag, and takes over
// its size.
void MenuItemToggle::setSelectedIndex(unsigned int index) {
    if (index == _selectedIndex || index >= _subItems.size()) return;
    _selectedIndex = index;
    // Removed without cleanup, because the item stays in the list and may be shown again with its
    // actions intact.
    if (Node* current = getChildByTag(CURRENT_ITEM_TAG)) current->removeFromParentAndCleanup(false);
    MenuItem* item = _subItems.at(index);
    addChild(item, 0, CURRENT_ITEM_TAG);
    const Size& s = item->getContentSize();
    setContentSize(s);
    // An item anchored at its middle fills the toggle exactly: for a size of 100 by 40 it sits at
    // (50, 20).
    item->setPosition(s.width / 2, s.height / 2);
}

void MenuItemToggle::activate() {
    if (!_enabled) return;
    // Steps on and wraps round: of three items, index 2 gives 3 % 3 = 0. From the unset maximum,
    // adding 1 overflows to 0, so the first item comes up. The test for empty avoids a modulo by
    // zero.
    if (!_subItems.empty())
        setSelectedIndex((_selectedIndex + 1) % static_cast<unsigned int>(_subItems.size()));
    // Called after the step, so the callback already sees the new selection.
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* item = getSelectedItem()) item->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* item = getSelectedItem()) item->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    if (enabled == _enabled) return;
    MenuItem::setEnabled(enabled);
    // Hidden sub-items are switched too, so they are in the right state when their turn comes.
    for (MenuItem* item : _subItems) item->setEnabled(enabled);
}

} // namespace kite
