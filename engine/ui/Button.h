#pragma once

#include "ui/Widget.h"

#include <string>

namespace kite {
class Label;
}

namespace kite::ui {

// A push button: a normal, a pressed and a disabled picture (plain or nine-slice sprites) and a
// centred title. Pressing and releasing are the widget's; the button turns the looks into
// picture switches, an optional zoom and a grey tint for nine-slice buttons without a pressed
// picture. Takes touches from the start.
class Button : public Widget {
public:
    static Button* create();
    static Button* create(const std::string& normalImage, const std::string& selectedImage = "",
                          const std::string& disableImage = "",
                          TextureResType texType = TextureResType::LOCAL);
    // The factory's creator.
    static Ref* createInstance();

    Button();
    ~Button() override;

    std::string getDescription() const override { return "Button"; }
    bool init() override;
    virtual void setScale9Enabled(bool enable);
    virtual bool init(const std::string& normalImage, const std::string& selectedImage,
                      const std::string& disableImage, TextureResType texType = TextureResType::LOCAL);

    void loadTextures(const std::string& normal, const std::string& selected, const std::string& disabled,
                      TextureResType texType = TextureResType::LOCAL);
    // An empty name changes nothing.
    void loadTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& selected, TextureResType texType = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& disabled, TextureResType texType = TextureResType::LOCAL);

    void setCapInsets(const Rect& capInsets);
    void setCapInsetsNormalRenderer(const Rect& capInsets);
    const Rect& getCapInsetsNormalRenderer() const { return _capInsets[kNormal]; }
    void setCapInsetsPressedRenderer(const Rect& capInsets);
    const Rect& getCapInsetsPressedRenderer() const { return _capInsets[kPressed]; }
    void setCapInsetsDisabledRenderer(const Rect& capInsets);
    const Rect& getCapInsetsDisabledRenderer() const { return _capInsets[kDisabled]; }

    bool isScale9Enabled() const { return _scale9Enabled; }
    void setPressedActionEnabled(bool enabled) { _pressedActionEnabled = enabled; }
    bool isPressedActionEnabled() const { return _pressedActionEnabled; }

    void setTitleText(const std::string& text);
    const std::string& getTitleText() const;
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const;
    // The label gets the size; the stored size is cut to an int.
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return static_cast<float>(_titleFontSize); }
    // An existing font file makes the title a TTF label; any other name is a system font name.
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return _titleFontName; }
    int getTitleFontKind() const { return _titleFontKind; }

    void ignoreContentAdaptWithSize(bool ignore) override;
    // The picture of the look shown; null while bright with no style.
    Node* getVirtualRenderer() override;
    // The normal picture's size, whatever look is shown.
    Size getVirtualRendererSize() const override;

    Node* getNormalRenderer() const { return _renderers[kNormal]; }
    Node* getPressedRenderer() const { return _renderers[kPressed]; }
    Node* getDisabledRenderer() const { return _renderers[kDisabled]; }
    Label* getTitleRenderer() const { return _titleRenderer; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget* model) override;

    enum Picture { kNormal = 0, kPressed = 1, kDisabled = 2, kPictureCount = 3 };

    void loadPicture(Picture picture, const std::string& name, TextureResType texType);
    void fitPicture(Picture picture);
    void setPictureCapInsets(Picture picture, const Rect& capInsets);
    void flipPictures(bool xAxis, bool flipped);

    Node* _renderers[kPictureCount] = {nullptr, nullptr, nullptr};
    Label* _titleRenderer = nullptr;
    std::string _fileNames[kPictureCount];
    bool _prevIgnoreSize = true;
    bool _scale9Enabled = false;
    Rect _capInsets[kPictureCount];
    TextureResType _textureTypes[kPictureCount] = {TextureResType::LOCAL, TextureResType::LOCAL,
                                                   TextureResType::LOCAL};
    Size _textureSizes[kPictureCount];
    bool _pressedActionEnabled = false;
    // The scales that make the normal and pressed pictures fill the content size.
    Vec2 _scaleInSize[2] = {Vec2(1.0f, 1.0f), Vec2(1.0f, 1.0f)};
    bool _pressedTextureLoaded = false;
    bool _rendererDirty[kPictureCount] = {true, true, true};
    std::string _titleFontName = "Thonburi";
    int _titleFontSize = 10;
    int _titleFontKind = 0;
};

} // namespace kite::ui
