/*
 * Declares a button control that keeps separate titles, colours, labels and backgrounds for each
 * control state. The tables are the lasting record, while the current title, colour, label and
 * background are results that each layout copies out of them. Code that wants a lasting change
 * should therefore go through the ForState setters. Sizing has two modes, either wrapping the
 * title with margins or following a preferred size, and one flag chooses between them.
 */
#pragma once

#include "2d/nodes/Scale9Sprite.h"
#include "base/Map.h"
#include "extension/Control.h"
#include "math/Color.h"

#include <string>
#include <unordered_map>

namespace kite {
class SpriteFrame;
}

namespace kite::extension {

// A push button: a title label over a nine-slice background, each settable per state with
// NORMAL as the fallback. Sizes itself around its title (or to a preferred size) and zooms
// while pressed.
class ControlButton : public Control {
public:
    // The tag of the zoom action.
    static constexpr int kZoomActionTag = static_cast<int>(0xCCCB0001);

    static ControlButton* create();
    static ControlButton* create(Node* label, Scale9Sprite* backgroundSprite);
    static ControlButton* create(const std::string& title, const std::string& fontName, float fontSize);
    static ControlButton* create(Scale9Sprite* backgroundSprite);

    ~ControlButton() override;
    std::string getDescription() const override { return "ControlButton"; }

    // The title used in that state, which may be the NORMAL one, so a result does not prove that
    // the state has its own entry.
    virtual std::string getTitleForState(State state);
    // An empty title removes the state's entry.
    virtual void setTitleForState(const std::string& title, State state);
    virtual Color3B getTitleColorForState(State state) const;
    virtual void setTitleColorForState(const Color3B& color, State state);
    virtual Node* getTitleLabelForState(State state);
    virtual void setTitleLabelForState(Node* label, State state);
    virtual void setTitleTTFForState(const std::string& fontName, State state);
    virtual const std::string& getTitleTTFForState(State state);
    virtual void setTitleTTFSizeForState(float size, State state);
    virtual float getTitleTTFSizeForState(State state);
    virtual void setTitleBMFontForState(const std::string& fntFile, State state);
    virtual const std::string& getTitleBMFontForState(State state);
    virtual Scale9Sprite* getBackgroundSpriteForState(State state);
    virtual void setBackgroundSpriteForState(Scale9Sprite* sprite, State state);
    virtual void setBackgroundSpriteFrameForState(SpriteFrame* spriteFrame, State state);
    virtual void setMargins(int marginH, int marginV);
    virtual bool initWithLabelAndBackgroundSprite(Node* label, Scale9Sprite* backgroundSprite);
    virtual bool initWithBackgroundSprite(Scale9Sprite* sprite);
    virtual bool initWithTitleAndFontNameAndFontSize(const std::string& title, const std::string& fontName,
                                                     float fontSize);
    // The value found by the last layout, not a fresh lookup.
    virtual const Color3B& getCurrentTitleColor() const { return _currentTitleColor; }
    virtual Node* getTitleLabel() const { return _titleLabel; }
    // Replaces the current label only. The next layout overwrites it from the table, so use
    // setTitleLabelForState for a lasting change.
    virtual void setTitleLabel(Node* label);
    virtual Scale9Sprite* getBackgroundSprite() const { return _backgroundSprite; }
    virtual void setBackgroundSprite(Scale9Sprite* sprite);
    virtual const Size& getPreferredSize() const { return _preferredSize; }
    // (0, 0) turns background adjusting on; any other size turns it off.
    virtual void setPreferredSize(const Size& size);
    virtual bool getZoomOnTouchDown() const { return _zoomOnTouchDown; }
    virtual void setZoomOnTouchDown(bool zoom) { _zoomOnTouchDown = zoom; }
    virtual float getScaleRatio() const { return _scaleRatio; }
    // Read when the highlight changes, so a new ratio does not affect a zoom already running.
    virtual void setScaleRatio(float ratio) { _scaleRatio = ratio; }
    virtual const Vec2& getLabelAnchorPoint() const { return _labelAnchorPoint; }
    virtual void setLabelAnchorPoint(const Vec2& point);
    virtual int getVerticalMargin() const { return _marginV; }
    // Returns the margin that layout adds on both the left and the right of the title.
    virtual int getHorizontalOrigin() const { return _marginH; }

    bool init() override;
    void setEnabled(bool enabled) override;
    void setSelected(bool selected) override;
    void setHighlighted(bool highlighted) override;
    void needsLayout() override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setColor(const Color3B& color) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    // Changes the sizing mode only; the stored preferred size and the sprites' own preferred sizes
    // stay as they are.
    void setAdjustBackgroundImage(bool adjust);
    bool doesAdjustBackgroundImage() const { return _doesAdjustBackgroundImage; }
    bool isPushed() const { return _isPushed; }
    // Refers to the member that each layout rewrites, so copy the string if it must survive a
    // state change.
    const std::string& getCurrentTitle() const { return _currentTitle; }

public:
    // A bare control: nothing built until an init.
    ControlButton() = default;

protected:
    // True from an accepted touch until it ends or is cancelled, even while the finger is outside.
    bool _isPushed = false;
    // Guards needsLayout; set once the base class has initialised.
    bool _parentInited = false;
    bool _doesAdjustBackgroundImage = false;
    std::string _currentTitle;
    Color3B _currentTitleColor = Color3B::WHITE;
    // Retained by this class through its setter, as is _backgroundSprite, and null when no entry
    // applies.
    Node* _titleLabel = nullptr;
    Scale9Sprite* _backgroundSprite = nullptr;
    Size _preferredSize;
    bool _zoomOnTouchDown = false;
    float _scaleRatio = 0;
    Vec2 _labelAnchorPoint;
    // A missing key in any of these four tables means that the state uses the NORMAL entry.
    std::unordered_map<int, std::string> _titleDispatchTable;
    std::unordered_map<int, Color3B> _titleColorDispatchTable;
    Map<int, Node*> _titleLabelDispatchTable;
    Map<int, Scale9Sprite*> _backgroundSpriteDispatchTable;
    // Added once on each side, so the background grows by twice this value in height, and by twice
    // _marginH in width.
    int _marginV = 2;
    int _marginH = 8;
};

} // namespace kite::extension
