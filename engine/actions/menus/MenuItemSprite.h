#pragma once

#include "actions/menus/MenuItem.h"
#include "base/Vector.h"

#include <cstdint>
#include <string>

namespace kite {

class SpriteFrame;

// An item showing one of three image nodes: normal, selected, disabled.
class MenuItemSprite : public MenuItem {
public:
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, const Callback& callback);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, const Callback& callback);

    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, const Callback& callback);

    Node* getNormalImage() const { return _normalImage; }
    // Null removes the image and leaves the item without size.
    void setNormalImage(Node* image);
    Node* getSelectedImage() const { return _selectedImage; }
    // The normal image, or the one already in place, changes nothing.
    void setSelectedImage(Node* image);
    Node* getDisabledImage() const { return _disabledImage; }
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    virtual void updateImagesVisibility();
    // Puts `image` in `slot` as the child of `tag`, dropping the one it held.
    void replaceImage(Node*& slot, Node* image, int tag);

    Node* _normalImage = nullptr; // children, kept alive as such
    Node* _selectedImage = nullptr;
    Node* _disabledImage = nullptr;
};

// A sprite item whose images come from image files or sprite frames.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage = "");
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const Callback& callback);
    static MenuItemImage* create(const std::string& normalImage, const std::string& selectedImage,
                                 const std::string& disabledImage, const Callback& callback);

    bool init() override;
    // An empty name, or a file that cannot be loaded, gives no image.
    bool initWithNormalImage(const std::string& normalImage, const std::string& selectedImage,
                             const std::string& disabledImage, const Callback& callback);

    void setNormalSpriteFrame(SpriteFrame* frame);
    void setSelectedSpriteFrame(SpriteFrame* frame);
    void setDisabledSpriteFrame(SpriteFrame* frame);
};

// Holds several items, shows one at a time and moves to the next each time it is activated.
class MenuItemToggle : public MenuItem {
public:
    // The tag of the sub-item on show.
    static constexpr int CURRENT_ITEM_TAG = static_cast<int>(0xC0C05001);

    static MenuItemToggle* create();
    static MenuItemToggle* createWithCallback(const Callback& callback, const Vector<MenuItem*>& items);
    ~MenuItemToggle() override;

    bool initWithItem(MenuItem* item);

    void addSubItem(MenuItem* item);
    void setSubItems(const Vector<MenuItem*>& items);
    const Vector<MenuItem*>& getSubItems() const { return _subItems; }
    unsigned int getSelectedIndex() const { return _selectedIndex; }
    // An index without a sub-item is ignored.
    void setSelectedIndex(unsigned int index);
    // Null without a sub-item at the index.
    MenuItem* getSelectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    unsigned int _selectedIndex = 0;
    Vector<MenuItem*> _subItems;
};

} // namespace kite
