/*
 * Declares a widget whose value is one integer percent, shown by two bar nodes and three thumb
 * sprites. Public setters store their input and update the renderers, while the protected
 * overrides build, fit, restyle and clone. The kind of the bar nodes follows _scale9Enabled, and
 * two dirty flags put off fitting until adaptRenderers runs. Within this class only the touch
 * handlers call percentChangedEvent.
 */
#pragma once

#include "ui/Widget.h"

#include <functional>
#include <string>

namespace kite {
class Sprite;
}

namespace kite::ui {

// A horizontal slider: a track, a progress bar over it up to the thumb, and a thumb with
// normal, pressed and disabled pictures. Only the thumb takes touches; dragging it reports
// PERCENT_CHANGED on every began and moved touch (the target's selector first).
class Slider : public Widget {
public:
    enum class EventType { PERCENT_CHANGED = 0 };
    using Callback = std::function<void(Ref*, EventType)>;
    using Selector = void (Ref::*)(Ref*, int);

    static Slider* create();
    static Ref* createInstance();

    Slider();
    ~Slider() override;

    std::string getDescription() const override { return "Slider"; }
    bool init() override;

    void loadBarTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    void loadProgressBarTexture(const std::string& fileName, TextureResType texType = TextureResType::LOCAL);
    // One texType applies to all three pictures; the single loaders allow a mix. An empty name
    // leaves that picture unchanged.
    void loadSlidBallTextures(const std::string& normal, const std::string& pressed,
                              const std::string& disabled, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureNormal(const std::string& normal, TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTexturePressed(const std::string& pressed,
                                    TextureResType texType = TextureResType::LOCAL);
    void loadSlidBallTextureDisabled(const std::string& disabled,
                                     TextureResType texType = TextureResType::LOCAL);

    // A change of mode replaces the bar nodes, so pointers from getBarRenderer and
    // getProgressBarRenderer must be fetched again.
    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return _scale9Enabled; }
    void setCapInsets(const Rect& capInsets);
    void setCapInsetsBarRenderer(const Rect& capInsets);
    const Rect& getCapInsetsBarRenderer() const { return _capInsetsBarRenderer; }
    void setCapInsetProgressBarRebderer(const Rect& capInsets);
    const Rect& getCapInsetsProgressBarRebderer() const { return _capInsetsProgressBarRenderer; }

    // Clamped to 0..100; sends nothing.
    void setPercent(int percent);
    int getPercent() const { return _percent; }
    // Zero until the first fitBar, then the content width.
    float getBarLength() const { return _barLength; }

    // The target is held weakly: it is forgotten when it dies.
    void addEventListener(Ref* target, Selector selector);
    // A separate slot from the target and selector: setting one leaves the other in place, and an
    // empty function turns this one off.
    void addEventListener(const Callback& callback) { _eventCallback = callback; }

    // Only the normal thumb's rectangle.
    bool hitTest(const Vec2& pt) const override;
    bool onTouchBegan(Touch* touch, Event* unusedEvent) override;
    void onTouchMoved(Touch* touch, Event* unusedEvent) override;

    // Refused while nine-slice is on and ignore is true.
    void ignoreContentAdaptWithSize(bool ignore) override;
    Node* getVirtualRenderer() override { return _barRenderer; }
    Size getVirtualRendererSize() const override;

    Node* getBarRenderer() const { return _barRenderer; }
    Node* getProgressBarRenderer() const { return _progressBarRenderer; }
    Node* getSlidBallRenderer() const { return _slidBallRenderer; }
    Sprite* getSlidBallNormalRenderer() const { return _slidBallNormalRenderer; }
    Sprite* getSlidBallPressedRenderer() const { return _slidBallPressedRenderer; }
    Sprite* getSlidBallDisabledRenderer() const { return _slidBallDisabledRenderer; }

protected:
    void onSizeChanged() override;
    void initRenderer() override;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;
    void adaptRenderers() override;
    Widget* createCloneInstance() override { return create(); }
    void copySpecialProperties(Widget* model) override;

    // The percent under a node-space x; 0 while the bar has no length.
    int percentAt(float x) const;
    void percentChangedEvent();
    void loadBall(Sprite* ball, std::string& storedName, TextureResType& storedType,
                  const std::string& fileName, TextureResType texType);
    void showBall(Sprite* shown);
    void fitBar();
    void fitProgressBar();

    // Typed as Node because the real kind changes with _scale9Enabled; the progress bar is cast to
    // Scale9Sprite while that is true.
    Node* _barRenderer = nullptr;
    Node* _progressBarRenderer = nullptr;
    // Size of the progress bar at 100 percent: the picture's size after loading, or the size
    // fitted to the widget in nine-slice mode.
    Size _progressBarTextureSize;
    Sprite* _slidBallNormalRenderer = nullptr;
    Sprite* _slidBallPressedRenderer = nullptr;
    Sprite* _slidBallDisabledRenderer = nullptr;
    // Parent of the three thumb sprites, so one setPosition moves whichever is visible.
    Node* _slidBallRenderer = nullptr;
    float _barLength = 0.0f;
    // Stays within 0..100 because setPercent, which clamps, is the one place that writes it.
    int _percent = 0;
    bool _scale9Enabled = false;
    // Handed to the picture helpers when the nine-slice or size mode changes; a clone takes it
    // over before switching its own mode.
    bool _prevIgnoreSize = true;
    // Names last loaded, kept for clones and, for the two bars, for reloading after a mode switch.
    // Empty until a picture is loaded.
    std::string _textureFile;
    std::string _progressBarTextureFile;
    std::string _slidBallNormalTextureFile;
    std::string _slidBallPressedTextureFile;
    std::string _slidBallDisabledTextureFile;
    Rect _capInsetsBarRenderer;
    Rect _capInsetsProgressBarRenderer;
    WeakRef<Ref> _eventTarget;
    // Called only while the target is alive and this is not null.
    Selector _eventSelector = nullptr;
    Callback _eventCallback;
    TextureResType _barTexType = TextureResType::LOCAL;
    TextureResType _progressBarTexType = TextureResType::LOCAL;
    TextureResType _ballNTexType = TextureResType::LOCAL;
    TextureResType _ballPTexType = TextureResType::LOCAL;
    TextureResType _ballDTexType = TextureResType::LOCAL;
    // Both start raised, so the first adaptRenderers fits the bars and sets _barLength.
    bool _barRendererAdaptDirty = true;
    bool _progressBarRendererDirty = true;
};

} // namespace kite::ui
