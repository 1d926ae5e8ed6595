#pragma once

#include "extension/Control.h"
#include "extension/ControlUtils.h"

namespace kite {
class Sprite;
}

namespace kite::extension {

// The ring of hues: a slider sprite dragged around it sets the hue.
class ControlHuePicker : public Control {
public:
    static ControlHuePicker* create(Node* target, Vec2 position);
    ~ControlHuePicker() override;
    std::string getDescription() const override { return "ControlHuePicker"; }

    virtual bool initWithTargetAndPos(Node* target, Vec2 position);
    virtual float getHue() const { return _hue; }
    virtual void setHue(float hue);
    virtual float getHuePercentage() const { return _huePercentage; }
    virtual void setHuePercentage(float percentage);
    virtual Sprite* getBackground() const { return _background; }
    virtual void setBackground(Sprite* sprite);
    virtual Sprite* getSlider() const { return _slider; }
    virtual void setSlider(Sprite* sprite);
    virtual const Vec2& getStartPos() const { return _startPos; }

    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;

public:
    // A bare control: nothing built until an init.
    ControlHuePicker() = default;

protected:
    void updateSliderPosition(Vec2 location);
    bool checkSliderPosition(Vec2 location);

    float _hue = 0;
    float _huePercentage = 0;
    Sprite* _background = nullptr;
    Sprite* _slider = nullptr;
    Vec2 _startPos;
};

// The saturation and brightness square: a slider sprite dragged inside it.
class ControlSaturationBrightnessPicker : public Control {
public:
    static ControlSaturationBrightnessPicker* create(Node* target, Vec2 position);
    ~ControlSaturationBrightnessPicker() override;
    std::string getDescription() const override { return "ControlSaturationBrightnessPicker"; }

    virtual float getSaturation() const { return _saturation; }
    virtual float getBrightness() const { return _brightness; }
    virtual Sprite* getBackground() const { return _background; }
    virtual Sprite* getOverlay() const { return _overlay; }
    virtual Sprite* getShadow() const { return _shadow; }
    virtual Sprite* getSlider() const { return _slider; }
    virtual const Vec2& getStartPos() const { return _startPos; }
    virtual bool initWithTargetAndPos(Node* target, Vec2 position);
    virtual void updateHueColour(HSV hsv);
    virtual void placeSliderForHsv(HSV hsv);

    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;

public:
    // A bare control: nothing built until an init.
    ControlSaturationBrightnessPicker() = default;

protected:
    void updateSliderPosition(Vec2 location);
    bool checkSliderPosition(Vec2 location);

    float _saturation = 0;
    float _brightness = 0;
    // Children of the colour picker's batch node, not retained here.
    Sprite* _background = nullptr;
    Sprite* _overlay = nullptr;
    Sprite* _shadow = nullptr;
    Sprite* _slider = nullptr;
    Vec2 _startPos;
    int _boxPos = 0;
    int _boxSize = 0;
};

// A colour picker: a panel with a hue ring and a saturation/brightness square from one sprite
// sheet. The colour is kept as HSV and shown as the node colour; every change sends
// VALUE_CHANGED.
class ControlColourPicker : public Control {
public:
    static constexpr const char* kSpriteSheet = "extensions/CCControlColourPickerSpriteSheet.plist";
    static constexpr const char* kSpriteSheetImage = "extensions/CCControlColourPickerSpriteSheet.png";

    // Null when the sheet or its frames are missing.
    static ControlColourPicker* create();
    ~ControlColourPicker() override;
    std::string getDescription() const override { return "ControlColourPicker"; }

    virtual ControlSaturationBrightnessPicker* getcolourPicker() const { return _colourPicker; }
    virtual void setcolourPicker(ControlSaturationBrightnessPicker* picker);
    virtual ControlHuePicker* getHuePicker() const { return _huePicker; }
    virtual void setHuePicker(ControlHuePicker* picker);
    virtual Sprite* getBackground() const { return _background; }
    virtual void setBackground(Sprite* sprite);

    bool init() override;
    void setColor(const Color3B& colour) override;
    void setEnabled(bool enabled) override;
    bool onTouchBegan(Touch* touch, Event* event) override;

    // The sub-pickers' reactions; nothing from another sender or on a picker without both.
    void hueSliderValueChanged(Ref* sender, Control::EventType controlEvent);
    void colourSliderValueChanged(Ref* sender, Control::EventType controlEvent);
    const HSV& getHSV() const { return _hsv; }

public:
    // A bare control: nothing built until an init.
    ControlColourPicker() = default;

protected:
    void updateControlPicker();
    void updateSubPickers();

    HSV _hsv;
    ControlSaturationBrightnessPicker* _colourPicker = nullptr;
    ControlHuePicker* _huePicker = nullptr;
    Sprite* _background = nullptr;
};

} // namespace kite::extension
