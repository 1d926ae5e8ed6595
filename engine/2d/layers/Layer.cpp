/*
 * Turns a layer's input switches into event listeners and passes accelerometer samples and key
 * releases on to the script engine. The enabling setters compare their flag first, then create or
 * remove one listener and register it with the dispatcher at the layer's scene-graph priority. A
 * flag and its listener pointer change together, so the pointer is null while that input is off.
 * The virtual handlers have default bodies here, which subclasses can override.
 */
#include "2d/layers/Layer.h"

#include "base/EventAcceleration.h"
#include "base/EventForwarding.h"
#include "base/EventListenerAcceleration.h"
#include "base/EventListenerKeyboard.h"
#include "base/EventListenerTouch.h"
#include "base/ScriptEngineManager.h"
#include "base/StringUtils.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "platform/Device.h"

namespace kite {

// Set in the constructor rather than in init, so a layer that scripts construct without init has
// these values too.
Layer::Layer() {
    _ignoreAnchorPointForPosition = true;
    setAnchorPoint(Vec2(0.5f, 0.5f));
}

Layer::~Layer() = default;

// Autorelease comes only after init succeeds, so a layer that fails can be deleted directly
// without the pool still holding it.
Layer* Layer::create() {
    auto* layer = new Layer();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

// Needs an existing Director, as the instance is used unchecked. setContentSize is virtual, so a
// subclass's override already runs from here; LayerColor's writes its corners.
bool Layer::init() {
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

std::string Layer::getDescription() const {
    return StringUtils::format("<Layer | Tag = %d>", _tag);
}

bool Layer::legacyTouchBegan(Touch*, Event*) {
    return false;
}
void Layer::legacyTouchMoved(Touch*, Event*) {}
void Layer::legacyTouchEnded(Touch*, Event*) {}
void Layer::legacyTouchCancelled(Touch*, Event*) {}
void Layer::legacyTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::legacyTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::legacyTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::legacyTouchesCancelled(const std::vector<Touch*>&, Event*) {}

bool Layer::onTouchBegan(Touch*, Event*) {
    return true;
}
void Layer::onTouchMoved(Touch*, Event*) {}
void Layer::onTouchEnded(Touch*, Event*) {}
void Layer::onTouchCancelled(Touch*, Event*) {}
void Layer::onTouchesBegan(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesMoved(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesEnded(const std::vector<Touch*>&, Event*) {}
void Layer::onTouchesCancelled(const std::vector<Touch*>&, Event*) {}

void Layer::legacyAccelerationHook(Acceleration*) {}
void Layer::legacyTouchRegistration() {}
void Layer::legacyKeypadHook1() {}
void Layer::legacyKeypadHook2() {}
void Layer::legacyKeypadHook3() {}
void Layer::legacyKeypadHook4() {}

// Because an unchanged value returns at once, a second call with true cannot register a second
// listener. It also means that a new mode needs a switch off and on to take effect.
void Layer::setTouchEnabled(bool enabled) {
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    if (!enabled) {
        _eventDispatcher->removeEventListener(_touchListener);
        _touchListener = nullptr;
        return;
    }
    if (_touchListener) return;

    // A mode other than ONE_BY_ONE, even one outside the enum, gets the all-at-once listener. The
    // swallow setting matters only to the one-by-one listener.
    if (_touchMode == ONE_BY_ONE) {
        _touchListener = forwardTouchesOneByOne(this, _swallowsTouches);
    } else {
        _touchListener = forwardTouchesAllAtOnce(this);
    }
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
}

void Layer::setTouchMode(int32_t mode) {
    if (_touchMode == mode) return;
    _touchMode = mode;
    // The mode is read only when the listener is built, so the new value must be stored before
    // this off-and-on. While touch is off, the value just waits for the next enable.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

int32_t Layer::getTouchMode() const {
    return _touchMode;
}

void Layer::setSwallowsTouches(bool swallowsTouches) {
    if (_swallowsTouches == swallowsTouches) return;
    _swallowsTouches = swallowsTouches;
    // Rebuilds the listener as setTouchMode does, since the flag is handed over at creation.
    if (_touchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

bool Layer::isSwallowsTouches() const {
    return _swallowsTouches;
}

bool Layer::isAccelerometerEnabled() const {
    return _accelerometerEnabled;
}

// The device is switched along with the listener. The old listener leaves the dispatcher before
// its pointer is cleared, as the pointer is what identifies it there.
void Layer::setAccelerometerEnabled(bool enabled) {
    if (_accelerometerEnabled == enabled) return;
    _accelerometerEnabled = enabled;
    Device::setAccelerometerEnabled(enabled);
    if (_accelerationListener) _eventDispatcher->removeEventListener(_accelerationListener);
    _accelerationListener = nullptr;
    if (!enabled) return;
    _accelerationListener = forwardAcceleration(this);
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_accelerationListener, this);
}

// An interval given at another time is not stored, so the caller has to give it again once the
// layer runs.
void Layer::setAccelerometerInterval(double interval) {
    if (_accelerometerEnabled && _running) Device::setAccelerometerInterval(static_cast<float>(interval));
}

void Layer::onAcceleration(Acceleration* acceleration, Event*) {
    if (_scriptType == kScriptTypeNone) return;
    ScriptEngineProtocol* engine = ScriptEngineManager::currentEngine();
    if (!engine) return;
    // The payload and the record live on the stack, so their pointers are valid only until
    // sendEvent returns.
    ScriptEventPayload data{this, acceleration};
    ScriptEventRecord record{kAccelerometerEvent, &data};
    engine->sendEvent(&record);
}

bool Layer::isKeyboardEnabled() const {
    return _keyboardEnabled;
}

void Layer::setKeyboardEnabled(bool enabled) {
    if (_keyboardEnabled == enabled) return;
    _keyboardEnabled = enabled;
    if (_keyboardListener) _eventDispatcher->removeEventListener(_keyboardListener);
    _keyboardListener = nullptr;
    if (!enabled) return;
    _keyboardListener = forwardKeys(this);
    _eventDispatcher->addEventListenerWithSceneGraphPriority(_keyboardListener, this);
}

void Layer::onKeyPressed(EventKeyboard::KeyCode, Event*) {}

// Scripts hear of a key on its release; onKeyPressed sends nothing. Without a script type or a
// current engine the key is dropped.
void Layer::onKeyReleased(EventKeyboard::KeyCode keyCode, Event*) {
    if (_scriptType == kScriptTypeNone) return;
    ScriptEngineProtocol* engine = ScriptEngineManager::currentEngine();
    if (!engine) return;
    KeypadScriptData data{keyCode, this};
    ScriptEventRecord record{kKeypadEvent, &data};
    engine->sendEvent(&record);
}

bool Layer::isKeypadEnabled() const {
    return _keyboardEnabled;
}

// Keypad and keyboard share one flag and one listener, so switching either off silences both.
void Layer::setKeypadEnabled(bool enabled) {
    setKeyboardEnabled(enabled);
}

// Layer::create would build a plain Layer, so this type needs its own.
__LayerRGBA* __LayerRGBA::create() {
    auto* layer = new __LayerRGBA();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

} // namespace kite
