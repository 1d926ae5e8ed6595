#pragma once

#include "2d/nodes/TextureProtocol.h"
#include "base/EventKeyboard.h"
#include "base/Vector.h"
#include "core/Node.h"
#include "math/Color.h"
#include "math/Vec2.h"
#include "math/Vec3.h"
#include "renderer/BlendFunc.h"
#include "renderer/CustomCommand.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kite {

class Acceleration;
class Event;
class EventListener;
class EventListenerAcceleration;
class EventListenerKeyboard;

// The data of the keypad event a layer sends to the script engine.
struct KeypadScriptData {
    EventKeyboard::KeyCode actionType;
    void* nativeObject;
};

// A window-sized node that can hear touches, the keyboard and the accelerometer. The virtual
// operations below are in a fixed order that subclasses and the script bindings share.
class Layer : public Node {
public:
    // Public for the script constructor, which initialises nothing.
    Layer();
    // 0: every touch of an event at once; 1: one touch at a time.
    enum TouchMode : int32_t { ALL_AT_ONCE = 0, ONE_BY_ONE = 1 };

    static Layer* create();

    ~Layer() override;
    std::string getDescription() const override;
    bool init() override;

    // Kept only for their places in the virtual table; nothing calls them.
    virtual bool legacyTouchBegan(Touch* touch, Event* event);
    virtual void legacyTouchMoved(Touch* touch, Event* event);
    virtual void legacyTouchEnded(Touch* touch, Event* event);
    virtual void legacyTouchCancelled(Touch* touch, Event* event);
    virtual void legacyTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void legacyTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void legacyTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void legacyTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    // True: a one-at-a-time listener claims every touch that reaches it.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onTouchesBegan(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesMoved(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesEnded(const std::vector<Touch*>& touches, Event* event);
    virtual void onTouchesCancelled(const std::vector<Touch*>& touches, Event* event);

    virtual void legacyAccelerationHook(Acceleration* acceleration);
    // Sends the sample to a script override.
    virtual void onAcceleration(Acceleration* acceleration, Event* event);
    virtual void legacyTouchRegistration();

    // A change while touch is enabled replaces the touch listener.
    virtual void setTouchMode(int32_t mode);
    virtual int32_t getTouchMode() const;
    virtual void setSwallowsTouches(bool swallowsTouches);
    virtual bool isSwallowsTouches() const;

    virtual bool isAccelerometerEnabled() const;
    virtual void setAccelerometerEnabled(bool enabled);
    // Passed to the device only while the accelerometer is enabled and the layer runs.
    virtual void setAccelerometerInterval(double interval);

    virtual bool isKeyboardEnabled() const;
    virtual void setKeyboardEnabled(bool enabled);
    virtual void legacyKeypadHook1();
    virtual void legacyKeypadHook2();
    virtual void onKeyPressed(EventKeyboard::KeyCode keyCode, Event* event);
    // Sends the key to a script override.
    virtual void onKeyReleased(EventKeyboard::KeyCode keyCode, Event* event);
    virtual bool isKeypadEnabled() const;
    virtual void setKeypadEnabled(bool enabled);
    virtual void legacyKeypadHook3();
    virtual void legacyKeypadHook4();

    // Registers or removes the touch listener of the current mode.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }

protected:
    bool _touchEnabled = false;
    bool _accelerometerEnabled = false;
    bool _keyboardEnabled = false;
    EventListener* _touchListener = nullptr;
    EventListenerKeyboard* _keyboardListener = nullptr;
    EventListenerAcceleration* _accelerationListener = nullptr;
    int32_t _touchMode = ALL_AT_ONCE;
    bool _swallowsTouches = true;
};

// A layer that presents the legacy colour interface; every operation is the node's.
class __LayerRGBA : public Layer, public __RGBAProtocol {
public:
    static __LayerRGBA* create();

