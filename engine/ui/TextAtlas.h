#pragma once

#include "ui/Widget.h"

#include <string>

namespace kite {
class Label;
}

namespace kite::ui {

// A character-map text: fixed-size glyph cells cut from one image.
class TextAtlas : public Widget {
public:
    static TextAtlas* create();
    static TextAtlas* create(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                             int itemHeight, const std::string& startCharMap);
    static Ref* createInstance();

    TextAtlas();
    ~TextAtlas() override;

    std::string getDescription() const override { return "TextAtlas"; }

    // The first byte of startCharMap (as a signed char) is the first cell's character; 0 when empty.
    void setProperty(const std::string& stringValue, const std::string& charMapFile, int itemWidth,
                     int itemHeight, const std::string& startCharMap);
    void setString(const std::string& value);
    const std::string& getString() const;
    int getStringLength() const;

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;
    // Public so that scripts may force the fitting.
    void adaptRenderers() override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget* model) override;

    Label* _labelAtlasRenderer = nullptr;
    std::string _stringValue;
    std::string _charMapFileName;
    int _itemWidth = 0;
    int _itemHeight = 0;
    std::string _startCharMap;
    bool _labelAtlasRendererDirty = true;
};

} // namespace kite::ui
