#pragma once

#include "ui/Widget.h"

#include <string>

namespace kite::ui {

// A progress bar: one plain or nine-slice sprite of which the first percent of the length shows,
// growing from the left or the right end. Takes no touches.
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT = 0, RIGHT = 1 };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& textureName, float percentage = 0);
    static Ref* createInstance();

    LoadingBar();
    ~LoadingBar() override;

    std::string getDescription() const override { return "LoadingBar"; }

    void loadTexture(const std::string& texture, TextureResType texType = TextureResType::LOCAL);
    void setDirection(Direction direction);
    Direction getDirection() const { return _direction; }
    // Outside 0..100 the call is ignored. Before the bar has a length the percent is kept and cut
    // when the bar is first fitted.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    const Rect& getCapInsets() const { return _capInsets; }
    float getTotalLength() const { return _totalLength; }

    // Refused while nine-slice is on and ignore is true.
    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override { return _barRenderer; }
    Size getVirtualRendererSize() const override { return _barRendererTextureSize; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget* model) override;

    void fitBar();
    void cutToPercent();
    void placeForDirection();

    Direction _direction = Direction::LEFT;
    float _percent = 100.0f;
    float _totalLength = 0.0f;
    Node* _barRenderer = nullptr;
    TextureResType _renderBarTexType = TextureResType::LOCAL;
    Size _barRendererTextureSize;
    bool _scale9Enabled = false;
    bool _prevIgnoreSize = true;
    Rect _capInsets;
    std::string _textureFile;
    bool _barRendererDirty = true;
    // A percent accepted before the bar had a length, still to be cut.
    bool _percentPending = false;
};

} // namespace kite::ui