    uint8_t getOpacity() const override { return Node::getOpacity(); }
    uint8_t getDisplayedOpacity() const override { return Node::getDisplayedOpacity(); }
    void setOpacity(uint8_t opacity) override { Node::setOpacity(opacity); }
    void updateDisplayedOpacity(uint8_t parentOpacity) override {
        Node::updateDisplayedOpacity(parentOpacity);
    }
    bool isCascadeOpacityEnabled() const override { return Node::isCascadeOpacityEnabled(); }
    void setCascadeOpacityEnabled(bool enabled) override { Node::setCascadeOpacityEnabled(enabled); }
    const Color3B& getColor() const override { return Node::getColor(); }
    const Color3B& getDisplayedColor() const override { return Node::getDisplayedColor(); }
    void setColor(const Color3B& color) override { Node::setColor(color); }
    void updateDisplayedColor(const Color3B& parentColor) override {
        Node::updateDisplayedColor(parentColor);
    }
    bool isCascadeColorEnabled() const override { return Node::isCascadeColorEnabled(); }
    void setCascadeColorEnabled(bool enabled) override { Node::setCascadeColorEnabled(enabled); }
    void setOpacityModifyRGB(bool value) override { Node::setOpacityModifyRGB(value); }
    bool isOpacityModifyRGB() const override { return Node::isOpacityModifyRGB(); }

    // Uninitialised (scripts' constructors); create initialises.
    __LayerRGBA() = default;
};

// A layer that fills its rectangle with one colour (a colour per corner).
class LayerColor : public Layer, public BlendProtocol {
public:
    static LayerColor* create();
    static LayerColor* create(const Color4B& color);
    static LayerColor* create(const Color4B& color, float width, float height);

    ~LayerColor() override;
    std::string getDescription() const override;
    void setContentSize(const Size& size) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    bool init() override;
    void updateColor() override;

    virtual const BlendFunc& getBlendFunc() const override;
    virtual void setBlendFunc(const BlendFunc& blendFunc) override;

    virtual bool initWithColor(const Color4B& color, float width, float height);
    virtual bool initWithColor(const Color4B& color);

    void changeWidthAndHeight(float width, float height);
    void changeWidth(float width);
    void changeHeight(float height);

    // Triangle-strip order: (0, 0), (w, 0), (0, h), (w, h).
    const Vec2* getSquareVertices() const { return _squareVertices; }
    const Color4F* getSquareColors() const { return _squareColors; }

    // Uninitialised (scripts' constructors); create initialises.
    LayerColor();

protected:
    // Runs in the renderer's pass over the queue.
    void onDraw(const Mat4& transform, uint32_t flags);

    BlendFunc _blendFunc = BlendFunc::ALPHA_PREMULTIPLIED;
    Vec2 _squareVertices[4];
    Color4F _squareColors[4];
    CustomCommand _customCommand;
    Vec3 _noMVPVertices[4];
};

// A colour layer whose corners blend from the start colour to the end colour along a vector.
class LayerGradient : public LayerColor {
public:
    static LayerGradient* create();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Vec2& vector);

    ~LayerGradient() override;
    std::string getDescription() const override;
    bool init() override;
    void updateColor() override;

    bool initWithColor(const Color4B& start, const Color4B& end);
    bool initWithColor(const Color4B& start, const Color4B& end, const Vec2& vector);
    using LayerColor::initWithColor;

    void setStartColor(const Color3B& color);
    const Color3B& getStartColor() const;
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const;
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const;
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const;
    void setVector(const Vec2& vector);
    const Vec2& getVector() const;
    // Scales the vector so that a diagonal reaches the full colours at the corners.
    void setCompressedInterpolation(bool compressed);
    bool isCompressedInterpolation() const;

    // Uninitialised (scripts' constructors): the vector (0, -1), compressed interpolation.
    LayerGradient() = default;

protected:
    Color3B _endColor = Color3B::BLACK;
    uint8_t _startOpacity = 255;
    uint8_t _endOpacity = 255;
    Vec2 _alongVector = Vec2(0.0f, -1.0f);
    bool _compressedInterpolation = true;
};

// Shows one of its layers at a time as its child.
class LayerMultiplex : public Layer {
public:
    LayerMultiplex() = default;
    static LayerMultiplex* createWithArray(const Vector<Layer*>& layers);

    ~LayerMultiplex() override;
    std::string getDescription() const override;
    bool init() override;

    bool initWithArray(const Vector<Layer*>& layers);
    // Kept in the list, not shown.
    void addLayer(Layer* layer);
    // Shows the layer at the index instead of the shown one.
    void switchTo(int index);
    // As switchTo, and drops the shown layer from the list (its entry stays, empty).
    void switchToAndReleaseMe(int index);

    unsigned int getEnabledLayerIndex() const { return _enabledLayer; }
    // Entries dropped by switchToAndReleaseMe are null.
    const std::vector<Layer*>& getLayers() const { return _layers; }

protected:
    unsigned int _enabledLayer = 0;
    std::vector<Layer*> _layers; // retained, except null entries
};

} // namespace kite
