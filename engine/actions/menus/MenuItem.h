#pragma once

#include "core/Node.h"
#include "math/Color.h"

#include <functional>
#include <string>

namespace kite {

// A node a menu selects while a touch is on it and activates when the touch ends on it.
class MenuItem : public Node {
public:
    using Callback = std::function<void(Ref*)>;

    static MenuItem* create();
    static MenuItem* create(const Callback& callback);

    // "<MenuItem | tag = N>".
    std::string getDescription() const override;

    bool initWithCallback(const Callback& callback);
    void setCallback(const Callback& callback) { _callback = callback; }

    // When enabled: the callback with the item, then the menu-click event to the script engine.
    virtual void activate();
    virtual void selected();
    virtual void unselected();
    virtual bool isEnabled() const { return _enabled; }
    virtual void setEnabled(bool enabled);
    virtual bool isSelected() const { return _selected; }

    // The item's box in its parent's space, unscaled and unrotated.
    Rect rect() const;

protected:
    bool _selected = false;
    bool _enabled = false;
    Callback _callback;
};

// An item showing a label node: it zooms while selected and turns grey while disabled.
class MenuItemLabel : public MenuItem {
public:
    // The tag of the selection zoom.
    static constexpr int ZOOM_ACTION_TAG = static_cast<int>(0xC0C05002);

    static MenuItemLabel* create(Node* label);
    static MenuItemLabel* create(Node* label, const Callback& callback);

    bool initWithLabel(Node* label, const Callback& callback);

    Node* getLabel() const { return _label; }
    // The label becomes the item's child; setting the one it has does nothing.
    void setLabel(Node* label);
    // Through the label's text protocol; a label without one is left alone.
    void setString(const std::string& text);
    const Color3B& getDisabledColor() const { return _disabledColor; }
    void setDisabledColor(const Color3B& color) { _disabledColor = color; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    Color3B _colorBackup;
    float _originalScale = 0.0f; // the resting scale
    Color3B _disabledColor;
    Node* _label = nullptr; // a child, kept alive as such
};

// A label item over a character-map label.
class MenuItemAtlasFont : public MenuItemLabel {
public:
    static MenuItemAtlasFont* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                     int itemHeight, char startCharMap);
    static MenuItemAtlasFont* create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                     int itemHeight, char startCharMap, const Callback& callback);

    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth,
                        int itemHeight, char startCharMap, const Callback& callback);
};

// A label item over a system-font label; the process-wide defaults apply when an item is made.
class MenuItemFont : public MenuItemLabel {
public:
    static MenuItemFont* create(const std::string& text = "");
    static MenuItemFont* create(const std::string& text, const Callback& callback);

    bool initWithString(const std::string& text, const Callback& callback);

    static void setFontSize(int size);
    static int getFontSize();
    static void setFontName(const std::string& name);
    static const std::string& getFontName();

    // Leave a label of another kind alone.
    void setFontSizeObj(int size);
    int getFontSizeObj() const { return _fontSize; }
    void setFontNameObj(const std::string& name);
    const std::string& getFontNameObj() const { return _fontName; }

protected:
    int _fontSize = 0;
    std::string _fontName;
};

} // namespace kite
