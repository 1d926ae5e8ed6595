#pragma once

#include "ui/Widget.h"

#include <string>

namespace kite::ui {

// A picture widget: one plain or nine-slice sprite showing an image file or a sprite frame.
class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& imageFileName,
                             TextureResType texType = TextureResType::LOCAL);
    static Ref* createInstance();

    ImageView();
    ~ImageView() override;

    std::string getDescription() const override { return "ImageView"; }
    bool init() override;
    virtual bool init(const std::string& imageFileName, TextureResType texType = TextureResType::LOCAL);

    // An empty name changes nothing.
    void loadTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    // Plain sprites only; the sizes stay.
    void setTextureRect(const Rect& rect);
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }

    // Refused while nine-slice is on and ignore is true.
    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override { return _imageRenderer; }
    Size getVirtualRendererSize() const override { return _imageTextureSize; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void updateFlippedX() override;
    void updateFlippedY() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget* model) override;

    // Read by every visit: first, beside the widget's own.
    bool _imageRendererDirty = true;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    Node* _imageRenderer = nullptr;
    std::string _textureFile;
    TextureResType _imageTexType = TextureResType::LOCAL;
    Size _imageTextureSize;
};

} // namespace kite::ui
