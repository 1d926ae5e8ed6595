#pragma once

#include "ui/Widget.h"

#include <string>

namespace kite {
class Label;
}

namespace kite::ui {

// A bitmap-font text. A string given before the font file is kept and shown when the file
// arrives.
class TextBMFont : public Widget {
public:
    static TextBMFont* create();
    static TextBMFont* create(const std::string& text, const std::string& filename);
    static Ref* createInstance();

    TextBMFont();
    ~TextBMFont() override;

    std::string getDescription() const override { return "TextBMFont"; }

    // An empty name is ignored.
    void setFntFile(const std::string& fileName);
    void setString(const std::string& value);
    const std::string& getString() const { return _stringValue; }
    int getStringLength() const;

    Node* getVirtualRenderer() override;
    Size getVirtualRendererSize() const override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget* model) override;

    Label* _labelBMFontRenderer = nullptr;
    bool _fntFileHasInit = false;
    std::string _fntFileName;
    std::string _stringValue;
    bool _labelBMFontRendererDirty = true;
};

} // namespace kite::ui
