#pragma once

#include "2d/text/Label.h"
#include "ui/Widget.h"

#include <string>

namespace kite::ui {

// A text widget over one system-font or TTF label, with alignment, a text area, effects and an
// optional grow-while-pressed. Its size follows the text while ignore size is on.
class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& textContent, const std::string& fontName, int fontSize);
    static Ref* createInstance();

    Text();
    ~Text() override;

    // "Label", as the layout files know it.
    std::string getDescription() const override { return "Label"; }
    bool init() override;
    virtual bool init(const std::string& textContent, const std::string& fontName, int fontSize);

    void setString(const std::string& text);
    const std::string& getString() const;
    int getStringLength() const;

    void setFontName(const std::string& name);
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(int size);
    int getFontSize() const { return _fontSize; }
    // 0 system font, 1 font file.
    int getType() const { return _type; }

    void setTextAreaSize(const Size& size);
    const Size& getTextAreaSize() const;
    void setTextHorizontalAlignment(TextHAlignment alignment);
    TextHAlignment getTextHorizontalAlignment() const;
    void setTextVerticalAlignment(TextVAlignment alignment);
    TextVAlignment getTextVerticalAlignment() const;

    void setTouchScaleChangeEnabled(bool enabled) { _touchScaleChangeEnabled = enabled; }
    bool isTouchScaleChangeEnabled() const { return _touchScaleChangeEnabled; }

    void enableShadow(const Color4B& shadowColor = Color4B(0, 0, 0, 255), const Size& offset = Size(2, -2),
                      int blurRadius = 0);
    void enableOutline(const Color4B& outlineColor, int outlineSize = 1);
    // TTF only; ignored on a system font.
    void enableGlow(const Color4B& glowColor);
    void disableEffect();

    Node* getVirtualRenderer() override { return _labelRenderer; }
    Size getVirtualRendererSize() const override;

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override {}
    void updateFlippedX() override;
    void updateFlippedY() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget* model) override;

    // Re-reads the natural size and marks the label for fitting.
    void labelChanged();

    // Read by every visit: first, beside the widget's own.
    bool _labelRendererDirty = true;
    bool _touchScaleChangeEnabled = false;
    float _normalScaleValueX = 1.0f;
    float _normalScaleValueY = 1.0f;
    std::string _fontName = "Thonburi";
    int _fontSize = 10;
    float _onSelectedScaleOffset = 0.5f;
    Label* _labelRenderer = nullptr;
    int _type = 0;
};

} // namespace kite::ui
