/*
 * Joins a button to a back end that does the actual text editing. Setters record the value in the
 * box and pass it on once a back end exists, so the null checks matter both on a bare box and
 * while the base class is being initialised. A touch lifted inside the box leads through
 * openKeyboardAction to the back end's keyboard. Position, size, anchor and visibility go to both
 * the button and the back end to keep them together, and keyboard notices shift the view when the
 * keyboard would cover the box.
 */
#include "extension/EditBox.h"

#include "base/ScriptEngineManager.h"
#include "base/ScriptEngineProtocol.h"
#include "extension/EditBoxImpl.h"
#include "math/AffineTransform.h"

namespace kite::extension {

namespace {

// A local static is built on first use, so a factory can be set during static initialisation
// elsewhere. All boxes share it.
EditBox::ImplFactory& implFactory() {
    static EditBox::ImplFactory factory;
    return factory;
}

} // namespace

// Affects boxes initialised afterwards; those already built keep their back end.
void EditBox::setImplFactory(ImplFactory factory) {
    implFactory() = std::move(factory);
}

EditBox* EditBox::create(const Size& size, Scale9Sprite* normalSprite, Scale9Sprite* pressedSprite,
                         Scale9Sprite* disabledSprite) {
    auto* box = new EditBox();
    if (!box->initWithSizeAndBackgroundSprite(size, normalSprite)) {
        delete box;
        return nullptr;
    }
    if (pressedSprite) box->setBackgroundSpriteForState(pressedSprite, State::HIGHLIGHTED);
    if (disabledSprite) box->setBackgroundSpriteForState(disabledSprite, State::DISABLED);
    box->autorelease();
    return box;
}

EditBox::~EditBox() {
    // The box is the sole owner of its back end, through a raw pointer.
    delete _editBoxImpl;
    _editBoxImpl = nullptr;
}

// Builds the button first, then the back end, and the settings last, because the size and position
// overrides reach the back end through _editBoxImpl.
bool EditBox::initWithSizeAndBackgroundSprite(const Size& size, Scale9Sprite* normal9SpriteBg) {
    if (!ControlButton::initWithBackgroundSprite(normal9SpriteBg)) return false;
    const ImplFactory& factory = implFactory();
    EditBoxImpl* impl = factory ? factory(this) : createPlatformEditBoxImpl(this);
    if (impl == nullptr) return failInit();
    if (!impl->initWithSize(size)) {
        // Not yet stored in _editBoxImpl, so the destructor would not free it.
        delete impl;
        return failInit();
    }
    _editBoxImpl = impl;
    // A delegate set before the init hears the new back end too.
    _editBoxImpl->setDelegate(_delegate.get());
    _editBoxImpl->setInputMode(InputMode::ANY);
    setZoomOnTouchDown(false);
    setPreferredSize(size);
    setPosition(Vec2::ZERO);
    // The box is its own target: lifting a touch inside it opens the keyboard.
    addTargetWithActionForControlEvent(this, controlHandler(&EditBox::openKeyboardAction),
                                       EventType::TOUCH_UP_INSIDE);
    return true;
}

void EditBox::openKeyboardAction(Ref*, Control::EventType) {
    if (_editBoxImpl) _editBoxImpl->openKeyboard();
}

void EditBox::setDelegate(EditBoxDelegate* delegate) {
    _delegate.reset(delegate);
    if (_editBoxImpl) _editBoxImpl->setDelegate(delegate);
}

void EditBox::setText(const char* text) {
    if (text == nullptr) return;
    _text = text;
    if (_editBoxImpl) _editBoxImpl->setText(text);
}

// Asks the back end rather than the _text copy, since typing changes the text there. The pointer
// is the back end's, so copy the string if it must outlive a change.
const char* EditBox::getText() {
    if (_editBoxImpl) {
        if (const char* text = _editBoxImpl->getText()) return text;
    }
    return "";
}

// A null name clears the stored one and is not passed on, but the size is still remembered for a
// later setFontName.
void EditBox::setFont(const char* fontName, int fontSize) {
    _fontName = fontName ? fontName : "";
    _fontSize = fontSize;
    if (fontName && _editBoxImpl) _editBoxImpl->setFont(fontName, fontSize);
}

// Name and size can come in either order, and the back end hears of them when both are known. On a
// new box, setFontName("Sans") is just stored, as the size is still -1; setFontSize(24) then sends
// both.
void EditBox::setFontName(const char* fontName) {
    _fontName = fontName ? fontName : "";
    if (_editBoxImpl && _fontSize != -1 && fontName) _editBoxImpl->setFont(fontName, _fontSize);
}

void EditBox::setFontSize(int fontSize) {
    _fontSize = fontSize;
    if (_editBoxImpl && !_fontName.empty()) _editBoxImpl->setFont(_fontName.c_str(), fontSize);
}

void EditBox::setFontColor(const Color3B& color) {
    _colText = color;
    if (_editBoxImpl) _editBoxImpl->setFontColor(color);
}

void EditBox::setPlaceholderFont(const char* fontName, int fontSize) {
    _placeholderFontName = fontName ? fontName : "";
    _placeholderFontSize = fontSize;
    if (fontName && _editBoxImpl) _editBoxImpl->setPlaceholderFont(fontName, fontSize);
}

// Follows the same rule as setFontName, with its own name and size, so the placeholder's font is
// independent of the text's.
void EditBox::setPlaceholderFontName(const char* fontName) {
    _placeholderFontName = fontName ? fontName : "";
    if (_editBoxImpl && _placeholderFontSize != -1 && fontName) {
        _editBoxImpl->setPlaceholderFont(fontName, _placeholderFontSize);
    }
}

void EditBox::setPlaceholderFontSize(int fontSize) {
    _placeholderFontSize = fontSize;
    if (_editBoxImpl && !_placeholderFontName.empty()) {
        _editBoxImpl->setPlaceholderFont(_placeholderFontName.c_str(), fontSize);
    }
}

void EditBox::setPlaceholderFontColor(const Color3B& color) {
    _colPlaceHolder = color;
    if (_editBoxImpl) _editBoxImpl->setPlaceholderFontColor(color);
}

void EditBox::setPlaceHolder(const char* text) {
    if (text == nullptr) return;
    _placeHolder = text;
    if (_editBoxImpl) _editBoxImpl->setPlaceHolder(text);
}

void EditBox::setInputMode(InputMode inputMode) {
    _editBoxInputMode = inputMode;
    if (_editBoxImpl) _editBoxImpl->setInputMode(inputMode);
}

void EditBox::setInputFlag(InputFlag inputFlag) {
    _editBoxInputFlag = inputFlag;
    if (_editBoxImpl) _editBoxImpl->setInputFlag(inputFlag);
}

void EditBox::setMaxLength(int maxLength) {
    _maxLength = maxLength;
    if (_editBoxImpl) _editBoxImpl->setMaxLength(maxLength);
}

void EditBox::setReturnType(KeyboardReturnType returnType) {
    _keyboardReturnType = returnType;
    if (_editBoxImpl) _editBoxImpl->setReturnType(returnType);
}

// The base call moves the node, and the second moves the back end's field with it. The three
// overrides below work the same way.
void EditBox::setPosition(const Vec2& position) {
    ControlButton::setPosition(position);
    if (_editBoxImpl) _editBoxImpl->setPosition(position);
}

void EditBox::setVisible(bool visible) {
    ControlButton::setVisible(visible);
    if (_editBoxImpl) _editBoxImpl->setVisible(visible);
}

void EditBox::setContentSize(const Size& size) {
    ControlButton::setContentSize(size);
    if (_editBoxImpl) _editBoxImpl->setContentSize(size);
}

void EditBox::setAnchorPoint(const Vec2& anchorPoint) {
    ControlButton::setAnchorPoint(anchorPoint);
    if (_editBoxImpl) _editBoxImpl->setAnchorPoint(anchorPoint);
}

// The back end is visited after the button, and so after its background.
void EditBox::visit(Renderer* renderer, const Mat4& parentTransform, uint32_t parentFlags) {
    ControlButton::visit(renderer, parentTransform, parentFlags);
    if (_editBoxImpl) _editBoxImpl->visit();
}

void EditBox::onEnter() {
    // When the script handles the event, the base onEnter, the back end and the timer below are
    // all skipped.
    if (_scriptType == kScriptTypeJavascript &&
        ScriptEngineManager::sendNodeEventToJSExtended(this, kNodeOnEnter)) {
        return;
    }
    ControlButton::onEnter();
    if (_editBoxImpl) _editBoxImpl->onEnter();
    // A moving parent does not call this box's setPosition, so the back end gets a chance to
    // follow ten times a second.
    schedule(static_cast<SEL_SCHEDULE>(&EditBox::updatePosition), 0.1f);
}

void EditBox::updatePosition(float dt) {
    if (_editBoxImpl) _editBoxImpl->updatePosition(dt);
}

void EditBox::onExit() {
    ControlButton::onExit();
    // A box that leaves the scene must not keep the keyboard open.
    if (_editBoxImpl) _editBoxImpl->closeKeyboard();
}

void EditBox::keyboardWillShow(IMEKeyboardNotificationInfo& info) {
    const Rect local(0, 0, _contentSize.width, _contentSize.height);
    // The keyboard's rectangle is compared in world space, so the box's own must be converted
    // first.
    Rect rectTracked = RectApplyTransform(local, getNodeToWorldTransform());
    // The box's bottom edge ends 4 points above the keyboard.
    rectTracked.origin.y -= 4;
    if (!rectTracked.intersectsRect(info.end)) return;
    // With the box's bottom at 100 and a keyboard from 0 to 250, the lowered edge is 96 and the
    // shift is 154, which puts the bottom at 254.
    _adjustHeight = info.end.getMaxY() - rectTracked.getMinY();
    if (_editBoxImpl) _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, _adjustHeight);
}

void EditBox::keyboardDidShow(IMEKeyboardNotificationInfo&) {}

void EditBox::keyboardWillHide(IMEKeyboardNotificationInfo& info) {
    // Reverses the shift that keyboardWillShow stored: 154 up becomes -154.
    if (_editBoxImpl) _editBoxImpl->doAnimationWhenKeyboardMove(info.duration, -_adjustHeight);
}

void EditBox::keyboardDidHide(IMEKeyboardNotificationInfo&) {}

} // namespace kite::extension
